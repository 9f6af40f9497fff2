// What only POSIX systems let a test arrange: a named pipe or a device under an archive's
// name, names that hold escape sequences, and a listing into a full disk or a closed
// standard output.
#include "fixture/Fixture.h"
#include "platform/Platform.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace fixture;

const Bytes& SmallArchive()
{
    static const Bytes archive = ArchiveOfImages({MakeImage(Describe(DXT1, 8, 8)), MakeImage(Describe(BGR8, 4, 4))});
    return archive;
}

// Every run may end only by the tool's own choice: a hang is cut short and fails.
support::RunOptions Limited()
{
    support::RunOptions options;
    options.timeLimit = 60;
    return options;
}

struct Folder {
    support::TempDir dir;
    std::string pipe = dir / "pipe.ipak";
    std::string device = dir / "zero.ipak";
    std::string archive = dir / "good.ipak";
    Folder()
    {
        EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        std::filesystem::create_symlink("/dev/zero", device);
        WriteFile(archive, SmallArchive());
    }
};

TEST(NotAnArchivePosix, PipeOrDeviceIsRefusedAtOnce)
{
    const Folder folder;
    for (const std::string& path : {folder.pipe, folder.device})
        for (const char* mode : {"-l", "-list"}) {
            const support::RunResult run = support::RunTool({mode, "-o", folder.dir / "out", "-f", path}, Limited());
            // A listing into a pipe has its status lines on standard error.
            const std::string text = run.output + run.errors;
            EXPECT_EQ(run.exitCode, 1) << run;
            EXPECT_NE(text.find("\nFile Not Valid\n"), std::string::npos) << run;
            EXPECT_EQ(text.find("Loading"), std::string::npos) << run;
        }

    const support::RunResult several = support::RunTool(
        {"-l", "-o", folder.dir / "out", folder.pipe, folder.archive, folder.device}, Limited());
    EXPECT_EQ(several.exitCode, 1) << several;
    EXPECT_NE(several.output.find("File Not Valid: " + folder.pipe + "\n"), std::string::npos) << several;
    EXPECT_NE(several.output.find("File Not Valid: " + folder.device + "\n"), std::string::npos) << several;
    EXPECT_NE(several.output.find("Archives Exported: 1 of 3\n"), std::string::npos) << several;
    EXPECT_EQ(support::ListFiles(folder.dir / "out/good"), (std::vector<std::string>{"1000.dds", "1001.dds"}));
}

// The backend itself never waits on a pipe: opening one for reading is refused. Tried in
// a child with an alarm, so a wait ends the child, not the suite.
TEST(NotAnArchivePosix, OpeningAPipeDoesNotWait)
{
    const Folder folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);
        const Platform::FileHandle file = Platform::OpenForReading(folder.pipe.c_str());
        const Platform::FileHandle regular = Platform::OpenForReading(folder.archive.c_str());
        std::uint8_t magic[4] = {};
        const bool ok = file == Platform::InvalidFile && regular != Platform::InvalidFile &&
                        Platform::ReadBytes(regular, magic, 4) == 4;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(NotAnArchivePosix, EscapeSequencesInANameShowAsQuestionMarks)
{
    support::TempDir dir;
    const std::string archive = dir / "a\x1b[2J\x1b]0;title\x07\x7F\xC2\x85.ipak";
    WriteFile(archive, SmallArchive());
    const support::RunResult run = support::RunTool({"-l", "-o", dir / "out", archive, dir / "\x1b[H.ipak"});
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.output.find("Loading: a?[2J?]0;title???.ipak  OK"), std::string::npos) << run;
    EXPECT_NE(run.output.find("File Not Valid: " + dir.path() + "/?[H.ipak\n"), std::string::npos) << run;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run;
    EXPECT_EQ(run.output.find('\x07'), std::string::npos) << run;
}

// The tool with standard output redirected by the shell, as `redirect` says.
support::RunResult ListInto(const std::string& redirect, const std::string& archive)
{
    return support::Run("/bin/sh", {"-c", "exec \"$0\" -l -list -f \"$1\" " + redirect, support::ToolPath(), archive},
                        Limited());
}

TEST(NotAnArchivePosix, ListingThatCannotBeWrittenFails)
{
    const Folder folder;
    const support::RunResult full = ListInto(">/dev/full", folder.archive);
    EXPECT_EQ(full.exitCode, 1) << full;
    EXPECT_NE(full.errors.find("Listed: 2\n"), std::string::npos) << full;
    EXPECT_NE(full.errors.find("\nListing Not Written: disk full\n\n\nPress Any Key to continue..."),
              std::string::npos)
        << full;

    const support::RunResult closed = ListInto(">&-", folder.archive);
    EXPECT_EQ(closed.exitCode, 1) << closed;
    EXPECT_NE(closed.errors.find("\nListing Not Written: the system refused it\n"), std::string::npos) << closed;

    const support::RunResult written = ListInto(">/dev/null", folder.archive);
    EXPECT_EQ(written.exitCode, 0) << written;
    EXPECT_EQ(written.errors.find("Not Written"), std::string::npos) << written;
}

} // namespace
