// Whether existing output files are written again: -u, -a and the automatic override.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace fixture;

struct UpdateCase {
    const char* name;
    int existingDds;              // .dds files already in the output folder, the target among them
    std::vector<std::string> flags;
    bool rewritten;
};

class UpdateMode : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateMode, DecidesWhetherExistingFilesAreWrittenAgain)
{
    const UpdateCase& c = GetParam();
    ImageSpec desc;
    const Image image = MakeImage(desc);
    support::TempDir dir;
    WriteFile(dir / "u.ipak", ArchiveOfImages({image}));
    const Bytes stale{'s', 't', 'a', 'l', 'e'};
    std::vector<std::string> args{"-f", dir / "u.ipak", "-l", "-o", dir / "out"};
    std::filesystem::create_directories(dir / "out");
    WriteFile(dir / "out/1000.dds", stale);
    for (int i = 1; i < c.existingDds; ++i)
        WriteFile(dir / ("out/old" + std::to_string(i) + ".dds"), stale);
    args.insert(args.end(), c.flags.begin(), c.flags.end());

    const support::RunResult run = support::RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("DDS Exported: 1\n"), std::string::npos) << "skipped files count as exported";
    const Bytes now = ReadFile(dir / "out/1000.dds");
    EXPECT_EQ(now != stale, c.rewritten);
}

const UpdateCase Cases[] = {
    {"TenExistingKeepsThem", 10, {}, false},
    {"ThirtyExistingRewritesThem", 30, {}, true},
    {"UpdateOptionRewrites", 10, {"-u"}, true},
    {"NoOverrideKeepsThemEvenAmongMany", 30, {"-a"}, false},
    {"NoOverrideWithUpdateRewrites", 30, {"-a", "-u"}, true},
};

INSTANTIATE_TEST_SUITE_P(Outputs, UpdateMode, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<UpdateCase>& info) { return info.param.name; });

TEST(WriteFailure, OutputFolderThatIsAFileFailsEveryImage)
{
    support::TempDir dir;
    WriteFile(dir / "w.ipak", ArchiveOfImages({MakeImage(ImageSpec{}), MakeImage(ImageSpec{})}));
    WriteFile(dir / "blocker", {'x'});
    const support::RunResult run = support::RunTool({"-f", dir / "w.ipak", "-l", "-o", dir / "blocker"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("DDS Exported: 0\nWrite Failed: 2\n"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(dir / "blocker"), Bytes{'x'});
}

} // namespace
