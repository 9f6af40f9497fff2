/*
 * Checks CountFiles, which counts the files in a folder that have an extension and answers -1 for
 * none or a missing folder, 0 for up to the given limit, and 1 for more than that.
 */
#include "fixture/Fixture.h"
#include "app/ExportLoop.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

void MakeFiles(const support::TempDir& dir, int count, const std::string& suffix)
{
    for (int i = 0; i < count; ++i)
        fixture::WriteFile(dir / ("f" + std::to_string(i) + suffix), {});
}

TEST(CountFiles, TellsNoneFewOrMany)
{
    struct Case {
        int dds, other;
        int expected;
    };
    // With a limit of 25, 25 files still count as few and 26 as many; files with another extension
    // never count.
    for (const Case& c : {Case{0, 3, -1}, Case{1, 0, 0}, Case{25, 4, 0}, Case{26, 0, 1}, Case{300, 0, 1}}) {
        support::TempDir dir;
        MakeFiles(dir, c.dds, ".dds");
        MakeFiles(dir, c.other, ".tga");
        EXPECT_EQ(CountFiles(dir.path().c_str(), ".dds", 25), c.expected) << c.dds << " .dds files";
    }
}

TEST(CountFiles, MatchesTheExtensionIgnoringCaseAndNothingElse)
{
    support::TempDir dir;
    MakeFiles(dir, 2, ".DDS");
    // Only the two .DDS files count here: the .dds.partial files and the folders named *.dds do
    // not, so the answer stays at few despite 30 more names.
    MakeFiles(dir, 30, ".dds.partial"); // temporaries of an interrupted run
    std::filesystem::create_directory(dir / "folder.dds");
    for (int i = 0; i < 30; ++i)
        std::filesystem::create_directory(dir / ("sub" + std::to_string(i) + ".dds"));
    EXPECT_EQ(CountFiles(dir.path().c_str(), ".dds", 25), 0);
}

TEST(CountFiles, MissingFolderCountsAsNone)
{
    support::TempDir dir;
    EXPECT_EQ(CountFiles((dir / "absent").c_str(), ".dds", 25), -1);
}

} // namespace
