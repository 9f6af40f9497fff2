/*
 * Walks every block of a level in storage order and overwrites its alpha half in place.
 */
#include "texture/Dxt5RemoveAlpha.h"

#include <cstring>

namespace {
constexpr unsigned char OpaqueAlphaHalf[8] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
constexpr unsigned Dxt5BlockBytes = 16;
} // namespace

void DXT5_RemoveAlpha::Convert()
{
    for (std::uint32_t by = 0; by < BlocksDown; ++by)
        for (std::uint32_t bx = 0; bx < BlocksAcross; ++bx)
            DXT5_RemoveAlpha::ConvertBlock(static_cast<std::int32_t>(4 * bx), static_cast<std::int32_t>(4 * by));
}

void DXT5_RemoveAlpha::ConvertBlock(std::int32_t, std::int32_t)
{
    // Only bytes 0-7 change; Source then skips past the colour half to the next block.
    std::memcpy(Source, OpaqueAlphaHalf, sizeof OpaqueAlphaHalf);
    Source += Dxt5BlockBytes;
}
