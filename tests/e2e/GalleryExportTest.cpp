// -html: index.html and a thumbnail of every exported texture. Thumbnails are checked
// against Pillow's reading of the files they stand for, the page in headless Chromium.
#include "FaultHarness.h"
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace fixture;

struct ThumbCase {
    ImageDescription desc;
    const char* file;  // the exported file, with -p
    const char* thumb; // what the reader reports: "W H MODE LEVEL"
};

// Every format; chains, single levels and odd sizes; cube maps; normal maps; and
// textures larger than a thumbnail, with a fitting chain level (taken) or without one
// (reduced by averaging).
const ThumbCase Cases[] = {
    {Describe(DXT1, 32, 16, true, 0, 2), "DXT1_1000.dds", "32 16 RGBA 0"},
    {Describe(DXT1, 5, 3, false, 0, 3), "DXT1_1001.dds", "5 3 RGBA 0"},
    {Describe(DXT1, 8, 8, false, FlagCubeMap, 4), "DXT1_1002.dds", "48 8 RGBA 0"},
    {Describe(DXT1, 1024, 64, true, 0, 5), "DXT1_1003.dds", "256 16 RGBA 2"},
    {Describe(DXT3, 7, 9, false, 0, 6), "DXT3_1004.dds", "7 9 RGBA 0"},
    {Describe(DXT5, 16, 16, true, FlagRemovableAlpha, 7), "DXT5_1005.dds", "16 16 RGB 0"},
    {Describe(DXT5, 600, 12, false, FlagRemovableAlpha, 8), "DXT5_1006.dds", "200 4 RGB 0"},
    {Describe(DXT5, 64, 64, false, FlagCubeMap, 9), "DXT5_1007.dds", "192 32 RGBA 0"},
    {Describe(RGBA8, 3, 5, false, 0, 10), "RGBA8_1008.dds", "3 5 RGB 0"},
    {Describe(RGBA8, 513, 2, false, 0, 11), "RGBA8_1009.dds", "171 1 RGB 0"},
    {Describe(BGR8, 300, 40, true, 0, 12), "BGR8_1010.dds", "150 20 RGB 1"},
    {Describe(Normal, 13, 7, true, 0, 13), "Normal_1011.tga", "13 7 RGBA 0"},
    {Describe(Normal, 260, 8, false, 0, 14), "Normal_1012.tga", "130 4 RGBA 0"},
};
constexpr std::size_t CaseCount = sizeof Cases / sizeof Cases[0];

std::string Stem(const std::string& file)
{
    return file.substr(0, file.find_last_of('.'));
}

std::string ArchiveOfAllCases(const support::TempDir& dir)
{
    std::vector<Image> images;
    for (const ThumbCase& c : Cases)
        images.push_back(MakeImage(c.desc));
    WriteFile(dir / "g.ipak", ArchiveOfImages(images));
    return dir / "g.ipak";
}

