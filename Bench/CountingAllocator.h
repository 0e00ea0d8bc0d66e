#pragma once

// Replaces the global operator new and delete of the benchmark program that includes it (include
// it in one source file only) so a benchmark can report the heap allocations it makes.
#include "Core/CoreTypes.h"

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<int64> AllocationCount{0};

void* operator new(std::size_t Size)
{
    AllocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* const Memory = std::malloc(Size == 0 ? 1 : Size))
    {
        return Memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* Memory) noexcept
{
    std::free(Memory);
}

void operator delete(void* Memory, std::size_t) noexcept
{
    std::free(Memory);
}
