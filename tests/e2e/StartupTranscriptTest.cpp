// The tool's console from start to end, as a user or a script sees it.
#include "fixture/Fixture.h"
#include "support/Golden.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

namespace {

using support::RunTool;

// One transcript case: golden names both the expected transcript and the instantiated test, and
// exitCode is the status the run must end with.
struct StartupCase {
    const char* golden;
    std::vector<std::string> arguments; // "@" stands for the case's temporary folder
    int exitCode;
};

class Startup : public ::testing::TestWithParam<StartupCase> {};

TEST_P(Startup, PrintsItsTranscriptAndExitStatus)
{
    // These are the files the cases name through '@': a text file with the wrong extension, an
    // .ipak of filler bytes and a six-byte .ipak for the cut-short header; nowhere.ipak is never
    // created.
    support::TempDir dir;
    fixture::WriteFile(dir / "not_an_archive.txt", fixture::Bytes(64, 'x'));
    fixture::WriteFile(dir / "wrong_magic.ipak", fixture::Bytes(64, 'x'));
    fixture::WriteFile(dir / "short.ipak", fixture::Bytes{'K', 'A', 'P', 'I', 0, 0});
    std::vector<std::string> arguments;
    // Only a leading '@' is rewritten, so '@/short.ipak' becomes the folder's path plus
    // '/short.ipak'; the empty -only pattern reads its terminating null as a[0] and passes
    // unchanged.
    for (const std::string& a : GetParam().arguments)
        arguments.push_back(a[0] == '@' ? dir.path() + a.substr(1) : a);

    const support::RunResult run = RunTool(arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "colour escapes in piped output";
    // A refused archive is named by its path, which holds the temporary folder.
    std::string transcript = run.output;
    // Each occurrence of the folder path becomes '@', so the golden files hold no per-run folder
    // name; the next search resumes at the '@' just written.
    for (std::size_t at = transcript.find(dir.path()); at != std::string::npos; at = transcript.find(dir.path(), at))
        transcript.replace(at, dir.path().size(), "@");
    EXPECT_GOLDEN(GetParam().golden, transcript);
}

// Status 0 for help and no arguments, 2 for misused options, 1 when an archive is missing or
// refused.
const StartupCase Cases[] = {
    {"no_arguments", {}, 0},
    {"help", {"--help"}, 0},
    {"missing_file_option", {"-d", "-o", "P"}, 2},
    {"unknown_options", {"-f", "@/nowhere.ipak", "--png", "-l", "-PNG", "--png"}, 1},
    {"path_does_not_exist", {"@/nowhere.ipak"}, 1},
    {"lone_option_name", {"-png"}, 2},
    {"lone_unknown_option_name", {"--png"}, 2},
    {"empty_file_option", {"-f", "-d", "-l"}, 1},
    {"wrong_extension", {"-f", "@/not_an_archive.txt", "-l"}, 1},
    {"wrong_magic", {"@/wrong_magic.ipak"}, 1},
    {"header_cut_short", {"-f", "@/short.ipak", "-l"}, 1},
    {"empty_only_pattern", {"-f", "@/wrong_magic.ipak", "-only", ""}, 2},
    {"several_archives_each_refused", {"@/wrong_magic.ipak", "@/nowhere.ipak", "@/short.ipak"}, 1},
};

// The golden name becomes the test name, so each must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Transcripts, Startup, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<StartupCase>& info) { return info.param.golden; });

TEST(Startup, ColourOnlyOnATerminal)
{
    // NO_COLOR set and output piped: not one escape byte.
    const support::RunResult run = RunTool({}, support::RunOptions{{"NO_COLOR=1"}, -1, ""});
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
}

} // namespace

namespace {

// An option's name names the archive when a file of that name exists.
TEST(Startup, LoneArgumentThatIsAFileIsTheArchive)
{
    support::TempDir dir;
    fixture::WriteFile(dir / "-x.ipak", fixture::ArchiveOfImages({fixture::MakeImage(fixture::Describe(fixture::DXT1, 8, 8))}));
    // The copy runs with dir as its working directory, so '-x.ipak' resolves to the file written
    // here and the default 'exported' folder is looked for in dir.
    const std::string tool = support::CopyToolInto(dir.path());
    support::RunOptions options;
    options.workingDirectory = dir.path();
    const support::RunResult run = support::Run(tool, {"-x.ipak"}, options);
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_NE(run.output.find("Loading: -x.ipak  OK"), std::string::npos) << run;
    EXPECT_EQ(support::ListFiles(dir / "exported"), std::vector<std::string>{"1000.dds"});
}

} // namespace
