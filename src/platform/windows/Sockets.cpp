/*
 * Gives a listening socket sole use of its address and port, so no other socket may bind them too.
 */
#include "platform/Sockets.h"

#include <winsock2.h>

namespace Platform {

void MakeListeningSocketExclusive(std::intptr_t socket)
{
    const BOOL on = TRUE;
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
               sizeof on);
}

} // namespace Platform
