// -list: one tab-separated line per entry, what the export would make of it, and nothing
// written to disk.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace fixture;

// Every kind of entry: each format, mip chains, a cube map, a normal map, a format the
// export passes over, an entry without the IWI magic and one whose first block is damaged.
ArchiveDescription EveryKind()
{
    const std::vector<Bytes> iwis = {
        MakeImage(Describe(DXT1, 256, 128, true)).iwi,
        MakeImage(Describe(DXT3, 64, 64, false)).iwi,
        MakeImage(Describe(DXT5, 128, 128, true, FlagRemovableAlpha)).iwi,
        MakeImage(Describe(RGBA8, 32, 32, true)).iwi,
        MakeImage(Describe(BGR8, 16, 8, false)).iwi,
        MakeImage(Describe(DXT1, 64, 64, false, FlagCubeMap)).iwi,
        MakeImage(Describe(Normal, 64, 32, false)).iwi,
        MakeIwiHeader(3, 0, 16, 16, false),
    };
    ArchiveDescription desc;
    std::uint32_t key = 1000;
    for (const Bytes& iwi : iwis)
        desc.entries.push_back({key++, EncodeEntry(iwi)});
    Bytes noMagic = MakeImage(Describe(DXT1, 8, 8)).iwi;
    noMagic[1] = 'X';
    desc.entries.push_back({key++, EncodeEntry(noMagic, EntryLayout{{Chunk::Raw}})});
    Bytes damaged = EncodeEntry(MakeImage(Describe(DXT1, 64, 64, true)).iwi);
    damaged[3] = 32; // more chunks than a block holds
    desc.entries.push_back({key++, damaged});
    return desc;
}

struct Row {
    std::string name, format;
    int width, height, levels;
    std::string kind, file;
};

std::string Lines(const ArchiveDescription& desc, const std::vector<Row>& rows, const std::vector<int>& indices)
{
    std::ostringstream out;
    out << "Index\tKey\tName\tFormat\tWidth\tHeight\tLevels\tKind\tStored\tFile\n";
    for (int i : indices) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        out << i << '\t' << 1000 + i << '\t' << r.name << '\t' << r.format << '\t' << r.width << '\t' << r.height
            << '\t' << r.levels << '\t' << r.kind << '\t' << desc.entries[static_cast<std::size_t>(i)].stored.size()
            << '\t' << r.file << '\n';
    }
    return out.str();
}

// The listing between the "iPack Contains" line and the "Listed" line, both included.
std::string Listing(const std::string& output)
{
    const std::size_t start = output.find("iPack Contains: ");
    const std::size_t end = output.find('\n', output.find("Listed: "));
    EXPECT_NE(start, std::string::npos) << output;
    return output.substr(start, end + 1 - start);
}

const std::vector<Row> Unnamed = {
    {"", "DXT1", 256, 128, 9, "texture", "1000.dds"},
    {"", "DXT3", 64, 64, 1, "texture", "1001.dds"},
    {"", "DXT5", 128, 128, 8, "texture", "1002.dds"},
    {"", "RGBA8", 32, 32, 6, "texture", "1003.dds"},
    {"", "BGR8", 16, 8, 1, "texture", "1004.dds"},
    {"", "DXT1", 64, 64, 1, "cube", "1005.dds"},
    {"", "Normal", 64, 32, 1, "normal", ""},
    {"", "Unknown", 16, 16, 0, "texture", ""},
    {"", "Unknown", 0, 0, 0, "texture", ""},
    {"", "Damaged", 64, 64, 0, "texture", ""},
};

TEST(Listing, EveryKindOfEntryAndNothingWritten)
{
    support::TempDir dir;
    const ArchiveDescription desc = EveryKind();
    WriteFile(dir / "all.ipak", BuildArchive(desc));
    const support::RunResult run = support::RunTool({"-f", dir / "all.ipak", "-list", "-l", "-o", dir / "out"});
    EXPECT_EQ(run.exitCode, 1) << "a damaged entry";
    EXPECT_EQ(Listing(run.output),
              "iPack Contains: 10 iwi's\n" + Lines(desc, Unnamed, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) + "Listed: 10\n");
    EXPECT_EQ(run.output.find("Running Export"), std::string::npos);
    EXPECT_EQ(run.output.find("Export Stats"), std::string::npos);
    EXPECT_FALSE(support::Exists(dir / "out"));
}

