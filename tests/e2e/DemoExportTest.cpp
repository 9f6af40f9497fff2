// The first run a new user makes: the demo script exports the demo archive with names
// from its own database, and every file shows the picture it was drawn to show.
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string Source = SKYREND_SOURCE_DIR;
const std::string Binaries = SKYREND_BINARY_DIR;

TEST(DemoExport, NamesEveryListedTextureAndShowsTheIntendedPictures)
{
#ifdef _WIN32
    GTEST_SKIP() << "the demo script is a bash script run on the build machine";
#endif
    if (!support::Exists("/bin/bash"))
        GTEST_SKIP() << "the demo script is a bash script";
    support::TempDir dir;
    const support::RunResult run = support::Run("/bin/bash", {Source + "/scripts/demo.sh", Binaries, dir / "demo"});
    ASSERT_EQ(run.exitCode, 0) << run << run.errors;
    EXPECT_EQ(run.output.find("Error"), std::string::npos) << run;
    EXPECT_NE(run.output.find("Preparing IWI Linker  OK\n"), std::string::npos) << run;
    EXPECT_NE(run.output.find("DDS Exported: 8\nIWI Names Linked: 7 (87.5%)\n"), std::string::npos) << run;
    EXPECT_FALSE(support::Exists(Binaries + "/vEvoVizo/demo.pilk")) << "the demo's names leaked beside the build's tool";

    const support::RunResult check =
        support::Run("/usr/bin/python3", {Source + "/tests/readers/demo_check.py", dir / "demo/exported"});
    EXPECT_EQ(check.exitCode, 0) << check << check.errors;
}

} // namespace
