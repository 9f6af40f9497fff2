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
    // The overwritten byte lies inside the encoded entry, and the expected row for it still
    // reports 64 x 64 while showing the format as Damaged and zero levels.
    damaged[3] = 32; // more chunks than a block holds
    desc.entries.push_back({key++, damaged});
    return desc;
}

// Expected columns of one table line, except the index, key and stored size, which Lines takes
// from the entry's position and its encoded bytes.
struct Row {
    std::string name, format;
    int width, height, levels;
    std::string kind, file;
};

// Builds the expected table lines for the chosen entries in the tool's column order; the key
// column is 1000 + i because EveryKind numbers its entries from 1000 in order, so index 4 gives a
// line starting "4\t1004\t\tBGR8\t16\t8\t1\ttexture\t".
std::string Lines(const ArchiveDescription& desc, const std::vector<Row>& rows, const std::vector<int>& indices)
{
    std::ostringstream out;
    for (int i : indices) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        // The Stored column is the size of the entry as encoded, not the decoded image size.
        out << i << '\t' << 1000 + i << '\t' << r.name << '\t' << r.format << '\t' << r.width << '\t' << r.height
            << '\t' << r.levels << '\t' << r.kind << '\t' << desc.entries[static_cast<std::size_t>(i)].stored.size()
            << '\t' << r.file << '\n';
    }
    return out.str();
}

// Ten columns, in the same order Lines writes them; it is the first line of the table.
const std::string Header = "Index\tKey\tName\tFormat\tWidth\tHeight\tLevels\tKind\tStored\tFile\n";

