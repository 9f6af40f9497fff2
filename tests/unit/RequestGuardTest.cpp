// The view server's request rules, case by case: what a browser on this machine sends
// passes, what a rebinding name, another site or a guessed token sends does not.
#include "view/RequestGuard.h"
#include "view/AnswerCache.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RequestGuard, HostMustNameThisServer)
{
    const struct {
        const char* host;
        bool own;
    } cases[] = {
        {"127.0.0.1:8080", true},      {"localhost:8080", true},        {"LocalHost:8080", true},
        {"127.0.0.1:80", false},       {"127.0.0.1:18080", false},      {"127.0.0.1", false},
        {"localhost", false},          {"evil.example:8080", false},    {"127.0.0.1.nip.io:8080", false},
        {"x127.0.0.1:8080", false},    {"[::1]:8080", false},           {"", false},
        {":8080", false},              {"localhost.:8080", false},      {"127.0.0.1:8080:8080", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOwnHost(c.host, 8080), c.own) << c.host;
}

TEST(RequestGuard, OriginMustBeAbsentOrThisServer)
{
    // An empty value, as when no Origin is sent, passes. Otherwise only http with one of the two
    // loopback names and the exact port counts, so "null", https and another port all fail.
    EXPECT_TRUE(IsOwnOrigin("", 8080));
    EXPECT_TRUE(IsOwnOrigin("http://127.0.0.1:8080", 8080));
    EXPECT_TRUE(IsOwnOrigin("http://localhost:8080", 8080));
    EXPECT_FALSE(IsOwnOrigin("null", 8080));
    EXPECT_FALSE(IsOwnOrigin("https://127.0.0.1:8080", 8080));
    EXPECT_FALSE(IsOwnOrigin("http://127.0.0.1:8081", 8080));
    EXPECT_FALSE(IsOwnOrigin("http://evil.example:8080", 8080));
}

TEST(RequestGuard, OtherPagesAreTold)
{
    // Only cross-site and same-site count as another page; same-origin, none and an empty value do
    // not.
    EXPECT_TRUE(IsFromOtherPage("cross-site"));
    EXPECT_TRUE(IsFromOtherPage("same-site"));
    EXPECT_FALSE(IsFromOtherPage("same-origin"));
    EXPECT_FALSE(IsFromOtherPage("none"));
    EXPECT_FALSE(IsFromOtherPage(""));
}

TEST(RequestGuard, TokensAreLongRandomAndComparedWhole)
{
    // A hundred tokens, each 64 lowercase hex digits, must all differ.
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string token = NewAccessToken();
        EXPECT_EQ(token.size(), 64u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 100u);
    const std::string token = NewAccessToken();
    EXPECT_TRUE(SameToken(token, token));
    EXPECT_FALSE(SameToken(token.substr(0, 63), token));
    EXPECT_FALSE(SameToken(token + "0", token));
    // Two empty strings are not the same token, so an empty value never matches.
    EXPECT_FALSE(SameToken("", ""));
    std::string changed = token;
    // Flips the last digit between '0' and '1', so the copy always differs from the token in
    // exactly its final character.
    changed.back() = changed.back() == '0' ? '1' : '0';
    EXPECT_FALSE(SameToken(changed, token));
}

TEST(RequestGuard, CookieIsFoundByItsWholeName)
{
    // The name must match whole: skyrend_view_8080 shares the prefix but is skipped, a name with
    // extra leading text is not found, and a cookie with no '=' gives an empty value.
    EXPECT_EQ(CookieValue("a=1; skyrend_view_80=tok; b=2", "skyrend_view_80"), "tok");
    EXPECT_EQ(CookieValue("skyrend_view_8080=x;skyrend_view_80=y", "skyrend_view_80"), "y");
    EXPECT_EQ(CookieValue("xskyrend_view_80=z", "skyrend_view_80"), "");
    EXPECT_EQ(CookieValue("", "skyrend_view_80"), "");
    EXPECT_EQ(CookieValue("skyrend_view_80", "skyrend_view_80"), "");
    // Each port gets its own cookie name, so servers on different ports do not read each other's
    // tokens.
    EXPECT_NE(TokenCookieName(80), TokenCookieName(8080));
}

TEST(AnswerCache, KeepsTheRecentWithinItsBound)
{
    // The bound of 10 counts the bytes of the stored answers: two answers of 4 fit, a third pushes
    // the total to 12.
    AnswerCache cache(10);
    const auto bytes = [](std::size_t n) { return std::make_shared<const std::string>(n, 'x'); };
    cache.Keep(0, 1, bytes(4));
    cache.Keep(0, 2, bytes(4));
    ASSERT_TRUE(cache.Find(0, 1)); // now the most recent
    cache.Keep(1, 1, bytes(4));    // 12 bytes: the least recent (0, 2) goes
    EXPECT_TRUE(cache.Find(0, 1));
    EXPECT_FALSE(cache.Find(0, 2));
    EXPECT_TRUE(cache.Find(1, 1));
    cache.Keep(0, 3, bytes(11)); // larger than the bound: not kept, nothing dropped
    EXPECT_FALSE(cache.Find(0, 3));
    EXPECT_TRUE(cache.Find(1, 1));
    // Parts of one texture are answers of their own.
    cache.Keep(1, 1, bytes(1), 5);
    // The whole-texture answer keeps its 4 bytes beside part 5's single byte, and part 6 was never
    // kept.
    EXPECT_EQ(cache.Find(1, 1)->size(), 4u);
    EXPECT_EQ(cache.Find(1, 1, 5)->size(), 1u);
    EXPECT_FALSE(cache.Find(1, 1, 6));
}

} // namespace
