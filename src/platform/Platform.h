// The only place that knows which operating system the tool runs on. Everything above it
// sees consoles, files and folders through these calls; a backend per system implements
// them (posix/ and windows/, chosen by the build). Paths and names are UTF-8 throughout;
// a backend converts them to what its system calls take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Platform {

#ifdef _WIN32
constexpr char PathSeparator = '\\';
// How a command line shown to the user quotes its words: Windows' rules (double quotes,
// backslashes doubled before one) or a POSIX shell's (single quotes).
constexpr bool WindowsCommandLine = true;
#else
constexpr char PathSeparator = '/';
constexpr bool WindowsCommandLine = false;
#endif

inline bool IsPathSeparator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// True when `path` is a drive alone ("Z:"), which Windows takes for that drive's current
// folder: a name joins it without a separator ("Z:a.ipak"). Never elsewhere.
inline bool IsDriveAlone(const std::string& path)
{
#ifdef _WIN32
    return path.size() == 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
#else
    (void)path;
    return false;
#endif
}

// Where the last name of `path` starts: after its last separator, or on Windows after the
// drive of a path such as "Z:zone", which names a name in that drive's current folder.
inline std::size_t LastNameStart(const std::string& path)
{
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1]))
            return i;
    return path.size() >= 2 && IsDriveAlone(path.substr(0, 2)) ? 2 : 0;
}

// ---- Command line -----------------------------------------------------------------

// The program's arguments, program name first, as UTF-8. Windows hands `main` its
// arguments in the ANSI code page, where most names cannot be written, so that backend
// takes the UTF-16 command line instead and ignores `argv`.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// ---- Console ------------------------------------------------------------------------

// Decides once whether colour and the window title may be written (a person watching a
// terminal, NO_COLOR unset or empty) and arranges for the colours to be reset when the
// user interrupts the run.
void InitConsole();
bool ColourEnabled();
// Switches the text attribute (Windows console numbering: 1 blue, 2 green, 4 red,
// 8 intensity) for what is written to `out` next. Writes nothing when colour is off.
void SetTextAttribute(std::ostream& out, int attribute);
void SetWindowTitle(const char* title);
// Waits for one key press without echo, but only when a person can press one.
void WaitForKey();
// True when standard output is a console (a terminal here), false for a file or a pipe.
bool StandardOutputIsConsole();

// ---- Files --------------------------------------------------------------------------

using FileHandle = std::intptr_t;
constexpr FileHandle InvalidFile = -1;

// The error code of the last failed call below on the calling thread (errno here), 0
// when none failed.
std::uint32_t LastError();

FileHandle OpenForReading(const char* path);
// As OpenForReading, but other readers may open the file meanwhile, and still nothing that
// would change it (Windows; elsewhere the same as OpenForReading): a -view server keeps its
// archives open while an export from its page opens them again.
FileHandle OpenForReadingShared(const char* path);
// Reads up to `count` bytes, stopping early only at the end of the file or on an error.
// Returns the number of bytes read.
std::size_t ReadBytes(FileHandle file, void* buffer, std::size_t count);
// The same from `offset` on, without using or moving the file position.
std::size_t ReadBytesAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset);
bool SeekTo(FileHandle file, std::uint64_t offset);
bool SeekBy(FileHandle file, std::int64_t delta);
std::uint64_t FileSize(FileHandle file);
void CloseFile(FileHandle file);

// Creates a new, empty file for writing. Whatever stood under the name (a file or a
// link) is replaced, never written through.
FileHandle CreateForWriting(const char* path);
bool WriteBytes(FileHandle file, const void* data, std::size_t count);
// Closes a file made by CreateForWriting once its bytes are written. False (with
// LastError) when the system reports a failure: on some file systems a write's error
// shows only here, and a desktop's virus scanner does its work here.
bool CloseWrittenFile(FileHandle file);
#ifdef SKYREND_CLOSE_DELAY_HOOK
// Builds for benchmarks and tests only, never a release: a simulated virus scanner that
// makes each CloseWrittenFile wait `milliseconds`, plus `millisecondsPerMiB` for each MiB
// the file holds (a larger file then closes later than a smaller one written after it).
// The environment's SKYREND_CLOSE_DELAY_MS and SKYREND_CLOSE_DELAY_MS_PER_MIB give the
// first values.
void SetCloseDelay(int milliseconds, int millisecondsPerMiB = 0);
#endif
// Atomically puts `from` in place of `to`. This and RemoveFile never throw: out of memory
// they fail like any other call.
bool RenameReplacing(const char* from, const char* to);
bool RemoveFile(const char* path);

