// Writes a benchmark archive. The synthetic one: a few hundred textures in the proportions
// of a real image pack (mostly DXT1 and DXT5, some RGBA8, a few normal maps and cube maps),
// full mip chains, LZO1X chunks from pieces of at most 32 KiB and several blocks per entry;
// the same seed always gives the same archive, byte for byte. With --pictures, the textures
// are a folder of ordinary pictures encoded by a real block compressor instead. With
// --small, many tiny textures and a list of names for them: the gallery's benchmark.
#include "BenchContent.h"
#include "PictureArchive.h"
#include "fixture/Fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <set>
#include <string>

namespace {

using namespace fixture;

// Running sums over the synthetic archive, printed at the end. The decoded sums count the built
// image bytes, and stored counts the encoded entry bytes.
struct Totals {
    int textures = 0;
    int normalMaps = 0;
    int cubeMaps = 0;
    std::uint64_t decoded = 0;         // all entries
    std::uint64_t decodedExported = 0; // entries exported without "-n"
    std::uint64_t stored = 0;
    std::uint64_t largestStored = 0;
};

// Draws a side from 64 to 2048 by the weights, then caps it at largest. The weights sum to 100, so
// pick in [0, 100) walks down the list. For example, pick 25 passes 3, 6 and 11, leaving 5, which
// falls within 18 and gives 512.
int PickSide(bench::Random& random, int largest)
{
    // Weights of 64, 128, ... 2048: big textures carry most of the bytes, as in real packs.
    static const int weights[] = {3, 6, 11, 18, 27, 35};
    int total = 0, side = 64, chosen = 64;
    for (int w : weights)
        total += w;
    int pick = static_cast<int>(random.Below(static_cast<std::uint32_t>(total)));
    for (int w : weights) {
        if (pick < w) {
            chosen = side;
            break;
        }
        pick -= w;
        side *= 2;
    }
    return std::min(chosen, largest);
}

// Rolls the kind in [0, 100): 4 normal maps, 3 cube maps (DXT1 or DXT5, without a mip chain), 8
// RGBA8, 2 DXT3, 45 DXT1 and 38 DXT5. About a fifth of the DXT5 textures get removable alpha. Each
// kind caps the side.
ImageDescription PickImage(bench::Random& random)
{
    ImageDescription desc;
    desc.mipChain = true;
    const std::uint32_t kind = random.Below(100);
    int largest = 2048;
    if (kind < 4) {
        desc.format = Normal;
        largest = 1024;
    } else if (kind < 7) {
        desc.format = random.Below(2) ? DXT1 : DXT5;
        desc.flags = FlagCubeMap;
        desc.mipChain = false;
        largest = 512;
    } else if (kind < 15) {
        desc.format = RGBA8;
        largest = 1024;
    } else if (kind < 17) {
        desc.format = DXT3;
    } else if (kind < 62) {
        desc.format = DXT1;
    } else {
        desc.format = DXT5;
        if (random.Below(5) == 0)
            desc.flags = FlagRemovableAlpha;
    }
    desc.width = PickSide(random, largest);
    desc.height = desc.width;
    // Cube maps stay square. Otherwise two rolls in ten halve the height when the side is above
    // 64, and one doubles it when the side is under the cap.
    if (!(desc.flags & FlagCubeMap)) {
        const std::uint32_t shape = random.Below(10);
        if (shape < 2 && desc.width > 64)
            desc.height = desc.width / 2;
        else if (shape == 2 && desc.width < largest)
            desc.height = desc.width * 2;
    }
    return desc;
}

// DXT1 is filled in 8-byte units and every other format in 16-byte units. The repeat share is
// uniform in [0.35, 0.65), and about half of the DXT3 and DXT5 textures get the constant alpha
// half.
bench::ContentStyle StyleFor(const ImageDescription& desc, bench::Random& random)
{
    bench::ContentStyle style;
    style.unitBytes = desc.format == DXT1 ? 8 : 16;
    style.repeatShare = 0.35 + 0.3 * random.Unit();
    style.opaqueAlphaHalf = (desc.format == DXT5 || desc.format == DXT3) && random.Below(2) == 0;
    return style;
}

// Units per row of a level w pixels wide. RGBA8 rows are w * 4 bytes, so width 64 gives 16 units
// of four pixels. A width under 4 gives 0 here, which FillLevel treats as 1. Block formats have
// ceil(w / 4) blocks a row, at least one, so width 6 in DXT5 gives 2.
std::size_t UnitsAcross(int format, int width, std::size_t unitBytes)
{
    if (format == RGBA8)
        return std::size_t(width) * 4 / unitBytes;
    return std::size_t(std::max(1, (width + 3) / 4)) * (format == DXT1 ? 8 : 16) / unitBytes;
}

// Returns 2, the exit code main gives for bad arguments.
int Usage()
{
    std::fprintf(stderr, "usage: bench-make-archive OUTPUT.ipak [--seed N] [--count N]\n"
                         "       bench-make-archive OUTPUT.ipak --pictures FOLDER [--threads N]\n"
                         "       bench-make-archive OUTPUT.ipak --small NAMES.txt [--seed N] [--count N]\n");
    return 2;
}

// A texture name the way artists' tools make them: a few words and a number.
std::string TextureName(bench::Random& random, int index)
{
    static const char* const groups[] = {"env", "char", "weapon", "vehicle", "fx", "ui", "prop", "terrain"};
    static const char* const things[] = {"rock", "wall", "brick", "metal", "wood", "glass", "cloth", "skin",
                                         "grass", "sand", "concrete", "rust", "paint", "tile", "bark", "water"};
    static const char* const kinds[] = {"col", "nml", "gloss", "mask", "detail", "blend"};
    char number[16];
    // The zero-padded index keeps every name distinct even when the random words repeat.
    std::snprintf(number, sizeof number, "%05d", index);
    return std::string(groups[random.Below(8)]) + "_" + things[random.Below(16)] + "_" + things[random.Below(16)] +
           "_" + number + "_" + kinds[random.Below(6)];
}

// `count` DXT1 textures of 8 x 8 pixels, one level each, and beside them a list of
// "key<TAB>name" lines for pilk-build.
int MakeSmallArchive(const std::string& output, const std::string& namesPath, int count, std::uint64_t seed)
{
    // One generator drives the descriptions, keys and names in turn, so the same seed and count
    // give the same archive and the same list.
    bench::Random random(seed);
    ArchiveDescription archive;
    std::set<std::uint32_t> keys;
    std::ofstream names(namesPath, std::ios::binary);
    for (int i = 0; i < count; ++i) {
        ImageDescription desc = Describe(DXT1, 8, 8, false, 0, random.Below(1000));
        std::uint32_t key = 0;
        // Redraws until the set accepts the key, so no two entries share one.
        do
            key = static_cast<std::uint32_t>(random.Next());
        while (!keys.insert(key).second);
        archive.entries.push_back({key, EncodeEntry(MakeImage(desc).iwi)});
        // Each line is the decimal key, a tab and the name.
        names << key << '\t' << TextureName(random, i) << '\n';
    }
    // The archive is written before the list is checked. If the list fails, the archive stays and
    // the exit code is 1.
    WriteArchive(output, archive);
    if (!names.flush()) {
        std::fprintf(stderr, "bench-make-archive: %s cannot be written\n", namesPath.c_str());
        return 1;
    }
    std::printf("%s: %d textures of 8 x 8 DXT1, names in %s\n", output.c_str(), count, namesPath.c_str());
    return 0;
}

// Sums the stored sizes and finds the largest entry after AddPictures fills the archive. Its
// errors, such as a folder with no files, reach the catch in main.
int MakePictureArchive(const std::string& output, const std::string& folder, unsigned threads)
{
    ArchiveDescription archive;
    const bench::PictureArchiveTotals totals = bench::AddPictures(folder, threads, archive);
    std::uint64_t stored = 0, largest = 0;
    for (const ArchiveEntry& entry : archive.entries) {
        stored += entry.stored.size();
        largest = std::max<std::uint64_t>(largest, entry.stored.size());
    }
    WriteArchive(output, archive);
    std::printf("%s: %d textures from %s (%d DXT5 with alpha, the rest DXT1; %d files passed over), "
                "%.1f million top-level pixels, %.1f MB stored, largest entry %.2f MB\n",
                output.c_str(), totals.textures, folder.c_str(), totals.withAlpha, totals.unreadable,
                totals.pixels / 1e6, stored / 1e6, largest / 1e6);
    return 0;
}

} // namespace

