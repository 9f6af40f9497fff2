/*
 * Converts between UTF-8 and UTF-16 in two passes each. The first call, given a null-terminated
 * input (-1), measures the length with the terminator. The second fills a buffer of that size, and
 * the counted terminator is then dropped. For "ab" the measuring call returns 3, and the result
 * keeps 2.
 */
#include "platform/windows/Utf16.h"

#include <windows.h>

namespace Platform {

std::wstring Widen(const char* utf8)
{
    if (utf8 == nullptr || utf8[0] == '\0')
        return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    // A length of 0 means the call failed. The result is then empty, as it is for null or empty
    // input.
    if (length <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
    wide.pop_back(); // the terminator the call counted
    return wide;
}

std::string Narrow(const wchar_t* utf16)
{
    if (utf16 == nullptr || utf16[0] == L'\0')
        return std::string();
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16, -1, narrow.data(), length, nullptr, nullptr);
    narrow.pop_back();
    return narrow;
}

} // namespace Platform
