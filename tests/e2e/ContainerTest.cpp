// Recognising archives: extension, header, section table and entry index.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using fixture::ArchiveDescription;
using fixture::Bytes;

// Entries whose stored bytes are no IWI image: the container accepts them, the export
// passes them over without counting them.
ArchiveDescription PlainEntries(int count)
{
    // Each entry is keyed by its position and holds 256 bytes of 0x11.
    ArchiveDescription desc;
    for (int i = 0; i < count; ++i)
        desc.entries.push_back({std::uint32_t(i), Bytes(256, 0x11)});
    return desc;
}

// The archive is built by a function, so each run of the test builds its bytes only then; expected
// is a substring searched for in the output, not the whole output.
struct ContainerCase {
    const char* name;
    std::function<Bytes()> archive;
    std::string fileName;
    std::string expected; // a line the run must print
    int exitCode;
};

class Container : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(Container, AcceptsOrRefuses)
{
    const ContainerCase& c = GetParam();
    support::TempDir dir;
    fixture::WriteFile(dir / c.fileName, c.archive());
    const support::RunResult run = support::RunTool({"-f", dir / c.fileName, "-l", "-o", dir / "out"});
    // Searching rather than comparing lets the run print other lines around the one the case
    // checks.
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run;
    EXPECT_EQ(run.exitCode, c.exitCode) << run;
}

// Takes the description by value, so the change edits a copy and the case can alter one field of
// PlainEntries in place.
ArchiveDescription With(ArchiveDescription desc, const std::function<void(ArchiveDescription&)>& change)
{
    change(desc);
    return desc;
}

const ContainerCase Cases[] = {
    {"TwoEntries", [] { return BuildArchive(PlainEntries(2)); }, "a.ipak", "OK\niPack Contains: 2 iwi's\n", 0},
    {"ExtensionIgnoresCase", [] { return BuildArchive(PlainEntries(1)); }, "A.IPAK", "iPack Contains: 1 iwi's", 0},
    {"NoEntries", [] { return BuildArchive(PlainEntries(0)); }, "a.ipak", "iPack Contains: 0 iwi's", 0},
    {"UnknownSectionIsSkipped",
     [] { return BuildArchive(With(PlainEntries(2), [](auto& s) { s.extraSections = {{3, 9999, 7}}; })); },
     "a.ipak", "iPack Contains: 2 iwi's", 0},
    {"LastIndexRecordWins",
     [] { return BuildArchive(With(PlainEntries(3), [](auto& s) { s.extraSections = {{1, 0xFFFFFF0, 1}}; })); },
     "a.ipak", "iPack Contains: 3 iwi's", 0},
    {"DataCountClampedToIndexCount",
     [] { return BuildArchive(With(PlainEntries(10), [](auto& s) { s.dataItemCount = 12; })); }, "a.ipak",
     "iPack Contains: 10 iwi's", 0},
    {"SmallerDataCountWins",
     [] { return BuildArchive(With(PlainEntries(10), [](auto& s) { s.indexItemCount = 12; })); }, "a.ipak",
     "iPack Contains: 10 iwi's", 0},
    {"WrongMagic", [] { return BuildArchive(With(PlainEntries(1), [](auto& s) { s.magic = 0x4950414C; })); },
     "a.ipak", "Loading: a.ipak  Error", 1},
    {"NoSections", [] { return BuildArchive(With(PlainEntries(1), [](auto& s) { s.sectionCount = 0; })); },
     "a.ipak", "Loading: a.ipak  Error", 1},
    {"NegativeSectionCount",
     [] { return BuildArchive(With(PlainEntries(1), [](auto& s) { s.sectionCount = -3; })); }, "a.ipak",
     "Loading: a.ipak  Error", 1},
    {"NoDataSection",
     [] { return BuildArchive(With(PlainEntries(1), [](auto& s) { s.writeDataSection = false; })); },
     "a.ipak", "Loading: a.ipak  Error", 1},
    {"AbsurdEntryCount",
     [] {
         // 1 << 28 is 268435456 entries, far more than the file's bytes can hold, and the archive
         // is refused with a loading error.
         return BuildArchive(With(PlainEntries(1), [](auto& s) { s.indexItemCount = s.dataItemCount = 1u << 28; }));
     },
     "a.ipak", "Loading: a.ipak  Error", 1},
    {"SectionTableCutShort",
     [] {
         Bytes b = BuildArchive(With(PlainEntries(1), [](auto& s) { s.sectionCount = 40; }));
         // Keeps 16 + 3*16 + 8 = 72 bytes while the header counts 40 sections, so the table ends
         // partway and the run reports a read error, not a format error.
         b.resize(16 + 3 * 16 + 8);
         return b;
     },
     "a.ipak", "Read Error: ", 1},
    {"IndexCutShort",
     [] {
         // The empty archive's size marks where entry data would begin.
         Bytes b = BuildArchive(PlainEntries(0));
         Bytes full = BuildArchive(PlainEntries(4));
         // Cuts the four-entry archive 3*16 + 4 = 52 bytes past the size of an empty one, partway
         // through what its entries add.
         full.resize(b.size() + 3 * 16 + 4);
         return full;
     },
     "a.ipak", "Read Error: ", 1},
    {"OtherExtension", [] { return BuildArchive(PlainEntries(1)); }, "a.ipak2", "File Not Valid", 1},
    {"NoExtension", [] { return BuildArchive(PlainEntries(1)); }, "archive", "File Not Valid", 1},
};

// The case's name becomes the test's name, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Archives, Container, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ContainerCase>& info) { return info.param.name; });

TEST(Container, FolderNamedLikeAnArchiveIsNotValid)
{
    support::TempDir dir;
    // A folder with the archive extension is refused by the same check as a file with a wrong
    // extension, and the run exits with 1.
    std::filesystem::create_directory(dir / "folder.ipak");
    const support::RunResult run = support::RunTool({"-f", dir / "folder.ipak", "-l"});
    EXPECT_NE(run.output.find("File Not Valid"), std::string::npos) << run;
    EXPECT_EQ(run.exitCode, 1);
}

TEST(Container, LoadingLineShowsTheFileNameOnly)
{
    support::TempDir dir;
    fixture::WriteFile(dir / "named.ipak", BuildArchive(PlainEntries(1)));
    const support::RunResult run = support::RunTool({"-f", dir / "named.ipak", "-l", "-o", dir / "out"});
    // The leading line end shows that the line starts with "Loading: " followed by the base name,
    // not the temporary folder's path.
    EXPECT_NE(run.output.find("\nLoading: named.ipak  OK"), std::string::npos) << run;
}

} // namespace
