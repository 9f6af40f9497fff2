/*
 * Forbidden bytes are tested by a fixed set plus control codes. Device words are found by
 * Platform::DeviceWordLength and marked with an inserted '_'. The same-name key is the FoldedText
 * of the name passed through Platform::FileNameKey.
 */
#include "foundation/FileNameRules.h"

#include "foundation/CaseFold.h"
#include "platform/Platform.h"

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
    return Platform::DeviceWordLength(name) != 0;
}

std::string CleanFileName(const std::string& name)
{
    std::string clean = name;
    for (char& c : clean)
        if (IsForbiddenInFileName(static_cast<unsigned char>(c)))
            c = '_';
    // Forbidden characters are replaced first, so the device check sees the cleaned name.
    const std::size_t device = Platform::DeviceWordLength(clean);
    if (device != 0)
        clean.insert(device, 1, '_');
    return clean;
}

std::string SameNameKey(const std::string& name)
{
    return Platform::FileNameKey(FoldedText(name));
}
