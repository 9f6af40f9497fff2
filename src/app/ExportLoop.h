// The walk over every entry of the archive: it connects the decode stage to the write
// stage, creates the output folder, decides the update override and prints the size
// report at the end.
#pragma once

#include "foundation/xStr.h"
#include "ipak/Archive.h"
#include "ipak/DecodeAhead.h"
#include "output/WriteStage.h"

// How the two stages share the work. The tool overlaps them; the one-stage export, which
// decodes each entry right before writing it on one thread, is the reference the
// overlapped export is tested against.
enum class ExportMode { Overlapped, OneStage };

// Exports every entry of the opened `archive` (of those in `taken`, when given) through
// `writer`; the progress still runs over every entry. With `updateOverride` and update
// mode off, the number of .dds files already in the output folder decides whether
// existing files are written again. A failed archive read prints the fatal message once
// the entries before it are written, and throws ArchiveReadFailed.
void ExportEntries(const IPakArchive& archive, WriteStage& writer, bool updateOverride,
                   ExportMode mode = ExportMode::Overlapped, const EntrySelection* taken = nullptr);

// Counts the files in `folder` whose names end in `extension` (letter case ignored),
// stopping once more than `limit` are seen: -1 when none match or the folder cannot be
// searched, 1 when more than `limit` match, 0 otherwise.
int CountFiles(Pell::xStr folder, const char* extension, int limit);
