// The picture of an exported texture: its top level as 8-bit pixels, the way a reader of
// the .dds or .tga just written shows it. The .png beside each output holds it.
#pragma once

#include "ipak/IwiHeader.h"
#include "texture/TgaImage.h"

#include <cstdint>
#include <vector>

struct Picture {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    // 4: red, green, blue, alpha. 3 (no alpha) when every pixel is opaque.
    unsigned Channels = 4;
    // Rows top first. Reused from picture to picture, so its storage only grows.
    std::vector<unsigned char> Pixels;
};

// The largest picture the PNG encoder takes, as bytes of its rows (a filter byte per
// row plus the RGBA pixels); a larger one is refused rather than encoded.
constexpr std::uint64_t MaxPictureRowBytes = 0x7FFFFFFF;

// Bytes of decoded levels the picture of an ordinary texture is made from: its top level,
// or a cube map's six faces. 0 when it has none (a format without a picture, a side of 0
// or less, or a picture larger than the encoder takes).
std::uint64_t PictureSourceBytes(const IwiHeader& header);

// The top level of an RGBA8, BGR8, DXT1, DXT3 or DXT5 image whose decoded levels end at
// `levelsEnd` (largest level last, `available` bytes of levels before it), as its .dds
// declares it: RGBA8 and BGR8 through the masks (no alpha), the DXT formats by the usual
// block rules. A cube map's six faces stand side by side, left to right in the order the
// .dds holds them. `alphaRemoved` says the DXT5 alpha removal applied to the file.
// False when the format has no picture, the data holds less than the top level, or the
// picture is larger than the encoder takes.
bool BuildTexturePicture(const IwiHeader& header, const unsigned char* levelsEnd, std::uint64_t available,
                         bool alphaRemoved, Picture& picture);

// One stored level (or cube face) of an RGBA8, BGR8, DXT1, DXT3 or DXT5 image, width x
// height pixels at `level`, as 4-channel pixels decoded as BuildTexturePicture decodes
// them, alpha as stored (no removal, never premultiplied, never dropped). The caller has
// checked that the level's bytes are there. False for a format without a picture.
bool BuildLevelPicture(int format, const unsigned char* level, std::uint32_t width, std::uint32_t height,
                       Picture& picture);

// Stores a picture whose every pixel is opaque without its alpha channel (3 channels).
void DropOpaqueAlpha(Picture& picture);

// A normal map's Targa pixels (row 0 at the bottom, blue, green, red, alpha), the right
// way up and in picture order. False when the image holds no pixels.
bool BuildNormalPicture(const TgaImage& image, Picture& picture);
