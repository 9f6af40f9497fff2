// Letter case as the tool ignores it when it compares names: the simple case folding of
// the Unicode Character Database (CaseFoldTable), the same on every system.
#pragma once

#include <string>

// The folded form of one Unicode character; anything without one is itself.
char32_t FoldCase(char32_t character);

// Every character of the UTF-8 text folded, a byte that is no UTF-8 as StrayByteBase plus
// itself: two texts give the same result exactly when SameIgnoringCase holds, so it can
// key a table of names.
std::u32string FoldedCharacters(const std::string& text);

// The UTF-8 text with every character folded, a byte that is no UTF-8 kept as it is: two
// texts give the same result exactly when SameIgnoringCase holds.
std::string FoldedText(const std::string& text);

// True when the two UTF-8 texts are equal once every character is folded. Bytes that are
// no UTF-8 compare as they are.
bool SameIgnoringCase(const std::string& a, const std::string& b);
