#include "foundation/FileNameRules.h"

#include <cstring>

namespace {

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
{
    const std::size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (UpperAscii(text[i]) != prefix[i])
            return false;
    return true;
}

bool IsPortDigit(const std::string& rest)
{
    // "1" to "9", or the superscripts one, two and three in UTF-8.
    return (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9') || rest == "\xC2\xB9" || rest == "\xC2\xB2" ||
           rest == "\xC2\xB3";
}

// The end of the device word at the start of `name`, or 0 when it has none.
std::size_t DeviceWordLength(const std::string& name)
{
    std::string word = name.substr(0, name.find('.'));
    while (!word.empty() && word.back() == ' ')
        word.pop_back();
    if (word.size() == 3 && (StartsWithIgnoringCase(word, "CON") || StartsWithIgnoringCase(word, "PRN") ||
                             StartsWithIgnoringCase(word, "AUX") || StartsWithIgnoringCase(word, "NUL")))
        return 3;
    if ((StartsWithIgnoringCase(word, "COM") || StartsWithIgnoringCase(word, "LPT")) && IsPortDigit(word.substr(3)))
        return word.size();
    return 0;
}

} // namespace

bool IsForbiddenInFileName(unsigned char c)
{
    switch (c) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return true;
    default:
        return c < 0x20 || c == 0x7F;
    }
}

bool IsReservedDeviceName(const std::string& name)
{
    return DeviceWordLength(name) != 0;
}

std::string CleanFileName(const std::string& name)
{
    std::string clean = name;
    for (char& c : clean)
        if (IsForbiddenInFileName(static_cast<unsigned char>(c)))
            c = '_';
    const std::size_t device = DeviceWordLength(clean);
    if (device != 0)
        clean.insert(device, 1, '_');
    return clean;
}
