#pragma once

#include "City/Environment/Sky/VertigyroSkyComponentBase.h"

// Sets the owning day sequence's play rate so that the day and the night last the given real
// minutes, changing speed smoothly during the transition hours after sunset and before sunrise,
// and reports how long day and night really take.
class UVertigyroDayNightLengthComponent : public UVertigyroSkyComponentBase
{
    DECLARE_CLASS(UVertigyroDayNightLengthComponent, UVertigyroSkyComponentBase)

    bool bEnabled = true;
    float DayRealMinutes = 7.0f;
    float NightRealMinutes = 3.0f;
    float SunriseHour = 6.0f;
    float SunsetHour = 18.0f;
    float TransitionHours = 1.0f;
    bool bSmoothTransition = true;

    // Outputs.
    float NightSpeedAlpha = 0.0f;
    float AppliedPlayRate = 0.0f;
    float EffectiveDayMinutes = 0.0f;
    float EffectiveNightMinutes = 0.0f;

    // Real minutes from sunrise to sunset and back, integrated over 512 samples.
    void RefreshEffectiveDurations();
    // The play rate for the current hour, set on the day sequence when it moved.
    void RefreshPlayRate();

    // 0 (day speed) to 1 (night speed) at the hour.
    float NightSpeedAlphaAt(float Hour) const;
    float PlayRateAt(float Hour) const;

protected:
    // The durations once when registered (and when the settings change); the rate every tick.
    void OnRegister() override;
    void Refresh() override { RefreshPlayRate(); }

private:
    float GetDayLengthHours() const;
    float GetCycleMinutes() const;
    float RealMinutesBetween(float FromHour, float ToHour) const;
};
