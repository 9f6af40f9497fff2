// Several entries with one output name: the last of them in the index is what stays, its
// .dds, its .png and its thumbnail alike, every run, and the shared name costs no write.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using namespace fixture;

constexpr std::uint32_t EntryCount = 300;
constexpr std::uint32_t FirstKey = 1000;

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

TEST(SharedName, LastEntryWinsEveryRunWithoutWriteFailures)
{
    support::TempDir dir;
    std::vector<std::pair<std::uint32_t, std::string>> names;
    std::vector<Image> images;
    for (std::uint32_t i = 0; i < EntryCount; ++i) {
        names.push_back({FirstKey + i, "shared"});
        images.push_back(MakeImage(Describe(DXT5, 64, 64, true, 0, i + 1)));
    }
    const std::string tool = support::CopyToolWithNames(dir.path(), names);
    WriteFile(dir / "all.ipak", ArchiveOfImages(images));
    // The last entry alone, under its own key, is what every run must leave.
    ArchiveDescription last;
    last.entries.push_back({FirstKey + EntryCount - 1, EncodeEntry(images.back().iwi)});
    WriteFile(dir / "last.ipak", BuildArchive(last));

    const support::RunResult alone = support::Run(tool, {"-f", dir / "last.ipak", "-o", dir / "last", "-png", "-html"});
    ASSERT_EQ(alone.exitCode, 0) << alone;
    const std::map<std::string, Bytes> expected = Contents(dir / "last");
    ASSERT_EQ(expected.size(), 5u); // shared.dds, shared.png, thumbs/shared.png, index.html, records.js

    std::map<std::string, Bytes> first;
    for (int run = 0; run < 5; ++run) {
        const std::string out = dir / ("out" + std::to_string(run));
        const support::RunResult result = support::Run(tool, {"-f", dir / "all.ipak", "-o", out, "-png", "-html"});
        ASSERT_EQ(result.exitCode, 0) << result;
        EXPECT_NE(result.output.find("DDS Exported: 300\n"), std::string::npos) << result;
        EXPECT_EQ(result.output.find("Write Failed"), std::string::npos) << result;
        const std::map<std::string, Bytes> files = Contents(out);
        for (const char* picture : {"shared.dds", "shared.png", "thumbs/shared.png"})
            EXPECT_TRUE(files.count(picture) && files.at(picture) == expected.at(picture)) << picture << ", run " << run;
        if (run == 0)
            first = files;
        else
            EXPECT_TRUE(files == first) << "run " << run << " differs from the first";
    }
}

} // namespace
