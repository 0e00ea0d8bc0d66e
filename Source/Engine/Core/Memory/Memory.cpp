#include "Core/Memory/Memory.h"

// Any C library header declares which C library this is; without one the test below is always false.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void FMemory::Trim()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
