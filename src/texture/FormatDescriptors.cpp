/*
 * Maps IWI format codes to block geometry (one-pixel blocks of 4 or 3 bytes, or 4 x 4 blocks of 8
 * or 16 bytes) and sizes a level from that geometry.
 */
#include "texture/FormatDescriptors.h"

#include "ipak/IwiHeader.h"

namespace {
constexpr FormatDescriptor Pixel32{1, 4};
constexpr FormatDescriptor Pixel24{1, 3};
constexpr FormatDescriptor Block8{4, 8};
constexpr FormatDescriptor Block16{4, 16};
} // namespace

const FormatDescriptor* FindFormatDescriptor(int code)
{
    switch (code) {
    case FormatRGBA8: return &Pixel32;
    case FormatBGR8: return &Pixel24;
    case FormatDXT1: return &Block8;
    case FormatDXT3:
    case FormatDXT5:
    case FormatNormal: return &Block16;
    default: return nullptr;
    }
}

std::uint64_t LevelSize(std::uint32_t width, std::uint32_t height, const FormatDescriptor& descriptor)
{
    const std::uint64_t across = (std::uint64_t{width} + descriptor.BlockSize - 1) / descriptor.BlockSize;
    const std::uint64_t down = (std::uint64_t{height} + descriptor.BlockSize - 1) / descriptor.BlockSize;
    // Example with 16-byte blocks: a 5 x 3 level rounds up to 2 x 1 blocks, which is 32 bytes, and
    // a 0 x 0 level still gets one block.
    return (across ? across : 1) * (down ? down : 1) * descriptor.BlockBytes;
}
