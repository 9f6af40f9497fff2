#include "png/PngEncoder.h"

#include "foundation/ByteOrder.h"
#include "foundation/Memory.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <cstring>
#include <mutex>

namespace {

// ISA-L's igzip: the pictures are large, and their repeats (the four colours of each 4 x 4
// block they were decoded from, flat areas) are exact, which its fastest levels find.
// Level 1 with its default buffer (the size changes the hash table, and so the bytes).
constexpr int DeflateLevel = 1;
constexpr std::uint32_t LevelBufferBytes = ISAL_DEF_LVL1_DEFAULT;
// Rows unfiltered ("none"): a block-compressed picture repeats whole pixels exactly, and
// deflate finds those repeats itself; "up" made the files larger and deflate slower.
constexpr unsigned char NoFilter = 0;

// The file: signature, IHDR, one IDAT holding the whole zlib stream, IEND.
constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t ChunkFrameBytes = 12; // length, type, CRC
constexpr std::size_t HeaderDataBytes = 13;
constexpr std::size_t HeaderChunkAt = sizeof Signature;
constexpr std::size_t DataChunkAt = HeaderChunkAt + ChunkFrameBytes + HeaderDataBytes;
constexpr std::size_t StreamAt = DataChunkAt + 8;
constexpr std::size_t LargestChunkData = 0x7FFFFFFF;

// Zeroed bytes behind the rows, as far as igzip looks ahead of a position: without them
// (and without SettleProcessorPaths below), one very compressible picture in a few runs
// came out with other bytes, though the rows were the same.
constexpr std::size_t InputSlackBytes = ISAL_LOOK_AHEAD;

// What igzip writes when nothing compresses: the rows in stored blocks of at most 65535
// bytes (5 bytes of header each), behind the zlib header and before the Adler-32.
constexpr std::uint64_t StoredBlockBytes = 65535;
constexpr std::uint64_t ZlibFrameBytes = 2 + 4;
std::uint64_t StreamBound(std::uint64_t rowsBytes)
{
    return rowsBytes + 5 * ((rowsBytes + StoredBlockBytes - 1) / StoredBlockBytes) + ZlibFrameBytes;
}

struct FreeBlock {
    void operator()(void* block) const { Mem_Free(block); }
};
template <typename T> using Block = std::unique_ptr<T, FreeBlock>;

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
    StoreBE32(chunk + 8 + dataBytes, crc32_gzip_refl(0, chunk + 4, 4 + dataBytes));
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

// The rows as one zlib stream at out; its size, or 0 when it did not fit (cannot happen
// with StreamBound's room) or memory ran out. The stream state and the level's buffer come
// per picture rather than per thread: with MinGW's threads, freeing thread_local ones at
// thread exit crashed in free(), and both cost little beside the deflate itself.
std::size_t DeflateRows(const unsigned char* rows, std::uint64_t rowsBytes, unsigned char* out, std::uint64_t outBytes)
{
    const Block<isal_zstream> stream(static_cast<isal_zstream*>(Mem_Alloc(sizeof(isal_zstream))));
    const Block<std::uint8_t> levelBuffer(static_cast<std::uint8_t*>(Mem_Alloc(LevelBufferBytes)));
    if (!stream || !levelBuffer)
        return 0;
    // The stateless init leaves the window size (hist_bits) and other fields as they were,
    // and the level's buffer is read before all of it is written: from fresh blocks, either
    // made the bytes differ from run to run. Zero hist_bits means the full window.
    std::memset(stream.get(), 0, sizeof(isal_zstream));
    std::memset(levelBuffer.get(), 0, LevelBufferBytes);
    isal_deflate_stateless_init(stream.get());
    stream->hist_bits = 0;
    stream->level = DeflateLevel;
    stream->level_buf = levelBuffer.get();
    stream->level_buf_size = LevelBufferBytes;
    stream->gzip_flag = IGZIP_ZLIB;
    stream->end_of_stream = 1;
    stream->flush = NO_FLUSH;
    stream->next_in = const_cast<unsigned char*>(rows);
    stream->avail_in = static_cast<std::uint32_t>(rowsBytes);
    stream->next_out = out;
    stream->avail_out = static_cast<std::uint32_t>(outBytes);
    if (isal_deflate_stateless(stream.get()) != COMP_OK || stream->avail_in != 0)
        return 0;
    return static_cast<std::size_t>(stream->next_out - out);
}

// ISA-L picks its processor path on each function's first call and keeps it in a table
// that every picture thread then reads: one small deflate and checksum settle that table
// before any picture's, so the threads only read it. Without this (and the slack above),
// a picture now and then came out with other, valid, bytes than in other runs.
void SettleProcessorPaths()
{
    static std::once_flag settled;
    std::call_once(settled, [] {
        unsigned char sample[512];
        for (std::size_t i = 0; i < sizeof sample; ++i)
            sample[i] = static_cast<unsigned char>(i * i / 7);
        unsigned char stream[1024];
        DeflateRows(sample, sizeof sample, stream, sizeof stream);
        (void)crc32_gzip_refl(0, sample, sizeof sample);
    });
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
    SettleProcessorPaths();
    const std::uint64_t rowBytes = std::uint64_t{picture.Width} * picture.Channels;
    const std::uint64_t rowsBytes = (rowBytes + 1) * picture.Height;
    if (picture.Width == 0 || picture.Height == 0 || (picture.Channels != 3 && picture.Channels != 4) ||
        rowsBytes > MaxPictureRowBytes || picture.Pixels.size() < rowBytes * picture.Height)
        return false;
    const Block<unsigned char> rows(static_cast<unsigned char*>(Mem_Alloc(rowsBytes + InputSlackBytes)));
    if (!rows)
        return false;
    LayOutRows(picture, rowBytes, rows.get());
    std::memset(rows.get() + rowsBytes, 0, InputSlackBytes);

    const std::uint64_t bound = StreamBound(rowsBytes);
    unsigned char* const file = static_cast<unsigned char*>(Mem_Alloc(StreamAt + bound + 2 * ChunkFrameBytes));
    if (file == nullptr)
        return false;
    png.Bytes.reset(file);
    const std::size_t streamBytes = DeflateRows(rows.get(), rowsBytes, file + StreamAt, bound);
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
