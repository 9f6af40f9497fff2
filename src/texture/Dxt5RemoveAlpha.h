// The converter that makes a DXT5 level fully opaque in place.
#pragma once

#include "texture/DdsConvert.h"

// Overwrites the alpha half (bytes 0-7) of every block with alpha0 = alpha1 = 255 and
// all indices 0, which decodes to 255 for every pixel; the colour half stays as stored.
// Output is always none.
class DXT5_RemoveAlpha : public DDS_Convert {
public:
    void Convert() override;
    // The coordinates are not needed: every block gets the same alpha half.
    void ConvertBlock(std::int32_t x, std::int32_t y) override;
};
