// The close pool: files handed over appear whole under their final names, the files in
// hand stay within the bound while the closes wait, files of one name are put in place in
// the order they were handed over even when the earlier one closes slower, and a file
// that cannot be put in place comes back with its entry and the reason.
#include "fixture/Fixture.h"
#include "foundation/ClosePool.h"
#include "foundation/Memory.h"
#include "ipak/IwiHeader.h"
#include "output/NormalMap.h"
#include "output/WriteStage.h"
#include "platform/Platform.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

namespace {

using fixture::Bytes;

// The simulated scanner of the test build, switched off again at the end of the test.
struct ScannerDelay {
    ScannerDelay(int milliseconds, int perMiB) { Platform::SetCloseDelay(milliseconds, perMiB); }
    ~ScannerDelay() { Platform::SetCloseDelay(0, 0); }
};

Bytes Filled(std::size_t size, unsigned char value)
{
    return Bytes(size, value);
}

bool WriteThrough(Pell::ClosePool& pool, const std::string& path, const Bytes& bytes, std::int32_t entry)
{
    Pell::OutputFile file;
    if (!pool.Create(file, path.c_str()) || !file.Write(bytes.data(), bytes.size()))
        return false;
    pool.Commit(file, entry);
    return true;
}

TEST(ClosePool, FilesInHandStayWithinTheBoundWhileClosesWait)
{
    support::TempDir dir;
    constexpr unsigned Bound = 4;
    constexpr int Writers = 3, FilesEach = 8;
    const ScannerDelay delay(5, 0);
    {
        Pell::ClosePool pool(Bound, 16);
        std::vector<std::thread> writers;
        for (int w = 0; w < Writers; ++w)
            writers.emplace_back([&, w] {
                for (int i = 0; i < FilesEach; ++i)
                    EXPECT_TRUE(WriteThrough(pool, dir / ("f" + std::to_string(w * FilesEach + i)),
                                             Filled(100 + i, static_cast<unsigned char>(w)), w));
            });
        for (std::thread& writer : writers)
            writer.join();
        EXPECT_TRUE(pool.Drain().empty());
        EXPECT_LE(pool.MostInHand(), Bound);
        EXPECT_GE(pool.MostInHand(), 1u);
    }
    EXPECT_EQ(support::ListFiles(dir.path()).size(), std::size_t(Writers * FilesEach)); // no temporaries
    for (int w = 0; w < Writers; ++w)
        for (int i = 0; i < FilesEach; ++i)
            EXPECT_EQ(fixture::ReadFile(dir / ("f" + std::to_string(w * FilesEach + i))),
                      Filled(100 + i, static_cast<unsigned char>(w)));
}

TEST(ClosePool, OneNameIsPutInPlaceInTheOrderHandedOver)
{
    support::TempDir dir;
    // The first file closes half a second slower than the next one: left to itself, its
    // rename would come last.
    const ScannerDelay delay(0, 2000);
    const Bytes first = Filled(256 * 1024, 0x11), second = Filled(16, 0x22), third = Filled(32, 0x33);
    Pell::ClosePool pool;
    ASSERT_TRUE(WriteThrough(pool, dir / "shared", first, 1));
    ASSERT_TRUE(WriteThrough(pool, dir / "shared", second, 2));
    ASSERT_TRUE(WriteThrough(pool, dir / "other", third, 3));
    EXPECT_TRUE(pool.Drain().empty());
    EXPECT_EQ(fixture::ReadFile(dir / "shared"), second);
    EXPECT_EQ(fixture::ReadFile(dir / "other"), third);
    EXPECT_EQ(support::ListFiles(dir.path()), (std::vector<std::string>{"other", "shared"}));
}

TEST(ClosePool, FailureComesBackWithItsEntryAndReason)
{
    for (const unsigned threads : {0u, 4u}) {
    SCOPED_TRACE(threads == 0 ? "closed in place" : "closed on the pool's threads");
    support::TempDir dir;
    // A folder that is not empty stands under the final name: the rename cannot replace it.
    std::filesystem::create_directories(std::filesystem::u8path(dir / "taken/inside"));
    Pell::ClosePool pool(Pell::ClosePool::MaxFilesInHand, threads);
    Pell::OutputFile file;
    ASSERT_TRUE(pool.Create(file, (dir / "taken").c_str()));
    ASSERT_TRUE(file.Write("abc", 3));
    pool.Commit(file, 7, 3);
    const std::vector<Pell::CloseFailure> failures = pool.Drain();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Entry, 7);
    EXPECT_EQ(failures[0].Kind, 3u);
    EXPECT_EQ(failures[0].FinalPath, dir / "taken");
    EXPECT_STREQ(failures[0].Reason, "a folder has that name");
    EXPECT_EQ(support::ListFiles(dir.path()), std::vector<std::string>{"taken"}); // temporary removed
    EXPECT_TRUE(pool.Drain().empty());
    }
}

