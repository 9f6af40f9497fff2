// The per-format statistics block that closes an export run.
#pragma once

#include "ipak/IwiHeader.h"

// Prints, after a title line, one line per named format (always, even at 0) and one per
// unnamed format code that occurred, in format-code order, from FormatNames. Unless
// `normalsExported` (-n), the "Normal" line carries a note that those images were
// skipped. Leaves the text attribute grey.
void PrintExportStats(const FormatCounts& counts, bool normalsExported);
