// PNG encoding of a Picture into memory: 8-bit RGB or RGBA, rows unfiltered and deflated
// by ISA-L's igzip at a fast level, in one IDAT chunk.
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

// What the picture is for, which picks the deflate's level: a thumbnail is small, and
// smaller tables cost less per picture.
enum class PngUse { Picture, Thumbnail };

// False when the picture is empty or larger than MaxPictureRowBytes, or memory ran out.
bool EncodePng(const Picture& picture, EncodedPng& png, PngUse use = PngUse::Picture);
