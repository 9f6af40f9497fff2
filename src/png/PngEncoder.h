// PNG encoding of a Picture into memory: 8-bit RGB or RGBA, rows unfiltered and deflated
// by libdeflate at a fast level, in one IDAT chunk.
#pragma once

#include "texture/Picture.h"

#include <cstddef>
#include <memory>

struct EncodedPng {
    struct Release {
        void operator()(unsigned char* bytes) const;
    };
    std::unique_ptr<unsigned char, Release> Bytes;
    std::size_t Size = 0;
};

// False when the picture is empty or larger than MaxPictureRowBytes, or memory ran out.
bool EncodePng(const Picture& picture, EncodedPng& png);
