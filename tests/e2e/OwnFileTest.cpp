// Every texture keeps files of its own: names that meet (once cleaned, or once letter case
// is ignored) or that are too long to write get the key, alike on every system, in the
// files, the listing and the page; and files that cannot be written are named.
#include "fixture/Fixture.h"
#include "foundation/FileSystem.h"
#include "foundation/Utf8.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

using namespace fixture;

using NameList = std::vector<std::pair<std::uint32_t, std::string>>;

std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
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

// The sides a .png's header gives.
std::pair<std::uint32_t, std::uint32_t> PngSides(const Bytes& png)
{
    const auto at = [&](std::size_t i) {
        return std::uint32_t(png[i]) << 24 | std::uint32_t(png[i + 1]) << 16 | std::uint32_t(png[i + 2]) << 8 |
               png[i + 3];
    };
    return png.size() < 24 ? std::make_pair(0u, 0u) : std::make_pair(at(16), at(20));
}

// A DXT1 texture and a normal map of one name: each has its own file, picture, thumbnail
// and card; the later one (the normal map) keeps the name.
TEST(OwnFile, TextureAndNormalMapOfOneName)
{
    support::TempDir dir;
    const std::string tool = support::CopyToolWithNames(dir.path(), {{6000, "mixed"}, {6001, "mixed"}});
    ArchiveDescription archive;
    archive.entries.push_back({6000, EncodeEntry(MakeImage(Describe(DXT1, 64, 64, false, 0, 1)).iwi)});
    archive.entries.push_back({6001, EncodeEntry(MakeImage(Describe(Normal, 32, 32, false, 0, 2)).iwi)});
    WriteFile(dir / "m.ipak", BuildArchive(archive));

    const support::RunResult run = support::Run(tool, {"-f", dir / "m.ipak", "-o", dir / "out", "-n", "-png", "-html"});
    ASSERT_EQ(run.exitCode, 0) << run;
    EXPECT_NE(run.output.find("DDS Exported: 2\nPNG Written: 2\n"), std::string::npos) << run;
    const std::string other = "mixed (key 6000)";
    const std::vector<std::string> files = {"index.html", "mixed (key 6000).dds", "mixed (key 6000).png",
                                            "mixed.png", "mixed.tga", "thumbs"};
    EXPECT_EQ(support::ListFiles(dir / "out"), files);
    EXPECT_EQ(support::ListFiles(dir / "out/thumbs"), (std::vector<std::string>{other + ".png", "mixed.png"}));
    EXPECT_EQ(PngSides(ReadFile(dir / "out/" + other + ".png")), std::make_pair(64u, 64u));
    EXPECT_EQ(PngSides(ReadFile(dir / "out/mixed.png")), std::make_pair(32u, 32u));
    EXPECT_EQ(ReadFile(dir / "out/mixed.tga").size(), 18u + 32 * 32 * 4);
    const std::string page = Text(ReadFile(dir / "out/index.html"));
    EXPECT_NE(page.find("[\"mixed (key 6000).dds\""), std::string::npos);
    EXPECT_NE(page.find("[\"mixed.tga\""), std::string::npos);

    const support::RunResult listed = support::Run(tool, {"-f", dir / "m.ipak", "-n", "-list"});
    EXPECT_EQ(ListedFiles(listed.output), (std::vector<std::string>{other + ".dds", "mixed.tga"})) << listed;
}

// Names as the database holds them (key 1000 on), and the stem each is written under.
struct NameCase {
    std::string stored;
    std::string stem;
};

std::vector<NameCase> NameCases()
{
    const std::string e = "\xC3\xA9"; // é in UTF-8
    return {
        {"dup/name", "dup_name (key 1000)"},
        {"dup\\name", "dup_name"},
        {"Rock", "Rock (key 1002)"},
        {"rock", "rock"},
        {std::string(250, 'b'), std::string(250, 'b')},
        {std::string(251, 'c'), std::string(251, 'c')}, // with ".dds", 255 bytes: fits
        {std::string(252, 'd'), std::string(240, 'd') + " (key 1006)"},
        {std::string(255, 'e'), std::string(240, 'e') + " (key 1007)"},
        // Cut inside a two-byte character: the cut goes back to the character's start.
        {"x" + Repeat(e, 126), "x" + Repeat(e, 119) + " (key 1008)"},
        // 125 bytes in the Windows code page are 250 bytes of UTF-8: written whole.
        {Repeat("\xE9", 125), Repeat(e, 125)},
        // Looks like what an earlier key becomes: it gives way to that key in turn.
        {"rock (key 1002)", "rock (key 1002) (key 1010)"},
        {"Rock (KEY 1002)", "Rock (KEY 1002) (key 1011)"},
        {"1013", "1013 (key 1012)"},
        {"", "1013"},
    };
}

