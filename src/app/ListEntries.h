// The listing: one tab-separated line per entry, what the export would make of it,
// without writing anything.
#pragma once

#include "ipak/Archive.h"
#include "ipak/DecodeAhead.h"
#include "output/WriteStage.h"
#include "report/EntryListing.h"

#include <cstdint>
#include <iosfwd>

struct ListCounts {
    std::uint32_t Listed = 0;
    std::uint32_t Damaged = 0;
};

// Prints the column titles, then the line of every entry of `archive` in index order
// (of those in `taken`, when given), to standard output without colour. Reads only the
// start of each entry. A failed read ends the listing with the fatal read message.
ListCounts ListEntries(const IPakArchive& archive, const WriteSettings& settings, const EntrySelection* taken);

// One entry's line, its end included.
void PrintListingLine(std::ostream& out, const EntryListing& listing);
