// -view: the server checked from outside by tests/browser/view_check.py (the host's
// Python, Pillow and headless Chromium), on an archive of every format, chains, odd sizes,
// cube maps and normal maps.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

namespace {

using namespace fixture;

std::string ArchiveOfEveryKind(const support::TempDir& dir)
{
    const ImageDescription descriptions[] = {
        Describe(DXT1, 32, 16, true, 0, 2),
        Describe(DXT1, 5, 3, false, 0, 3),
        Describe(DXT1, 8, 8, false, FlagCubeMap, 4),
        Describe(DXT3, 7, 9, true, 0, 6),
        Describe(DXT5, 64, 32, true, FlagRemovableAlpha, 7),
        Describe(DXT5, 16, 16, false, FlagCubeMap, 9),
        Describe(RGBA8, 3, 5, true, 0, 10),
        Describe(BGR8, 30, 4, true, 0, 12),
        Describe(Normal, 13, 7, true, 0, 13),
        // Thumbnails from a level below the first: 256 x 128, 150 x 75 and 150 x 10.
        Describe(DXT1, 512, 256, true, 0, 14),
        Describe(DXT3, 600, 300, true, 0, 15),
        Describe(RGBA8, 300, 20, true, 0, 16),
    };
    std::vector<Image> images;
    for (const ImageDescription& description : descriptions)
        images.push_back(MakeImage(description));
    WriteFile(dir / "v.ipak", ArchiveOfImages(images));
    return dir / "v.ipak";
}

class ViewServer : public ::testing::TestWithParam<const char*> {};

TEST_P(ViewServer, PassesCheck)
{
    if (!support::HostPythonAvailable())
        GTEST_SKIP() << "needs the host's Python";
    const support::TempDir dir;
    const support::TempDir work;
    const std::string archive = ArchiveOfEveryKind(dir);
    const support::RunResult run = support::RunHostPython(
        std::string(SKYREND_SOURCE_DIR) + "/tests/browser/view_check.py",
        {GetParam(), support::ToolPath(), archive, work.path()}, 900);
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_NE(run.output.find(std::string("ok ") + GetParam()), std::string::npos) << run;
}

INSTANTIATE_TEST_SUITE_P(Checks, ViewServer, ::testing::Values("pixels", "guard", "abuse", "stop", "browser"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Export from the page: the route against hostile forms, and the page's export against
// the command line it shows (tests/browser/view_export_check.py).
class ViewExport : public ::testing::TestWithParam<const char*> {};

TEST_P(ViewExport, PassesCheck)
{
    if (!support::HostPythonAvailable())
        GTEST_SKIP() << "needs the host's Python";
    const support::TempDir dir;
    const support::TempDir work;
    const std::string archive = ArchiveOfEveryKind(dir);
    const support::RunResult run = support::RunHostPython(
        std::string(SKYREND_SOURCE_DIR) + "/tests/browser/view_export_check.py",
        {GetParam(), support::ToolPath(), archive, work.path()}, 900);
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_NE(run.output.find(std::string("ok ") + GetParam()), std::string::npos) << run;
}

INSTANTIATE_TEST_SUITE_P(Checks, ViewExport, ::testing::Values("server", "page"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Archives that cannot be read are named as an export names them; with none readable the
// run ends as the export does, with status 1 and no server.
TEST(ViewStart, NoReadableArchiveEndsAsAnExportDoes)
{
    const support::TempDir dir;
    WriteFile(dir / "zero.ipak", Bytes(100, 0));
    WriteFile(dir / "notes.txt", Bytes(10, 'x'));
    support::RunOptions options;
    options.timeLimit = 120;
    const support::RunResult none =
        support::RunTool({"-view", "-nobrowser", "-l", dir / "zero.ipak", dir / "notes.txt"}, options);
    EXPECT_EQ(none.exitCode, 1) << none;
    EXPECT_NE(none.output.find("Loading: zero.ipak  Error"), std::string::npos) << none;
    EXPECT_NE(none.output.find("File Not Valid: "), std::string::npos) << none;
    EXPECT_EQ(none.output.find("View:"), std::string::npos) << none;
}
} // namespace
