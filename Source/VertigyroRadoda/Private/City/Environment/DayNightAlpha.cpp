/*
 * Derives the night alpha from the hours passed since the last sunset and sunrise, wrapped so that
 * midnight needs no special case.
 */
#include "City/Environment/DayNightAlpha.h"

#include <algorithm>
#include <cmath>

float WrapHourIntoDay(float Hour, float DayLengthHours)
{
    if (!(DayLengthHours > DayClockMinimumSpan))
    {
        return 0.0f;
    }
    float Wrapped = std::fmod(Hour, DayLengthHours);
    // The result of fmod keeps the sign of Hour: -3 in a 24-hour day becomes 21.
    if (Wrapped < 0.0f)
    {
        Wrapped += DayLengthHours;
    }
    return Wrapped;
}

float NightAlphaAt(float Hour, float SunriseHour, float SunsetHour, float FadeHours, float DayLengthHours, bool bSmooth)
{
    const float SinceSunset = WrapHourIntoDay(Hour - SunsetHour, DayLengthHours);
    const float SinceSunrise = WrapHourIntoDay(Hour - SunriseHour, DayLengthHours);
    const float Fade = std::max(FadeHours, 0.0f);
    // With sunset at 20, sunrise at 6 and a fade of 2, hour 21 gives 1 / 2 = 0.5.
    float K = Fade <= DayClockMinimumSpan ? 1.0f : std::clamp(std::min(SinceSunset, SinceSunrise) / Fade, 0.0f, 1.0f);
    if (bSmooth)
    {
        K = K * K * (3.0f - 2.0f * K);
        if (std::isnan(K))
        {
            K = 0.0f;
        }
    }
    // The more recent of sunset and sunrise decides whether it is night.
    return SinceSunrise >= SinceSunset ? K : 1.0f - K;
}
