// -png: a picture beside every .dds and .tga, which Pillow must read as it reads the
// file beside it; written like every other output, and nothing changes without it.
#include "FaultHarness.h"
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using namespace fixture;

struct PictureCase {
    ImageDescription desc;
    const char* file;          // the output beside the .png, with -p
    const char* mode;          // with alpha removal on
    const char* modeWithoutRemoval;
};

// Every format, layout and flag: chains whose smaller levels come first in the data, odd
// sizes, cube maps, DXT5 with and without the removable-alpha mark. Random content gives
// the DXT1 images three-colour blocks with transparent pixels.
const PictureCase Cases[] = {
    {Describe(DXT1, 32, 16, true, 0, 2), "DXT1_1000.dds", "RGBA", "RGBA"},
    {Describe(DXT1, 5, 3, false, 0, 3), "DXT1_1001.dds", "RGBA", "RGBA"},
    {Describe(DXT1, 8, 8, false, FlagCubeMap, 4), "DXT1_1002.dds", "RGBA", "RGBA"},
    {Describe(DXT3, 16, 8, true, 0, 5), "DXT3_1003.dds", "RGBA", "RGBA"},
    {Describe(DXT3, 7, 9, false, 0, 6), "DXT3_1004.dds", "RGBA", "RGBA"},
    {Describe(DXT5, 16, 16, true, FlagRemovableAlpha, 7), "DXT5_1005.dds", "RGB", "RGBA"},
    {Describe(DXT5, 6, 10, false, FlagRemovableAlpha, 8), "DXT5_1006.dds", "RGB", "RGBA"},
    {Describe(DXT5, 12, 4, true, 0, 9), "DXT5_1007.dds", "RGBA", "RGBA"},
    {Describe(DXT5, 4, 4, false, FlagCubeMap | FlagRemovableAlpha, 10), "DXT5_1008.dds", "RGBA", "RGBA"},
    {Describe(RGBA8, 8, 4, true, 0, 11), "RGBA8_1009.dds", "RGB", "RGB"},
    {Describe(RGBA8, 3, 5, false, 0, 12), "RGBA8_1010.dds", "RGB", "RGB"},
    {Describe(BGR8, 4, 8, true, 0, 13), "BGR8_1011.dds", "RGB", "RGB"},
    {Describe(BGR8, 5, 1, false, 0, 14), "BGR8_1012.dds", "RGB", "RGB"},
    {Describe(Normal, 8, 8, false, 0, 15), "Normal_1013.tga", "RGBA", "RGBA"},
    {Describe(Normal, 13, 7, true, 0, 16), "Normal_1014.tga", "RGBA", "RGBA"},
    {Describe(Normal, 6, 5, false, FlagCubeMap, 17), "Normal_1015.tga", "RGBA", "RGBA"},
};
constexpr std::size_t CaseCount = sizeof Cases / sizeof Cases[0];

std::string PngBeside(const std::string& file)
{
    return file.substr(0, file.size() - 4) + ".png";
}

std::string ArchiveOfAllCases(const support::TempDir& dir)
{
    std::vector<Image> images;
    for (const PictureCase& c : Cases)
        images.push_back(MakeImage(c.desc));
    WriteFile(dir / "p.ipak", ArchiveOfImages(images));
    return dir / "p.ipak";
}

