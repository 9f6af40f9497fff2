/*
 * Provides the checks the server applies to each request: making an access token and comparing it
 * in constant time, finding the token's cookie by a per-port name, and requiring Host and Origin
 * to name the loopback address on this port. It also reads Sec-Fetch-Site to tell whether another
 * site's page made the request.
 */
#include "view/RequestGuard.h"

#include <cctype>
#include <random>

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string NewAccessToken()
{
    static const char Hex[] = "0123456789abcdef";
    std::random_device source;
    std::string token;
    // Each 32-bit word gives 8 hexadecimal digits, lowest nibble first; 8 words make 64 digits.
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t word = source();
        for (int shift = 0; shift < 32; shift += 4)
            token += Hex[(word >> shift) & 15];
    }
    return token;
}

bool SameToken(std::string_view given, std::string_view token)
{
    // An empty token matches nothing, so an empty given value is never accepted.
    if (given.size() != token.size() || token.empty())
        return false;
    unsigned difference = 0;
    for (std::size_t i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>(given[i]) ^ static_cast<unsigned char>(token[i]);
    return difference == 0;
}

std::string TokenCookieName(int port)
{
    return "skyrend_view_" + std::to_string(port);
}

std::string CookieValue(std::string_view header, std::string_view name)
{
    // Pairs split on ';', with names and values trimmed of spaces and tabs. The first pair with
    // the name wins, and a pair without '=' is skipped: in "a=1; b = 2", b gives "2".
    while (!header.empty()) {
        const std::size_t end = header.find(';');
        const std::string_view pair = Trimmed(header.substr(0, end));
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && Trimmed(pair.substr(0, equals)) == name)
            return std::string(Trimmed(pair.substr(equals + 1)));
        if (end == std::string_view::npos)
            break;
        header.remove_prefix(end + 1);
    }
    return std::string();
}

bool IsOwnHost(std::string_view host, int port)
{
    const std::string suffix = ":" + std::to_string(port);
    if (host.size() <= suffix.size() || host.substr(host.size() - suffix.size()) != suffix)
        return false;
    const std::string_view name = host.substr(0, host.size() - suffix.size());
    return name == "127.0.0.1" || EqualIgnoringCase(name, "localhost");
}

bool IsOwnOrigin(std::string_view origin, int port)
{
    // An absent Origin passes here; only a present one must name this server.
    if (origin.empty())
        return true;
    const std::string_view scheme = "http://";
    return origin.substr(0, scheme.size()) == scheme && IsOwnHost(origin.substr(scheme.size()), port);
}

bool IsFromOtherPage(std::string_view fetchSite)
{
    // "same-origin", "none" and an absent header all count as this server's own page.
    return fetchSite == "same-site" || fetchSite == "cross-site";
}
