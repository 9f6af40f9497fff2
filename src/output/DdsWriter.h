// Writing one decoded image: .dds for ordinary textures, .tga for normal maps.
#pragma once

#include "output/WriteStage.h"

// Writes a decoded image. True when it counts as exported: written, or skipped because
// update mode is off and its file exists with the size it would be written with. On false the stage's WriteFailed or
// Undecodable count says why, and no partial file is left under the output name.
bool WriteImage(WriteStage& stage, DecodedImage& image);
