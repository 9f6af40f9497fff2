/*
 * Checks the gallery's HTML building: the escaping and URL-encoding helpers, the name breaker,
 * number grouping and the two page builders. GalleryPageText takes a heading and a list of cards
 * and must escape every name, keep the cards in the order given and show them without the script
 * running; GalleryTopPageText lists one entry per archive with its counts. The tests search the
 * page text for pinned fragments. A change to markup outside those fragments leaves them passing,
 * while any change inside one breaks them.
 */
#include "gallery/GalleryPage.h"

#include <gtest/gtest.h>

namespace {

TEST(GalleryMarkup, EscapesEveryMarkupCharacterAndEncodesPaths)
{
    // The apostrophe becomes a numeric entity and the other four markup characters become named
    // ones; UTF-8 bytes pass through untouched.
    EXPECT_EQ(EscapeHtml("a<b>&\"c'\xC3\xA9"), "a&lt;b&gt;&amp;&quot;c&#39;\xC3\xA9");
    EXPECT_EQ(EscapeHtml(""), "");
    // '/' is kept so folder parts survive, while space, '#', '?', '%' and '&' are percent-encoded.
    // In the next case each byte of a non-ASCII character becomes its own %XX, and '-', '_', '~'
    // and '.' stay as they are.
    EXPECT_EQ(PathToUrl("thumbs/a b#1?x%y&z.png"), "thumbs/a%20b%231%3Fx%25y%26z.png");
    EXPECT_EQ(PathToUrl("Caf\xC3\xA9-1_2~.dds"), "Caf%C3%A9-1_2~.dds");
}

TEST(GalleryMarkup, NamesMayBreakAfterTheirSeparatorsOnly)
{
    // A <wbr> goes after each '_', '-' and '.', never before one. In the second case the trailing
    // '_' still gets one, and '<' and '>' come out escaped around the inserted breaks.
    EXPECT_EQ(BreakableName("demo_alpha_removed.dds"), "demo_<wbr>alpha_<wbr>removed.<wbr>dds");
    EXPECT_EQ(BreakableName("a-b<c>_"), "a-<wbr>b&lt;c&gt;_<wbr>");
    EXPECT_EQ(BreakableName("plain"), "plain");
    EXPECT_EQ(BreakableName(""), "");
    // What would show nothing, or turn the rest of the name around, shows as a mark.
    EXPECT_EQ(BreakableName("cube\xE2\x80\xAEgnp.exe"),
              "cube<span class=\"mark\">U+202E</span>gnp.<wbr>exe");
    // A tab, a zero-width space and a four-byte tag character each become a marked code point,
    // padded to at least four hex digits as U+0009 shows.
    EXPECT_EQ(BreakableName("a\tb\xE2\x80\x8B\xF3\xA0\x80\x81"),
              "a<span class=\"mark\">U+0009</span>b<span class=\"mark\">U+200B</span><span "
              "class=\"mark\">U+E0001</span>");
    // Commas go every three digits from the right: 1234567 splits into 1, 234 and 567, while 999
    // gets none.
    EXPECT_EQ(GroupedNumber(0), "0");
    EXPECT_EQ(GroupedNumber(999), "999");
    EXPECT_EQ(GroupedNumber(1000), "1,000");
    EXPECT_EQ(GroupedNumber(1234567), "1,234,567");
}

// The sizes, level count and key are fixed, so only the name and format vary between tests. The
// link starts equal to the file name, and the thumbnail sits under thumbs/.
GalleryCard Card(const std::string& name, const std::string& format)
{
    GalleryCard card;
    card.FileName = name + ".dds";
    card.LinkName = card.FileName;
    card.ThumbName = "thumbs/" + name + ".png";
    card.ThumbWidth = 64;
    card.ThumbHeight = 32;
    card.Format = format;
    card.Width = 128;
    card.Height = 64;
    card.Levels = 8;
    card.Key = 1234;
    return card;
}

TEST(GalleryMarkup, CardsAreDataInOrderAndAllShownWithoutTheScript)
{
    // A name made of markup: if any of it reached the page unescaped, the search for "<img src=x"
    // below would find it.
    GalleryCard hostile = Card("<img src=x onerror=alert(1)>&'", "DXT1");
    hostile.CubeMap = true;
    hostile.AlphaRemoved = true;
    GalleryCard plain = Card("rock", "DXT5");
    plain.ThumbName.clear();
    plain.LinkName = "rock.png";
    plain.Levels = 1;
    GalleryHeading heading;
    heading.ArchiveName = "a&b.ipak";
    heading.Options = "-n -html";
    // The counts are exported, linked, write failures, not decodable and whether names were
    // linked, in the order the heading line checked below prints them.
    heading.Counts = {3, 2, 1, 0, true};
    const std::string page = GalleryPageText(heading, {hostile, plain});

    EXPECT_EQ(page.find("<img src=x"), std::string::npos);
    EXPECT_NE(page.find("<h1><bdi>a&amp;b.<wbr>ipak</bdi></h1>"), std::string::npos);
    EXPECT_NE(page.find("Exported: 3 \xC2\xB7 Linked: 2 \xC2\xB7 Write failures: 1 \xC2\xB7 Not decodable: 0"),
              std::string::npos);
    EXPECT_NE(page.find("Options: -n -html"), std::string::npos);
    // The same name appears in two forms: percent-encoded in the thumbnail src and the link href,
    // entity-escaped in the title and the visible text checked next.
    const std::size_t first = page.find(
        "<li class=\"card\" data-key=\"1234\" data-format=\"DXT1\"><span class=\"thumb\"><img "
        "src=\"thumbs/%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E%26%27.png\" width=\"64\" height=\"32\" "
        "loading=\"lazy\" decoding=\"async\" alt=\"\"></span><a class=\"name\" "
        "href=\"%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E%26%27.dds\"");
    EXPECT_NE(first, std::string::npos) << page;
    EXPECT_NE(page.find("title=\"&lt;img src=x onerror=alert(1)&gt;&amp;&#39;.dds\"><bdi>&lt;img src=x "
                        "onerror=alert(1)&gt;&amp;&#39;.<wbr>dds</bdi></a><span class=\"meta\">DXT1 \xC2\xB7 "
                        "128 \xC3\x97 64 \xC2\xB7 8 levels \xC2\xB7 key 1234</span><span><span class=\"tag\">cube "
                        "map</span><span class=\"tag\">alpha removed</span></span></li>"),
              std::string::npos);
    // With ThumbName cleared, the card shows a placeholder. The href follows LinkName while the
    // title keeps FileName, and a single level is written in the singular.
    const std::size_t second = page.find("<span class=\"thumb none\">no thumbnail</span><a class=\"name\" "
                                         "href=\"rock.png\" title=\"rock.dds\"><bdi>rock.<wbr>dds</bdi></a><span class=\"meta\">DXT5 \xC2\xB7 128 "
                                         "\xC3\x97 64 \xC2\xB7 1 level");
    EXPECT_NE(second, std::string::npos);
    // Cards must appear in the order they were passed.
    EXPECT_LT(first, second);
    // The cards carry no hidden mark; only the script's tools start hidden.
    EXPECT_EQ(page.find("<li class=\"card\" hidden"), std::string::npos);
    EXPECT_NE(page.find("<div class=\"tools\" id=\"tools\" hidden>"), std::string::npos);
    // The format filter offers the cards' formats, DXT1 then DXT5.
    EXPECT_NE(page.find("<option value=\"DXT1\">DXT1</option><option value=\"DXT5\">DXT5</option></select>"),
              std::string::npos);
    // The script folds letters with the tool's own table.
    EXPECT_NE(page.find("var FoldTable = [65,26,1,32,"), std::string::npos);
    // Nothing is fetched from elsewhere.
    EXPECT_EQ(page.find("http"), std::string::npos);
}

TEST(GalleryMarkup, WithoutTheDatabaseThereIsNoLinkedCount)
{
    // When NamesLinked is false the Linked count is left out, empty options print as "none", and
    // without a RunPage there is no link up.
    GalleryHeading heading;
    heading.Counts.NamesLinked = false;
    const std::string page = GalleryPageText(heading, {});
    EXPECT_EQ(page.find("Linked"), std::string::npos);
    EXPECT_NE(page.find("Options: none"), std::string::npos);
    EXPECT_EQ(page.find("class=\"up\""), std::string::npos);

    // Setting RunPage adds a link back to the run's page. The check after it still searches the
    // earlier page built with no cards, which must show an empty list followed by the notice.
    heading.RunPage = "../index.html";
    EXPECT_NE(GalleryPageText(heading, {}).find("<p class=\"up\"><a href=\"../index.html\">"), std::string::npos);
    EXPECT_NE(page.find("<ul id=\"cards\">\n</ul>\n<p class=\"none\" id=\"none\">No texture on this page.</p>"),
              std::string::npos);
}

TEST(GalleryMarkup, TopPageLinksEachArchivesPageWithItsCounts)
{
    // Each entry is an archive name, its folder and its counts. The second name holds '&', an
    // apostrophe, a space and '#', so both encodings show up.
    const std::string page = GalleryTopPageText({{"a.ipak", "a", {5, 0, 0, 0, false}},
                                                 {"R&D's #2.ipak", "R&D's #2/", {7, 3, 1, 2, true}}});
    // data-folder and href are percent-encoded, while data-shown and the visible text are
    // entity-escaped. The folder "a" gains a trailing '/', and the first entry has no Linked count
    // because its names were not linked.
    const std::size_t first = page.find("<li data-folder=\"a/\" data-shown=\"a/\"><a class=\"name\" href=\"a/index.html\"><bdi>a.<wbr>ipak</bdi></a> "
                                        "<span class=\"folder\">in <bdi>a/</bdi></span><br><span class=\"meta\">Exported: 5 \xC2\xB7 Write failures: 0 \xC2\xB7 Not "
                                        "decodable: 0</span>");
    const std::size_t second = page.find("<li data-folder=\"R%26D%27s%20%232/\" data-shown=\"R&amp;D&#39;s #2/\"><a "
                                         "class=\"name\" href=\"R%26D%27s%20%232/index.html\"><bdi>R&amp;D&#39;s #2.<wbr>ipak</bdi></a> <span "
                                         "class=\"folder\">in <bdi>R&amp;D&#39;s #2/</bdi></span><br><span class=\"meta\">Exported: 7 \xC2\xB7 Linked: 3 \xC2\xB7 "
                                         "Write failures: 1 \xC2\xB7 Not decodable: 2</span>");
    EXPECT_NE(first, std::string::npos) << page;
    EXPECT_NE(second, std::string::npos) << page;
    EXPECT_LT(first, second);
    // The summary counts the archives listed.
    EXPECT_NE(page.find("2 archives"), std::string::npos);
}

} // namespace
