// The listing: one tab-separated line per entry, what the export would make of it,
// without writing anything.
#pragma once

#include "ipak/Archive.h"
#include "ipak/DecodeAhead.h"
#include "output/WriteStage.h"
#include "report/EntryListing.h"

#include <cstdint>
#include <iosfwd>
#include <string>

struct ListCounts {
    std::uint32_t Listed = 0;
    std::uint32_t Damaged = 0;
    int WriteError = 0; // the errno of a write that lost part of the table; 0 when whole
};

// Where an archive's lines go. On a console each archive's block has its own header
// line; a file that gathers several archives has one header line for them all, and each
// line starts with the archive's folder name, so the file stays one table.
struct ListingTable {
    std::ostream* Out = nullptr;
    bool Header = true;           // the column titles before this archive's lines
    bool ArchiveColumn = false;   // `Archive` and a tab before every line
    std::string Archive;          // the archive's folder name, as an export names it
    bool OnConsole = false;       // control characters shown as '?', as on every console line
};

// Prints the column titles (when the table asks for them), then the line of every entry
// of `archive` in index order (of those in `taken`, when given), without colour. Reads
// only the start of each entry. A failed read ends the listing with the fatal read
// message; a failed write of the table ends it too, with the cause in WriteError.
ListCounts ListEntries(const IPakArchive& archive, const WriteSettings& settings, const EntrySelection* taken,
                       const ListingTable& table);

// The column titles, their line end included.
void PrintListingHeader(std::ostream& out, bool archiveColumn);
// One entry's line, its end included.
void PrintListingLine(std::ostream& out, const EntryListing& listing);
