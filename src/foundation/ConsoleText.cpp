/*
 * The text is copied byte by byte. Each C0 control and DEL becomes '?', and the UTF-8 pair of a C1
 * control (0xC2 then 0x80 to 0x9F) becomes one '?'.
 */
#include "foundation/ConsoleText.h"

std::string ConsoleSafe(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // At the last byte `next` is 0, so a lone trailing 0xC2 is kept as it is.
        if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            shown += '?';
            ++i;
        } else {
            shown += byte < 0x20 || byte == 0x7F ? '?' : text[i];
        }
    }
    return shown;
}
