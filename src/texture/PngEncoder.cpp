#include "texture/PngEncoder.h"

#include "foundation/ByteOrder.h"
#include "foundation/Memory.h"

#include <libdeflate.h>

#include <cstring>

namespace {

// Fast deflate: the pictures are large and mostly made of repeated runs (flat areas, the
// 4 x 4 blocks they were decoded from), which level 1 already finds; higher levels cost
// several times the time for a few percent.
constexpr int DeflateLevel = 1;
// Each row minus the row above ("up"): one subtraction per byte, and the rows of a
// block-compressed picture repeat in fours, so most filtered rows are runs of zeros.
constexpr unsigned char UpFilter = 2;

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

// A compressor and the filtered rows per picture rather than kept per thread: with MinGW's
// threads, freeing thread_local ones at thread exit crashed in free(). Both cost little
// beside the deflate itself (the compressor's tables are filled at each call anyway, and
// the rows are written before they are read, so nothing is cleared).
std::unique_ptr<libdeflate_compressor, FreeCompressor> MakeCompressor()
{
    static const bool allocatorSet = (libdeflate_set_memory_allocator(Mem_Alloc, Mem_Free), true);
    (void)allocatorSet;
    return std::unique_ptr<libdeflate_compressor, FreeCompressor>(libdeflate_alloc_compressor(DeflateLevel));
}

// out = row - above, byte by byte modulo 256, eight bytes at a time: the high bit of each
// byte is set in the minuend and cleared in the subtrahend so that no borrow crosses into
// the next byte, and put back from the two high bits.
void SubtractRow(unsigned char* out, const unsigned char* row, const unsigned char* above, std::size_t count)
{
    constexpr std::uint64_t High = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, row + i, 8);
        std::memcpy(&b, above + i, 8);
        const std::uint64_t difference = ((a | High) - (b & ~High)) ^ ((a ^ ~b) & High);
        std::memcpy(out + i, &difference, 8);
    }
    for (; i < count; ++i)
        out[i] = static_cast<unsigned char>(row[i] - above[i]);
}

// Each row behind its filter byte; above the first row the filter sees zeros.
void FilterRows(const Picture& picture, std::size_t rowBytes, unsigned char* out)
{
    const unsigned char* row = picture.Pixels.data();
    for (std::uint32_t y = 0; y < picture.Height; ++y, row += rowBytes, out += rowBytes + 1) {
        out[0] = UpFilter;
        if (y == 0)
            std::memcpy(out + 1, row, rowBytes);
        else
            SubtractRow(out + 1, row, row - rowBytes, rowBytes);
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
    const std::uint64_t filteredBytes = (rowBytes + 1) * picture.Height;
    if (picture.Width == 0 || picture.Height == 0 || (picture.Channels != 3 && picture.Channels != 4) ||
        filteredBytes > MaxPictureRowBytes || picture.Pixels.size() < rowBytes * picture.Height)
        return false;
    const auto compressor = MakeCompressor();
    const std::unique_ptr<unsigned char, FreeBlock> filtered(static_cast<unsigned char*>(Mem_Alloc(filteredBytes)));
    if (!compressor || !filtered)
        return false;
    FilterRows(picture, rowBytes, filtered.get());

    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filteredBytes);
    unsigned char* const file = static_cast<unsigned char*>(Mem_Alloc(StreamAt + bound + 2 * ChunkFrameBytes));
    if (file == nullptr)
        return false;
    png.Bytes.reset(file);
    const std::size_t streamBytes =
        libdeflate_zlib_compress(compressor.get(), filtered.get(), filteredBytes, file + StreamAt, bound);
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
