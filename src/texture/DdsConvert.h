// The block converters: each walks one level of 16-byte 4 x 4 blocks in storage order
// and either decodes it into a TgaImage (ATI2) or rewrites it in place (DXT5_RemoveAlpha).
#pragma once

#include "texture/TgaImage.h"

#include <cstdint>

class DDS_Convert {
public:
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    unsigned char* Source = nullptr; // the next block; each ConvertBlock advances it by 16
    TgaImage* Output = nullptr;      // where decoded pixels go; none for in-place converters
    std::uint32_t BlocksAcross = 0;
    std::uint32_t BlocksDown = 0;

    // Converts the whole level, block by block, starting at Source.
    virtual void Convert() = 0;
    // Converts the block at Source, whose top-left pixel lands at (x, y) of the output,
    // then advances Source by 16 bytes.
    virtual void ConvertBlock(std::int32_t x, std::int32_t y) = 0;

    // Points the converter at a level of width x height pixels starting at `source` and
    // derives the block counts; a level of 1 x 1 or 2 x 2 is one block.
    void SetLevel(std::uint32_t width, std::uint32_t height, unsigned char* source, TgaImage* output);

    // Sizes Output for Width x Height 32-bit pixels and clears its Complete mark. The
    // pixel storage only grows; false (storage released, Capacity 0) when it cannot.
    // With no Output there is nothing to size and the result is true.
    bool PrepareOutput();

protected:
    DDS_Convert() = default;
    // Converters are never deleted through the base, so it needs no virtual destructor.
    ~DDS_Convert() = default;
    DDS_Convert(const DDS_Convert&) = default;
    DDS_Convert& operator=(const DDS_Convert&) = default;
};
