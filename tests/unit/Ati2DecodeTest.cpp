/*
 * Checks the ATI2 block decoder, the normal-pixel conversion and its lookup table, and the
 * vertical block flip against stated values rather than against the decoder's own arithmetic. A
 * block is two 8-byte halves, and DecodeBlock returns the first half's sixteen pixels in First and
 * the second half's in Second. The flip tests build blocks from chosen pixels with the ati2test
 * helpers, flip them, decode them again and compare row for row.
 */
#include "texture/Ati2Block.h"
#include "texture/FlipBlocks.h"
#include "unit/Ati2TestBlocks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// A half with the given endpoints and pixel k using index k % 8, so pixels 0-7 list the palette.
void PaletteHalf(std::uint8_t e0, std::uint8_t e1, std::uint8_t* half)
{
    half[0] = e0;
    half[1] = e1;
    // Pixel k's 3-bit index goes to bit 3k of a 48-bit field, which is then stored little-endian
    // in bytes 2 to 7; with k % 8, pixel 8 repeats pixel 0.
    std::uint64_t indices = 0;
    for (unsigned k = 0; k < 16; ++k)
        indices |= std::uint64_t{k % 8} << (3 * k);
    for (unsigned i = 0; i < 6; ++i)
        half[2 + i] = std::uint8_t(indices >> (8 * i));
}

} // namespace

TEST(Ati2Decode, PalettesTruncateAndEachHalfFeedsItsOwnChannel)
{
    struct Case {
        std::uint8_t e0, e1;
        std::array<std::uint8_t, 8> palette;
    };
    // The expected values follow from the inputs: 200/100 has e0 > e1, so entry 2 is (6*200 + 100)
    // / 7 = 185.7, given as 185; 100/200 has e0 <= e1, so entry 2 is (4*100 + 200) / 5 = 120, and
    // entries 6 and 7 are 0 and 255.
    const Case cases[] = {
        {200, 100, {200, 100, 185, 171, 157, 142, 128, 114}},
        {100, 200, {100, 200, 120, 140, 160, 180, 0, 255}},
        {128, 128, {128, 128, 128, 128, 128, 128, 0, 255}},
        {255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
    };
    for (const Case& first : cases) {
        // Each case is paired with the next one, and the last wraps to the first, so the two
        // halves always differ and a decoder that mixed them up would fail.
        const Case& second = cases[(&first - cases + 1) % 4];
        std::uint8_t block[16];
        PaletteHalf(first.e0, first.e1, block);
        PaletteHalf(second.e0, second.e1, block + 8);
        const DecodedBlock decoded = DecodeBlock(block);
        for (unsigned k = 0; k < 16; ++k) {
            EXPECT_EQ(decoded.First[k], first.palette[k % 8]) << int(first.e0) << "/" << int(first.e1) << " pixel " << k;
            EXPECT_EQ(decoded.Second[k], second.palette[k % 8]) << int(second.e0) << "/" << int(second.e1) << " pixel " << k;
        }
    }
}

TEST(Ati2Decode, NormalPixelWorkedValues)
{
    struct Case {
        std::uint8_t first, second;
        std::array<std::uint8_t, 4> pixel;
    };
    // The cases give 255, then the two inputs unchanged, then Z: each input v maps to (2v - 255) /
    // 255, Z = sqrt(t) when t >= 0 and 0 otherwise, and the result is (Z + 1) * 127.5 truncated,
    // so Z = 0 gives 127.
    const Case cases[] = {
        {128, 128, {255, 128, 128, 254}}, // X = Y = 1/255: z just under 255, truncated
        {255, 255, {255, 255, 255, 127}}, // t = -1: no third component
        {255, 128, {255, 255, 128, 127}}, // t slightly negative
        {128, 255, {255, 128, 255, 127}},
        {0, 0, {255, 0, 0, 127}},
        {218, 128, {255, 218, 128, 217}}, // X = 181/255: t = 0.4961..., Z = 0.7044..., 217.3
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalPixel(c.first, c.second), c.pixel) << int(c.first) << "," << int(c.second);
}

TEST(Ati2Decode, PixelTableMatchesNormalPixel)
{
    // The table holds one pixel per pair at first * 256 + second, and all 65,536 pairs must match;
    // ASSERT stops at the first mismatch.
    const std::array<std::uint8_t, 4>* table = NormalPixelTable();
    for (unsigned first = 0; first < 256; ++first)
        for (unsigned second = 0; second < 256; ++second)
            ASSERT_EQ(table[first * 256 + second], NormalPixel(std::uint8_t(first), std::uint8_t(second))) << first << "," << second;
}

TEST(Ati2Flip, ReversesIndexRowsAndKeepsEndpoints)
{
    std::uint8_t block[16];
    // The rows of the first half differ from each other, so a flip that left them in place would
    // show; each half spans 8 values, the most EncodeHalf accepts.
    ati2test::EncodeHalf(std::array<std::uint8_t, 16>{10, 11, 12, 13, 14, 15, 16, 17, 17, 16, 15, 14, 13, 12, 11, 10}.data(), block);
    ati2test::EncodeHalf(std::array<std::uint8_t, 16>{90, 90, 91, 91, 92, 92, 93, 93, 94, 94, 95, 95, 96, 96, 97, 97}.data(), block + 8);
    const DecodedBlock before = DecodeBlock(block);
    std::uint8_t flipped[16];
    std::copy(block, block + 16, flipped);
    FlipBlocks(4, 4, flipped);
    const DecodedBlock after = DecodeBlock(flipped);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(after.First[4 * r + c], before.First[4 * (3 - r) + c]) << r << "," << c;
            EXPECT_EQ(after.Second[4 * r + c], before.Second[4 * (3 - r) + c]) << r << "," << c;
        }
    // These are the endpoint bytes of both halves; the flip moves only index bits.
    for (int i : {0, 1, 8, 9})
        EXPECT_EQ(flipped[i], block[i]);
}

