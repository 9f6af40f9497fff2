#include "png/PngEncoder.h"

#include "fixture/Fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using fixture::Bytes;

std::uint32_t LoadBE32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

Picture PatternPicture(std::uint32_t width, std::uint32_t height, unsigned channels)
{
    Picture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Channels = channels;
    for (std::uint32_t i = 0; i < width * height * channels; ++i)
        picture.Pixels.push_back(std::uint8_t(i * 37 + (i / (width * channels)) * 11));
    return picture;
}

struct Chunk {
    std::string type;
    Bytes data;
};

// Splits the file into chunks, checking the signature and every CRC.
std::vector<Chunk> Chunks(const EncodedPng& png)
{
    const unsigned char* p = png.Bytes.get();
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(Bytes(p, p + 8), Bytes(signature, signature + 8));
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; at + 12 <= png.Size;) {
        const std::uint32_t length = LoadBE32(p + at);
        if (at + 12 + length > png.Size)
            break;
        chunks.push_back({std::string(reinterpret_cast<const char*>(p + at + 4), 4), Bytes(p + at + 8, p + at + 8 + length)});
        EXPECT_EQ(LoadBE32(p + at + 8 + length), crc32(0, p + at + 4, length + 4)) << chunks.back().type;
        at += 12 + length;
    }
    return chunks;
}

Bytes Inflate(const Bytes& compressed, std::size_t expected)
{
    Bytes out(expected + 1);
    uLongf length = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &length, compressed.data(), static_cast<uLong>(compressed.size())), Z_OK);
    out.resize(length);
    return out;
}

// The pixels of the file: its IHDR checked, its rows inflated, each behind filter type 0
// ("none").
Bytes DecodeRows(const EncodedPng& png, const Picture& picture)
{
    const std::vector<Chunk> chunks = Chunks(png);
    EXPECT_EQ(chunks.size(), 3u);
    if (chunks.size() != 3)
        return {};
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    // Width, height, 8 bits, colour type 2 (RGB) or 6 (RGBA), deflate, filters, no interlace.
    const std::uint32_t w = picture.Width, h = picture.Height;
    const Bytes ihdr = {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w),
                        std::uint8_t(h >> 24), std::uint8_t(h >> 16), std::uint8_t(h >> 8), std::uint8_t(h),
                        8, std::uint8_t(picture.Channels == 3 ? 2 : 6), 0, 0, 0};
    EXPECT_EQ(chunks[0].data, ihdr);
    const std::size_t rowBytes = std::size_t{w} * picture.Channels;
    const Bytes rows = Inflate(chunks[1].data, h * (rowBytes + 1));
    EXPECT_EQ(rows.size(), h * (rowBytes + 1));
    if (rows.size() != h * (rowBytes + 1))
        return {};
    Bytes pixels;
    for (std::size_t y = 0; y < h; ++y) {
        const unsigned char* row = &rows[y * (rowBytes + 1)];
        EXPECT_EQ(row[0], 0) << "row " << y;
        pixels.insert(pixels.end(), row + 1, row + 1 + rowBytes);
    }
    return pixels;
}

} // namespace

TEST(PngEncoder, RowsInflateToThePicture)
{
    for (const PngUse use : {PngUse::Picture, PngUse::Thumbnail})
        for (const unsigned channels : {3u, 4u}) {
            const Picture picture = PatternPicture(7, 5, channels);
            EncodedPng png;
            ASSERT_TRUE(EncodePng(picture, png, use));
            EXPECT_EQ(DecodeRows(png, picture), picture.Pixels) << channels << " channels";
        }
}

// Like a decoded block-compressed texture: each 4 x 4 block holds two of a few colours, so
// the picture is long enough and repeats enough for the deflate to find long matches.
Picture BlockPicture(std::uint32_t width, std::uint32_t height, unsigned channels)
{
    Picture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Channels = channels;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t block = (y / 4) * 7 + (x / 4) * 3;
            const bool second = ((x ^ y ^ block) & 1) != 0;
            const std::uint32_t colour = (block + (second ? 2 : 0)) % 5;
            for (unsigned c = 0; c < channels; ++c)
                picture.Pixels.push_back(std::uint8_t(colour * 50 + c * 20));
        }
    return picture;
}

// The same picture gives the same file on every system the tool is built for, for each
// use (each deflates at its own level); the bytes were made by the Linux build.
TEST(PngEncoder, SameBytesOnEverySystem)
{
    const struct {
        const char* file;
        Picture picture;
        PngUse use;
    } cases[] = {{"pattern_16x8.png", PatternPicture(16, 8, 4), PngUse::Picture},
                 {"blocks_256x128.png", BlockPicture(256, 128, 3), PngUse::Picture},
                 {"blocks_128x64_thumbnail.png", BlockPicture(128, 64, 4), PngUse::Thumbnail}};
    for (const auto& item : cases) {
        EncodedPng png;
        ASSERT_TRUE(EncodePng(item.picture, png, item.use)) << item.file;
        EXPECT_EQ(DecodeRows(png, item.picture), item.picture.Pixels) << item.file;
        const Bytes ours(png.Bytes.get(), png.Bytes.get() + png.Size);
        const std::string path = std::string(SKYREND_SOURCE_DIR) + "/tests/golden/" + item.file;
        const char* regenerate = std::getenv("SKYREND_REGENERATE");
        if (regenerate != nullptr && regenerate[0] == '1')
            fixture::WriteFile(path, ours);
        EXPECT_EQ(ours, fixture::ReadFile(path)) << item.file;
    }
}

TEST(PngEncoder, RefusesEmptyAndOversizedPictures)
{
    EncodedPng png;
    Picture empty;
    EXPECT_FALSE(EncodePng(empty, png));
    // 2^31 bytes of rows with their filter bytes: beyond what the encoder takes, refused before any
    // pixel is looked at.
    Picture huge;
    huge.Width = 16384;
    huge.Height = 32768;
    EXPECT_FALSE(EncodePng(huge, png));
    Picture shortOfPixels = PatternPicture(4, 4, 4);
    shortOfPixels.Height = 5;
    EXPECT_FALSE(EncodePng(shortOfPixels, png));
    EXPECT_FALSE(png.Bytes);
}
