// A decoded 32-bit image, kept by the write stage and reused from normal map to
// normal map: its pixel storage only grows.
#pragma once

#include <cstdint>

struct TgaImage {
    std::uint32_t BytesPerPixel = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint8_t ImageType = 0;    // Targa type 2: uncompressed true-colour
    std::uint8_t BitsPerPixel = 0;
    unsigned char* Pixels = nullptr; // blue, green, red, alpha; row 0 first
    std::uint32_t Size = 0;
    bool Complete = false;
    std::uint32_t Capacity = 0;
};