// Standard output is a pipe here, as with `-list > list.tsv`: it receives the table alone,
// and every other line goes to standard error, the block's own lines together.
void ExpectTableAndStatus(const support::RunResult& run, const std::string& table, std::uint32_t entries,
                          std::uint32_t listed)
{
    // The table must be the whole of standard output, with no banner, status or prompt mixed in.
    EXPECT_EQ(run.output, table);
    EXPECT_NE(run.errors.find("iPack Contains: " + std::to_string(entries) + " iwi's\nListed: " +
                              std::to_string(listed) + "\n"),
              std::string::npos)
        << run.errors;
    // rfind from position 0 only matches at the start, so this checks that standard error begins
    // with the banner.
    EXPECT_EQ(run.errors.rfind("**************************** Skyrend iPak Extractor", 0), 0u) << run.errors;
    const std::string prompt = "Press Any Key to continue...";
    EXPECT_EQ(run.errors.substr(run.errors.size() - prompt.size()), prompt) << run.errors;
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
    // The damaged entry alone makes the run end with exit code 1, even though it is listed like
    // the rest.
    EXPECT_EQ(run.exitCode, 1) << "a damaged entry";
    ExpectTableAndStatus(run, Header + Lines(desc, Unnamed, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 10, 10);
    EXPECT_EQ(run.errors.find("Running Export"), std::string::npos);
    EXPECT_EQ(run.errors.find("Export Stats"), std::string::npos);
    // -o names a folder, but listing must not create it.
    EXPECT_FALSE(support::Exists(dir / "out"));
}

TEST(Listing, NamesPrefixesAndNormalMapsAsTheExportWritesThem)
{
    support::TempDir dir;
    // Only the copied tool knows these names; keys without an entry stay unnamed.
    const std::string tool =
        support::CopyToolWithNames(dir.path(), {{1000, "rock_big"}, {1006, "cliff/normal:01"}, {1009, "broken"}});
    const ArchiveDescription desc = EveryKind();
    WriteFile(dir / "all.ipak", BuildArchive(desc));
    const support::RunResult run = support::Run(tool, {"-f", dir / "all.ipak", "-list", "-n", "-p", "--png"});
    std::vector<Row> rows = Unnamed;
    rows[0].name = "rock_big";
    rows[0].file = "DXT1_rock_big.dds";
    // The slash and colon in the linked name become underscores, both in the Name column and in
    // the file name.
    rows[6].name = "cliff_normal_01";
    rows[6].file = "Normal_cliff_normal_01.tga";
    // The damaged entry shows its name but still has no file.
    rows[9].name = "broken";
    // With -p, each exported file name is led by its format and an underscore, so entry 1 becomes
    // DXT3_1001.dds.
    for (std::size_t i = 1; i < 6; ++i)
        rows[i].file = rows[i].format + "_" + rows[i].file;
    ExpectTableAndStatus(run, Header + Lines(desc, rows, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 10, 10);
    // A name the tool does not know is told with the rest, never in the table.
    EXPECT_NE(run.errors.find("*\nUnknown Option Ignored: --png\n"), std::string::npos) << run.errors;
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
    // One table: one header line, each line led by its archive's folder name.
    const std::string lines = Lines(desc, Unnamed, {1, 5});
    std::string table = "Archive\t" + Header;
    for (const char* archive : {"a", "b"})
        for (std::size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1)
            table += archive + ("\t" + lines.substr(at, lines.find('\n', at) + 1 - at));
    EXPECT_EQ(run.output, table);
    EXPECT_NE(run.errors.find("b.ipak  OK\niPack Contains: 10 iwi's\nListed: 2\n"), std::string::npos) << run;
    EXPECT_NE(run.errors.find("\nArchives Listed: 2 of 2\n"), std::string::npos) << run;
    // When listing, the count line reads Listed, and no Matched line is written.
    EXPECT_EQ(run.errors.find("Matched: "), std::string::npos);
}

TEST(Listing, GatheredTableKeepsItsHeaderWhenAnArchiveIsRefused)
{
    support::TempDir dir;
    const ArchiveDescription desc = EveryKind();
    WriteFile(dir / "a.ipak", BuildArchive(desc));
    const support::RunResult run =
        support::RunTool({"-list", "-l", "-only", "1004", dir / "missing.ipak", dir / "a.ipak", dir / "a.ipak"});
    EXPECT_EQ(run.exitCode, 1);
    const std::string line = Lines(desc, Unnamed, {4});
    // The second appearance of the same archive is labelled "a (2)" so the two sets of lines can
    // be told apart.
    EXPECT_EQ(run.output, "Archive\t" + Header + "a\t" + line + "a (2)\t" + line);
    EXPECT_NE(run.errors.find("File Not Valid: " + dir / "missing.ipak" + "\n"), std::string::npos) << run;
}

TEST(Listing, HeaderSpreadOverSeveralBlocks)
{
    // 16 decoded bytes a block: the header needs four of them.
    for (const Chunk kind : {Chunk::Raw, Chunk::Lzo}) {
        ArchiveDescription desc;
        // The 16 x 8 DXT5 chain has 16, 8, 4, 2, 1 as its larger side, so the expected line shows
        // 5 levels.
        desc.entries = {{1000, EncodeEntry(MakeImage(Describe(DXT5, 16, 8, true)).iwi, EntryLayout{{kind}, 16, 1, 0})}};
        support::TempDir dir;
        WriteFile(dir / "b.ipak", BuildArchive(desc));
        const support::RunResult run = support::RunTool({"-f", dir / "b.ipak", "-list", "-l"});
        EXPECT_EQ(run.exitCode, 0);
        // The entry must be read correctly whether its small blocks are stored raw or
        // LZO-compressed.
        EXPECT_NE(run.output.find("\n0\t1000\t\tDXT5\t16\t8\t5\ttexture\t"), std::string::npos) << run;
    }
}

// A damaged first block is found by the listing, whatever the damage.
class ListedDamage : public ::testing::TestWithParam<std::function<void(Bytes&)>> {};

TEST_P(ListedDamage, ShowsAsDamaged)
{
    // A single LZO block holds the whole image, so each mutation below lands in the one block the
    // listing reads.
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
