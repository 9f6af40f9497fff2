/*
 * Tests of ExpandArchiveArguments, which turns folders and wildcard patterns given as arguments
 * into archive paths. The Folder fixture fills a fresh TempDir with files created out of byte
 * order, plus a folder named like an archive. In builds the paths the expansion should return,
 * joined with the platform's separator. The checks cover byte-order sorting, patterns that match
 * whole characters in either case, arguments kept as given, and a folder of thousands of files.
 */
#include "app/ArchiveArguments.h"
#include "fixture/Fixture.h"
#include "platform/Platform.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Created in an order of their own, so the folder's own order is not the byte order the
// expansion promises. Names differ in more than letter case, as Windows needs.
const char* const Created[] = {"y.ipak", "é.ipak",  "B.ipak",  "日本.ipak", "c.Ipak", "0.ipak", "~.ipak",
                               "Ä.ipak", "_x.ipak", "Z.IPAK", "a.ipak",    "1.ipak", "notes.txt", "ipak"};

struct Folder {
    support::TempDir dir;
    Folder()
    {
        for (const char* name : Created)
            fixture::WriteFile(dir / name, fixture::Bytes(1, 'x'));
        // A folder whose name ends in .ipak, which the expansion must not list as an archive.
        fs::create_directories(fs::u8path(dir / "inner.ipak"));
    }
    std::vector<std::string> In(const std::vector<std::string>& names) const
    {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(dir.path() + Platform::PathSeparator + name);
        return paths;
    }
};

TEST(ArchiveArguments, FolderIsItsArchivesInByteOrder)
{
    const Folder folder;
    // notes.txt and the file named plain ipak are left out. Names ending in .ipak in any letter
    // case are listed, ordered by their UTF-8 bytes.
    EXPECT_EQ(ExpandArchiveArguments({folder.dir.path()}),
              folder.In({"0.ipak", "1.ipak", "B.ipak", "Z.IPAK", "_x.ipak", "a.ipak", "c.Ipak", "y.ipak", "~.ipak",
                         "Ä.ipak", "é.ipak", "日本.ipak"}));
}

TEST(ArchiveArguments, PatternTakesWholeCharactersAndEitherCase)
{
    const Folder folder;
    const std::string at = folder.dir.path() + Platform::PathSeparator;
    // ? matches one whole character, so 日本 and _x do not match, while Ä and é do; the extension
    // matches in either case.
    EXPECT_EQ(ExpandArchiveArguments({at + "?.IPAK"}),
              folder.In({"0.ipak", "1.ipak", "B.ipak", "Z.IPAK", "a.ipak", "c.Ipak", "y.ipak", "~.ipak", "Ä.ipak",
                         "é.ipak"}));
    // Results for several arguments are joined in argument order, and *s* also matches notes.txt,
    // which is not an archive.
    EXPECT_EQ(ExpandArchiveArguments({at + "??.ipak", at + "*s*"}), folder.In({"_x.ipak", "日本.ipak", "notes.txt"}));
    // Nothing matched, a folder of no archive, a plain file: each stays as given.
    const std::vector<std::string> unchanged = {at + "q*", at + "inner.ipak", at + "B.ipak", ""};
    EXPECT_EQ(ExpandArchiveArguments(unchanged), unchanged);
}

TEST(ArchiveArguments, ThousandsOfFilesEachOnce)
{
    support::TempDir dir;
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        // 7919 shares no factor with 3000, so i * 7919 % 3000 hits each of 0 to 2999 once,
        // creating names out of order. Six-digit numbers make byte order equal numeric order.
        const std::string name = "t" + std::to_string(100000 + (i * 7919) % 3000) + ".ipak";
        fixture::WriteFile(dir / name, fixture::Bytes());
    }
    for (int i = 0; i < 3000; ++i)
        expected.push_back(dir.path() + Platform::PathSeparator + "t" + std::to_string(100000 + i) + ".ipak");
    EXPECT_EQ(ExpandArchiveArguments({dir.path()}), expected);
}

} // namespace
