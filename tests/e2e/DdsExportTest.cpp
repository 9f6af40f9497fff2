// Every ordinary texture out, byte for byte: headers, level order, chunk layouts.
#include "fixture/Fixture.h"
#include "support/DdsExpectation.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace fixture;
using support::ExpectedDds;

// One expected export: the image to store and the header the written .dds must begin with, while
// the name becomes part of the generated test name.
struct DdsCase {
    const char* name;
    ImageDescription image;
    ExpectedDds header;
};


// Pixel-format flags as the DDS standard defines them: compressed cases carry a four-character
// code, and uncompressed ones declare RGB with a bit count instead.
constexpr std::uint32_t FourCCFlag = 0x4, RgbFlag = 0x40;
constexpr std::uint32_t CapsBlock = 0x401008;

// Height is listed before width, as in the DDS header, so Describe(DXT1, 256, 128) expects 128
// then 256. A chain counts halvings of the larger side down to 1: 100 by 60 gives 100, 50, 25, 12,
// 6, 3, 1, seven levels. Cube maps expect a level count of zero even when the image has a chain.
const DdsCase Cases[] = {
    {"Dxt1SingleLevel", Describe(DXT1, 256, 128, false), {0x1007, 128, 256, 0, FourCCFlag, "DXT1", 0, false, CapsBlock, 0}},
    {"Dxt5Chain", Describe(DXT5, 512, 512, true), {0x21007, 512, 512, 10, FourCCFlag, "DXT5", 0, false, CapsBlock, 0}},
    {"Dxt3OddSizeChain", Describe(DXT3, 100, 60, true), {0x21007, 60, 100, 7, FourCCFlag, "DXT3", 0, false, CapsBlock, 0}},
    {"Bgr8Chain", Describe(BGR8, 16, 16, true), {0x1007, 16, 16, 5, RgbFlag, nullptr, 24, true, 0x1000, 0}},
    {"Rgba8SingleLevel", Describe(RGBA8, 8, 8, false), {0x1007, 8, 8, 0, RgbFlag, nullptr, 32, true, 0x1008, 0}},
    {"Rgba8Chain", Describe(RGBA8, 8, 4, true), {0x1007, 4, 8, 4, RgbFlag, nullptr, 32, true, 0x401008, 0}},
    {"Dxt1CubeMap", Describe(DXT1, 64, 64, false, FlagCubeMap),
     {0x1007, 64, 64, 0, FourCCFlag, "DXT1", 0, false, CapsBlock, 0xFE00}},
    {"Dxt5CubeMapWithChainOffsets", Describe(DXT5, 8, 8, true, FlagCubeMap),
     {0x1007, 8, 8, 0, FourCCFlag, "DXT5", 0, false, CapsBlock, 0xFE00}},
};

// A chunk layout for the stored entry. Crossing each layout with every case checks that the
// written bytes do not depend on how the entry was chunked.
struct LayoutCase {
    const char* name;
    EntryLayout layout;
};

const LayoutCase Layouts[] = {
    {"Lzo", EntryLayout{{Chunk::Lzo}, 16384, 4, 0}},
    {"RawFirst", EntryLayout{{Chunk::Raw, Chunk::Lzo}, 5000, 3, 0}},
    {"OneChunkPerBlockWithSkips", EntryLayout{{Chunk::Lzo}, 3000, 1, 40}},
    {"FullBlocksOfSmallChunks", EntryLayout{{Chunk::Lzo, Chunk::Raw}, 700, 30, 1}},
};

// Parameters are every (case, layout) pair, so 8 cases by 4 layouts make 32 tests.
class DdsExport : public ::testing::TestWithParam<std::tuple<DdsCase, LayoutCase>> {};

TEST_P(DdsExport, WritesHeaderAndLevelsLargestFirst)
{
    const DdsCase& c = std::get<0>(GetParam());
    const Image image = MakeImage(c.image);
    support::TempDir dir;
    // The archive holds only this image, which gets key 1000, hence the single 1000.dds below.
    WriteFile(dir / "t.ipak", ArchiveOfImages({image}, std::get<1>(GetParam()).layout));

    const support::RunResult run = support::RunTool({"-f", dir / "t.ipak", "-l", "-o", dir / "out"});
    ASSERT_EQ(run.exitCode, 0) << run;
    // The expected file is the header bytes followed by the image's own level payload. The whole
    // file must match, so a wrong level order or a stray byte fails.
    Bytes expected = support::DdsHeaderBytes(c.header);
    const Bytes payload = image.DdsPayload();
    expected.insert(expected.end(), payload.begin(), payload.end());
    EXPECT_EQ(ReadFile(dir / "out/1000.dds"), expected);
    // No other file may be left in the folder, such as a temporary.
    EXPECT_EQ(support::ListFiles(dir / "out"), std::vector<std::string>{"1000.dds"});
}

