// Output that cannot be written: the run counts each failure, goes on with the other
// entries, exits 1, and never leaves a partial file under a final name.
#include "FaultHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace fixture;

ImageDescription Square(int format, int size, bool chain = false, std::uint32_t seed = 1)
{
    return Describe(format, size, size, chain, 0, seed);
}

std::string Text(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += name + " ";
    return joined;
}

// Images around a size limit of 10000 bytes per file: the small ones fit, the large ones
// stop part-way through their level data (or pixels, for the normal maps). Large and small alternate, so the run must
// carry on after each failure.
const std::vector<ImageDescription> MixedSizes = {
    Square(RGBA8, 64),           // 1000: 16512 bytes, fails
    Square(DXT1, 16),            // 1001: 256 bytes
    Square(DXT5, 128, true, 3),  // 1002: 22000 bytes, fails
    Square(RGBA8, 32, false, 4), // 1003: 4224 bytes
    Square(BGR8, 128),           // 1004: 49280 bytes, fails
    Square(DXT3, 32, true, 6),   // 1005: 1520 bytes
    Square(Normal, 128),         // 1006: a 64 KiB .tga, fails
    Square(Normal, 8, false, 8), // 1007: a 274-byte .tga
};
constexpr long SizeLimit = 10000;

TEST(FaultOutput, FileSizeLimitFailsLargeOutputsAndKeepsTheRest)
{
    if (!support::CanLimitFileSize())
        GTEST_SKIP() << "no file size limit for a child process on this system";
    support::TempDir dir;
    std::vector<Image> images;
    for (const ImageDescription& desc : MixedSizes)
        images.push_back(MakeImage(desc));
    WriteFile(dir / "a.ipak", ArchiveOfImages(images, EntryLayout{{Chunk::Lzo, Chunk::Raw}, 3000, 3, 0}));

    const support::RunResult reference = faults::RunBounded({"-f", dir / "a.ipak", "-l", "-n", "-o", dir / "whole"});
    ASSERT_EQ(reference.exitCode, 0) << reference;

    support::RunOptions limited;
    limited.fileSizeLimit = SizeLimit;
    const support::RunResult run = faults::RunBounded({"-f", dir / "a.ipak", "-l", "-n", "-o", dir / "out"}, limited);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.output.find("Not Written: 1000.dds: file too large\nNot Written: 1002.dds: file too large\n"
                              "Not Written: 1004.dds: file too large\nNot Written: 1006.tga: file too large\n"
                              "DDS Exported: 4\nWrite Failed: 4\n"),
              std::string::npos)
        << run;

    EXPECT_EQ(faults::TemporaryFiles(dir / "out"), std::vector<std::string>{});
    const std::vector<std::string> written = faults::FinalFiles(dir / "out");
    EXPECT_EQ(Text(written), "1001.dds 1003.dds 1005.dds 1007.tga ");
    for (const std::string& name : written)
        EXPECT_EQ(ReadFile(dir / "out/" + name), ReadFile(dir / "whole/" + name)) << name;
}

// Two entries of one key: the later one's .dds fits a size limit and its picture does not.
// The earlier entry's picture, written first, is not the picture of the .dds that stays,
// so it goes too, instead of standing beside it.
TEST(FaultOutput, FailedLastPictureTakesTheEarlierEntrysPictureAway)
{
    if (!support::CanLimitFileSize())
        GTEST_SKIP() << "no file size limit for a child process on this system";
    constexpr long Limit = 4000;
    support::TempDir dir;
    ArchiveDescription archive;
    archive.entries.push_back({1000, EncodeEntry(MakeImage(Square(DXT1, 8)).iwi)});
    archive.entries.push_back({1000, EncodeEntry(MakeImage(Square(DXT1, 64, false, 2)).iwi)});
    WriteFile(dir / "a.ipak", BuildArchive(archive));
    const support::RunResult whole = faults::RunBounded({"-f", dir / "a.ipak", "-l", "-png", "-o", dir / "whole"});
    ASSERT_EQ(whole.exitCode, 0) << whole;
    ASSERT_LT(ReadFile(dir / "whole/1000.dds").size(), std::size_t(Limit));
    ASSERT_GT(ReadFile(dir / "whole/1000.png").size(), std::size_t(Limit)); // the later picture fails

    support::RunOptions limited;
    limited.fileSizeLimit = Limit;
    const support::RunResult run =
        faults::RunBounded({"-f", dir / "a.ipak", "-l", "-png", "-o", dir / "out"}, limited);
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.output.find("Not Written: 1000.png: file too large\n"), std::string::npos) << run;
    EXPECT_EQ(faults::TemporaryFiles(dir / "out"), std::vector<std::string>{});
    EXPECT_EQ(faults::FinalFiles(dir / "out"), std::vector<std::string>{"1000.dds"});
    EXPECT_EQ(ReadFile(dir / "out/1000.dds"), ReadFile(dir / "whole/1000.dds"));
}

