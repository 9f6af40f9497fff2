// Child processes the POSIX way: fork, exec, pipes read with poll.
#include "support/ToolRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

namespace {

// Drains both pipes together, so a child that fills one pipe while this side waits on the other
// cannot stall. Returns once both pipes have been closed.
void ReadBoth(int outFd, int errFd, std::string& out, std::string& err)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        // poll waits with no timeout; if poll fails, reading stops with whatever has arrived.
        if (poll(fds, 2, -1) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            // Closed pipes are marked with fd -1, which poll skips. Hang-up and error also lead to
            // a read, and a read that returns 0 or -1 closes that pipe.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? out : err).append(buffer, std::size_t(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& arguments, const RunOptions& options)
{
    // A time limit is handed to /usr/bin/timeout, which sends KILL after that many seconds. The
    // recursive call clears the limit, so timeout itself is not wrapped again.
    if (options.timeLimit > 0) {
        std::vector<std::string> wrapped{"-s", "KILL", std::to_string(options.timeLimit), program};
        wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
        RunOptions unlimited = options;
        unlimited.timeLimit = 0;
        return Run("/usr/bin/timeout", wrapped, unlimited);
    }
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    // In the child, standard input is /dev/null and output and error go to the pipes' write ends.
    // The read ends are closed so only the parent holds them.
    if (child == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        // A working folder that cannot be entered ends the child with 127, the same status as a
        // failed exec.
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
            _exit(127);
        if (options.fileSizeLimit >= 0) {
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
            // the child.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // NO_COLOR is removed before the extra entries are added, so a test can still set it
        // through options.environment.
        unsetenv("NO_COLOR");
        for (const std::string& entry : options.environment)
            putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execv does not search PATH, so program must be a path. If execv returns, the child exits
        // with 127.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent closes its write ends; otherwise the pipes would never close and ReadBoth would
    // wait forever.
    close(outPipe[1]);
    close(errPipe[1]);
    RunResult result;
    ReadBoth(outPipe[0], errPipe[0], result.output, result.errors);
    int status = 0;
    // The wait comes only after both pipes are drained. exitCode stays -1 when a signal ended the
    // child.
    waitpid(child, &status, 0);
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

std::string ExactPath(const std::string& path)
{
    return path;
}

bool CanLimitFileSize()
{
    return true;
}

bool HostPythonAvailable()
{
    return true;
}

RunResult RunHostPython(const std::string& script, const std::vector<std::string>& arguments, int timeLimit)
{
    std::vector<std::string> command{script};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // No extra environment, no file size limit, the current working folder, and the given time
    // limit.
    return Run("/usr/bin/python3", command, {{}, -1, "", timeLimit});
}

} // namespace support
