// Decoding of one block of the colour formats DXT1, DXT3 and DXT5 to 8-bit RGBA pixels,
// the way DDS readers decode them.
#pragma once

#include <cstdint>

constexpr unsigned Dxt1BlockBytes = 8;
constexpr unsigned Dxt35BlockBytes = 16;

// The sixteen pixels of a 4 x 4 block; pixel k = 4 * row + column, row 0 at the top,
// four bytes each in the order red, green, blue, alpha.
struct RgbaBlock {
    std::uint8_t Pixels[16 * 4];
};

// Two 565 endpoints and sixteen 2-bit indices. When the first endpoint is not greater
// than the second the block has three colours, and index 3 is transparent black.
void DecodeDxt1Block(const unsigned char* block, RgbaBlock& out);
// Sixteen explicit 4-bit alphas, then a colour half that always has four colours.
void DecodeDxt3Block(const unsigned char* block, RgbaBlock& out);
// An interpolated alpha half (the same layout as an ATI2 channel half), then a colour
// half that always has four colours.
void DecodeDxt5Block(const unsigned char* block, RgbaBlock& out);
// A DXT5 block as it reads once alpha removal has rewritten its alpha half: the colour
// half, every pixel opaque.
void DecodeOpaqueDxt5Block(const unsigned char* block, RgbaBlock& out);
