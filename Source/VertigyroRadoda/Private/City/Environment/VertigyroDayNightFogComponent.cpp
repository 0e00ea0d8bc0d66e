/*
 * Drives a height fog from the clock of the day sequence that owns the component. A refresh reads
 * the hour, turns it into a night alpha, blends density and inscattering with it and sends the fog
 * only values that differ from its own. The Current fields keep the results for reading.
 */
#include "City/Environment/VertigyroDayNightFogComponent.h"

#include "City/Environment/DayNightAlpha.h"
#include "Render/Fog/ExponentialHeightFogComponent.h"
#include "World/DaySequence/DaySequenceActor.h"

#include <cmath>

IMPLEMENT_CLASS(UVertigyroDayNightFogComponent);

namespace
{
constexpr float DensityTolerance = 1e-5f;
constexpr float LuminanceTolerance = 1e-7f;

bool DiffersFrom(const FLinearColor& A, const FLinearColor& B)
{
    return std::fabs(A.R - B.R) >= LuminanceTolerance || std::fabs(A.G - B.G) >= LuminanceTolerance ||
           std::fabs(A.B - B.B) >= LuminanceTolerance || std::fabs(A.A - B.A) >= LuminanceTolerance;
}

// Written as a greater-than test so that a missing day sequence, a tiny length and NaN all fall
// back to 24 hours.
float DayLengthOf(const AActor* Owner)
{
    const ADaySequenceActor* const Sequence = Cast<const ADaySequenceActor>(Owner);
    const float Length = Sequence ? Sequence->DayLength.ToHours() : 0.0f;
    return Length > DayClockMinimumSpan ? Length : 24.0f;
}
} // namespace

void UVertigyroDayNightFogComponent::RefreshFromDaySequence()
{
    if (const ADaySequenceActor* const Sequence = Cast<ADaySequenceActor>(GetOwner()))
    {
        ApplyFogForTimeOfDay(Sequence->GetTimeOfDay());
    }
}

void UVertigyroDayNightFogComponent::ApplyFogForTimeOfDay(float Hours)
{
    if (!bEnabled)
    {
        return;
    }
    if (!IsValid(CachedFogComponent))
    {
        const AActor* const Owner = GetOwner();
        CachedFogComponent = Owner ? Owner->FindComponentByClass<UExponentialHeightFogComponent>() : nullptr;
        // Without a fog the Current outputs stay as they were, and the next call searches again.
        if (!CachedFogComponent)
        {
            return;
        }
    }
    CurrentTimeOfDay = Hours;
    const float Alpha =
        NightAlphaAt(Hours, SunriseHour, SunsetHour, FadeDurationHours, DayLengthOf(GetOwner()), bSmoothFade);
    CurrentNightAlpha = Alpha;
    if (bDriveFogDensity)
    {
        // With the default densities an alpha of 0.5 gives 0.1 + 0.5 x 0.15 = 0.175.
        CurrentFogDensity = DayFogDensity + Alpha * (NightFogDensity - DayFogDensity);
        // Compared with the fog's live density, not the last value sent, so a change made
        // elsewhere beyond the tolerance is overwritten at the next refresh.
        if (std::fabs(CurrentFogDensity - CachedFogComponent->FogDensity) > DensityTolerance)
        {
            CachedFogComponent->SetFogDensity(CurrentFogDensity);
        }
    }
    if (bDriveInscatteringLuminance)
    {
        const FLinearColor& Day = DayInscatteringLuminance;
        const FLinearColor& Night = NightInscatteringLuminance;
        CurrentInscatteringLuminance =
            FLinearColor(Day.R + Alpha * (Night.R - Day.R), Day.G + Alpha * (Night.G - Day.G),
                         Day.B + Alpha * (Night.B - Day.B), Day.A + Alpha * (Night.A - Day.A));
        if (DiffersFrom(CurrentInscatteringLuminance, CachedFogComponent->FogInscatteringLuminance))
        {
            CachedFogComponent->SetFogInscatteringColor(CurrentInscatteringLuminance);
        }
    }
}
