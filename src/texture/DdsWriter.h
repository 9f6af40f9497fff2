// Writing one decoded image: .dds for ordinary textures, .tga for normal maps.
#pragma once

#include "ipak/IPakFormat.h"

struct ExportSession;

// Writes the image decoded in session.ImageBuffer (ending at session.ImageEnd). True
// when it counts as exported: written, or skipped because its file exists and update
// mode is off. On false the session's WriteFailedCount or UndecodableCount says why,
// and no partial file is left under the output name.
bool WriteImage(ExportSession& session, const IPakEntry& entry);
