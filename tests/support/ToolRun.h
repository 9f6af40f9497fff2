// Running the tool (or another program) as a child process, the way a user or a script
// does: standard input from the null device, standard output captured. Paths are UTF-8.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace support {

struct RunResult {
    int exitCode = -1;        // -1 when the child did not exit normally or did not start
    int signal = 0;           // the signal that ended it, if any
    // Why the child could not be started (the system's error code and message); empty
    // when it started.
    std::string startFailure;
    // Standard output and error. On Windows the C runtime ends lines written to a pipe
    // with CR LF; that one difference is undone here, so transcripts compare alike.
    std::string output;
    std::string errors;
};

// What a failed check shows of a run: how the child ended (its exit status, signal, or
// why it never started) and everything it wrote to standard output and error.
std::ostream& operator<<(std::ostream& out, const RunResult& run);

struct RunOptions {
    std::vector<std::string> environment; // extra NAME=value entries
    long fileSizeLimit = -1;              // RLIMIT_FSIZE in bytes, SIGXFSZ ignored (POSIX only)
    std::string workingDirectory;
    // Seconds after which the child is killed and the run reports exit status 124, so a
    // hang cannot stall the suite; 0 for no limit.
    int timeLimit = 0;
};

// Exit status of a run that reached its time limit.
constexpr int TimedOut = 124;

RunResult Run(const std::string& program, const std::vector<std::string>& arguments,
              const RunOptions& options = RunOptions{});
// The exporter built beside the tests.
RunResult RunTool(const std::vector<std::string>& arguments, const RunOptions& options = RunOptions{});
std::string ToolPath();
// Whether Run can honour RunOptions::fileSizeLimit here; tests that need it skip otherwise.
bool CanLimitFileSize();
// Whether the host's Python, with the independent image readers and the browser, can be
// run from here: on Linux, and on Windows under Wine (not on Windows itself).
bool HostPythonAvailable();
// The host's Python running `script` with `arguments`, its standard input the null device.
// Under Wine, arguments that are Windows paths reach the script as the host's paths; a
// time limit of 0 means none.
RunResult RunHostPython(const std::string& script, const std::vector<std::string>& arguments, int timeLimit = 0);

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// File names (not paths) in a folder, sorted; empty when it does not exist.
std::vector<std::string> ListFiles(const std::string& folder);
bool Exists(const std::string& path);
// `path` (absolute) in a form that reaches the file of that very name: on Windows the
// extended-length form, which keeps a name that ends in a dot or names a device (aux.ipak)
// from being altered; elsewhere the path itself.
std::string ExactPath(const std::string& path);
// Copies the tool into `folder`, so its "beside the executable" folders are test-owned.
std::string CopyToolInto(const std::string& folder);
// The same, with a name database beside the copy that holds `names` (key, name).
std::string CopyToolWithNames(const std::string& folder,
                              const std::vector<std::pair<std::uint32_t, std::string>>& names);

// Removes the banner's author lines and the export time figure, which tests do not pin.
std::string StripVolatile(const std::string& transcript);

} // namespace support
