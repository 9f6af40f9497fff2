// Block geometry of each exportable image format.
#pragma once

#include <cstdint>

struct FormatDescriptor {
    std::uint32_t BlockSize;  // block width and height in pixels
    std::uint32_t BlockBytes;
};

// The descriptor for an IWI format code, or null when the code is not exportable.
const FormatDescriptor* FindFormatDescriptor(int code);

// Bytes of one level: whole blocks across and down, at least one each way.
std::uint64_t LevelSize(std::uint32_t width, std::uint32_t height, const FormatDescriptor& descriptor);
