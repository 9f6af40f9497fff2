// Archives handed over the way Windows hands them: options before dropped files, a
// folder, a wildcard the shell left alone. Each run is held against the same archives
// named one by one with -f: the same transcript, exit status and files, so a folder or a
// pattern is nothing but the list of archives it stands for, in that order.
#include "fixture/Fixture.h"
#include "platform/Platform.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

using namespace fixture;
namespace fs = std::filesystem;

// A path typed with '/', as the system writes it.
std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = Platform::PathSeparator;
    return path;
}

Bytes ArchiveOf(std::vector<ImageDescription> descriptions)
{
    std::vector<Image> images;
    for (const ImageDescription& description : descriptions)
        images.push_back(MakeImage(description));
    return ArchiveOfImages(images);
}

// zone/ holds three archives, a file that is not one, a folder with an archive in it and
// a folder whose name looks like an archive's; empty/ holds nothing. By bytes, "B" comes
// before "a", and "a" before "é".
struct Folders {
    support::TempDir dir;
    std::string tool;
    Folders()
    {
        fs::create_directories(fs::u8path(dir / "zone/sub"));
        fs::create_directories(fs::u8path(dir / "zone/folder.ipak"));
        fs::create_directories(fs::u8path(dir / "empty"));
        WriteFile(dir / "zone/a.IPAK", ArchiveOf({Describe(DXT5, 16, 16, true, FlagRemovableAlpha, 1),
                                                  Describe(Normal, 16, 16, false, 0, 2)}));
        WriteFile(dir / "zone/B.ipak", ArchiveOf({Describe(DXT1, 32, 16, false, 0, 3)}));
        WriteFile(dir / "zone/é.ipak", ArchiveOf({Describe(RGBA8, 8, 8, true, 0, 4), Describe(BGR8, 4, 4, false, 0, 5)}));
        WriteFile(dir / "zone/notes.txt", Bytes(64, 'x'));
        WriteFile(dir / "zone/sub/inner.ipak", ArchiveOf({Describe(DXT3, 8, 8, false, 0, 6)}));
        fs::create_directories(fs::u8path(dir / "tool"));
        tool = support::CopyToolInto(dir / "tool");
    }
    // Runs the tool with its working folder in dir/, where the relative paths point.
    support::RunResult Run(const std::vector<std::string>& arguments) const
    {
        support::RunOptions options;
        options.workingDirectory = dir.path();
        return support::Run(tool, arguments, options);
    }
};

std::vector<std::string> Transcript(const support::RunResult& run)
{
    std::vector<std::string> lines;
    std::string text = support::StripVolatile(run.output);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        // The gallery's path names the output folder, which differs by design.
        if (line.rfind("Gallery: ", 0) != 0)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Every file below `folder`, by path relative to it, with its bytes.
std::map<std::string, Bytes> Tree(const std::string& folder)
{
    std::map<std::string, Bytes> files;
    if (!support::Exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(fs::u8path(folder)))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), fs::u8path(folder)).u8string()] = ReadFile(entry.path().u8string());
    return files;
}

// `arguments` with the archives named by -f instead and the output going to `out`.
std::vector<std::string> NamedOneByOne(std::vector<std::string> options, const std::vector<std::string>& archives,
                                       const std::string& out)
{
    for (const std::string& archive : archives)
        options.insert(options.end(), {"-f", Native(archive)});
    options.insert(options.begin(), {"-o", out}); // the first -o is the one taken
    return options;
}

struct ExpansionCase {
    const char* name;
    std::vector<std::string> given; // relative to the working folder, '/' for the separator
    std::vector<std::string> taken; // what they stand for, in order
    std::vector<std::string> folders; // what the output folder holds afterwards
    int exitCode;
};

class Expansion : public ::testing::TestWithParam<ExpansionCase> {};

TEST_P(Expansion, IsTheArchivesItStandsForInOrder)
{
    const ExpansionCase& c = GetParam();
    const Folders folders;
    std::vector<std::string> arguments = {"-l", "-n", "-o", "out"};
    for (const std::string& given : c.given)
        arguments.push_back(Native(given));
    const support::RunResult run = folders.Run(arguments);
    const support::RunResult named = folders.Run(NamedOneByOne({"-l", "-n"}, c.taken, "named"));

    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_EQ(named.exitCode, c.exitCode) << named.output;
    EXPECT_EQ(Transcript(run), Transcript(named));
    EXPECT_EQ(support::ListFiles(folders.dir / "out"), c.folders);
    EXPECT_EQ(Tree(folders.dir / "out"), Tree(folders.dir / "named"));
    // Each archive's block, in the order taken; a refused one in a run of several is named.
    std::size_t at = 0;
    for (const std::string& taken : c.taken) {
        const fs::path path = fs::u8path(folders.dir / taken);
        const std::string name = path.filename().u8string();
        const bool archive = fs::is_regular_file(path) && name.size() > 5 &&
                             (name.substr(name.size() - 5) == ".ipak" || name.substr(name.size() - 5) == ".IPAK");
        const std::string block = archive ? "Loading: " + name + "  OK"
                                          : c.taken.size() > 1 ? "File Not Valid: " + Native(taken) + "\n"
                                                               : "File Not Valid\n";
        at = run.output.find(block, at);
        ASSERT_NE(at, std::string::npos) << block << " in\n" << run.output;
    }
}

