// Files closed on the close pool while a simulated virus scanner makes every close wait
// (the test build's SKYREND_CLOSE_DELAY_MS): the outputs are byte for byte those of a run
// without the wait, and of entries sharing one name the last still stays when the earlier
// one's close is made to finish after the later one's.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using namespace fixture;

// Every file under `folder`, by its path inside it.
std::map<std::string, Bytes> Contents(const std::string& folder)
{
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::u8path(folder)))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), std::filesystem::u8path(folder)).generic_u8string()] =
                ReadFile(entry.path().u8string());
    return files;
}

support::RunOptions WithCloseDelay(const std::string& setting)
{
    support::RunOptions options;
    options.environment.push_back(setting);
    options.timeLimit = 240;
    return options;
}

TEST(CloseDelay, OutputsEqualThoseWithoutTheWait)
{
    support::TempDir dir;
    std::vector<Image> images;
    const int formats[] = {DXT1, DXT3, DXT5, RGBA8, BGR8, Normal};
    for (int i = 0; i < 60; ++i)
        images.push_back(MakeImage(Describe(formats[i % 6], 16 << (i % 3), 16, i % 2 == 0, 0, std::uint32_t(i + 1))));
    WriteFile(dir / "a.ipak", ArchiveOfImages(images));
    const std::vector<std::string> options = {"-f", dir / "a.ipak", "-l", "-n", "-png", "-html", "-o"};

    std::vector<std::string> quick = options, slow = options;
    quick.push_back(dir / "quick");
    slow.push_back(dir / "slow");
    const support::RunResult quickRun = support::RunTool(quick, WithCloseDelay("SKYREND_CLOSE_DELAY_MS=0"));
    ASSERT_EQ(quickRun.exitCode, 0) << quickRun;
    const support::RunResult slowRun = support::RunTool(slow, WithCloseDelay("SKYREND_CLOSE_DELAY_MS=15"));
    ASSERT_EQ(slowRun.exitCode, 0) << slowRun;
    EXPECT_NE(slowRun.output.find("DDS Exported: 60\nPNG Written: 60\n"), std::string::npos) << slowRun;
    EXPECT_EQ(slowRun.output.find("Write Failed"), std::string::npos) << slowRun;

    const std::map<std::string, Bytes> expected = Contents(dir / "quick");
    EXPECT_EQ(expected.size(), 60u * 3 + 1); // each .dds or .tga, its .png and thumbnail; the page
    EXPECT_TRUE(Contents(dir / "slow") == expected);
}

TEST(CloseDelay, LastOfOneNameStaysWhenTheEarlierClosesLast)
{
    support::TempDir dir;
    // The first entry's files are large and the last one's small; with the wait growing
    // with the size, the first entry's .dds and .png close long after the last one's.
    const Image large = MakeImage(Describe(DXT1, 512, 512, true, 0, 1));
    const Image small = MakeImage(Describe(DXT1, 8, 8, false, 0, 2));
    // Entries of one key share a name (keys of their own would get names of their own).
    const std::string tool = support::CopyToolWithNames(dir.path(), {{1000, "shared"}});
    ArchiveDescription both;
    both.entries.push_back({1000, EncodeEntry(large.iwi)});
    both.entries.push_back({1000, EncodeEntry(small.iwi)});
    WriteFile(dir / "both.ipak", BuildArchive(both));
    ArchiveDescription last;
    last.entries.push_back({1000, EncodeEntry(small.iwi)});
    WriteFile(dir / "last.ipak", BuildArchive(last));

    const support::RunResult alone = support::Run(tool, {"-f", dir / "last.ipak", "-o", dir / "last", "-png", "-html"});
    ASSERT_EQ(alone.exitCode, 0) << alone;
    const std::map<std::string, Bytes> expected = Contents(dir / "last");

    const support::RunResult run = support::Run(tool, {"-f", dir / "both.ipak", "-o", dir / "out", "-png", "-html"},
                                                WithCloseDelay("SKYREND_CLOSE_DELAY_MS_PER_MIB=3000"));
    ASSERT_EQ(run.exitCode, 0) << run;
    EXPECT_EQ(run.output.find("Write Failed"), std::string::npos) << run;
    const std::map<std::string, Bytes> files = Contents(dir / "out");
    for (const char* output : {"shared.dds", "shared.png", "thumbs/shared.png"})
        EXPECT_TRUE(files.count(output) && files.at(output) == expected.at(output)) << output;
    EXPECT_EQ(files.size(), expected.size()); // no temporary left
}

} // namespace
