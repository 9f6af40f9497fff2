// Several archives in one run: each gets the block of text a run with it alone prints,
// and a folder of its own holding the files that run writes; one that cannot be read,
// or whose reading fails half-way, ends only its own block.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace fixture;

// The banner's closing line of 77 stars; Split cuts the transcript just after it.
const std::string BannerEnd = std::string(77, '*') + "\n";
const std::string Prompt = "\n\nPress Any Key to continue...";

struct Transcript {
    std::string banner;
    std::string body; // between the banner and the closing prompt
};

// Splits a stripped transcript into banner and body. The check requires the closing prompt to be
// the very end of the text, so nothing after it goes unchecked.
Transcript Split(const support::RunResult& run)
{
    const std::string text = support::StripVolatile(run.output);
    const std::size_t start = text.find(BannerEnd) + BannerEnd.size();
    const std::size_t end = text.rfind(Prompt);
    EXPECT_EQ(end + Prompt.size(), text.size()) << text;
    return {text.substr(0, start), text.substr(start, end - start)};
}

void ExpectSameFiles(const std::string& expected, const std::string& actual)
{
    // First compares the names listed by support::ListFiles, then each file byte for byte, naming
    // the file in any failure.
    const auto names = support::ListFiles(expected);
    EXPECT_EQ(support::ListFiles(actual), names) << actual;
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(actual + "/" + name), ReadFile(expected + "/" + name)) << name;
}

Bytes ArchiveOf(std::vector<ImageDescription> descriptions)
{
    std::vector<Image> images;
    for (const ImageDescription& description : descriptions)
        images.push_back(MakeImage(description));
    return ArchiveOfImages(images);
}

// Two entries whose file ends inside the second: the export reads the first, then fails.
Bytes CutInItsMiddle()
{
    Bytes archive = ArchiveOf({Describe(DXT1, 64, 64, true, 0, 7), Describe(DXT1, 64, 64, true, 0, 8)});
    // Dropping the last 200 bytes leaves the first entry whole; the first test below expects
    // exactly that one file in out/cut.
    archive.resize(archive.size() - 200);
    return archive;
}

struct Archives {
    support::TempDir dir;
    std::vector<std::string> paths;
    Archives()
    {
        std::filesystem::create_directory(dir / "more");
        WriteFile(dir / "base.ipak", ArchiveOf({Describe(DXT1, 64, 32, true, 0, 1),
                                                Describe(DXT5, 16, 16, false, FlagRemovableAlpha, 2),
                                                Describe(RGBA8, 8, 8, true, 0, 3)}));
        WriteFile(dir / "cut.ipak", CutInItsMiddle());
        WriteFile(dir / "patch.ipak",
                  ArchiveOf({Describe(BGR8, 16, 16, false, 0, 4), Describe(Normal, 16, 16, false, 0, 5)}));
        WriteFile(dir / "more/base.ipak", ArchiveOf({Describe(DXT3, 32, 32, false, 0, 6)}));
        // The tests index paths in this fixed order: 0 base, 1 missing (never written), 2 cut, 3
        // patch and 4 more/base, which shares base's file name from another folder.
        paths = {dir / "base.ipak", dir / "missing.ipak", dir / "cut.ipak", dir / "patch.ipak", dir / "more/base.ipak"};
    }
};

TEST(SeveralArchives, EachBlockAndFolderIsWhatItsOwnRunMakes)
{
    const Archives archives;
    const std::vector<std::string> flags = {"-l", "-n", "-d"};
    // Folders follow the archive file names, and the second base.ipak gets "base (2)". Missing
    // keeps a name only so that its folder can be compared with its run alone.
    const std::vector<std::string> folders = {"base", "missing", "cut", "patch", "base (2)"};

    std::vector<std::string> arguments;
    std::string expectedBody;
    Transcript alone;
    // Each archive is first exported on its own into alone<i> with the same flags; the bodies of
    // those runs, joined, are what the combined run must print.
    for (std::size_t i = 0; i < archives.paths.size(); ++i) {
        std::vector<std::string> single = {"-f", archives.paths[i], "-o", archives.dir / ("alone" + std::to_string(i))};
        single.insert(single.end(), flags.begin(), flags.end());
        alone = Split(support::RunTool(single));
        expectedBody += alone.body;
        // Among several, a refused archive is named: it has no Loading line that would.
        const std::string refused = "File Not Valid";
        // A refused archive's run alone ends its body with "File Not Valid". Among several
        // archives the path follows after ": ", as the check on archives.paths[1] below confirms.
        if (alone.body.size() >= refused.size() && alone.body.substr(alone.body.size() - refused.size()) == refused)
            expectedBody += ": " + archives.paths[i];
        if (alone.body.back() != '\n') // a block cut short ends mid-line
            expectedBody += '\n';
        arguments.insert(arguments.end(), {"-f", archives.paths[i]});
    }
    // Three of the five succeed: base, patch and more/base. Missing is refused, and cut fails
    // part-way.
    expectedBody += "\nArchives Exported: 3 of 5\n";

    arguments.insert(arguments.end(), {"-o", archives.dir / "out"});
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    const support::RunResult run = support::RunTool(arguments);
    EXPECT_EQ(run.exitCode, 1);
    const Transcript together = Split(run);
    // The combined run prints one banner, the same as the banner of a run with one archive.
    EXPECT_EQ(together.banner, alone.banner);
    EXPECT_EQ(together.body, expectedBody);
    EXPECT_NE(together.body.find("File Not Valid: " + archives.paths[1] + "\n"), std::string::npos);
    EXPECT_NE(together.body.find("Read Error: "), std::string::npos);

    for (std::size_t i = 0; i < folders.size(); ++i)
        ExpectSameFiles(archives.dir / ("alone" + std::to_string(i)), archives.dir / ("out/" + folders[i]));
    // The cut archive's folder holds only the first entry's file, written before the read failed,
    // and missing's folder is never created.
    EXPECT_EQ(support::ListFiles(archives.dir / "out/cut").size(), 1u);
    EXPECT_FALSE(support::Exists(archives.dir / "out/missing"));
}

