#include "foundation/Wildcard.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

const MatchCase Cases[] = {
    {"rock*", "rock_large", true},
    {"rock*", "rock", true},
    {"rock*", "bedrock", false},        // the whole name must match
    {"*rock", "bedrock", true},
    {"rock", "rock_large", false},
    {"ROCK_*", "rock_large", true},     // letters match in either case
    {"r?ck", "rock", true},
    {"r?ck", "rck", false},
    {"r?ck", "roock", false},
    {"*", "", true},
    {"?", "", false},
    {"**a**", "a", true},
    {"*a*b", "xaxxab", true},           // the first `a` is not the one that fits
    {"*a*b", "xaxxa", false},
    {"a*b*c", "abbbcbc", true},
    {"1003", "1003", true},
    {"10?3", "1013", true},
    {"?x", "éx", true},                 // `?` takes a whole character
    {"é*", "ÉTÉ", true},                // letters beyond ASCII fold too
    {"jÉ*", "Jérôme", true},
    {"jérôme*", "JÉRÔME_2", true},
    {"ΣΊΣΥΦΟΣ", "σίσυφος", true},         // final sigma included
    {"пРиВеТ?", "Привет!", true},
    {"ÿ", "Ÿ", true},                   // Latin-1 and Latin Extended-A are one pair
    {"ß", "SS", false},                 // simple folding: one character stays one
    {"e", "é", false},
    {"caf\xE9", "caf\xC3\xA9", false},   // a byte that is no UTF-8 matches only itself
    {"caf?", "caf\xE9", true},
    {"caf\xE9", "caf\xE9", true},
    {"*é", "caffé", true},
};

TEST(Wildcard, MatchesTheWholeName)
{
    for (const MatchCase& c : Cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
}

TEST(Wildcard, ManyStarsAgainstALongNameStayPolynomial)
{
    // Naive backtracking takes exponential time here; the suite's time limit would stop it.
    const std::string name(200000, 'a');
    EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(WildcardMatch("*a*a*a*a*a*a*a*a*a*a*", name));
}

} // namespace
