#pragma once

#include "app/ExportLoop.h"

// The whole program: banner, command line, at most one export, the closing prompt.
// Returns the exit status: 0 done, 1 something failed, 2 usage error.
// `mode` is for the tests that compare the two ways of running the stages.
int RunMain(int argc, const char* const* argv, ExportMode mode = ExportMode::Overlapped);
