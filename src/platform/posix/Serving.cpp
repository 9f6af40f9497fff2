#include "platform/InterruptCleanup.h"
#include "platform/Platform.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Platform {

namespace {

sigset_t StopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

// The first executable `name` on the PATH; empty when there is none.
std::string FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return std::string();
    const std::string folders(path);
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        struct stat info {};
        if (end > start && stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

} // namespace

void CatchStopRequests()
{
    // Every thread started later inherits the mask, so the signals wait for sigwait.
    const sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void WaitForStopRequest()
{
    const sigset_t signals = StopSignals();
    int received = 0;
    while (sigwait(&signals, &received) != 0) {
    }
}

void EndProcessNow(int status)
{
    RemoveTemporariesOnInterrupt();
    _exit(status);
}

bool OpenInBrowser(const std::string& url)
{
    const std::string opener = FindProgram("xdg-open");
    if (opener.empty())
        return false;
    // Everything the child needs is made before the fork: between fork and exec only
    // async-signal-safe calls are allowed in a process with threads.
    char* const argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // A grandchild runs the opener, so that nobody waits for it and it leaves no zombie.
        setsid();
        if (fork() != 0)
            _exit(0);
        const int nothing = open("/dev/null", O_RDWR);
        if (nothing >= 0) {
            dup2(nothing, STDIN_FILENO);
            dup2(nothing, STDOUT_FILENO);
            dup2(nothing, STDERR_FILENO);
        }
        const sigset_t none = StopSignals();
        pthread_sigmask(SIG_UNBLOCK, &none, nullptr);
        execv(opener.c_str(), argv);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return true;
}

} // namespace Platform
