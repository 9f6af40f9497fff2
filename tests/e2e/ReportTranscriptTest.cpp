// The statistics block and the "-d" size report, as a user sees them at the end of a run.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using fixture::ArchiveEntry;
using fixture::Bytes;

// Shared by every builder below through Stored, so each entry made in this file takes the next key
// up from 1000, across tests as well as within one; no expected text here contains a key.
std::uint32_t nextKey = 1000;

ArchiveEntry Stored(const Bytes& decoded)
{
    return ArchiveEntry{nextKey++, fixture::EncodeEntry(decoded), -1};
}

// An image of a format that can be exported.
ArchiveEntry Texture(int format, int width, int height)
{
    fixture::ImageDescription desc;
    desc.format = format;
    desc.width = width;
    desc.height = height;
    return Stored(fixture::MakeImage(desc).iwi);
}

// Unnamed formats are counted and logged from the header alone and never decoded, so
// a header and a few bytes stand for the image, whatever its size.
ArchiveEntry Unnamed(int code, int width, int height)
{
    Bytes decoded = fixture::MakeIwiHeader(code, 0, width, height, false);
    // Eight filler bytes follow the header, the same for a 4 x 4 image as for one 65535 wide.
    decoded.resize(decoded.size() + 8, 0x5A);
    return Stored(decoded);
}

ArchiveEntry NotAnImage()
{
    // Bytes with no image header: the "-d without any accepted image" case expects this entry
    // neither exported nor listed in the size table.
    return Stored(Bytes(96, 0x33));
}

std::string Cell(int width, int height)
{
    // "%6d x %-6d" pads each cell to 15 characters, the width of Blank; for example, Cell(64, 128)
    // gives "    64 x 128   ". The 32-byte buffer holds even two eleven-character negative ints,
    // 25 characters in all.
    char cell[32];
    std::snprintf(cell, sizeof cell, "%6d x %-6d", width, height);
    return cell;
}

// Stands in a table row for a column that has no height left at that row.
const std::string Blank(15, ' ');
// 75 dashes are five 15-character cells, one full row of a block. A separator opens the table and
// closes each block of up to five widths, so it also ends the table.
const std::string Separator = std::string(75, '-') + "\n\n";

// beforeRgba and beforeDxt1 carry the "Misc Type(n)" lines of unnamed codes. In these cases code 0
// lands before RGBA8, and codes 3, 5, 7 and 10 land between BGR8 and DXT1. The RGBA8, BGR8, DXT3
// and DXT5 counts are fixed at 0.
std::string Stats(const std::string& beforeRgba, int dxt1, const std::string& beforeDxt1, const std::string& normal)
{
    return "\n------- Export Stats -------\n\n" + beforeRgba + "RGBA8: 0\nBGR8: 0\n" + beforeDxt1 + "DXT1: " +
           std::to_string(dxt1) + "\nDXT3: 0\nDXT5: 0\n" + normal;
}

const std::string NormalSkipped0 = "Normal: 0 <- Export Skipped ( set the -n flag to export )\n";

// Covers everything from the exported count to the closing prompt; the time reads "T" because
// transcripts are compared after support::StripVolatile.
std::string Ending(int exported, const std::string& stats)
{
    return "\n\n\nDDS Exported: " + std::to_string(exported) + "\nExport Time: T sec\n" + stats +
           "\n\nPress Any Key to continue...";
}

struct RunOutcome {
    std::string transcript; // volatile parts removed
    std::string afterProgress; // what follows the progress bar's last redraw
    int exitCode;
};

