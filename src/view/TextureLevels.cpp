/*
 * Serves a texture's decoded levels to the view: where a level or face lies in the decoded bytes,
 * how many bytes must be decoded to reach a level or the thumbnail's level, and encoding a level
 * or thumbnail for the answer. The levels run from smallest to largest, and Missing counts bytes
 * absent from the end, those of the largest levels when the data falls short. A level answer is
 * its width and height, each 4 bytes little-endian, then 4 channels per pixel; a thumbnail is a
 * PNG.
 */
#include "view/TextureLevels.h"

#include "gallery/Thumbnail.h"
#include "output/PngStage.h"
#include "texture/Ati2.h"
#include "texture/DdsLayout.h"
#include "texture/FormatDescriptors.h"
#include "texture/Picture.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Where a level (or one face of it) lies in the decoded levels: the largest level is
// stored last, a cube map's faces from the last stored (+X) to the first.
bool FindLevel(const LoadedTexture& texture, std::uint32_t level, std::uint32_t face, std::uint32_t& width,
               std::uint32_t& height, std::uint64_t& begin, std::uint64_t& bytes)
{
    const IwiHeader& header = texture.Header;
    const FormatDescriptor* const descriptor = FindFormatDescriptor(header.Format);
    if (descriptor == nullptr || header.Width <= 0 || header.Height <= 0 || level >= ServedLevelCount(header) ||
        face >= ServedFaceCount(header))
        return false;
    width = static_cast<std::uint32_t>(header.Width);
    height = static_cast<std::uint32_t>(header.Height);
    std::uint64_t fromEnd = 0;
    // Each level halves its sides rounding up, so a side of 5 goes 5, 3, 2, 1, and 1 stays 1.
    for (std::uint32_t i = 0; i < level; ++i) {
        fromEnd += LevelSize(width, height, *descriptor);
        width = (width + 1) / 2;
        height = (height + 1) / 2;
    }
    bytes = LevelSize(width, height, *descriptor);
    // The level (or face) must lie within the decoded bytes, before the missing ones.
    const std::uint64_t endFromEnd = fromEnd + bytes * face;
    fromEnd = endFromEnd + bytes;
    const std::uint64_t available = texture.Levels.size() + texture.Missing;
    // If level 0 takes 64 KiB and level 1 16 KiB, level 1 ends 64 KiB before the end and begins 80
    // KiB before it. With 100 KiB of levels and nothing missing it starts at 20 KiB; with 70 KiB
    // missing it is refused, since its last bytes are absent.
    if (fromEnd > available || endFromEnd < texture.Missing)
        return false;
    begin = available - fromEnd;
    return true;
}

// The bytes of the largest `count` levels of a chain (of one face).
std::uint64_t LargestLevelsBytes(const IwiHeader& header, const FormatDescriptor& descriptor, std::uint32_t count)
{
    std::uint32_t width = static_cast<std::uint32_t>(header.Width);
    std::uint32_t height = static_cast<std::uint32_t>(header.Height);
    std::uint64_t bytes = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        bytes += LevelSize(width, height, descriptor);
        width = (width + 1) / 2;
        height = (height + 1) / 2;
    }
    return bytes;
}

void AppendLittleEndian(std::string& body, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        body += static_cast<char>((value >> shift) & 0xFF);
}

// A normal map's level decoded as -n decodes it into its .tga, the right way up.
bool BuildNormalLevelPicture(const unsigned char* stored, std::uint64_t bytes, std::uint32_t width,
                             std::uint32_t height, Picture& picture)
{
    // The flip rewrites the blocks; the request's copy of them is its own.
    std::vector<unsigned char> blocks(stored, stored + bytes);
    PictureScratch scratch;
    ATI2 converter;
    converter.SetLevel(width, height, blocks.data(), &scratch.NormalPixels);
    // A level the converter cannot prepare output for gives no picture.
    if (!converter.PrepareOutput())
        return false;
    converter.Convert();
    return BuildNormalPicture(scratch.NormalPixels, picture);
}

