#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/Name.h"
#include "Object/WeakObjectPtr.h"
#include "World/Subsystems/WorldSubsystem.h"

#include <array>

class ADaySequenceActor;
class UMaterialParameterCollection;

// The world's clock as the game sees it. Each frame it reads the time of day from the world's day
// sequence, derives the night alpha (smooth one-hour fades from 06:00 and 18:00) and writes the
// night blend, the lit-window values, the low-power flag and the shading values into the world's
// MPC_VertigyroDayNight; it pushes the user's time-of-day settings to the day sequence and answers
// time-of-day queries. Every write waits for a real change, so a steady state writes nothing.
class UVertigyroDayNightSubsystem : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVertigyroDayNightSubsystem, UTickableWorldSubsystem)

    static UVertigyroDayNightSubsystem* Get(const UObject* WorldContextObject);
    // The world has the subsystem and it is night there.
    static bool IsNightInWorld(const UObject* WorldContextObject);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Tick(float DeltaTime) override;

    float GetTimeOfDayHours() const { return TimeOfDayHours; }
    float GetDayLengthHours() const { return DayLengthHours; }
    float GetNightAlpha() const { return NightAlpha; }
    bool IsNight() const;

    // Pushes the settings' time-of-day mode and minutes to the day sequence when they changed.
    void ApplyTimeOfDaySettings();
    // Jumps to the hour (clamped to 0..24) now, or as soon as a day sequence and settings exist.
    void SetTimeOfDayHours(float Hours);
    // The day sequence's own hour; false (and 0) without one, false when it is not finite.
    bool ReadSequenceTimeOfDayHours(float& OutHours) const;
    // A new window seed: a new pattern of lit windows.
    void RerollNightWindows();

    UMaterialParameterCollection* CachedParameterCollection = nullptr;

private:
    ADaySequenceActor* FindDaySequenceActor();
    ADaySequenceActor* FindDaySequenceActorWithoutSearch() const;
    void SetCollectionScalar(const FName& Name, float Value);
    // Writes Value when it moved more than Tolerance from LastWritten.
    void WriteIfChanged(const FName& Name, float Value, float& LastWritten, float Tolerance);
    void WriteLowPowerFlag();
    void WriteShadingParameters();
    void WriteWindowParameters();
    void ApplyPendingTimeOfDay();
    void UpdateFromDaySequence();

    float SunsetHour = 18.0f;
    float SunriseHour = 6.0f;
    float FadeDurationHours = 1.0f;
    TWeakObjectPtr<ADaySequenceActor> DaySequenceActor;
    float TimeOfDayHours = 0.0f;
    float DayLengthHours = 24.0f;
    float NightAlpha = 0.0f;
    float LastNightBlend = -1.0f;
    float LastWindowLitFraction = -1.0f;
    float LastWindowRowLitFraction = -1.0f;
    float LastWindowGlowNits = -1.0f;
    float LastLowPower = -1.0f;
    std::array<float, 25> LastShadingValues;
    bool bNightWindowsRolled = false;
    double LastActorSearchTime = -1.0;
    uint8 LastAppliedMode = 255;
    float LastAppliedStaticHour = -1.0f;
    float LastAppliedDayMinutes = -1.0f;
    float LastAppliedNightMinutes = -1.0f;
    float PendingTimeOfDayHours = -1.0f;
};
