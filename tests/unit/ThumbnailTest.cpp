/*
 * Checks the gallery's thumbnail steps on hand-made headers. One part chooses which level of a
 * texture to read, given how many of its bytes are available. Another picks the whole factor that
 * divides a size down to fit. The last is ReduceToFit's averaging of pixel squares and its
 * dropping of alpha that ends up opaque. The level cases run as a parameterised suite named after
 * each case.
 */
#include "gallery/Thumbnail.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

IwiHeader Header(int format, int width, int height, bool chain, std::uint8_t flags = 0)
{
    IwiHeader header{};
    header.Format = static_cast<std::uint8_t>(format);
    header.Flags = flags;
    header.Width = static_cast<std::int16_t>(width);
    header.Height = static_cast<std::int16_t>(height);
    // With chain set, the eight offsets are 0, 100, …, 700; without it they are all zero, which
    // the cases use for a texture with only its top level.
    for (int i = 0; i < 8; ++i)
        header.LevelOffsets[i] = chain ? 100u * i : 0u;
    return header;
}

// The expected endOffset is the bytes of all larger levels, and bytes is the chosen level's own
// size.
struct LevelCase {
    const char* name;
    IwiHeader header;
    std::uint64_t available;
    bool found;
    int width, height;
    std::uint64_t endOffset, bytes;
};

// 16 MiB, more than any case's levels need.
const std::uint64_t Plenty = 1u << 24;

// The level is found from the top down: its offset is the bytes of the larger levels.
const LevelCase LevelCases[] = {
    {"ChainTopFits", Header(FormatDXT1, 256, 128, true), Plenty, true, 256, 128, 0, 16384},
    {"ChainTakesFirstFittingLevel", Header(FormatDXT1, 1024, 64, true), Plenty, true, 256, 16, 32768 + 8192, 2048},
    {"OddSidesRoundUp", Header(FormatRGBA8, 513, 9, true), Plenty, true, 129, 3, 513 * 9 * 4 + 257 * 5 * 4,
     129 * 3 * 4},
    {"SingleLevelTooLargeIsTaken", Header(FormatDXT5, 600, 12, false), Plenty, true, 600, 12, 0, 150 * 3 * 16},
    {"CubeMapFacesCountTowardsTheWidth", Header(FormatDXT1, 64, 64, false, IwiFlagCubeMap), Plenty, true, 64, 64, 0,
     6 * 2048},
    {"NormalMapIgnoresTheCubeFlag", Header(FormatNormal, 8, 8, false, IwiFlagCubeMap), Plenty, true, 8, 8, 0, 64},
    {"NormalMapChain", Header(FormatNormal, 512, 512, true), Plenty, true, 256, 256, 262144, 65536},
    // A chain cut short: the smallest level that is there.
    {"ShortChainFallsBackToWhatIsThere", Header(FormatDXT1, 1024, 64, true), 41000, true, 512, 32, 32768, 8192},
    {"NothingThere", Header(FormatDXT1, 8, 8, false), 31, false, 0, 0, 0, 0},
    {"NoPictureForTheFormat", Header(7, 8, 8, false), Plenty, false, 0, 0, 0, 0},
    {"NoSides", Header(FormatDXT1, 0, 8, false), Plenty, false, 0, 0, 0, 0},
};

