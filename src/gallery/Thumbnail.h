// Thumbnails for the gallery page: a small picture of every exported texture, taken from
// the mip chain so that it costs little. The level is the largest one whose picture
// fits ThumbnailSide; a texture without such a level (one level only, or a cube map,
// whose six faces stand side by side) has its smallest level reduced by averaging whole
// pixels. Pixels are those of the .png picture: the level as the .dds or .tga shows it.
#pragma once

#include "ipak/IwiHeader.h"
#include "output/PngStage.h"
#include "png/PngEncoder.h"
#include "texture/Picture.h"

#include <cstdint>
#include <vector>

constexpr std::uint32_t ThumbnailSide = 256;

// The level a thumbnail is made from, within decoded levels that end (largest level
// last) at some point P.
struct ThumbnailLevel {
    IwiHeader Header{};          // the texture's header, with the level's sides
    std::uint64_t EndOffset = 0; // the level's last byte lies this far before P
    std::uint64_t Bytes = 0;     // the level (a cube map: its six faces)
};

// Picks the level for the texture `header` from the `available` bytes of levels: the
// largest present level whose picture fits ThumbnailSide, else the smallest present one.
// False when no level is wholly present or the format has no picture.
bool ChooseThumbnailLevel(const IwiHeader& header, std::uint64_t available, ThumbnailLevel& level);

// The sides of the thumbnail made from a picture of width x height.
void ThumbnailSize(std::uint32_t width, std::uint32_t height, std::uint32_t& thumbWidth, std::uint32_t& thumbHeight);

// Shrinks a picture larger than `side` by the smallest whole factor f that makes it fit:
// each pixel becomes the rounded mean of an f x f square (fewer pixels at the right and
// bottom edges). A picture that fits is left alone.
void ReduceToFit(Picture& picture, std::uint32_t side);

// Decodes the level (`level.Bytes` bytes at `levelData`, rewritten in place for a normal
// map that is flipped) in `scratch` and encodes its thumbnail. `alphaRemoved`: the .dds
// had its alpha made opaque; `flipNormals`: a normal map's .tga is flipped. False when it
// cannot be made.
bool EncodeThumbnailPng(const ThumbnailLevel& level, unsigned char* levelData, bool alphaRemoved,
                        PictureScratch& scratch, EncodedPng& png, bool flipNormals = true);

// The picture threads' recipe for a thumbnail: `bytes` holds the level whose header
// `source` carries (a cube map: its six faces).
bool MakeThumbnail(const PictureSource& source, std::vector<unsigned char>& bytes, PictureScratch& scratch,
                   EncodedPng& png);
