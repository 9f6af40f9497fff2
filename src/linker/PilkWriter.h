// Writes name database files (see PilkFormat.h for the layout).
#pragma once

#include "linker/PilkFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pilk {

struct NameEntry {
    std::uint32_t Key = 0;
    std::string Name; // 0 to MaxNameLength bytes
};

struct WriteOptions {
    std::int16_t Compression = CompressionLzss;
    // Scrambles the data part with an inner range in its middle. A data part of 0 bytes
    // has no room for a range and is written plain whatever this says.
    bool Scramble = true;
};

// The complete file for `entries`, in the order given: the linker's lookup needs them in
// ascending key order, which is the caller's to ensure. False, with `message` set, when
// a name is too long or the data would not fit the header's 32-bit fields.
bool BuildPilkFile(const std::vector<NameEntry>& entries, const WriteOptions& options,
                   std::vector<unsigned char>& file, std::string& message);

} // namespace Pilk
