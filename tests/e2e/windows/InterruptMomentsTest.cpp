// Ctrl-C at twenty moments of an export whose closes never end, each drawn from a fixed
// seed (a failure names its seed and moment, so it can be run again): the console handler
// removes every temporary, though the close pool still holds the files open. The Ctrl-C
// comes from the host, as Wine delivers it (tests/e2e/windows/interrupt_moments.py).
//
// Disabled: that delivery is not deterministic. In one of four runs through ctest (none of
// four when the script ran alone), two of the twenty Ctrl-Cs were never handled: the run
// stopped making files, its handler removed nothing, and its closes ended a minute later
// (seed 37, runs 0 and 19). Whether Wine lost the event or the process hung taking it is
// not settled; a console control event sent by a helper attached to the program's console
// (GenerateConsoleCtrlEvent) is the way to try next.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

namespace {

using namespace fixture;

TEST(Interrupt, DISABLED_CtrlCAtTwentyMomentsLeavesNoTemporary)
{
    if (!support::HostPythonAvailable())
        GTEST_SKIP() << "needs the host's Python, which sends the Ctrl-C";
    constexpr int Images = 100, Runs = 20, Seed = 37; // more than the close pool holds
    const support::TempDir dir;
    std::vector<Image> images;
    for (int i = 0; i < Images; ++i)
        images.push_back(MakeImage(Describe(DXT1, 16, 16, true, 0, std::uint32_t(i + 1))));
    WriteFile(dir / "big.ipak", ArchiveOfImages(images, EntryLayout{{Chunk::Lzo, Chunk::Raw}, 2048, 3, 0}));
    const support::RunResult run = support::RunHostPython(
        std::string(SKYREND_SOURCE_DIR) + "/tests/e2e/windows/interrupt_moments.py",
        {support::ToolPath(), dir / "big.ipak", dir.path(), std::to_string(Runs), std::to_string(Seed)}, 800);
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_NE(run.output.find("ok interrupted 20 runs"), std::string::npos) << run;
}

} // namespace
