// Normal maps (two-channel ATI2 blocks) to 32-bit Targa files.
#pragma once

#include "foundation/xStr.h"
#include "ipak/IwiHeader.h"

struct ExportSession;

// Decodes the full-size level that ends at session.ImageEnd into session.NormalImage,
// flipping the stored blocks in place first unless "-nf" was given, so it is done once
// per image. False when it cannot; the session's UndecodableCount or WriteFailedCount
// (no memory for the pixels) says why.
bool DecodeNormalMap(ExportSession& session, const IwiHeader& header);
// DecodeNormalMap, then writes the pixels as baseName + ".tga". True when the file was
// written; on failure the session's WriteFailedCount or UndecodableCount grows and no
// file is left behind.
bool WriteNormalMap(ExportSession& session, const IwiHeader& header, Pell::xStr baseName);
// Releases what the normal-map export keeps between images beyond the session (called
// once at process end). The flip works in place today, so this has nothing to free.
void FreeFlipScratch();
