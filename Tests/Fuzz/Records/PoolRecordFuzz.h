#pragma once

#include "Object/ObjectGlobals.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A pool's record from a player's saved game, fed to a fresh pool per input (destroyed after it,
// so no input's shots reach the next one): refused without touching the pool, or restored into
// slots that write back byte for byte and then fly Frames frames through FlyFrame.
template <typename TPool> class TFreshPool
{
public:
    template <typename TPrepare>
    TFreshPool(const char* Name, TPrepare&& Prepare) : Pool(NewObject<TPool>(nullptr, Name))
    {
        Prepare(*Pool);
    }
    ~TFreshPool()
    {
        Pool->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }
    TFreshPool(const TFreshPool&) = delete;
    TFreshPool& operator=(const TFreshPool&) = delete;

    TPool* const Pool;
};

template <typename TPool> std::vector<uint8> CapturePoolRecord(const TPool& Pool)
{
    std::vector<uint8> Bytes;
    if (!Pool.CaptureState(Bytes))
    {
        __builtin_trap();
    }
    return Bytes;
}

template <typename TPool, typename TPrepare, typename TFlyFrame>
int RunPoolRecordInput(const char* Name, TPrepare&& Prepare, int32 Frames, TFlyFrame&& FlyFrame, const uint8_t* Data,
                       std::size_t Size)
{
    // Every pool starts alike, so a fresh pool is looked at once.
    static const std::vector<uint8> FreshRecord = CapturePoolRecord(*TFreshPool<TPool>(Name, Prepare).Pool);
    const TFreshPool<TPool> Fresh(Name, Prepare);
    TPool* const Pool = Fresh.Pool;
    const std::vector<uint8> Bytes(Data, Data + Size);
    if (!Pool->RestoreState(Bytes))
    {
        if (Pool->LastRecordError.empty() || CapturePoolRecord(*Pool) != FreshRecord)
        {
            __builtin_trap();
        }
        return 0;
    }
    // Every field travels as it is, so an accepted record writes back byte for byte.
    if (CapturePoolRecord(*Pool) != Bytes)
    {
        __builtin_trap();
    }
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        FlyFrame(*Pool);
    }
    return 0;
}
