/*
 * Stretches or shortens the parts of a day by varying one play rate over the hours. A day rate and
 * a night rate are derived from the wanted real minutes and blended by a night alpha; the result
 * goes to the day sequence while the game runs. The effective durations come from integrating that
 * same rate curve, so they must be refreshed after the settings change.
 */
#include "City/Environment/VertigyroDayNightLengthComponent.h"

#include "City/Environment/DayNightAlpha.h"
#include "World/DaySequence/DaySequenceActor.h"
#include "World/World.h"

#include <cmath>

IMPLEMENT_CLASS(UVertigyroDayNightLengthComponent);

namespace
{
constexpr int32 DurationSamples = 512;
constexpr float PlayRateTolerance = 0.001f;
constexpr float DefaultCycleMinutes = 10.0f;
} // namespace

void UVertigyroDayNightLengthComponent::OnRegister()
{
    // Super already runs Refresh, so the play rate is handled before the durations; neither needs
    // the other's result.
    Super::OnRegister();
    RefreshEffectiveDurations();
}

float UVertigyroDayNightLengthComponent::GetDayLengthHours() const
{
    const ADaySequenceActor* const Sequence = Cast<ADaySequenceActor>(GetOwner());
    const float Length = Sequence ? Sequence->DayLength.ToHours() : 0.0f;
    return Length > DayClockMinimumSpan ? Length : 24.0f;
}

float UVertigyroDayNightLengthComponent::GetCycleMinutes() const
{
    const ADaySequenceActor* const Sequence = Cast<ADaySequenceActor>(GetOwner());
    const float Minutes = Sequence ? Sequence->GetTimePerCycleMinutes() : 0.0f;
    return Minutes > DayClockMinimumSpan ? Minutes : DefaultCycleMinutes;
}

float UVertigyroDayNightLengthComponent::NightSpeedAlphaAt(float Hour) const
{
    const float Length = GetDayLengthHours();
    // The speed starts changing TransitionHours before sunrise, so the whole daylight runs at day speed.
    const float EarlySunrise = WrapHourIntoDay(SunriseHour - TransitionHours, Length);
    // With the defaults the alpha is computed for a sunrise at 5 and a sunset at 18, which puts
    // both one-hour transitions inside the night. Night then runs partly below its own rate and
    // takes somewhat longer than NightRealMinutes.
    return NightAlphaAt(Hour, EarlySunrise, SunsetHour, TransitionHours, Length, bSmoothTransition);
}

// Rate 1 plays the whole day in the cycle minutes. With a 24-hour day, a 10-minute cycle and the
// default settings, the 12 daylight hours would take 5 minutes, so the day rate is 0.5 x 10 / 7 =
// 0.714 and the night rate 0.5 x 10 / 3 = 1.667. An input too small to divide by, or a part of the
// day with no length, gives rate 1.
float UVertigyroDayNightLengthComponent::PlayRateAt(float Hour) const
{
    const float Length = GetDayLengthHours();
    const float Cycle = GetCycleMinutes();
    const float DayHours = WrapHourIntoDay(SunsetHour - SunriseHour, Length);
    const float NightHours = Length - DayHours;
    const auto Above = [](float Value) { return Value > DayClockMinimumSpan; };
    const float DayRate = Above(DayHours) && Above(Length) && Above(Cycle) && Above(DayRealMinutes)
                              ? (DayHours / Length) * Cycle / DayRealMinutes
                              : 1.0f;
    const float NightRate = Above(NightHours) && Above(Length) && Above(Cycle) && Above(NightRealMinutes)
                                ? (NightHours / Length) * Cycle / NightRealMinutes
                                : 1.0f;
    return DayRate + NightSpeedAlphaAt(Hour) * (NightRate - DayRate);
}

void UVertigyroDayNightLengthComponent::RefreshPlayRate()
{
    ADaySequenceActor* const Sequence = Cast<ADaySequenceActor>(GetOwner());
    const UWorld* const World = GetWorld();
    if (!Sequence || !World || !World->IsGameWorld())
    {
        return;
    }
    const float Hour = Sequence->GetTimeOfDay();
    NightSpeedAlpha = NightSpeedAlphaAt(Hour);
    const float Rate = bEnabled ? PlayRateAt(Hour) : 1.0f;
    // Compared with the rate last set from here, not the sequence's own, so a rate set elsewhere
    // stays until the computed one moves by more than 0.001. Disabling the component brings the
    // rate back to 1 the same way.
    if (std::fabs(Rate - AppliedPlayRate) > PlayRateTolerance)
    {
        Sequence->SetPlayRate(Rate);
        AppliedPlayRate = Rate;
    }
}

float UVertigyroDayNightLengthComponent::RealMinutesBetween(float FromHour, float ToHour) const
{
    const float Length = GetDayLengthHours();
    const float Span = WrapHourIntoDay(ToHour - FromHour, Length);
    // The negated tests also catch NaN. A span that is too small counts as 0 minutes, not as a
    // full day.
    if (!(Span > DayClockMinimumSpan) || !(Length > DayClockMinimumSpan))
    {
        return 0.0f;
    }
    const float Cycle = GetCycleMinutes();
    float Minutes = 0.0f;
    for (int32 Sample = 0; Sample < DurationSamples; ++Sample)
    {
        // Samples sit at the middle of equal slices: from 6 to 18 a slice is 12 / 512 = 0.0234
        // hours and the first sample lies at 6.0117.
        const float Hour = WrapHourIntoDay(
            FromHour + Span * (static_cast<float>(Sample) + 0.5f) / static_cast<float>(DurationSamples), Length);
        const float Rate = PlayRateAt(Hour);
        if (Rate > DayClockMinimumSpan)
        {
            Minutes += Cycle / (Rate * Length) * Span / static_cast<float>(DurationSamples);
        }
    }
    return Minutes;
}

void UVertigyroDayNightLengthComponent::RefreshEffectiveDurations()
{
    EffectiveDayMinutes = RealMinutesBetween(SunriseHour, SunsetHour);
    EffectiveNightMinutes = RealMinutesBetween(SunsetHour, SunriseHour);
}
