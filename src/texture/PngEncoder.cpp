// The one translation unit that holds stb_image_write's implementation, with zlib as its
// compressor and its allocations going through the tool's heap entry points.
#include "texture/PngEncoder.h"

#include "foundation/Memory.h"

#include <zlib.h>

#include <climits>

namespace {

// Fast deflate: the pictures are large and mostly made of repeated runs (flat areas,
// the 4 x 4 blocks they were decoded from), which level 1 already finds; higher levels
// cost several times the time for a few percent.
constexpr int DeflateLevel = 1;
// Each row minus the row above ("up"): one subtraction per byte, and the rows of a
// block-compressed picture repeat in fours, so most filtered rows are runs of zeros.
constexpr int UpFilter = 2;

unsigned char* Deflate(const unsigned char* data, int length, int* outLength, int /*stbQuality*/)
{
    z_stream stream{};
    if (deflateInit(&stream, DeflateLevel) != Z_OK)
        return nullptr;
    const uLong bound = deflateBound(&stream, static_cast<uLong>(length));
    unsigned char* out = bound <= static_cast<uLong>(INT_MAX) ? static_cast<unsigned char*>(Mem_Alloc(bound)) : nullptr;
    if (out != nullptr) {
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(length);
        stream.next_out = out;
        stream.avail_out = static_cast<uInt>(bound);
        if (deflate(&stream, Z_FINISH) == Z_STREAM_END) {
            *outLength = static_cast<int>(stream.total_out);
        } else {
            Mem_Free(out);
            out = nullptr;
        }
    }
    deflateEnd(&stream);
    return out;
}

} // namespace

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STBIW_MALLOC(size) Mem_Alloc(size)
// Only the library's own compressor grows buffers, and zlib replaces it.
#define STBIW_REALLOC_SIZED(block, oldSize, newSize) nullptr
#define STBIW_FREE(block) Mem_Free(block)
#define STBIW_ZLIB_COMPRESS Deflate
#define STBIW_CRC32(bytes, length) static_cast<unsigned int>(crc32(0, bytes, static_cast<uInt>(length)))
#include <stb_image_write.h>

void EncodedPng::Release::operator()(unsigned char* bytes) const
{
    Mem_Free(bytes);
}

bool EncodePng(const Picture& picture, EncodedPng& png)
{
    png.Bytes.reset();
    png.Size = 0;
    const std::uint64_t rowBytes = std::uint64_t{picture.Width} * picture.Channels;
    if (picture.Width == 0 || picture.Height == 0 || (rowBytes + 1) * picture.Height > MaxPictureRowBytes ||
        picture.Pixels.size() < rowBytes * picture.Height)
        return false;
    // The filter choice is a global of the library; it is set to the same value every
    // time, before any row is filtered.
    static const bool filterChosen = (stbi_write_force_png_filter = UpFilter, true);
    (void)filterChosen;
    int length = 0;
    png.Bytes.reset(stbi_write_png_to_mem(picture.Pixels.data(), static_cast<int>(rowBytes),
                                          static_cast<int>(picture.Width), static_cast<int>(picture.Height),
                                          static_cast<int>(picture.Channels), &length));
    if (!png.Bytes)
        return false;
    png.Size = static_cast<std::size_t>(length);
    return true;
}
