// The pieces of a Windows command line: UTF-16 text and the quoting the C runtime undoes.
#pragma once

#include <string>

namespace support {

std::wstring Widen(const std::string& utf8);
// The quoting that CommandLineToArgvW and the C runtime undo: backslashes count only
// before a quote.
std::wstring Quote(const std::wstring& argument);

} // namespace support
