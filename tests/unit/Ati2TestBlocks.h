// Test helper: builds ATI2 blocks that decode to chosen pixel values, so expected
// outputs can be stated as values rather than as the decoder's own arithmetic.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ati2test {

// One 8-byte half whose 16 values all lie within 8 consecutive values. With e0 = base + 7
// and e1 = base the eight-entry palette is exactly base + 7, base, base + 6, ..., base + 1.
inline void EncodeHalf(const std::uint8_t values[16], std::uint8_t* half)
{
    const std::uint8_t low = *std::min_element(values, values + 16);
    const std::uint8_t high = *std::max_element(values, values + 16);
    if (high - low > 7)
        throw std::invalid_argument("values of one half must span at most 8");
    const unsigned base = std::min<unsigned>(low, 248);
    half[0] = std::uint8_t(base + 7);
    half[1] = std::uint8_t(base);
    std::uint64_t indices = 0;
    for (unsigned k = 0; k < 16; ++k) {
        const unsigned offset = values[k] - base;
        const unsigned index = offset == 0 ? 1 : offset == 7 ? 0 : 8 - offset;
        indices |= std::uint64_t{index} << (3 * k);
    }
    for (unsigned i = 0; i < 6; ++i)
        half[2 + i] = std::uint8_t(indices >> (8 * i));
}

// A level of w x h pixels (whole blocks, padding included) whose pixel (x, y) decodes to
// (first(x, y), second(x, y)); x and y run over the whole block grid.
template <typename FirstFn, typename SecondFn>
std::vector<std::uint8_t> EncodeLevel(int w, int h, FirstFn first, SecondFn second)
{
    const int across = std::max(1, (w + 3) / 4), down = std::max(1, (h + 3) / 4);
    std::vector<std::uint8_t> level(std::size_t(across) * down * 16);
    for (int by = 0; by < down; ++by)
        for (int bx = 0; bx < across; ++bx) {
            std::uint8_t a[16], b[16];
            for (int k = 0; k < 16; ++k) {
                a[k] = first(4 * bx + k % 4, 4 * by + k / 4);
                b[k] = second(4 * bx + k % 4, 4 * by + k / 4);
            }
            std::uint8_t* block = level.data() + (std::size_t(by) * across + bx) * 16;
            EncodeHalf(a, block);
            EncodeHalf(b, block + 8);
        }
    return level;
}

// Values that differ from pixel to pixel within each block (rows by the first channel,
// columns by the second) and from block to block, padding included.
inline std::uint8_t PatternFirst(int x, int y)
{
    const int block = (y / 4) * 97 + x / 4;
    return std::uint8_t((block * 37) % 240 + 8 + (y % 4) * 2 + (x % 4) / 2);
}

inline std::uint8_t PatternSecond(int x, int y)
{
    const int block = (y / 4) * 97 + x / 4;
    return std::uint8_t((block * 91 + 50) % 240 + 8 + (x % 4) * 2 + (y % 4) / 2);
}

} // namespace ati2test
