/*
 * Sets SO_REUSEADDR so a restart can rebind a port still in TIME_WAIT.
 */
#include "platform/Sockets.h"

#include <sys/socket.h>

namespace Platform {

void MakeListeningSocketExclusive(std::intptr_t socket)
{
    const int on = 1;
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

} // namespace Platform
