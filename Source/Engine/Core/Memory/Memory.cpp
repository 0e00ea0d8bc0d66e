#include "Core/Memory/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void FMemory::Trim()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
