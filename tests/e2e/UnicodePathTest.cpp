// Names beyond ASCII in every path the tool touches: the archive and its folder, the
// output folder, the tool's own folder with the name database, and the names the
// database gives. Windows hands programs such paths only through its wide calls.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace fixture;
namespace fs = std::filesystem;

TEST(UnicodePaths, ArchiveOutputAndDatabaseFolders)
{
    support::TempDir dir;
    const std::string home = dir / "Jérôme";
    const std::string toolFolder = dir / "ツール Ærø";
    fs::create_directories(fs::u8path(home));
    fs::create_directories(fs::u8path(toolFolder + "/vEvoVizo"));
    const std::string tool = support::CopyToolInto(toolFolder);
    {
        std::ofstream list(fs::u8path(dir / "names.txt"), std::ios::binary);
        list << "1000\tgrüße_ß\n1001\t日本語\n";
    }
    const support::RunResult build =
        support::Run(SKYREND_PILK_BUILD_PATH, {dir / "names.txt", toolFolder + "/vEvoVizo/名前.pilk"});
    ASSERT_EQ(build.exitCode, 0) << build << build.errors;

    const std::vector<Image> images = {MakeImage(Describe(DXT1, 16, 8, true)), MakeImage(Describe(RGBA8, 4, 4, false))};
    const std::string archive = home + "/日本語.ipak";
    WriteFile(archive, ArchiveOfImages(images));

    const std::string out = dir / "出力 folder";
    const support::RunResult run = support::Run(tool, {"-f", archive, "-o", out});
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_NE(run.output.find("日本語.ipak  OK"), std::string::npos) << run;
    EXPECT_NE(run.output.find("IWI Names Linked: 2 (100%)"), std::string::npos) << run;
    ASSERT_EQ(support::ListFiles(out), (std::vector<std::string>{"grüße_ß.dds", "日本語.dds"}));
    const Bytes written = ReadFile(out + "/日本語.dds");
    ASSERT_GT(written.size(), 128u);
    EXPECT_EQ(Bytes(written.begin() + 128, written.end()), images[1].DdsPayload());

    // Dropped onto the executable: the path alone, the output beside the tool.
    const support::RunResult dropped = support::Run(tool, {archive});
    EXPECT_EQ(dropped.exitCode, 0) << dropped;
    EXPECT_EQ(support::ListFiles(toolFolder + "/exported"), (std::vector<std::string>{"grüße_ß.dds", "日本語.dds"}));
}

// Several archives, each into a folder named after it, and patterns beyond ASCII: `?`
// stands for one character however many bytes it takes.
TEST(UnicodePaths, SeveralArchivesAndPatterns)
{
    support::TempDir dir;
    const std::string tool = support::CopyToolWithNames(dir.path(), {{1000, "камень_большой"}, {1001, "дерево"}});
    const std::string home = dir / "Jérôme";
    fs::create_directories(fs::u8path(home));
    const Bytes archive = ArchiveOfImages({MakeImage(Describe(DXT1, 8, 8)), MakeImage(Describe(DXT5, 8, 8)),
                                           MakeImage(Describe(BGR8, 4, 4))});
    WriteFile(home + "/основа.ipak", archive);
    WriteFile(home + "/日本語.ipak", archive);

    const std::string out = dir / "出力";
    const support::RunResult run = support::Run(
        tool, {"-f", home + "/основа.ipak", "-f", home + "/日本語.ipak", "-o", out, "-only", "камень*", "-only", "?ерево"});
    EXPECT_EQ(run.exitCode, 0) << run;
    const std::vector<std::string> taken = {"дерево.dds", "камень_большой.dds"};
    EXPECT_EQ(support::ListFiles(out + "/основа"), taken);
    EXPECT_EQ(support::ListFiles(out + "/日本語"), taken);
    EXPECT_NE(run.output.find("Loading: основа.ipak  OK"), std::string::npos) << run;
}

} // namespace
