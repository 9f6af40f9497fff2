// Composing an output file's name: folder, optional format prefix, then the texture's
// linked name or its key in decimal.
#pragma once

#include "foundation/xStr.h"

#include <cstdint>

struct WriteSettings;
struct WriteStage;

// The output path without extension. Counts a linked name in the stage's Linked count.
Pell::xStr ComposeOutputName(WriteStage& stage, int formatCode, std::uint32_t nameKey);
// The file name alone, without folder and extension; `linked` tells whether the name
// came from the name database.
Pell::xStr ComposeFileStem(const WriteSettings& settings, int formatCode, std::uint32_t nameKey, bool& linked);
// ".tga" for a normal map, ".dds" for every other image.
const char* OutputExtension(int formatCode);
