// Normal maps out as 32-bit .tga files: byte for byte, through independent readers, and
// the ways an export can fail.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"
#include "texture/Ati2Block.h"
#include "unit/Ati2TestBlocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace fixture;

struct Shape {
    int w, h;
    bool chain = false;
    std::uint8_t flags = 0;
};

// Maps of every size class: one block, two block rows, smaller than a block, partial
// edge blocks both ways, a chain whose smaller levels come first in the data, a map that
// also carries the removable-alpha flag (which must not touch it), and a cube map, of
// which the last face stored is exported.
const Shape Shapes[] = {
    {4, 4}, {8, 8}, {2, 2}, {6, 5}, {13, 7}, {8, 8, true, FlagRemovableAlpha}, {16, 12, true}, {8, 4, false, FlagCubeMap},
};

Image MakeNormalMap(const Shape& shape)
{
    ImageDescription desc;
    desc.format = Normal;
    desc.width = shape.w;
    desc.height = shape.h;
    desc.mipChain = shape.chain;
    desc.flags = shape.flags;
    desc.filler = [](int level, int w, int h, Bytes& bytes) {
        // Smaller levels and other faces get other content, so reading the wrong one shows.
        const int offset = level * 4; // whole blocks, so each block keeps its 8-value span
        bytes = ati2test::EncodeLevel(
            w, h, [&](int x, int y) { return ati2test::PatternFirst(x + offset, y); },
            [&](int x, int y) { return ati2test::PatternSecond(x, y + offset); });
    };
    return MakeImage(desc);
}

// The expected file, from the Targa format and the values the blocks were built to hold:
// with the flip, file row y holds image row h - 1 - y, so a bottom-left-origin reader
// shows the map the same way up; without it, image row y.
Bytes ExpectedTga(const Shape& shape, bool flip)
{
    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 std::uint8_t(shape.w), std::uint8_t(shape.w >> 8), std::uint8_t(shape.h), std::uint8_t(shape.h >> 8), 32, 0};
    for (int y = 0; y < shape.h; ++y)
        for (int x = 0; x < shape.w; ++x) {
            const int sourceY = flip ? shape.h - 1 - y : y;
            const std::uint8_t first = ati2test::PatternFirst(x, sourceY), second = ati2test::PatternSecond(x, sourceY);
            tga.insert(tga.end(), {255, first, second, NormalPixel(first, second)[3]});
        }
    return tga;
}

std::string KeyName(std::size_t index, const char* extension)
{
    return std::to_string(1000 + index) + extension;
}

} // namespace

TEST(NormalMapExport, WritesByteExactTgaFilesWithAndWithoutTheFlip)
{
    std::vector<Image> images;
    for (const Shape& shape : Shapes)
        images.push_back(MakeNormalMap(shape));
    support::TempDir dir;
    WriteFile(dir / "n.ipak", ArchiveOfImages(images));

    for (const bool flip : {true, false}) {
        const std::string out = dir / (flip ? "flipped" : "asStored");
        std::vector<std::string> arguments = {"-f", dir / "n.ipak", "-l", "-n", "-o", out};
        if (!flip)
            arguments.push_back("-nf");
        const support::RunResult run = support::RunTool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run;
        EXPECT_NE(run.output.find("DDS Exported: " + std::to_string(images.size())), std::string::npos) << run;

        std::vector<std::string> expectedNames;
        for (std::size_t i = 0; i < std::size(Shapes); ++i) {
            const Shape& shape = Shapes[i];
            EXPECT_EQ(ReadFile(out + "/" + KeyName(i, ".tga")), ExpectedTga(shape, flip))
                << shape.w << "x" << shape.h << (flip ? " flipped" : " as stored");
            expectedNames.push_back(KeyName(i, ".tga"));
        }
        EXPECT_EQ(support::ListFiles(out), expectedNames);
    }
}

