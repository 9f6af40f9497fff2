/*
 * Builds the 128-byte header a test expects in a written .dds file: the four-byte magic, then each
 * field at its DDS offset, stored little-endian by Put, with every field not set left zero.
 */
#include "support/DdsExpectation.h"

#include <cstring>

namespace support {

namespace {
void Put(fixture::Bytes& b, std::size_t at, std::uint32_t v)
{
    // Least significant byte first: Put(b, 4, 124) writes 7C 00 00 00 into b[4..7].
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}
} // namespace

fixture::Bytes DdsHeaderBytes(const ExpectedDds& e)
{
    fixture::Bytes b(128, 0);
    std::memcpy(b.data(), "DDS ", 4);
    Put(b, 4, 124);
    Put(b, 8, e.flags);
    Put(b, 12, e.height);
    Put(b, 16, e.width);
    Put(b, 28, e.mipMapCount);
    Put(b, 76, 32);
    Put(b, 80, e.pixelFlags);
    // A null fourCC leaves its four bytes zero.
    if (e.fourCC)
        std::memcpy(b.data() + 84, e.fourCC, 4);
    Put(b, 88, e.rgbBitCount);
    if (e.rgbMasks) {
        Put(b, 92, 0x00FF0000);
        Put(b, 96, 0x0000FF00);
        Put(b, 100, 0x000000FF);
    }
    Put(b, 108, e.caps);
    Put(b, 112, e.caps2);
    return b;
}

} // namespace support
