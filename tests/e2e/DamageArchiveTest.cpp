// Damaged archives: cut short at many points and with single bytes flipped across the
// header, section table, index and entries. Whatever the damage, the tool ends on its own
// (no crash, no hang, no sanitizer report) with a fatal read message, "Error", or an
// export that counts what it could not decode, and every file under a final name is a
// complete output.
#include "FaultHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace fixture;

struct DamageArchive {
    Bytes bytes;
    std::vector<std::size_t> entryStarts; // file offsets of each entry's first block header
    std::vector<std::size_t> entryEnds;
    std::vector<std::string> outputNames;
    std::size_t indexStart = 0;
};

ImageDescription Square(int format, int size, bool chain, std::uint8_t flags = 0, std::uint32_t seed = 1)
{
    return Describe(format, size, size, chain, flags, seed);
}

// About 40 KiB: every format, a normal map (exported with -n), a cube map, DXT5 with
// removable alpha, and raw, LZO and skip chunks in blocks of different fill.
DamageArchive MakeDamageArchive()
{
    const std::vector<std::pair<ImageDescription, EntryLayout>> parts = {
        {Square(DXT1, 64, true), EntryLayout{{Chunk::Lzo}, 1000, 3, 0}},
        {Square(RGBA8, 64, false, 0, 2), EntryLayout{{Chunk::Raw}, 1500, 2, 0}},
        {Square(DXT5, 64, true, FlagRemovableAlpha, 3), EntryLayout{{Chunk::Raw, Chunk::Lzo}, 700, 4, 40}},
        {Square(BGR8, 32, true, 0, 4), EntryLayout{{Chunk::Lzo, Chunk::Raw}, 2000, 1, 0}},
        {Square(DXT3, 16, false, FlagCubeMap, 5), EntryLayout{{Chunk::Lzo}, 512, 31, 0}},
        {Square(DXT1, 32, false, 0, 6), EntryLayout{{Chunk::Raw}, 300, 5, 17}},
        {Square(Normal, 32, false, 0, 7), EntryLayout{{Chunk::Lzo, Chunk::Raw}, 900, 2, 0}},
    };
    ArchiveDescription desc;
    std::uint32_t key = 1000;
    DamageArchive archive;
    for (const auto& part : parts) {
        archive.outputNames.push_back(std::to_string(key) + (part.first.format == Normal ? ".tga" : ".dds"));
        desc.entries.push_back({key++, EncodeEntry(MakeImage(part.first).iwi, part.second)});
    }

    archive.bytes = BuildArchive(desc);
    archive.indexStart = 16 + 2 * 16;
    std::size_t position = archive.indexStart + 16 * desc.entries.size();
    for (const ArchiveEntry& entry : desc.entries) {
        archive.entryStarts.push_back(position);
        position += entry.stored.size();
        archive.entryEnds.push_back(position);
    }
    return archive;
}

struct Outcome {
    support::RunResult run;
    std::vector<std::string> finals;
};

// Checks what must hold after any damaged run and returns what it left.
Outcome RunDamaged(const support::TempDir& dir, const Bytes& archive, const std::string& folder)
{
    WriteFile(dir / "damaged.ipak", archive);
    Outcome outcome;
    outcome.run = faults::RunBounded({"-f", dir / "damaged.ipak", "-l", "-n", "-u", "-o", dir / folder});
    const support::RunResult& run = outcome.run;
    EXPECT_NE(run.exitCode, faults::TimedOut) << "hang";
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode;
    const bool fatal = run.output.find("Read Error: ") != std::string::npos ||
                       run.output.find("Seek Error..") != std::string::npos;
    const bool refused = run.output.find("Loading: damaged.ipak  Error") != std::string::npos;
    const bool exported = run.output.find("DDS Exported: ") != std::string::npos;
    EXPECT_EQ(int(fatal) + int(refused) + int(exported), 1) << run;
    if (run.exitCode == 0) {
        EXPECT_TRUE(exported && run.output.find("Not Decodable: ") == std::string::npos) << run;
    } else if (exported) {
        EXPECT_NE(run.output.find("Not Decodable: "), std::string::npos) << run;
    }
    EXPECT_EQ(faults::TemporaryFiles(dir / folder), std::vector<std::string>{});
    outcome.finals = faults::FinalFiles(dir / folder);
    return outcome;
}