TEST(NormalMapExport, IndependentReadersAgreeWithTheTga)
{
    if (!support::HostPythonAvailable())
        GTEST_SKIP() << "the host's Python image readers cannot be run from here";
    std::vector<Shape> shapes(std::begin(Shapes), std::end(Shapes));
    // Every pair of channel values once: pixel (x, y) holds (x, y).
    shapes.push_back({256, 256});
    std::vector<Image> images;
    for (std::size_t i = 0; i + 1 < shapes.size(); ++i)
        images.push_back(MakeNormalMap(shapes[i]));
    ImageDescription allPairs;
    allPairs.format = Normal;
    allPairs.width = allPairs.height = 256;
    allPairs.filler = [](int, int w, int h, Bytes& bytes) {
        bytes = ati2test::EncodeLevel(w, h, [](int x, int) { return std::uint8_t(x); }, [](int, int y) { return std::uint8_t(y); });
    };
    images.push_back(MakeImage(allPairs));

    support::TempDir dir;
    WriteFile(dir / "n.ipak", ArchiveOfImages(images));
    for (const bool flip : {true, false}) {
        const std::string out = dir / (flip ? "flipped" : "asStored");
        std::vector<std::string> arguments = {"-f", dir / "n.ipak", "-l", "-n", "-o", out};
        if (!flip)
            arguments.push_back("-nf");
        ASSERT_EQ(support::RunTool(arguments).exitCode, 0);
        std::vector<std::string> readerArguments = {flip ? "flip" : "noflip"};
        std::string expected;
        for (std::size_t i = 0; i < images.size(); ++i) {
            const std::string blocks = dir / KeyName(i, ".blocks");
            WriteFile(blocks, images[i].levels.front());
            readerArguments.insert(readerArguments.end(), {out + "/" + KeyName(i, ".tga"), blocks,
                                                           std::to_string(shapes[i].w), std::to_string(shapes[i].h)});
            expected += "ok " + std::to_string(shapes[i].w * shapes[i].h) + "\n";
        }
        const support::RunResult check =
            support::RunHostPython(std::string(SKYREND_SOURCE_DIR) + "/tests/readers/tga_vs_bc5.py", readerArguments);
        EXPECT_EQ(check.exitCode, 0) << (flip ? "flipped\n" : "as stored\n") << check.errors;
        EXPECT_EQ(check.output, expected) << (flip ? "flipped" : "as stored");
    }
}

TEST(NormalMapExport, PrefixNamesTheFormatAndKeepsTheTgaExtension)
{
    support::TempDir dir;
    WriteFile(dir / "n.ipak", ArchiveOfImages({MakeNormalMap({4, 4})}));
    const support::RunResult run = support::RunTool({"-f", dir / "n.ipak", "-l", "-n", "-p", "-o", dir / "out"});
    ASSERT_EQ(run.exitCode, 0) << run;
    EXPECT_EQ(support::ListFiles(dir / "out"), std::vector<std::string>{"Normal_1000.tga"});
}

// A map whose full-size level is not all there, and one whose file cannot be written
// whole: neither counts as exported, both are reported, and no file (nor a partial one)
// is left. The good map beside them is still written.
TEST(NormalMapExport, FailuresAreCountedAndLeaveNoFile)
{
    Image truncated = MakeNormalMap({8, 8});
    truncated.iwi.resize(truncated.iwi.size() - 1);
    support::TempDir dir;
    WriteFile(dir / "short.ipak", ArchiveOfImages({truncated, MakeNormalMap({4, 4})}));
    const support::RunResult shortRun = support::RunTool({"-f", dir / "short.ipak", "-l", "-n", "-o", dir / "short"});
    EXPECT_EQ(shortRun.exitCode, 1);
    EXPECT_NE(shortRun.output.find("DDS Exported: 1\nNot Decodable: 1\n"), std::string::npos) << shortRun;
    EXPECT_EQ(support::ListFiles(dir / "short"), std::vector<std::string>{"1001.tga"});

    if (!support::CanLimitFileSize())
        GTEST_SKIP() << "no file size limit for a child process on this system";
    // 18 + 16 * 4 bytes fit under the limit, 18 + 64 * 4 do not.
    WriteFile(dir / "big.ipak", ArchiveOfImages({MakeNormalMap({8, 8}), MakeNormalMap({4, 4})}));
    support::RunOptions limited;
    limited.fileSizeLimit = 200;
    const support::RunResult bigRun = support::RunTool({"-f", dir / "big.ipak", "-l", "-n", "-o", dir / "big"}, limited);
    EXPECT_EQ(bigRun.exitCode, 1);
    EXPECT_NE(bigRun.output.find("DDS Exported: 1\nWrite Failed: 1\n"), std::string::npos) << bigRun;
    EXPECT_EQ(support::ListFiles(dir / "big"), std::vector<std::string>{"1001.tga"});
}
