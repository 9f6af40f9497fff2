// The simple case folding of the Unicode Character Database, generated from its
// CaseFolding.txt (tools/unicode/make_case_fold_table.py): every character that has a
// folded form other than itself, in ascending order.
#pragma once

#include <cstddef>

struct CaseFoldPair {
    char32_t Character;
    char32_t Folded;
};

extern const CaseFoldPair CaseFoldPairs[];
extern const std::size_t CaseFoldPairCount;
