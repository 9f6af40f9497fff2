// The size of the file the export writes for a decoded image. A resumed export keeps an
// existing output file only when it has this size: a file cut short (by a power failure
// after its rename, or by another program) or grown too long is written again.
#pragma once

#include "ipak/IwiHeader.h"

#include <cstdint>

// Bytes of the .dds file (header and levels), or for a normal map of the .tga file
// (header and the full-size level's pixels); 0 when the image is not exportable.
std::uint64_t ExpectedOutputBytes(const IwiHeader& header);

// True when a regular file of exactly ExpectedOutputBytes stands under `path`.
bool HoldsCompleteOutput(const char* path, const IwiHeader& header);
