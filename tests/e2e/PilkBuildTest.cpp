// pilk-build from the command line, and the exporter naming its files from databases the
// tool made.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef SKYREND_PILK_BUILD_PATH
#error "pilk-build must be built with the tests"
#endif

namespace {

using support::RunResult;

// Every pilk-build test runs the binary whose path the build passes in through
// SKYREND_PILK_BUILD_PATH, getting its exit code, standard output and standard error back as one
// support::RunResult.
RunResult PilkBuild(const std::vector<std::string>& arguments)
{
    return support::Run(SKYREND_PILK_BUILD_PATH, arguments);
}

void WriteText(const std::string& path, const std::string& text)
{
    // Bytes are copied one for one, so CR line ends, tabs and multi-byte UTF-8 in the list reach
    // the tool exactly as written in the string.
    fixture::WriteFile(path, fixture::Bytes(text.begin(), text.end()));
}

std::string ReadText(const std::string& path)
{
    const fixture::Bytes b = fixture::ReadFile(path);
    return std::string(b.begin(), b.end());
}

// ---- Building and dumping ------------------------------------------------------------

const std::string List =
    "# keys and names\r\n"
    "0x80000000\ttop bit\r\n"
    "\n"
    "   \t\n"
    "42   spaced  name\n"
    "0xFFFFFFFF\t\ttab inside\n"
    "7\n"
    "0x1f\thex\n"
    "3\tna\xc3\xafve";

// In ascending key order, names exactly as listed.
const std::string Dumped =
    "3\tna\xc3\xafve\n"
    "7\t\n"
    "31\thex\n"
    "42\tspaced  name\n"
    "2147483648\ttop bit\n"
    "4294967295\t\ttab inside\n";

// Each case pairs a compression name with whether scrambling stays on, giving six builds of the
// same list.
class PilkBuildRoundTrip : public ::testing::TestWithParam<std::tuple<std::string, bool>> {};

TEST_P(PilkBuildRoundTrip, DumpShowsTheListSortedByKey)
{
    const auto& [compression, scramble] = GetParam();
    support::TempDir dir;
    WriteText(dir / "in.txt", List);
    std::vector<std::string> args{"--compression", compression};
    // Scrambling is on unless asked off, so only the plain cases add --no-scramble.
    if (!scramble)
        args.push_back("--no-scramble");
    args.push_back(dir / "in.txt");
    args.push_back(dir / "out.pilk");
    const RunResult build = PilkBuild(args);
    ASSERT_EQ(build.exitCode, 0) << build.errors;
    // A successful build prints nothing and leaves only the output beside the input, so no
    // temporary file may remain.
    EXPECT_EQ(build.output, "");
    EXPECT_EQ(support::ListFiles(dir.path()), (std::vector<std::string>{"in.txt", "out.pilk"}));

    const RunResult dump = PilkBuild({"--dump", dir / "out.pilk"});
    EXPECT_EQ(dump.exitCode, 0) << dump.errors;
    // Against List: comment, blank and whitespace-only lines vanish, CRLF ends are dropped, hex
    // keys print in decimal (0x1f becomes 31), a bare "7" gets an empty name, the run of spaces
    // after 42 goes while the inner double space stays, and only the first tab after 0xFFFFFFFF is
    // taken as the separator.
    EXPECT_EQ(dump.output, Dumped);
    // What --dump prints builds the same database again.
    WriteText(dir / "again.txt", dump.output);
    // The last two arguments are the input and output paths; replacing them keeps the same
    // options, so equal bytes show that a dump rebuilt the same way gives an identical database.
    args[args.size() - 2] = dir / "again.txt";
    args.back() = dir / "again.pilk";
    ASSERT_EQ(PilkBuild(args).exitCode, 0);
    EXPECT_EQ(fixture::ReadFile(dir / "again.pilk"), fixture::ReadFile(dir / "out.pilk"));
}

INSTANTIATE_TEST_SUITE_P(Modes, PilkBuildRoundTrip,
                         ::testing::Combine(::testing::Values("none", "lzss", "huffman"), ::testing::Bool()),
                         [](const auto& info) {
                             // The test names become, for example, "lzssScrambled" and
                             // "nonePlain".
                             return std::get<0>(info.param) + (std::get<1>(info.param) ? "Scrambled" : "Plain");
                         });

TEST(PilkBuild, DefaultsToCompressedAndScrambled)
{
    support::TempDir dir;
    std::string list;
    for (int i = 0; i < 200; ++i)
        list += std::to_string(i) + "\ttextures/terrain/grass_" + std::to_string(i) + "\n";
    WriteText(dir / "in.txt", list);
    ASSERT_EQ(PilkBuild({dir / "in.txt", dir / "out.pilk"}).exitCode, 0);
    const std::string file = ReadText(dir / "out.pilk");
    // The 200 lines repeat "textures/terrain/grass_", so the default build must come out under
    // half the list's size and show no "grass" in the clear, while still opening with the "PILK"
    // mark.
    EXPECT_LT(file.size(), list.size() / 2);
    EXPECT_EQ(file.find("grass"), std::string::npos);
    EXPECT_EQ(file.compare(0, 4, "PILK"), 0);
}

struct BadListCase {
    const char* name;
    std::string list;
    // Only a substring is checked, so the message need not be the whole line the tool prints.
    std::string message; // must appear on standard error
};

const BadListCase BadLists[] = {
    {"DuplicateKey", "1\ta\n# c\n0x1\tb\n", ":3: key 1 is already given on line 1"},
    {"LetterInKey", "1\ta\n12x\tb\n", ":2: bad key"},
    {"KeyTooLarge", "4294967296\tbig\n", ":1: bad key"},
    {"NegativeKey", "-1\tneg\n", ":1: bad key"},
    {"HexWithoutDigits", "0x\tnone\n", ":1: bad key"},
    {"NameTooLong", "1\t" + std::string(255, 'n') + "\n2\t" + std::string(256, 'n') + "\n", ":2: name is 256 bytes long"},
};

class PilkBuildBadList : public ::testing::TestWithParam<BadListCase> {};

TEST_P(PilkBuildBadList, FailsNamingTheLineAndWritesNothing)
{
    support::TempDir dir;
    // The first run goes into an empty folder; the second puts a file under the output name first.
    WriteText(dir / "in.txt", GetParam().list);
    const RunResult run = PilkBuild({dir / "in.txt", dir / "out.pilk"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << run.errors;
    EXPECT_EQ(support::ListFiles(dir.path()), std::vector<std::string>{"in.txt"});

    // An earlier database under the same name is left as it was.
    WriteText(dir / "out.pilk", "earlier");
    EXPECT_EQ(PilkBuild({dir / "in.txt", dir / "out.pilk"}).exitCode, 1);
    EXPECT_EQ(ReadText(dir / "out.pilk"), "earlier");
    EXPECT_EQ(support::ListFiles(dir.path()), (std::vector<std::string>{"in.txt", "out.pilk"}));
}

INSTANTIATE_TEST_SUITE_P(Lists, PilkBuildBadList, ::testing::ValuesIn(BadLists),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PilkBuild, CommandLine)
{
    support::TempDir dir;
    WriteText(dir / "in.txt", "1\ta\n");
    WriteText(dir / "junk.pilk", "PILK but nothing else");
    WriteText(dir / "list.pilk", "1\ta name long enough for a header\n");

    const RunResult help = PilkBuild({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("Usage: pilk-build ", 0), 0u) << help;

    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string error;
    } cases[] = {
        {{}, 2, "expected INPUT.txt and OUTPUT.pilk"},
        {{dir / "in.txt"}, 2, "expected INPUT.txt and OUTPUT.pilk"},
        {{"--frobnicate", dir / "in.txt", dir / "o.pilk"}, 2, "unknown option '--frobnicate'"},
        {{"--compression", "zip", dir / "in.txt", dir / "o.pilk"}, 2, "unknown compression 'zip'"},
        {{dir / "in.txt", dir / "o.pilk", "--compression"}, 2, "needs a value"},
        {{"--dump"}, 2, "--dump takes exactly one file"},
        {{"--dump", dir / "junk.pilk"}, 1, "junk.pilk: is too short for a name database header"},
        {{"--dump", dir / "list.pilk"}, 1, "list.pilk: is not a name database"},
        {{"--dump", dir / "absent.pilk"}, 1, "absent.pilk: cannot be opened"},
        {{dir / "absent.txt", dir / "o.pilk"}, 1, "absent.txt: cannot be read"},
        {{dir / "in.txt", dir / "no-such-folder/o.pilk"}, 1, "o.pilk: cannot be written"},
    };
    for (const auto& c : cases) {
        const RunResult run = PilkBuild(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.error;
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "") << c.error;
    }
    // No case creates o.pilk, including the one whose missing option value follows the output
    // path.
    EXPECT_FALSE(support::Exists(dir / "o.pilk"));

    // "--compression=huffman" works as one argument, and "--" ends the options before the paths.
    EXPECT_EQ(PilkBuild({"--compression=huffman", "--", dir / "in.txt", dir / "o.pilk"}).exitCode, 0);
    EXPECT_EQ(PilkBuild({"--dump", dir / "o.pilk"}).output, "1\ta\n");
}

// ---- The exporter names its files from the database -------------------------------------

struct ExportRun {
    RunResult run;
    std::vector<std::string> files;
};

// Three DXT1 images with keys 1000, 1001 and 1002, exported by a copy of the tool that
// has `databases` (list texts, built with pilk-build) in its vEvoVizo folder.
ExportRun ExportWith(const support::TempDir& dir, const std::vector<std::string>& databases,
                     std::vector<std::string> extraArgs = {})
{
    std::vector<fixture::Image> images;
    for (int i = 0; i < 3; ++i) {
        fixture::ImageDescription desc;
        // Apart from the seed each description keeps its defaults; the archive gives the three
        // images keys 1000, 1001 and 1002.
        desc.seed = std::uint32_t(i + 1);
        images.push_back(fixture::MakeImage(desc));
    }
    fixture::WriteFile(dir / "a.ipak", fixture::ArchiveOfImages(images));
    const std::string tool = support::CopyToolInto(dir.path());
    // The folder is created even with no databases, so the no-database case exercises an empty
    // folder rather than a missing one.
    std::filesystem::create_directories(dir / "vEvoVizo");
    for (std::size_t i = 0; i < databases.size(); ++i) {
        const std::string list = dir / ("names" + std::to_string(i) + ".txt");
        WriteText(list, databases[i]);
        const RunResult built = PilkBuild({list, dir / ("vEvoVizo/db" + std::to_string(i) + ".pilk")});
        EXPECT_EQ(built.exitCode, 0) << built.errors;
    }
    std::vector<std::string> args{"-f", dir / "a.ipak", "-o", dir / "out"};
    // Extra arguments go after the archive and output options.
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    ExportRun result{support::Run(tool, args), {}};
    result.files = support::ListFiles(dir / "out");
    return result;
}

TEST(PilkBuildExport, FilesCarryTheNamesFromTheDatabase)
{
    support::TempDir dir;
    // Key 1000 is in both databases, and db0's "terrain/rock" wins over "shadowed"; "/" and ":"
    // become "_".
    const ExportRun e = ExportWith(dir, {"1000\tterrain/rock\n1002\t..\n", "1001\tsky:day\n1000\tshadowed\n"});
    EXPECT_EQ(e.run.exitCode, 0) << e.run;
    EXPECT_NE(e.run.output.find("\nPreparing IWI Linker  OK\n"), std::string::npos) << e.run;
    // Only two of three keys count as linked, 66.7%, because 1002's name ".." is not used and that
    // file keeps its key.
    EXPECT_NE(e.run.output.find("IWI Names Linked: 2 (66.7%)\n"), std::string::npos) << e.run;
    EXPECT_EQ(e.files, (std::vector<std::string>{"1002.dds", "sky_day.dds", "terrain_rock.dds"}));
}

TEST(PilkBuildExport, WithoutUsableDatabaseFilesAreNamedByKey)
{
    support::TempDir dir;
    const ExportRun e = ExportWith(dir, {});
    // With an empty vEvoVizo folder the linker reports Error, links nothing, and every file is
    // named by key.
    EXPECT_NE(e.run.output.find("\nPreparing IWI Linker  Error\n"), std::string::npos) << e.run;
    EXPECT_NE(e.run.output.find("IWI Names Linked: 0 (0%)\n"), std::string::npos) << e.run;
    EXPECT_EQ(e.files, (std::vector<std::string>{"1000.dds", "1001.dds", "1002.dds"}));

    support::TempDir other;
    // With -l the linker is never prepared: its lines are absent and key 1000 stays "1000.dds"
    // despite its database entry.
    const ExportRun off = ExportWith(other, {"1000\trock\n"}, {"-l"});
    EXPECT_EQ(off.run.output.find("Preparing IWI Linker"), std::string::npos) << off.run;
    EXPECT_EQ(off.run.output.find("IWI Names Linked"), std::string::npos) << off.run;
    EXPECT_EQ(off.files, (std::vector<std::string>{"1000.dds", "1001.dds", "1002.dds"}));
}

} // namespace