TEST(OwnFile, NamesThatMeetOrDoNotFitGetTheirKey)
{
    support::TempDir dir;
    const std::vector<NameCase> cases = NameCases();
    NameList names;
    std::vector<Image> images;
    std::vector<std::string> expected = {"index.html", "thumbs"}, listed, thumbs;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (!cases[i].stored.empty())
            names.push_back({std::uint32_t(1000 + i), cases[i].stored});
        images.push_back(MakeImage(Describe(DXT1, 8, 8, false, 0, std::uint32_t(i + 1))));
        expected.insert(expected.end(), {cases[i].stem + ".dds", cases[i].stem + ".png"});
        listed.push_back(cases[i].stem + ".dds");
        thumbs.push_back(cases[i].stem + ".png");
    }
    std::sort(expected.begin(), expected.end());
    std::sort(thumbs.begin(), thumbs.end());
    const std::string tool = support::CopyToolWithNames(dir.path(), names);
    WriteFile(dir / "n.ipak", ArchiveOfImages(images));

    const support::RunResult run = support::Run(tool, {"-f", dir / "n.ipak", "-o", dir / "out", "-png", "-html"});
    ASSERT_EQ(run.exitCode, 0) << run;
    EXPECT_NE(run.output.find("DDS Exported: " + std::to_string(cases.size()) + "\nPNG Written: " +
                              std::to_string(cases.size()) + "\n"),
              std::string::npos)
        << run;
    EXPECT_EQ(support::ListFiles(dir / "out"), expected);
    EXPECT_EQ(support::ListFiles(dir / "out/thumbs"), thumbs);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ReadFile(dir / "out/" + listed[i]).size(), 128 + images[i].DdsPayload().size()) << listed[i];

    const support::RunResult list = support::Run(tool, {"-f", dir / "n.ipak", "-list"});
    EXPECT_EQ(ListedFiles(list.output), listed) << list;
    // Names never depend on the selection: taken alone, "dup/name" still gives way.
    const support::RunResult alone = support::Run(tool, {"-f", dir / "n.ipak", "-list", "-only", "dup/name"});
    EXPECT_EQ(ListedFiles(alone.output), std::vector<std::string>{"dup_name (key 1000).dds"}) << alone;

    // With the format prefix there is room for the longest prefix in every name.
    const support::RunResult prefixed = support::Run(tool, {"-f", dir / "n.ipak", "-o", dir / "p", "-p", "-png"});
    ASSERT_EQ(prefixed.exitCode, 0) << prefixed;
    const std::vector<std::string> written = support::ListFiles(dir / "p");
    EXPECT_EQ(written.size(), 2 * cases.size());
    for (const std::string& name : written)
        EXPECT_LE(name.size(), Pell::MaxFileNameBytes) << name;
    EXPECT_TRUE(std::count(written.begin(), written.end(), "DXT1_" + std::string(233, 'b') + " (key 1004).dds"));
    EXPECT_TRUE(std::count(written.begin(), written.end(), "DXT1_Rock (key 1002).dds"));
}

// A selection writes a texture under the name a whole run gives it, so a later whole run
// (keeping the files there, as a folder of few outputs makes it do) leaves each key's own
// pixels under each name.
TEST(OwnFile, SelectionThenWholeRunKeepsEachKeysOwnFile)
{
    support::TempDir dir;
    const std::string tool = support::CopyToolWithNames(dir.path(), {{5, "rock"}, {9, "rock"}});
    ArchiveDescription archive;
    archive.entries.push_back({5, EncodeEntry(MakeImage(Describe(DXT1, 8, 8, false, 0, 5)).iwi)});
    archive.entries.push_back({9, EncodeEntry(MakeImage(Describe(DXT1, 8, 8, false, 0, 9)).iwi)});
    WriteFile(dir / "r.ipak", BuildArchive(archive));
    const support::RunResult whole = support::Run(tool, {"-f", dir / "r.ipak", "-o", dir / "whole"});
    ASSERT_EQ(whole.exitCode, 0) << whole;
    const std::vector<std::string> names = {"rock (key 5).dds", "rock.dds"};
    ASSERT_EQ(support::ListFiles(dir / "whole"), names);
    ASSERT_NE(ReadFile(dir / "whole/rock.dds"), ReadFile(dir / "whole/rock (key 5).dds"));

    const support::RunResult selected = support::Run(tool, {"-f", dir / "r.ipak", "-o", dir / "out", "-only", "5"});
    ASSERT_EQ(selected.exitCode, 0) << selected;
    EXPECT_EQ(support::ListFiles(dir / "out"), std::vector<std::string>{"rock (key 5).dds"});
    const support::RunResult after = support::Run(tool, {"-f", dir / "r.ipak", "-o", dir / "out"});
    ASSERT_EQ(after.exitCode, 0) << after;
    EXPECT_EQ(support::ListFiles(dir / "out"), names);
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(dir / "out/" + name), ReadFile(dir / "whole/" + name)) << name;
}

