// The same on every system: names are made alike everywhere, so the rule of the one
// system that has device words is kept by all.
#include "platform/Platform.h"

namespace Platform {

namespace {

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringCase(const std::string& word, const char* upper)
{
    std::size_t i = 0;
    for (; i < word.size() && upper[i] != '\0'; ++i)
        if (UpperAscii(word[i]) != upper[i])
            return false;
    return i == word.size() && upper[i] == '\0';
}

bool IsPortDigit(const std::string& rest)
{
    // "0" to "9" (Windows' own list of reserved names has COM0 and LPT0, though not every
    // version opens them as devices), or the superscripts one, two and three in UTF-8.
    return (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9') || rest == "\xC2\xB9" || rest == "\xC2\xB2" ||
           rest == "\xC2\xB3";
}

} // namespace

std::size_t DeviceWordLength(const std::string& name)
{
    std::string word = name.substr(0, name.find('.'));
    while (!word.empty() && word.back() == ' ')
        word.pop_back();
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (EqualsIgnoringCase(word, device))
            return word.size();
    if (word.size() >= 4 && (EqualsIgnoringCase(word.substr(0, 3), "COM") || EqualsIgnoringCase(word.substr(0, 3), "LPT")) &&
        IsPortDigit(word.substr(3)))
        return word.size();
    return 0;
}

} // namespace Platform
