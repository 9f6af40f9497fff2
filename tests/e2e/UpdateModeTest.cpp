// Whether existing output files are written again: -u, -a and the automatic override.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using namespace fixture;

// These are the bytes before the payload in every exported .dds; a stale file of this plus the
// payload size has the real output's length.
constexpr std::size_t DdsHeaderSize = 128;

// rewritten is whether 1000.dds must differ from the stale bytes after the run; flags are appended
// after the base arguments.
struct UpdateCase {
    const char* name;
    int existingDds;              // .dds files already in the output folder, the target among them
    std::vector<std::string> flags;
    bool rewritten;
};

class UpdateMode : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateMode, DecidesWhetherExistingFilesAreWrittenAgain)
{
    const UpdateCase& c = GetParam();
    ImageDescription desc;
    const Image image = MakeImage(desc);
    support::TempDir dir;
    WriteFile(dir / "u.ipak", ArchiveOfImages({image}));
    // Of the size the export writes, so that only the update decision tells it apart.
    const Bytes stale(DdsHeaderSize + image.DdsPayload().size(), 's');
    std::vector<std::string> args{"-f", dir / "u.ipak", "-l", "-o", dir / "out"};
    std::filesystem::create_directories(dir / "out");
    WriteFile(dir / "out/1000.dds", stale);
    // The loop starts at 1 because 1000.dds already counts, so existingDds 30 writes 29 more files
    // beside it.
    for (int i = 1; i < c.existingDds; ++i)
        WriteFile(dir / ("out/old" + std::to_string(i) + ".dds"), stale);
    args.insert(args.end(), c.flags.begin(), c.flags.end());

    const support::RunResult run = support::RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << run;
    // A kept file still counts as exported, so the total is 1 whether or not 1000.dds was
    // rewritten.
    EXPECT_NE(run.output.find("DDS Exported: 1\n"), std::string::npos) << "skipped files count as exported" << run;
    const Bytes now = ReadFile(dir / "out/1000.dds");
    // The stale file has the right size and is all 's' bytes, so a rewrite shows as a difference
    // and a kept file compares equal.
    EXPECT_EQ(now != stale, c.rewritten);
}

// Without flags, 10 existing files are kept and 30 are rewritten, so the automatic override starts
// somewhere between; -a turns that off and -u rewrites in either case.
const UpdateCase Cases[] = {
    {"TenExistingKeepsThem", 10, {}, false},
    {"ThirtyExistingRewritesThem", 30, {}, true},
    {"UpdateOptionRewrites", 10, {"-u"}, true},
    {"NoOverrideKeepsThemEvenAmongMany", 30, {"-a"}, false},
    {"NoOverrideWithUpdateRewrites", 30, {"-a", "-u"}, true},
};

INSTANTIATE_TEST_SUITE_P(Outputs, UpdateMode, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<UpdateCase>& info) { return info.param.name; });

// A resumed export (update mode off) keeps a file only when it has the size the export
// would write; files cut short or grown too long are written again. Every format takes
// both parts, one per round.
TEST(ResumedExport, RewritesFilesOfTheWrongSizeAndKeepsTheOthersByteForByte)
{
    const std::vector<Image> images = {
        MakeImage(Describe(DXT1, 64, 32, true)),
        MakeImage(Describe(DXT5, 32, 32, false, FlagRemovableAlpha)),
        MakeImage(Describe(RGBA8, 16, 8, true)),
        MakeImage(Describe(DXT1, 16, 16, false, FlagCubeMap)),
        MakeImage(Describe(BGR8, 12, 20, true)),
        MakeImage(Describe(DXT3, 13, 7, true)),
        MakeImage(Describe(Normal, 8, 8)),
        MakeImage(Describe(Normal, 16, 12, true)),
    };
    const std::vector<std::string> names = {"1000.dds", "1001.dds", "1002.dds", "1003.dds",
                                            "1004.dds", "1005.dds", "1006.tga", "1007.tga"};
    support::TempDir dir;
    WriteFile(dir / "r.ipak", ArchiveOfImages(images));
    // A clean export into fresh gives the reference bytes that each round's rewritten files are
    // checked against.
    const support::RunResult fresh = support::RunTool({"-f", dir / "r.ipak", "-n", "-l", "-o", dir / "fresh"});
    ASSERT_EQ(fresh.exitCode, 0) << fresh;

    // Each damage changes the length of a non-empty file: emptied, halved, one byte short, one
    // byte longer, doubled.
    const std::function<Bytes(const Bytes&)> damages[] = {
        [](const Bytes&) { return Bytes{}; },
        [](const Bytes& good) { return Bytes(good.begin(), good.begin() + good.size() / 2); },
        [](const Bytes& good) { return Bytes(good.begin(), good.end() - 1); },
        [](const Bytes& good) { Bytes longer = good; longer.push_back(0); return longer; },
        [](const Bytes& good) { Bytes doubled = good; doubled.insert(doubled.end(), good.begin(), good.end()); return doubled; },
    };
    for (std::size_t round = 0; round < 2; ++round) {
        const std::string out = dir / ("out" + std::to_string(round));
        std::filesystem::create_directories(out);
        std::vector<Bytes> before;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Bytes good = ReadFile(dir / ("fresh/" + names[i]));
            // A kept file must be the one that stood there, so it carries content of its own.
            before.push_back((i + round) % 2 == 0 ? Bytes(good.size(), 0xAB) : damages[(i + round) % 5](good));
            WriteFile(out + "/" + names[i], before.back());
        }
        const support::RunResult run = support::RunTool({"-f", dir / "r.ipak", "-n", "-l", "-o", out});
        ASSERT_EQ(run.exitCode, 0) << run;
        // All eight files count as exported, kept ones included.
        EXPECT_NE(run.output.find("DDS Exported: 8\n"), std::string::npos) << run;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const bool kept = (i + round) % 2 == 0;
            // A kept file must still be the 0xAB filler, which shows it was left untouched; a
            // rewritten one must match the fresh export byte for byte.
            const Bytes expected = kept ? before[i] : ReadFile(dir / ("fresh/" + names[i]));
            EXPECT_EQ(ReadFile(out + "/" + names[i]), expected) << names[i] << (kept ? " not kept" : " not rewritten");
        }
    }
}

// Two images go to an output path that is a plain file: both writes fail, the run ends with status
// 1 and the file keeps its single byte.
TEST(WriteFailure, OutputFolderThatIsAFileFailsEveryImage)
{
    support::TempDir dir;
    WriteFile(dir / "w.ipak", ArchiveOfImages({MakeImage(ImageDescription{}), MakeImage(ImageDescription{})}));
    WriteFile(dir / "blocker", {'x'});
    const support::RunResult run = support::RunTool({"-f", dir / "w.ipak", "-l", "-o", dir / "blocker"});
    EXPECT_EQ(run.exitCode, 1);
    // Both counters must appear on consecutive lines, in this order.
    EXPECT_NE(run.output.find("DDS Exported: 0\nWrite Failed: 2\n"), std::string::npos) << run;
    EXPECT_EQ(ReadFile(dir / "blocker"), Bytes{'x'});
}

} // namespace
