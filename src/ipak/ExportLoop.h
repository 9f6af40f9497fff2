// The walk over every entry of the archive, with the working buffers, the output folder,
// the update override and the progress reports.
#pragma once

#include "foundation/xStr.h"

struct ExportSession;

bool ExportEntries(ExportSession& session);

// Counts the files in `folder` whose names end in `extension` (letter case ignored),
// stopping once more than `limit` are seen: -1 when none match or the folder cannot be
// searched, 1 when more than `limit` match, 0 otherwise.
int CountFiles(Pell::xStr folder, const char* extension, int limit);
