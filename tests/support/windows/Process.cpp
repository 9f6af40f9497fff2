// Child processes the Windows way: CreateProcessW with a quoted UTF-16 command line and
// an environment block of its own, standard output and error read from pipes.
#include "support/ToolRun.h"
#include "support/windows/CommandLine.h"

#include <cwctype>
#include <stdexcept>
#include <thread>
#include <windows.h>

namespace support {

namespace {

// The part before the first '=' found from index 1 on, upper-cased because Windows compares these
// names without case. Starting at 1 keeps a leading '=' in the name, so "=C:=C:\x" gives "=C:".
std::wstring NameOf(const std::wstring& entry)
{
    std::wstring name = entry.substr(0, entry.find(L'=', 1));
    for (wchar_t& c : name)
        c = wchar_t(std::towupper(c));
    return name;
}

// This process's environment without NO_COLOR, with `extra` added or replacing.
std::wstring EnvironmentBlock(const std::vector<std::string>& extra)
{
    std::vector<std::wstring> entries;
    wchar_t* own = GetEnvironmentStringsW();
    // The system block is a run of NUL-terminated strings ended by an empty one; each step moves
    // past the string just copied and its NUL.
    for (const wchar_t* p = own; *p != L'\0'; p += entries.back().size() + 1)
        entries.emplace_back(p);
    FreeEnvironmentStringsW(own);
    // NO_COLOR and every name in extra are dropped from the inherited entries, compared without
    // case, so each extra entry replaces the one of its name.
    std::vector<std::wstring> removed{L"NO_COLOR"};
    for (const std::string& entry : extra)
        removed.push_back(NameOf(Widen(entry)));
    std::wstring block;
    for (const std::wstring& entry : entries) {
        bool keep = true;
        for (const std::wstring& name : removed)
            keep = keep && NameOf(entry) != name;
        if (keep)
            block += entry + L'\0';
    }
    for (const std::string& entry : extra)
        block += Widen(entry) + L'\0';
    // The final NUL closes the block, leaving two NULs after the last entry.
    return block + L'\0';
}

std::string ReadAll(HANDLE pipe)
{
    std::string text;
    char buffer[65536];
    DWORD got = 0;
    // ReadFile fails once every holder of the write end has closed it, which ends the loop.
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    return text;
}

// The C runtime writes "\n" to a pipe as "\r\n". Only when every line feed came that way
// is the translation undone; anything else stays as written, so comparisons show it.
std::string UndoTextMode(const std::string& text)
{
    // A line feed without a carriage return before it, including one at the very start, leaves the
    // whole text untouched.
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        if (i == 0 || text[i - 1] != '\r')
            return text;
    std::string plain;
    plain.reserve(text.size());
    // Each CR directly before an LF is dropped, so "a\r\nb\r\n" becomes "a\nb\n"; a CR not
    // followed by an LF stays.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            plain += text[i];
    return plain;
}

// The system's own words for an error code, as the user would see them.
std::string DescribeError(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The code always appears in decimal. The system's text, if any, follows a colon, with
    // trailing newlines and spaces removed.
    std::string described = "error " + std::to_string(code);
    if (length > 0 && text != nullptr) {
        std::wstring message(text, length);
        while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
            message.pop_back();
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, message.data(), int(message.size()), nullptr, 0, nullptr,
                                              nullptr);
        std::string utf8(std::size_t(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, message.data(), int(message.size()), utf8.data(), bytes, nullptr, nullptr);
        described += ": " + utf8;
    }
    // LocalFree releases the buffer that FORMAT_MESSAGE_ALLOCATE_BUFFER had the system allocate.
    LocalFree(text);
    return described;
}

// An anonymous pipe whose write end is inheritable and whose read end is not, so the child gets
// only the end it writes to. The destructor closes the read end, and the write end unless
// CloseWriteEnd already did.
struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    Pipe()
    {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(&read, &write, &inherit, 0))
            throw std::runtime_error("CreatePipe failed");
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    }
    ~Pipe()
    {
        CloseHandle(read);
        if (write != nullptr)
            CloseHandle(write);
    }
    void CloseWriteEnd()
    {
        CloseHandle(write);
        write = nullptr;
    }
};

} // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& arguments, const RunOptions& options)
{
    // Windows offers no file size limit here, so a test must check CanLimitFileSize first; asking
    // for one anyway throws.
    if (options.fileSizeLimit >= 0)
        throw std::logic_error("no file size limit on Windows: check CanLimitFileSize() first");
    std::wstring commandLine = Quote(Widen(program));
    for (const std::string& argument : arguments)
        commandLine += L' ' + Quote(Widen(argument));
    std::wstring environment = EnvironmentBlock(options.environment);
    const std::wstring folder = Widen(options.workingDirectory);

    Pipe out, err;
    // The NUL handle must be inheritable to serve as the child's standard input.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine; // CreateProcessW may write into it
    // Inheriting handles passes the pipes' write ends and NUL to the child.
    // CREATE_UNICODE_ENVIRONMENT declares the block as UTF-16, and an empty working folder means
    // this process's own.
    const BOOL started = CreateProcessW(Widen(program).c_str(), line.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT, environment.data(),
                                        folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    // GetLastError is read at once, before the closing calls below can change it.
    const DWORD startError = started ? 0 : GetLastError();
    CloseHandle(nul);
    // The parent's write ends are closed on both paths, so the reads below end once the child has
    // closed its own copies.
    out.CloseWriteEnd();
    err.CloseWriteEnd();
    RunResult result;
    if (!started) {
        // A process that died while starting may have said why on the pipes it was given.
        result.startFailure = "CreateProcessW for " + program + ": " + DescribeError(startError);
        result.output = ReadAll(out.read);
        result.errors = ReadAll(err.read);
        return result;
    }
    std::string output, errors;
    // Each pipe is read on its own thread while this thread waits, so a child that fills a pipe is
    // never blocked by it.
    std::thread outputReader([&] { output = ReadAll(out.read); });
    std::thread errorReader([&] { errors = ReadAll(err.read); });
    // Seconds become milliseconds, so 30 gives 30000; 0 waits without limit.
    const DWORD wait = options.timeLimit > 0 ? DWORD(options.timeLimit) * 1000 : INFINITE;
    const bool timedOut = WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT;
    if (timedOut) {
        // A timed-out child is ended with exit code TimedOut and then waited for, so
        // GetExitCodeProcess below reports 124.
        TerminateProcess(process.hProcess, TimedOut);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    // The readers are joined only after the child has ended; once its handles are gone, the pipes
    // report end of file.
    outputReader.join();
    errorReader.join();
    result.output = UndoTextMode(output);
    result.errors = UndoTextMode(errors);
    DWORD code = 0;
    // exitCode stays -1 if the code cannot be read.
    if (GetExitCodeProcess(process.hProcess, &code))
        result.exitCode = int(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

std::string ExactPath(const std::string& path)
{
    std::string exact = "\\\\?\\" + path;
    for (char& c : exact)
        if (c == '/')
            c = '\\';
    return exact;
}

bool CanLimitFileSize()
{
    return false;
}

} // namespace support
