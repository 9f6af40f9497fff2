#include "platform/windows/ExactPath.h"

#include "platform/Platform.h"
#include "platform/windows/Utf16.h"

#include <windows.h>

namespace Platform {

namespace {

bool WindowsAlters(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    return name.back() == L'.' || name.back() == L' ' || DeviceWordLength(Narrow(name.c_str())) != 0;
}

} // namespace

std::wstring SystemPath(const char* path)
{
    std::wstring wide = Widen(path);
    std::size_t nameStart = wide.find_last_of(L"\\/");
    nameStart = nameStart == std::wstring::npos ? 0 : nameStart + 1;
    if (nameStart == 0 && IsDriveAlone(Narrow(wide.substr(0, 2).c_str())))
        nameStart = 2; // "Z:name": a name in that drive's current folder
    // Past MAX_PATH (less the room CreateDirectoryW keeps for a name inside) an ordinary
    // path is refused unless the executable declares itself long-path aware and the
    // machine allows it; the extended-length form has no such limit.
    constexpr std::size_t LongestOrdinaryPath = MAX_PATH - 12;
    if (wide.compare(0, 4, L"\\\\?\\") == 0 ||
        (!WindowsAlters(wide.substr(nameStart)) && wide.size() < LongestOrdinaryPath))
        return wide;
    // The folder part is an ordinary path: let the system make it full, then add the name
    // as it is.
    const std::wstring folder = nameStart == 0 ? std::wstring(L".") : wide.substr(0, nameStart);
    const DWORD length = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return wide;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(folder.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        return wide;
    full.resize(written);
    if (full.back() != L'\\')
        full += L'\\';
    // A UNC path (\\server\share) takes the form \\?\UNC\server\share.
    const std::wstring prefix = full.compare(0, 2, L"\\\\") == 0 ? L"\\\\?\\UNC" : L"\\\\?\\";
    return prefix + (full.compare(0, 2, L"\\\\") == 0 ? full.substr(1) : full) + wide.substr(nameStart);
}

} // namespace Platform