// Folders in the way of 25 outputs: each failure is named once, in index order, the first
// 20 of them, and the cards of the textures not written say so.
TEST(OwnFile, FilesNotWrittenAreNamed)
{
    support::TempDir dir;
    std::vector<Image> images;
    for (std::uint32_t i = 0; i < 26; ++i) {
        images.push_back(MakeImage(Describe(DXT1, 8, 8, false, 0, i + 1)));
        if (i != 1)
            std::filesystem::create_directories(
                std::filesystem::u8path(dir / "out/" + std::to_string(1000 + i) + ".dds"));
    }
    std::filesystem::create_directories(std::filesystem::u8path(dir / "out/1000.png"));
    WriteFile(dir / "a.ipak", ArchiveOfImages(images));

    const support::RunResult run =
        support::RunTool({"-f", dir / "a.ipak", "-o", dir / "out", "-l", "-u", "-png", "-html"});
    EXPECT_EQ(run.exitCode, 1) << run;
    std::string lines = "Not Written: 1000.dds: a folder has that name\n"
                        "Not Written: 1000.png: a folder has that name\n";
    for (int key = 1002; key < 1020; ++key)
        lines += "Not Written: " + std::to_string(key) + ".dds: a folder has that name\n";
    lines += "Not Written: 6 more\nDDS Exported: 1\nPNG Written: 25\nWrite Failed: 26\n";
    EXPECT_NE(run.output.find("\n\n\n" + lines), std::string::npos) << run;

    const std::string page = Text(ReadFile(dir / "out/index.html"));
    EXPECT_NE(page.find("[\"1000.dds\",0,0,0,8,8,0,8,8,1,1000,8,0,0,\"a folder has that name\"]"), std::string::npos)
        << page;
    EXPECT_NE(page.find("[\"1001.dds\",0,1,1,8,8,0,8,8,1,1001,0,160,199]"), std::string::npos);
    EXPECT_NE(page.find("[\"1025.dds\",0,1,0,8,8,0,8,8,1,1025,8,0,198,\"a folder has that name\"]"), std::string::npos);
    EXPECT_NE(page.find("<span class=\"meta\">Not written: a folder has that name</span>"), std::string::npos);
    EXPECT_EQ(support::ListFiles(dir / "out/thumbs"), std::vector<std::string>{"1001.png"});
}

// A temporary name fits wherever its final name does, stays hidden, and two final names
// (or two writers of one) never share one.
TEST(OwnFile, TemporaryNamesFitWhereTheFinalNameFits)
{
    std::vector<std::string> temporaries;
    for (std::size_t bytes = 240; bytes <= Pell::MaxFileNameBytes; ++bytes) {
        // Names of `bytes` bytes: plain, another extension, and two-byte characters.
        const std::string accents = Repeat("\xC3\xA9", int(bytes - 5) / 2) + std::string((bytes - 5) % 2, 'z');
        for (const std::string& name :
             {std::string(bytes - 4, 'a') + ".dds", std::string(bytes - 4, 'a') + ".png", accents + "y.dds"}) {
            for (const std::uint64_t writer : {0ull, 7ull, 18446744073709551615ull}) {
                const std::string path = Pell::OutputFile::TemporaryPathFor(("folder/" + name).c_str(), writer);
                ASSERT_EQ(path.rfind("folder/.", 0), 0u) << path;
                const std::string temporary = path.substr(7);
                EXPECT_LE(temporary.size(), Pell::MaxFileNameBytes) << name;
                EXPECT_EQ(temporary.compare(temporary.size() - 8, 8, ".partial"), 0) << temporary;
                EXPECT_TRUE(IsValidUtf8(temporary)) << temporary;
                temporaries.push_back(temporary);
            }
        }
    }
    std::sort(temporaries.begin(), temporaries.end());
    EXPECT_EQ(std::adjacent_find(temporaries.begin(), temporaries.end()), temporaries.end());
    // A short name keeps the form interrupted runs have always left.
    EXPECT_EQ(Pell::OutputFile::TemporaryPathFor("a.dds", 3), ".a.dds.3.partial");
}

} // namespace