// A picture stored without its alpha (every pixel opaque) takes it back: the answer is
// always four channels.
void RestoreAlpha(Picture& picture)
{
    if (picture.Channels == 4)
        return;
    const std::size_t count = std::size_t{picture.Width} * picture.Height;
    picture.Pixels.resize(count * 4);
    unsigned char* const pixels = picture.Pixels.data();
    // Walking from the last pixel back, each moves from 3i to 4i, never onto a pixel not yet
    // moved. memmove is needed because for the first pixels the two ranges overlap. With 2 pixels,
    // bytes 3 to 5 go to 4 to 6, then alphas land at 7 and 3.
    for (std::size_t i = count; i-- > 0;) {
        std::memmove(pixels + 4 * i, pixels + 3 * i, 3);
        pixels[4 * i + 3] = 255;
    }
    picture.Channels = 4;
}

} // namespace

std::uint32_t ServedLevelCount(const IwiHeader& header)
{
    if (header.Width <= 0 || header.Height <= 0)
        return 0;
    // Cube maps and single-level textures serve only their largest level; others serve the chain
    // ChainLength gives.
    return ServedFaceCount(header) != 1 || header.HasSingleLevel() ? 1 : ChainLength(header);
}

std::uint32_t ServedFaceCount(const IwiHeader& header)
{
    return header.IsCubeMap() && header.Format != FormatNormal ? CubeFaces : 1;
}

std::uint64_t FullDecodedBytes(const IwiHeader& header)
{
    const FormatDescriptor* const descriptor = FindFormatDescriptor(header.Format);
    if (descriptor == nullptr || header.Width <= 0 || header.Height <= 0)
        return IwiHeaderBytes;
    // The header plus the served levels of one face times the faces; an unknown format or a side
    // of zero gives the header alone.
    return IwiHeaderBytes + LargestLevelsBytes(header, *descriptor, ServedLevelCount(header)) * ServedFaceCount(header);
}

std::uint64_t DecodedBytesThrough(const IwiHeader& header, std::uint32_t level)
{
    const FormatDescriptor* const descriptor = FindFormatDescriptor(header.Format);
    if (descriptor == nullptr || level == 0 || level >= ServedLevelCount(header))
        return 0;
    // With three levels of sizes s0 > s1 > s2, level 1 needs the header plus s1 and s2: every byte
    // but those of the larger levels. Level 0, or a level not served, gives 0.
    return FullDecodedBytes(header) - LargestLevelsBytes(header, *descriptor, level);
}

std::uint64_t DecodedBytesForThumbnail(const IwiHeader& header)
{
    ThumbnailLevel level;
    // Chosen as if every byte were present; fewer than two served levels, or a chosen level ending
    // at the very end, gives 0.
    if (ServedLevelCount(header) < 2 || !ChooseThumbnailLevel(header, std::numeric_limits<std::uint64_t>::max(), level) ||
        level.EndOffset == 0)
        return 0;
    return FullDecodedBytes(header) - level.EndOffset;
}

bool EncodeLevelPixels(const LoadedTexture& texture, std::uint32_t level, std::uint32_t face, std::string& body)
{
    std::uint32_t width = 0, height = 0;
    std::uint64_t begin = 0, bytes = 0;
    if (!FindLevel(texture, level, face, width, height, begin, bytes))
        return false;
    const unsigned char* const stored = texture.Levels.data() + begin;
    // Allocation failure gives false, and body is cleared only once the picture is built, so a
    // failure leaves it as it was.
    try {
        Picture picture;
        const bool built = texture.Header.Format == FormatNormal
                               ? BuildNormalLevelPicture(stored, bytes, width, height, picture)
                               : BuildLevelPicture(texture.Header.Format, stored, width, height, picture);
        if (!built)
            return false;
        RestoreAlpha(picture);
        body.clear();
        body.reserve(8 + picture.Pixels.size());
        AppendLittleEndian(body, picture.Width);
        AppendLittleEndian(body, picture.Height);
        body.append(reinterpret_cast<const char*>(picture.Pixels.data()), picture.Pixels.size());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool EncodeServedThumbnail(LoadedTexture& texture, bool alphaRemoved, EncodedPng& png)
{
    ThumbnailLevel level;
    if (!ChooseThumbnailLevel(texture.Header, texture.Levels.size() + texture.Missing, level) ||
        level.EndOffset < texture.Missing)
        return false;
    // EndOffset counts from the end of the full levels back to the end of the chosen level; the
    // level starts Bytes earlier.
    unsigned char* const end = texture.Levels.data() + texture.Levels.size() + texture.Missing - level.EndOffset;
    PictureScratch scratch;
    return EncodeThumbnailPng(level, end - level.Bytes, alphaRemoved, scratch, png);
}
