// Archive names that are hard to turn into folder names or to show: letters of any
// script in either case, the name of the run's own page, the console's device names, and
// control characters. Each system makes the same folders and shows the same text.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace fixture;

const Bytes& SmallArchive()
{
    static const Bytes archive = ArchiveOfImages({MakeImage(Describe(DXT1, 8, 8))});
    return archive;
}

// `name` in a folder of its own under `dir`, so that names one system takes for the same
// file can stand side by side.
std::string PlaceArchive(const support::TempDir& dir, const std::string& folder, const std::string& name)
{
    std::filesystem::create_directories(std::filesystem::u8path(dir / folder));
    const std::string path = dir / (folder + "/" + name);
    WriteFile(support::ExactPath(path), SmallArchive());
    return path;
}

TEST(ArchiveNames, LetterCaseOfAnyScriptNumbersTheFolder)
{
    support::TempDir dir;
    const std::string upper = PlaceArchive(dir, "a", "\xD4\xB1.ipak"); // Armenian capital Ayb
    const std::string lower = PlaceArchive(dir, "b", "\xD5\xA1.ipak"); // and its small letter
    const support::RunResult run = support::RunTool({"-l", "-o", dir / "out", upper, lower});
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_EQ(support::ListFiles(dir / "out"), (std::vector<std::string>{"\xD4\xB1", "\xD5\xA1 (2)"}));
    EXPECT_EQ(support::ListFiles(dir / "out/\xD5\xA1 (2)"), std::vector<std::string>{"1000.dds"});
}

TEST(ArchiveNames, ArchiveOfThePagesNameKeepsThePage)
{
    support::TempDir dir;
    const std::string page = PlaceArchive(dir, "a", "index.html.ipak");
    const std::string other = PlaceArchive(dir, "b", "Index.HTML.ipak");
    const support::RunResult run = support::RunTool({"-l", "-html", "-o", dir / "out", page, other});
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_EQ(support::ListFiles(dir / "out"),
              (std::vector<std::string>{"Index.HTML (3)", "index.html", "index.html (2)"}));
    EXPECT_NE(ReadFile(dir / "out/index.html").size(), 0u);
    EXPECT_EQ(support::ListFiles(dir / "out/index.html (2)"),
              (std::vector<std::string>{"1000.dds", "index.html", "records.js", "thumbs"}));
}

// Files under the names of devices, removed before their folder is: on Windows only their
// exact path reaches them, and any other opens the console and waits on it.
struct DeviceNamedFiles {
    std::vector<std::string> paths;
    ~DeviceNamedFiles()
    {
        for (const std::string& path : paths)
            std::filesystem::remove(std::filesystem::u8path(support::ExactPath(path)));
    }
};

TEST(ArchiveNames, ConsoleDeviceNamesAreArchivesLikeAnyOther)
{
    support::TempDir dir;
    const std::string in = PlaceArchive(dir, "a", "CONIN$.ipak");
    const std::string out = PlaceArchive(dir, "b", "conout$.x.ipak");
    const DeviceNamedFiles devices{{in, out}};
    const support::RunResult alone = support::RunTool({"-l", "-o", dir / "alone", in});
    EXPECT_EQ(alone.exitCode, 0) << alone;
    EXPECT_NE(alone.output.find("Loading: CONIN$.ipak  OK"), std::string::npos) << alone;
    EXPECT_EQ(support::ListFiles(dir / "alone"), std::vector<std::string>{"1000.dds"});

    const support::RunResult both = support::RunTool({"-l", "-o", dir / "both", in, out});
    EXPECT_EQ(both.exitCode, 0) << both;
    EXPECT_EQ(support::ListFiles(dir / "both"), (std::vector<std::string>{"CONIN$_", "conout$_.x"}));
}

// No byte of a control character reaches the console but the tool's own: line ends, the
// tabs of the usage text and the carriage returns of the progress bar.
void ExpectNoControls(const std::string& output)
{
    for (std::size_t i = 0; i < output.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(output[i]);
        const bool c1 = c == 0xC2 && i + 1 < output.size() && (static_cast<unsigned char>(output[i + 1]) & 0xE0) == 0x80;
        EXPECT_TRUE((c >= 0x20 || c == '\n' || c == '\t' || c == '\r') && c != 0x7F && !c1) << "at " << i << ": " << output;
    }
}

TEST(ArchiveNames, ControlCharactersShowAsQuestionMarks)
{
    support::TempDir dir;
    // A C1 control (CSI) in a name every system can hold; escapes and a bell in names that
    // do not exist, and in an unknown option.
    const std::string csi = PlaceArchive(dir, "a", "x\xC2\x9B" "2J.ipak");
    const std::string missing = dir / "e\x1b]0;T\x07\x7F.ipak";
    const support::RunResult run = support::RunTool({"-l", "-o", dir / "out", "-\x1b[31m", csi, missing});
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.output.find("Unknown Option Ignored: -?[31m\n"), std::string::npos) << run;
    EXPECT_NE(run.output.find("Loading: x?2J.ipak  OK"), std::string::npos) << run;
    EXPECT_NE(run.output.find("File Not Valid: " + dir.path() + "/e?]0;T??.ipak\n"), std::string::npos) << run;
    ExpectNoControls(run.output);
}

} // namespace
