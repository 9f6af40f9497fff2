/*
 * Sends every allocation of a Callback, or of a subclass, through the utility library's Mem_Alloc
 * and Mem_Free.
 */
#include "foundation/Callback.h"

#include "foundation/Memory.h"

#include <new>

namespace Pell {

void* Callback::operator new(std::size_t size)
{
    if (void* block = Mem_Alloc(size))
        return block;
    // A null block becomes std::bad_alloc here; the nothrow form below returns null instead.
    throw std::bad_alloc();
}

void* Callback::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Mem_Alloc(size);
}

void Callback::operator delete(void* block)
{
    Mem_Free(block);
}

} // namespace Pell
