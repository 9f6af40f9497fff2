// Makes every pixel of a DXT5 level fully opaque by rewriting the alpha half of each block.
#pragma once

#include "ipak/IwiHeader.h"

#include <cstdint>

// Whether the written levels of this image are made opaque: DXT5, marked removable, not a
// cube map (whose faces are written as stored), while the run removes alpha.
bool AlphaRemovalApplies(const IwiHeader& header, bool removeAlpha);

void RemoveLevelAlpha(std::uint32_t width, std::uint32_t height, unsigned char* data);
