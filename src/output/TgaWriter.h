// Writing a TgaImage as an uncompressed 32-bit Targa file.
#pragma once

#include "foundation/ClosePool.h"
#include "texture/TgaImage.h"

#include <cstdint>

constexpr std::uint32_t TgaHeaderBytes = 18;

// Writes the 18-byte Targa header (no image ID, no colour map, origin bottom left, no
// alpha bits declared) and the image's Size bytes of pixels, row 0 first, to `path`,
// which appears only once complete: `closes` closes it and renames it into place, and
// reports what became of it with `entry`. False, and no file, when the image is not Complete or
// the file cannot be created or fully written; `reason`, when given, then says why.
bool WriteTga(const TgaImage& image, const char* path, Pell::ClosePool& closes, std::int32_t entry,
              const char** reason = nullptr);
