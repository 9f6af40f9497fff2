// -only: the entries whose linked name (as the database writes it, or as its file holds
// it) or key matches a pattern are exported, and the others are never read; counts and
// statistics cover only the entries taken.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

namespace {

using namespace fixture;

// Keys 1000 to 1005; 1003 is damaged in its first block.
ArchiveDescription Mixed()
{
    ArchiveDescription desc;
    const ImageDescription looks[] = {Describe(DXT1, 16, 16, true, 0, 1), Describe(DXT5, 32, 16, false, 0, 2),
                                      Describe(RGBA8, 8, 8, false, 0, 3), Describe(DXT1, 64, 64, true, 0, 4),
                                      Describe(BGR8, 8, 8, false, 0, 5), Describe(DXT3, 16, 16, false, 0, 6)};
    std::uint32_t key = 1000;
    for (const ImageDescription& look : looks)
        desc.entries.push_back({key++, EncodeEntry(MakeImage(look).iwi)});
    // Byte 7 of the stored entry is the same spot ListingTest changes for an unknown chunk kind;
    // this entry fails if it is ever read.
    desc.entries[3].stored[4 + 3] = 0x02; // an unknown chunk kind
    return desc;
}

// Returns the text from the start of from up to, but not including, the first to after it, so from
// is kept in the result; the caller strips it. If either is absent, the result is "(missing)".
std::string Between(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t start = text.find(from);
    const std::size_t end = text.find(to, start);
    return start == std::string::npos || end == std::string::npos ? "(missing)" : text.substr(start, end - start);
}

struct Selection {
    const char* name;
    std::vector<std::string> patterns;
    std::vector<std::string> files;
};

const Selection Selections[] = {
    {"ByName", {"ROCK*"}, {"rock_large.dds", "rock_tiny.dds"}},
    {"ByKey", {"1005"}, {"1005.dds"}},
    {"QuestionMarksAndSeveralPatterns", {"ROCK_????", "*4", "grass"}, {"1004.dds", "rock_tiny.dds"}},
    {"NothingMatches", {"tree*"}, {}},
};

class OnlySelection : public ::testing::TestWithParam<Selection> {};

TEST_P(OnlySelection, ExportsTheMatchesAndLeavesTheRestUnread)
{
    support::TempDir dir;
    const std::string tool =
        support::CopyToolWithNames(dir.path(), {{1000, "rock_large"}, {1001, "rock_tiny"}, {1003, "bark"}});
    WriteFile(dir / "m.ipak", BuildArchive(Mixed()));
    std::vector<std::string> arguments = {"-f", dir / "m.ipak", "-o", dir / "out", "-d"};
    for (const std::string& pattern : GetParam().patterns)
        arguments.insert(arguments.end(), {"-only", pattern});
    const support::RunResult run = support::Run(tool, arguments);
    // Exit code 0 shows the damaged entry 1003 was never read.
    EXPECT_EQ(run.exitCode, 0) << "the damaged entry is never taken";
    EXPECT_EQ(support::ListFiles(dir / "out"), GetParam().files);
    const std::size_t count = GetParam().files.size();
    // Matched and DDS Exported must both equal the number of files taken.
    EXPECT_NE(run.output.find("\n\n\nMatched: " + std::to_string(count) + "\nDDS Exported: " + std::to_string(count) +
                              "\nIWI Names Linked: "),
              std::string::npos)
        << run;
    EXPECT_EQ(run.output.find("Not Decodable"), std::string::npos);

    // The statistics count only the entries taken.
    std::uint32_t counted = 0;
    // For output "DXT1: 2\n", Between gives "DXT1: 2" and the substr leaves "2". If a format line
    // is missing, stoul throws on the leftover of "(missing)", which fails the test.
    for (const std::string format : {"RGBA8: ", "BGR8: ", "DXT1: ", "DXT3: ", "DXT5: "})
        counted += static_cast<std::uint32_t>(std::stoul(Between(run.output, format, "\n").substr(format.size())));
    EXPECT_EQ(counted, count);
}

INSTANTIATE_TEST_SUITE_P(Patterns, OnlySelection, ::testing::ValuesIn(Selections),
                         [](const ::testing::TestParamInfo<Selection>& info) { return info.param.name; });

TEST(Only, TheProgressRunsOverTheWholeIndexAndSizesCoverTheTaken)
{
    support::TempDir dir;
    WriteFile(dir / "m.ipak", BuildArchive(Mixed()));
    const support::RunResult all = support::RunTool({"-f", dir / "m.ipak", "-l", "-d", "-o", dir / "all"});
    const support::RunResult one =
        support::RunTool({"-f", dir / "m.ipak", "-l", "-d", "-o", dir / "one", "-only", "1001"});
    const std::string bar = "Running Export....", barEnd = "\nImg Sizes";
    // The progress bar is the same whether one entry or all are taken, so it runs over the whole
    // index.
    EXPECT_EQ(Between(one.output, bar, barEnd), Between(all.output, bar, barEnd));
    // Only 1001's 32 x 16 appears in the size table; the 64 x 64 of entry 1003 is not counted.
    EXPECT_NE(one.output.find("    32 x 16    \n"), std::string::npos) << one;
    EXPECT_EQ(one.output.find(" x 64 "), std::string::npos) << one;
    EXPECT_EQ(support::ListFiles(dir / "one"), std::vector<std::string>{"1001.dds"});
    // Taking one entry must produce the same bytes as exporting everything.
    EXPECT_EQ(ReadFile(dir / "one/1001.dds"), ReadFile(dir / "all/1001.dds"));
}

struct NamedSelection {
    const char* pattern;
    std::vector<std::string> files;
};

TEST(Only, MatchesTheNameAsTheDatabaseWritesItAndLettersOfAnyCase)
{
    support::TempDir dir;
    const std::string tool = support::CopyToolWithNames(
        dir.path(), {{1000, "terrain/rock_01"}, {1001, "terrain_grass"}, {1002, "J\xC3\xA9r\xC3\xB4me"},
                     {1004, "con"}, {1005, "Terrain/CON"}});
    WriteFile(dir / "m.ipak", BuildArchive(Mixed()));
    const NamedSelection selections[] = {
        {"terrain/*", {"Terrain_CON.dds", "terrain_rock_01.dds"}},
        {"TERRAIN_*", {"Terrain_CON.dds", "terrain_grass.dds", "terrain_rock_01.dds"}},
        {"j\xC3\xA9r\xC3\xB4me*", {"J\xC3\xA9r\xC3\xB4me.dds"}},
        {"jÉ*", {"J\xC3\xA9r\xC3\xB4me.dds"}},
        {"con", {"con_.dds"}},
        {"con_", {"con_.dds"}},
        {"*/con", {"Terrain_CON.dds"}},
    };
    for (const NamedSelection& selection : selections) {
        // The selection's position in the array gives each run its own output folder.
        const std::string out = dir / ("out" + std::to_string(&selection - selections));
        const support::RunResult run = support::Run(tool, {"-f", dir / "m.ipak", "-o", out, "-only", selection.pattern});
        EXPECT_EQ(run.exitCode, 0) << run;
        EXPECT_EQ(support::ListFiles(out), selection.files) << selection.pattern;
    }
}

TEST(Only, TakesFromEachOfSeveralArchives)
{
    support::TempDir dir;
    WriteFile(dir / "a.ipak", BuildArchive(Mixed()));
    WriteFile(dir / "b.ipak", BuildArchive(Mixed()));
    const support::RunResult run =
        support::RunTool({"-f", dir / "a.ipak", "-f", dir / "b.ipak", "-l", "-o", dir / "out", "-only", "*2"});
    EXPECT_EQ(run.exitCode, 0) << run;
    // With several archives, each one's files go to a subfolder named after it; "*2" takes key
    // 1002 from both.
    EXPECT_EQ(support::ListFiles(dir / "out/a"), std::vector<std::string>{"1002.dds"});
    EXPECT_EQ(support::ListFiles(dir / "out/b"), std::vector<std::string>{"1002.dds"});
    EXPECT_NE(run.output.find("\nArchives Exported: 2 of 2\n"), std::string::npos);
}

} // namespace
