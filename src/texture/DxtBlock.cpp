/*
 * Decodes DXT1, DXT3 and DXT5 blocks. All three share one colour-half decoder that writes full
 * RGBA pixels; DXT3 and DXT5 then overwrite each pixel's alpha byte from their alpha half.
 */
#include "texture/DxtBlock.h"

#include "foundation/ByteOrder.h"
#include "texture/Ati2Block.h"

#include <cstring>

namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};

Rgba Expand565(std::uint16_t c)
{
    // Widens each channel by bit replication. A 5-bit 31 gives 248 | 7 = 255, and 16 gives 128 | 4
    // = 132.
    const unsigned r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    return {std::uint8_t(r << 3 | r >> 2), std::uint8_t(g << 2 | g >> 4), std::uint8_t(b << 3 | b >> 2), 255};
}

// (weight0 * a + weight1 * b) / (weight0 + weight1), rounded to nearest.
std::uint8_t Mix(unsigned a, unsigned b, unsigned weightA, unsigned weightB)
{
    const unsigned total = weightA + weightB;
    // Adding half the total rounds to nearest: Mix(255, 0, 2, 1) = 511 / 3 = 170.
    return std::uint8_t((weightA * a + weightB * b + total / 2) / total);
}

Rgba MixColours(Rgba a, Rgba b, unsigned weightA, unsigned weightB)
{
    return {Mix(a.r, b.r, weightA, weightB), Mix(a.g, b.g, weightA, weightB), Mix(a.b, b.b, weightA, weightB), 255};
}

// Writes the colours of the 8-byte colour half; alpha is 255 except for the transparent
// entry of a three-colour block.
void DecodeColourHalf(const unsigned char* half, bool threeColourAllowed, RgbaBlock& out)
{
    const std::uint16_t c0 = LoadLE16(half), c1 = LoadLE16(half + 2);
    Rgba palette[4];
    palette[0] = Expand565(c0);
    palette[1] = Expand565(c1);
    // Only DXT1 may use the three-colour mode; DXT3 and DXT5 always get four colours.
    if (c0 > c1 || !threeColourAllowed) {
        palette[2] = MixColours(palette[0], palette[1], 2, 1);
        palette[3] = MixColours(palette[0], palette[1], 1, 2);
    } else {
        palette[2] = MixColours(palette[0], palette[1], 1, 1);
        palette[3] = {0, 0, 0, 0};
    }
    // Each pixel is one four-byte store of its palette entry.
    std::uint32_t entries[4];
    static_assert(sizeof entries == sizeof palette, "an entry is four bytes");
    // The r, g, b, a order of Rgba matches RgbaBlock, so each entry copies straight into a pixel.
    std::memcpy(entries, palette, sizeof entries);
    // Pixel k takes bits 2k and 2k + 1.
    const std::uint32_t indices = LoadLE32(half + 4);
    for (unsigned k = 0; k < 16; ++k)
        std::memcpy(out.Pixels + 4 * k, &entries[(indices >> (2 * k)) & 3], 4);
}

} // namespace

void DecodeDxt1Block(const unsigned char* block, RgbaBlock& out)
{
    DecodeColourHalf(block, true, out);
}

void DecodeDxt3Block(const unsigned char* block, RgbaBlock& out)
{
    DecodeColourHalf(block + 8, false, out);
    const std::uint64_t alphas = std::uint64_t{LoadLE32(block)} | std::uint64_t{LoadLE32(block + 4)} << 32;
    for (unsigned k = 0; k < 16; ++k)
        out.Pixels[4 * k + 3] = std::uint8_t(((alphas >> (4 * k)) & 15) * 17);
}

void DecodeDxt5Block(const unsigned char* block, RgbaBlock& out)
{
    DecodeColourHalf(block + 8, false, out);
    std::uint8_t palette[8];
    // The alpha half shares the palette and index layout of an ATI2 half, so the ATI2 helpers
    // apply.
    BuildPalette(block[0], block[1], palette);
    const std::uint64_t indices = LoadIndices(block);
    for (unsigned k = 0; k < 16; ++k)
        out.Pixels[4 * k + 3] = palette[(indices >> (3 * k)) & 7];
}

void DecodeOpaqueDxt5Block(const unsigned char* block, RgbaBlock& out)
{
    // Alpha stays at the 255 that the four-colour decode writes.
    DecodeColourHalf(block + 8, false, out);
}
