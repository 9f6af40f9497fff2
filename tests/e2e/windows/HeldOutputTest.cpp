// An output that another program holds open (an image viewer, an indexer, a virus
// scanner): the replacing rename is tried again while it is held for a moment, and a file
// held throughout is named as in use.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <windows.h>

namespace {

using namespace fixture;
namespace fs = std::filesystem;

bool HasTemporary(const std::string& folder)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::u8path(folder), error))
        if (entry.path().extension() == ".partial")
            return true;
    return false;
}

struct HeldOutput {
    support::TempDir dir;
    Bytes first, second;
    HeldOutput()
    {
        WriteFile(dir / "first.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 8, 8, false, 0, 1))}));
        WriteFile(dir / "second.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 8, 8, false, 0, 2))}));
        EXPECT_EQ(support::RunTool({"-f", dir / "first.ipak", "-l", "-o", dir / "whole1"}).exitCode, 0);
        EXPECT_EQ(support::RunTool({"-f", dir / "second.ipak", "-l", "-o", dir / "whole2"}).exitCode, 0);
        first = ReadFile(dir / "whole1/1000.dds");
        second = ReadFile(dir / "whole2/1000.dds");
        EXPECT_NE(first, second);
        fs::create_directories(fs::u8path(dir / "out"));
        WriteFile(dir / "out/1000.dds", first);
    }
    // The second archive written with -u over the first's file while it is held open
    // (sharing reading and writing, not deletion, as most programs open files), let go
    // `holdAfterRename` after the tool's rename has been seen waiting. The handle is not
    // inherited, so the tool's process does not hold it too.
    support::RunResult ReplaceWhileHeld(std::chrono::milliseconds holdAfterRename)
    {
        const HANDLE holder = CreateFileW(fs::u8path(dir / "out/1000.dds").wstring().c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(holder, INVALID_HANDLE_VALUE);
        auto run = std::async(std::launch::async, [this] {
            support::RunOptions options;
            options.timeLimit = 120;
            return support::RunTool({"-f", dir / "second.ipak", "-l", "-u", "-o", dir / "out"}, options);
        });
        // The temporary stays while its rename waits; the tool ends within its time limit.
        while (run.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready && !HasTemporary(dir / "out")) {
        }
        std::this_thread::sleep_for(holdAfterRename);
        CloseHandle(holder);
        return run.get();
    }
};

TEST(HeldOutput, HeldForAMomentIsReplaced)
{
    HeldOutput held;
    const support::RunResult run = held.ReplaceWhileHeld(std::chrono::milliseconds(300));
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_EQ(ReadFile(held.dir / "out/1000.dds"), held.second);
    EXPECT_EQ(support::ListFiles(held.dir / "out"), std::vector<std::string>{"1000.dds"});
}

TEST(HeldOutput, HeldThroughoutIsNamedAsInUse)
{
    HeldOutput held;
    const support::RunResult run = held.ReplaceWhileHeld(std::chrono::seconds(10));
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.output.find("Not Written: 1000.dds: in use by another program\n"), std::string::npos) << run;
    EXPECT_EQ(ReadFile(held.dir / "out/1000.dds"), held.first);
    EXPECT_EQ(support::ListFiles(held.dir / "out"), std::vector<std::string>{"1000.dds"});
}

} // namespace
