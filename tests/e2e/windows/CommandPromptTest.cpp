// The tool typed at a command prompt: cmd.exe passes a wildcard on as typed, and its
// redirection makes standard output a file.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace fixture;
namespace fs = std::filesystem;

struct Prompt {
    support::TempDir dir;
    Prompt()
    {
        fs::create_directories(fs::u8path(dir / "zone/sub"));
        WriteFile(dir / "zone/b.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 8, 8))}));
        WriteFile(dir / "zone/A.IPAK", ArchiveOfImages({MakeImage(Describe(DXT5, 8, 8)), MakeImage(Describe(BGR8, 4, 4))}));
        WriteFile(dir / "zone/notes.txt", Bytes(16, 'x'));
        WriteFile(dir / "zone/sub/c.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 4, 4))}));
        support::CopyToolInto(dir.path());
    }
    // `cmd /c LINE` in the test's folder, the tool's copy beside it.
    support::RunResult Type(const std::string& line) const
    {
        const char* shell = std::getenv("ComSpec");
        support::RunOptions options;
        options.workingDirectory = dir.path();
        return support::Run(shell != nullptr ? shell : "C:\\windows\\system32\\cmd.exe", {"/c", line}, options);
    }
};

TEST(CommandPrompt, WildcardIsExpandedByTheTool)
{
    const Prompt prompt;
    const support::RunResult run = prompt.Type("Pell_Skyrend_iPak.exe -l -o out zone\\*.ipak");
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const std::size_t first = run.output.find("Loading: A.IPAK  OK");
    const std::size_t second = run.output.find("Loading: b.ipak  OK");
    EXPECT_NE(first, std::string::npos) << run.output;
    EXPECT_LT(first, second) << run.output;
    EXPECT_NE(run.output.find("\nArchives Exported: 2 of 2\n"), std::string::npos) << run.output;
    EXPECT_EQ(support::ListFiles(prompt.dir / "out"), (std::vector<std::string>{"A", "b"}));
    EXPECT_EQ(support::ListFiles(prompt.dir / "out/A"), (std::vector<std::string>{"1000.dds", "1001.dds"}));
}

TEST(CommandPrompt, ListingIntoAFileHoldsTheTableAlone)
{
    const Prompt prompt;
    const support::RunResult run = prompt.Type("Pell_Skyrend_iPak.exe -list -l -f zone\\A.IPAK > list.tsv");
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("iPack Contains: 2 iwi's\nListed: 2\n"), std::string::npos) << run.errors;
    const Bytes file = ReadFile(prompt.dir / "list.tsv");
    const std::string text(file.begin(), file.end());
    EXPECT_EQ(text.rfind("Index\tKey\tName\tFormat\tWidth\tHeight\tLevels\tKind\tStored\tFile\r\n0\t1000\t\tDXT5\t", 0), 0u)
        << text;
    EXPECT_NE(text.find("\r\n1\t1001\t\tBGR8\t4\t4\t1\ttexture\t"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 11), "\t1001.dds\r\n") << text;
}

} // namespace

namespace {

// "Z:" and "Z:zone" name the drive's current folder and a folder in it, as every Windows
// program takes them: for the folder listed and for each of its files alike.
TEST(CommandPrompt, DriveWithoutSeparatorIsItsCurrentFolder)
{
    const Prompt prompt;
    const std::string drive = prompt.dir.path().substr(0, 2);
    if (drive.size() != 2 || drive[1] != ':')
        GTEST_SKIP() << "the temporary folder has no drive letter: " << prompt.dir.path();
    const std::pair<std::string, std::string> cases[] = {
        {"zone", drive}, {"zone", drive + "*.ipak"}, {"", drive + "zone"}, {"", drive + "zone\\*.ipak"}};
    int n = 0;
    for (const auto& [folder, argument] : cases) {
        support::RunOptions options;
        options.workingDirectory = folder.empty() ? prompt.dir.path() : prompt.dir / folder;
        const std::string out = prompt.dir / ("out" + std::to_string(n++));
        const support::RunResult run = support::RunTool({"-l", "-o", out, argument}, options);
        EXPECT_EQ(run.exitCode, 0) << argument << "\n" << run;
        EXPECT_NE(run.output.find("\nArchives Exported: 2 of 2\n"), std::string::npos) << run;
        EXPECT_NE(run.output.find("Loading: A.IPAK  OK"), std::string::npos) << run;
        EXPECT_EQ(support::ListFiles(out), (std::vector<std::string>{"A", "b"})) << argument;
    }
}

// "-o Z:" writes into the drive's current folder, temporaries included: a temporary made by
// a separator scan of its own was ".Z:1000.dds.partial", a stream of a file in another folder.
TEST(CommandPrompt, DriveAloneAsOutputFolderMakesNoNameWithAColon)
{
    const Prompt prompt;
    const std::string drive = prompt.dir.path().substr(0, 2);
    if (drive.size() != 2 || drive[1] != ':')
        GTEST_SKIP() << "the temporary folder has no drive letter: " << prompt.dir.path();
    fs::create_directories(fs::u8path(prompt.dir / "here"));
    support::RunOptions options;
    options.workingDirectory = prompt.dir / "here";
    const support::RunResult run = support::RunTool({"-l", "-png", "-o", drive, prompt.dir / "zone/b.ipak"}, options);
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_EQ(support::ListFiles(prompt.dir / "here"), (std::vector<std::string>{"1000.dds", "1000.png"}));
    for (const auto& entry : fs::recursive_directory_iterator(fs::u8path(prompt.dir.path()))) {
        const std::string name = entry.path().filename().u8string();
        EXPECT_EQ(name.find(':'), std::string::npos) << name;
        EXPECT_NE(name.front(), '.') << name;
    }
}

} // namespace
