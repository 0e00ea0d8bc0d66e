#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Object/ObjectGlobals.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A particle pool's record from a player's saved game: refused without touching the pool, or
// restored into slots that write back alike and survive a few frames of simulation and drawing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    static UVertigyroParticleFXComponent* const Pool = NewObject<UVertigyroParticleFXComponent>(nullptr, "FuzzEffects");
    std::vector<uint8> Before;
    if (!Pool->CaptureState(Before))
    {
        __builtin_trap();
    }
    const std::vector<uint8> Bytes(Data, Data + Size);
    if (!Pool->RestoreState(Bytes))
    {
        std::vector<uint8> After;
        if (!Pool->CaptureState(After) || After != Before)
        {
            __builtin_trap();
        }
        return 0;
    }
    std::vector<uint8> Written;
    if (!Pool->CaptureState(Written) || !Pool->RestoreState(Written))
    {
        __builtin_trap();
    }
    std::vector<uint8> Again;
    if (!Pool->CaptureState(Again) || Again != Written)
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
