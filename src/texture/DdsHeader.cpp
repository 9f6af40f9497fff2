/*
 * Fills a DDS header from an IWI header. Block-compressed formats get a FourCC pixel format, RGBA8
 * and BGR8 get RGB bit masks, and cube maps get the all-faces caps; every other field stays zero.
 */
#include "texture/DdsHeader.h"

#include "foundation/ByteOrder.h"

#include <cstring>

namespace {

constexpr std::uint32_t DdsMagic = 0x20534444;          // "DDS "
constexpr std::uint32_t DdsHeaderSize = 124;
constexpr std::uint32_t DdsPixelFormatSize = 32;

constexpr std::uint32_t DDSD_CAPS_HEIGHT_WIDTH_PIXELFORMAT = 0x1007;
constexpr std::uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr std::uint32_t DDPF_FOURCC = 0x4;
constexpr std::uint32_t DDPF_RGB = 0x40;
constexpr std::uint32_t DDSCAPS_TEXTURE = 0x1000;
constexpr std::uint32_t DDSCAPS_COMPLEX = 0x8;
constexpr std::uint32_t DDSCAPS_MIPMAP = 0x400000;
constexpr std::uint32_t DDSCAPS2_CUBEMAP_ALLFACES = 0xFE00;

// Packs four characters little-endian, with the first character in the lowest byte, the way the
// FourCC field is read.
constexpr std::uint32_t FourCC(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 | std::uint32_t(std::uint8_t(c)) << 16 |
           std::uint32_t(std::uint8_t(d)) << 24;
}

// Byte offsets in the file, magic included.
enum : std::size_t {
    OffMagic = 0, OffSize = 4, OffFlags = 8, OffHeight = 12, OffWidth = 16, OffMipMapCount = 28,
    OffPfSize = 76, OffPfFlags = 80, OffFourCC = 84, OffRGBBitCount = 88, OffRMask = 92, OffGMask = 96,
    OffBMask = 100, OffCaps = 108, OffCaps2 = 112,
};

} // namespace

void BuildDdsHeader(unsigned char (&out)[DdsHeaderBytes], const IwiHeader& header, std::uint32_t levelCount)
{
    // Zeroes every field not written below, such as the pitch, the depth and the reserved words.
    std::memset(out, 0, sizeof out);
    const int code = header.Format;
    const bool blockCompressed = code >= FormatDXT1 && code <= FormatDXT5;

    std::uint32_t flags = DDSD_CAPS_HEIGHT_WIDTH_PIXELFORMAT;
    // The mip-map-count flag is set only for format codes above FormatBGR8 that declare levels.
    if (code > FormatBGR8 && levelCount > 0)
        flags |= DDSD_MIPMAPCOUNT;

    StoreLE32(out + OffMagic, DdsMagic);
    StoreLE32(out + OffSize, DdsHeaderSize);
    StoreLE32(out + OffFlags, flags);
    // The side is widened as a signed value, then stored as its 32-bit pattern.
    StoreLE32(out + OffHeight, static_cast<std::uint32_t>(static_cast<std::int32_t>(header.Height)));
    StoreLE32(out + OffWidth, static_cast<std::uint32_t>(static_cast<std::int32_t>(header.Width)));
    StoreLE32(out + OffMipMapCount, levelCount);
    StoreLE32(out + OffPfSize, DdsPixelFormatSize);

    if (blockCompressed) {
        StoreLE32(out + OffPfFlags, DDPF_FOURCC);
        // A code equal to FormatDXT1 gives "DXT1", one above it gives "DXT3", and two above gives
        // "DXT5".
        StoreLE32(out + OffFourCC, FourCC('D', 'X', 'T', static_cast<char>('1' + (code - FormatDXT1) * 2)));
        StoreLE32(out + OffCaps, DDSCAPS_COMPLEX | DDSCAPS_TEXTURE | DDSCAPS_MIPMAP);
    } else if (code == FormatRGBA8 || code == FormatBGR8) {
        // Declared as plain RGB with no alpha mask, as the stored bytes are blue, green,
        // red (and a fourth byte) in that order.
        StoreLE32(out + OffPfFlags, DDPF_RGB);
        // RGBA8 is declared as 32 bits per pixel, BGR8 as 24.
        StoreLE32(out + OffRGBBitCount, code == FormatRGBA8 ? 32 : 24);
        StoreLE32(out + OffRMask, 0x00FF0000);
        StoreLE32(out + OffGMask, 0x0000FF00);
        StoreLE32(out + OffBMask, 0x000000FF);
        std::uint32_t caps = DDSCAPS_TEXTURE;
        if (code == FormatRGBA8)
            caps |= levelCount != 0 ? DDSCAPS_COMPLEX | DDSCAPS_MIPMAP : DDSCAPS_COMPLEX;
        StoreLE32(out + OffCaps, caps);
    }
    // The cube-map caps are added whatever the format.
    if (header.IsCubeMap())
        StoreLE32(out + OffCaps2, DDSCAPS2_CUBEMAP_ALLFACES);
}
