/*
 * Assembles the two scrambling keys into one ScrambleKeys on the first call to Keys, and returns
 * that same object on every later call. The header constants fill HeaderKey's 4, 4 and 2 bytes,
 * and the eight words fill DataKey's 32, each stored little-endian.
 */
#include "linker/PilkKeys.h"

#include "foundation/ByteOrder.h"

namespace Pilk {
namespace {

constexpr std::uint32_t HeaderKeyHead = 0x4683A096u;
constexpr std::uint32_t HeaderKeyMiddle = 0x2B7E0A05u;
constexpr std::uint16_t HeaderKeyTail = 0xD249u;

constexpr std::uint32_t DataKeyWords[8] = {
    0x8E199934u, 0xC78E76F1u, 0x4812A914u, 0xB7BC04FCu,
    0x9A460CE4u, 0x8B732CE9u, 0xC503297Cu, 0xDF845ADCu,
};

ScrambleKeys Assemble()
{
    ScrambleKeys keys{};
    StoreLE32(keys.HeaderKey, HeaderKeyHead);
    StoreLE32(keys.HeaderKey + 4, HeaderKeyMiddle);
    StoreLE16(keys.HeaderKey + 8, HeaderKeyTail);
    for (std::size_t i = 0; i < 8; ++i)
        StoreLE32(keys.DataKey + 4 * i, DataKeyWords[i]);
    return keys;
}

} // namespace

const ScrambleKeys& Keys()
{
    static const ScrambleKeys keys = Assemble();
    return keys;
}

} // namespace Pilk
