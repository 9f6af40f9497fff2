/*
 * In builds with the hook, makes each close of a written file wait a fixed number of milliseconds
 * plus a number per MiB of the file. Both come from the environment on first use, are shared by
 * every thread through atomics, and can be replaced later by SetCloseDelay. Callers ask first
 * whether any wait applies and whether the size is needed, then sleep through WaitAsAScannerWould.
 */
#include "platform/CloseDelay.h"
#include "platform/Platform.h"

#ifdef SKYREND_CLOSE_DELAY_HOOK

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace Platform {

namespace {

int FromEnvironment(const char* name)
{
    const char* text = std::getenv(name);
    if (text == nullptr)
        return 0;
    const long value = std::strtol(text, nullptr, 10);
    // Text that strtol cannot parse gives 0, and so does anything outside 1 to 60000: no delay.
    return value > 0 && value <= 60000 ? static_cast<int>(value) : 0;
}

struct Delay {
    std::atomic<int> Fixed{FromEnvironment("SKYREND_CLOSE_DELAY_MS")};
    std::atomic<int> PerMiB{FromEnvironment("SKYREND_CLOSE_DELAY_MS_PER_MIB")};
};

Delay& TheDelay()
{
    // A function-local static, so the environment is read once, at the first call from any thread.
    static Delay delay;
    return delay;
}

} // namespace

void SetCloseDelay(int milliseconds, int millisecondsPerMiB)
{
    TheDelay().Fixed.store(milliseconds);
    TheDelay().PerMiB.store(millisecondsPerMiB);
}

bool CloseDelaySimulated()
{
    return TheDelay().Fixed.load() > 0 || TheDelay().PerMiB.load() > 0;
}

bool CloseDelayWantsSize()
{
    return TheDelay().PerMiB.load() > 0;
}

void WaitAsAScannerWould(std::uint64_t fileBytes)
{
    const std::uint64_t perMiB = static_cast<std::uint64_t>(TheDelay().PerMiB.load());
    // Example: Fixed 10, PerMiB 20, and a 3 MiB file (3145728 bytes) gives 10 + 20 * 3145728 /
    // 1048576 = 70 ms.
    const std::uint64_t wait = static_cast<std::uint64_t>(TheDelay().Fixed.load()) + perMiB * fileBytes / (1u << 20);
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}

} // namespace Platform

#endif
