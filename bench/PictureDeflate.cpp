// The pictures' deflate against libdeflate's own, on one thread: reads the .dds files of an
// export (DXT1, DXT3, DXT5; the top level, or the first face), makes each one's picture as
// the tool does, and times the tool's whole PNG encoding (rows, deflate, checksums,
// chunks) against libdeflate_zlib_compress alone on the same rows, at each level asked
// for, in processor seconds of the thread. The ratio of the two throughputs is the share
// of the encoding that is deflate. Beside them: zlib's level 1 on the same rows, and
// libdeflate's level 1 on the rows filtered "up" (the compressor and the filter the
// pictures had before).
//   bench-picture-deflate FOLDER [--levels 1,2,...] [--megabytes N]
#include "ipak/IwiHeader.h"
#include "png/PngEncoder.h"
#include "texture/Picture.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The picture of a .dds's first level; false for other formats and short files.
bool LoadPicture(const std::filesystem::path& path, Picture& picture)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 128 || std::memcmp(file.data(), "DDS ", 4) != 0)
        return false;
    IwiHeader header{};
    header.Height = static_cast<std::int16_t>(Le32(&file[12]));
    header.Width = static_cast<std::int16_t>(Le32(&file[16]));
    const char* fourCC = reinterpret_cast<const char*>(&file[84]);
    if (std::memcmp(fourCC, "DXT1", 4) == 0)
        header.Format = FormatDXT1;
    else if (std::memcmp(fourCC, "DXT3", 4) == 0)
        header.Format = FormatDXT3;
    else if (std::memcmp(fourCC, "DXT5", 4) == 0)
        header.Format = FormatDXT5;
    else
        return false;
    const std::uint64_t top = PictureSourceBytes(header);
    if (top == 0 || 128 + top > file.size())
        return false;
    return BuildTexturePicture(header, file.data() + 128 + top, top, false, picture);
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
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(argv[1]))
        if (item.path().extension() == ".dds")
            files.push_back(item.path());
    std::sort(files.begin(), files.end());

    std::vector<libdeflate_compressor*> compressors;
    for (int level : levels)
        compressors.push_back(libdeflate_alloc_compressor(level));
    std::vector<Totals> raw(levels.size());
    Totals encoded, zlib, up;
    std::uint64_t pictureBytes = 0, rowsBytes = 0;
    int pictures = 0;
    Picture picture;
    std::vector<unsigned char> rows, out;
    for (const auto& path : files) {
        if (pictureBytes / 1e6 >= megabytes)
            break;
        if (!LoadPicture(path, picture))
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
        LayOutRows(picture, false, rows);
        rowsBytes += rows.size();
        for (std::size_t k = 0; k < levels.size(); ++k) {
            out.resize(libdeflate_zlib_compress_bound(compressors[k], rows.size()));
            const double begin = ThreadSeconds();
            const std::size_t size = libdeflate_zlib_compress(compressors[k], rows.data(), rows.size(), out.data(), out.size());
            raw[k].seconds += ThreadSeconds() - begin;
            raw[k].out += size;
        }
        uLongf zlibBytes = compressBound(static_cast<uLong>(rows.size()));
        out.resize(zlibBytes);
        const double begin = ThreadSeconds();
        if (compress2(out.data(), &zlibBytes, rows.data(), static_cast<uLong>(rows.size()), 1) != Z_OK)
            return 1;
        zlib.seconds += ThreadSeconds() - begin;
        zlib.out += zlibBytes;
        LayOutRows(picture, true, rows);
        out.resize(libdeflate_zlib_compress_bound(compressors[0], rows.size()));
        const double upBegin = ThreadSeconds();
        up.out += libdeflate_zlib_compress(compressors[0], rows.data(), rows.size(), out.data(), out.size());
        up.seconds += ThreadSeconds() - upBegin;
    }
    if (pictures == 0) {
        std::fprintf(stderr, "no DXT1, DXT3 or DXT5 .dds files in %s\n", argv[1]);
        return 1;
    }
    std::printf("%d pictures, %.1f MB of pixels, %.1f MB of rows\n", pictures, pictureBytes / 1e6, rowsBytes / 1e6);
    std::printf("EncodePng (level built in): %.3f s, %.1f MB/s of pixels, %.1f MB of .png (%.3f of the pixels)\n",
                encoded.seconds, pictureBytes / 1e6 / encoded.seconds, encoded.out / 1e6,
                double(encoded.out) / double(pictureBytes));
    for (std::size_t k = 0; k < levels.size(); ++k)
        std::printf("libdeflate level %d alone: %.3f s, %.1f MB/s of rows, %.1f MB (%.3f); "
                    "EncodePng throughput / this: %.3f\n",
                    levels[k], raw[k].seconds, rowsBytes / 1e6 / raw[k].seconds, raw[k].out / 1e6,
                    double(raw[k].out) / double(rowsBytes), raw[k].seconds / encoded.seconds);
    std::printf("zlib level 1: %.3f s, %.1f MB/s of rows, %.1f MB (%.3f)\n", zlib.seconds,
                rowsBytes / 1e6 / zlib.seconds, zlib.out / 1e6, double(zlib.out) / double(rowsBytes));
    std::printf("libdeflate level %d, rows filtered \"up\": %.3f s, %.1f MB/s, %.1f MB (%.3f)\n", levels[0], up.seconds,
                rowsBytes / 1e6 / up.seconds, up.out / 1e6, double(up.out) / double(rowsBytes));
    for (libdeflate_compressor* compressor : compressors)
        libdeflate_free_compressor(compressor);
    return 0;
}