class ThumbnailLevelChoice : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ThumbnailLevelChoice, PicksTheLargestFittingPresentLevel)
{
    const LevelCase& c = GetParam();
    ThumbnailLevel level;
    ASSERT_EQ(ChooseThumbnailLevel(c.header, c.available, level), c.found);
    if (!c.found)
        return;
    // The chosen level's header carries the reduced sides but keeps the original format.
    EXPECT_EQ(level.Header.Width, c.width);
    EXPECT_EQ(level.Header.Height, c.height);
    EXPECT_EQ(level.Header.Format, c.header.Format);
    EXPECT_EQ(level.EndOffset, c.endOffset);
    EXPECT_EQ(level.Bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Levels, ThumbnailLevelChoice, ::testing::ValuesIn(LevelCases),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

TEST(ThumbnailSize, SmallestWholeFactorThatFits)
{
    // Each row is width, height, then the expected result. The factor is the smallest one that
    // brings both sides to 256 or under, dividing with rounding up. For 257 x 10 the factor is 2,
    // giving 129 x 5; for 513 x 2 it is 3, giving 171 x 1; for 3 x 1000 it is 4, giving 1 x 250.
    const std::uint32_t cases[][4] = {
        {256, 256, 256, 256}, {1, 1, 1, 1}, {257, 10, 129, 5}, {512, 512, 256, 256},
        {513, 2, 171, 1},     {384, 64, 192, 32}, {3, 1000, 1, 250},
    };
    for (const auto& c : cases) {
        std::uint32_t w = 0, h = 0;
        ThumbnailSize(c[0], c[1], w, h);
        EXPECT_EQ(w, c[2]) << c[0] << " x " << c[1];
        EXPECT_EQ(h, c[3]) << c[0] << " x " << c[1];
    }
}

Picture Rgba(std::uint32_t width, std::uint32_t height, std::vector<unsigned char> pixels)
{
    Picture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Channels = 4;
    picture.Pixels = std::move(pixels);
    return picture;
}

// 3 x 3 reduced to fit 2: factor 2, squares of 4, 2 (right edge), 2 (bottom) and 1 pixel.
TEST(ReduceToFit, AveragesWholeSquaresAndTheEdgesTheyCut)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 9; ++i)
        pixels.insert(pixels.end(), {static_cast<unsigned char>(10 * i), 200, 1, static_cast<unsigned char>(i < 3 ? 0 : 255)});
    Picture picture = Rgba(3, 3, pixels);
    ReduceToFit(picture, 2);
    ASSERT_EQ(picture.Width, 2u);
    ASSERT_EQ(picture.Height, 2u);
    ASSERT_EQ(picture.Channels, 4u);
    // Each average adds half the pixel count before dividing; that is how 510 over 4 rounds up to
    // 128.
    const std::vector<unsigned char> expected = {
        20, 200, 1, 128, // (0 + 10 + 30 + 40) / 4; alpha (0 + 0 + 255 + 255 + 2) / 4
        35, 200, 1, 128, // (20 + 50) / 2, rounded half up
        65, 200, 1, 255, // (60 + 70) / 2
        80, 200, 1, 255,
    };
    EXPECT_EQ(picture.Pixels, expected);
}

TEST(ReduceToFit, LeavesAFittingPictureAndDropsAlphaThatBecameOpaque)
{
    Picture fitting = Rgba(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    ReduceToFit(fitting, 2);
    EXPECT_EQ(fitting.Pixels, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}));

    // One pixel at 254 among three opaque ones rounds to 255: the thumbnail is opaque.
    Picture nearlyOpaque = Rgba(2, 2, {9, 9, 9, 254, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255});
    // (254 + 3 × 255 + 2) / 4 = 255, so the single remaining pixel is opaque and the alpha channel
    // is dropped.
    ReduceToFit(nearlyOpaque, 1);
    EXPECT_EQ(nearlyOpaque.Channels, 3u);
    EXPECT_EQ(nearlyOpaque.Pixels, (std::vector<unsigned char>{9, 9, 9}));

    Picture opaque;
    opaque.Width = 4;
    opaque.Height = 1;
    opaque.Channels = 3;
    opaque.Pixels = {0, 0, 0, 2, 2, 2, 10, 10, 10, 11, 11, 11};
    ReduceToFit(opaque, 2);
    // (0 + 2 + 1) / 2 = 1 and (10 + 11 + 1) / 2 = 11 for each channel of the two halves.
    EXPECT_EQ(opaque.Pixels, (std::vector<unsigned char>{1, 1, 1, 11, 11, 11}));
}

} // namespace
