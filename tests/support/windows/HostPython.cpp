// The host's Python seen from the Windows build under Wine. Wine starts a Linux program
// handed to CreateProcessW, but gives back no process handle, no exit status and none of
// its output, so run_on_host.py runs the script and leaves all three in a folder of ours,
// the status file last; this side waits for that file.
#include "support/ToolRun.h"
#include "support/windows/CommandLine.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <windows.h>

namespace support {

namespace {

const wchar_t HostPython[] = L"Z:\\usr\\bin\\python3";

// Wine's own export that names the host file behind a Windows path; absent on Windows.
using UnixFileNameFunction = char*(__cdecl*)(const wchar_t*);

UnixFileNameFunction UnixFileName()
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<UnixFileNameFunction>(
                        reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")))
                  : nullptr;
}

bool IsWindowsPath(const std::string& argument)
{
    return argument.size() >= 3 && std::isalpha(static_cast<unsigned char>(argument[0])) && argument[1] == ':' &&
           (argument[2] == '\\' || argument[2] == '/');
}

// The host's name for a Windows path; any other argument (host paths among them) as it is.
std::string HostArgument(const std::string& argument)
{
    const UnixFileNameFunction toHost = UnixFileName();
    if (!toHost || !IsWindowsPath(argument))
        return argument;
    char* host = toHost(Widen(argument).c_str());
    if (!host)
        return argument;
    std::string converted(host);
    HeapFree(GetProcessHeap(), 0, host);
    return converted;
}

std::string ReadWhole(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool StartDetached(const std::vector<std::string>& arguments, std::string& failure)
{
    std::wstring line = Quote(HostPython);
    for (const std::string& argument : arguments)
        line += L' ' + Quote(Widen(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(HostPython, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        failure = "CreateProcessW for the host's python3: error " + std::to_string(GetLastError());
        return false;
    }
    if (process.hThread)
        CloseHandle(process.hThread);
    if (process.hProcess)
        CloseHandle(process.hProcess);
    return true;
}

} // namespace

bool HostPythonAvailable()
{
    return UnixFileName() != nullptr && GetFileAttributesW(HostPython) != INVALID_FILE_ATTRIBUTES;
}

RunResult RunHostPython(const std::string& script, const std::vector<std::string>& arguments, int timeLimit)
{
    const TempDir results;
    std::vector<std::string> launcher{std::string(SKYREND_SOURCE_DIR) + "/tests/support/windows/run_on_host.py",
                                      HostArgument(results.path()), std::to_string(timeLimit), "/usr/bin/python3",
                                      HostArgument(script)};
    for (const std::string& argument : arguments)
        launcher.push_back(HostArgument(argument));
    RunResult result;
    if (!StartDetached(launcher, result.startFailure))
        return result;
    // The launcher enforces the time limit itself; this wait only outlasts it, in case
    // the launcher never ran.
    const auto patience = std::chrono::seconds(timeLimit > 0 ? timeLimit + 60 : 3600);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const std::filesystem::path folder = std::filesystem::u8path(results.path());
    while (!std::filesystem::exists(folder / "status")) {
        if (std::chrono::steady_clock::now() > deadline) {
            result.startFailure = "run_on_host.py left no status in " + results.path();
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.output = ReadWhole(folder / "output");
    result.errors = ReadWhole(folder / "errors");
    const int status = std::stoi(ReadWhole(folder / "status"));
    if (status < 0)
        result.signal = -status;
    else
        result.exitCode = status;
    return result;
}

} // namespace support
