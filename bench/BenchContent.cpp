/*
 * Fills a level one unit at a time. Each unit after the first either copies an earlier unit or
 * takes fresh bytes from the generator, eight at a time. Bytes past the last whole unit get a
 * fixed fill.
 */
#include "BenchContent.h"

#include <algorithm>
#include <cstring>

namespace bench {

void FillLevel(std::vector<std::uint8_t>& bytes, std::size_t unitsAcross, const ContentStyle& style, Random& random)
{
    const std::size_t unit = style.unitBytes;
    const std::size_t units = bytes.size() / unit;
    const std::size_t rowBytes = std::max<std::size_t>(1, unitsAcross) * unit;
    const std::uint32_t repeatPerMille = static_cast<std::uint32_t>(style.repeatShare * 1000.0);
    for (std::size_t u = 0; u < units; ++u) {
        std::uint8_t* out = bytes.data() + u * unit;
        const std::size_t at = u * unit;
        if (u > 0 && random.Below(1000) < repeatPerMille) {
            // A copy from above needs a whole row before it, so units on the first row always copy
            // the unit to their left.
            const bool above = at >= rowBytes && (random.Next() & 1);
            std::memcpy(out, out - (above ? rowBytes : unit), unit);
        } else {
            for (std::size_t i = 0; i < unit; i += 8) {
                const std::uint64_t r = random.Next();
                std::memcpy(out + i, &r, std::min<std::size_t>(8, unit - i));
            }
        }
        // Stamps the constant half over whatever the unit got, repeated or fresh.
        if (style.opaqueAlphaHalf && unit == 16) {
            static const std::uint8_t opaque[8] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
            std::memcpy(out, opaque, sizeof opaque);
        }
    }
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(units * unit), bytes.end(), std::uint8_t{0x55});
}

} // namespace bench