// Each call builds its own archive in a fresh temporary folder and passes "-l" ahead of the case's
// flags, so no two cases share files.
RunOutcome Export(std::vector<ArchiveEntry> entries, std::vector<std::string> flags)
{
    support::TempDir dir;
    fixture::ArchiveDescription desc;
    desc.entries = std::move(entries);
    fixture::WriteFile(dir / "pack.ipak", fixture::BuildArchive(desc));
    std::vector<std::string> arguments{"-f", dir / "pack.ipak", "-o", dir / "out", "-l"};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    const support::RunResult run = support::RunTool(arguments);
    RunOutcome outcome{support::StripVolatile(run.output), "", run.exitCode};
    // "- 100%\r" is 7 characters long, so bar + 7 is the first character after the last redraw. If
    // the bar never reaches 100%, afterProgress stays empty and the failure message prints the
    // whole transcript.
    const std::size_t bar = outcome.transcript.rfind("- 100%\r");
    if (bar != std::string::npos)
        outcome.afterProgress = outcome.transcript.substr(bar + 7);
    return outcome;
}

struct TranscriptCase {
    const char* name;
    std::vector<ArchiveEntry> entries;
    std::vector<std::string> flags;
    std::string afterProgress;
};

TEST(ReportTranscript, EndsEveryRunWithTheStatisticsAndWithDTheSizeTable)
{
    using namespace fixture;
    // In the seven-widths case, 0xFFFF and 0xFFFE show as -1 and -2, so width -1 leads the row and
    // height -2 comes before 8 in width 8's column. Widths -1, 4, 8, 16 and 256 fill the first
    // block, and 512 and 1024 fill the second. In the first block, width 8's second height alone
    // fills row two, and its other four slots are Blank.
    const std::vector<TranscriptCase> cases = {
        {"no -d: no size report at all",
         {Texture(DXT1, 64, 128), Texture(DXT1, 64, 64)},
         {},
         Ending(2, Stats("", 2, "", NormalSkipped0))},
        {"-d without any accepted image: the title alone",
         {NotAnImage()},
         {"-d"},
         "\nImg Sizes:\n\n" + Ending(0, Stats("", 0, "", NormalSkipped0))},
        {"one size",
         {Texture(DXT1, 4, 8)},
         {"-d"},
         "\nImg Sizes:\n\n" + Separator + Cell(4, 8) + "\n" + Separator + Ending(1, Stats("", 1, "", NormalSkipped0))},
        {"widths 64 and 128 side by side; the shorter column padded",
         {Texture(DXT1, 64, 128), Texture(DXT1, 64, 64), Texture(DXT1, 128, 128)},
         {"-d"},
         "\nImg Sizes:\n\n" + Separator + "    64 x 64       128 x 128   \n" + "    64 x 128                  \n" +
             Separator + Ending(3, Stats("", 3, "", NormalSkipped0))},
        {"a size met again is listed once",
         {Texture(DXT1, 8, 8), Texture(DXT1, 16, 8), Texture(DXT1, 8, 8), Texture(DXT1, 8, 8)},
         {"-d"},
         "\nImg Sizes:\n\n" + Separator + Cell(8, 8) + Cell(16, 8) + "\n" + Separator +
             Ending(4, Stats("", 4, "", NormalSkipped0))},
        {"seven widths in two blocks, signed order; unnamed codes slotted in by code",
         {Unnamed(3, 512, 4), Unnamed(0, 8, 8), Unnamed(10, 0xFFFF, 2), Unnamed(3, 16, 16), Unnamed(3, 1024, 1),
          Unnamed(3, 4, 4), Unnamed(3, 256, 256), Unnamed(0, 8, 0xFFFE)},
         {"-d"},
         "\nImg Sizes:\n\n" + Separator + Cell(-1, 2) + Cell(4, 4) + Cell(8, -2) + Cell(16, 16) + Cell(256, 256) +
             "\n" + Blank + Blank + Cell(8, 8) + Blank + Blank + "\n" + Separator + Cell(512, 4) + Cell(1024, 1) +
             "\n" + Separator +
             Ending(0, Stats("Misc Type(0): 2 <Not Exported>\n", 0,
                             "Misc Type(3): 5 <Not Exported>\nMisc Type(10): 1 <Not Exported>\n", NormalSkipped0))},
        {"unnamed code 7 between BGR8 and DXT1",
         {Unnamed(7, 8, 8), Texture(DXT1, 8, 8), Unnamed(7, 16, 16)},
         {},
         Ending(1, Stats("", 1, "Misc Type(7): 2 <Not Exported>\n", NormalSkipped0))},
    };
    for (const TranscriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunOutcome outcome = Export(c.entries, c.flags);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.afterProgress, c.afterProgress) << outcome.transcript;
    }
}

