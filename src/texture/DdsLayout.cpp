/*
 * Counts the mip levels of an image and sums the bytes that its .dds levels or cube faces take.
 */
#include "texture/DdsLayout.h"

std::uint32_t ChainLength(const IwiHeader& header)
{
    std::uint32_t side = static_cast<std::uint32_t>(header.Width > header.Height ? header.Width : header.Height);
    std::uint32_t levels = 0;
    // Counts the bits of the larger side, so a 300 x 200 image has 9 levels.
    for (; side != 0; side >>= 1)
        ++levels;
    return levels;
}

std::uint32_t FileLevelCount(const IwiHeader& header)
{
    if (header.Format == FormatNormal || header.IsCubeMap() || header.HasSingleLevel())
        return 1;
    return ChainLength(header);
}

DdsLayout PlanDdsLayout(const IwiHeader& header, const FormatDescriptor& descriptor)
{
    DdsLayout layout{};
    if (header.IsCubeMap()) {
        // A cube map holds six faces of the top level only.
        layout.TotalBytes = CubeFaces * LevelSize(header.Width, header.Height, descriptor);
        return layout;
    }
    layout.DeclaredLevels = header.HasSingleLevel() ? 0 : ChainLength(header);
    layout.WrittenLevels = layout.DeclaredLevels ? layout.DeclaredLevels : 1;
    std::uint32_t w = static_cast<std::uint32_t>(header.Width), h = static_cast<std::uint32_t>(header.Height);
    for (std::uint32_t i = 0; i < layout.WrittenLevels; ++i) {
        layout.TotalBytes += LevelSize(w, h, descriptor);
        // Halves each side, rounding up, so a side of 5 goes 5, 3, 2, 1 and then stays at 1.
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
    return layout;
}
