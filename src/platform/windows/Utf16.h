// The tool keeps UTF-8 inside; the wide (W) calls of Windows take UTF-16. These two
// conversions are the only place the encodings meet.
#pragma once

#include <string>

namespace Platform {

std::wstring Widen(const char* utf8);
std::string Narrow(const wchar_t* utf16);

} // namespace Platform
