// How a decoded image's levels go into a .dds file.
#pragma once

#include "ipak/IwiHeader.h"
#include "texture/FormatDescriptors.h"

#include <cstdint>

struct DdsLayout {
    std::uint32_t DeclaredLevels; // the header's mip-map count (0: one level, or a cube map)
    std::uint32_t WrittenLevels;  // levels written (0 for a cube map, whose faces are counted apart)
    std::uint64_t TotalBytes;     // the level (or face) bytes after the header
};

constexpr int CubeFaces = 6;

// floor(log2(largest side)) + 1: the levels of a full chain down to 1 x 1.
std::uint32_t ChainLength(const IwiHeader& header);
// The layout of an image with positive sides and a descriptor for its format.
DdsLayout PlanDdsLayout(const IwiHeader& header, const FormatDescriptor& descriptor);
// The levels the exported file of an image holds: one for a single level, a cube map or
// a normal map (a .tga), else the full chain.
std::uint32_t FileLevelCount(const IwiHeader& header);
