#include "texture/FlipBlocks.h"

#include "texture/Ati2Block.h"

#include <cstring>

namespace {

constexpr unsigned HalfBytes = 8;

std::uint32_t LoadLE24(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16);
}

void StoreLE24(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
}

// Two 12-bit index rows held in 24 bits change places.
std::uint32_t SwapIndexRows(std::uint32_t v)
{
    return (v >> 12) | ((v & 0xFFF) << 12);
}

// Writes the vertical mirror of the block at `from` to `to` (distinct blocks).
void FlipBlockInto(unsigned char* to, const unsigned char* from)
{
    for (unsigned half = 0; half < Ati2BlockBytes; half += HalfBytes) {
        to[half] = from[half];
        to[half + 1] = from[half + 1];
        StoreLE24(to + half + 2, SwapIndexRows(LoadLE24(from + half + 5)));
        StoreLE24(to + half + 5, SwapIndexRows(LoadLE24(from + half + 2)));
    }
}

void ExchangeFlipped(unsigned char* upper, unsigned char* lower)
{
    unsigned char kept[Ati2BlockBytes];
    std::memcpy(kept, upper, sizeof kept);
    FlipBlockInto(upper, lower);
    FlipBlockInto(lower, kept);
}

} // namespace

void FlipBlocks(std::uint32_t width, std::uint32_t height, unsigned char* data)
{
    const std::uint64_t rows = (std::uint64_t{height} + 3) / 4;
    const std::uint64_t rowBytes = (std::uint64_t{width} + 3) / 4 * Ati2BlockBytes;
    // Rows are exchanged pairwise from the outside in, block by block, so no level-sized
    // scratch is needed and every byte is touched once.
    for (std::uint64_t r = 0; r < rows / 2; ++r) {
        unsigned char* upper = data + r * rowBytes;
        unsigned char* lower = data + (rows - 1 - r) * rowBytes;
        for (std::uint64_t i = 0; i < rowBytes; i += Ati2BlockBytes)
            ExchangeFlipped(upper + i, lower + i);
    }
    if (rows % 2 != 0) {
        unsigned char* middle = data + rows / 2 * rowBytes;
        for (std::uint64_t i = 0; i < rowBytes; i += Ati2BlockBytes) {
            unsigned char kept[Ati2BlockBytes];
            std::memcpy(kept, middle + i, sizeof kept);
            FlipBlockInto(middle + i, kept);
        }
    }
}

