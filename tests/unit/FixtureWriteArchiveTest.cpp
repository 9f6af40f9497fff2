// The streaming archive writer must produce exactly what the in-memory builder does, or
// the benchmark archive would not be the archive the tests describe.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

namespace {

TEST(FixtureWriteArchive, WritesTheBytesBuildArchiveReturns)
{
    using namespace fixture;
    ArchiveDescription desc;
    desc.extraSections.push_back({3, 0x1234, 7});
    desc.entries.push_back({1000, EncodeEntry(MakeImage({DXT1, 0, 64, 32, true, 1, nullptr}).iwi)});
    desc.entries.push_back({1001, EncodeEntry(MakeImage({DXT5, FlagRemovableAlpha, 16, 16, false, 2, nullptr}).iwi)});
    desc.entries.push_back({1002, Bytes(300, 0x42), 200});

    support::TempDir folder;
    const std::string path = folder / "streamed.ipak";
    WriteArchive(path, desc);
    EXPECT_EQ(ReadFile(path), BuildArchive(desc));

    WriteArchive(path, ArchiveDescription{});
    EXPECT_EQ(ReadFile(path), BuildArchive(ArchiveDescription{}));
}

} // namespace
