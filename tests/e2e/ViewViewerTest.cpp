// The viewer of a page that -view serves, driven in headless Chromium by
// tests/browser/view_viewer_check.py: the value under the pointer equals Pillow's reading of
// the exported files at a level other than the first and on a cube face, for DXT1, DXT5,
// RGBA8 and a normal map; channels show true values whatever the alpha; levels, cross,
// tiles, grid, histogram and the address.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace fixture;

// DXT5 blocks of red 255 under alpha 0: both alpha ends 0, both colour ends pure red.
ImageDescription RedUnderNoAlpha()
{
    ImageDescription desc = Describe(DXT5, 8, 8);
    desc.filler = [](int, int, int, Bytes& bytes) {
        static const std::uint8_t Block[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
        for (std::size_t at = 0; at + 16 <= bytes.size(); at += 16)
            std::copy(Block, Block + 16, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    };
    return desc;
}

TEST(ViewViewer, PixelsLevelsFacesAndChannelsInABrowser)
{
    if (!support::HostPythonAvailable())
        GTEST_SKIP() << "needs the host's Python and browser";
    const support::TempDir dir;
    const support::TempDir work;
    WriteFile(dir / "v.ipak",
              ArchiveOfImages({MakeImage(Describe(DXT1, 64, 32, true, 0, 2)), MakeImage(Describe(DXT5, 32, 32, true, 0, 3)),
                               MakeImage(Describe(RGBA8, 16, 16, true, 0, 4)), MakeImage(Describe(Normal, 16, 8, true, 0, 5)),
                               MakeImage(Describe(DXT1, 8, 8, false, FlagCubeMap, 6)), MakeImage(RedUnderNoAlpha())}));
    // Keys from 1000 in that order; the normal map's .tga holds its first level alone.
    const std::string cases = "{\"levels\":[[1000,2],[1001,2],[1002,2],[1003,0]],\"cube\":[1004,3],\"normal\":1003,"
                             "\"hidden_red\":1005,\"chain\":[1000,64,32]}";
    const support::RunResult run =
        support::RunHostPython(std::string(SKYREND_SOURCE_DIR) + "/tests/browser/view_viewer_check.py",
                               {support::ToolPath(), dir / "v.ipak", work.path(), cases}, 600);
    std::istringstream lines(run.output);
    std::size_t passed = 0;
    for (std::string line; std::getline(lines, line);) {
        const bool ok = line.rfind("ok ", 0) == 0;
        EXPECT_TRUE(ok) << line;
        passed += ok;
    }
    EXPECT_EQ(passed, 9u) << run;
    EXPECT_EQ(run.exitCode, 0) << run;
}

} // namespace
