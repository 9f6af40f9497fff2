// What every fuzz target needs around the code it drives: console output that goes
// nowhere, and a scratch folder of its own for whatever the input makes the tool write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// Once per process: silences std::cout and std::cerr,
// takes standard input from /dev/null (so no key wait can block) and prepares the
// utility library.
void PrepareProcess();

// A fresh folder, private to this process, under a memory-backed temporary folder when
// there is one. Removed with its contents when the process ends.
const std::string& ScratchFolder();
// Empties the scratch folder, so one input's outputs never meet the next input.
void ClearScratchFolder();

// An anonymous in-memory file holding `data`, positioned at its start; the caller owns
// the descriptor.
int MemoryFileWith(const std::uint8_t* data, std::size_t size);

} // namespace fuzzing
