// Decoding of one ATI2 block (two 8-byte channel halves, each two endpoints and sixteen
// 3-bit indices) and the normal-map pixel made from a pair of channel values.
#pragma once

#include "foundation/ByteOrder.h"

#include <array>
#include <cstdint>

constexpr std::uint32_t Ati2BlockBytes = 16;

// The two channel values of each pixel of a block; pixel k = 4 * row + column, row 0 at the top.
struct DecodedBlock {
    std::uint8_t First[16];  // from the block's first half
    std::uint8_t Second[16]; // from the block's second half
};

// The eight values one half's endpoints stand for, indexed by its 3-bit pixel indices.
void BuildPalette(unsigned e0, unsigned e1, std::uint8_t palette[8]);

// The 48-bit field of sixteen 3-bit indices in bytes 2-7 of a half; pixel k's index is
// bits 3k to 3k + 2.
inline std::uint64_t LoadIndices(const unsigned char* half)
{
    return std::uint64_t{LoadLE16(half + 2)} | (std::uint64_t{LoadLE32(half + 4)} << 16);
}

// Decodes the 16 bytes at `block`. The eight-entry palettes truncate their interpolated
// values (integer division without a rounding term), as the stored files were made to
// be read; this differs by at most 1 from decoders that round.
DecodedBlock DecodeBlock(const unsigned char* block);

// The output pixel for a pair of channel values, in Targa byte order: 255 (blue), first
// (green), second (red), and the reconstructed third component (alpha), which lies in
// 127..255. Its single- and double-precision steps are part of the output format.
std::array<std::uint8_t, 4> NormalPixel(std::uint8_t first, std::uint8_t second);

// NormalPixel for every pair, indexed by first * 256 + second; built once on first use
// (256 KiB), so the per-pixel work of a decode is one look-up and one 4-byte copy.
const std::array<std::uint8_t, 4>* NormalPixelTable();