// Mirrors the block grid for a range of shapes: odd and even block-row counts, partial
// blocks, a single row. The decoded grid must read bottom-up and the bytes around the
// level must stay untouched.
TEST(Ati2Flip, MirrorsTheBlockGridOfAnyShape)
{
    const int shapes[][2] = {{4, 4}, {8, 8}, {8, 12}, {12, 20}, {5, 9}, {2, 2}, {16, 4}, {1, 13}};
    for (const auto& shape : shapes) {
        const int w = shape[0], h = shape[1];
        const std::vector<std::uint8_t> level = ati2test::EncodeLevel(w, h, ati2test::PatternFirst, ati2test::PatternSecond);
        // 16 guard bytes of 0xA5 on each side catch writes outside the level.
        std::vector<std::uint8_t> data(level.size() + 32, 0xA5);
        std::copy(level.begin(), level.end(), data.begin() + 16);
        FlipBlocks(std::uint32_t(w), std::uint32_t(h), data.data() + 16);

        // Partial blocks flip as whole blocks: for 5 x 9, down = 3 and gridRows = 12, so row 0
        // must read pattern row 11.
        const int across = (w + 3) / 4, down = (h + 3) / 4, gridRows = 4 * down;
        for (int by = 0; by < down; ++by)
            for (int bx = 0; bx < across; ++bx) {
                const DecodedBlock block = DecodeBlock(data.data() + 16 + (std::size_t(by) * across + bx) * 16);
                for (int k = 0; k < 16; ++k) {
                    const int x = 4 * bx + k % 4, y = 4 * by + k / 4;
                    ASSERT_EQ(block.First[k], ati2test::PatternFirst(x, gridRows - 1 - y)) << w << "x" << h << " at " << x << "," << y;
                    ASSERT_EQ(block.Second[k], ati2test::PatternSecond(x, gridRows - 1 - y)) << w << "x" << h << " at " << x << "," << y;
                }
            }
        for (std::size_t i = 0; i < 16; ++i) {
            EXPECT_EQ(data[i], 0xA5);
            EXPECT_EQ(data[data.size() - 1 - i], 0xA5);
        }
    }
}
