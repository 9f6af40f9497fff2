/*
 * Turns a Picture into bytes for the stored level formats: rows of blue, green, red (and alpha)
 * pixels, or 4 x 4 compressed blocks. EncodeBlocks walks the grid of blocks. ReadBlock gathers
 * each block's 16 pixels, repeating edge pixels past the border. A per-format lambda then writes
 * that block's bytes into its slot. Colour halves go through EncodeColours, and eight-value halves
 * through EncodeEightValues, fed one channel at a time by ChannelOf. Endpoints are rounded to
 * 5:6:5 and expanded back before the palette is built, so the palette is made from the stored
 * endpoints.
 */
#include "demo/BlockEncoders.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace demo {

namespace {

using Block = std::array<Rgba, 16>; // pixel k = 4 * row + column

// Rounds up to whole blocks, with at least one: side 10 gives 13 / 4 = 3, and side 0 gives 1.
int BlocksAcross(int side)
{
    return std::max(1, (side + 3) / 4);
}

// Pixel k sits at column k % 4 and row k / 4 of the block, so block (1, 0) reads columns 4 to 7 of
// rows 0 to 3.
Block ReadBlock(const Picture& picture, int bx, int by)
{
    Block block;
    for (int k = 0; k < 16; ++k)
        block[k] = picture.clamped(4 * bx + k % 4, 4 * by + k / 4);
    return block;
}

// Scales each channel to 5 or 6 bits with rounding, red in bits 11 to 15 and blue in bits 0 to 4.
// For example, red 128 gives (3968 + 127) / 255 = 16.
std::uint16_t To565(const Rgba& c)
{
    return std::uint16_t(((c.r * 31 + 127) / 255) << 11 | ((c.g * 63 + 127) / 255) << 5 | ((c.b * 31 + 127) / 255));
}

// Widens each field by copying its top bits into the freed low bits, so 31 becomes 248 | 7 = 255
// and 0 stays 0.
Rgba From565(std::uint16_t v)
{
    const unsigned r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return {std::uint8_t(r << 3 | r >> 2), std::uint8_t(g << 2 | g >> 4), std::uint8_t(b << 3 | b >> 2), 255};
}

// Squared distance over red, green and blue; alpha plays no part.
int Distance(const Rgba& a, const Rgba& b)
{
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// Low byte first.
void Put16(std::uint8_t* out, std::uint16_t v)
{
    out[0] = std::uint8_t(v);
    out[1] = std::uint8_t(v >> 8);
}

// The colour half: the two pixels farthest apart become the endpoints, in the order that
// selects four-colour mode, and each pixel takes the nearest of the four colours.
void EncodeColours(const Block& block, std::uint8_t* out)
{
    // Tries all 120 pairs. Because the test is strict, ties keep the earliest pair, and a block of
    // one colour ends with the pair (0, 1) at distance 0.
    int first = 0, second = 0, widest = -1;
    for (int i = 0; i < 16; ++i)
        for (int j = i + 1; j < 16; ++j)
            if (Distance(block[i], block[j]) > widest) {
                widest = Distance(block[i], block[j]);
                first = i;
                second = j;
            }
    std::uint16_t c0 = To565(block[first]), c1 = To565(block[second]);
    // With distinct endpoints the larger one goes first.
    if (c0 < c1)
        std::swap(c0, c1);
    Put16(out, c0);
    Put16(out + 2, c1);
    std::uint32_t indices = 0;
    // Equal endpoints leave every index at 0, so every pixel takes c0.
    if (c0 != c1) {
        const Rgba e0 = From565(c0), e1 = From565(c1);
        // Two thirds of a plus one third of b. With red endpoints 255 and 0, entry 2 gets 170 and
        // entry 3 gets 85.
        auto mix = [](std::uint8_t a, std::uint8_t b) { return std::uint8_t((2 * a + b) / 3); };
        const Rgba palette[4] = {e0, e1, {mix(e0.r, e1.r), mix(e0.g, e1.g), mix(e0.b, e1.b), 255},
                                 {mix(e1.r, e0.r), mix(e1.g, e0.g), mix(e1.b, e0.b), 255}};
        for (int k = 0; k < 16; ++k) {
            int best = 0;
            for (int p = 1; p < 4; ++p)
                if (Distance(block[k], palette[p]) < Distance(block[k], palette[best]))
                    best = p;
            // Two bits per pixel, pixel 0 in the lowest bits; ties keep the lower palette index.
            indices |= std::uint32_t(best) << (2 * k);
        }
    }
    // The 32 index bits go into bytes 4 to 7, low byte first.
    for (int i = 0; i < 4; ++i)
        out[4 + i] = std::uint8_t(indices >> (8 * i));
}

// One eight-value half (DXT5 alpha, each ATI2 channel): the largest value first, so the
// six values between the endpoints are interpolated.
void EncodeEightValues(const std::array<std::uint8_t, 16>& values, std::uint8_t* out)
{
    const std::uint8_t high = *std::max_element(values.begin(), values.end());
    const std::uint8_t low = *std::min_element(values.begin(), values.end());
    out[0] = high;
    out[1] = low;
    std::uint8_t palette[8] = {high, low};
    for (int i = 1; i <= 6; ++i)
        palette[i + 1] = std::uint8_t(((7 - i) * high + i * low) / 7);
    std::uint64_t indices = 0;
    // A flat channel keeps every index at 0 (the high value).
    if (high != low)
        for (int k = 0; k < 16; ++k) {
            int best = 0;
            for (int p = 1; p < 8; ++p)
                if (std::abs(values[k] - palette[p]) < std::abs(values[k] - palette[best]))
                    best = p;
            // Three bits per pixel, 48 bits in all, written as bytes 2 to 7.
            indices |= std::uint64_t(best) << (3 * k);
        }
    for (int i = 0; i < 6; ++i)
        out[2 + i] = std::uint8_t(indices >> (8 * i));
}

template <typename Channel>
std::array<std::uint8_t, 16> ChannelOf(const Block& block, Channel channel)
{
    std::array<std::uint8_t, 16> values;
    for (int k = 0; k < 16; ++k)
        values[k] = channel(block[k]);
    return values;
}

// Runs `encodeBlock(block, out)` over every block of the picture.
template <typename EncodeBlock>
fixture::Bytes EncodeBlocks(const Picture& picture, std::size_t blockBytes, EncodeBlock encodeBlock)
{
    // The output is zero-filled, and block (bx, by) starts at (by * across + bx) * blockBytes. A
    // 128 x 64 DXT1 picture takes 32 * 16 * 8 = 4096 bytes.
    const int across = BlocksAcross(picture.width), down = BlocksAcross(picture.height);
    fixture::Bytes out(std::size_t(across) * down * blockBytes, 0);
    for (int by = 0; by < down; ++by)
        for (int bx = 0; bx < across; ++bx)
            encodeBlock(ReadBlock(picture, bx, by), &out[(std::size_t(by) * across + bx) * blockBytes]);
    return out;
}

fixture::Bytes StoreUncompressed(const Picture& picture, bool withAlpha)
{
    fixture::Bytes out;
    // Pixels are written in the picture's row order, 3 or 4 bytes each.
    out.reserve(picture.pixels.size() * (withAlpha ? 4 : 3));
    for (const Rgba& c : picture.pixels) {
        out.insert(out.end(), {c.b, c.g, c.r});
        if (withAlpha)
            out.push_back(c.a);
    }
    return out;
}

} // namespace

fixture::Bytes StoreBgr8(const Picture& picture)
{
    return StoreUncompressed(picture, false);
}

fixture::Bytes StoreBgra8(const Picture& picture)
{
    return StoreUncompressed(picture, true);
}

fixture::Bytes EncodeDxt1(const Picture& picture)
{
    // Eight bytes per block, colour only; alpha is dropped.
    return EncodeBlocks(picture, 8, [](const Block& block, std::uint8_t* out) { EncodeColours(block, out); });
}

fixture::Bytes EncodeDxt3(const Picture& picture)
{
    return EncodeBlocks(picture, 16, [](const Block& block, std::uint8_t* out) {
        for (int k = 0; k < 16; k += 2) {
            // The first 8 bytes hold 4-bit alpha, even pixel in the low nibble. The + 8 rounds:
            // 255 becomes 15, 128 becomes 8 and 0 stays 0.
            const unsigned lowNibble = (block[k].a + 8) / 17, highNibble = (block[k + 1].a + 8) / 17;
            out[k / 2] = std::uint8_t(lowNibble | highNibble << 4);
        }
        EncodeColours(block, out + 8);
    });
}

fixture::Bytes EncodeDxt5(const Picture& picture)
{
    return EncodeBlocks(picture, 16, [](const Block& block, std::uint8_t* out) {
        // Alpha half in bytes 0 to 7, colour half in bytes 8 to 15.
        EncodeEightValues(ChannelOf(block, [](const Rgba& c) { return c.a; }), out);
        EncodeColours(block, out + 8);
    });
}

fixture::Bytes EncodeAti2(const Picture& picture)
{
    return EncodeBlocks(picture, 16, [](const Block& block, std::uint8_t* out) {
        // Green fills the first eight bytes, red the second eight; blue and alpha are not stored.
        EncodeEightValues(ChannelOf(block, [](const Rgba& c) { return c.g; }), out);
        EncodeEightValues(ChannelOf(block, [](const Rgba& c) { return c.r; }), out + 8);
    });
}

} // namespace demo
