// Entries the export must pass over, refuse or survive, among good ones.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

namespace {

using namespace fixture;


// Writes v little-endian at at and at + 1, so the caller must keep at + 1 inside b.
void PutLE16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

// One stored entry, then a change to its bytes.
struct Damage {
    const char* name;
    // Called inside the test, so each run builds fresh bytes.
    std::function<Bytes()> entry;
};

Bytes Stored(const Bytes& iwi, const EntryLayout& layout = EntryLayout{})
{
    return EncodeEntry(iwi, layout);
}

// Takes b by value, so Good.iwi and the other sources are never altered.
Bytes Changed(Bytes b, const std::function<void(Bytes&)>& change)
{
    change(b);
    return b;
}

// Built once at program start and shared by every case. Each change works on a copy.
const Image Good = MakeImage(Describe(DXT1, 64, 64, true));

// Offsets refer to the entry bytes as EncodeEntry lays them out, where bytes 4 and 5 hold one
// little-endian 16-bit value. Read as signed, 0x8001 is -32767. The IWI edits write 16-bit values
// at offsets 6 and 8, and 0xFFF0 read as signed is -16. LevelsLargerThanTheData drops only the
// final byte.
const Damage Undecodable[] = {
    {"ChunkCountAbove31", [] { return Changed(Stored(Good.iwi), [](Bytes& b) { b[3] = 32; }); }},
    {"UnknownChunkKind", [] { return Changed(Stored(Good.iwi), [](Bytes& b) { b[4 + 3] = 0x02; }); }},
    {"SkipChunkWithNonZeroByte",
     [] { return Changed(Stored(Good.iwi, EntryLayout{{Chunk::Lzo}, 1 << 20, 1, 64}), [](Bytes& b) { b[8 + 2] = 1; }); }},
    {"NegativeStoredSize", [] { return Changed(Stored(Good.iwi), [](Bytes& b) { PutLE16(b, 4, 0x8001); }); }},
    {"ChunkBeyondTheEntry", [] { return Changed(Stored(Good.iwi), [](Bytes& b) { PutLE16(b, 4, 0x7FFF); }); }},
    {"CutLzoStream",
     [] {
         return Changed(Stored(Good.iwi, EntryLayout{{Chunk::Lzo}, 1 << 20, 1, 0}), [](Bytes& b) {
             // Halves the 16-bit stored size, so 1200 would become 600 and the LZO data stops at
             // its middle.
             PutLE16(b, 4, std::uint16_t((b[4] | b[5] << 8) / 2));
         });
     }},
    {"ShorterThanAnIwiHeader",
     [] { return Stored(Bytes(Good.iwi.begin(), Good.iwi.begin() + 40), EntryLayout{{Chunk::Raw}, 4096, 1, 0}); }},
    {"ZeroWidth", [] { return Stored(Changed(Good.iwi, [](Bytes& b) { PutLE16(b, 6, 0); })); }},
    {"NegativeHeight", [] { return Stored(Changed(Good.iwi, [](Bytes& b) { PutLE16(b, 8, 0xFFF0); })); }},
    {"LevelsLargerThanTheData", [] { return Stored(Bytes(Good.iwi.begin(), Good.iwi.end() - 1)); }},
    {"CubeFacesMissing", [] { return Stored(MakeIwiHeader(DXT5, FlagCubeMap, 64, 64, false)); }},
};

class DamagedEntry : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedEntry, IsReportedWhileTheOthersExport)
{
    ArchiveDescription desc;
    // The damaged entry sits between two good ones, so a decode failure must not stop the entries
    // after it.
    desc.entries = {{1, EncodeEntry(Good.iwi)}, {2, GetParam().entry()}, {3, EncodeEntry(Good.iwi)}};
    support::TempDir dir;
    WriteFile(dir / "d.ipak", BuildArchive(desc));
    const support::RunResult run = support::RunTool({"-f", dir / "d.ipak", "-l", "-o", dir / "out"});
    // Exit code 1 with a summary that counts the refused entry, while only keys 1 and 3 get files.
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.output.find("DDS Exported: 2\nNot Decodable: 1\n"), std::string::npos) << run;
    EXPECT_EQ(support::ListFiles(dir / "out"), (std::vector<std::string>{"1.dds", "3.dds"}));
}

