#pragma once

#include "app/ExportLoop.h"

// The whole program: banner, command line, the export (or listing) of each archive, the
// closing prompt. Returns the exit status: 0 done, 1 something failed, 2 usage error.
// `mode` is for the tests that compare the two ways of running the stages.
int RunMain(int argc, const char* const* argv, ExportMode mode = ExportMode::Overlapped);
// The same from `main`'s own arguments, taken again from the system where `argv` may have
// lost characters (the ANSI code page on Windows), so every path arrives as UTF-8.
int RunProgram(int argc, char** argv, ExportMode mode = ExportMode::Overlapped);
