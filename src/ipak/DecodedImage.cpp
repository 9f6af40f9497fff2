/*
 * Owns one decode buffer: Reserve allocates it once, Grow replaces it with a larger one, and the
 * destructor frees it; End marks how far the last decode wrote.
 */
#include "ipak/DecodedImage.h"

#include "foundation/Memory.h"

#include <cstddef>

DecodedImage::~DecodedImage()
{
    Mem_Free(Buffer);
}

bool DecodedImage::Reserve()
{
    if (Buffer != nullptr)
        return true;
    Buffer = static_cast<unsigned char*>(Mem_Alloc(InitialImageBufferBytes));
    // On failure BufferBytes stays 0 and End null.
    BufferBytes = Buffer != nullptr ? InitialImageBufferBytes : 0;
    End = Buffer;
    return Buffer != nullptr;
}

bool DecodedImage::Grow()
{
    if (BufferBytes >= MaxImageBufferBytes)
        return false;
    // Sizes run 0xFFFFFF, then twice that, and so on; the seventh growth is capped at exactly 1
    // GiB.
    std::uint64_t grown = BufferBytes * 2;
    if (grown > MaxImageBufferBytes)
        grown = MaxImageBufferBytes;
    unsigned char* buffer = static_cast<unsigned char*>(Mem_Alloc(static_cast<std::size_t>(grown)));
    if (buffer == nullptr)
        return false;
    // The old buffer is freed only after the new one is had, so a failed Grow keeps it. Contents
    // are not carried over.
    Mem_Free(Buffer);
    Buffer = buffer;
    BufferBytes = grown;
    End = Buffer;
    return true;
}

std::uint64_t DecodedImage::DecodedPixelBytes() const
{
    const std::uint64_t decoded = End && Buffer ? static_cast<std::uint64_t>(End - Buffer) : 0;
    return decoded > IwiHeaderBytes ? decoded - IwiHeaderBytes : 0;
}
