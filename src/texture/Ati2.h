// The normal-map converter: decodes a level of ATI2 blocks into 32-bit Targa pixels.
#pragma once

#include "texture/DdsConvert.h"

class ATI2 : public DDS_Convert {
public:
    // The run's choice ("-nf" clears it), passed in so the converter reads no options.
    bool Flip = true;

    // Flips the level upside down first when Flip is set, then decodes every
    // block into Output (PrepareOutput must have succeeded) and marks it Complete.
    void Convert() override;
    // Decodes the block at Source into Output with its top-left pixel at (x, y); pixels
    // that fall outside the image (block padding) are dropped.
    void ConvertBlock(std::int32_t x, std::int32_t y) override;
};
