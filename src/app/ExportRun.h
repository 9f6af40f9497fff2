// One export of one archive, from choosing the output folder to the statistics.
#pragma once

#include "app/ExportLoop.h"

// Runs the export described by Options; returns the process exit status: 0 when
// everything was exported, 1 when the archive was refused or an image failed.
// `mode` is for the tests that compare the two ways of running the stages.
int RunExport(ExportMode mode = ExportMode::Overlapped);
