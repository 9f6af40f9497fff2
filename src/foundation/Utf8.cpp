/*
 * Decodes UTF-8 one character at a time, checks and cuts strings on character boundaries, and
 * turns Windows-1252 text into UTF-8. DecodeCharacter is the shared step: IsValidUtf8 and CutUtf8
 * walk a string by the lengths it returns. Windows1252ToUtf8 maps each byte to a code point and
 * writes it through AppendUtf8.
 */
#include "foundation/Utf8.h"

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Windows-1252 for 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

std::size_t DecodeCharacter(const std::string& text, std::size_t at, char32_t& character)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    // Any byte that does not start a well-formed sequence is reported as StrayByteBase plus its
    // value and consumes one byte, so callers always advance.
    character = StrayByteBase + lead;
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    std::size_t length;
    char32_t value, smallest;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms. For example, C3 A9
    // gives (0x03 << 6) | 0x29 = 0xE9 in two bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return 1;
    }
    if (text.size() - at < length)
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(next))
            return 1;
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past 0x10FFFF that an F4
    // lead can reach, and UTF-16 surrogates.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 1;
    character = value;
    return length;
}

bool IsValidUtf8(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        char32_t character;
        at += DecodeCharacter(text, at, character);
        if (character >= StrayByteBase)
            return false;
    }
    return true;
}

void AppendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Windows1252ToUtf8(const std::string& text)
{
    std::string utf8;
    utf8.reserve(text.size() * 2);
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Bytes 0x80 to 0x9F go through the table; every other byte becomes the code point of the
        // same value.
        AppendUtf8(utf8, byte >= 0x80 && byte < 0xA0 ? char32_t{HighControls[byte - 0x80]} : char32_t{byte});
    }
    return utf8;
}

std::string CutUtf8(const std::string& text, std::size_t bytes)
{
    std::size_t end = 0;
    while (end < text.size()) {
        char32_t character;
        const std::size_t length = DecodeCharacter(text, end, character);
        // Stops before a character that would cross the limit, so cutting "aé" (3 bytes) to 2
        // gives "a".
        if (end + length > bytes)
            break;
        end += length;
    }
    return text.substr(0, end);
}