// A folder standing under an output's final name: the finished file cannot be put in
// its place. The folder stays as it was and the other entries are written.
TEST(FaultOutput, FolderUnderTheFinalNameFailsOnlyThatOutput)
{
    support::TempDir dir;
    WriteFile(dir / "a.ipak", ArchiveOfImages({MakeImage(Square(DXT1, 8)), MakeImage(Square(DXT5, 16, true)),
                                                MakeImage(Square(RGBA8, 4))}));
    std::filesystem::create_directories(dir / "out/1001.dds/inside");

    const support::RunResult run = faults::RunBounded({"-f", dir / "a.ipak", "-l", "-u", "-o", dir / "out"});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.output.find("\n\n\nNot Written: 1001.dds: a folder has that name\n"
                              "DDS Exported: 2\nWrite Failed: 1\n"),
              std::string::npos)
        << run;
    EXPECT_EQ(Text(support::ListFiles(dir / "out")), "1000.dds 1001.dds 1002.dds ");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "out/1001.dds/inside"));
}

// The same with a close delay that keeps the files in hand until the writer is done, and
// with the page: the failure is found on the close pool's thread, yet counted before the
// summary and the page, named, and its card says so, with no thumbnail left behind.
TEST(FaultOutput, FolderUnderTheFinalNameFailsOnTheClosePoolBeforeThePage)
{
    support::TempDir dir;
    WriteFile(dir / "a.ipak", ArchiveOfImages({MakeImage(Square(DXT1, 8)), MakeImage(Square(DXT5, 16, true)),
                                                MakeImage(Square(RGBA8, 4))}));
    std::filesystem::create_directories(dir / "out/1001.dds/inside");
    support::RunOptions options;
    options.environment.push_back("SKYREND_CLOSE_DELAY_MS=50");
    const support::RunResult run =
        faults::RunBounded({"-f", dir / "a.ipak", "-l", "-u", "-html", "-o", dir / "out"}, options);
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.output.find("DDS Exported: 2\nWrite Failed: 1\n"), std::string::npos) << run;
    const Bytes pageBytes = ReadFile(dir / "out/index.html");
    const std::string page(pageBytes.begin(), pageBytes.end());
    EXPECT_NE(page.find("1000.dds"), std::string::npos);
    const std::size_t card = page.find("[\"1001.dds\",");
    ASSERT_NE(card, std::string::npos) << page;
    EXPECT_EQ(page.substr(page.find(']', card) - 25, 26), ",\"a folder has that name\"]") << page;
    EXPECT_NE(run.output.find("Not Written: 1001.dds: a folder has that name\n"), std::string::npos) << run;
    EXPECT_EQ(support::ListFiles(dir / "out/thumbs"), (std::vector<std::string>{"1000.png", "1002.png"}));
    EXPECT_TRUE(faults::TemporaryFiles(dir / "out").empty());
}

// A temporary name left in the output folder as a link to a file elsewhere: the run puts
// its own file in place and the file behind the link stays untouched.
TEST(FaultOutput, StaleTemporaryLinkIsReplacedNotFollowed)
{
    support::TempDir dir;
    const Image image = MakeImage(Square(DXT1, 8));
    WriteFile(dir / "a.ipak", ArchiveOfImages({image}));
    WriteFile(dir / "outside", {'k', 'e', 'e', 'p'});
    std::filesystem::create_directory(dir / "out");
    std::error_code linkError;
    std::filesystem::create_symlink(dir / "outside", dir / "out/.1000.dds.partial", linkError);
    if (linkError)
        GTEST_SKIP() << "no symbolic link can be made here: " << linkError.message();

    const support::RunResult run = faults::RunBounded({"-f", dir / "a.ipak", "-l", "-o", dir / "out"});
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_EQ(ReadFile(dir / "outside"), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(support::ListFiles(dir / "out"), std::vector<std::string>{"1000.dds"});
    const Bytes written = ReadFile(dir / "out/1000.dds");
    EXPECT_EQ(Bytes(written.begin() + 128, written.end()), image.DdsPayload());
}

} // namespace
