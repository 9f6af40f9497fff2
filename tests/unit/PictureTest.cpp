#include "texture/Picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

IwiHeader Header(int format, int width, int height, std::uint8_t flags = 0)
{
    IwiHeader header{};
    header.Format = static_cast<std::uint8_t>(format);
    header.Flags = flags;
    header.Width = static_cast<std::int16_t>(width);
    header.Height = static_cast<std::int16_t>(height);
    return header;
}

// A DXT1 block of one solid opaque 565 colour (four-colour mode, every index 0).
void SolidDxt1(std::uint16_t colour, Bytes& out)
{
    const unsigned char block[8] = {std::uint8_t(colour), std::uint8_t(colour >> 8), 0, 0, 0, 0, 0, 0};
    out.insert(out.end(), block, block + 8);
}

bool Build(const IwiHeader& header, const Bytes& levels, Picture& picture, bool alphaRemoved = false)
{
    return BuildTexturePicture(header, levels.data() + levels.size(), levels.size(), alphaRemoved, picture);
}

std::vector<int> Pixel(const Picture& p, std::uint32_t x, std::uint32_t y)
{
    const unsigned char* px = p.Pixels.data() + (std::size_t{y} * p.Width + x) * p.Channels;
    return std::vector<int>(px, px + p.Channels);
}

} // namespace

TEST(Picture, OddSizeKeepsOnlyTheImagesPixels)
{
    // 5 x 3: two blocks across, the second contributing one column, one block row of which
    // three rows are used. A smaller level before the top one must not show.
    Bytes levels;
    SolidDxt1(0x001F, levels); // a smaller level, stored first
    SolidDxt1(0xF800, levels);
    SolidDxt1(0x07E0, levels);
    Picture picture;
    ASSERT_TRUE(Build(Header(11, 5, 3), levels, picture));
    EXPECT_EQ(picture.Width, 5u);
    EXPECT_EQ(picture.Height, 3u);
    ASSERT_EQ(picture.Channels, 3u);
    ASSERT_EQ(picture.Pixels.size(), 5u * 3 * 3);
    for (std::uint32_t y = 0; y < 3; ++y) {
        for (std::uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(picture, x, y), (std::vector<int>{255, 0, 0})) << x << "," << y;
        EXPECT_EQ(Pixel(picture, 4, y), (std::vector<int>{0, 255, 0})) << y;
    }
}

TEST(Picture, CubeFacesSideBySideInTheOrderTheDdsHoldsThem)
{
    const std::uint16_t stored[6] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0xF81F};
    Bytes levels;
    for (std::uint16_t colour : stored)
        SolidDxt1(colour, levels);
    Picture picture;
    ASSERT_TRUE(Build(Header(11, 4, 4, IwiFlagCubeMap), levels, picture));
    ASSERT_EQ(picture.Width, 24u);
    ASSERT_EQ(picture.Height, 4u);
    const std::vector<int> expected[6] = {{255, 0, 255}, {0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
    for (int face = 0; face < 6; ++face)
        for (std::uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(picture, 4 * face + x, 3), expected[face]) << "face " << face;
}

TEST(Picture, AlphaDecidesTheChannelCount)
{
    // DXT1 three-colour block: index 3 (all pixels) is transparent black.
    const Bytes transparent = {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
    Picture picture;
    ASSERT_TRUE(Build(Header(11, 4, 4), transparent, picture));
    EXPECT_EQ(picture.Channels, 4u);
    EXPECT_EQ(Pixel(picture, 3, 3), (std::vector<int>{0, 0, 0, 0}));

    // DXT5 with alpha 0x40 everywhere, kept or removed; the stored block stays as it was.
    const Bytes dxt5 = {0x40, 0x40, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    ASSERT_TRUE(Build(Header(13, 4, 4), dxt5, picture));
    EXPECT_EQ(picture.Channels, 4u);
    EXPECT_EQ(Pixel(picture, 1, 2), (std::vector<int>{255, 0, 0, 0x40}));
    ASSERT_TRUE(Build(Header(13, 4, 4, IwiFlagRemovableAlpha), dxt5, picture, true));
    EXPECT_EQ(picture.Channels, 3u);
    EXPECT_EQ(Pixel(picture, 1, 2), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(dxt5[0], 0x40);
}

TEST(Picture, UncompressedPixelsByTheDeclaredMasks)
{
    // Blue, green, red, and for RGBA8 a fourth byte without a mask: never alpha.
    const Bytes rgba8 = {1, 2, 3, 0, 4, 5, 6, 9};
    const Bytes bgr8 = {1, 2, 3, 4, 5, 6};
    for (const auto& [format, bytes] : {std::pair{1, rgba8}, std::pair{2, bgr8}}) {
        Picture picture;
        ASSERT_TRUE(Build(Header(format, 2, 1), bytes, picture)) << format;
        EXPECT_EQ(picture.Channels, 3u);
        EXPECT_EQ(picture.Pixels, (Bytes{3, 2, 1, 6, 5, 4})) << format;
    }
}

TEST(Picture, RefusesWhatItCannotShow)
{
    Bytes level;
    SolidDxt1(0xF800, level);
    Picture picture;
    EXPECT_FALSE(Build(Header(11, 8, 4), level, picture)) << "less than the top level";
    EXPECT_FALSE(Build(Header(11, 4, 4, IwiFlagCubeMap), level, picture)) << "less than six faces";
    EXPECT_FALSE(Build(Header(14, 4, 4), Bytes(16), picture)) << "normal maps come from their Targa pixels";
    EXPECT_FALSE(Build(Header(11, 0, 4), level, picture));
    EXPECT_FALSE(Build(Header(11, -4, 4), level, picture));
}

TEST(Picture, NormalMapIsItsTargaTheRightWayUp)
{
    // Targa rows run bottom to top, pixels blue, green, red, alpha.
    unsigned char pixels[] = {255, 10, 20, 200, 255, 11, 21, 201, /* row shown at the bottom */
                              255, 12, 22, 202, 255, 13, 23, 203};
    TgaImage image;
    image.Width = 2;
    image.Height = 2;
    image.Pixels = pixels;
    image.Size = sizeof pixels;
    image.Complete = true;
    Picture picture;
    ASSERT_TRUE(BuildNormalPicture(image, picture));
    EXPECT_EQ(picture.Channels, 4u);
    EXPECT_EQ(picture.Pixels, (Bytes{22, 12, 255, 202, 23, 13, 255, 203, 20, 10, 255, 200, 21, 11, 255, 201}));
    image.Complete = false;
    EXPECT_FALSE(BuildNormalPicture(image, picture));
}