// Why a file could not be written, in the tool's own words: the same text on every system
// for the same situation, since transcripts are compared between them.
enum class FileProblem {
    NameTooLong, AccessDenied, DiskFull, TooLarge, FolderInTheWay, PathMissing, InUse, NoMemory, Other
};
// The problem behind `error` (a LastError() code) met while writing `path`: the backend
// reads its system's codes, and looks at `path` where one code stands for several causes.
FileProblem ProblemOf(std::uint32_t error, const char* path);
// The problem behind a C library errno value (a stream's failed write), alike on every
// system's C library.
FileProblem ProblemOfErrno(int error);
// "name too long", "access denied", "disk full", "file too large", "a folder has that
// name", "the path does not exist", "in use by another program", "out of memory" or "the
// system refused it".
const char* DescribeProblem(FileProblem problem);

// ---- Interruption -------------------------------------------------------------------

// Temporary outputs that an interruption (Ctrl-C, a request to terminate) removes before
// the process ends, so it leaves none behind; a kill that cannot be caught still can.
// CreateTemporaryForWriting is CreateForWriting for such a file: `ticket` is for
// ForgetOnInterrupt, called once the file is renamed or removed (-1 when all
// TemporarySlots are taken: that file is then left, as a kill would leave it). After an
// interruption it creates nothing.
constexpr int TemporarySlots = 256;
FileHandle CreateTemporaryForWriting(const char* path, int& ticket);
void ForgetOnInterrupt(int ticket);

// ---- Serving --------------------------------------------------------------------------

// A server runs until the user stops it: Ctrl-C, a request to terminate or a hang-up, or
// the console window's close. CatchStopRequests turns those into what WaitForStopRequest
// waits for; it is called before any other thread starts, so that none of them is
// ended by one.
void CatchStopRequests();
void WaitForStopRequest();
// Ends the process at once with `status`, without waiting for its other threads: the
// temporaries an interruption would remove are removed first. Flush what was printed
// before calling it.
[[noreturn]] void EndProcessNow(int status);
// Opens `url` in the user's default browser without waiting for it (Linux: xdg-open, when
// it is installed; Windows: the shell). False when there is no way to.
bool OpenInBrowser(const std::string& url);

// ---- Folders and paths --------------------------------------------------------------

// True when `path` names an existing entry that is not a folder.
bool FileExists(const char* path);
// True when `path` names a regular file (a link is followed), whose byte count goes to
// `size`; false for folders, devices, pipes and missing entries.
bool RegularFileSize(const char* path, std::uint64_t& size);
bool FolderExists(const char* path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool CreateFolder(const char* path);
// The running executable's full path; empty when the system does not tell.
std::string ExecutablePath();
// The folder holding the running executable, without a trailing separator.
std::string ExecutableFolder();
// Walks the plain files of one folder, in no particular order, one name at a time, so a
// caller that needs only the first few never pays for a large folder.
class FolderSearch {
public:
    explicit FolderSearch(const char* folder);
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    // The next file name (not path); false when there are no more.
    bool Next(std::string& name);

private:
    void* handle_;
    std::string folder_;
};

// Whether two names (not paths) would name the same entry of one folder: byte for byte
// here, letter case ignored on Windows.
bool SameFileName(const std::string& a, const std::string& b);

// A form of `path` that two paths share exactly when the system takes them for the same
// name: the path itself here, its letters in upper case on Windows.
std::string FileNameKey(const std::string& path);

// Where the device word that starts the UTF-8 name `name` ends, or 0 when it starts with
// none. Windows takes a name for a device when its part before the first dot, trailing
// blanks aside, is CON, CONIN$, CONOUT$, PRN, AUX, NUL, COM0 to COM9 or LPT0 to LPT9
// (also with the superscript digits 1 to 3), in any letter case. The same rule on every
// system, so that each makes the same names.
std::size_t DeviceWordLength(const std::string& name);

// Names (not paths) of the plain files in `folder`, sorted byte-wise. False when the
// folder cannot be read.
bool ListFolder(const char* folder, std::vector<std::string>& names);

} // namespace Platform
