// What an interrupted run leaves under an output's temporary name is replaced by a fresh
// file: never written through (a hard link shares its data with a file elsewhere) and
// never reused (a longer leftover must not leave its tail in the output).
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace fixture;

TEST(StaleTemporary, IsReplacedWhateverStandsThere)
{
    enum class Leftover { HardLink, LongerFile };
    for (const Leftover leftover : {Leftover::HardLink, Leftover::LongerFile}) {
        SCOPED_TRACE(leftover == Leftover::HardLink ? "hard link" : "longer file");
        support::TempDir dir;
        ImageDescription desc;
        desc.format = DXT1;
        desc.width = desc.height = 8;
        const Image image = MakeImage(desc);
        WriteFile(dir / "a.ipak", ArchiveOfImages({image}));
        const Bytes outside(4096, 0x77);
        WriteFile(dir / "outside", outside);
        std::filesystem::create_directory(dir / "out");
        if (leftover == Leftover::HardLink)
            std::filesystem::create_hard_link(dir / "outside", dir / "out/.1000.dds.partial");
        else
            WriteFile(dir / "out/.1000.dds.partial", outside);

        const support::RunResult run = support::RunTool({"-f", dir / "a.ipak", "-l", "-o", dir / "out"});
        EXPECT_EQ(run.exitCode, 0) << run;
        EXPECT_EQ(ReadFile(dir / "outside"), outside);
        EXPECT_EQ(support::ListFiles(dir / "out"), std::vector<std::string>{"1000.dds"});
        const Bytes written = ReadFile(dir / "out/1000.dds");
        ASSERT_EQ(written.size(), 128 + image.DdsPayload().size());
        EXPECT_EQ(Bytes(written.begin() + 128, written.end()), image.DdsPayload());
    }
}

} // namespace
