/*
 * Reads a caller's buffer through one position that Read and ReadByte advance and Seek sets
 * anywhere from 0 to the size; Clear detaches and frees the buffer only on request.
 */
#include "foundation/MemoryFile.h"

#include "foundation/Memory.h"

namespace Pell {

xFile_Memory::xFile_Memory(const char* name, unsigned char* buffer, std::size_t size)
    : name_(name ? name : ""), buffer_(buffer), size_(buffer ? size : 0)
{
}

std::size_t xFile_Memory::Read(void* destination, std::size_t n)
{
    const std::size_t count = n < Remaining() ? n : Remaining();
    Pell_Memcpy(destination, buffer_ + position_, count);
    position_ += count;
    return count;
}

bool xFile_Memory::Seek(std::size_t offset)
{
    if (offset > size_)
        return false;
    position_ = offset;
    return true;
}

void xFile_Memory::Clear(bool releaseBuffer)
{
    if (releaseBuffer && buffer_ != nullptr)
        Mem_Free(buffer_);
    buffer_ = nullptr;
    size_ = 0;
    position_ = 0;
}

} // namespace Pell
