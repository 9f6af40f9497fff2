// Positioned reads for a pass over many entries' first bytes: one large read serves every
// entry that lies within it, where a read each would cost a system call each.
#pragma once

#include "platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ReadWindow {
public:
    // As Platform::ReadBytesAt: up to `count` bytes from `offset`, fewer only at the end
    // of the file or on an error; the number read.
    std::size_t ReadAt(Platform::FileHandle file, unsigned char* out, std::size_t count, std::uint64_t offset);

private:
    std::vector<unsigned char> bytes_;
    std::uint64_t start_ = 0; // the file offset of bytes_[0]
    std::size_t held_ = 0;
};
