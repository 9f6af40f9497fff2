// The .png beside an exported texture: its picture, encoded. The picture stage writes it
// the way every output file is written (under a temporary name, renamed into place).
#pragma once

#include "ipak/IwiHeader.h"
#include "png/PngEncoder.h"
#include "texture/Picture.h"
#include "texture/TgaImage.h"

#include <cstdint>

// The picture of an ordinary texture whose decoded levels end at `levelsEnd` (see
// BuildTexturePicture), built in `scratch` (the calling thread's, reused from picture to
// picture) and encoded. False when there is no picture to take or it cannot be encoded
// (too large, out of memory).
bool EncodeTexturePng(const IwiHeader& header, const unsigned char* levelsEnd, std::uint64_t available,
                      bool alphaRemoved, Picture& scratch, EncodedPng& png);
// The same for a decoded normal map's Targa pixels.
bool EncodeNormalPng(const TgaImage& image, Picture& scratch, EncodedPng& png);
