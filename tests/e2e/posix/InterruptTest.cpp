// Interruptions: a run killed outright in the middle of a large export leaves only
// complete files under final names, and the next run finishes the job with outputs
// identical to an uninterrupted run; a run asked to terminate while its closes wait
// leaves no temporary either, at whatever moment it comes; Ctrl-C on a terminal gives the
// terminal back with its colours reset.
#include "e2e/FaultHarness.h"
#include "foundation/ClosePool.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <random>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace fixture;

constexpr int PollMilliseconds = 30000;

Bytes ManyImages(int count, int format, int size, bool chain)
{
    std::vector<Image> images;
    for (int i = 0; i < count; ++i) {
        ImageDescription desc;
        desc.format = format;
        desc.width = desc.height = size;
        desc.mipChain = chain;
        desc.seed = std::uint32_t(i + 1);
        images.push_back(MakeImage(desc));
    }
    return ArchiveOfImages(images, EntryLayout{{Chunk::Lzo, Chunk::Raw}, 2048, 3, 0});
}

// Starts the tool with every standard stream on /dev/null and `environment` (NAME=value
// entries) added; returns its process id.
pid_t StartTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
{
    const pid_t child = fork();
    if (child == 0) {
        for (const std::string& setting : environment)
            putenv(const_cast<char*>(setting.c_str()));
        // As from a terminal, even when the suite runs under nohup.
        signal(SIGHUP, SIG_DFL);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        const std::string program = support::ToolPath();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// Waits until `count` temporary outputs have been created in `folder` (the last one is
// then being written); false when the run ends or stalls first.
bool WaitForTemporaries(int watch, int count)
{
    alignas(inotify_event) char buffer[65536];
    int seen = 0;
    while (seen < count) {
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, PollMilliseconds) <= 0)
            return false;
        const ssize_t n = read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && faults::IsTemporary(event->name))
                ++seen;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return true;
}

TEST(Interrupt, KilledMidExportLeavesCompleteFilesAndTheNextRunFinishes)
{
    constexpr int Images = 600;
    support::TempDir dir;
    WriteFile(dir / "big.ipak", ManyImages(Images, DXT5, 64, true));
    const support::RunResult whole = faults::RunBounded({"-f", dir / "big.ipak", "-l", "-o", dir / "whole"});
    ASSERT_EQ(whole.exitCode, 0) << whole;
    const std::vector<std::string> expected = support::ListFiles(dir / "whole");
    ASSERT_EQ(expected.size(), std::size_t(Images));

    std::filesystem::create_directory(dir / "out");
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, (dir / "out").c_str(), IN_CREATE), 0);
    const pid_t tool = StartTool({"-f", dir / "big.ipak", "-l", "-o", dir / "out"});
    const bool midway = WaitForTemporaries(watch, 40);
    kill(tool, SIGKILL);
    int status = 0;
    waitpid(tool, &status, 0);
    close(watch);
    ASSERT_TRUE(midway) << "exit status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run ended before it was killed";

    const std::vector<std::string> finals = faults::FinalFiles(dir / "out");
    EXPECT_GE(finals.size(), 30u);
    EXPECT_LT(finals.size(), std::size_t(Images));
    // Temporaries of the files being written and of those whose close was still pending.
    EXPECT_LE(faults::TemporaryFiles(dir / "out").size(), std::size_t(Pell::ClosePool::MaxFilesInHand + 1));
    for (const std::string& name : finals)
        EXPECT_EQ(ReadFile(dir / "out/" + name), ReadFile(dir / "whole/" + name)) << name;

    // A temporary left by an earlier interrupted run, for an output not written yet: it
    // must neither count as that output nor survive the next run.
    const std::string last = std::to_string(1000 + Images - 1) + ".dds";
    ASSERT_FALSE(support::Exists(dir / "out/" + last));
    const Bytes lastWhole = ReadFile(dir / "whole/" + last);
    WriteFile(dir / "out/." + last + ".partial", Bytes(lastWhole.begin(), lastWhole.begin() + 1000));

    const support::RunResult resumed = faults::RunBounded({"-f", dir / "big.ipak", "-l", "-o", dir / "out"});
    EXPECT_EQ(resumed.exitCode, 0) << resumed;
    EXPECT_NE(resumed.output.find("DDS Exported: " + std::to_string(Images) + "\n"), std::string::npos);
    EXPECT_EQ(support::ListFiles(dir / "out"), expected);
    for (const std::string& name : expected)
        EXPECT_EQ(ReadFile(dir / "out/" + name), ReadFile(dir / "whole/" + name)) << name;
}

// A request to terminate, and the terminal closing under the run, alike.
class InterruptBySignal : public testing::TestWithParam<int> {};