INSTANTIATE_TEST_SUITE_P(Entries, DamagedEntry, ::testing::ValuesIn(Undecodable),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

struct Passed {
    const char* name;
    std::function<Bytes()> entry;
};

// Entries here have broken magic, format codes 3 and 200, or a normal map exported without -n.
const Passed PassedOver[] = {
    {"NoIwiMagic", [] { return Stored(Changed(Good.iwi, [](Bytes& b) { b[1] = 'X'; }), EntryLayout{{Chunk::Raw}}); }},
    {"UnnamedFormat", [] { return Stored(MakeIwiHeader(3, 0, 16, 16, false)); }},
    {"FormatCodeBeyondTheTable", [] { return Stored(MakeIwiHeader(200, 0, 16, 16, false)); }},
    {"NormalMapWithoutTheOption", [] { return Stored(MakeImage(Describe(Normal, 8, 8)).iwi); }},
};

class PassedOverEntry : public ::testing::TestWithParam<Passed> {};

TEST_P(PassedOverEntry, IsNeitherWrittenNorAFailure)
{
    ArchiveDescription desc;
    desc.entries = {{1, EncodeEntry(Good.iwi)}, {2, GetParam().entry()}};
    support::TempDir dir;
    WriteFile(dir / "p.ipak", BuildArchive(desc));
    const support::RunResult run = support::RunTool({"-f", dir / "p.ipak", "-l", "-o", dir / "out"});
    // Exit code 0 and a count of 1 show the entry was skipped: not written, and not counted as
    // undecodable.
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_NE(run.output.find("DDS Exported: 1\n"), std::string::npos) << run;
    EXPECT_EQ(support::ListFiles(dir / "out"), std::vector<std::string>{"1.dds"});
}

INSTANTIATE_TEST_SUITE_P(Entries, PassedOverEntry, ::testing::ValuesIn(PassedOver),
                         [](const ::testing::TestParamInfo<Passed>& info) { return info.param.name; });

TEST(EntryRead, MissingStoredBytesAreAFatalReadError)
{
    ArchiveDescription desc;
    desc.entries = {{1, EncodeEntry(Good.iwi)}, {2, EncodeEntry(Good.iwi)}};
    Bytes archive = BuildArchive(desc);
    // Dropping the last 200 bytes cuts into entry 2's stored data. Entry 1 is written first, and
    // the fatal error ends the run before any summary is printed.
    archive.resize(archive.size() - 200);
    support::TempDir dir;
    WriteFile(dir / "cut.ipak", archive);
    const support::RunResult run = support::RunTool({"-f", dir / "cut.ipak", "-l", "-o", dir / "out"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("Read Error: "), std::string::npos) << run;
    EXPECT_EQ(run.output.find("DDS Exported"), std::string::npos);
    EXPECT_EQ(support::ListFiles(dir / "out"), std::vector<std::string>{"1.dds"});
}

TEST(EntryRead, EntryOffsetBeyondTheFileIsAFatalReadError)
{
    ArchiveDescription desc;
    desc.entries = {{1, EncodeEntry(Good.iwi)}};
    Bytes archive = BuildArchive(desc);
    // Offset 16 + 32 + 8 is byte 8 of the first 16-byte index record, after the 16-byte header and
    // two 16-byte sections. Setting byte 3 of that little-endian value to 0x7F makes the offset at
    // least 0x7F000000.
    archive[16 + 32 + 8 + 3] = 0x7F; // the entry's offset, far past the end
    support::TempDir dir;
    WriteFile(dir / "far.ipak", archive);
    const support::RunResult run = support::RunTool({"-f", dir / "far.ipak", "-l", "-o", dir / "out"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("Read Error: "), std::string::npos) << run;
}

} // namespace
