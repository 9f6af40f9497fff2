// Normal maps (two-channel ATI2 blocks) to 32-bit Targa files.
#pragma once

#include "foundation/xStr.h"
#include "ipak/IwiHeader.h"

struct ExportSession;

// Decodes the full-size level that ends at session.ImageEnd and writes it as
// baseName + ".tga". True when the file was written; on failure the session's
// WriteFailedCount or UndecodableCount grows and no file is left behind.
bool WriteNormalMap(ExportSession& session, const IwiHeader& header, Pell::xStr baseName);
// Releases the scratch storage that the vertical flip keeps from image to image.
void FreeFlipScratch();
