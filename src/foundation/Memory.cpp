#include "foundation/Memory.h"

#include <cstdlib>
#include <cstring>

void* Mem_Alloc(std::size_t size)
{
    // A request of 0 still yields a unique block, so callers can treat null as failure.
    return std::malloc(size == 0 ? 1 : size);
}

void Mem_Free(void* block)
{
    std::free(block);
}

void Pell_Memcpy(void* destination, const void* source, std::size_t count)
{
    if (count != 0)
        std::memcpy(destination, source, count);
}
