#pragma once

#include "Core/Strings/Name.h"

#include <span>

// The console variables the day-and-night collection takes its shading and window values from.
// Each is a float read every tick, so a change shows on the next frame; it is clamped only when
// written.
struct FDayNightCollectionVariable
{
    // The collection's parameter, the variable's name without "Vertigyro.Shading." or the like.
    FName Parameter;
    const float* Value = nullptr;
    float Min = 0.0f;
    // Infinite for variables bounded below only.
    float Max = 1.0f;

    float GetClamped() const;
};

// The 25 shading variables in the order they are written.
std::span<const FDayNightCollectionVariable> GetDayNightShadingVariables();

// Vertigyro.NightWindows.*: the lit fraction and the row fraction clamped to 0..1, and the glow
// of a lit window in nits with a negative value counting as 0.
float GetNightWindowLitFraction();
float GetNightWindowRowLitFraction();
float GetNightWindowNits();
