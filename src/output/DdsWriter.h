// Writing an ordinary texture's decoded image as a .dds file.
#pragma once

#include "foundation/ClosePool.h"
#include "ipak/DecodedImage.h"
#include "texture/DdsLayout.h"
#include "texture/FormatDescriptors.h"

// Writes the .dds of `image`: its header, then `layout`'s levels taken from the top of the
// decoded data down (image.End moves down), their DXT5 alpha made opaque when
// `removeAlpha`. The file appears only once complete: `closes` closes it and renames it
// into place, and reports what became of it with the image's index. False, and no file,
// when it cannot be created or fully written; `reason` then says why.
bool WriteDds(DecodedImage& image, const FormatDescriptor& descriptor, const DdsLayout& layout, bool removeAlpha,
              const char* path, Pell::ClosePool& closes, const char*& reason);
