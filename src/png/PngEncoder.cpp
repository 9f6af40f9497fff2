#include "png/PngEncoder.h"

#include "foundation/ByteOrder.h"
#include "foundation/Memory.h"

#include <libdeflate.h>

#include <cstring>

namespace {

// Fast deflate: the pictures are large, and their repeats (the four colours of each 4 x 4
// block they were decoded from, flat areas) are exact, which level 1 already finds;
// level 2 costs half as much time again for files about 10 % smaller.
constexpr int DeflateLevel = 1;
// Rows unfiltered ("none"): a block-compressed picture repeats whole pixels exactly, and
// deflate finds those repeats itself. Measured on real textures, "up" made deflate 14 %
// slower and the files 14 % larger; on the benchmark's generated textures 29 % and 39 %.
constexpr unsigned char NoFilter = 0;

// The file: signature, IHDR, one IDAT holding the whole zlib stream, IEND.
constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t ChunkFrameBytes = 12; // length, type, CRC
constexpr std::size_t HeaderDataBytes = 13;
constexpr std::size_t HeaderChunkAt = sizeof Signature;
constexpr std::size_t DataChunkAt = HeaderChunkAt + ChunkFrameBytes + HeaderDataBytes;
constexpr std::size_t StreamAt = DataChunkAt + 8;
constexpr std::size_t LargestChunkData = 0x7FFFFFFF;

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
struct FreeBlock {
    void operator()(unsigned char* block) const { Mem_Free(block); }
};

// A compressor and the rows per picture rather than kept per thread: with MinGW's
// threads, freeing thread_local ones at thread exit crashed in free(). Both cost little
// beside the deflate itself (the compressor's tables are filled at each call anyway, and
// the rows are written before they are read, so nothing is cleared).
std::unique_ptr<libdeflate_compressor, FreeCompressor> MakeCompressor()
{
    static const bool allocatorSet = (libdeflate_set_memory_allocator(Mem_Alloc, Mem_Free), true);
    (void)allocatorSet;
    return std::unique_ptr<libdeflate_compressor, FreeCompressor>(libdeflate_alloc_compressor(DeflateLevel));
}

// Each row behind its filter byte.
void LayOutRows(const Picture& picture, std::size_t rowBytes, unsigned char* out)
{
    const unsigned char* row = picture.Pixels.data();
    for (std::uint32_t y = 0; y < picture.Height; ++y, row += rowBytes, out += rowBytes + 1) {
        out[0] = NoFilter;
        std::memcpy(out + 1, row, rowBytes);
    }
}

void FrameChunk(unsigned char* chunk, const char (&type)[5], std::size_t dataBytes)
{
    StoreBE32(chunk, static_cast<std::uint32_t>(dataBytes));
    std::memcpy(chunk + 4, type, 4);
    StoreBE32(chunk + 8 + dataBytes, libdeflate_crc32(0, chunk + 4, 4 + dataBytes));
}

void WriteHeader(const Picture& picture, unsigned char* file)
{
    std::memcpy(file, Signature, sizeof Signature);
    unsigned char* const data = file + HeaderChunkAt + 8;
    StoreBE32(data, picture.Width);
    StoreBE32(data + 4, picture.Height);
    data[8] = 8;                                 // bits per channel
    data[9] = picture.Channels == 3 ? 2 : 6;     // RGB or RGBA
    data[10] = data[11] = data[12] = 0;          // deflate, adaptive filters, no interlace
    FrameChunk(file + HeaderChunkAt, "IHDR", HeaderDataBytes);
}

} // namespace

void EncodedPng::Release::operator()(unsigned char* bytes) const
{
    Mem_Free(bytes);
}

bool EncodePng(const Picture& picture, EncodedPng& png)
{
    png.Bytes.reset();
    png.Size = 0;
    const std::uint64_t rowBytes = std::uint64_t{picture.Width} * picture.Channels;
    const std::uint64_t rowsBytes = (rowBytes + 1) * picture.Height;
    if (picture.Width == 0 || picture.Height == 0 || (picture.Channels != 3 && picture.Channels != 4) ||
        rowsBytes > MaxPictureRowBytes || picture.Pixels.size() < rowBytes * picture.Height)
        return false;
    const auto compressor = MakeCompressor();
    const std::unique_ptr<unsigned char, FreeBlock> rows(static_cast<unsigned char*>(Mem_Alloc(rowsBytes)));
    if (!compressor || !rows)
        return false;
    LayOutRows(picture, rowBytes, rows.get());

    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rowsBytes);
    unsigned char* const file = static_cast<unsigned char*>(Mem_Alloc(StreamAt + bound + 2 * ChunkFrameBytes));
    if (file == nullptr)
        return false;
    png.Bytes.reset(file);
    const std::size_t streamBytes =
        libdeflate_zlib_compress(compressor.get(), rows.get(), rowsBytes, file + StreamAt, bound);
    if (streamBytes == 0 || streamBytes > LargestChunkData) {
        png.Bytes.reset();
        return false;
    }
    WriteHeader(picture, file);
    FrameChunk(file + DataChunkAt, "IDAT", streamBytes);
    unsigned char* const end = file + StreamAt + streamBytes + 4;
    FrameChunk(end, "IEND", 0);
    png.Size = static_cast<std::size_t>(end + ChunkFrameBytes - file);
    return true;
}