std::string ReadText(const std::string& path)
{
    const Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> RunReader(const std::string& script, const std::vector<std::string>& arguments)
{
    const support::RunResult run =
        support::RunHostPython(std::string(SKYREND_SOURCE_DIR) + "/tests/" + script, arguments, 180);
    EXPECT_EQ(run.errors, "");
    return Lines(run.output);
}

// The file names of the cards in the page's markup, in page order (without the <wbr>
// marks where a line may break, nor the <bdi> that isolates them).
std::vector<std::string> CardNames(const std::string& page)
{
    std::vector<std::string> names;
    const std::string marker = "<a class=\"name\" href=\"";
    for (std::size_t at = page.find(marker); at != std::string::npos; at = page.find(marker, at + 1)) {
        const std::size_t begin = page.find('>', at) + 1;
        std::string name = page.substr(begin, page.find("</a>", begin) - begin);
        for (const std::string breakMark : {"<wbr>", "<bdi>", "</bdi>"})
            for (std::size_t mark = name.find(breakMark); mark != std::string::npos; mark = name.find(breakMark, mark))
                name.erase(mark, breakMark.size());
        names.push_back(name);
    }
    return names;
}

// What the browser probe reports of a page (see tests/browser/gallery_probe.html).
struct BrowserView {
    std::string shown, none, up, rest;
    std::string page; // the address the page was opened at, as the browser names it
    std::size_t inDocument = 0;
    std::vector<std::string> cards;  // "NAME\tSIZE" of each card shown, in page order
    std::vector<std::string> hidden; // names of the cards in the document but not shown
    std::vector<std::string> breaks; // names that wrap, "|" where a line ends
    std::vector<std::string> links;  // "NAME\tHREF\tSRC" of each card in the document
    std::vector<std::string> other;  // anything else: an error, or no report at all
};

BrowserView OpenInBrowser(const std::vector<std::string>& arguments)
{
    BrowserView view;
    for (const std::string& line : RunReader("browser/gallery_in_browser.py", arguments)) {
        const std::size_t tab = line.find('\t');
        const std::string kind = line.substr(0, tab), rest = tab == std::string::npos ? "" : line.substr(tab + 1);
        if (kind == "shown")
            view.shown = rest;
        else if (kind == "none")
            view.none = rest;
        else if (kind == "rest")
            view.rest = rest;
        else if (kind == "up")
            view.up = rest;
        else if (kind == "page")
            view.page = rest;
        else if (kind == "document")
            view.inDocument = std::stoul(rest);
        else if (kind == "card" && rest.compare(0, 2, "1\t") == 0)
            view.cards.push_back(rest.substr(2));
        else if (kind == "card")
            view.hidden.push_back(rest.substr(2, rest.find('\t', 2) - 2));
        else if (kind == "link")
            view.links.push_back(rest);
        else if (kind == "break")
            view.breaks.push_back(rest);
        else
            view.other.push_back(line);
    }
    return view;
}

// Runs tests/browser/gallery_session.py, which drives pages with the mouse and the keyboard
// and prints "ok NAME" or "fail NAME\tdetail" per check ("skip NAME" for the accessibility
// audit without axe-core): every check must pass, and as many must have run or been
// skipped as `checks` says.
void ExpectSessionPasses(const std::vector<std::string>& arguments, std::size_t checks)
{
    std::size_t passed = 0;
    for (const std::string& line : RunReader("browser/gallery_session.py", arguments)) {
        const bool done = line.rfind("ok ", 0) == 0 || line.rfind("skip axe-core", 0) == 0;
        EXPECT_TRUE(done) << line;
        passed += done;
    }
    EXPECT_EQ(passed, checks);
}

TEST(GalleryExport, ThumbnailOfEveryTextureAndACardEachInIndexOrder)
{
    support::TempDir dir;
    const std::string out = dir / "out";
    const support::RunResult run = support::RunTool({"-f", ArchiveOfAllCases(dir), "-l", "-n", "-p", "-html", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run;
    EXPECT_NE(run.output.find("Export Time: "), std::string::npos);
    // The folder as given, then the system's separator.
    const std::string page = (std::filesystem::path(out) / "index.html").string();
    EXPECT_NE(run.output.find(" sec\nGallery: " + page + "\n\n------- "), std::string::npos) << run;

    std::vector<std::string> files{"index.html", "thumbs"}, thumbs, cards;
    for (const ThumbCase& c : Cases) {
        files.push_back(c.file);
        thumbs.push_back(Stem(c.file) + ".png");
        cards.push_back(c.file);
    }
    std::sort(files.begin(), files.end());
    std::sort(thumbs.begin(), thumbs.end());
    EXPECT_EQ(support::ListFiles(out), files);
    EXPECT_EQ(support::ListFiles(out + "/thumbs"), thumbs);
    const std::string markup = ReadText(page);
    EXPECT_EQ(CardNames(markup), cards);
    EXPECT_NE(markup.find("<h1><bdi>g.<wbr>ipak</bdi></h1>"), std::string::npos);
    EXPECT_NE(markup.find("Options: -n -p -l -html"), std::string::npos);

    if (!support::HostPythonAvailable())
        GTEST_SKIP() << "the host's Python image readers and browser cannot be run from here";
    std::vector<std::string> pairs;
    for (const ThumbCase& c : Cases)
        pairs.insert(pairs.end(), {out + "/thumbs/" + Stem(c.file) + ".png", out + "/" + c.file});
    const std::vector<std::string> read = RunReader("readers/thumb_vs_reader.py", pairs);
    ASSERT_EQ(read.size(), CaseCount);
    for (std::size_t i = 0; i < CaseCount; ++i)
        EXPECT_EQ(read[i], std::string("ok ") + Cases[i].thumb) << Cases[i].file;

    // The browser loads every thumbnail at its size.
    const BrowserView view = OpenInBrowser({out + "/index.html"});
    EXPECT_EQ(view.other, std::vector<std::string>{});
    EXPECT_EQ(view.shown, std::to_string(CaseCount) + " of " + std::to_string(CaseCount) + " shown");
    EXPECT_EQ(view.up, "");
    std::vector<std::string> expected, links;
    for (const ThumbCase& c : Cases) {
        std::istringstream size(c.thumb);
        std::string width, height;
        size >> width >> height;
        expected.push_back(std::string(c.file) + "\t" + width + "x" + height);
        // A card is no link: a click opens the viewer, where the files are.
        links.push_back(std::string(c.file) + "\t\tthumbs/" + Stem(c.file) + ".png");
    }
    EXPECT_EQ(view.cards, expected);
    EXPECT_EQ(view.links, links);
}

// The search box (filled from #q= in the address) and the format filter, in a browser;
// names from the database are text, whatever characters they hold; a search that finds
// nothing says so; a long name wraps after "_", "." or "-", never inside a word. Words
// mean what -only patterns mean, letters compared after NFC and case folding.
TEST(GalleryExport, SearchFromTheAddressAndFormatFilterInABrowser)
{
    if (!support::HostPythonAvailable())
        GTEST_SKIP() << "the host's browser cannot be run from here";
    support::TempDir dir;
    const std::string tool = support::CopyToolInto(dir.path());
    std::filesystem::create_directory(dir / "vEvoVizo");
    std::ofstream(dir / "names.txt") << "1000\tRock & Roll's Caf\xC3\xA9\n1001\tstone_wall_with_moss_and_ivy-overgrown"
                                        ".large\n1002\tROCK_moss\n1003\t<b>bold</b>\n1005\trock_cliff_col\n"
                                        "1006\tJ\xC3\xA9r\xC3\xB4me\n1007\tcube\xE2\x80\xAEgnp.exe\n";
    ASSERT_EQ(support::Run(SKYREND_PILK_BUILD_PATH, {dir / "names.txt", dir / "vEvoVizo/names.pilk"}).exitCode, 0);
    const Image small = MakeImage(Describe(DXT1, 4, 4));
    WriteFile(dir / "n.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 8, 8)), MakeImage(Describe(DXT5, 8, 8)),
                                                MakeImage(Describe(DXT1, 4, 4)), MakeImage(Describe(RGBA8, 2, 2)),
                                                MakeImage(Describe(BGR8, 2, 2)), small, small, small}));
    const support::RunResult run = support::Run(tool, {"-f", dir / "n.ipak", "-png", "-html", "-o", dir / "out"});
    ASSERT_EQ(run.exitCode, 0) << run;
    const std::string page = dir / "out/index.html";

    struct Filter {
        const char* query;
        const char* format;
        const char* shown;
        const char* visible; // per card
        const char* none;    // the message when nothing matches
    };
    const Filter filters[] = {
        {"", nullptr, "8 of 8", "11111111", ""},
        {"rock", nullptr, "3 of 8", "10100100", ""},
        {"rock*", nullptr, "3 of 8", "10100100", ""},                 // the whole name, as -only
        {"*_col", nullptr, "1 of 8", "00000100", ""},                 // the name without its extension
        {"ro?k_*.dds", nullptr, "2 of 8", "00100100", ""},            // or the file's name
        {"cliff rock", nullptr, "1 of 8", "00000100", ""},            // every word, in any order
        {"je\xCC\x81ro\xCC\x82me", nullptr, "1 of 8", "00000010", ""}, // decomposed, found composed
        {"caf\xC3\x89", nullptr, "1 of 8", "10000000", ""},           // non-ASCII, any case
        {"& roll's", nullptr, "1 of 8", "10000000", ""},
        {"100", nullptr, "8 of 8", "11111111", ""},                   // keys
        {"1004", nullptr, "1 of 8", "00001000", ""},
        {"nothing <b>", nullptr, "0 of 8", "00000000", "No texture matches \"nothing\" and \"<b>\""},
        {"", "DXT1", "5 of 8", "10100111", ""},
        {"rock", "DXT5", "0 of 8", "00000000", "No texture matches \"rock\" among the DXT5 textures"},
        {"o", "RGBA8", "1 of 8", "00010000", ""},
    };
    // The right-to-left override shows as a mark, and the name keeps its real end.
    const std::string names[] = {"Rock & Roll's Caf\xC3\xA9.dds", "stone_wall_with_moss_and_ivy-overgrown.large.dds",
                                 "ROCK_moss.dds", "_b_bold__b_.dds", "1004.dds", "rock_cliff_col.dds",
                                 "J\xC3\xA9r\xC3\xB4me.dds", "cubeU+202Egnp.exe.dds"};
    const char* const sizes[] = {"8x8", "8x8", "4x4", "2x2", "2x2", "4x4", "4x4", "4x4"};
    for (const Filter& f : filters) {
        const BrowserView view = OpenInBrowser({page, f.query, f.format ? f.format : ""});
        EXPECT_EQ(view.other, std::vector<std::string>{}) << f.query;
        EXPECT_EQ(view.shown, std::string(f.shown) + " shown") << f.query;
        EXPECT_EQ(view.none, f.none) << f.query;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < 8; ++i)
            if (f.visible[i] == '1')
                expected.push_back(names[i] + "\t" + sizes[i]);
        EXPECT_EQ(view.cards, expected) << f.query << " " << (f.format ? f.format : "");
        // Cards filtered out are not kept hidden in the document: they are not there.
        EXPECT_EQ(view.hidden, std::vector<std::string>{}) << f.query;
    }

    // The long name takes several lines of its card, each ending after a separator;
    // thumbnails are found with every character of a name that is not one in a URL encoded.
    const BrowserView all = OpenInBrowser({page});
    ASSERT_EQ(all.links.size(), 8u);
    EXPECT_EQ(all.links[0], names[0] + "\t\tthumbs/Rock%20%26%20Roll%27s%20Caf%C3%A9.png");
    EXPECT_EQ(all.links[1], names[1] + "\t\tthumbs/stone_wall_with_moss_and_ivy-overgrown.large.png");
    const auto wrapped = std::find_if(all.breaks.begin(), all.breaks.end(),
                                      [](const std::string& name) { return name.rfind("stone_", 0) == 0; });
    ASSERT_NE(wrapped, all.breaks.end()) << ::testing::PrintToString(all.breaks);
    for (const std::string& name : all.breaks)
        for (std::size_t at = name.find('|'); at != std::string::npos; at = name.find('|', at + 1))
            EXPECT_TRUE(std::string("_.- ").find(name[at - 1]) != std::string::npos ||
                        name.compare(at + 1, 2, "U+") == 0) // or before a mark
                << name;
}

