/*
 * Turns every picture under a folder into a block-compressed archive entry. AddPictures lists and
 * sorts the regular files. Worker threads then claim indices from a shared atomic counter. For
 * each claimed file, Encode loads the picture, builds its mip chain with HalfSize, compresses each
 * level with libsquish and packs the levels with the fixture's entry encoder. Results go to one
 * slot per file, so the merge that follows runs in path order whatever the thread count.
 */
#include "PictureArchive.h"

#include <squish.h>
#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace bench {
namespace {

using fixture::Bytes;

struct Rgba {
    int width = 0, height = 0;
    Bytes pixels; // four bytes a pixel, rows top first
};

struct Encoded {
    bool read = false;
    bool alpha = false;
    int width = 0, height = 0;
    std::uint32_t key = 0;
    Bytes stored;
};

// Decodes to four channels whatever the file holds. A side of 0 or above 32767 counts as
// unreadable, and the unique_ptr frees stb_image's buffer on every return.
bool Load(const std::string& path, Rgba& image)
{
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(path.c_str(), &image.width, &image.height, &channels, 4),
                                                      stbi_image_free);
    if (!pixels || image.width <= 0 || image.height <= 0 || image.width > 32767 || image.height > 32767)
        return false;
    image.pixels.assign(pixels.get(), pixels.get() + std::size_t(image.width) * image.height * 4);
    return true;
}

bool HasAlpha(const Rgba& image)
{
    // Starting at 3 visits only the alpha byte of each pixel; any value below 255 makes the
    // texture DXT5.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255)
            return true;
    return false;
}

// The next level of the chain, each side halved and rounded up: the mean of the 2 x 2
// pixels above each one (an odd last row or column averages with itself).
Rgba HalfSize(const Rgba& image)
{
    Rgba half;
    half.width = std::max(1, (image.width + 1) / 2);
    half.height = std::max(1, (image.height + 1) / 2);
    half.pixels.resize(std::size_t(half.width) * half.height * 4);
    for (int y = 0; y < half.height; ++y) {
        const int y0 = std::min(2 * y, image.height - 1), y1 = std::min(2 * y + 1, image.height - 1);
        for (int x = 0; x < half.width; ++x) {
            const int x0 = std::min(2 * x, image.width - 1), x1 = std::min(2 * x + 1, image.width - 1);
            for (int c = 0; c < 4; ++c) {
                const auto at = [&](int px, int py) { return image.pixels[(std::size_t(py) * image.width + px) * 4 + c]; };
                const unsigned sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                // Adding 2 before dividing rounds the mean to nearest: 1, 2, 2 and 2 sum to 7,
                // giving 2.
                half.pixels[(std::size_t(y) * half.width + x) * 4 + c] = std::uint8_t((sum + 2) / 4);
            }
        }
    }
    return half;
}

// Hashes the generic relative path, with forward slashes. The key thus depends neither on where
// the folder lies nor on the platform's separator.
std::uint32_t PathKey(const std::string& relative)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const unsigned char c : relative)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

Encoded Encode(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    Encoded out;
    Rgba level;
    // An unreadable file returns with read false; AddPictures only counts it.
    if (!Load(file.string(), level))
        return out;
    out.read = true;
    out.alpha = HasAlpha(level);
    out.width = level.width;
    out.height = level.height;
    out.key = PathKey(std::filesystem::relative(file, folder).generic_string());

    const int format = out.alpha ? fixture::DXT5 : fixture::DXT1;
    // Range fit: libsquish's fast colour fit (its cluster fit takes some twenty times as
    // long, hours for a package of textures on two cores).
    const int flags = (out.alpha ? squish::kDxt5 : squish::kDxt1) | squish::kColourRangeFit;
    std::vector<Bytes> levels;
    // Level 0 is the picture itself, and each later level halves the one before.
    for (int i = 0, count = fixture::ChainLength(out.width, out.height); i < count; ++i) {
        if (i > 0)
            level = HalfSize(level);
        Bytes blocks(fixture::LevelBytes(format, level.width, level.height));
        squish::CompressImage(level.pixels.data(), level.width, level.height, blocks.data(), flags);
        levels.push_back(std::move(blocks));
    }
    fixture::ImageDescription desc;
    desc.format = format;
    desc.width = out.width;
    desc.height = out.height;
    desc.mipChain = true;
    // Copies the precomputed level for each index. It refers to levels, so it must run within this
    // call.
    desc.filler = [&](int index, int, int, Bytes& bytes) { bytes = levels[std::size_t(index)]; };
    const fixture::Image image = fixture::MakeImage(desc);

    fixture::EntryLayout layout;
    layout.pieceBytes = 32768;
    // The chunk count comes from the key, not a generator, so the entry is the same whichever
    // thread encodes it.
    layout.chunksPerBlock = 2 + int(out.key % 7);
    out.stored = fixture::EncodeEntry(image.iwi, layout);
    return out;
}

} // namespace

PictureArchiveTotals AddPictures(const std::string& folder, unsigned threads, fixture::ArchiveDescription& archive)
{
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        if (item.is_regular_file())
            files.push_back(item.path());
    std::sort(files.begin(), files.end());
    if (files.empty())
        throw std::runtime_error("no files under " + folder);

    std::vector<Encoded> encoded(files.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    // At least one worker runs even when threads is 0.
    for (unsigned t = 0; t < std::max(1u, threads); ++t)
        workers.emplace_back([&] {
            // fetch_add hands each index to exactly one worker, which writes only that slot.
            // Results are read only after every join.
            for (std::size_t i; (i = next.fetch_add(1)) < files.size();)
                encoded[i] = Encode(files[i], folder);
        });
    for (std::thread& worker : workers)
        worker.join();

    PictureArchiveTotals totals;
    for (Encoded& texture : encoded) {
        if (!texture.read) {
            ++totals.unreadable;
            continue;
        }
        // Keys are compared with every entry already in the archive, including entries from before
        // this call. A clash throws rather than keep two entries under one key.
        for (const fixture::ArchiveEntry& entry : archive.entries)
            if (entry.nameKey == texture.key)
                throw std::runtime_error("two pictures' paths hash to the same key");
        archive.entries.push_back({texture.key, std::move(texture.stored)});
        ++totals.textures;
        totals.withAlpha += texture.alpha;
        totals.pixels += std::uint64_t(texture.width) * texture.height;
    }
    return totals;
}

} // namespace bench
