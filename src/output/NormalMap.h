// Normal maps (two-channel ATI2 blocks) to 32-bit Targa files.
#pragma once

#include "foundation/xStr.h"
#include "output/WriteStage.h"

enum class NormalDecode { Decoded, NotDecodable, NoMemory };

// Decodes the full-size level of `image` (the last in its decoded data) into the stage's
// NormalImage. The stored blocks are flipped in place first unless "-nf" was given, so
// an image is decoded once. Counts nothing: what a failure means depends on the outputs.
NormalDecode DecodeNormalMap(WriteStage& stage, DecodedImage& image);
// DecodeNormalMap, then writes the pixels as baseName + ".tga". True when the file was
// written and handed to the stage's close pool; on failure the stage's WriteFailed or Undecodable count grows and no file is
// left behind.
bool WriteNormalMap(WriteStage& stage, DecodedImage& image, Pell::xStr baseName);
