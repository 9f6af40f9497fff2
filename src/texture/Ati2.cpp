#include "texture/Ati2.h"

#include "app/Options.h"
#include "foundation/ByteOrder.h"
#include "texture/Ati2Block.h"
#include "texture/FlipBlocks.h"

#include <algorithm>

void ATI2::Convert()
{
    if (Output == nullptr || Output->Pixels == nullptr || Output->Size == 0)
        return;
    const bool flip = FlipNormals == 1;
    // After the flip the image's rows sit at the bottom of the block grid, under the
    // padding rows of the last block row; shifting every block up by the padding keeps
    // the image's own rows and drops the padding.
    std::int64_t shift = 0;
    if (flip) {
        FlipBlocks(Width, Height, Source);
        shift = std::int64_t{4} * BlocksDown - Height;
    }
    for (std::uint32_t by = 0; by < BlocksDown; ++by)
        for (std::uint32_t bx = 0; bx < BlocksAcross; ++bx)
            ATI2::ConvertBlock(static_cast<std::int32_t>(4 * bx), static_cast<std::int32_t>(4 * std::int64_t{by} - shift));
    Output->Complete = true;
}

void ATI2::ConvertBlock(std::int32_t x, std::int32_t y)
{
    const DecodedBlock block = DecodeBlock(Source);
    const std::uint8_t* const thirdComponent = ThirdComponentTable();
    const std::int64_t columns = std::min<std::int64_t>(4, std::int64_t{Width} - x);
    const std::int64_t rowEnd = std::min<std::int64_t>(4, std::int64_t{Height} - y);
    for (std::int64_t r = std::max<std::int64_t>(0, -y); r < rowEnd; ++r) {
        unsigned char* out = Output->Pixels + ((y + r) * std::int64_t{Width} + x) * 4;
        for (std::int64_t c = 0; c < columns; ++c, out += 4) {
            const unsigned k = static_cast<unsigned>(4 * r + c);
            const std::uint32_t first = block.First[k], second = block.Second[k];
            StoreLE32(out, 0xFFu | (first << 8) | (second << 16) |
                               (std::uint32_t{thirdComponent[first * 256 + second]} << 24));
        }
    }
    Source += Ati2BlockBytes;
}
