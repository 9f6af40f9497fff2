// Names from the database that Windows reserves for devices, or that were saved in the
// Western Windows code page, become the same file names on every system; the files on
// disk, the listing's File column and the page's links name the same files.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using namespace fixture;

using NameList = std::vector<std::pair<std::uint32_t, std::string>>;

const NameList InWindows1252 = {
    {1000, "CON"}, {1001, "nul.txt"}, {1002, "Com1"}, {1003, "caf\xE9"}, {1004, "caf\xE8"}, {1005, "\x80uro"},
    {1006, "CONIN$"}, {1007, "conout$.x"}};
const NameList InUtf8 = {
    {1000, "CON"}, {1001, "nul.txt"}, {1002, "Com1"}, {1003, "caf\xC3\xA9"}, {1004, "caf\xC3\xA8"},
    {1005, "\xE2\x82\xACuro"}, {1006, "CONIN$"}, {1007, "conout$.x"}};

// The same bytes on every system, whichever encoding the list was saved in.
const std::vector<std::string> Stems = {"CON_", "nul_.txt", "Com1_", "caf\xC3\xA9", "caf\xC3\xA8",
                                        "\xE2\x82\xACuro", "CONIN$_", "conout$_.x"};

std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string PercentDecoded(const std::string& url)
{
    std::string text;
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size()) {
            text += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            text += url[i];
        }
    }
    return text;
}

// Every value of `attribute` in the page, decoded back to the path it links.
std::vector<std::string> Links(const std::string& page, const std::string& attribute)
{
    std::vector<std::string> links;
    const std::string marker = attribute + "=\"";
    for (std::size_t at = page.find(marker); at != std::string::npos; at = page.find(marker, at + 1)) {
        const std::size_t begin = at + marker.size();
        links.push_back(PercentDecoded(page.substr(begin, page.find('"', begin) - begin)));
    }
    return links;
}

// The File column, the last of each listed entry's line.
std::vector<std::string> ListedFiles(const std::string& output)
{
    std::vector<std::string> files;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (std::count(line.begin(), line.end(), '\t') == 9 && line.rfind("Index\t", 0) != 0)
            files.push_back(line.substr(line.rfind('\t') + 1));
    return files;
}

class DatabaseNames : public ::testing::TestWithParam<NameList> {};

TEST_P(DatabaseNames, FilesListingAndPageAgree)
{
    support::TempDir dir;
    const std::string tool = support::CopyToolWithNames(dir.path(), GetParam());
    std::vector<Image> images;
    for (std::uint32_t seed = 1; seed <= Stems.size(); ++seed)
        images.push_back(MakeImage(Describe(DXT1, 8, 8, false, 0, seed)));
    WriteFile(dir / "n.ipak", ArchiveOfImages(images));

    const support::RunResult run = support::Run(tool, {"-f", dir / "n.ipak", "-o", dir / "out", "-png", "-html"});
    ASSERT_EQ(run.exitCode, 0) << run;
    EXPECT_NE(run.output.find("DDS Exported: " + std::to_string(Stems.size()) + "\n"), std::string::npos) << run;

    std::vector<std::string> files = {"index.html", "thumbs"}, dds, pngs;
    for (const std::string& stem : Stems) {
        files.insert(files.end(), {stem + ".dds", stem + ".png"});
        dds.push_back(stem + ".dds");
        pngs.push_back(stem + ".png");
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(support::ListFiles(dir / "out"), files);
    std::vector<std::string> thumbs = pngs;
    std::sort(thumbs.begin(), thumbs.end());
    EXPECT_EQ(support::ListFiles(dir / "out/thumbs"), thumbs);
    for (std::size_t i = 0; i < images.size(); ++i)
        EXPECT_EQ(ReadFile(dir / "out" + "/" + dds[i]).size(), 128 + images[i].DdsPayload().size()) << dds[i];

    // The page links each picture once (from its name) and shows its thumbnail.
    const std::string page = Text(ReadFile(dir / "out/index.html"));
    EXPECT_EQ(Links(page, "href"), pngs);
    std::vector<std::string> shown;
    for (const std::string& png : pngs)
        shown.push_back("thumbs/" + png);
    EXPECT_EQ(Links(page, "src"), shown);

    const support::RunResult listed = support::Run(tool, {"-f", dir / "n.ipak", "-list"});
    EXPECT_EQ(ListedFiles(listed.output), dds) << listed;
}

INSTANTIATE_TEST_SUITE_P(SavedAs, DatabaseNames, ::testing::Values(InWindows1252, InUtf8),
                         [](const ::testing::TestParamInfo<NameList>& info) {
                             return info.index == 0 ? std::string("Windows1252") : std::string("Utf8");
                         });

} // namespace
