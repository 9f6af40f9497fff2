#include "foundation/CaseFold.h"
#include "foundation/FileNameRules.h"
#include "foundation/Utf8.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

struct CleanCase {
    const char* name;
    const char* clean;
};

const CleanCase Cleaned[] = {
    {"rock_01", "rock_01"},
    {"terrain/rock:01*?", "terrain_rock_01__"},
    {"a\\b|c\"<d>\x01\x7F", "a_b_c__d___"},
    {"CON", "CON_"},
    {"con", "con_"},
    {"nul.txt", "nul_.txt"},
    {"Com1", "Com1_"},
    {"LPT9.a.b", "LPT9_.a.b"},
    {"aux .x", "aux_ .x"},      // Windows ignores the blanks before the dot
    {"COM\xC2\xB9", "COM\xC2\xB9_"}, // and takes superscript port numbers
    {"PRN", "PRN_"},
    {"CONIN$", "CONIN$_"},      // the console's input and output are devices too
    {"conout$.x", "conout$_.x"},
    {"CoNoUt$ .dds", "CoNoUt$_ .dds"},
    {"CONIN", "CONIN"},
    {"CONIN$$", "CONIN$$"},
    {"COM0", "COM0_"},          // Windows' list of reserved names has port 0 too
    {"lpt0.dds", "lpt0_.dds"},
    {"LPT\xC2\xB3", "LPT\xC2\xB3_"},
    {"COM\xC2\xB4", "COM\xC2\xB4"}, // no superscript beyond three
    {"COM10", "COM10"},
    {"CONSOLE", "CONSOLE"},
    {"xcon", "xcon"},
    {".con", ".con"},
    {"", ""},
};

TEST(FileNameRules, CleanFileName)
{
    for (const CleanCase& c : Cleaned)
        EXPECT_EQ(CleanFileName(c.name), c.clean) << c.name;
}

TEST(FileNameRules, Utf8IsCheckedStrictly)
{
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    for (const char* bad : {"caf\xE9", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3",
                            "\x80", "\xF0\x9F\x98"})
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
}

TEST(FileNameRules, Windows1252BecomesUtf8)
{
    EXPECT_EQ(Windows1252ToUtf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(Windows1252ToUtf8("\x80\x9F\xFF"), "\xE2\x82\xAC\xC5\xB8\xC3\xBF");
    EXPECT_EQ(Windows1252ToUtf8("\x81\x8D"), "\xC2\x81\xC2\x8D"); // undefined: the C1 control
    EXPECT_EQ(Windows1252ToUtf8("plain"), "plain");
}

TEST(FileNameRules, CaseFolding)
{
    EXPECT_TRUE(SameIgnoringCase("\xD4\xB1", "\xD5\xA1"));                 // Armenian Ա ա
    EXPECT_TRUE(SameIgnoringCase("\xE1\x83\x90", "\xE1\xB2\x90"));         // Georgian ა Ა
    EXPECT_TRUE(SameIgnoringCase("\xF0\x90\x90\x80", "\xF0\x90\x90\xA8")); // Deseret 𐐀 𐐨
    EXPECT_TRUE(SameIgnoringCase("\xE2\x85\xA0", "\xE2\x85\xB0"));         // Roman numeral Ⅰ ⅰ
    EXPECT_TRUE(SameIgnoringCase("\xEF\xBC\xA1", "\xEF\xBD\x81"));         // fullwidth Ａ ａ
    EXPECT_TRUE(SameIgnoringCase("\xE1\xBA\x9E", "\xC3\x9F"));             // capital sharp s ẞ ß
    EXPECT_FALSE(SameIgnoringCase("\xE4\xB8\x80", "\xE4\xB8\x81"));        // no case: 一 丁
    EXPECT_TRUE(SameIgnoringCase("J\xC3\xA9r\xC3\xB4me", "j\xC3\x89R\xC3\x94ME"));
    EXPECT_TRUE(SameIgnoringCase("\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC5\x82\xC3\x93" "D\xC5\xB9")); // Łódź
    EXPECT_TRUE(SameIgnoringCase("\xD0\x81\xD0\x96", "\xD1\x91\xD0\xB6"));                     // Ёж
    EXPECT_FALSE(SameIgnoringCase("abc", "abcd"));
    EXPECT_FALSE(SameIgnoringCase("\xC3\xA9", "e"));
    EXPECT_EQ(FoldCase(0x130), 0x130u); // the dotted capital I has no one-character fold
    EXPECT_EQ(FoldCase(0x17F), char32_t{'s'});
}

// The one rule of the same file name: letter case folded on every system, whatever the
// system adds, bytes that are no UTF-8 compared as they are, ASCII and the rest alike.
TEST(FileNameRules, SameNameKeyJoinsWhatTheFoldJoins)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"Rock.dds", "rOCK.DDS", true},
        {"out/Rock.dds", "OUT/rock.dds", true},
        {"\xE1\xBA\x9E.png", "\xC3\x9F.png", true},               // capital sharp s, sharp s
        {"J\xC3\xA9r\xC3\xB4me", "j\xC3\x89R\xC3\x94ME", true},   // Jerome with accents
        {"\xC5\xBF", "S", true},                                   // long s
        {"\xFF" "A", "\xFF" "a", true},                            // a stray byte, then a letter
        {"\xC3" "A", "\xC3\x80", false},                           // a cut character is not one
        {"\xC3\xA9", "e", false},
        {"rock", "rock ", false},
        {"\xE4\xB8\x80", "\xE4\xB8\x81", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameNameKey(c.a) == SameNameKey(c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(FoldedText("R\xC3\x89" "\xFF" "z"), "r\xC3\xA9" "\xFF" "z");
}

} // namespace

// The table is generated from the Unicode Character Database's CaseFolding.txt; where the
// file is at hand, every entry of status C and S must be in it, and nothing else.
TEST(FileNameRules, CaseFoldingIsTheDatabasesSimpleFolding)
{
    std::ifstream file("/usr/share/unicode/CaseFolding.txt");
    if (!file)
        GTEST_SKIP() << "CaseFolding.txt is not installed (Debian's unicode-data)";
    std::map<char32_t, char32_t> folds;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string code, status, folded;
        if (std::getline(fields, code, ';') && std::getline(fields, status, ';') && std::getline(fields, folded, ';') &&
            (status == " C" || status == " S"))
            folds[static_cast<char32_t>(std::stoul(code, nullptr, 16))] =
                static_cast<char32_t>(std::stoul(folded, nullptr, 16));
    }
    ASSERT_GT(folds.size(), 1000u);
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const auto found = folds.find(c);
        const char32_t expected = found != folds.end() ? found->second : c;
        if (FoldCase(c) != expected)
            FAIL() << std::hex << "U+" << static_cast<unsigned long>(c) << " folds to U+"
                   << static_cast<unsigned long>(FoldCase(c)) << ", not U+" << static_cast<unsigned long>(expected);
    }
}
