// Who may talk to the view server: the rules every request passes before it is
// answered. A page of any other site, a name that resolves to the loopback address (DNS
// rebinding) and a local user without the address are all refused.
#pragma once

#include <string>
#include <string_view>

// A new access token: 32 random bytes as 64 hexadecimal digits.
std::string NewAccessToken();
// Compares in a time that does not depend on where the first difference lies.
bool SameToken(std::string_view given, std::string_view token);

// The cookie that carries the token, one name per port: a browser keeps cookies by host,
// not by port, and two servers must not replace each other's.
std::string TokenCookieName(int port);
// The value of cookie `name` in a Cookie header; empty when absent.
std::string CookieValue(std::string_view header, std::string_view name);

// True when a Host header names this server as the browser reached it: 127.0.0.1:<port>
// or localhost:<port> (any letter case).
bool IsOwnHost(std::string_view host, int port);
// True when an Origin header is absent or names this server (http://127.0.0.1:<port> or
// http://localhost:<port>).
bool IsOwnOrigin(std::string_view origin, int port);
// True when a Sec-Fetch-Site header says another site's page made the request (a server
// on another port of this machine is the same site, and still not this one).
bool IsFromOtherPage(std::string_view fetchSite);
