#pragma once

#include "City/Environment/Sky/VertigyroSkyComponentBase.h"
#include "Core/Math/Color.h"

class UExponentialHeightFogComponent;

// Blends the owning day sequence's height fog between a day and a night setting by the night
// alpha of the current hour. Does nothing on any other owner or without a fog.
class UVertigyroDayNightFogComponent : public UVertigyroSkyComponentBase
{
    DECLARE_CLASS(UVertigyroDayNightFogComponent, UVertigyroSkyComponentBase)

    bool bEnabled = true;
    bool bDriveFogDensity = true;
    bool bDriveInscatteringLuminance = true;
    float DayFogDensity = 0.1f;
    float NightFogDensity = 0.25f;
    FLinearColor DayInscatteringLuminance = FLinearColor(0.01f, 0.01f, 0.01f, 1.0f);
    FLinearColor NightInscatteringLuminance = FLinearColor(0.008f, 0.008f, 0.01f, 1.0f);
    float SunriseHour = 6.0f;
    float SunsetHour = 18.0f;
    float FadeDurationHours = 1.0f;
    bool bSmoothFade = true;

    // Outputs of the last application.
    float CurrentTimeOfDay = 0.0f;
    float CurrentFogDensity = 0.0f;
    FLinearColor CurrentInscatteringLuminance = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
    float CurrentNightAlpha = 0.0f;

    UExponentialHeightFogComponent* CachedFogComponent = nullptr;

    void ApplyFogForTimeOfDay(float Hours);
    // The fog for the owning day sequence's hour.
    void RefreshFromDaySequence();

protected:
    void Refresh() override { RefreshFromDaySequence(); }
};
