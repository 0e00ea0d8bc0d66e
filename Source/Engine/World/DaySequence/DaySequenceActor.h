#pragma once

#include "World/Actor.h"

class UDirectionalLightComponent;
class UExponentialHeightFogComponent;
class USkyAtmosphereComponent;

// A span of the day sequence's clock.
struct FDaySequenceTime
{
    int32 Hours = 0;
    int32 Minutes = 0;
    int32 Seconds = 0;

    float ToHours() const
    {
        return static_cast<float>(Hours) + static_cast<float>(Minutes) / 60.0f + static_cast<float>(Seconds) / 3600.0f;
    }
};

// The world's clock of the day, with the sun, the height fog and the sky it drives. While it runs
// (bRunDayCycle set and playing) the time of day advances by the world's delta x the play rate x
// DayLength / TimePerCycle, so one whole day takes TimePerCycle of real time at rate 1; the sun
// follows the hour (rising at a quarter of the day, setting at three quarters).
class ADaySequenceActor : public AActor
{
    DECLARE_CLASS(ADaySequenceActor, AActor)

    ADaySequenceActor();

    FDaySequenceTime DayLength{24, 0, 0};
    FDaySequenceTime TimePerCycle{0, 10, 0};
    bool bRunDayCycle = true;
    // The hour play begins at.
    float InitialTimeOfDay = 12.0f;
    // The sun's illuminance on a surface facing it, lux.
    float SunIlluminanceLux = 120000.0f;
    // The highest the sun climbs, degrees above the horizon.
    float SunMaxElevationDegrees = 60.0f;

    UDirectionalLightComponent* SunComponent = nullptr;
    UExponentialHeightFogComponent* ExponentialHeightFogComponent = nullptr;
    USkyAtmosphereComponent* SkyAtmosphereComponent = nullptr;

    // Hours of a day: DayLength when above 0.0001, else 24.
    float GetDayLength() const;
    // Real minutes per day at play rate 1.
    float GetTimePerCycleMinutes() const { return TimePerCycle.ToHours() * 60.0f; }
    float GetTimeOfDay() const { return TimeOfDayHours; }
    // Taken into 0..day length; a non-finite hour is ignored.
    void SetTimeOfDay(float Hours);

    void Play() { bPlaying = true; }
    void Pause() { bPlaying = false; }
    bool IsPlaying() const { return bPlaying; }
    void SetPlayRate(float NewPlayRate) { PlayRate = NewPlayRate; }
    float GetPlayRate() const { return PlayRate; }

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

protected:
    // Moves the sun (and what follows it) to the current hour.
    virtual void UpdateCelestialBodies();

private:
    float TimeOfDayHours = 12.0f;
    float PlayRate = 1.0f;
    bool bPlaying = true;
};
