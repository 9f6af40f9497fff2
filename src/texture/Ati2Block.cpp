#include "texture/Ati2Block.h"

#include <cmath>

namespace {

constexpr unsigned HalfBytes = 8;

void BuildPalette(unsigned e0, unsigned e1, std::uint8_t palette[8])
{
    palette[0] = static_cast<std::uint8_t>(e0);
    palette[1] = static_cast<std::uint8_t>(e1);
    if (e0 > e1) {
        for (unsigned i = 1; i <= 6; ++i)
            palette[i + 1] = static_cast<std::uint8_t>(((7 - i) * e0 + i * e1) / 7);
    } else {
        for (unsigned i = 1; i <= 4; ++i)
            palette[i + 1] = static_cast<std::uint8_t>(((5 - i) * e0 + i * e1) / 5);
        palette[6] = 0;
        palette[7] = 255;
    }
}

void DecodeHalf(const unsigned char* half, std::uint8_t values[16])
{
    std::uint8_t palette[8];
    BuildPalette(half[0], half[1], palette);
    std::uint64_t indices = 0;
    for (unsigned i = 0; i < 6; ++i)
        indices |= std::uint64_t{half[2 + i]} << (8 * i);
    for (unsigned k = 0; k < 16; ++k, indices >>= 3)
        values[k] = palette[indices & 7];
}

} // namespace

DecodedBlock DecodeBlock(const unsigned char* block)
{
    DecodedBlock decoded;
    DecodeHalf(block, decoded.First);
    DecodeHalf(block + HalfBytes, decoded.Second);
    return decoded;
}

std::array<std::uint8_t, 4> NormalPixel(std::uint8_t first, std::uint8_t second)
{
    const float x = static_cast<float>(2.0 * first / 255.0 - 1.0);
    const float y = static_cast<float>(2.0 * second / 255.0 - 1.0);
    const double t = 1.0 - static_cast<double>(x) * x - static_cast<double>(y) * y;
    const float z = t > 0.0 ? std::sqrt(static_cast<float>(t)) : 0.0f;
    double scaled = std::trunc((1.0f + z) * 255.0f * 0.5f);
    if (scaled < 0.0)
        scaled = 0.0;
    if (scaled > 255.0)
        scaled = 255.0;
    return {255, first, second, static_cast<std::uint8_t>(scaled)};
}

const std::uint8_t* ThirdComponentTable()
{
    struct Table {
        std::uint8_t z[256 * 256];
        Table()
        {
            for (unsigned first = 0; first < 256; ++first)
                for (unsigned second = 0; second < 256; ++second)
                    z[first * 256 + second] = NormalPixel(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second))[3];
        }
    };
    static const Table table;
    return table.z;
}
