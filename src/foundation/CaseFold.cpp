/*
 * Letter case is folded by a binary search over the sorted CaseFoldPairs table. Texts are decoded
 * a character at a time with DecodeCharacter and folded one by one. The results are kept as UTF-32
 * (FoldedCharacters), re-encoded as UTF-8 (FoldedText) or compared pairwise (SameIgnoringCase).
 * FoldedText takes a byte-wise path for ASCII and copies a stray byte back unchanged.
 */
#include "foundation/CaseFold.h"

#include "foundation/CaseFoldTable.h"
#include "foundation/Utf8.h"

#include <algorithm>

char32_t FoldCase(char32_t c)
{
    const CaseFoldPair* end = CaseFoldPairs + CaseFoldPairCount;
    // lower_bound needs the table in ascending Character order; it yields the first pair not below
    // c, and a pair whose Character differs means c has no fold.
    const CaseFoldPair* found =
        std::lower_bound(CaseFoldPairs, end, c, [](const CaseFoldPair& pair, char32_t wanted) { return pair.Character < wanted; });
    return found != end && found->Character == c ? found->Folded : c;
}

std::u32string FoldedCharacters(const std::string& text)
{
    std::u32string folded;
    folded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t c;
        // The position moves on by the byte count DecodeCharacter reports for the character at
        // `at`.
        at += DecodeCharacter(text, at, c);
        folded += FoldCase(c);
    }
    return folded;
}

std::string FoldedText(const std::string& text)
{
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        // A byte below 0x80 is a whole character, so it is folded here without decoding.
        if (byte < 0x80) {
            // The fold of the ASCII letters is their lower case; the other characters stay.
            folded += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
            ++at;
            continue;
        }
        char32_t c;
        const std::size_t length = DecodeCharacter(text, at, c);
        // A stray byte decodes to StrayByteBase plus itself, so the byte at `at` is copied back
        // rather than encoded as that code point.
        if (c >= StrayByteBase)
            folded += text[at];
        else
            AppendUtf8(folded, FoldCase(c));
        at += length;
    }
    return folded;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x, y;
        i += DecodeCharacter(a, i, x);
        j += DecodeCharacter(b, j, y);
        if (FoldCase(x) != FoldCase(y))
            return false;
    }
    // Both texts must be used up: "ab" against "abc" leaves i at 2, the end of a, but j at 2 short
    // of 3, so the result is false.
    return i == a.size() && j == b.size();
}
