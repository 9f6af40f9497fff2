#include "foundation/CaseFold.h"

#include "foundation/Utf8.h"

namespace {

bool In(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last;
}

// Upper case and lower case alternate in these runs: the capital first.
char32_t FoldPair(char32_t c, bool capitalIsEven)
{
    return (c % 2 == 0) == capitalIsEven ? c + 1 : c;
}

char32_t FoldLatin(char32_t c)
{
    if (In(c, 'A', 'Z') || In(c, 0xC0, 0xD6) || In(c, 0xD8, 0xDE))
        return c + 0x20;
    if (c == 0xB5)
        return 0x3BC; // the micro sign folds to mu
    if (In(c, 0x100, 0x12F) || In(c, 0x132, 0x137) || In(c, 0x14A, 0x177))
        return FoldPair(c, true);
    if (In(c, 0x139, 0x148) || In(c, 0x179, 0x17E))
        return FoldPair(c, false);
    if (c == 0x178)
        return 0xFF;
    if (c == 0x17F)
        return 's'; // long s
    return c;
}

char32_t FoldGreek(char32_t c)
{
    if (In(c, 0x391, 0x3A1) || In(c, 0x3A3, 0x3AB))
        return c + 0x20;
    if (In(c, 0x388, 0x38A))
        return c + 0x25;
    if (In(c, 0x370, 0x373) || c == 0x376 || In(c, 0x3D8, 0x3EF))
        return FoldPair(c, true);
    if (In(c, 0x3FD, 0x3FF))
        return c - 0x82;
    switch (c) {
    case 0x37F: return 0x3F3;
    case 0x386: return 0x3AC;
    case 0x38C: return 0x3CC;
    case 0x38E: return 0x3CD;
    case 0x38F: return 0x3CE;
    case 0x3C2: return 0x3C3; // final sigma
    case 0x3CF: return 0x3D7;
    case 0x3D0: return 0x3B2;
    case 0x3D1: return 0x3B8;
    case 0x3D5: return 0x3C6;
    case 0x3D6: return 0x3C0;
    case 0x3F0: return 0x3BA;
    case 0x3F1: return 0x3C1;
    case 0x3F4: return 0x3B8;
    case 0x3F5: return 0x3B5;
    case 0x3F7: return 0x3F8;
    case 0x3F9: return 0x3F2;
    case 0x3FA: return 0x3FB;
    default: return c;
    }
}

char32_t FoldCyrillic(char32_t c)
{
    if (In(c, 0x400, 0x40F))
        return c + 0x50;
    if (In(c, 0x410, 0x42F))
        return c + 0x20;
    if (In(c, 0x460, 0x481) || In(c, 0x48A, 0x4BF) || In(c, 0x4D0, 0x52F))
        return FoldPair(c, true);
    if (c == 0x4C0)
        return 0x4CF;
    if (In(c, 0x4C1, 0x4CE))
        return FoldPair(c, false);
    return c;
}

} // namespace

char32_t FoldCase(char32_t c)
{
    if (c < 0x180)
        return FoldLatin(c);
    if (In(c, 0x370, 0x3FF))
        return FoldGreek(c);
    if (In(c, 0x400, 0x52F))
        return FoldCyrillic(c);
    return c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x, y;
        i += DecodeCharacter(a, i, x);
        j += DecodeCharacter(b, j, y);
        if (FoldCase(x) != FoldCase(y))
            return false;
    }
    return i == a.size() && j == b.size();
}
