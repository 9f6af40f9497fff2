// The .dds header a test expects, written out field by field from the DDS file format,
// independently of the tool's own header code.
#pragma once

#include "fixture/Fixture.h"

#include <cstdint>

namespace support {

struct ExpectedDds {
    std::uint32_t flags = 0x1007;
    std::uint32_t height = 0, width = 0;
    std::uint32_t mipMapCount = 0;
    std::uint32_t pixelFlags = 0;
    const char* fourCC = nullptr;
    std::uint32_t rgbBitCount = 0;
    bool rgbMasks = false;
    std::uint32_t caps = 0;
    std::uint32_t caps2 = 0;
};

fixture::Bytes DdsHeaderBytes(const ExpectedDds& e);

} // namespace support
