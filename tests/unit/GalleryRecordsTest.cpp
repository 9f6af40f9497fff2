/*
 * Checks the JSON records from which the gallery script rebuilds every card. ScriptSafeJsonString
 * escapes strings so that nothing can close the script element, and replaces bad UTF-8 byte by
 * byte with U+FFFD. GalleryRecordsJson writes each card as a fixed-position array, with its format
 * given as an index into a shared list. GalleryPageText puts the first 200 cards in its markup but
 * carries all of them as records. GalleryRecordsScript wraps the same JSON in a JavaScript string
 * literal.
 */
#include "gallery/GalleryRecords.h"

#include <gtest/gtest.h>

namespace {

TEST(GalleryRecords, StringsCannotLeaveTheScriptElementAndAreAlwaysUtf8)
{
    const struct {
        const char* text;
        const char* json;
    } cases[] = {
        {"plain_name.dds", "\"plain_name.dds\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"</script><!--", "\"\\u003c/script\\u003e\\u003c!--\""},
        {"&\n\x01\x7F", "\"\\u0026\\u000a\\u0001\\u007f\""},
        {"Caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80", "\"Caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80\""},
        {"\xFF" "a", "\"\\ufffda\""},                       // not a lead byte
        {"a\xC3", "\"a\\ufffd\""},                          // cut short
        {"\xC0\xAF", "\"\\ufffd\\ufffd\""},                 // overlong
        {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},      // a surrogate
        {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""}, // past U+10FFFF
        {"\xE2\x82", "\"\\ufffd\\ufffd\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptSafeJsonString(c.text), c.json) << c.text;
    // A NUL inside the text, passed with an explicit length, is escaped rather than ending the
    // string.
    EXPECT_EQ(ScriptSafeJsonString(std::string("a\0b", 3)), "\"a\\u0000b\"");
}

// The key is the largest 32-bit value, so a key printed as signed or narrowed would show up in
// every record.
GalleryCard Card(const std::string& file, const std::string& link, const std::string& thumb, const char* format)
{
    GalleryCard card;
    card.FileName = file;
    card.LinkName = link;
    card.ThumbName = thumb;
    card.ThumbWidth = 64;
    card.ThumbHeight = 32;
    card.Format = format;
    card.Width = 128;
    card.Height = 64;
    card.Levels = 8;
    card.Key = 4294967295u;
    return card;
}

// The usual links and thumbnails take one digit; any other is written out as a URL.
TEST(GalleryRecords, ShortFormsForTheUsualUrlsAndUrlsOtherwise)
{
    // Setting the three flags gives 7 in the record's flag field. The file size is past 32 bits
    // and must print in full.
    GalleryCard flagged = Card("a b#1.tga", "a b#1.tga", "", "Normal");
    flagged.NormalMap = true;
    flagged.AlphaRemoved = true;
    flagged.CubeMap = true;
    flagged.FileBytes = 12345678901;
    flagged.PictureBytes = 17;
    // A texture not written: flag 8, and its reason last.
    GalleryCard notWritten = Card("full.dds", "full.dds", "", "DXT1");
    // The reason is escaped like any other string, so "</script>" cannot end the element.
    notWritten.NotWritten = "disk </script>";
    const std::string json = GalleryRecordsJson(
        {Card("rock.dds", "rock.png", "thumbs/rock.png", "DXT1"), Card("x.dds", "x.dds", "thumbs/x.png", "DXT5"),
         Card("Caf\xC3\xA9.dds", "Caf\xC3\xA9.png", "thumbs/Caf\xC3\xA9.png", "DXT1"), flagged,
         Card("noext", "elsewhere/y.png", "t/<z>.png", "DXT5"), notWritten},
        {"DXT1", "DXT5", "Normal"});
    // Trace of each row: name; 0, or the encoded name when encoding changes it (Caf%C3%A9.dds);
    // link and thumbnail as 0, 1 or a URL; thumbnail size; format index (Normal is 2); size,
    // levels, key, flags, file bytes, picture bytes. rock's link rock.png and thumbnail
    // thumbs/rock.png each take 1. noext has no extension, so both are written out.
    EXPECT_EQ(json, "{\"formats\":[\"DXT1\",\"DXT5\",\"Normal\"],\"cards\":[\n"
                    "[\"rock.dds\",0,1,1,64,32,0,128,64,8,4294967295,0,0,0],\n"
                    "[\"x.dds\",0,0,1,64,32,1,128,64,8,4294967295,0,0,0],\n"
                    "[\"Caf\xC3\xA9.dds\",\"Caf%C3%A9.dds\",1,1,64,32,0,128,64,8,4294967295,0,0,0],\n"
                    "[\"a b#1.tga\",\"a%20b%231.tga\",0,0,64,32,2,128,64,8,4294967295,7,12345678901,17],\n"
                    "[\"noext\",0,\"elsewhere/y.png\",\"t/%3Cz%3E.png\",64,32,1,128,64,8,4294967295,0,0,0],\n"
                    "[\"full.dds\",0,0,0,64,32,0,128,64,8,4294967295,8,0,0,\"disk \\u003c/script\\u003e\"]\n]}");
    // With no cards and no formats both arrays are empty, but the line break before the closing
    // bracket stays.
    EXPECT_EQ(GalleryRecordsJson({}, {}), "{\"formats\":[],\"cards\":[\n]}");
}

// A page of many cards lists the first ones in its markup, says so, and holds them all
// as records; nothing in a name can end the records' element.
TEST(GalleryRecords, PageHoldsEveryCardAndListsTheFirstInItsMarkup)
{
    std::vector<GalleryCard> cards;
    for (int i = 0; i < 250; ++i)
        cards.push_back(Card("t" + std::to_string(i) + ".dds", "t" + std::to_string(i) + ".dds", "", "DXT1"));
    // The last card, past the 200 the markup shows, gets a name that would close the script
    // element and open a new one.
    cards[249].FileName = "</script><script>alert(1)</script>";
    const std::string page = GalleryPageText(GalleryHeading(), cards);
    // The markup holds t0 to t199 and nothing after them.
    EXPECT_NE(page.find("title=\"t199.dds\""), std::string::npos);
    EXPECT_EQ(page.find("title=\"t200.dds\""), std::string::npos);
    EXPECT_NE(page.find("<p class=\"rest\" id=\"rest\">These are the first 200 of 250 textures"), std::string::npos);
    // The records in the page; nothing in a name can end their element.
    EXPECT_NE(page.find("[\"t200.dds\",0,0,0,64,32,0,128,64,8,4294967295,0,0,0]"), std::string::npos);
    EXPECT_NE(page.find("[\"\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""),
              std::string::npos);
    // The literal is single-quoted, so every backslash in the JSON doubles and each line break
    // becomes \n.
    const std::string records = GalleryRecordsScript(cards);
    // One string literal for JSON.parse: its backslashes, quotes and line ends escaped.
    EXPECT_EQ(records.rfind("window.galleryRecords = JSON.parse('{\"formats\":[\"DXT1\"],\"cards\":[\\n", 0), 0u);
    EXPECT_EQ(records.substr(records.size() - 8), "\\n]}');\n");
    EXPECT_NE(records.find(",\\n[\"t200.dds\",0,0,0,64,32,0,128,64,8,4294967295,0,0,0]"), std::string::npos);
    EXPECT_NE(records.find("[\"\\\\u003c/script\\\\u003e\\\\u003cscript\\\\u003ealert(1)\\\\u003c/script\\\\u003e\""),
              std::string::npos);
    cards[0].FileName = "it's\\";
    // The apostrophe is escaped for the single-quoted literal. The name's backslash, already
    // doubled by JSON, doubles again to four.
    EXPECT_NE(GalleryRecordsScript(cards).find("[\"it\\'s\\\\\\\\\""), std::string::npos);
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_EQ(page.find("</script><script>"), std::string::npos);

    // With exactly 200 cards, all of them are in the markup, so the notice about the rest is left
    // out.
    cards.resize(200);
    EXPECT_EQ(GalleryPageText(GalleryHeading(), cards).find("class=\"rest\""), std::string::npos);
}

} // namespace
