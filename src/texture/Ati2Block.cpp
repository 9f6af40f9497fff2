/*
 * Builds the palettes of ATI2 block halves and turns a pair of channel values into a normal-map
 * pixel. NormalPixelTable caches that pixel for all 65536 pairs, so decoders do a look-up instead
 * of a square root per pixel.
 */
#include "texture/Ati2Block.h"

#include <cmath>

void BuildPalette(unsigned e0, unsigned e1, std::uint8_t palette[8])
{
    palette[0] = static_cast<std::uint8_t>(e0);
    palette[1] = static_cast<std::uint8_t>(e1);
    // Eight-value mode when e0 > e1. For example, e0 = 200 and e1 = 10 give palette[2] = 1210 / 7
    // = 172. Otherwise the palette holds four interpolants plus the fixed values 0 and 255.
    if (e0 > e1) {
        palette[2] = static_cast<std::uint8_t>((6 * e0 + e1) / 7);
        palette[3] = static_cast<std::uint8_t>((5 * e0 + 2 * e1) / 7);
        palette[4] = static_cast<std::uint8_t>((4 * e0 + 3 * e1) / 7);
        palette[5] = static_cast<std::uint8_t>((3 * e0 + 4 * e1) / 7);
        palette[6] = static_cast<std::uint8_t>((2 * e0 + 5 * e1) / 7);
        palette[7] = static_cast<std::uint8_t>((e0 + 6 * e1) / 7);
    } else {
        palette[2] = static_cast<std::uint8_t>((4 * e0 + e1) / 5);
        palette[3] = static_cast<std::uint8_t>((3 * e0 + 2 * e1) / 5);
        palette[4] = static_cast<std::uint8_t>((2 * e0 + 3 * e1) / 5);
        palette[5] = static_cast<std::uint8_t>((e0 + 4 * e1) / 5);
        palette[6] = 0;
        palette[7] = 255;
    }
}

namespace {

constexpr unsigned HalfBytes = 8;

void DecodeHalf(const unsigned char* half, std::uint8_t values[16])
{
    std::uint8_t palette[8];
    BuildPalette(half[0], half[1], palette);
    const std::uint64_t indices = LoadIndices(half);
    for (unsigned k = 0; k < 16; ++k)
        values[k] = palette[(indices >> (3 * k)) & 7];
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
    // Maps 0..255 onto -1..1, so 0 gives -1 and 255 gives 1.
    const float x = static_cast<float>(2.0 * first / 255.0 - 1.0);
    const float y = static_cast<float>(2.0 * second / 255.0 - 1.0);
    const double t = 1.0 - static_cast<double>(x) * x - static_cast<double>(y) * y;
    // Pairs outside the unit circle get z = 0. For example, first = second = 0 gives t = -1, so
    // the stored value is trunc(127.5) = 127, the bottom of the range.
    const float z = t > 0.0 ? std::sqrt(static_cast<float>(t)) : 0.0f;
    double scaled = std::trunc((1.0f + z) * 255.0f * 0.5f);
    if (scaled < 0.0)
        scaled = 0.0;
    if (scaled > 255.0)
        scaled = 255.0;
    return {255, first, second, static_cast<std::uint8_t>(scaled)};
}

const std::array<std::uint8_t, 4>* NormalPixelTable()
{
    struct Table {
        std::array<std::uint8_t, 4> pixels[256 * 256];
        Table()
        {
            for (unsigned first = 0; first < 256; ++first)
                for (unsigned second = 0; second < 256; ++second)
                    pixels[first * 256 + second] = NormalPixel(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second));
        }
    };
    // Built on the first call; C++ initializes a function-local static exactly once.
    static const Table table;
    return table.pixels;
}
