#pragma once

// Counts every allocation of a benchmark program by replacing the global operator new. Replacement
// operators cannot be inline: include this header in exactly one source of a program.

#include "Core/CoreTypes.h"

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<int64> GCountedAllocations{0};

inline int64 CountedAllocations()
{
    return GCountedAllocations.load(std::memory_order_relaxed);
}

// GCC takes the free below for a mismatch with the counting new once both are inlined into the same
// caller; they do match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t Size)
{
    GCountedAllocations.fetch_add(1, std::memory_order_relaxed);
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
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
