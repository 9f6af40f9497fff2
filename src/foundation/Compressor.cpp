/*
 * Reader objects are allocated with Mem_Alloc and freed with Mem_Free; a null block becomes
 * std::bad_alloc, as operator new must report failure.
 */
#include "foundation/Compressor.h"

#include "foundation/Memory.h"

#include <new>

void* xCompressor::operator new(std::size_t size)
{
    void* block = Mem_Alloc(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void xCompressor::operator delete(void* block)
{
    Mem_Free(block);
}
