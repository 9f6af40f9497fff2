// The overlapped export (entries decoded on another thread, a few ahead of the writes)
// against the one-stage export (each entry decoded right before it is written, on one
// thread): on good and damaged archives both print the same transcript, end with the same
// status and leave the same files, byte for byte.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace fixture;

struct ExportResult {
    support::RunResult run;
    std::map<std::string, Bytes> files;
};

ExportResult Export(const std::string& program, const support::TempDir& dir, const std::string& archive,
                    std::vector<std::string> options, const std::string& folder)
{
    options.insert(options.end(), {"-f", dir / archive, "-o", dir / folder});
    ExportResult result;
    result.run = support::Run(program, options);
    for (const std::string& name : support::ListFiles(dir / folder))
        result.files[name] = ReadFile(dir / folder + "/" + name);
    return result;
}

// Exports `archive` both ways into fresh folders and compares everything a user sees.
// Returns the overlapped result for further checks.
ExportResult ExpectSameExport(const support::TempDir& dir, const std::string& archive,
                              const std::vector<std::string>& options)
{
    static int run = 0;
    const std::string tag = std::to_string(run++);
    const ExportResult one = Export(SKYREND_ONE_STAGE_PATH, dir, archive, options, "one" + tag);
    const ExportResult overlapped = Export(support::ToolPath(), dir, archive, options, "overlapped" + tag);
    EXPECT_EQ(overlapped.run.exitCode, one.run.exitCode);
    EXPECT_EQ(overlapped.run.errors, "");
    EXPECT_EQ(one.run.errors, "");
    EXPECT_EQ(support::StripVolatile(overlapped.run.output), support::StripVolatile(one.run.output));
    EXPECT_EQ(overlapped.files.size(), one.files.size());
    for (const auto& [name, bytes] : one.files) {
        const auto found = overlapped.files.find(name);
        EXPECT_TRUE(found != overlapped.files.end() && found->second == bytes) << name << " differs or is missing";
    }
    return overlapped;
}

// Many more entries than images in flight, of sizes that make decoding and writing take
// turns at being the slower: every format, normal and cube maps, removable alpha, entries
// that are passed over or cannot be decoded, and one image too large for the initial
// decode buffer, so that one pooled buffer grows and is reused.
struct MixedArchive {
    Bytes bytes;
    std::vector<std::size_t> entryStarts;
};

MixedArchive MakeMixedArchive()
{
    ArchiveDescription desc;
    const int sides[] = {4, 64, 8, 256, 16, 128, 32, 512};
    for (std::uint32_t i = 0; i < 48; ++i) {
        const int side = sides[i % 8];
        Bytes stored;
        switch (i % 8) {
        case 0: stored = EncodeEntry(MakeImage(Describe(DXT1, side, side, true, 0, i)).iwi); break;
        case 1: stored = EncodeEntry(MakeImage(Describe(DXT5, side, side, true, FlagRemovableAlpha, i)).iwi); break;
        case 2: stored = EncodeEntry(MakeImage(Describe(Normal, side, side * 2, false, 0, i)).iwi); break;
        case 3: stored = EncodeEntry(MakeImage(Describe(RGBA8, side, side / 2, true, 0, i)).iwi,
                                     EntryLayout{{Chunk::Raw, Chunk::Lzo}, 3000, 5, 40});
                break;
        case 4: stored = EncodeEntry(MakeImage(Describe(DXT3, side, side, false, FlagCubeMap, i)).iwi); break;
        case 5: stored = EncodeEntry(MakeImage(Describe(BGR8, side, side, false, 0, i)).iwi); break;
        case 6: stored = EncodeEntry(MakeIwiHeader(3, 0, side, side, false)); break; // passed over
        default:
            stored = EncodeEntry(MakeImage(Describe(DXT5, side, side, true, 0, i)).iwi);
            stored[3] = 32; // more chunks than a block holds: not decodable
        }
        desc.entries.push_back({2000 + i, stored});
    }
    // 2048 x 2048 RGBA8 is one byte more than the initial decode buffer with its header.
    desc.entries.insert(desc.entries.begin() + 20,
                        ArchiveEntry{1999, EncodeEntry(MakeImage(Describe(RGBA8, 2048, 2048)).iwi)});

    MixedArchive archive;
    archive.bytes = BuildArchive(desc);
    std::size_t position = 16 + 2 * 16 + 16 * desc.entries.size();
    for (const ArchiveEntry& entry : desc.entries) {
        archive.entryStarts.push_back(position);
        position += entry.stored.size();
    }
    return archive;
}

TEST(StageOverlap, SameExportWithEveryOption)
{
    support::TempDir dir;
    WriteFile(dir / "mixed.ipak", MakeMixedArchive().bytes);
    const std::vector<std::vector<std::string>> optionSets = {
        {"-l", "-n", "-d", "-p"},
        {"-l", "-ra", "-nf", "-n"},
        {"-l"},
    };
    for (const auto& options : optionSets) {
        SCOPED_TRACE(options.size() > 1 ? options[1] : options[0]);
        const ExportResult overlapped = ExpectSameExport(dir, "mixed.ipak", options);
        EXPECT_EQ(overlapped.run.exitCode, 1); // the undecodable entries
        EXPECT_NE(overlapped.run.output.find("Not Decodable: 6"), std::string::npos) << overlapped.run;
        EXPECT_NE(overlapped.files.count("1999.dds") + overlapped.files.count("RGBA8_1999.dds"), 0u);
    }
}

// Entries left out are handed to the writer unread, between entries the other thread decodes
// (2006 is passed over, 2007 and 2047 cannot be decoded).
TEST(StageOverlap, SameExportOfTheEntriesTaken)
{
    support::TempDir dir;
    WriteFile(dir / "mixed.ipak", MakeMixedArchive().bytes);
    const ExportResult overlapped =
        ExpectSameExport(dir, "mixed.ipak", {"-l", "-n", "-only", "200?", "-only", "*7", "-only", "1999"});
    EXPECT_NE(overlapped.run.output.find("Matched: 15\nDDS Exported: 12\nNot Decodable: 2\n"), std::string::npos)
        << overlapped.run;
    EXPECT_EQ(overlapped.files.count("1999.dds"), 1u);
}

// A read that fails part-way: both print the fatal message after the same entries and
// progress, and neither writes an entry decoded ahead of the failure.
TEST(StageOverlap, SameExportWhenAReadFails)
{
    const MixedArchive archive = MakeMixedArchive();
    support::TempDir dir;
    struct Cut {
        const char* name;
        std::size_t at;
    };
    const Cut cuts[] = {
        {"FirstEntry", archive.entryStarts[0] + 100},
        {"InsideTheLargeImage", archive.entryStarts[21] - 1000},
        {"LastEntry", archive.bytes.size() - 10},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        WriteFile(dir / "cut.ipak", Bytes(archive.bytes.begin(), archive.bytes.begin() + std::ptrdiff_t(cut.at)));
        const ExportResult overlapped = ExpectSameExport(dir, "cut.ipak", {"-l", "-n"});
        EXPECT_EQ(overlapped.run.exitCode, 1);
        EXPECT_NE(overlapped.run.output.find("Read Error: "), std::string::npos) << overlapped.run;
        EXPECT_EQ(overlapped.run.output.find("DDS Exported"), std::string::npos) << overlapped.run;
    }
}

} // namespace
