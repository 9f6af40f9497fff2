// Recognising an iPak archive and loading its header, section table and entry index.
#pragma once

#include "ipak/Archive.h"

// True when the archive path's extension is "ipak" (letter case ignored).
bool HasIPakExtension(const IPakArchive& archive);
bool HasIPakExtension(const char* path);
// Reads and checks the header and section table from the start of the file. False when
// the file is not an archive this tool can read; a short read is fatal.
bool ReadHeader(IPakArchive& archive);
// Loads the entry index and the largest stored entry size. False when the index cannot
// be held (an absurd entry count); a failed seek or short read is fatal.
bool ReadEntryIndex(IPakArchive& archive);
