// Writes the seed corpora of the fuzz targets from the fixture writer: every image
// format, flag and entry layout the tests use, and the archive shapes the container
// reader has to tell apart, and name databases of every compression. Usage: fuzz-seeds
// <corpus folder>; it fills <folder>/archive, <folder>/cmdline and <folder>/database.
#include "fixture/Fixture.h"
#include "linker/PilkWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using fixture::Bytes;

namespace {

// One corpus file: WriteSeeds joins its target's folder and `name` to form the path, so names must
// differ within a folder or one seed's file would stand in for another's.
struct Seed {
    std::string name;
    Bytes bytes;
};

// A square image of `format`, `size` on each side, for fixture::MakeImage; by default it has no
// flags, no mip chain and seed 1.
fixture::Image Image(int format, int size, std::uint8_t flags = 0, bool chain = false, std::uint32_t seed = 1)
{
    fixture::ImageDescription desc;
    desc.format = format;
    desc.width = desc.height = size;
    desc.flags = flags;
    desc.mipChain = chain;
    desc.seed = seed;
    return fixture::MakeImage(desc);
}

// Gathers the chunking of one entry (chunk kinds, piece bytes, chunks per block, skipped chunk
// bytes) into the struct the fixture writer takes; `skip` defaults to 0.
fixture::EntryLayout Layout(std::vector<fixture::Chunk> kinds, std::size_t piece, int chunksPerBlock, int skip = 0)
{
    fixture::EntryLayout layout;
    layout.kinds = std::move(kinds);
    layout.pieceBytes = piece;
    layout.chunksPerBlock = chunksPerBlock;
    layout.skipChunkBytes = skip;
    return layout;
}

std::vector<Seed> ArchiveSeeds()
{
    using fixture::Chunk;
    // Seven images shared by the layout seeds; the container variants below take formats[0]
    // (RGBA8, 8 wide) and formats[2] (DXT1, 16 wide with a mip chain) by index, so reordering this
    // list changes those seeds.
    const std::vector<fixture::Image> formats = {
        Image(fixture::RGBA8, 8), Image(fixture::BGR8, 8, 0, true), Image(fixture::DXT1, 16, 0, true),
        Image(fixture::DXT3, 8), Image(fixture::DXT5, 16, fixture::FlagRemovableAlpha, true),
        Image(fixture::Normal, 8), Image(fixture::DXT1, 8, fixture::FlagCubeMap)};
    std::vector<Seed> seeds;
    seeds.push_back({"formats-lzo", fixture::ArchiveOfImages(formats, Layout({Chunk::Lzo}, 256, 4))});
    seeds.push_back({"formats-raw", fixture::ArchiveOfImages(formats, Layout({Chunk::Raw}, 200, 2))});
    // Two chunk kinds with a 40-byte skip over small 96-byte pieces, so one entry mixes both
    // kinds.
    seeds.push_back({"formats-mixed-skip", fixture::ArchiveOfImages(formats, Layout({Chunk::Raw, Chunk::Lzo}, 96, 3, 40))});
    seeds.push_back({"one-chunk-per-block", fixture::ArchiveOfImages({formats[2]}, Layout({Chunk::Lzo}, 64, 1))});
    seeds.push_back({"full-blocks", fixture::ArchiveOfImages({Image(fixture::DXT5, 32, 0, true)}, Layout({Chunk::Raw, Chunk::Lzo}, 32, 31))});
    // Sides 5 and 6 are not multiples of four, and the 77-byte pieces divide no level evenly.
    seeds.push_back({"odd-sizes", fixture::ArchiveOfImages({Image(fixture::RGBA8, 5, 0, true), Image(fixture::DXT1, 6, 0, true)},
                                                            Layout({Chunk::Lzo, Chunk::Raw}, 77, 5))});

    // Container shapes: the reader must refuse or accept each without trouble.
    fixture::ArchiveDescription base;
    // Every container variant starts from these two entries; the second's first field has its top
    // bit set.
    base.entries.push_back({1000, fixture::EncodeEntry(formats[0].iwi)});
    base.entries.push_back({0x80000001u, fixture::EncodeEntry(formats[2].iwi)});
    // `desc` is a fresh copy of `base` for each variant, so one variant's change never carries
    // into the next; `change` edits only that copy before it is built and added under `name`.
    auto variant = [&](const std::string& name, auto change) {
        fixture::ArchiveDescription desc = base;
        change(desc);
        seeds.push_back({name, fixture::BuildArchive(desc)});
    };
    variant("empty", [](fixture::ArchiveDescription& s) { s.entries.clear(); });
    variant("bad-magic", [](fixture::ArchiveDescription& s) { s.magic = 0x4B415049; });
    variant("extra-section-first", [](fixture::ArchiveDescription& s) { s.extraSections.push_back({3, 0, 7}); });
    variant("two-index-sections", [](fixture::ArchiveDescription& s) { s.extraSections.push_back({1, 16, 1}); });
    variant("no-data-section", [](fixture::ArchiveDescription& s) { s.writeDataSection = false; });
    variant("counts-disagree", [](fixture::ArchiveDescription& s) { s.indexItemCount = 1; s.dataItemCount = 2; });
    variant("section-count-zero", [](fixture::ArchiveDescription& s) { s.sectionCount = 0; });
    // 1 << 20 is 1048576 bytes, far beyond what this small archive holds.
    variant("size-past-end", [](fixture::ArchiveDescription& s) { s.entries.back().sizeOverride = 1 << 20; });
    variant("unknown-format", [](fixture::ArchiveDescription& s) {
        Bytes iwi = fixture::MakeIwiHeader(3, 0, 4, 4, false);
        // resize value-initializes, so the header is followed by 8 zero bytes as its pixel data.
        iwi.resize(iwi.size() + 8);
        s.entries.push_back({7, fixture::EncodeEntry(iwi, Layout({fixture::Chunk::Raw}, 64, 2))});
    });
    return seeds;
}

// The arguments joined with one NUL between them and none after the last: {} gives no bytes, {"a",
// "bc"} gives 'a', 0, 'b', 'c'. An empty argument still adds its separator, so {"-f", "a.ipak",
// "-only", ""} ends in a NUL.
Bytes CommandLine(const std::vector<std::string>& arguments)
{
    Bytes bytes;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            bytes.push_back(0);
        bytes.insert(bytes.end(), arguments[i].begin(), arguments[i].end());
    }
    return bytes;
}

