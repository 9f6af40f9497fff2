#pragma once

// The whole program: banner, command line, at most one export, the closing prompt.
// Returns the exit status: 0 done, 1 something failed, 2 usage error.
int RunMain(int argc, const char* const* argv);
