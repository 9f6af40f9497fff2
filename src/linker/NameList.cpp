/*
 * Turns the text name list into entries sorted by key, one line at a time. Blank and '#' lines are
 * skipped, ParseKey reads the key, and either one tab or a run of spaces is taken as the
 * separator. The first bad line ends the parse, with its number and a message. A map from each key
 * to its line catches a key given twice.
 */
#include "linker/NameList.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace Pilk {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

int DigitValue(char c, unsigned base)
{
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v >= 0 && static_cast<unsigned>(v) < base ? v : -1;
}

// Parses the key at line[pos...], which ends at a blank or the end of the line.
bool ParseKey(const std::string& line, std::size_t& pos, std::uint32_t& key)
{
    unsigned base = 10;
    // The prefix is taken only when both characters are present; "0x" on its own then reads no
    // digits and fails.
    if (line.compare(pos, 2, "0x") == 0 || line.compare(pos, 2, "0X") == 0) {
        base = 16;
        pos += 2;
    }
    std::uint64_t value = 0;
    const std::size_t start = pos;
    for (; pos < line.size() && !IsBlank(line[pos]); ++pos) {
        const int digit = DigitValue(line[pos], base);
        if (digit < 0)
            return false;
        value = value * base + static_cast<unsigned>(digit);
        // Checked after each digit in 64 bits, so 4294967295 passes and 4294967296 fails.
        if (value > UINT32_MAX)
            return false;
    }
    key = static_cast<std::uint32_t>(value);
    // A key with no digits fails here; a character outside the base, such as the 'a' in "12a", has
    // already failed above.
    return pos > start;
}

} // namespace

NameListResult ParseNameList(const std::string& text)
{
    NameListResult result;
    std::unordered_map<std::uint32_t, unsigned> lineOfKey;
    unsigned lineNumber = 0;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        ++lineNumber;
        std::size_t lineEnd = text.find('\n', lineStart);
        const std::size_t next = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = next;
        // A line ending in "\r\n" loses its '\r', so the name never keeps it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        std::size_t pos = 0;
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        if (pos == line.size() || line[pos] == '#')
            continue;

        NameEntry entry;
        if (!ParseKey(line, pos, entry.Key)) {
            result.Line = lineNumber;
            result.Message = "bad key (expected a decimal number or 0x and hexadecimal digits, up to 4294967295)";
            return result;
        }
        // Only one tab is consumed, so "5<tab><space>x" keeps the name " x"; after spaces, all of
        // them are consumed.
        if (pos < line.size() && line[pos] == '\t')
            ++pos;
        else
            while (pos < line.size() && line[pos] == ' ')
                ++pos;
        entry.Name = line.substr(pos);
        if (entry.Name.size() > MaxNameLength) {
            result.Line = lineNumber;
            result.Message = "name is " + std::to_string(entry.Name.size()) + " bytes long; at most 255 are allowed";
            return result;
        }
        // emplace keeps the first line given for a key, and the message names that line.
        const auto seen = lineOfKey.emplace(entry.Key, lineNumber);
        if (!seen.second) {
            result.Line = lineNumber;
            result.Message = "key " + std::to_string(entry.Key) + " is already given on line " +
                             std::to_string(seen.first->second);
            return result;
        }
        result.Entries.push_back(std::move(entry));
    }
    // Sorted only at the end, since every key is unique by now and lines may list them in any
    // order.
    std::sort(result.Entries.begin(), result.Entries.end(),
              [](const NameEntry& a, const NameEntry& b) { return a.Key < b.Key; });
    return result;
}

} // namespace Pilk
