// Composing an output file's name: folder, optional format prefix, then the texture's
// linked name or its key in decimal.
#pragma once

#include "foundation/xStr.h"

#include <cstdint>

struct WriteStage;

// The output path without extension. Counts a linked name in the stage's Linked count.
Pell::xStr ComposeOutputName(WriteStage& stage, int formatCode, std::uint32_t nameKey);