// A page of an archive's size: the document holds only the cards near the view, while the
// search covers every texture and the scroll bar reaches the last one.
TEST(GalleryExport, TwentyThousandTexturesSearchedAndScrolledToTheEnd)
{
    if (!support::HostPythonAvailable())
        GTEST_SKIP() << "the host's browser cannot be run from here";
    constexpr std::uint32_t Count = 20000, FirstKey = 1000;
    support::TempDir dir;
    const Image tiny = MakeImage(Describe(DXT1, 4, 4));
    WriteFile(dir / "big.ipak", ArchiveOfImages(std::vector<Image>(Count, tiny)));
    const support::RunResult run = support::RunTool({"-f", dir / "big.ipak", "-l", "-html", "-o", dir / "out"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string page = dir / "out/index.html";
    // Without scripts: the first cards, and a line that says the rest need them.
    const std::string markup = ReadText(page);
    const std::vector<std::string> listed = CardNames(markup);
    ASSERT_EQ(listed.size(), 200u);
    EXPECT_EQ(listed.back(), std::to_string(FirstKey + 199) + ".dds");
    EXPECT_NE(markup.find("These are the first 200 of 20,000 textures, in archive order."), std::string::npos);

    const BrowserView plain = OpenInBrowser({page, "", "", "--no-scripts"});
    EXPECT_EQ(plain.other, std::vector<std::string>{});
    EXPECT_EQ(plain.shown, "20,000 textures");
    EXPECT_EQ(plain.rest, "These are the first 200 of 20,000 textures, in archive order. Allow scripts to see and "
                          "search all of them.");
    ASSERT_EQ(plain.cards.size(), 200u);
    EXPECT_EQ(plain.inDocument, 200u);
    EXPECT_EQ(plain.cards.back(), listed.back() + "\t4x4");

    // Typed a keystroke at a time, then scrolled to the end.
    std::vector<std::string> matching;
    for (std::uint32_t key = FirstKey; key < FirstKey + Count; ++key)
        if (std::to_string(key).find("99") != std::string::npos)
            matching.push_back(std::to_string(key) + ".dds\t4x4");
    const BrowserView view = OpenInBrowser({page, "", "", "--type", "99", "--scroll-end"});
    EXPECT_EQ(view.other, std::vector<std::string>{});
    EXPECT_EQ(view.shown, std::to_string(matching.size()) + " of 20,000 shown");
    ASSERT_FALSE(view.cards.empty());
    EXPECT_LT(view.inDocument, 200u);
    EXPECT_EQ(view.rest, "");
    EXPECT_EQ(view.cards.back(), std::to_string(FirstKey + Count - 1) + ".dds\t4x4");
    // The cards in the document are the last ones that match, in order.
    ASSERT_LE(view.cards.size(), matching.size());
    EXPECT_EQ(view.cards, std::vector<std::string>(matching.end() - static_cast<std::ptrdiff_t>(view.cards.size()),
                                                   matching.end()));
}

// Without -html every file and every line of the run is what it was; with it and -png,
// names link to the pictures and the picture count is the pictures' alone.
TEST(GalleryExport, WithoutHtmlNothingChangesAndPicturesAreLinked)
{
    support::TempDir dir;
    const std::string archive = ArchiveOfAllCases(dir);
    const support::RunResult plain = support::RunTool({"-f", archive, "-l", "-n", "-png", "-o", dir / "plain"});
    const support::RunResult html = support::RunTool({"-f", archive, "-l", "-n", "-png", "-html", "-o", dir / "html"});
    ASSERT_EQ(plain.exitCode, 0) << plain;
    ASSERT_EQ(html.exitCode, 0) << html;
    const auto withoutTime = [](const std::string& output) { return output.substr(0, output.find("Export Time")); };
    EXPECT_EQ(withoutTime(support::StripVolatile(plain.output)), withoutTime(support::StripVolatile(html.output)));
    EXPECT_EQ(plain.output.find("Gallery"), std::string::npos);

    std::vector<std::string> written = support::ListFiles(dir / "plain");
    ASSERT_EQ(written.size(), 2 * CaseCount);
    for (const std::string& name : written)
        EXPECT_EQ(ReadFile(dir / "plain/" + name), ReadFile(dir / "html/" + name)) << name;
    written.insert(written.end(), {"index.html", "thumbs"});
    std::sort(written.begin(), written.end());
    EXPECT_EQ(support::ListFiles(dir / "html"), written);

    const std::string page = ReadText(dir / "html/index.html");
    EXPECT_NE(page.find("<a class=\"name\" href=\"1011.png\" title=\"1011.tga\"><bdi>1011.<wbr>tga</bdi></a>"),
              std::string::npos);
    EXPECT_NE(page.find("<span class=\"thumb\"><img src=\"thumbs/1000.png\" width=\"32\" height=\"16\""),
              std::string::npos);
}

// The size of the .png that every card of `file` lists (the last number of its record).
std::vector<std::uint64_t> CardPictureSizes(const std::string& page, const std::string& file)
{
    std::vector<std::uint64_t> sizes;
    const std::string opening = "[\"" + file + "\",";
    for (std::size_t at = page.find(opening); at != std::string::npos; at = page.find(opening, at + 1)) {
        const std::size_t end = page.find(']', at);
        sizes.push_back(std::stoull(page.substr(page.rfind(',', end) + 1, end - page.rfind(',', end) - 1)));
    }
    return sizes;
}

// Each card lists the size of the .png that stands beside its file: the one written by the
// run (of two entries of one key, the later one's, which stays), or one kept from an
// earlier run.
TEST(GalleryExport, CardsListThePictureThatStands)
{
    support::TempDir dir;
    ArchiveDescription archive;
    archive.entries.push_back({1000, EncodeEntry(MakeImage(Describe(DXT1, 8, 8)).iwi)});
    archive.entries.push_back({1001, EncodeEntry(MakeImage(Describe(DXT5, 16, 16, false, 0, 2)).iwi)});
    archive.entries.push_back({1000, EncodeEntry(MakeImage(Describe(RGBA8, 32, 32, false, 0, 3)).iwi)});
    WriteFile(dir / "k.ipak", BuildArchive(archive));
    const std::string out = dir / "out";
    const auto sizeOf = [&](const char* name) { return std::uint64_t(ReadFile(out + "/" + name).size()); };

    support::RunResult run = support::RunTool({"-f", dir / "k.ipak", "-l", "-png", "-html", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run;
    std::string page = ReadText(out + "/index.html");
    EXPECT_EQ(CardPictureSizes(page, "1000.dds"), (std::vector<std::uint64_t>{sizeOf("1000.png"), sizeOf("1000.png")}));
    EXPECT_EQ(CardPictureSizes(page, "1001.dds"), std::vector<std::uint64_t>{sizeOf("1001.png")});

    // Kept by the next run, which writes the files that are missing.
    WriteFile(out + "/1001.png", Bytes(5, 'p'));
    std::filesystem::remove(out + "/1001.dds");
    run = support::RunTool({"-f", dir / "k.ipak", "-l", "-png", "-html", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run;
    page = ReadText(out + "/index.html");
    EXPECT_EQ(CardPictureSizes(page, "1001.dds"), std::vector<std::uint64_t>{5});
    EXPECT_EQ(CardPictureSizes(page, "1000.dds"), (std::vector<std::uint64_t>{sizeOf("1000.png"), sizeOf("1000.png")}));
}

// In update mode a texture kept from an earlier run is still on the page, with its
// thumbnail; one whose file is written again too.
TEST(GalleryExport, KeptTexturesAreOnThePage)
{
    support::TempDir dir;
    WriteFile(dir / "u.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 8, 8)), MakeImage(Describe(Normal, 8, 8))}));
    const std::string out = dir / "out";
    const Bytes staleDds(128 + 32, 's'), staleTga(18 + 8 * 8 * 4, 's');
    std::filesystem::create_directories(out);
    WriteFile(out + "/1000.dds", staleDds);
    WriteFile(out + "/1001.tga", staleTga);

    const support::RunResult run = support::RunTool({"-f", dir / "u.ipak", "-l", "-n", "-html", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run;
    EXPECT_EQ(ReadFile(out + "/1000.dds"), staleDds);
    EXPECT_EQ(ReadFile(out + "/1001.tga"), staleTga);
    EXPECT_EQ(support::ListFiles(out + "/thumbs"), (std::vector<std::string>{"1000.png", "1001.png"}));
    EXPECT_EQ(CardNames(ReadText(out + "/index.html")), (std::vector<std::string>{"1000.dds", "1001.tga"}));
}

// A folder in the way of the page, or a file in the way of the thumbnails' folder: each
// output that cannot be written counts as a write failure, and the rest is written.
TEST(GalleryExport, PageOrThumbnailsThatCannotBeWrittenAreWriteFailures)
{
    support::TempDir dir;
    WriteFile(dir / "w.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 8, 8)), MakeImage(Describe(DXT5, 4, 4))}));

    std::filesystem::create_directories(dir / "page/index.html/inside");
    support::RunResult run = faults::RunBounded({"-f", dir / "w.ipak", "-l", "-html", "-o", dir / "page"});
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.output.find("DDS Exported: 2\nWrite Failed: 1\n"), std::string::npos) << run;
    EXPECT_EQ(run.output.find("Gallery: "), std::string::npos) << run;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "page/index.html/inside"));
    EXPECT_EQ(support::ListFiles(dir / "page/thumbs"), (std::vector<std::string>{"1000.png", "1001.png"}));

    std::filesystem::create_directories(dir / "thumbs");
    WriteFile(dir / "thumbs/thumbs", Bytes{'x'});
    run = faults::RunBounded({"-f", dir / "w.ipak", "-l", "-html", "-o", dir / "thumbs"});
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.output.find("DDS Exported: 2\nWrite Failed: 2\n"), std::string::npos) << run;
    const std::string page = ReadText(dir / "thumbs/index.html");
    EXPECT_EQ(CardNames(page), (std::vector<std::string>{"1000.dds", "1001.dds"}));
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find("Write failures: 2"), std::string::npos);
    EXPECT_EQ(faults::TemporaryFiles(dir / "thumbs"), std::vector<std::string>{});
}

// An archive cut short in its last entry: the run ends with the read error, and leaves
// a page of the textures exported before it, with their thumbnails.
TEST(GalleryExport, ReadErrorLeavesAPageOfWhatWasExported)
{
    support::TempDir dir;
    const Bytes whole = ArchiveOfImages({MakeImage(Describe(DXT1, 512, 512, true)), MakeImage(Describe(DXT5, 64, 64)),
                                        MakeImage(Describe(RGBA8, 64, 64, false, 0, 5))});
    WriteFile(dir / "cut.ipak", Bytes(whole.begin(), whole.end() - 64 * 64 * 2));

    const support::RunResult run = faults::RunBounded({"-f", dir / "cut.ipak", "-l", "-html", "-o", dir / "out"});
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.output.find("Read Error: "), std::string::npos) << run;
    EXPECT_EQ(CardNames(ReadText(dir / "out/index.html")), (std::vector<std::string>{"1000.dds", "1001.dds"}));
    EXPECT_EQ(support::ListFiles(dir / "out/thumbs"), (std::vector<std::string>{"1000.png", "1001.png"}));
}

} // namespace

namespace {

// Several archives: a page in each archive's folder and one in the output folder linking
// them; -only puts the textures taken on the page; -list writes no page at all.
TEST(GalleryExport, SeveralArchivesOnlyAndList)
{
    support::TempDir dir;
    WriteFile(dir / "base.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 8, 8)), MakeImage(Describe(DXT5, 4, 4))}));
    WriteFile(dir / "patch.ipak", ArchiveOfImages({MakeImage(Describe(RGBA8, 2, 2)), MakeImage(Describe(DXT1, 4, 4)),
                                                    MakeImage(Describe(DXT1, 8, 8))}));
    const std::string out = dir / "out";
    support::RunResult run =
        support::RunTool({"-f", dir / "base.ipak", "-f", dir / "patch.ipak", "-l", "-html", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run;
    const std::string top = (std::filesystem::path(out) / "index.html").string();
    EXPECT_NE(run.output.find("Archives Exported: 2 of 2\nGallery: " + top + "\n"), std::string::npos) << run;
    EXPECT_EQ(CardNames(ReadText(out + "/base/index.html")), (std::vector<std::string>{"1000.dds", "1001.dds"}));
    EXPECT_EQ(CardNames(ReadText(out + "/patch/index.html")),
              (std::vector<std::string>{"1000.dds", "1001.dds", "1002.dds"}));
    EXPECT_EQ(support::ListFiles(out + "/patch/thumbs"), (std::vector<std::string>{"1000.png", "1001.png", "1002.png"}));
    const std::string runPage = ReadText(top);
    const std::size_t base = runPage.find("<a class=\"name\" href=\"base/index.html\"><bdi>base.<wbr>ipak</bdi></a> <span "
                                          "class=\"folder\">in <bdi>base/</bdi></span><br><span "
                                          "class=\"meta\">Exported: 2 \xC2\xB7 Write failures: 0");
    const std::size_t patch = runPage.find("<a class=\"name\" href=\"patch/index.html\"><bdi>patch.<wbr>ipak</bdi></a> <span "
                                           "class=\"folder\">in <bdi>patch/</bdi></span><br><span "
                                           "class=\"meta\">Exported: 3 \xC2\xB7");
    EXPECT_NE(base, std::string::npos) << runPage;
    EXPECT_LT(base, patch);
    // Each archive's page leads back to the run's page.
    if (support::HostPythonAvailable()) {
        const BrowserView view = OpenInBrowser({out + "/patch/index.html"});
        const std::string archivePage = "/patch/index.html";
        ASSERT_GT(view.page.size(), archivePage.size());
        EXPECT_EQ(view.page.substr(view.page.size() - archivePage.size()), archivePage);
        EXPECT_EQ(view.up, view.page.substr(0, view.page.size() - archivePage.size()) + "/index.html");
        EXPECT_EQ(view.cards, (std::vector<std::string>{"1000.dds\t2x2", "1001.dds\t4x4", "1002.dds\t8x8"}));
        // The run's page searches every archive: this one is only in the second.
        ExpectSessionPasses({"--run-page", top, "1002.dds"}, 3);
    }

    run = support::RunTool({"-f", dir / "base.ipak", "-l", "-html", "-only", "1001", "-o", dir / "only"});
    ASSERT_EQ(run.exitCode, 0) << run;
    const std::string onlyPage = ReadText(dir / "only/index.html");
    EXPECT_EQ(CardNames(onlyPage), std::vector<std::string>{"1001.dds"});
    EXPECT_NE(onlyPage.find("Options: -l -html -only &quot;1001&quot;</p>\n<p class=\"options\">-only: 1 of 2 matched</p>"),
              std::string::npos);
    EXPECT_EQ(support::ListFiles(dir / "only/thumbs"), std::vector<std::string>{"1001.png"});

    run = support::RunTool({"-f", dir / "base.ipak", "-f", dir / "patch.ipak", "-l", "-html", "-list", "-o",
                            dir / "list"});
    ASSERT_EQ(run.exitCode, 0) << run;
    EXPECT_EQ((run.output + run.errors).find("Gallery"), std::string::npos) << run;
    EXPECT_FALSE(std::filesystem::exists(dir / "list/index.html"));
    EXPECT_FALSE(std::filesystem::exists(dir / "list/base/index.html"));
}

} // namespace

namespace {

// The viewer by mouse, keyboard and address, on pages with and without -png; the list of
// 1,000 cards by the keyboard alone.
TEST(GalleryExport, ViewerAndKeyboardInABrowser)
{
    if (!support::HostPythonAvailable())
        GTEST_SKIP() << "the host's browser cannot be run from here";
    support::TempDir dir;
    WriteFile(dir / "v.ipak", ArchiveOfImages({MakeImage(Describe(DXT1, 64, 32, true)),
                                                MakeImage(Describe(DXT5, 16, 16)), MakeImage(Describe(RGBA8, 8, 8))}));
    ASSERT_EQ(support::RunTool({"-f", dir / "v.ipak", "-l", "-png", "-html", "-o", dir / "png"}).exitCode, 0);
    ASSERT_EQ(support::RunTool({"-f", dir / "v.ipak", "-l", "-html", "-o", dir / "thumbs"}).exitCode, 0);
    WriteFile(dir / "k.ipak", ArchiveOfImages(std::vector<Image>(1000, MakeImage(Describe(DXT1, 4, 4)))));
    ASSERT_EQ(support::RunTool({"-f", dir / "k.ipak", "-l", "-html", "-o", dir / "many"}).exitCode, 0);
    ExpectSessionPasses({"--viewer", dir / "png/index.html", dir / "thumbs/index.html", "--keyboard",
                         dir / "many/index.html"},
                        23);
}

// A list taller than browsers let an element be: at phone width (one column) the last
// card is still reached, and a wheel step moves the cards as far as it moves them elsewhere.
// Under Wine every new file costs a look through its whole folder, and under the sanitizers
// every write is checked, so those runs take 15,000 textures: still past the height (about
// 12,800 cards in one column) the page maps.
TEST(GalleryExport, LastOfAHundredThousandCardsReachedAtPhoneWidth)
{
    if (!support::HostPythonAvailable())
        GTEST_SKIP() << "the host's browser cannot be run from here";
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr std::size_t Count = 15000;
#else
    constexpr std::size_t Count = 100000;
#endif
    support::TempDir dir;
    WriteFile(dir / "t.ipak", ArchiveOfImages(std::vector<Image>(Count, MakeImage(Describe(DXT1, 4, 4)))));
    ASSERT_EQ(support::RunTool({"-f", dir / "t.ipak", "-l", "-html", "-o", dir / "out"}).exitCode, 0);
    ExpectSessionPasses({"--tall", dir / "out/index.html"}, 4);
}

} // namespace

namespace {

// The viewer's faults mended, on a page of 1,000 textures (enough to hold an arrow key for
// 15 s at 30 steps a second): the search takes what -only takes, names show their marks, a
// 255-byte name keeps the close button on screen, zoom, pan, levels, faces, grid and tiles
// behave, and held keys leave the address on the texture shown.
TEST(GalleryExport, ViewerFaultsMendedInABrowser)
{
    if (!support::HostPythonAvailable())
        GTEST_SKIP() << "the host's browser cannot be run from here";
    support::TempDir dir;
    const std::string longName(251, 'a'); // with ".dds", 255 bytes
    const std::string tool = support::CopyToolWithNames(
        dir.path(), {{1000, longName}, {1001, "textures/base_wall/brick_01"}, {1002, "textures/base_wall/brick_02"},
                     {1003, "textures/base_floor/tile"}, {1004, "invoice_\xE2\x80\xAEgnp.exe"}});
    std::vector<Image> images = {MakeImage(Describe(DXT1, 4, 4)), MakeImage(Describe(DXT1, 1024, 512, true)),
                                 MakeImage(Describe(DXT5, 4, 4)), MakeImage(Describe(DXT1, 8, 8, false, FlagCubeMap)),
                                 MakeImage(Describe(RGBA8, 4, 4))};
    images.resize(1000, MakeImage(Describe(DXT1, 4, 4)));
    WriteFile(dir / "f.ipak", ArchiveOfImages(images));
    ASSERT_EQ(support::Run(tool, {"-f", dir / "f.ipak", "-png", "-html", "-o", dir / "page"}).exitCode, 0);
    const std::string pattern = "textures/base_wall/*";
    const support::RunResult selected = support::Run(tool, {"-f", dir / "f.ipak", "-only", pattern, "-o", dir / "only"});
    ASSERT_EQ(selected.exitCode, 0) << selected;
    const std::vector<std::string> taken = support::ListFiles(dir / "only");
    ASSERT_EQ(taken.size(), 2u) << selected;
    std::string only;
    for (const std::string& file : taken)
        only += (only.empty() ? "\"" : ",\"") + file + "\"";
    const std::string cases = "{\"pattern\":\"" + pattern + "\",\"only\":[" + only +
                             "],\"long\":1000,\"mipped\":1001,\"mipped_size\":[1024,512],\"cube\":1003,"
                             "\"cube_face\":8,\"marked\":1004,\"marked_index\":4}";
    ExpectSessionPasses({"--faults", dir / "page/index.html", cases}, 28);
}

} // namespace
