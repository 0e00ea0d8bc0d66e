#pragma once

// Counting replacements of the global allocator for benchmarks that promise no allocation.
// Include from exactly one source file of a benchmark program.
#include "Core/CoreTypes.h"

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<int64> GAllocationCount{0};

// GCC takes the free below for a mismatch with the counting new once both are inlined into the
// same caller; they do match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t Size)
{
    GAllocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* Memory = std::malloc(Size == 0 ? 1 : Size))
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
