#include "platform/InterruptCleanup.h"
#include "platform/Platform.h"
#include "platform/posix/InterruptSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace Platform {

namespace {

bool colourEnabled = false;
bool titleEnabled = false;

const char Reset[] = "\x1b[0m";

void CleanUpAndReraise(int signalNumber)
{
    // Only async-signal-safe calls here: removals, a raw write, then the default action.
    // The signal raised again may come only once this returns (as under ThreadSanitizer),
    // so the interrupted thread gets its errno back as it was.
    const int savedErrno = errno;
    RemoveTemporariesOnInterrupt();
    if (colourEnabled)
        (void)!write(STDOUT_FILENO, Reset, sizeof Reset - 1);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    errno = savedErrno;
}

} // namespace

void InitConsole()
{
    const char* noColor = std::getenv("NO_COLOR");
    const bool terminal = StandardOutputIsConsole();
    colourEnabled = terminal && (noColor == nullptr || noColor[0] == '\0');
    titleEnabled = terminal;
    for (const int signalNumber : InterruptSignals) {
        // A hang-up that the caller ignores (nohup) stays ignored: the run is meant to
        // outlive its terminal.
        if (std::signal(signalNumber, CleanUpAndReraise) == SIG_IGN && signalNumber == SIGHUP)
            std::signal(signalNumber, SIG_IGN);
    }
}

bool ColourEnabled()
{
    return colourEnabled;
}

void SetTextAttribute(std::ostream& out, int attribute)
{
    if (!colourEnabled)
        return;
    if (attribute == 7) {
        // The console's usual text colour: the terminal's own default.
        out << Reset;
        return;
    }
    // Console bits are blue 1, green 2, red 4; ANSI colour numbers are red 1, green 2, blue 4.
    const int ansi = ((attribute & 4) ? 1 : 0) | ((attribute & 2) ? 2 : 0) | ((attribute & 1) ? 4 : 0);
    const int base = (attribute & 8) ? 90 : 30;
    out << "\x1b[0;" << base + ansi << 'm';
}

void SetWindowTitle(const char* title)
{
    if (titleEnabled)
        std::cout << "\x1b]0;" << title << '\a' << std::flush;
}

bool StandardOutputIsConsole()
{
    return isatty(STDOUT_FILENO) == 1;
}

void WaitForKey()
{
    if (isatty(STDIN_FILENO) != 1)
        return;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char key;
    (void)!read(STDIN_FILENO, &key, 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

} // namespace Platform