std::vector<Seed> CommandLineSeeds()
{
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"a.ipak"},
        {"-d"},
        {"-f", "a.ipak", "-o", "out"},
        {"-f", "a.ipak", "-o", "out", "-n", "-u", "-a", "-p", "-d", "-nf", "-ra", "-l"},
        {"-f", "a.ipak", "-o", "out", "-n", "word", "-u"},
        {"-f", "a.ipak", "-f", "other.ipak", "-o", "-5"},
        {"-F", "a.ipak", "-o", "out"},
        {"a.ipak", "-d"},
        {"-f", "-d"},
        {"-f", "a.IPAK", "-o", "x", "-a"},
        {"-f", "missing.ipak", "-o", "out"},
        {"-f", "a.ipak2", "-o", "out"},
        {"--help"},
        {"a.ipak", "b.ipak", "a.ipak"},
        {"-f", "a.ipak", "-f", "b.ipak", "-f", "a.ipak", "-o", "out", "-n", "-d"},
        {"-f", "a.ipak", "-list", "-only", "100?", "-only", "*3", "-n", "-p"},
        {"-f", "a.ipak", "-o", "out", "-only", "*a*a*a*a*a*a*b", "-f", "b.ipak"},
        {"-f", "a.ipak", "-only", ""},
        {"-f", "a.ipak", "-only"},
        {"-f", "a.ipak", "-f", "missing.ipak", "-list"},
        // Without -f: options, then bare archives, folders and patterns.
        {"-png", "-html", "-n", "a.ipak", "b.ipak"},
        {"-o", "out", "-only", "100?", "-n", "a.ipak", "-only", "*3"},
        {"-l", "-o", "out", ".", "*.IPAK", "?.ipak", "x*"},
        {"-list", "-l", "--png", "a.ipak", "..", "-5"},
        {"-d", "-o", "out", "-htm"},
        {"-f", "...ipak", "-f", "..ipak", "-f", ".ipak", "-f", "n..ipak", "-f", "n .ipak", "-f", "aux.ipak", "-o",
         "out", "-html"},
        {"-f", "a.ipak", "-f", "A.ipak", "-f", "caf\xE9.ipak", "-f", "caf\xC3\xA9.ipak", "-f", "CAF\xC3\x89.ipak",
         "-f", "CON.ipak", "-f", "nul.tar.ipak", "-png"},
    };
    std::vector<Seed> seeds;
    // Seeds are named by position, so inserting a line renames every seed after it.
    for (std::size_t i = 0; i < lines.size(); ++i)
        seeds.push_back({"line-" + std::to_string(i), CommandLine(lines[i])});
    return seeds;
}

