// Inside the platform layer: a stand-in for the virus scanner of a desktop, which makes
// every close of a newly written file wait. Only builds for benchmarks and tests carry
// it (SKYREND_CLOSE_DELAY_HOOK, see Platform.h).
#pragma once

#include <cstdint>

namespace Platform {

#ifdef SKYREND_CLOSE_DELAY_HOOK
// True when closes are made to wait at all.
bool CloseDelaySimulated();
// True when the wait depends on the file's size, which the caller then measures.
bool CloseDelayWantsSize();
void WaitAsAScannerWould(std::uint64_t fileBytes);
#else
inline bool CloseDelaySimulated() { return false; }
inline bool CloseDelayWantsSize() { return false; }
inline void WaitAsAScannerWould(std::uint64_t) {}
#endif

} // namespace Platform