TEST(SeveralArchives, DroppedFilesExportBesideTheExecutable)
{
    const Archives archives;
    const std::string tool = support::CopyToolInto(archives.dir.path());
    // Archive paths are given with no "-f" or "-o", and the copied tool writes under
    // exported/<name> beside itself; base gets three files, one per image.
    const support::RunResult run = support::Run(tool, {archives.paths[0], archives.paths[3]});
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_NE(run.output.find("\nArchives Exported: 2 of 2\n"), std::string::npos) << run;
    EXPECT_EQ(support::ListFiles(archives.dir / "exported/base").size(), 3u);
    // Without -n the normal map is passed over.
    EXPECT_EQ(support::ListFiles(archives.dir / "exported/patch").size(), 1u);
}

TEST(SeveralArchives, EachFolderDecidesItsOwnUpdate)
{
    const Archives archives;
    const std::string out = archives.dir / "out";
    ASSERT_EQ(support::RunTool({"-f", archives.paths[0], "-o", out + "/base", "-l"}).exitCode, 0);
    // A few .dds files in base/ keep complete files there; the output folder above it holds
    // none, which would have every file written again.
    const std::string kept = out + "/base/" + support::ListFiles(out + "/base").front();
    Bytes changed = ReadFile(kept);
    // Flipping the last byte makes a rewrite visible: had the second run written this file again,
    // its bytes would no longer equal changed.
    changed.back() ^= 0xFF;
    WriteFile(kept, changed);
    const support::RunResult run =
        support::RunTool({"-f", archives.paths[0], "-f", archives.paths[3], "-o", out, "-l"});
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_EQ(ReadFile(kept), changed);
    EXPECT_EQ(support::ListFiles(out + "/patch").size(), 1u);
}

TEST(SeveralArchives, NoArchiveNameLeadsOutOfTheOutputFolder)
{
    support::TempDir dir;
    std::filesystem::create_directory(dir / "in");
    std::filesystem::create_directory(dir / "parent");
    const std::vector<std::string> archiveNames = {"...ipak", "..ipak", ".ipak", "n..ipak", "n .ipak", "aux.ipak"};
    // Traced from the name before ".ipak": "..", "." and the empty name each become "_", numbered
    // on repeats; "n." and "n " both become "n"; and "aux" gets "_" appended.
    const std::vector<std::string> folders = {"_", "_ (2)", "_ (3)", "n", "n (2)", "aux_"};
    std::vector<std::string> arguments;
    std::vector<Bytes> payloads;
    for (std::size_t i = 0; i < archiveNames.size(); ++i) {
        const Image image = MakeImage(Describe(DXT1, 8, 8, false, 0, std::uint32_t(i + 1)));
        payloads.push_back(image.DdsPayload());
        // Written through support::ExactPath, the same form used to remove the files at the end of
        // the test.
        WriteFile(support::ExactPath(dir / ("in/" + archiveNames[i])), ArchiveOfImages({image}));
        arguments.insert(arguments.end(), {"-f", dir / ("in/" + archiveNames[i])});
    }
    arguments.insert(arguments.end(), {"-o", dir / "parent/out", "-l", "-html"});
    support::RunOptions limited;
    limited.timeLimit = 120; // a device opened for an archive would wait for ever
    const support::RunResult run = support::RunTool(arguments, limited);
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_NE(run.output.find("\nArchives Exported: 6 of 6\n"), std::string::npos) << run;

    // Nothing appears beside in and parent, or beside out inside parent, so no archive name led a
    // write outside the output folder.
    EXPECT_EQ(support::ListFiles(dir.path()), (std::vector<std::string>{"in", "parent"}));
    EXPECT_EQ(support::ListFiles(dir / "parent"), std::vector<std::string>{"out"});
    std::vector<std::string> top = folders;
    top.push_back("index.html");
    std::sort(top.begin(), top.end());
    EXPECT_EQ(support::ListFiles(dir / "parent/out"), top);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string folder = dir / ("parent/out/" + folders[i]);
        EXPECT_EQ(support::ListFiles(folder), (std::vector<std::string>{"1000.dds", "index.html", "records.js", "thumbs"})) << folder;
        const Bytes dds = ReadFile(folder + "/1000.dds");
        // The first 128 bytes are skipped as the DDS header. std::min keeps the start inside a
        // file shorter than 128 bytes, which then fails the comparison instead of being read past
        // its end.
        EXPECT_EQ(Bytes(dds.begin() + std::min<std::size_t>(dds.size(), 128), dds.end()), payloads[i]) << folder;
    }
    // Only under their exact names can these files be removed on Windows.
    for (const std::string& name : archiveNames)
        std::filesystem::remove(support::ExactPath(dir / ("in/" + name)));
}

TEST(SeveralArchives, ExitStatusIsTheWorstOfTheArchives)
{
    const Archives archives;
    // Base exports and cut fails part-way, so the status is 1 and the summary counts 1 of 2.
    const support::RunResult run = support::RunTool({"-f", archives.paths[0], "-f", archives.paths[2], "-l",
                                                     "-o", archives.dir / "out"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("\nArchives Exported: 1 of 2\n"), std::string::npos) << run;
}

} // namespace