// Four name sets, three compressions, each plain and scrambled: 24 files, named like
// "sorted-lzss-scrambled".
std::vector<Seed> DatabaseSeeds()
{
    // Keys in ascending order across the whole 32-bit range (0, the largest signed value, the top
    // bit alone, the largest unsigned value), with names that are empty, "..", full of forbidden
    // characters or 255 bytes long.
    const std::vector<Pilk::NameEntry> sorted = {
        {0, "zero"}, {7, ""}, {1000, "textures/stone"}, {1001, ".."}, {1002, "a:b*c?"},
        {0x7FFFFFFF, std::string(255, 'n')}, {0x80000000u, "top bit"}, {0xFFFFFFFFu, "last"}};
    // Keys out of order, so the reader meets a stream it cannot take as sorted.
    const std::vector<Pilk::NameEntry> unsorted = {{50, "fifty"}, {10, "ten"}, {30, "thirty"}};
    // Device words, names saved in the Windows code page beside their UTF-8 forms, case
    // variants, trailing dots and blanks.
    const std::vector<Pilk::NameEntry> windows = {
        {1, "CON"}, {2, "nul.txt"}, {3, "Com1"}, {4, "caf\xE9"}, {5, "caf\xC3\xA9"}, {6, "CAF\xC3\x89"},
        {7, "n ."}, {8, "\x80\x81\xFF"}, {9, "lpt9 .x"}, {10, "caf\xC3\xA9\xE9"}};
    const std::vector<std::pair<std::string, std::vector<Pilk::NameEntry>>> sets = {
        {"sorted", sorted}, {"unsorted", unsorted}, {"empty", {}}, {"windows", windows}};
    const std::vector<std::pair<std::string, std::int16_t>> compressions = {
        {"plain", Pilk::CompressionNone}, {"lzss", Pilk::CompressionLzss}, {"huffman", Pilk::CompressionHuffman}};
    std::vector<Seed> seeds;
    for (const auto& set : sets)
        for (const auto& compression : compressions)
            for (const bool scramble : {false, true}) {
                Pilk::WriteOptions options;
                options.Compression = compression.second;
                options.Scramble = scramble;
                std::vector<unsigned char> file;
                std::string message;
                // A failure ends the program with status 1; the archive and cmdline folders are
                // already written by then, but the database folder gets none of its seeds, since
                // DatabaseSeeds runs before its WriteSeeds.
                if (!Pilk::BuildPilkFile(set.second, options, file, message)) {
                    std::fprintf(stderr, "cannot build a database seed: %s\n", message.c_str());
                    std::exit(1);
                }
                seeds.push_back({set.first + "-" + compression.first + (scramble ? "-scrambled" : ""),
                                 Bytes(file.begin(), file.end())});
            }
    return seeds;
}

void WriteSeeds(const fs::path& folder, const std::vector<Seed>& seeds)
{
    // Creates any missing parent folders too; files already in the folder under other names stay.
    fs::create_directories(folder);
    for (const Seed& seed : seeds)
        fixture::WriteFile((folder / seed.name).string(), seed.bytes);
    std::printf("%zu seeds in %s\n", seeds.size(), folder.string().c_str());
}

} // namespace

// Exit status 2 for a wrong argument count, 0 once all three folders are written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds <corpus folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    WriteSeeds(root / "archive", ArchiveSeeds());
    WriteSeeds(root / "cmdline", CommandLineSeeds());
    WriteSeeds(root / "database", DatabaseSeeds());
    return 0;
}
