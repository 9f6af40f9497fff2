// Archive reads and seeks that fail end that archive's export at once: the data behind
// them cannot be trusted, and nothing sensible can follow. The run goes on with the
// next archive, if any.
#pragma once

#include <cstdint>

// Thrown once the fatal message is printed; whoever runs the archive's export catches it.
struct ArchiveReadFailed {};

// Print the fatal message and throw ArchiveReadFailed.
[[noreturn]] void SeekError();
[[noreturn]] void ReadError();
// The same with the code of a read that failed elsewhere (on a decoding thread, whose
// error code this thread cannot see).
[[noreturn]] void ReadError(std::uint32_t code);
