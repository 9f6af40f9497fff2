/*
 * Checks the DXT1, DXT3 and DXT5 block decoders, which fill an RgbaBlock with 16 RGBA pixels. The
 * colour halves use Red and Blue as endpoints, so each palette entry is a known blend. The alpha
 * half is either 255 everywhere or a pattern that lists every value, so colour and alpha can be
 * checked one at a time.
 */
#include "texture/DxtBlock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using Pixel = std::array<std::uint8_t, 4>;

// A colour half with the given 565 endpoints and pixel k using index k % 4.
void ColourHalf(std::uint16_t c0, std::uint16_t c1, unsigned char* half)
{
    // The endpoints are stored low byte first.
    half[0] = std::uint8_t(c0);
    half[1] = std::uint8_t(c0 >> 8);
    half[2] = std::uint8_t(c1);
    half[3] = std::uint8_t(c1 >> 8);
    for (int i = 4; i < 8; ++i)
        half[i] = 0xE4; // indices 0, 1, 2, 3 in each row
}

Pixel At(const RgbaBlock& block, unsigned k)
{
    return {block.Pixels[4 * k], block.Pixels[4 * k + 1], block.Pixels[4 * k + 2], block.Pixels[4 * k + 3]};
}

// In 565, red takes the top five bits and blue the low five, so these expand to full red and full
// blue.
constexpr std::uint16_t Red = 0xF800, Blue = 0x001F;

} // namespace

TEST(DxtBlock, ColourPalettes)
{
    struct Case {
        const char* name;
        int format;
        std::uint16_t c0, c1;
        std::array<Pixel, 4> palette;
    };
    // With c0 > c1, entries 2 and 3 lie two-thirds and one-third of the way from c0 to c1, giving
    // 170 and 85; with c0 <= c1, entry 2 is the midpoint, 127.5 given as 128, and entry 3 is
    // transparent black.
    const Case cases[] = {
        {"dxt1 four colours", 11, Red, Blue, {{{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}}},
        {"dxt1 three colours and transparent black", 11, Blue, Red,
         {{{0, 0, 255, 255}, {255, 0, 0, 255}, {128, 0, 128, 255}, {0, 0, 0, 0}}}},
        {"dxt1 equal endpoints have three colours", 11, Red, Red,
         {{{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 0, 0}}}},
        // With an alpha half the colour half always has four colours.
        {"dxt3 never three colours", 12, Blue, Red,
         {{{0, 0, 255, 255}, {255, 0, 0, 255}, {85, 0, 170, 255}, {170, 0, 85, 255}}}},
        {"dxt5 never three colours", 13, Blue, Red,
         {{{0, 0, 255, 255}, {255, 0, 0, 255}, {85, 0, 170, 255}, {170, 0, 85, 255}}}},
    };
    for (const Case& c : cases) {
        unsigned char block[16] = {};
        RgbaBlock decoded;
        // The format number only picks the decoder: 11 runs DXT1, 12 runs DXT3, and any other
        // value runs DXT5.
        if (c.format == 11) {
            ColourHalf(c.c0, c.c1, block);
            DecodeDxt1Block(block, decoded);
        } else {
            // An alpha half that decodes to 255 everywhere, so only the colours vary.
            block[0] = block[1] = 0xFF;
            // DXT3 needs all sixteen alpha nibbles at 15; for DXT5, both endpoints are 255 and the
            // zeroed index bytes pick entry 0, so the alpha is 255 either way.
            if (c.format == 12)
                std::fill(block, block + 8, 0xFF);
            ColourHalf(c.c0, c.c1, block + 8);
            (c.format == 12 ? DecodeDxt3Block : DecodeDxt5Block)(block, decoded);
        }
        for (unsigned k = 0; k < 16; ++k)
            EXPECT_EQ(At(decoded, k), c.palette[k % 4]) << c.name << ", pixel " << k;
    }
}

TEST(DxtBlock, Dxt3AlphaIsFourBitsPerPixelLowNibbleFirst)
{
    unsigned char block[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    ColourHalf(Red, Blue, block + 8);
    RgbaBlock decoded;
    DecodeDxt3Block(block, decoded);
    // Pixel k's nibble holds k, and 17 * k widens four bits to eight: 15 gives 255.
    for (unsigned k = 0; k < 16; ++k)
        EXPECT_EQ(decoded.Pixels[4 * k + 3], 17 * k) << "pixel " << k;
}

TEST(DxtBlock, Dxt5AlphaInterpolatesLikeAnAti2Half)
{
    struct Case {
        std::uint8_t a0, a1;
        std::array<std::uint8_t, 8> palette;
    };
    const Case cases[] = {
        {200, 100, {200, 100, 185, 171, 157, 142, 128, 114}},
        {100, 200, {100, 200, 120, 140, 160, 180, 0, 255}},
    };
    for (const Case& c : cases) {
        unsigned char block[16] = {c.a0, c.a1};
        std::uint64_t indices = 0;
        for (unsigned k = 0; k < 16; ++k)
            indices |= std::uint64_t{k % 8} << (3 * k);
        for (unsigned i = 0; i < 6; ++i)
            block[2 + i] = std::uint8_t(indices >> (8 * i));
        ColourHalf(Red, Blue, block + 8);
        RgbaBlock decoded;
        DecodeDxt5Block(block, decoded);
        for (unsigned k = 0; k < 16; ++k) {
            EXPECT_EQ(decoded.Pixels[4 * k + 3], c.palette[k % 8]) << int(c.a0) << "/" << int(c.a1) << " pixel " << k;
        }
        // Pixel 2 also takes colour index 2, the two-thirds-red blend, which shows that the alpha
        // half and the colour half decode side by side.
        EXPECT_EQ(At(decoded, 2), (Pixel{170, 0, 85, c.palette[2]}));
    }
}
