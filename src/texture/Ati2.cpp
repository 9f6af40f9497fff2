#include "texture/Ati2.h"

#include "texture/Ati2Block.h"
#include "texture/FlipBlocks.h"

#include <algorithm>
#include <cstring>

void ATI2::Convert()
{
    if (Output == nullptr || Output->Pixels == nullptr || Output->Size == 0)
        return;
    // After the flip the image's rows sit at the bottom of the block grid, under the
    // padding rows of the last block row; shifting every block up by the padding keeps
    // the image's own rows and drops the padding.
    std::int64_t shift = 0;
    if (Flip) {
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
    // DecodeBlock's work, fused with the pixel stores so no pair is stored twice.
    std::uint8_t firstPalette[8], secondPalette[8];
    BuildPalette(Source[0], Source[1], firstPalette);
    BuildPalette(Source[8], Source[9], secondPalette);
    const std::uint64_t firstIndices = LoadIndices(Source), secondIndices = LoadIndices(Source + 8);
    const std::array<std::uint8_t, 4>* const pixels = NormalPixelTable();
    const auto storePixel = [&](unsigned char* out, unsigned k) {
        const unsigned first = firstPalette[(firstIndices >> (3 * k)) & 7];
        const unsigned second = secondPalette[(secondIndices >> (3 * k)) & 7];
        std::memcpy(out, pixels[first << 8 | second].data(), 4);
    };

    const std::size_t rowBytes = std::size_t{Width} * 4;
    const int columns = static_cast<int>(std::min<std::int64_t>(4, std::int64_t{Width} - x));
    const int rowBegin = y < 0 ? -y : 0;
    const int rowEnd = static_cast<int>(std::min<std::int64_t>(4, std::int64_t{Height} - y));
    unsigned char* row = Output->Pixels + (static_cast<std::int64_t>(y) + rowBegin) * static_cast<std::int64_t>(rowBytes) +
                         std::int64_t{x} * 4;
    if (columns == 4 && rowBegin == 0 && rowEnd == 4) {
        // Whole blocks, nearly all of them: no per-pixel bounds.
        for (unsigned r = 0; r < 4; ++r, row += rowBytes) {
            storePixel(row, 4 * r);
            storePixel(row + 4, 4 * r + 1);
            storePixel(row + 8, 4 * r + 2);
            storePixel(row + 12, 4 * r + 3);
        }
    } else {
        for (int r = rowBegin; r < rowEnd; ++r, row += rowBytes)
            for (int c = 0; c < columns; ++c)
                storePixel(row + 4 * c, static_cast<unsigned>(4 * r + c));
    }
    Source += Ati2BlockBytes;
}
