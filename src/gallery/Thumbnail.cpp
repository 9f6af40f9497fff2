/*
 * Makes a texture's thumbnail PNG from its stored levels. ChooseThumbnailLevel walks the level
 * chain for the first level within ThumbnailSide whose bytes are available, or else the last one
 * that is. EncodeThumbnailPng decodes a level into scratch.Pixels (normal maps through the ATI2
 * converter), shrinks it with ReduceToFit and encodes it; MakeThumbnail runs the same encoding on
 * a source's full top level. ThumbnailSize predicts the result's size with ReduceToFit's
 * arithmetic, and the scratch carries the pixels from one step to the next.
 */
#include "gallery/Thumbnail.h"

#include "texture/Ati2.h"
#include "texture/DdsLayout.h"
#include "texture/FormatDescriptors.h"

#include <algorithm>
#include <new>

namespace {

// A normal map's .tga holds its top level alone; its cube flag changes nothing.
unsigned FacesOf(const IwiHeader& header)
{
    return header.IsCubeMap() && header.Format != FormatNormal ? CubeFaces : 1;
}

std::uint32_t LevelCount(const IwiHeader& header)
{
    // Cube faces and single-level textures count as one level, so ChooseThumbnailLevel then tries
    // only the top level.
    return FacesOf(header) != 1 || header.HasSingleLevel() ? 1 : ChainLength(header);
}

bool Fits(std::uint64_t width, std::uint64_t height)
{
    return width <= ThumbnailSide && height <= ThumbnailSide;
}

bool BuildNormalLevel(const ThumbnailLevel& level, unsigned char* levelData, bool flip, PictureScratch& scratch)
{
    ATI2 converter;
    converter.SetLevel(static_cast<std::uint32_t>(level.Header.Width), static_cast<std::uint32_t>(level.Header.Height),
                       levelData, &scratch.NormalPixels);
    // Flip is set before PrepareOutput and Convert, which fill the scratch.NormalPixels handed to
    // SetLevel; BuildNormalPicture then turns those into scratch.Pixels.
    converter.Flip = flip;
    if (!converter.PrepareOutput())
        return false;
    converter.Convert();
    return BuildNormalPicture(scratch.NormalPixels, scratch.Pixels);
}

} // namespace

