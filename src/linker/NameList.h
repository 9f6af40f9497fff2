// The text list pilk-build reads: one record per line, a key (decimal, or hexadecimal
// after "0x"), then a tab or spaces, then the name, which is the rest of the line
// without its line end ("\n" or "\r\n"), 0 to 255 bytes. Blank lines and lines whose
// first non-blank character is '#' are skipped; blanks before the key are allowed.
#pragma once

#include "linker/PilkWriter.h"

#include <string>
#include <vector>

namespace Pilk {

struct NameListResult {
    std::vector<NameEntry> Entries; // ascending by key
    // On failure: the 1-based line at fault and what is wrong with it.
    unsigned Line = 0;
    std::string Message;
    bool Ok() const { return Line == 0 && Message.empty(); }
};

// Parses the whole list; stops at the first bad line (a bad key, a key given twice, or a
// name over 255 bytes). On success the entries are sorted by key.
NameListResult ParseNameList(const std::string& text);

} // namespace Pilk
