// The signals after which the tool removes its temporaries before it ends: Ctrl-C, a
// request to terminate, and the terminal closing under it.
#pragma once

#include <csignal>

namespace Platform {

constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace Platform