TEST(Listing, NamesPrefixesAndNormalMapsAsTheExportWritesThem)
{
    support::TempDir dir;
    const std::string tool =
        support::CopyToolWithNames(dir.path(), {{1000, "rock_big"}, {1006, "cliff/normal:01"}, {1009, "broken"}});
    const ArchiveDescription desc = EveryKind();
    WriteFile(dir / "all.ipak", BuildArchive(desc));
    const support::RunResult run = support::Run(tool, {"-f", dir / "all.ipak", "-list", "-n", "-p"});
    std::vector<Row> rows = Unnamed;
    rows[0].name = "rock_big";
    rows[0].file = "DXT1_rock_big.dds";
    rows[6].name = "cliff_normal_01";
    rows[6].file = "Normal_cliff_normal_01.tga";
    rows[9].name = "broken";
    for (std::size_t i = 1; i < 6; ++i)
        rows[i].file = rows[i].format + "_" + rows[i].file;
    EXPECT_EQ(Listing(run.output),
              "iPack Contains: 10 iwi's\n" + Lines(desc, rows, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) + "Listed: 10\n");
    EXPECT_FALSE(support::Exists(dir / "exported"));
}

TEST(Listing, OnlyTheMatchingLinesAcrossArchives)
{
    support::TempDir dir;
    const ArchiveDescription desc = EveryKind();
    WriteFile(dir / "a.ipak", BuildArchive(desc));
    WriteFile(dir / "b.ipak", BuildArchive(desc));
    const support::RunResult run =
        support::RunTool({"-f", dir / "a.ipak", "-f", dir / "b.ipak", "-list", "-l", "-only", "1001", "-only", "*5"});
    EXPECT_EQ(run.exitCode, 0) << "the damaged entry is not taken";
    const std::string block = "iPack Contains: 10 iwi's\n" + Lines(desc, Unnamed, {1, 5}) + "Listed: 2\n";
    EXPECT_EQ(Listing(run.output), block);
    EXPECT_EQ(Listing(run.output.substr(run.output.find("b.ipak"))), block);
    EXPECT_NE(run.output.find("\nArchives Listed: 2 of 2\n"), std::string::npos) << run;
    EXPECT_EQ(run.output.find("Matched: "), std::string::npos);
}

TEST(Listing, HeaderSpreadOverSeveralBlocks)
{
    // 16 decoded bytes a block: the header needs four of them.
    for (const Chunk kind : {Chunk::Raw, Chunk::Lzo}) {
        ArchiveDescription desc;
        desc.entries = {{1000, EncodeEntry(MakeImage(Describe(DXT5, 16, 8, true)).iwi, EntryLayout{{kind}, 16, 1, 0})}};
        support::TempDir dir;
        WriteFile(dir / "b.ipak", BuildArchive(desc));
        const support::RunResult run = support::RunTool({"-f", dir / "b.ipak", "-list", "-l"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.output.find("\n0\t1000\t\tDXT5\t16\t8\t5\ttexture\t"), std::string::npos) << run;
    }
}

// A damaged first block is found by the listing, whatever the damage.
class ListedDamage : public ::testing::TestWithParam<std::function<void(Bytes&)>> {};

TEST_P(ListedDamage, ShowsAsDamaged)
{
    Bytes stored = EncodeEntry(MakeImage(Describe(DXT1, 64, 64, true)).iwi, EntryLayout{{Chunk::Lzo}, 1 << 20, 1, 0});
    GetParam()(stored);
    ArchiveDescription desc;
    desc.entries = {{1000, stored}};
    support::TempDir dir;
    WriteFile(dir / "d.ipak", BuildArchive(desc));
    const support::RunResult run = support::RunTool({"-f", dir / "d.ipak", "-list", "-l"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("\tDamaged\t"), std::string::npos) << run;
}

void PutLE16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

INSTANTIATE_TEST_SUITE_P(
    FirstBlock, ListedDamage,
    ::testing::Values([](Bytes& b) { b[4 + 3] = 0x02; },            // unknown chunk kind
                      [](Bytes& b) { PutLE16(b, 4, 0x8001); },       // negative stored size
                      [](Bytes& b) { PutLE16(b, 4, 0x7FFF); },       // chunk beyond the entry
                      [](Bytes& b) { PutLE16(b, 4, 40); },           // LZO stream cut short
                      [](Bytes& b) { PutLE16(b, 128 + 1 + 6, 0); })); // zero width

} // namespace
