// The export run: the archives of the command line, each exported (or listed) in a block
// of its own, from its validation to its statistics.
#pragma once

#include "app/ExportLoop.h"

#include <iosfwd>

// Where the listing's table goes: standard output, which is `Separate` when it is a file
// or pipe that receives the table alone (the rest of the run's text goes elsewhere).
struct ListingOutput {
    std::ostream* Table = nullptr;
    bool Separate = false;
};

// Runs the export described by Options; returns the process exit status: 0 when
// everything was exported (or listed), 1 when an archive was refused or cut short or an
// image failed. Folders and patterns among the archives are expanded first; one archive
// then exports into the output folder itself; with several, each gets a folder of its
// own inside it, and a last line counts those that ran to their end.
// `mode` is for the tests that compare the two ways of running the stages.
int RunExport(const ListingOutput& listing, ExportMode mode = ExportMode::Overlapped);
