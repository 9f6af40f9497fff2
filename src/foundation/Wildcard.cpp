#include "foundation/Wildcard.h"

#include "foundation/CaseFold.h"
#include "foundation/Utf8.h"

#include <cstddef>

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
        char32_t wanted = 0, found = 0;
        const std::size_t nameStep = DecodeCharacter(name, n, found);
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += nameStep;
            continue;
        }
        if (p < pattern.size()) {
            const std::size_t patternStep = DecodeCharacter(pattern, p, wanted);
            if (FoldCase(wanted) == FoldCase(found)) {
                p += patternStep;
                n += nameStep;
                continue;
            }
        }
        if (starAt == std::string::npos)
            return false;
        p = starAt + 1;
        char32_t skipped;
        resumeAt += DecodeCharacter(name, resumeAt, skipped);
        n = resumeAt;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
