#include "foundation/Wildcard.h"

#include <cstddef>

namespace {

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Bytes of the character that starts at `at`: a lead byte and the continuation bytes
// after it. A stray continuation byte counts as a character of its own.
std::size_t CharacterLength(const std::string& text, std::size_t at)
{
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

} // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name)
{
    std::size_t p = 0, n = 0;
    // Where the last star stood and the name position it has swallowed up to. A later
    // mismatch only ever returns to the last star, which is what bounds the work: an
    // earlier star can never need a longer run than the one it already has.
    std::size_t starAt = std::string::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharacterLength(name, n);
            continue;
        }
        if (p < pattern.size() && FoldAscii(pattern[p]) == FoldAscii(name[n])) {
            ++p;
            ++n;
            continue;
        }
        if (starAt == std::string::npos)
            return false;
        p = starAt + 1;
        resumeAt += CharacterLength(name, resumeAt);
        n = resumeAt;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