// Through the write stage: the failure is counted and kept with the entry it belongs to.
TEST(ClosePool, WriteStageCountsAndKeepsAFileNotPutInPlace)
{
    support::TempDir dir;
    std::filesystem::create_directories(std::filesystem::u8path(dir / "map.tga/inside"));
    const ScannerDelay delay(20, 0); // closes on the pool's threads, still in hand when the writer returns
    WriteSettings settings;
    settings.OutputDir = dir.path().c_str();
    WriteStage stage{settings, 1, nullptr};
    const fixture::Image map = fixture::MakeImage(fixture::Describe(fixture::Normal, 8, 8, false, 0, 1));
    DecodedImage image;
    image.Buffer = static_cast<unsigned char*>(Mem_Alloc(map.iwi.size()));
    std::memcpy(image.Buffer, map.iwi.data(), map.iwi.size());
    image.BufferBytes = map.iwi.size();
    image.End = image.Buffer + map.iwi.size();
    image.Header = DecodeIwiHeader(image.Buffer);
    image.Index = 5;
    EntryOutputs outputs;
    outputs.Main = (dir / "map.tga").c_str();
    outputs.WriteMain = true;
    EXPECT_TRUE(WriteNormalMap(stage, image, outputs));
    FinishWrites(stage);
    EXPECT_EQ(stage.Counts.WriteFailed, 1u);
    ASSERT_EQ(stage.NotWritten.size(), 1u); // named once, as a failure found by the writer is
    EXPECT_EQ(stage.NotWritten[0].Entry, 5);
    EXPECT_EQ(stage.NotWritten[0].Kind, OutputKind::Main);
    EXPECT_EQ(stage.NotWritten[0].FileName, "map.tga");
    EXPECT_EQ(stage.NotWritten[0].Reason, "a folder has that name");
}

} // namespace

// The entry of a main file that fails on the close pool settles once, when the failure is
// known: never counted as exported while the file is in hand, told to the listeners once,
// as not written; the entry after it, written, settles after it as exported.
TEST(ClosePool, EntryOfAFileNotPutInPlaceSettlesOnceAsNotWritten)
{
    struct Settled final : WriteListener {
        void TextureTaken(WriteStage&, const WrittenTexture&) override {}
        void TextureSettled(WriteStage&, const SettledTexture& texture) override { told.push_back(texture); }
        void OutputsFinished(WriteStage&) override {}
        std::vector<SettledTexture> told;
    };
    support::TempDir dir;
    std::filesystem::create_directories(std::filesystem::u8path(dir / "5.tga/inside"));
    const ScannerDelay delay(20, 0);
    WriteSettings settings;
    settings.OutputDir = dir.path().c_str();
    settings.UseNameLinker = false;
    settings.ExportNormals = true;
    WriteStage stage{settings, 2, nullptr};
    Settled listener;
    AddListener(stage, listener);
    const fixture::Image map = fixture::MakeImage(fixture::Describe(fixture::Normal, 8, 8, false, 0, 1));
    for (std::int32_t entry = 0; entry < 2; ++entry) {
        DecodedImage image;
        image.Buffer = static_cast<unsigned char*>(Mem_Alloc(map.iwi.size()));
        std::memcpy(image.Buffer, map.iwi.data(), map.iwi.size());
        image.BufferBytes = map.iwi.size();
        image.End = image.Buffer + map.iwi.size();
        image.Header = DecodeIwiHeader(image.Buffer);
        image.Index = entry;
        image.Entry.NameKey = 5 + static_cast<std::uint32_t>(entry);
        image.Outcome = DecodeOutcome::Decoded;
        WriteEntry(stage, image);
        if (entry == 0) {
            EXPECT_EQ(stage.Counts.Exported, 0u); // in hand, or failed: not counted either way
        }
    }
    FinishWrites(stage);
    EXPECT_EQ(stage.Counts.Exported, 1u);
    EXPECT_EQ(stage.Counts.WriteFailed, 1u);
    ASSERT_EQ(stage.NotWritten.size(), 1u);
    EXPECT_EQ(stage.NotWritten[0].FileName, "5.tga");
    ASSERT_EQ(listener.told.size(), 2u);
    EXPECT_EQ(listener.told[0].Entry, 0);
    EXPECT_FALSE(listener.told[0].Exported);
    EXPECT_TRUE(listener.told[0].FileNotWritten);
    EXPECT_EQ(listener.told[1].Entry, 1);
    EXPECT_TRUE(listener.told[1].Exported);
    EXPECT_FALSE(listener.told[1].FileNotWritten);
    EXPECT_EQ(support::ListFiles(dir.path()), (std::vector<std::string>{"5.tga", "6.tga"}));
}
