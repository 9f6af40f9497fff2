// A decode that stops once the bytes a request needs are there: what it decodes is the
// start of what the whole decode gives, it stops only with more of the chain after it,
// and an entry damaged or cut where it reads is refused as the whole decode refuses it.
#include "fixture/Fixture.h"
#include "ipak/Container.h"
#include "ipak/EntryReader.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace fixture;

// A DXT1 chain of 256 x 256 decodes to 43,752 bytes past its header.
const Image Chain256 = MakeImage(Describe(DXT1, 256, 256, true, 0, 7));

class OpenArchive {
public:
    explicit OpenArchive(const Bytes& bytes) : path_(dir_ / "a.ipak"), archive_(path_.c_str())
    {
        WriteFile(path_, bytes);
        archive_.File = Platform::OpenForReading(archive_.Path.c_str());
        opened_ = archive_.File != Platform::InvalidFile && ReadHeader(archive_) && ReadEntryIndex(archive_);
    }
    bool Opened() const { return opened_; }
    const IPakArchive& Archive() const { return archive_; }

private:
    support::TempDir dir_;
    std::string path_;
    IPakArchive archive_;
    bool opened_ = false;
};

Bytes OneEntryArchive(const Bytes& stored)
{
    ArchiveDescription archive;
    archive.entries.push_back({42, stored});
    return BuildArchive(archive);
}

struct Decoded {
    DecodeOutcome Outcome;
    bool Stopped;
    Bytes Data;
};

Decoded ReadFrontOf(const Bytes& archiveBytes, std::uint64_t decodedBytes)
{
    OpenArchive open(archiveBytes);
    EXPECT_TRUE(open.Opened());
    EntryReader reader(open.Archive(), true);
    DecodedImage image;
    EXPECT_TRUE(reader.Reserve() && image.Reserve());
    const bool stopped = reader.ReadFront(0, image, decodedBytes);
    return {image.Outcome, stopped, Bytes(image.Buffer, image.End)};
}

struct FrontCase {
    const char* name;
    EntryLayout layout;
};

const FrontCase Layouts[] = {
    {"LzoChunksFourABlock", EntryLayout{{Chunk::Lzo}, 4096, 4, 0}},
    {"RawChunksOneABlock", EntryLayout{{Chunk::Raw}, 3000, 1, 0}},
    {"MixedWithSkipChunks", EntryLayout{{Chunk::Raw, Chunk::Lzo}, 5000, 3, 200}},
};

class EntryFront : public ::testing::TestWithParam<FrontCase> {};

TEST_P(EntryFront, IsTheStartOfTheWholeDecode)
{
    const Bytes& iwi = Chain256.iwi;
    const Bytes archive = OneEntryArchive(EncodeEntry(iwi, GetParam().layout));
    const std::uint64_t size = iwi.size();
    for (const std::uint64_t stopAt : {std::uint64_t{64}, std::uint64_t{4096}, std::uint64_t{4097}, size / 2,
                                       size - 5001, size - 1, size, size + 1000}) {
        SCOPED_TRACE(stopAt);
        const Decoded front = ReadFrontOf(archive, stopAt);
        ASSERT_EQ(front.Outcome, DecodeOutcome::Decoded);
        ASSERT_LE(front.Data.size(), iwi.size());
        EXPECT_TRUE(std::equal(front.Data.begin(), front.Data.end(), iwi.begin()));
        // Stopped exactly when something of the chain is left; never short of stopAt.
        EXPECT_EQ(front.Stopped, front.Data.size() < iwi.size());
        EXPECT_GE(front.Data.size(), std::min<std::uint64_t>(stopAt, size));
        if (stopAt + 5000 < size) {
            EXPECT_TRUE(front.Stopped);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, EntryFront, ::testing::ValuesIn(Layouts),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry whose file ends after its first blocks: the front is there, the rest is not.
TEST(EntryFrontRead, NeedsOnlyTheStoredBytesBeforeTheStop)
{
    Bytes archive = OneEntryArchive(EncodeEntry(Chain256.iwi, EntryLayout{{Chunk::Raw}, 4096, 1, 0}));
    archive.resize(archive.size() - 20000);
    const Decoded front = ReadFrontOf(archive, 8192);
    EXPECT_EQ(front.Outcome, DecodeOutcome::Decoded);
    EXPECT_TRUE(front.Stopped);
    EXPECT_TRUE(std::equal(front.Data.begin(), front.Data.end(), Chain256.iwi.begin()));
    // Asked past the cut it fails as a whole read does.
    EXPECT_EQ(ReadFrontOf(archive, Chain256.iwi.size() - 100).Outcome, DecodeOutcome::ReadFailed);
}

// A block header damaged after the stop is not looked at; before it, it is refused.
TEST(EntryFrontRead, RefusesDamageBeforeTheStopOnly)
{
    Bytes stored = EncodeEntry(Chain256.iwi, EntryLayout{{Chunk::Raw}, 4096, 1, 0});
    // Blocks of one 4096-byte raw chunk: the fourth block's header says 32 chunks.
    const std::size_t fourthBlock = 3 * (128 + 4096);
    stored[fourthBlock + 3] = 32;
    const Bytes archive = OneEntryArchive(stored);
    EXPECT_EQ(ReadFrontOf(archive, 8192).Outcome, DecodeOutcome::Decoded);
    EXPECT_EQ(ReadFrontOf(archive, 3 * 4096 + 1).Outcome, DecodeOutcome::NotDecodable);
    // A first chunk of a kind no decoder knows.
    Bytes unknown = EncodeEntry(Chain256.iwi, EntryLayout{{Chunk::Raw}, 4096, 1, 0});
    unknown[4 + 3] = 0x02;
    EXPECT_EQ(ReadFrontOf(OneEntryArchive(unknown), 64).Outcome, DecodeOutcome::NotDecodable);
    // A last chunk that says it runs past the entry, found only when read to the end.
    Bytes beyond = EncodeEntry(MakeImage(Describe(DXT1, 8, 8)).iwi, EntryLayout{{Chunk::Raw}, 4096, 1, 0});
    beyond[4] = 0xFF;
    beyond[5] = 0x7F;
    EXPECT_EQ(ReadFrontOf(OneEntryArchive(beyond), 64).Outcome, DecodeOutcome::NotDecodable);
}

} // namespace
