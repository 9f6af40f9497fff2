// Does the pictures' deflate write the same bytes in every process? Reads the .dds files of
// an export (DXT1, DXT3, DXT5: the top level, or the first face), makes each one's picture
// as the tool does, and prints one CRC-32 over all the .png files the tool's encoder makes
// of them for each use (pictures, thumbnails), and one over the streams igzip makes of their
// rows at each level the encoder uses with the stream state at an address of this process's
// choosing: one of 1,024 64 KiB windows, picked at random per process, so that the address's
// bits 16 and up change from run to run even where the system places the heap alike in
// every process (Wine without address randomisation). scripts/deflate-repeatability.sh runs
// it in many processes and counts the runs whose lines differ.
//   deflate-digests FOLDER [--megabytes N]
#include "DdsPicture.h"
#include "png/PngEncoder.h"
#include "texture/Picture.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

// The encoder's levels with their default buffers (src/png/PngEncoder.cpp).
struct Level {
    const char* name;
    int level;
    std::uint32_t bufferBytes;
};
constexpr Level Levels[] = {{"ISA-L level 1", 1, ISAL_DEF_LVL1_DEFAULT}, {"ISA-L level 2", 2, ISAL_DEF_LVL2_DEFAULT}};

constexpr std::uintptr_t Window = std::uintptr_t{1} << 16;
constexpr std::size_t Windows = 1024;

std::size_t Deflate(isal_zstream& stream, const Level& level, std::vector<std::uint8_t>& buffer,
                    std::vector<unsigned char>& rows, std::vector<unsigned char>& out)
{
    buffer.assign(level.bufferBytes, 0);
    out.resize(rows.size() + rows.size() / 1000 + 1024);
    std::memset(&stream, 0, sizeof stream);
    isal_deflate_stateless_init(&stream);
    stream.level = static_cast<std::uint32_t>(level.level);
    stream.level_buf = buffer.data();
    stream.level_buf_size = level.bufferBytes;
    stream.gzip_flag = IGZIP_ZLIB;
    stream.end_of_stream = 1;
    stream.next_in = rows.data();
    stream.avail_in = static_cast<std::uint32_t>(rows.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<std::uint32_t>(out.size());
    if (isal_deflate_stateless(&stream) != COMP_OK)
        return 0;
    return static_cast<std::size_t>(stream.next_out - out.data());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: deflate-digests FOLDER [--megabytes N]\n");
        return 2;
    }
    double megabytes = 1e9;
    for (int i = 2; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--megabytes") == 0)
            megabytes = std::atof(argv[i + 1]);
    const std::vector<std::filesystem::path> files = DdsFilesIn(argv[1]);

    std::random_device device;
    std::mt19937_64 random(device() ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::unique_ptr<unsigned char[]> block(new unsigned char[(Windows + 1) * Window + sizeof(isal_zstream)]);
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(block.get()) + Window - 1) / Window * Window;
    auto* const stream = reinterpret_cast<isal_zstream*>(first + random() % Windows * Window);

    std::uint32_t pictureDigest = 0, thumbnailDigest = 0;
    std::uint32_t levelDigests[std::size(Levels)] = {};
    std::uint64_t pictureBytes = 0;
    int pictures = 0;
    Picture picture;
    std::vector<unsigned char> rows, out;
    std::vector<std::uint8_t> buffer;
    for (const auto& path : files) {
        if (pictureBytes / 1e6 >= megabytes)
            break;
        if (!LoadDdsPicture(path, picture))
            continue;
        ++pictures;
        pictureBytes += picture.Pixels.size();
        for (const PngUse use : {PngUse::Picture, PngUse::Thumbnail}) {
            EncodedPng png;
            if (!EncodePng(picture, png, use)) {
                std::fprintf(stderr, "%s: not encoded\n", path.string().c_str());
                return 1;
            }
            std::uint32_t& digest = use == PngUse::Picture ? pictureDigest : thumbnailDigest;
            digest = crc32_gzip_refl(digest, png.Bytes.get(), png.Size);
        }
        // The rows as the encoder lays them out: each behind filter byte 0.
        const std::size_t rowBytes = std::size_t{picture.Width} * picture.Channels;
        rows.assign((rowBytes + 1) * picture.Height, 0);
        for (std::size_t y = 0; y < picture.Height; ++y)
            std::memcpy(&rows[y * (rowBytes + 1) + 1], &picture.Pixels[y * rowBytes], rowBytes);
        for (std::size_t k = 0; k < std::size(Levels); ++k) {
            const std::size_t size = Deflate(*stream, Levels[k], buffer, rows, out);
            if (size == 0) {
                std::fprintf(stderr, "%s: %s failed\n", path.string().c_str(), Levels[k].name);
                return 1;
            }
            levelDigests[k] = crc32_gzip_refl(levelDigests[k], out.data(), size);
        }
    }
    if (pictures == 0) {
        std::fprintf(stderr, "no DXT1, DXT3 or DXT5 .dds files in %s\n", argv[1]);
        return 1;
    }
    std::printf("%d pictures, %.1f MB of pixels\n", pictures, pictureBytes / 1e6);
    std::printf("EncodePng, pictures: %08x\n", static_cast<unsigned>(pictureDigest));
    std::printf("EncodePng, thumbnails: %08x\n", static_cast<unsigned>(thumbnailDigest));
    for (std::size_t k = 0; k < std::size(Levels); ++k)
        std::printf("%s: %08x\n", Levels[k].name, static_cast<unsigned>(levelDigests[k]));
    return 0;
}
