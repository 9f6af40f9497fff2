// Archive reads and seeks that fail end the run at once: the data behind them cannot be
// trusted, and nothing sensible can follow.
#pragma once

#include <cstdint>

// Print the fatal message, wait for a key and end the process with status 1.
[[noreturn]] void SeekError();
[[noreturn]] void ReadError();
// The same with the code of a read that failed elsewhere (on a decoding thread, whose
// error code this thread cannot see).
[[noreturn]] void ReadError(std::uint32_t code);

// How a fatal error ends the run. The default ends the process; a harness that must
// survive many runs (the fuzzer) installs a handler that unwinds instead. The handler
// receives the exit status and must not return.
using FatalHandler = void (*)(int status);
void SetFatalHandler(FatalHandler handler);
