#pragma once

// Memory calls beyond the standard library's.
struct FMemory
{
    // Gives the memory the allocator holds free back to the system. The C library's allocator keeps
    // what a finished world freed and reuses it unevenly, so over a long session the resident size
    // would climb with every map though nothing stays alive. Pages given back fault in again when
    // next used: call it when a world ends, not every frame or rebuild.
    static void Trim();
};