// Only the statistics are compared: what "-n" does to the rest of the run is the
// normal-map writer's business.
TEST(ReportTranscript, NormalLineCarriesTheSkipNoteOnlyWithoutN)
{
    using namespace fixture;
    const std::string normalSkipped = "Normal: 1 <- Export Skipped ( set the -n flag to export )\n";
    const struct {
        std::vector<std::string> flags;
        std::string stats;
    } cases[] = {
        {{}, Stats("", 1, "", normalSkipped)},
        {{"-n"}, Stats("", 1, "", "Normal: 1\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags.empty() ? "without -n" : "with -n");
        const RunOutcome outcome = Export({Texture(Normal, 8, 8), Texture(DXT1, 8, 8)}, c.flags);
        // The statistics block is taken from its header to the end, so the normal-map writer's
        // other output does not affect the comparison. ASSERT stops the case before substr could
        // be handed npos.
        const std::size_t start = outcome.transcript.find("\n------- Export Stats");
        ASSERT_NE(start, std::string::npos) << outcome.transcript;
        EXPECT_EQ(outcome.transcript.substr(start), c.stats + "\n\nPress Any Key to continue...");
    }
}

TEST(ReportTranscript, WholeTranscriptOfASizeReportRun)
{
    using namespace fixture;
    // Without "-n" the normal map is not exported, so "DDS Exported" is 2, yet its 128 x 128 size
    // still takes a column of the table.
    const RunOutcome outcome =
        Export({Texture(DXT1, 64, 128), Texture(DXT1, 64, 64), Texture(Normal, 128, 128)}, {"-d"});
    const std::string expected =
        "**************************** Skyrend iPak Extractor ****************************\n"
        "* Version: 1.1\n"
        "* Notes: Exports iPak to .DDS / .TGA (Normals)\n" +
        std::string(77, '*') +
        "\n\n"
        "Loading: pack.ipak  OK\n"
        "iPack Contains: 3 iwi's\n"
        "Running Export....\n\n"
        "\tProgress: [|||||||||||||...........................] - 33%\r"
        "\tProgress: [||||||||||||||||||||||||||..............] - 66%\r"
        "\tProgress: [||||||||||||||||||||||||||||||||||||||||] - 100%\r"
        "\nImg Sizes:\n\n" +
        Separator + "    64 x 64       128 x 128   \n" + "    64 x 128                  \n" + Separator +
        Ending(2, Stats("", 2, "", "Normal: 1 <- Export Skipped ( set the -n flag to export )\n"));
    EXPECT_EQ(outcome.transcript, expected);
    EXPECT_EQ(outcome.exitCode, 0);
}

// More widths than the report once had room for: every one is shown, five to a block.
TEST(ReportTranscript, FortyWidthsAreAllShown)
{
    std::vector<ArchiveEntry> entries;
    for (int i = 0; i < 40; ++i) {
        // 17 and 40 share no factor, so i * 17 mod 40 hits each of 0..39 once: i = 0, 1, 2, 3 give
        // widths 1, 18, 35, 12.
        const int width = (i * 17) % 40 + 1; // every width 1..40 once, out of order
        entries.push_back(Unnamed(5, width, width * 3));
    }
    std::string table = Separator;
    // The expected table lists widths 1..40 in ascending order as eight blocks of five, each
    // closed by a Separator; since each width has one height, no Blank appears.
    for (int first = 1; first <= 40; first += 5) {
        for (int width = first; width < first + 5; ++width)
            table += Cell(width, width * 3);
        table += "\n" + Separator;
    }
    const RunOutcome outcome = Export(entries, {"-d"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.afterProgress,
              "\nImg Sizes:\n\n" + table + Ending(0, Stats("", 0, "Misc Type(5): 40 <Not Exported>\n", NormalSkipped0)));
}

} // namespace
