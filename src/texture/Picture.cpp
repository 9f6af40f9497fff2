#include "texture/Picture.h"

#include "texture/DxtBlock.h"
#include "texture/FormatDescriptors.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned CubeFaces = 6;

bool Fits(std::uint64_t width, std::uint64_t height)
{
    return width > 0 && height > 0 && (width * 4 + 1) * height <= MaxPictureRowBytes;
}

void Resize(Picture& picture, std::uint32_t width, std::uint32_t height)
{
    picture.Width = width;
    picture.Height = height;
    picture.Channels = 4;
    picture.Pixels.resize(std::size_t{width} * height * 4);
}

// Where one face or level of w x h pixels lands in the picture: its left column.
struct Placement {
    std::uint32_t Width, Height, Left;
};

using BlockDecoder = void (*)(const unsigned char*, RgbaBlock&);

void DecodeBlocks(const unsigned char* level, const Placement& at, unsigned blockBytes, BlockDecoder decode,
                  Picture& picture)
{
    const std::uint32_t across = std::max<std::uint32_t>(1, (at.Width + 3) / 4);
    const std::uint32_t down = std::max<std::uint32_t>(1, (at.Height + 3) / 4);
    const std::size_t rowBytes = std::size_t{picture.Width} * 4;
    RgbaBlock block;
    for (std::uint32_t by = 0; by < down; ++by) {
        const std::uint32_t rows = std::min<std::uint32_t>(4, at.Height - 4 * by);
        unsigned char* const top = picture.Pixels.data() + std::size_t{4} * by * rowBytes;
        for (std::uint32_t bx = 0; bx < across; ++bx, level += blockBytes) {
            decode(level, block);
            // Blocks reach past the edge of a side that is not a multiple of 4; those
            // pixels are not part of the image.
            const std::uint32_t columns = std::min<std::uint32_t>(4, at.Width - 4 * bx);
            unsigned char* out = top + (std::size_t{at.Left} + 4 * bx) * 4;
            for (std::uint32_t r = 0; r < rows; ++r, out += rowBytes)
                std::memcpy(out, block.Pixels + 16 * r, columns * 4);
        }
    }
}

// RGBA8 and BGR8 store blue, green, red (and a fourth byte the .dds declares no mask for).
void DecodeUncompressed(const unsigned char* level, const Placement& at, unsigned bytesPerPixel, Picture& picture)
{
    const std::size_t rowBytes = std::size_t{picture.Width} * 4;
    for (std::uint32_t y = 0; y < at.Height; ++y) {
        unsigned char* out = picture.Pixels.data() + y * rowBytes + std::size_t{at.Left} * 4;
        for (std::uint32_t x = 0; x < at.Width; ++x, level += bytesPerPixel, out += 4) {
            out[0] = level[2];
            out[1] = level[1];
            out[2] = level[0];
            out[3] = 255;
        }
    }
}

void DecodeLevel(const unsigned char* level, const Placement& at, int format, bool alphaRemoved, Picture& picture)
{
    switch (format) {
    case FormatRGBA8: DecodeUncompressed(level, at, 4, picture); break;
    case FormatBGR8: DecodeUncompressed(level, at, 3, picture); break;
    case FormatDXT1: DecodeBlocks(level, at, Dxt1BlockBytes, DecodeDxt1Block, picture); break;
    case FormatDXT3: DecodeBlocks(level, at, Dxt35BlockBytes, DecodeDxt3Block, picture); break;
    case FormatDXT5:
        DecodeBlocks(level, at, Dxt35BlockBytes, alphaRemoved ? DecodeOpaqueDxt5Block : DecodeDxt5Block, picture);
        break;
    }
}

} // namespace

void DropOpaqueAlpha(Picture& picture)
{
    if (picture.Channels != 4)
        return;
    const std::size_t count = std::size_t{picture.Width} * picture.Height;
    unsigned char* const pixels = picture.Pixels.data();
    for (std::size_t i = 0; i < count; ++i)
        if (pixels[4 * i + 3] != 255)
            return;
    // Each pixel moves as four bytes whose fourth the next pixel overwrites; a pixel is read
    // before anything is stored over it (3 * i + 3 <= 4 * (i + 1)), and the last store ends
    // inside the four-byte pixels still held.
    for (std::size_t i = 1; i < count; ++i) {
        std::uint32_t pixel;
        std::memcpy(&pixel, pixels + 4 * i, 4);
        std::memcpy(pixels + 3 * i, &pixel, 4);
    }
    picture.Channels = 3;
    picture.Pixels.resize(count * 3);
}

std::uint64_t PictureSourceBytes(const IwiHeader& header)
{
    const FormatDescriptor* const descriptor = FindFormatDescriptor(header.Format);
    if (descriptor == nullptr || header.Format == FormatNormal || header.Width <= 0 || header.Height <= 0)
        return 0;
    const std::uint32_t width = static_cast<std::uint32_t>(header.Width);
    const std::uint32_t height = static_cast<std::uint32_t>(header.Height);
    const unsigned faces = header.IsCubeMap() ? CubeFaces : 1;
    if (!Fits(std::uint64_t{width} * faces, height))
        return 0;
    return LevelSize(width, height, *descriptor) * faces;
}

bool BuildTexturePicture(const IwiHeader& header, const unsigned char* levelsEnd, std::uint64_t available,
                         bool alphaRemoved, Picture& picture)
{
    const std::uint64_t sourceBytes = PictureSourceBytes(header);
    if (sourceBytes == 0 || sourceBytes > available)
        return false;
    const std::uint32_t width = static_cast<std::uint32_t>(header.Width);
    const std::uint32_t height = static_cast<std::uint32_t>(header.Height);
    const unsigned faces = header.IsCubeMap() ? CubeFaces : 1;
    const std::uint64_t levelBytes = sourceBytes / faces;

    Resize(picture, width * faces, height);
    // The largest level is the last of the decoded data; a .dds takes a cube map's faces
    // from the last stored to the first.
    for (unsigned face = 0; face < faces; ++face)
        DecodeLevel(levelsEnd - (face + 1) * levelBytes, Placement{width, height, face * width}, header.Format,
                    alphaRemoved, picture);
    DropOpaqueAlpha(picture);
    return true;
}

bool BuildLevelPicture(int format, const unsigned char* level, std::uint32_t width, std::uint32_t height,
                       Picture& picture)
{
    if (format == FormatNormal || FindFormatDescriptor(format) == nullptr || !Fits(width, height))
        return false;
    Resize(picture, width, height);
    DecodeLevel(level, Placement{width, height, 0}, format, false, picture);
    return true;
}

bool BuildNormalPicture(const TgaImage& image, Picture& picture)
{
    if (!image.Complete || image.Pixels == nullptr || image.Width == 0 || image.Height == 0 ||
        !Fits(image.Width, image.Height))
        return false;
    Resize(picture, image.Width, image.Height);
    const std::size_t rowBytes = std::size_t{image.Width} * 4;
    // The Targa rows run bottom to top.
    for (std::uint32_t y = 0; y < image.Height; ++y) {
        const unsigned char* in = image.Pixels + (image.Height - 1 - y) * rowBytes;
        unsigned char* out = picture.Pixels.data() + y * rowBytes;
        for (std::uint32_t x = 0; x < image.Width; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    }
    DropOpaqueAlpha(picture);
    return true;
}