bool ChooseThumbnailLevel(const IwiHeader& header, std::uint64_t available, ThumbnailLevel& level)
{
    const FormatDescriptor* const descriptor = FindFormatDescriptor(header.Format);
    if (descriptor == nullptr || header.Width <= 0 || header.Height <= 0)
        return false;
    const unsigned faces = FacesOf(header);
    const std::uint32_t levels = LevelCount(header);
    std::uint32_t w = static_cast<std::uint32_t>(header.Width), h = static_cast<std::uint32_t>(header.Height);
    std::uint64_t offset = 0;
    bool found = false;
    for (std::uint32_t i = 0; i < levels; ++i) {
        const std::uint64_t bytes = LevelSize(w, h, *descriptor) * faces;
        // The walk goes from the top level down; a level whose bytes would pass `available` ends
        // it, keeping the last level that did fit.
        if (offset + bytes > available)
            break;
        level.Header = header;
        level.Header.Width = static_cast<std::int16_t>(w);
        level.Header.Height = static_cast<std::int16_t>(h);
        // The sum of the bytes of the larger levels walked before this one.
        level.EndOffset = offset;
        level.Bytes = bytes;
        found = true;
        // A cube's width is counted once per face, so n faces of width w need n times w within
        // ThumbnailSide.
        if (Fits(std::uint64_t{w} * faces, h))
            break;
        offset += bytes;
        // Halving rounds up and never reaches 0: 5 becomes 3, and 1 stays 1.
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
    return found;
}

void ThumbnailSize(std::uint32_t width, std::uint32_t height, std::uint32_t& thumbWidth, std::uint32_t& thumbHeight)
{
    const std::uint32_t longer = std::max(width, height);
    // The same arithmetic as ReduceToFit with side ThumbnailSide, so the size given here is the
    // thumbnail's: 1000 by 300 with a factor of 4 gives 250 by 75.
    const std::uint32_t factor = longer <= ThumbnailSide ? 1 : (longer + ThumbnailSide - 1) / ThumbnailSide;
    thumbWidth = (width + factor - 1) / factor;
    thumbHeight = (height + factor - 1) / factor;
}

void ReduceToFit(Picture& picture, std::uint32_t side)
{
    const std::uint32_t longer = std::max(picture.Width, picture.Height);
    if (longer <= side)
        return;
    // An integer factor that brings the longer side within `side`: with side 256, 1000x300 gives
    // (1000+255)/256 = 4 and a 250x75 result.
    const std::uint32_t factor = (longer + side - 1) / side;
    const std::uint32_t width = (picture.Width + factor - 1) / factor;
    const std::uint32_t height = (picture.Height + factor - 1) / factor;
    const unsigned channels = picture.Channels;
    // Rows shrink top to bottom in place: output row y is written only after the source
    // rows from y * factor on, which lie at or after it, have been read.
    unsigned char* const pixels = picture.Pixels.data();
    std::vector<std::uint32_t> sums(std::size_t{width} * channels);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        const std::uint32_t top = y * factor, bottom = std::min(picture.Height, top + factor);
        for (std::uint32_t sy = top; sy < bottom; ++sy) {
            const unsigned char* in = pixels + std::size_t{sy} * picture.Width * channels;
            std::uint32_t* sum = sums.data();
            // sx advances in the inner loop, one box of up to factor pixels per output column,
            // while this loop only moves sum on to the next column.
            for (std::uint32_t sx = 0; sx < picture.Width; sum += channels)
                for (const std::uint32_t end = std::min(picture.Width, sx + factor); sx < end; ++sx, in += channels)
                    for (unsigned c = 0; c < channels; ++c)
                        sum[c] += in[c];
        }
        unsigned char* out = pixels + std::size_t{y} * width * channels;
        for (std::uint32_t x = 0; x < width; ++x) {
            // Boxes at the right and bottom edges hold fewer pixels: width 1001 with factor 4
            // gives 251 columns, the last averaging a single source column. Adding count/2 rounds
            // to the nearest value.
            const std::uint32_t count = (bottom - top) * (std::min(picture.Width, (x + 1) * factor) - x * factor);
            for (unsigned c = 0; c < channels; ++c)
                out[std::size_t{x} * channels + c] =
                    static_cast<unsigned char>((sums[std::size_t{x} * channels + c] + count / 2) / count);
        }
    }
    picture.Width = width;
    picture.Height = height;
    picture.Pixels.resize(std::size_t{width} * height * channels);
    // Only a reduced picture reaches DropOpaqueAlpha; a picture that already fits returned
    // unchanged above.
    DropOpaqueAlpha(picture);
}

bool EncodeThumbnailPng(const ThumbnailLevel& level, unsigned char* levelData, bool alphaRemoved,
                        PictureScratch& scratch, EncodedPng& png, bool flipNormals)
{
    try {
        const bool built = level.Header.Format == FormatNormal
                               ? BuildNormalLevel(level, levelData, flipNormals, scratch)
                               : BuildTexturePicture(level.Header, levelData + level.Bytes, level.Bytes, alphaRemoved,
                                                     scratch.Pixels);
        if (!built)
            return false;
        ReduceToFit(scratch.Pixels, ThumbnailSide);
        return EncodePng(scratch.Pixels, png, PngUse::Thumbnail);
    } catch (const std::bad_alloc&) {
        scratch.Pixels = Picture{};
        return false;
    }
}

bool MakeThumbnail(const PictureSource& source, std::vector<unsigned char>& bytes, PictureScratch& scratch,
                   EncodedPng& png)
{
    const FormatDescriptor* const descriptor = FindFormatDescriptor(source.Header.Format);
    if (descriptor == nullptr || source.Header.Width <= 0 || source.Header.Height <= 0)
        return false;
    ThumbnailLevel level;
    level.Header = source.Header;
    // The whole top level, every face of a cube, rather than a level from ChooseThumbnailLevel;
    // the return below declines any other byte count before decoding.
    level.Bytes = LevelSize(static_cast<std::uint32_t>(source.Header.Width),
                            static_cast<std::uint32_t>(source.Header.Height), *descriptor) *
                  FacesOf(source.Header);
    // A level whose copy could not be had is empty.
    return bytes.size() == level.Bytes &&
           EncodeThumbnailPng(level, bytes.data(), source.AlphaRemoved, scratch, png, source.FlipNormals);
}
