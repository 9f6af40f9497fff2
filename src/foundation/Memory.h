// Heap entry points of the utility library. Every block the tool owns comes from
// Mem_Alloc and goes back through Mem_Free, so allocation can be traced in one place.
#pragma once

#include <cstddef>

void* Mem_Alloc(std::size_t size);
void Mem_Free(void* block);
void Pell_Memcpy(void* destination, const void* source, std::size_t count);
