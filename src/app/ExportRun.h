// The export run: the archives of the command line, each exported (or listed) in a block
// of its own, from its validation to its statistics.
#pragma once

#include "app/ExportLoop.h"

// Runs the export described by Options; returns the process exit status: 0 when
// everything was exported (or listed), 1 when an archive was refused or cut short or an
// image failed. One archive exports into the output folder itself; with several, each
// gets a folder of its own inside it, and a last line counts those that ran to their end.
// `mode` is for the tests that compare the two ways of running the stages.
int RunExport(ExportMode mode = ExportMode::Overlapped);