TEST_P(InterruptBySignal, WhileClosesWaitLeavesNoTemporary)
{
    const int signalNumber = GetParam();
    constexpr int Images = 400;
    support::TempDir dir;
    WriteFile(dir / "big.ipak", ManyImages(Images, DXT5, 32, true));
    const support::RunResult whole = faults::RunBounded({"-f", dir / "big.ipak", "-l", "-o", dir / "whole"});
    ASSERT_EQ(whole.exitCode, 0) << whole;

    std::filesystem::create_directory(dir / "out");
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, (dir / "out").c_str(), IN_CREATE), 0);
    // Every close waits a tenth of a second: the files in hand fill up and wait there.
    const pid_t tool = StartTool({"-f", dir / "big.ipak", "-l", "-o", dir / "out"}, {"SKYREND_CLOSE_DELAY_MS=100"});
    const bool midway = WaitForTemporaries(watch, 100);
    kill(tool, signalNumber);
    int status = 0;
    waitpid(tool, &status, 0);
    close(watch);
    ASSERT_TRUE(midway) << "exit status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "the run ended before it was stopped";

    EXPECT_EQ(faults::TemporaryFiles(dir / "out"), std::vector<std::string>{});
    const std::vector<std::string> finals = faults::FinalFiles(dir / "out");
    EXPECT_LT(finals.size(), std::size_t(Images));
    for (const std::string& name : finals)
        EXPECT_EQ(ReadFile(dir / "out/" + name), ReadFile(dir / "whole/" + name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Interrupt, InterruptBySignal, testing::Values(SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Terminated" : "HungUp");
                         });

// Interrupted at twenty moments each, picked from a fixed seed (the moment of a failure is
// in its message, so it can be run again): the terminal closing, and Ctrl-C as the tool
// receives it. Every close waits a minute (the longest the hook takes), so no run ends
// before its signal whatever the machine's speed: the files begun are all temporaries,
// open in the close pool's hands (up to its bound), and each run must leave none of them.
class InterruptAtMoments : public testing::TestWithParam<int> {};

TEST_P(InterruptAtMoments, LeaveNoTemporary)
{
    const int signalNumber = GetParam();
    constexpr int Images = 100, Runs = 20; // more images than the pool holds files
    support::TempDir dir;
    WriteFile(dir / "big.ipak", ManyImages(Images, DXT1, 16, true));

    std::mt19937 moments(37u + unsigned(signalNumber));
    for (int run = 0; run < Runs; ++run) {
        const int moment = std::uniform_int_distribution<int>(1, int(Pell::ClosePool::MaxFilesInHand))(moments);
        SCOPED_TRACE("run " + std::to_string(run) + ": signal " + std::to_string(signalNumber) + " after " +
                     std::to_string(moment) + " temporaries");
        const std::string out = dir / ("out" + std::to_string(run));
        std::filesystem::create_directory(out);
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, out.c_str(), IN_CREATE), 0);
        const pid_t tool = StartTool({"-f", dir / "big.ipak", "-l", "-o", out}, {"SKYREND_CLOSE_DELAY_MS=60000"});
        const bool reached = WaitForTemporaries(watch, moment);
        kill(tool, signalNumber);
        int status = 0;
        waitpid(tool, &status, 0);
        close(watch);
        ASSERT_TRUE(reached) << "exit status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "exit status " << status;
        EXPECT_EQ(support::ListFiles(out), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Interrupt, InterruptAtMoments, testing::Values(SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "Interrupted" : "HungUp");
                         });

// Everything the terminal received, up to the child's end.
std::string ReadUntilClosed(int master, const char* interruptAfter)
{
    std::string transcript;
    bool interrupted = false;
    char buffer[4096];
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, PollMilliseconds) <= 0)
            break;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break; // EIO once the child has closed its side
        transcript.append(buffer, std::size_t(n));
        if (!interrupted && transcript.find(interruptAfter) != std::string::npos) {
            const char ctrlC = 0x03; // the terminal turns it into SIGINT for the tool
            interrupted = write(master, &ctrlC, 1) == 1;
        }
    }
    return transcript;
}

TEST(Interrupt, CtrlCOnATerminalResetsItsColours)
{
    support::TempDir dir;
    WriteFile(dir / "many.ipak", ManyImages(4000, DXT1, 4, false));
    const std::string archive = dir / "many.ipak", out = dir / "out";

    int master = -1;
    const pid_t tool = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(tool, 0);
    if (tool == 0) {
        unsetenv("NO_COLOR");
        setenv("TERM", "xterm", 1);
        const std::string program = support::ToolPath();
        execl(program.c_str(), program.c_str(), "-f", archive.c_str(), "-l", "-o", out.c_str(), nullptr);
        _exit(127);
    }
    const std::string transcript = ReadUntilClosed(master, "Progress: ");
    int status = 0;
    waitpid(tool, &status, 0);
    close(master);

    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << transcript;
    // Interrupted in the middle of the export, while the progress bar's colours were set.
    EXPECT_EQ(transcript.find("DDS Exported: "), std::string::npos) << "the export finished first";
    EXPECT_NE(transcript.find("\x1b[0;9"), std::string::npos) << "no colour was ever set";
    const std::size_t lastEscape = transcript.rfind("\x1b[");
    ASSERT_NE(lastEscape, std::string::npos);
    EXPECT_EQ(transcript.substr(lastEscape), "\x1b[0m");
}

} // namespace