std::vector<std::size_t> CutPoints(const DamageArchive& archive)
{
    std::vector<std::size_t> cuts = {0, 1, 8, 15, 16, 23, 32, 47, archive.indexStart + 5, archive.indexStart + 16 * 3 + 12};
    for (std::size_t at = 4096; at < archive.bytes.size(); at += 4096)
        cuts.push_back(at);
    for (std::size_t i = 0; i < archive.entryStarts.size(); ++i) {
        const std::size_t start = archive.entryStarts[i], end = archive.entryEnds[i];
        for (std::size_t at : {start, start + 3, start + 64, start + 128 + 6, (start + end) / 2, end - 1})
            cuts.push_back(at);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

TEST(DamageArchive, TruncatedAnywhereLeavesOnlyCompleteOutputs)
{
    const DamageArchive archive = MakeDamageArchive();
    ASSERT_GT(archive.bytes.size(), 32768u);
    support::TempDir dir;
    WriteFile(dir / "whole.ipak", archive.bytes);
    const support::RunResult whole = faults::RunBounded({"-f", dir / "whole.ipak", "-l", "-n", "-o", dir / "whole"});
    ASSERT_EQ(whole.exitCode, 0) << whole;
    ASSERT_EQ(faults::FinalFiles(dir / "whole").size(), archive.entryStarts.size());

    for (const std::size_t cut : CutPoints(archive)) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const Bytes truncated(archive.bytes.begin(), archive.bytes.begin() + std::ptrdiff_t(cut));
        const std::string folder = "cut" + std::to_string(cut);
        const Outcome outcome = RunDamaged(dir, truncated, folder);
        // Nothing that was cut off can have been decoded: whatever stands is what an
        // undamaged run writes, byte for byte.
        for (const std::string& name : outcome.finals)
            EXPECT_EQ(ReadFile(dir / folder + "/" + name), ReadFile(dir / "whole/" + name)) << name;
        // An entry that lies wholly before the cut is exported, unless an earlier read failed.
        if (cut >= archive.entryStarts[0]) {
            for (std::size_t i = 0; i < archive.entryEnds.size() && archive.entryEnds[i] <= cut; ++i)
                EXPECT_TRUE(support::Exists(dir / folder + "/" + archive.outputNames[i])) << i;
        }
    }
}

TEST(DamageArchive, FlippedBytesNeverCrashOrLeavePartialFiles)
{
    const DamageArchive archive = MakeDamageArchive();
    std::vector<std::size_t> positions;
    for (std::size_t at = 0; at < archive.entryStarts[0]; ++at) // header, sections, index
        positions.push_back(at);
    for (std::size_t at = archive.entryStarts[0]; at < archive.bytes.size(); at += 127)
        positions.push_back(at);
    for (std::size_t start : archive.entryStarts) // the chunk count and first commands
        for (std::size_t at = start + 3; at < start + 12; ++at)
            positions.push_back(at);

    support::TempDir dir;
    for (const std::size_t at : positions) {
        SCOPED_TRACE("byte " + std::to_string(at) + " flipped");
        Bytes damaged = archive.bytes;
        damaged[at] ^= 0xFF;
        const Outcome outcome = RunDamaged(dir, damaged, "out");
        for (const std::string& name : outcome.finals) {
            const Bytes file = ReadFile(dir / "out/" + name);
            const bool dds = name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0;
            const bool texture = dds ? file.size() >= 128 && Bytes(file.begin(), file.begin() + 4) == Bytes{'D', 'D', 'S', ' '}
                                     : file.size() > 18;
            EXPECT_TRUE(texture) << name;
        }
        std::filesystem::remove_all(dir / "out");
    }
}

} // namespace
