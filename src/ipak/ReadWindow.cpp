#include "ipak/ReadWindow.h"

#include <cstring>

namespace {

// Large enough that a pass over small entries makes few reads; small enough that a pass
// over large ones, whose first bytes lie far apart, reads little of what it passes over.
constexpr std::size_t WindowBytes = 64u << 10;

} // namespace

std::size_t ReadWindow::ReadAt(Platform::FileHandle file, unsigned char* out, std::size_t count,
                               std::uint64_t offset)
{
    const bool inside = offset >= start_ && offset - start_ <= held_ && held_ - (offset - start_) >= count;
    if (!inside) {
        if (count > WindowBytes)
            return Platform::ReadBytesAt(file, out, count, offset);
        bytes_.resize(WindowBytes);
        start_ = offset;
        held_ = Platform::ReadBytesAt(file, bytes_.data(), WindowBytes, offset);
    }
    const std::size_t at = static_cast<std::size_t>(offset - start_);
    const std::size_t available = held_ > at ? held_ - at : 0;
    const std::size_t copied = available < count ? available : count;
    std::memcpy(out, bytes_.data() + at, copied);
    return copied;
}
