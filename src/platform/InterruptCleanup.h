// Inside the platform layer: the temporaries an interruption removes. The table is shared
// by the backends; each stores the path in its system's own form and removes it with
// calls that are safe in its interruption handler.
#pragma once

namespace Platform {

// Called by a backend's interruption handler: waits for the temporaries being created
// (a moment), then removes every one listed. After it, nothing is created, and tickets
// are no longer freed, so the handler never reads a path that another thread frees.
void RemoveTemporariesOnInterrupt();

// Supplied by each backend. While interruptions are held, one that arrives waits until
// they are let through again (or is handled on another thread, which waits for it).
void HoldInterruptions();
void LetInterruptionsThrough();
void PauseAMillisecond(); // safe in the handler
void* NativeTemporaryPath(const char* path); // null when it cannot be made
void RemoveNativeTemporary(const void* native);
void FreeNativeTemporaryPath(void* native);

} // namespace Platform
