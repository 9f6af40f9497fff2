// What only POSIX systems let a test arrange: a star in a file's name, links between
// folders, and a listing on a real terminal.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace fixture;
namespace fs = std::filesystem;

const Bytes& SmallArchive()
{
    static const Bytes archive = ArchiveOfImages({MakeImage(Describe(DXT1, 8, 8)), MakeImage(Describe(BGR8, 4, 4))});
    return archive;
}

TEST(ArchiveArgumentsPosix, PatternThatNamesAFileIsThatFile)
{
    support::TempDir dir;
    WriteFile(dir / "r*.ipak", SmallArchive());
    WriteFile(dir / "rock.ipak", SmallArchive());
    const support::RunResult run = support::RunTool({"-l", "-o", dir / "out", dir / "r*.ipak"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Loading: r*.ipak  OK"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("rock.ipak"), std::string::npos) << run.output;
    EXPECT_EQ(support::ListFiles(dir / "out"), (std::vector<std::string>{"1000.dds", "1001.dds"}));
}

// A link to a folder stands for that folder; links to folders inside it, a loop among
// them, are not entered.
TEST(ArchiveArgumentsPosix, LinkToAFolderIsThatFolder)
{
    support::TempDir dir;
    fs::create_directories(dir / "real");
    WriteFile(dir / "real/b.ipak", SmallArchive());
    WriteFile(dir / "real/a.ipak", SmallArchive());
    fs::create_directory_symlink(dir / "real", dir / "link");
    fs::create_directory_symlink(dir.path(), dir / "real/up.ipak");
    const support::RunResult run = support::RunTool({"-l", "-o", dir / "out", dir / "link", dir / "link/*"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\nArchives Exported: 4 of 4\n"), std::string::npos) << run.output;
    EXPECT_EQ(support::ListFiles(dir / "out"), (std::vector<std::string>{"a", "a (2)", "b", "b (2)"}));
}

// Everything the tool writes to a terminal, with a key pressed when it asks for one.
std::string RunOnATerminal(const std::vector<std::string>& arguments)
{
    int master = -1;
    const pid_t tool = forkpty(&master, nullptr, nullptr, nullptr);
    if (tool == 0) {
        setenv("NO_COLOR", "1", 1);
        std::vector<char*> argv;
        const std::string program = support::ToolPath();
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    std::string transcript;
    bool pressed = false;
    char buffer[4096];
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 30000) <= 0)
            break;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break; // EIO once the child has closed its side
        transcript.append(buffer, std::size_t(n));
        if (!pressed && transcript.find("Press Any Key to continue...") != std::string::npos)
            pressed = write(master, "x", 1) == 1;
    }
    int status = 0;
    waitpid(tool, &status, 0);
    close(master);
    return transcript;
}

TEST(ArchiveArgumentsPosix, ListingOnATerminalKeepsItsBlock)
{
    support::TempDir dir;
    WriteFile(dir / "a.ipak", SmallArchive());
    // The terminal ends its lines with CR LF.
    const std::string transcript = RunOnATerminal({"-f", dir / "a.ipak", "-list", "-l", "--png"});
    EXPECT_NE(transcript.find("*\r\nUnknown Option Ignored: --png\r\n"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("Loading: a.ipak  OK\r\niPack Contains: 2 iwi's\r\n"
                              "Index\tKey\tName\tFormat\tWidth\tHeight\tLevels\tKind\tStored\tFile\r\n0\t1000\t"),
              std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("\t1001.dds\r\nListed: 2\r\n"), std::string::npos) << transcript;
}

} // namespace
