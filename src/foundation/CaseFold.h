// Letter case as the tool ignores it when it compares names: simple case folding for
// ASCII, the Latin-1 Supplement, Latin Extended-A, Greek and Cyrillic. Letters of other
// scripts compare as they are.
#pragma once

#include <string>

// The folded (lower-case) form of one Unicode character; anything without one is itself.
char32_t FoldCase(char32_t character);

// True when the two UTF-8 texts are equal once every character is folded. Bytes that are
// no UTF-8 compare as they are.
bool SameIgnoringCase(const std::string& a, const std::string& b);
