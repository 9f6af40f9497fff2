// Composing an output file's name: folder, optional format prefix, then the texture's
// linked name or its key in decimal.
#pragma once

#include "foundation/xStr.h"

#include <cstdint>

struct ExportSession;

// The output path without extension. Counts a linked name in session.LinkedCount.
Pell::xStr ComposeOutputName(ExportSession& session, int formatCode, std::uint32_t nameKey);