// Options come as flag and value pairs after the output path. An unknown flag, a count or thread
// count of zero or less, or a flag left without a value prints usage. --pictures takes precedence
// over --small, which takes precedence over the synthetic archive.
int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string output = argv[1];
    std::uint64_t seed = 1;
    int count = 600;
    std::string pictures, smallNames;
    int threads = 2;
    // The loop stops before a trailing flag with no value; the parity test on argc below rejects
    // that case.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seed") == 0)
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--count") == 0)
            count = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--pictures") == 0)
            pictures = argv[i + 1];
        else if (std::strcmp(argv[i], "--small") == 0)
            smallNames = argv[i + 1];
        else if (std::strcmp(argv[i], "--threads") == 0)
            threads = std::atoi(argv[i + 1]);
        else
            return Usage();
    }
    if (count <= 0 || threads <= 0 || argc % 2 != 0)
        return Usage();

    try {
        if (!pictures.empty())
            return MakePictureArchive(output, pictures, static_cast<unsigned>(threads));
        if (!smallNames.empty())
            return MakeSmallArchive(output, smallNames, count, seed);
        bench::Random random(seed);
        ArchiveDescription archive;
        std::set<std::uint32_t> keys;
        Totals totals;
        for (int i = 0; i < count; ++i) {
            ImageDescription desc = PickImage(random);
            const bench::ContentStyle style = StyleFor(desc, random);
            // Each texture's content draws from its own generator, seeded from the seed and the
            // index. Filling levels therefore never shifts the main generator's later picks of
            // formats, layouts and keys.
            bench::Random content(seed * 1000003u + std::uint64_t(i));
            // The filler captures desc, style and content by reference, so it is only good while
            // MakeImage runs in this iteration. Its second argument is taken as the level's width.
            desc.filler = [&](int, int w, int, Bytes& bytes) {
                bench::FillLevel(bytes, UnitsAcross(desc.format, w, style.unitBytes), style, content);
            };
            const Image image = MakeImage(desc);

            EntryLayout layout;
            layout.pieceBytes = 32768;
            // Two to eight chunks a block, drawn per entry.
            layout.chunksPerBlock = 2 + int(random.Below(7));
            std::uint32_t key = 0;
            do
                key = static_cast<std::uint32_t>(random.Next());
            while (!keys.insert(key).second);
            archive.entries.push_back({key, EncodeEntry(image.iwi, layout)});

            const std::uint64_t storedBytes = archive.entries.back().stored.size();
            ++totals.textures;
            // Normal maps stay out of decodedExported, which is the size an export without -n
            // gives.
            totals.normalMaps += desc.format == Normal;
            totals.cubeMaps += (desc.flags & FlagCubeMap) != 0;
            totals.decoded += image.iwi.size();
            if (desc.format != Normal)
                totals.decodedExported += image.iwi.size();
            totals.stored += storedBytes;
            totals.largestStored = std::max(totals.largestStored, storedBytes);
        }
        WriteArchive(output, archive);
        std::printf("%s: %d textures (%d normal maps, %d cube maps), %.1f MB decoded (%.1f MB exported "
                    "without -n), %.1f MB stored, ratio %.2f:1, largest entry %.2f MB\n",
                    output.c_str(), totals.textures, totals.normalMaps, totals.cubeMaps, totals.decoded / 1e6,
                    totals.decodedExported / 1e6, totals.stored / 1e6,
                    double(totals.decoded) / double(totals.stored), totals.largestStored / 1e6);
    } catch (const std::exception& error) {
        // Any exception from building or writing ends with its message and exit code 1.
        std::fprintf(stderr, "bench-make-archive: %s\n", error.what());
        return 1;
    }
    return 0;
}
