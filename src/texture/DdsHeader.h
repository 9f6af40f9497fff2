// The 128-byte DirectDraw Surface header ("DDS " magic plus the 124-byte DDS_HEADER).
#pragma once

#include "ipak/IwiHeader.h"

#include <cstdint>

constexpr std::uint32_t DdsHeaderBytes = 128;

// Fills all 128 bytes for the image; `levelCount` is the mip-map count the header
// declares (0 for a single level and for cube maps).
void BuildDdsHeader(unsigned char (&out)[DdsHeaderBytes], const IwiHeader& header, std::uint32_t levelCount);
