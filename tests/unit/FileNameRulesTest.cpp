#include "foundation/CaseFold.h"
#include "foundation/FileNameRules.h"
#include "foundation/Utf8.h"

#include <gtest/gtest.h>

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
    {"COM0", "COM0"},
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
    EXPECT_TRUE(SameIgnoringCase("J\xC3\xA9r\xC3\xB4me", "j\xC3\x89R\xC3\x94ME"));
    EXPECT_TRUE(SameIgnoringCase("\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC5\x82\xC3\x93" "D\xC5\xB9")); // Łódź
    EXPECT_TRUE(SameIgnoringCase("\xD0\x81\xD0\x96", "\xD1\x91\xD0\xB6"));                     // Ёж
    EXPECT_FALSE(SameIgnoringCase("abc", "abcd"));
    EXPECT_FALSE(SameIgnoringCase("\xC3\xA9", "e"));
    EXPECT_EQ(FoldCase(0x130), 0x130u); // the dotted capital I has no one-character fold
    EXPECT_EQ(FoldCase(0x17F), char32_t{'s'});
}

} // namespace
