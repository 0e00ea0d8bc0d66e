/*
 * Draws handle ids from one atomic counter that starts above the invalid zero.
 */
#include "Core/Delegates/DelegateHandle.h"

#include <atomic>

FDelegateHandle::FDelegateHandle(EGenerateNewHandleType)
{
    static std::atomic<uint64> NextId{1};
    Id = NextId.fetch_add(1, std::memory_order_relaxed);
}
