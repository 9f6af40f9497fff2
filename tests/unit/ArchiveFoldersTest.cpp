/*
 * Tests of ArchiveFolderNames, which gives each archive path the name of its output folder: the
 * file name without its last extension, with " (n)" added when that name is already taken,
 * ignoring letter case. The cases pin the numbering order, names that already carry a number,
 * names that could leave the output folder or name a device, letter case beyond Latin, the name
 * kept for the run page, and thousands of repeats.
 */
#include "app/ArchiveFolders.h"

#include <gtest/gtest.h>

namespace {

TEST(ArchiveFolders, FileNameWithoutExtensionNumberedWhenRepeated)
{
    // Numbers count up per name in input order, so the third base becomes base (3). d/base (2)
    // clashes with the second name and gains its own (2).
    const std::vector<std::string> names =
        ArchiveFolderNames({"a/base.ipak", "b/base.ipak", "patch.ipak", "c/base.ipak", "d/base (2).ipak",
                            "e/Base.IPAK", "rock.v2.ipak", "f/\xC3\x89t\xC3\xA9.ipak", "g/\xC3\xA9T\xC3\x89.ipak"});
    // Letter case is ignored alike on every system, so both number the same folders.
    EXPECT_EQ(names, (std::vector<std::string>{"base", "base (2)", "patch", "base (3)", "base (2) (2)", "Base (4)",
                                                "rock.v2", "\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89 (2)"}));
}

TEST(ArchiveFolders, EveryNameStaysInsideTheOutputFolder)
{
    const std::vector<std::string> names = ArchiveFolderNames(
        {"x/...ipak", "x/..ipak", "x/.ipak", "x/n..ipak", "x/n .ipak", "x/aux.ipak", "x/nul.tar.ipak", "x/Con .ipak",
         "x/a:b.ipak", "x/. . .ipak"});
    // Trailing dots and spaces are dropped, and a name left empty becomes _. Device names get _
    // before any further extension, and ':' becomes _.
    EXPECT_EQ(names, (std::vector<std::string>{"_", "_ (2)", "_ (3)", "n", "n (2)", "aux_", "nul_.tar", "Con_",
                                                "a_b", "_ (4)"}));
}

TEST(ArchiveFolders, LetterCaseOfEveryScriptIsIgnored)
{
    // Armenian, Georgian Mtavruli and Cherokee fold as Latin does, on every system.
    EXPECT_EQ(ArchiveFolderNames({"\xD4\xB1.ipak", "x/\xD5\xA1.ipak", "\xE1\x83\x90.ipak", "\xE1\xB2\x90.ipak",
                                  "\xE1\x8E\xA0.ipak", "\xEA\xAD\xB0.ipak"}),
              (std::vector<std::string>{"\xD4\xB1", "\xD5\xA1 (2)", "\xE1\x83\x90", "\xE1\xB2\x90 (2)",
                                        "\xE1\x8E\xA0", "\xEA\xAD\xB0 (2)"}));
}

TEST(ArchiveFolders, TheRunPageNameIsTaken)
{
    // index.html is taken from the start, so even the first such archive is numbered (2), while
    // plain index is free.
    EXPECT_EQ(ArchiveFolderNames({"a/index.html.ipak", "b/INDEX.HTML.ipak", "index.ipak"}),
              (std::vector<std::string>{"index.html (2)", "INDEX.HTML (3)", "index"}));
}

// Thousands of archives of one name, with names already taken among the numbers: each
// gets the first number free, as one by one.
TEST(ArchiveFolders, ManyArchivesOfOneName)
{
    std::vector<std::string> paths = {"x/base (3).ipak", "x/BASE (7).ipak"};
    for (int i = 0; i < 4000; ++i)
        paths.push_back("f" + std::to_string(i) + (i % 2 == 0 ? "/base.ipak" : "/Base.ipak"));
    paths.push_back("y/base (5).ipak");
    const std::vector<std::string> names = ArchiveFolderNames(paths);
    ASSERT_EQ(names.size(), paths.size());
    // The two numbered names take 3 and 7 first, so the repeats get no number, then 2, 4, 5, 6, 8
    // and so on; the 4000th is Base (4002). base (5) comes last, finds its name taken, and becomes
    // base (5) (2).
    EXPECT_EQ(names[0], "base (3)");
    EXPECT_EQ(names[1], "BASE (7)");
    EXPECT_EQ(names[2], "base");
    EXPECT_EQ(names[3], "Base (2)");
    EXPECT_EQ(names[4], "base (4)");
    EXPECT_EQ(names[5], "Base (5)");
    EXPECT_EQ(names[6], "base (6)");
    EXPECT_EQ(names[7], "Base (8)");
    EXPECT_EQ(names[4001], "Base (4002)");
    EXPECT_EQ(names[4002], "base (5) (2)");
}

} // namespace
