// Vertical mirroring of a level of ATI2 blocks without decoding it.
#pragma once

#include <cstdint>

// Mirrors the width x height level at `data` (whole 4 x 4 blocks of 16 bytes, rows of
// blocks top to bottom) upside down in place: block row r changes places with block row
// R - 1 - r, and within every block the four index rows are reversed; endpoints stay.
//
// The mirror is that of the whole block grid, 4 * R pixel rows. When `height` is not a
// multiple of 4 the image's own rows therefore end up at the bottom of the grid, below
// 4 * R - height rows of block padding; a decoder of the flipped level must skip those
// rows at the top, not the bottom (ATI2::Convert does).
void FlipBlocks(std::uint32_t width, std::uint32_t height, unsigned char* data);
