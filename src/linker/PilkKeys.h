// The two scrambling keys of the name database files. Every ".pilk" file ever written
// depends on these values: they must never change.
//
// HeaderKey (10 bytes) scrambles header bytes 4 to 23 and the inner range of the data
// part; DataKey (32 bytes) scrambles the whole data part. Both are assembled at run time
// from the constants below, each stored little-endian, one after the other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Pilk {

constexpr std::size_t HeaderKeySize = 10;
constexpr std::size_t DataKeySize = 32;

struct ScrambleKeys {
    unsigned char HeaderKey[HeaderKeySize];
    unsigned char DataKey[DataKeySize];
};

// Built once, on first use.
const ScrambleKeys& Keys();

} // namespace Pilk
