#include "png/PngEncoder.h"

#include "foundation/ByteOrder.h"
#include "foundation/Memory.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <cstring>
#include <mutex>

namespace {

// ISA-L's igzip (built from source with its address fault mended, cmake/IsaL.cmake): the
// pictures are large, and their repeats (the four colours of each 4 x 4 block they were
// decoded from, flat areas) are exact, which its fast levels find. Pictures take level 2:
// level 1 is about 3 % faster but its files were 1.13 times libdeflate level 1's on the
// benchmark's generated textures. Thumbnails, at most 256 x 256, take level 1, whose
// smaller hash table and buffer cost less per picture. Each with the level's default
// buffer: its size sets the blocks, and so the bytes.
struct DeflateSettings {
    int Level;
    std::uint32_t LevelBufferBytes;
};
constexpr DeflateSettings PictureDeflate = {2, ISAL_DEF_LVL2_DEFAULT};
constexpr DeflateSettings ThumbnailDeflate = {1, ISAL_DEF_LVL1_DEFAULT};
// Rows unfiltered ("none"): a block-compressed picture repeats whole pixels exactly, and
// deflate finds those repeats itself. Measured on real textures, "up" made deflate 5 to 14 %
// slower and the files 8 to 14 % larger; on the benchmark's generated textures far more.
constexpr unsigned char NoFilter = 0;

// The file: signature, IHDR, one IDAT holding the whole zlib stream, IEND.
constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t ChunkFrameBytes = 12; // length, type, CRC
constexpr std::size_t HeaderDataBytes = 13;
constexpr std::size_t HeaderChunkAt = sizeof Signature;
constexpr std::size_t DataChunkAt = HeaderChunkAt + ChunkFrameBytes + HeaderDataBytes;
constexpr std::size_t StreamAt = DataChunkAt + 8;
constexpr std::size_t LargestChunkData = 0x7FFFFFFF;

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

// The rows as one zlib stream at out; its size, or 0 when it did not fit (cannot happen
// with StreamBound's room) or memory ran out. The stream state and the level's buffer come
// per picture rather than per thread: with MinGW's threads, freeing thread_local ones at
// thread exit crashed in free(), and both cost little beside the deflate itself.
std::size_t DeflateRows(DeflateSettings settings, const unsigned char* rows, std::uint64_t rowsBytes,
                        unsigned char* out, std::uint64_t outBytes)
{
    const Block<isal_zstream> stream(static_cast<isal_zstream*>(Mem_Alloc(sizeof(isal_zstream))));
    const Block<std::uint8_t> levelBuffer(static_cast<std::uint8_t*>(Mem_Alloc(settings.LevelBufferBytes)));
    if (!stream || !levelBuffer)
        return 0;
    // The stateless init leaves the window size (hist_bits) and other fields as they
    // were: zeroed first, every field has one value in every run (zero hist_bits is the
    // full window). The level buffer is zeroed for the same reason: nothing of a fresh
    // block's contents may reach the bytes.
    std::memset(stream.get(), 0, sizeof(isal_zstream));
    std::memset(levelBuffer.get(), 0, settings.LevelBufferBytes);
    isal_deflate_stateless_init(stream.get());
    stream->hist_bits = 0;
    stream->level = static_cast<std::uint32_t>(settings.Level);
    stream->level_buf = levelBuffer.get();
    stream->level_buf_size = settings.LevelBufferBytes;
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

// ISA-L picks each function's code for the processor on its first call and stores it in
// a process-wide pointer: one small deflate at each level and a checksum store them all
// before any picture thread's first call, so the threads only read them.
void SettleProcessorPaths()
{
    static std::once_flag settled;
    std::call_once(settled, [] {
        unsigned char sample[512];
        for (std::size_t i = 0; i < sizeof sample; ++i)
            sample[i] = static_cast<unsigned char>(i * i / 7);
        unsigned char stream[1024];
        DeflateRows(PictureDeflate, sample, sizeof sample, stream, sizeof stream);
        DeflateRows(ThumbnailDeflate, sample, sizeof sample, stream, sizeof stream);
        (void)crc32_gzip_refl(0, sample, sizeof sample);
    });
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

} // namespace

void EncodedPng::Release::operator()(unsigned char* bytes) const
{
    Mem_Free(bytes);
}

bool EncodePng(const Picture& picture, EncodedPng& png, PngUse use)
{
    png.Bytes.reset();
    png.Size = 0;
    const std::uint64_t rowBytes = std::uint64_t{picture.Width} * picture.Channels;
    const std::uint64_t rowsBytes = (rowBytes + 1) * picture.Height;
    if (picture.Width == 0 || picture.Height == 0 || (picture.Channels != 3 && picture.Channels != 4) ||
        rowsBytes > MaxPictureRowBytes || picture.Pixels.size() < rowBytes * picture.Height)
        return false;
    SettleProcessorPaths();
    const Block<unsigned char> rows(static_cast<unsigned char*>(Mem_Alloc(rowsBytes)));
    if (!rows)
        return false;
    LayOutRows(picture, rowBytes, rows.get());

    const std::uint64_t bound = StreamBound(rowsBytes);
    unsigned char* const file = static_cast<unsigned char*>(Mem_Alloc(StreamAt + bound + 2 * ChunkFrameBytes));
    if (file == nullptr)
        return false;
    png.Bytes.reset(file);
    const std::size_t streamBytes = DeflateRows(use == PngUse::Thumbnail ? ThumbnailDeflate : PictureDeflate,
                                                rows.get(), rowsBytes, file + StreamAt, bound);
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