const ExpansionCase ExpansionCases[] = {
    // Subfolders are not entered, and a folder is not an archive whatever its name.
    {"Folder", {"zone"}, {"zone/B.ipak", "zone/a.IPAK", "zone/é.ipak"}, {"B", "a", "é"}, 0},
    {"FolderWithItsSeparator", {"zone/"}, {"zone/B.ipak", "zone/a.IPAK", "zone/é.ipak"}, {"B", "a", "é"}, 0},
    {"Star", {"zone/*.ipak"}, {"zone/B.ipak", "zone/a.IPAK", "zone/é.ipak"}, {"B", "a", "é"}, 0},
    // `?` is one character, "é" too; letters in either case.
    {"QuestionMark", {"zone/?.IPAK"}, {"zone/B.ipak", "zone/a.IPAK", "zone/é.ipak"}, {"B", "a", "é"}, 0},
    // One archive is a run of one: no folder of its own.
    {"PatternOfOne", {"zone/a*"}, {"zone/a.IPAK"}, {"1000.dds", "1001.tga"}, 0},
    // Every file the pattern matches; one that is no archive is refused by name.
    {"StarTakesFilesNotFolders", {"zone/*"}, {"zone/B.ipak", "zone/a.IPAK", "zone/notes.txt", "zone/é.ipak"},
     {"B", "a", "é"}, 1},
    {"NoMatchAmongOthers", {"zone/a.IPAK", "zone/x*.ipak", "zone/B.ipak"},
     {"zone/a.IPAK", "zone/x*.ipak", "zone/B.ipak"}, {"B", "a"}, 1},
    {"EmptyFolderAmongOthers", {"empty", "zone/B.ipak"}, {"empty", "zone/B.ipak"}, {"B"}, 1},
    {"EmptyFolderAlone", {"empty"}, {"empty"}, {}, 1},
    // Only the last component is a pattern; a star in a folder's name is taken as written.
    {"PatternInTheFolderPart", {"z*/B.ipak"}, {"z*/B.ipak"}, {}, 1},
    {"FolderTwice", {"zone/B.ipak", "zone"}, {"zone/B.ipak", "zone/B.ipak", "zone/a.IPAK", "zone/é.ipak"},
     {"B", "B (2)", "a", "é"}, 0},
};

INSTANTIATE_TEST_SUITE_P(ArchiveArguments, Expansion, ::testing::ValuesIn(ExpansionCases),
                         [](const ::testing::TestParamInfo<ExpansionCase>& info) { return info.param.name; });

// A shortcut whose target holds options, with files dropped onto it: the options come
// first, the archives after them, and no -f.
struct ShortcutCase {
    const char* name;
    std::vector<std::string> options;
    std::string out; // where the files go: "-o"'s value, or the default beside the tool
};

class Shortcut : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(Shortcut, WorksAsTheSameLineWithFile)
{
    const ShortcutCase& c = GetParam();
    const Folders folders;
    for (const std::vector<std::string>& archives :
         {std::vector<std::string>{"zone/a.IPAK", "zone/B.ipak"}, std::vector<std::string>{"zone/a.IPAK"}}) {
        std::vector<std::string> arguments = c.options;
        for (const std::string& archive : archives)
            arguments.push_back(Native(archive));
        const support::RunResult run = folders.Run(arguments);
        const support::RunResult named = folders.Run(NamedOneByOne(c.options, archives, "named"));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(named.exitCode, 0) << named.output;
        EXPECT_EQ(Transcript(run), Transcript(named));
        const std::map<std::string, Bytes> written = Tree(folders.dir / c.out);
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(written, Tree(folders.dir / "named"));
        fs::remove_all(fs::u8path(folders.dir / c.out));
        fs::remove_all(fs::u8path(folders.dir / "named"));
    }
}

const ShortcutCase ShortcutCases[] = {
    {"PicturesGalleryNormals", {"-png", "-html", "-n"}, "tool/exported"},
    {"OutputFolder", {"-o", "out"}, "out"},
    {"OnlyPattern", {"-only", "1000", "-l"}, "tool/exported"},
    {"ValuesAfterFlags", {"-n", "-o", "out", "-p", "-only", "100?"}, "out"},
};

INSTANTIATE_TEST_SUITE_P(ArchiveArguments, Shortcut, ::testing::ValuesIn(ShortcutCases),
                         [](const ::testing::TestParamInfo<ShortcutCase>& info) { return info.param.name; });

TEST(ArchiveArguments, OptionsWithoutAnArchiveStillNeedOne)
{
    const Folders folders;
    const support::RunResult run = folders.Run({"-n", "-o", "out", "-only", "x"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("Error: Required Argument Not Found: -f\n"), std::string::npos) << run.output;
}

TEST(ArchiveArguments, DroppedFolderExportsBesideTheTool)
{
    const Folders folders;
    const support::RunResult run = folders.Run({Native(folders.dir / "zone")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\nArchives Exported: 3 of 3\n"), std::string::npos) << run.output;
    EXPECT_EQ(support::ListFiles(folders.dir / "tool/exported"), (std::vector<std::string>{"B", "a", "é"}));
}

} // namespace