INSTANTIATE_TEST_SUITE_P(
    FormatsAndLayouts, DdsExport, ::testing::Combine(::testing::ValuesIn(Cases), ::testing::ValuesIn(Layouts)),
    [](const ::testing::TestParamInfo<std::tuple<DdsCase, LayoutCase>>& info) {
        // Names join both parts, for example Dxt1SingleLevel_Lzo.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST(DdsExport, ImageLargerThanTheInitialBufferExports)
{
    // A 4096-square DXT5 top level alone is 4096 × 4096 bytes, 0x1000000, so with its chain the
    // IWI exceeds 0xFFFFFF. The assert stops the test if the image is not that large.
    const Image image = MakeImage(Describe(DXT5, 4096, 4096, true));
    ASSERT_GT(image.iwi.size(), 0xFFFFFFu);
    support::TempDir dir;
    WriteFile(dir / "big.ipak", ArchiveOfImages({image}, EntryLayout{{Chunk::Lzo}, 32768, 31, 0}));
    const support::RunResult run = support::RunTool({"-f", dir / "big.ipak", "-l", "-o", dir / "out"});
    ASSERT_EQ(run.exitCode, 0) << run;
    const Bytes written = ReadFile(dir / "out/1000.dds");
    // The size is checked first because std::equal walks the written range and would read past the
    // payload if the file were longer.
    ASSERT_EQ(written.size(), 128 + image.DdsPayload().size());
    EXPECT_TRUE(std::equal(written.begin() + 128, written.end(), image.DdsPayload().begin()));
}

TEST(DdsExport, EntriesAreWalkedInIndexOrderAndNamedByKey)
{
    std::vector<Image> images;
    for (int i = 0; i < 5; ++i)
        images.push_back(MakeImage(Describe(DXT1, 8 << i, 8, false)));
    support::TempDir dir;
    WriteFile(dir / "five.ipak", ArchiveOfImages(images));
    // The trailing slash checks an output folder given with a separator at its end.
    const support::RunResult run = support::RunTool({"-f", dir / "five.ipak", "-l", "-o", dir / "out/"});
    ASSERT_EQ(run.exitCode, 0) << run;
    // The newline after 5 keeps a longer count, such as 50, from matching.
    EXPECT_NE(run.output.find("DDS Exported: 5\n"), std::string::npos) << run;
    for (int i = 0; i < 5; ++i) {
        const Bytes written = ReadFile(dir / ("out/" + std::to_string(1000 + i) + ".dds"));
        EXPECT_TRUE(std::equal(written.begin() + 128, written.end(), images[i].DdsPayload().begin())) << i;
    }
}

TEST(DdsExport, PrefixPutsTheFormatNameBeforeTheKey)
{
    support::TempDir dir;
    WriteFile(dir / "p.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 8, 8, false)), MakeImage(Describe(BGR8, 2, 2, false))}));
    const support::RunResult run = support::RunTool({"-f", dir / "p.ipak", "-l", "-p", "-o", dir / "out"});
    ASSERT_EQ(run.exitCode, 0) << run;
    // DXT1 gets key 1000 and BGR8 gets 1001. The expected list is in name order, so BGR8 comes
    // first.
    EXPECT_EQ(support::ListFiles(dir / "out"), (std::vector<std::string>{"BGR8_1001.dds", "DXT1_1000.dds"}));
}

TEST(DdsExport, DefaultFolderIsBesideTheExecutable)
{
    support::TempDir dir;
    // Copying the tool into the temporary folder makes the folder beside the executable one the
    // test can inspect and discard.
    const std::string tool = support::CopyToolInto(dir.path());
    WriteFile(dir / "d.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 4, 4, false))}));
    // Only the archive path is passed, with no -f or -o, so the positional archive argument and
    // the default output folder are both exercised.
    const support::RunResult run = support::Run(tool, {dir / "d.ipak"});
    ASSERT_EQ(run.exitCode, 0) << run;
    EXPECT_TRUE(support::Exists(dir / "exported/1000.dds"));
}

} // namespace
