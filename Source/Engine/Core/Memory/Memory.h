#pragma once

// Memory calls beyond the standard library's.
struct FMemory
{
    // Gives the memory the allocator holds free back to the system. The C library's allocator keeps
    // what a finished world or a rebuilt city freed and reuses it unevenly, so over a long session
    // the resident size would climb with every map though nothing stays alive. It walks the free
    // lists: call it when a world ends or a city is rebuilt, not every frame.
    static void Trim();
};
