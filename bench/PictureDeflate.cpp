// The pictures' deflate against the other compressors, on one thread: reads the .dds files
// of an export (DXT1, DXT3, DXT5; the top level, or the first face), makes each one's
// picture as the tool does, and times the tool's whole PNG encoding (rows, deflate,
// checksums, chunks) for pictures and for thumbnails against, on the same rows,
// libdeflate's zlib streams at each level asked for (level 1, the pictures' compressor
// before, is the yardstick), ISA-L's igzip as the tool builds it at levels 0 to 3 (levels 1
// and 2 also with other buffer sizes), and zlib's level 1; then the same with the rows
// filtered "up". In processor seconds of the thread, interleaved picture by picture so
// that the machine's load falls on every compressor alike.
//   bench-picture-deflate FOLDER [--levels 1,2,...] [--megabytes N]
// (Whether the bytes are the same in every process: tools/deflate-digests and
// scripts/deflate-repeatability.sh.)
#include "DdsPicture.h"
#include "png/PngEncoder.h"
#include "texture/Picture.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <time.h>
#include <vector>

namespace {

// Processor time of this thread: other work on a shared machine stretches wall time far
// more than it does this.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The rows as the PNG holds them: filter type 0 ("none"), or 2 ("up": each row minus the
// one above), for comparison.
void LayOutRows(const Picture& picture, bool up, std::vector<unsigned char>& rows)
{
    const std::size_t rowBytes = std::size_t{picture.Width} * picture.Channels;
    rows.resize((rowBytes + 1) * picture.Height);
    for (std::size_t y = 0; y < picture.Height; ++y) {
        unsigned char* out = &rows[y * (rowBytes + 1)];
        const unsigned char* row = &picture.Pixels[y * rowBytes];
        out[0] = up ? 2 : 0;
        for (std::size_t i = 0; i < rowBytes; ++i)
            out[1 + i] = static_cast<unsigned char>(row[i] - (up && y > 0 ? row[i - rowBytes] : 0));
    }
}

struct Totals {
    double seconds = 0;
    std::uint64_t out = 0;
};

// One compressor on the rows: the size of its zlib stream in out.
using Compress = std::function<std::size_t(std::vector<unsigned char>& rows, std::vector<unsigned char>& out)>;
struct Compressor {
    std::string name;
    Compress run;
    Totals none, up;
};

Compress Libdeflate(libdeflate_compressor* compressor)
{
    return [compressor](std::vector<unsigned char>& rows, std::vector<unsigned char>& out) {
        out.resize(libdeflate_zlib_compress_bound(compressor, rows.size()));
        return libdeflate_zlib_compress(compressor, rows.data(), rows.size(), out.data(), out.size());
    };
}

Compress Igzip(int level, std::uint32_t bufferBytes)
{
    return [level, bufferBytes](std::vector<unsigned char>& rows, std::vector<unsigned char>& out) -> std::size_t {
        static std::vector<std::uint8_t> buffer;
        static isal_zstream stream;
        buffer.resize(bufferBytes);
        out.resize(rows.size() + rows.size() / 1000 + 1024);
        isal_deflate_stateless_init(&stream);
        stream.level = level;
        stream.level_buf = bufferBytes > 0 ? buffer.data() : nullptr;
        stream.level_buf_size = bufferBytes;
        stream.gzip_flag = IGZIP_ZLIB;
        stream.end_of_stream = 1;
        stream.next_in = rows.data();
        stream.avail_in = static_cast<std::uint32_t>(rows.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<std::uint32_t>(out.size());
        if (isal_deflate_stateless(&stream) != COMP_OK)
            return 0;
        return static_cast<std::size_t>(stream.next_out - out.data());
    };
}

std::size_t Zlib1(std::vector<unsigned char>& rows, std::vector<unsigned char>& out)
{
    uLongf bytes = compressBound(static_cast<uLong>(rows.size()));
    out.resize(bytes);
    return compress2(out.data(), &bytes, rows.data(), static_cast<uLong>(rows.size()), 1) == Z_OK ? bytes : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-picture-deflate FOLDER [--levels 1,2,...] [--megabytes N]\n");
        return 2;
    }
    std::vector<int> levels = {1};
    double megabytes = 1e9;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--levels") == 0) {
            levels.clear();
            for (const char* p = argv[i + 1]; *p != '\0';) {
                char* end = nullptr;
                levels.push_back(static_cast<int>(std::strtol(p, &end, 10)));
                p = *end == ',' ? end + 1 : end;
                if (end == p && *p != '\0')
                    return 2;
            }
        } else if (std::strcmp(argv[i], "--megabytes") == 0) {
            megabytes = std::atof(argv[i + 1]);
        }
    }
    if (levels.empty() || levels[0] < 1)
        return 2;
    const std::vector<std::filesystem::path> files = DdsFilesIn(argv[1]);

    std::vector<libdeflate_compressor*> libdeflates;
    std::vector<Compressor> compressors;
    for (int level : levels) {
        libdeflates.push_back(libdeflate_alloc_compressor(level));
        compressors.push_back({"libdeflate level " + std::to_string(level), Libdeflate(libdeflates.back()), {}, {}});
    }
    compressors.push_back({"ISA-L level 0", Igzip(0, 0), {}, {}});
    compressors.push_back({"ISA-L level 1", Igzip(1, ISAL_DEF_LVL1_DEFAULT), {}, {}});
    compressors.push_back({"ISA-L level 1 (smallest buffer)", Igzip(1, ISAL_DEF_LVL1_MIN), {}, {}});
    compressors.push_back({"ISA-L level 1 (largest buffer)", Igzip(1, ISAL_DEF_LVL1_EXTRA_LARGE), {}, {}});
    compressors.push_back({"ISA-L level 2", Igzip(2, ISAL_DEF_LVL2_DEFAULT), {}, {}});
    compressors.push_back({"ISA-L level 2 (largest buffer)", Igzip(2, ISAL_DEF_LVL2_EXTRA_LARGE), {}, {}});
    compressors.push_back({"ISA-L level 3", Igzip(3, ISAL_DEF_LVL3_DEFAULT), {}, {}});
    compressors.push_back({"zlib level 1", Zlib1, {}, {}});

    Totals encoded, thumbnails;
    std::uint64_t pictureBytes = 0, rowsBytes = 0;
    int pictures = 0;
    Picture picture;
    std::vector<unsigned char> rows, upRows, out;
    for (const auto& path : files) {
        if (pictureBytes / 1e6 >= megabytes)
            break;
        if (!LoadDdsPicture(path, picture))
            continue;
        ++pictures;
        pictureBytes += picture.Pixels.size();
        const double start = ThreadSeconds();
        EncodedPng png;
        if (!EncodePng(picture, png)) {
            std::fprintf(stderr, "%s: not encoded\n", path.string().c_str());
            return 1;
        }
        encoded.seconds += ThreadSeconds() - start;
        encoded.out += png.Size;
        const double thumbnailStart = ThreadSeconds();
        if (!EncodePng(picture, png, PngUse::Thumbnail)) {
            std::fprintf(stderr, "%s: not encoded\n", path.string().c_str());
            return 1;
        }
        thumbnails.seconds += ThreadSeconds() - thumbnailStart;
        thumbnails.out += png.Size;
        LayOutRows(picture, false, rows);
        LayOutRows(picture, true, upRows);
        rowsBytes += rows.size();
        for (Compressor& compressor : compressors) {
            for (const bool up : {false, true}) {
                Totals& totals = up ? compressor.up : compressor.none;
                const double begin = ThreadSeconds();
                const std::size_t size = compressor.run(up ? upRows : rows, out);
                totals.seconds += ThreadSeconds() - begin;
                if (size == 0) {
                    std::fprintf(stderr, "%s: %s failed\n", path.string().c_str(), compressor.name.c_str());
                    return 1;
                }
                totals.out += size;
            }
        }
    }
    if (pictures == 0) {
        std::fprintf(stderr, "no DXT1, DXT3 or DXT5 .dds files in %s\n", argv[1]);
        return 1;
    }
    std::printf("%d pictures, %.1f MB of pixels, %.1f MB of rows\n", pictures, pictureBytes / 1e6, rowsBytes / 1e6);
    const Totals& yardstick = compressors[0].none;
    for (const bool thumbnail : {false, true}) {
        const Totals& totals = thumbnail ? thumbnails : encoded;
        std::printf("EncodePng (as built, %s): %.3f s, %.1f MB/s of pixels, %.1f MB of .png (%.3f of the pixels); "
                    "throughput against %s: %.2f, size x %.3f\n",
                    thumbnail ? "thumbnail level" : "picture level", totals.seconds, pictureBytes / 1e6 / totals.seconds,
                    totals.out / 1e6, double(totals.out) / double(pictureBytes), compressors[0].name.c_str(),
                    yardstick.seconds / totals.seconds, double(totals.out) / double(yardstick.out));
    }
    std::printf("%-32s %-5s %8s %8s %8s %8s %8s\n", "compressor alone", "rows", "s", "MB/s", "MB", "of rows",
                "speed x");
    for (const Compressor& compressor : compressors)
        for (const bool up : {false, true}) {
            const Totals& totals = up ? compressor.up : compressor.none;
            std::printf("%-32s %-5s %8.3f %8.1f %8.1f %8.3f %8.2f  size x %.3f\n", compressor.name.c_str(),
                        up ? "up" : "none", totals.seconds, rowsBytes / 1e6 / totals.seconds, totals.out / 1e6,
                        double(totals.out) / double(rowsBytes), yardstick.seconds / totals.seconds,
                        double(totals.out) / double(yardstick.out));
        }
    for (libdeflate_compressor* compressor : libdeflates)
        libdeflate_free_compressor(compressor);
    return 0;
}
