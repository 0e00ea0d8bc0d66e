#pragma once

#include "Core/CoreTypes.h"

// The spotlight's hold on a pursued vehicle, shared by the speeder and the robber cars.

inline constexpr int32 MaxSpotlightCounter = 10;
inline constexpr float UnspottedChaseSpeedScale = 1.75f;

// Off the ground the spotlight lets go at once; in its spot it tightens by 2 a tick up to 10.
inline int32 NextSpotlightCounter(int32 Counter, bool bSpotlightOnGround, bool bInSpot)
{
    if (!bSpotlightOnGround)
    {
        return 0;
    }
    return bInSpot && Counter < MaxSpotlightCounter ? Counter + 2 : Counter;
}

// A caught vehicle slows by the spot's size class (16.16 factors of the original); an uncaught
// one, or one under a spot too wide to catch, races.
inline float GetChaseSpeedFactor(bool bPursued, int32 Counter, int32 SizeClass)
{
    static constexpr float CaughtFactors[3] = {69089.0f / 65536.0f, 86231.0f / 65536.0f, 99728.0f / 65536.0f};
    if (!bPursued)
    {
        return 1.0f;
    }
    if (Counter < 1 || SizeClass < 0 || SizeClass > 2)
    {
        return UnspottedChaseSpeedScale;
    }
    return CaughtFactors[SizeClass];
}
