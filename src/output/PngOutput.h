// The .png beside an exported texture: its picture, encoded, then written the way every
// output file is (under a temporary name, renamed into place when complete).
#pragma once

#include "ipak/IwiHeader.h"
#include "png/PngEncoder.h"
#include "texture/TgaImage.h"

#include <cstdint>

// The picture of an ordinary texture whose decoded levels end at `levelsEnd` (see
// BuildTexturePicture), encoded. Each thread reuses its own picture storage. False when
// there is no picture to take or it cannot be encoded (too large, out of memory).
bool EncodeTexturePng(const IwiHeader& header, const unsigned char* levelsEnd, std::uint64_t available,
                      bool alphaRemoved, EncodedPng& png);
// The same for a decoded normal map's Targa pixels.
bool EncodeNormalPng(const TgaImage& image, EncodedPng& png);

// False, and no file under `path`, when it cannot be created or fully written.
bool WritePngFile(const EncodedPng& png, const char* path);
