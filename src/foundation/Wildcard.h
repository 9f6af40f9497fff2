// Matching a name against a pattern a user typed: `*` stands for any run of characters,
// `?` for exactly one, letters match in either case (as CaseFold.h folds them), and the
// whole name must match.
#pragma once

#include <string>

// True when `pattern` matches all of `name`. Both are UTF-8; `?` takes one whole
// character, however many bytes it has, and a byte that is no UTF-8 matches only itself
// (or `?`). Runs in O(name x pattern) time at worst, whatever the pattern: no recursion,
// no exponential blow-up on runs of stars.
bool WildcardMatch(const std::string& pattern, const std::string& name);
