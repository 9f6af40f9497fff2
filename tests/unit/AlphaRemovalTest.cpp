#include "texture/AlphaRemoval.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Every block of the level gets FF FF 00 00 00 00 00 00 as its alpha half; colour halves
// and the bytes after the level stay as they were. Levels below 4 x 4 are one block.
TEST(AlphaRemoval, RewritesTheAlphaHalfOfEveryBlockOfTheLevelOnly)
{
    struct Case {
        std::uint32_t w, h;
        std::size_t blocks;
    };
    const Case cases[] = {{1, 1, 1}, {2, 2, 1}, {4, 4, 1}, {5, 3, 2}, {8, 8, 4}, {16, 4, 4}, {12, 9, 9}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data(c.blocks * 16 + 24);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = std::uint8_t(i * 7 + 3);
        const std::vector<std::uint8_t> stored = data;
        RemoveLevelAlpha(c.w, c.h, data.data());
        for (std::size_t i = 0; i < data.size(); ++i) {
            std::uint8_t expected = stored[i];
            if (i < c.blocks * 16 && i % 16 < 8)
                expected = i % 16 < 2 ? 0xFF : 0x00;
            ASSERT_EQ(data[i], expected) << c.w << "x" << c.h << " byte " << i;
        }
    }
}
