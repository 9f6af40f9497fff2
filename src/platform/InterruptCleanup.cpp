#include "platform/InterruptCleanup.h"
#include "platform/Platform.h"

#include <atomic>

namespace Platform {

namespace {

// Lock-free, as a signal handler may read it while any thread changes it: a slot holds a
// path the backend made, or null.
std::atomic<void*> slots[TemporarySlots];
std::atomic<bool> interrupted{false};
std::atomic<int> creating{0};

int List(void* native)
{
    for (int i = 0; i < TemporarySlots; ++i) {
        void* expected = nullptr;
        if (slots[i].compare_exchange_strong(expected, native))
            return i;
    }
    return -1;
}

} // namespace

FileHandle CreateTemporaryForWriting(const char* path, int& ticket)
{
    ticket = -1;
    void* const native = NativeTemporaryPath(path);
    // From the creation to the listing the file would escape the handler: it waits for
    // this count, and this thread does not run it meanwhile.
    HoldInterruptions();
    ++creating;
    FileHandle file = InvalidFile;
    if (!interrupted.load()) {
        file = CreateForWriting(path);
        if (file != InvalidFile && native != nullptr)
            ticket = List(native);
    }
    --creating;
    LetInterruptionsThrough();
    if (ticket < 0 && native != nullptr)
        FreeNativeTemporaryPath(native);
    return file;
}

void ForgetOnInterrupt(int ticket)
{
    if (ticket < 0 || ticket >= TemporarySlots)
        return;
    void* const native = slots[ticket].exchange(nullptr);
    // The handler sets the flag before it reads a slot: a path it may be reading was
    // taken out after the flag was set, and is left to the end of the process.
    if (native != nullptr && !interrupted.load())
        FreeNativeTemporaryPath(native);
}

void RemoveTemporariesOnInterrupt()
{
    interrupted.store(true);
    for (int waited = 0; creating.load() > 0 && waited < 2000; ++waited)
        PauseAMillisecond();
    for (std::atomic<void*>& slot : slots)
        if (const void* native = slot.load())
            RemoveNativeTemporary(native);
}

} // namespace Platform