// One line per pair from the reader script: "ok W H MODE" or what differed.
std::vector<std::string> CompareWithPillow(const std::string& folder)
{
    std::vector<std::string> arguments;
    for (const PictureCase& c : Cases) {
        arguments.push_back(folder + "/" + PngBeside(c.file));
        arguments.push_back(folder + "/" + c.file);
    }
    const support::RunResult run =
        support::RunHostPython(std::string(SKYREND_SOURCE_DIR) + "/tests/readers/png_vs_reader.py", arguments);
    EXPECT_EQ(run.errors, "");
    std::vector<std::string> lines;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Expected(const PictureCase& c, bool alphaRemoved)
{
    const int faces = (c.desc.flags & FlagCubeMap) && c.desc.format != Normal ? 6 : 1;
    return "ok " + std::to_string(c.desc.width * faces) + " " + std::to_string(c.desc.height) + " " +
           (alphaRemoved ? c.mode : c.modeWithoutRemoval);
}

struct PillowRun {
    const char* name;
    std::vector<std::string> flags;
    bool alphaRemoved;
};

class PngPictures : public ::testing::TestWithParam<PillowRun> {};

TEST_P(PngPictures, PillowReadsEachAsItReadsTheFileBesideIt)
{
    const PillowRun& r = GetParam();
    support::TempDir dir;
    std::vector<std::string> args{"-f", ArchiveOfAllCases(dir), "-l", "-n", "-p", "-png", "-o", dir / "out"};
    args.insert(args.end(), r.flags.begin(), r.flags.end());
    const support::RunResult run = support::RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << run;
    const std::string counts = "DDS Exported: " + std::to_string(CaseCount) + "\nPNG Written: " + std::to_string(CaseCount) + "\n";
    EXPECT_NE(run.output.find(counts), std::string::npos) << run;

    std::vector<std::string> expectedFiles;
    for (const PictureCase& c : Cases)
        expectedFiles.insert(expectedFiles.end(), {c.file, PngBeside(c.file)});
    std::sort(expectedFiles.begin(), expectedFiles.end());
    ASSERT_EQ(support::ListFiles(dir / "out"), expectedFiles);

    if (!support::HostPythonAvailable())
        GTEST_SKIP() << "the host's Python image readers cannot be run from here";
    const std::vector<std::string> lines = CompareWithPillow(dir / "out");
    ASSERT_EQ(lines.size(), CaseCount);
    for (std::size_t i = 0; i < CaseCount; ++i)
        EXPECT_EQ(lines[i], Expected(Cases[i], r.alphaRemoved)) << Cases[i].file;
}

const PillowRun Runs[] = {
    {"FlipAndAlphaRemoval", {}, true},
    {"NoFlipNoAlphaRemoval", {"-nf", "-ra"}, false},
};

INSTANTIATE_TEST_SUITE_P(Export, PngPictures, ::testing::ValuesIn(Runs),
                         [](const ::testing::TestParamInfo<PillowRun>& info) { return info.param.name; });

// The .png pass reads the decoded levels the .dds and .tga are written from; the files
// must come out byte for byte as they do without it.
TEST(PngExport, WithoutPngNothingChanges)
{
    support::TempDir dir;
    const std::string archive = ArchiveOfAllCases(dir);
    const support::RunResult plain = support::RunTool({"-f", archive, "-l", "-n", "-p", "-o", dir / "plain"});
    const support::RunResult png = support::RunTool({"-f", archive, "-l", "-n", "-p", "-png", "-o", dir / "png"});
    ASSERT_EQ(plain.exitCode, 0) << plain;
    ASSERT_EQ(png.exitCode, 0) << png;
    EXPECT_EQ(plain.output.find("PNG Written"), std::string::npos);

    const std::vector<std::string> written = support::ListFiles(dir / "plain");
    ASSERT_EQ(written.size(), CaseCount);
    for (const std::string& name : written) {
        EXPECT_NE(name.substr(name.size() - 4), ".png");
        EXPECT_EQ(ReadFile(dir / "plain/" + name), ReadFile(dir / "png/" + name)) << name;
    }
}

// A texture kept because its file exists still gets its .png when that is missing; a
// .png that exists is kept as well, and -u writes both again.
TEST(PngExport, UpdateModeWritesOnlyMissingPictures)
{
    support::TempDir dir;
    WriteFile(dir / "u.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 8, 8)), MakeImage(Describe(Normal, 8, 8))}));
    const std::string out = dir / "out";
    const Bytes stale{'s', 't', 'a', 'l', 'e'};
    // Kept files must have the size the export writes: an 8 x 8 DXT1 .dds, an 8 x 8 .tga.
    const Bytes staleDds(128 + 32, 's'), staleTga(18 + 8 * 8 * 4, 's');
    std::filesystem::create_directories(out);
    WriteFile(out + "/1000.dds", staleDds);
    WriteFile(out + "/1001.tga", staleTga);
    const std::vector<std::string> args{"-f", dir / "u.ipak", "-l", "-n", "-png", "-o", out};

    support::RunResult run = support::RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << run;
    EXPECT_NE(run.output.find("DDS Exported: 2\nPNG Written: 2\n"), std::string::npos) << run;
    EXPECT_EQ(ReadFile(out + "/1000.dds"), staleDds);
    EXPECT_EQ(ReadFile(out + "/1001.tga"), staleTga);
    const Bytes picture = ReadFile(out + "/1000.png");
    EXPECT_EQ(Bytes(picture.begin(), picture.begin() + 4), (Bytes{0x89, 'P', 'N', 'G'}));

    WriteFile(out + "/1000.png", stale);
    run = support::RunTool(args);
    EXPECT_NE(run.output.find("DDS Exported: 2\nPNG Written: 0\n"), std::string::npos) << run;
    EXPECT_EQ(ReadFile(out + "/1000.png"), stale);

    std::vector<std::string> update = args;
    update.push_back("-u");
    run = support::RunTool(update);
    EXPECT_NE(run.output.find("DDS Exported: 2\nPNG Written: 2\n"), std::string::npos) << run;
    EXPECT_EQ(ReadFile(out + "/1000.png"), picture);
    EXPECT_NE(ReadFile(out + "/1000.dds"), staleDds);
    EXPECT_NE(ReadFile(out + "/1001.tga"), staleTga);
}

// A folder under a .png's final name: that picture fails and is counted; its texture and
// the other entries are still written, and no temporary is left.
TEST(PngExport, PictureThatCannotBeWrittenIsAWriteFailure)
{
    support::TempDir dir;
    WriteFile(dir / "w.ipak", ArchiveOfImages({MakeImage(Describe(DXT5, 8, 8)), MakeImage(Describe(Normal, 4, 4)),
                                                MakeImage(Describe(BGR8, 4, 4))}));
    std::filesystem::create_directories(dir / "out/1000.png/inside");
    std::filesystem::create_directories(dir / "out/1001.png/inside");

    const support::RunResult run = faults::RunBounded({"-f", dir / "w.ipak", "-l", "-n", "-u", "-png", "-o", dir / "out"});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.output.find("DDS Exported: 3\nPNG Written: 1\nWrite Failed: 2\n"), std::string::npos) << run;
    EXPECT_EQ(faults::TemporaryFiles(dir / "out"), std::vector<std::string>{});
    // The folders in the way stay as they were.
    EXPECT_EQ(support::ListFiles(dir / "out"),
              (std::vector<std::string>{"1000.dds", "1000.png", "1001.png", "1001.tga", "1002.dds", "1002.png"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "out/1000.png/inside"));
}

// Entries whose decoded data stops short of their top level. Kept because their files
// exist, they still count as exported and only their pictures fail; otherwise they are
// not decodable, as without -png, and no picture is attempted.
TEST(PngExport, PictureOfAKeptTextureWithShortDataFailsAlone)
{
    support::TempDir dir;
    ArchiveDescription desc;
    std::uint32_t key = 1000;
    for (const int format : {DXT1, Normal}) {
        Bytes iwi = MakeImage(Describe(format, 8, 8)).iwi;
        iwi.resize(iwi.size() - 16); // the header stays whole
        desc.entries.push_back({key++, EncodeEntry(iwi)});
    }
    WriteFile(dir / "s.ipak", BuildArchive(desc));
    // Of the sizes the export would write, so that both are kept.
    std::filesystem::create_directories(dir / "kept");
    WriteFile(dir / "kept/1000.dds", Bytes(128 + 32, 's'));
    WriteFile(dir / "kept/1001.tga", Bytes(18 + 8 * 8 * 4, 's'));

    support::RunResult run = support::RunTool({"-f", dir / "s.ipak", "-l", "-n", "-png", "-o", dir / "kept"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("DDS Exported: 2\nPNG Written: 0\nWrite Failed: 2\nExport Time"), std::string::npos) << run;
    EXPECT_EQ(support::ListFiles(dir / "kept"), (std::vector<std::string>{"1000.dds", "1001.tga"}));

    run = support::RunTool({"-f", dir / "s.ipak", "-l", "-n", "-png", "-o", dir / "fresh"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("DDS Exported: 0\nPNG Written: 0\nNot Decodable: 2\nExport Time"), std::string::npos) << run;
    EXPECT_EQ(support::ListFiles(dir / "fresh"), std::vector<std::string>{});
}

// An archive cut short in its last entry: the run ends with the read error, and the
// pictures of the entries before it are written in full first.
TEST(PngExport, ReadErrorComesAfterThePicturesBeforeIt)
{
    support::TempDir dir;
    // Pictures large enough to be still in the making when the error is reached.
    const std::vector<Image> images = {MakeImage(Describe(DXT1, 1024, 1024, true)), MakeImage(Describe(DXT5, 512, 512)),
                                       MakeImage(Describe(RGBA8, 64, 64, false, 0, 5))};
    const Bytes whole = ArchiveOfImages(images);
    // The last entry's stored bytes end the file; half of the RGBA8 level is gone.
    WriteFile(dir / "cut.ipak", Bytes(whole.begin(), whole.end() - 64 * 64 * 2));

    const support::RunResult run = faults::RunBounded({"-f", dir / "cut.ipak", "-l", "-png", "-o", dir / "out"});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.output.find("Read Error: "), std::string::npos) << run;
    EXPECT_EQ(support::ListFiles(dir / "out"), (std::vector<std::string>{"1000.dds", "1000.png", "1001.dds", "1001.png"}));
    const Bytes png = ReadFile(dir / "out/1000.png");
    ASSERT_GT(png.size(), 12u);
    EXPECT_EQ(Bytes(png.end() - 8, png.end() - 4), (Bytes{'I', 'E', 'N', 'D'}));
}

} // namespace
