// On Windows the archive is opened without sharing, so nothing can change it during an
// export: while another handle holds it open, the tool refuses it on the Loading line.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace fixture;

TEST(ArchiveSharing, HeldOpenElsewhereIsRefusedAndReleasedIsRead)
{
    support::TempDir dir;
    WriteFile(dir / "a.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 4, 4, false))}));
    {
        std::ifstream holder(std::filesystem::u8path(dir / "a.ipak"), std::ios::binary);
        ASSERT_TRUE(holder.is_open());
        const support::RunResult held = support::RunTool({"-f", dir / "a.ipak", "-l", "-o", dir / "held"});
        EXPECT_EQ(held.exitCode, 1);
        EXPECT_NE(held.output.find("a.ipak  Error"), std::string::npos) << held;
        EXPECT_EQ(support::ListFiles(dir / "held"), std::vector<std::string>{});
    }
    const support::RunResult released = support::RunTool({"-f", dir / "a.ipak", "-l", "-o", dir / "released"});
    EXPECT_EQ(released.exitCode, 0) << released;
    EXPECT_EQ(support::ListFiles(dir / "released"), std::vector<std::string>{"1000.dds"});
}

} // namespace
