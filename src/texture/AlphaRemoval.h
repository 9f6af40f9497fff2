// Makes every pixel of a DXT5 level fully opaque by rewriting the alpha half of each block.
#pragma once

#include <cstdint>

void RemoveLevelAlpha(std::uint32_t width, std::uint32_t height, unsigned char* data);
