#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Object/ObjectGlobals.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// A fresh pool per input, destroyed after it, so no input's effects reach the next one.
class FFreshPool
{
public:
    FFreshPool() : Pool(NewObject<UVertigyroParticleFXComponent>(nullptr, "FuzzEffects")) {}
    ~FFreshPool()
    {
        Pool->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }
    FFreshPool(const FFreshPool&) = delete;
    FFreshPool& operator=(const FFreshPool&) = delete;

    UVertigyroParticleFXComponent* const Pool;
};

// What the pool's record holds. Compared as values: writing the whole record out costs far more
// than reading the record in, and every input would pay for it.
struct FSavedPool
{
    explicit FSavedPool(const UVertigyroParticleFXComponent& Pool)
        : Slots(Pool.Slots), FireColorCounter(Pool.FireColorCounter), SparkColorCounter(Pool.SparkColorCounter),
          DebrisShapeCounter(Pool.DebrisShapeCounter)
    {
    }
    bool operator==(const FSavedPool&) const = default;

    std::array<FVertigyroEffectSlot, VertigyroEffectSlotCount> Slots;
    uint8 FireColorCounter;
    uint8 SparkColorCounter;
    int32 DebrisShapeCounter;
};
} // namespace

// A particle pool's record from a player's saved game: refused without touching the pool, or
// restored into slots that write back alike and survive a few frames of simulation and drawing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    // Every pool starts alike, so a fresh pool is looked at once.
    static const FSavedPool FreshState(*FFreshPool().Pool);
    const FFreshPool Fresh;
    UVertigyroParticleFXComponent* const Pool = Fresh.Pool;
    const std::vector<uint8> Bytes(Data, Data + Size);
    if (!Pool->RestoreState(Bytes))
    {
        if (!(FSavedPool(*Pool) == FreshState))
        {
            __builtin_trap();
        }
        return 0;
    }
    // A restored pool holds only finite values, so comparing them is exact.
    const FSavedPool Restored(*Pool);
    std::vector<uint8> Written;
    if (!Pool->CaptureState(Written) || !Pool->RestoreState(Written) || !(FSavedPool(*Pool) == Restored))
    {
        __builtin_trap();
    }
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        Pool->UpdateEffects(0.1f);
        Pool->RebuildCardMesh(FVector(0.0));
    }
    return 0;
}
