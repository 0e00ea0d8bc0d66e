#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Object/ObjectGlobals.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// A fresh pool per input, destroyed after it, so no input's canisters reach the next one.
class FFreshPool
{
public:
    FFreshPool() : Pool(NewObject<UVertigyroTearGasPoolComponent>(nullptr, "FuzzTearGas")) {}
    ~FFreshPool()
    {
        Pool->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }
    FFreshPool(const FFreshPool&) = delete;
    FFreshPool& operator=(const FFreshPool&) = delete;

    UVertigyroTearGasPoolComponent* const Pool;
};

std::vector<uint8> Capture(const UVertigyroTearGasPoolComponent& Pool)
{
    std::vector<uint8> Bytes;
    if (!Pool.CaptureState(Bytes))
    {
        __builtin_trap();
    }
    return Bytes;
}
} // namespace

// A tear-gas record from a player's saved game: refused without touching the pool, or restored
// into slots that write back alike and fly thirty frames.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    // Every pool starts alike, so a fresh pool is looked at once.
    static const std::vector<uint8> FreshRecord = Capture(*FFreshPool().Pool);
    const FFreshPool Fresh;
    UVertigyroTearGasPoolComponent* const Pool = Fresh.Pool;
    const std::vector<uint8> Bytes(Data, Data + Size);
    if (!Pool->RestoreState(Bytes))
    {
        if (Pool->LastRecordError.empty() || Capture(*Pool) != FreshRecord)
        {
            __builtin_trap();
        }
        return 0;
    }
    // Every field travels as it is, so an accepted record writes back byte for byte.
    if (Capture(*Pool) != Bytes)
    {
        __builtin_trap();
    }
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        Pool->AdvanceFrame(0.1f);
    }
    return 0;
}
