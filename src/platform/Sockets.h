// What a server's listening socket needs from the system, apart from the HTTP library that
// makes it (kept out of Platform.h: only the view server includes it).
#pragma once

#include <cstdint>

namespace Platform {

// Makes a socket about to listen its own: no other socket, of any user, may bind the same
// address and port while it is open, so no other program can take its connections
// (Windows: SO_EXCLUSIVEADDRUSE, since its SO_REUSEADDR lets any program bind over it;
// POSIX: SO_REUSEADDR alone, which lets a restart take a port left in TIME_WAIT, and never
// SO_REUSEPORT, which would share the port). `socket` is the system's handle.
void MakeListeningSocketExclusive(std::intptr_t socket);

} // namespace Platform
