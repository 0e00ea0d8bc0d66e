#pragma once

#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AVertigyroGroundAgent;

// A firework rising towards its burst.
struct FVertigyroFireworkShell
{
    FVector BurstPoint = FVector::ZeroVector;
    FLinearColor ColourA = FLinearColor::White;
    FLinearColor ColourB = FLinearColor::White;
    float FuseSeconds = 0.0f;
};

// The celebration at the hangar site once a career city's goal is met, and the hand-over to the
// next city.
struct FVertigyroLevelCompletionState
{
    bool bBandSpawned = false;
    bool bBandArrived = false;
    bool bPromptShown = false;
    bool bTransferDone = false;
    std::vector<TWeakObjectPtr<AVertigyroGroundAgent>> BandMembers;
    std::vector<FVertigyroFireworkShell> FireworkShells;
    float FireworkTimer = 0.0f;
    float FireworkInterval = 0.5f;

    // A restored mission state: the band's agents stay in the world, the interval stays as it was.
    void Reset()
    {
        bBandSpawned = false;
        bBandArrived = false;
        bPromptShown = false;
        bTransferDone = false;
        BandMembers.clear();
        FireworkShells.clear();
        FireworkTimer = 0.0f;
    }
};
