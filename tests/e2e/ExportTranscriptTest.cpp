// Whole runs on well-formed archives, compared with golden transcripts.
#include "fixture/Fixture.h"
#include "support/Golden.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>


namespace {

using namespace fixture;


// Eight images keyed 1000 to 1007 in this order, so the normal map is 1006 and the last DXT5 is
// 1007.
std::vector<Image> EveryKind()
{
    return {MakeImage(Describe(DXT1, 256, 128, true)), MakeImage(Describe(DXT3, 64, 64, false)),
            MakeImage(Describe(DXT5, 128, 128, true, FlagRemovableAlpha)), MakeImage(Describe(RGBA8, 32, 32, true)),
            MakeImage(Describe(BGR8, 16, 16, false)), MakeImage(Describe(DXT1, 64, 64, false, FlagCubeMap)),
            MakeImage(Describe(Normal, 64, 64, false)), MakeImage(Describe(DXT5, 256, 128, false))};
}

// The tool copied into its own folder, with a name database beside it holding names for
// every key of EveryKind() but the last.
std::string ToolWithDatabase(const support::TempDir& dir)
{
    // Keys 1000 to 1006 get names and 1007 does not, so seven of the eight export under a name.
    std::vector<std::pair<std::uint32_t, std::string>> names;
    for (std::uint32_t key = 1000; key < 1007; ++key)
        names.emplace_back(key, "texture_" + std::to_string(key));
    return support::CopyToolWithNames(dir.path(), names);
}

TEST(ExportTranscript, EveryKindWithNormalMapsAndSizes)
{
    support::TempDir dir;
    WriteFile(dir / "all.ipak", ArchiveOfImages(EveryKind()));
    const support::RunResult run = support::RunTool({"-f", dir / "all.ipak", "-l", "-n", "-d", "-o", dir / "out"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_GOLDEN("export_every_kind", run.output);
    // With -n the normal map exports too, so all eight images produce files.
    EXPECT_EQ(support::ListFiles(dir / "out").size(), 8u);
}

TEST(ExportTranscript, NamesFromTheDatabase)
{
    support::TempDir dir;
    const std::string tool = ToolWithDatabase(dir);
    WriteFile(dir / "all.ipak", ArchiveOfImages(EveryKind()));
    // With -p the format comes before the database name, as in DXT1_texture_1000.dds. An unnamed
    // key keeps its number.
    const support::RunResult run = support::Run(tool, {"-f", dir / "all.ipak", "-n", "-p", "-o", dir / "out"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_GOLDEN("export_named", run.output); // 7 of 8 linked: 87.5%
    const auto files = support::ListFiles(dir / "out");
    EXPECT_NE(std::find(files.begin(), files.end(), "DXT1_texture_1000.dds"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "Normal_texture_1006.tga"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "DXT5_1007.dds"), files.end());
}

TEST(ExportTranscript, NamesLinkedButNothingExportedShowAShareOfZero)
{
    support::TempDir dir;
    const std::string tool = ToolWithDatabase(dir);
    WriteFile(dir / "one.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 4, 4, false))}));
    // A plain file stands at the output path, so no output folder can be created there.
    WriteFile(dir / "blocker", {'x'});
    // The name is linked, then its file cannot be created: nothing counts as exported.
    const support::RunResult run = support::Run(tool, {"-f", dir / "one.ipak", "-o", dir / "blocker"});
    EXPECT_EQ(run.exitCode, 1);
    // One name is linked while nothing is exported, and the share must print as 0%.
    EXPECT_NE(run.output.find("IWI Names Linked: 1 (0%)"), std::string::npos) << run;
}

} // namespace
