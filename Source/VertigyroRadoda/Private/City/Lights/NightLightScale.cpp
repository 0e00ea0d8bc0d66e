/*
 * Turns the world's night alpha into a light scale from 0 to 1 and filters out changes too small
 * to pass on.
 */
#include "City/Lights/NightLightScale.h"

#include "City/Environment/VertigyroDayNightSubsystem.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float LightScaleTolerance = 1.0f / 512.0f;

float ClampUnit(float Value)
{
    return std::isfinite(Value) ? std::clamp(Value, 0.0f, 1.0f) : 0.0f;
}
} // namespace

float GetNightLightScale(const UObject* WorldContextObject, float DaytimeShare)
{
    const UVertigyroDayNightSubsystem* const DayNight = UVertigyroDayNightSubsystem::Get(WorldContextObject);
    const float Night = ClampUnit(DayNight ? DayNight->GetNightAlpha() : 1.0f);
    const float Day = ClampUnit(DaytimeShare);
    // With a daytime share of 0.2, a night alpha of 0.5 gives 0.5 * 0.8 + 0.2 = 0.6.
    return Night * (1.0f - Day) + Day;
}

bool TakeLightScaleChange(float Scale, float& LastApplied)
{
    if (std::fabs(Scale - LastApplied) <= LightScaleTolerance)
    {
        return false;
    }
    LastApplied = Scale;
    return true;
}
