// Text from outside the tool (paths, names, the command line) as it may be shown on a
// console: a control character could move the cursor, clear the screen or retitle the
// window.
#pragma once

#include <string>

// `text` with each control character shown as '?': the C0 controls (below 0x20), DEL,
// and the C1 controls U+0080 to U+009F written in UTF-8. Every other byte stays.
std::string ConsoleSafe(const std::string& text);
