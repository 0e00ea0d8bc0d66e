/*
 * Keeps a per-world copy of the day sequence's clock and feeds the materials and game queries from
 * it. A tick first writes the values that need no day sequence, then pushes changed settings, then
 * a requested jump, and last reads the clock back, so the night alpha already reflects both. The
 * day sequence is found lazily and held weakly, and until one exists, settings and jumps wait. The
 * Last fields hold what was last sent and start at values meaning nothing sent yet.
 */
#include "City/Environment/VertigyroDayNightSubsystem.h"

#include "City/Environment/DayNightAlpha.h"
#include "City/Environment/DayNightConsoleVariables.h"
#include "City/Environment/VertigyroDayNightLengthComponent.h"
#include "Core/Math/MathUtility.h"
#include "Core/Time/PlatformTime.h"
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialParameterCollection.h"
#include "Render/Materials/MaterialParameterCollectionInstance.h"
#include "World/ActorIterator.h"
#include "World/DaySequence/DaySequenceActor.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UVertigyroDayNightSubsystem);

namespace
{
constexpr double ActorSearchIntervalSeconds = 2.0;
constexpr float ValueTolerance = 1e-8f;
// About 0.00195, so the blend in the materials can trail NightAlpha by up to that much in exchange
// for fewer writes during a fade.
constexpr float NightBlendTolerance = 1.0f / 512.0f;
// The lit windows are rolled once night has begun this far.
constexpr float WindowRollNightAlpha = 0.02f;
// float(r) x this + 1 spreads the 15-bit draw over 1..1000.
constexpr float WindowSeedPerDraw = 0.030487992f;

const FName NightBlendName("NightBlend");
const FName WindowSeedName("WindowSeed");
const FName WindowLitFractionName("WindowLitFraction");
const FName WindowRowLitFractionName("WindowRowLitFraction");
const FName WindowGlowNitsName("WindowGlowNits");
const FName LowPowerName("LowPower");

bool Near(float A, float B)
{
    return std::fabs(A - B) <= ValueTolerance;
}
} // namespace

UVertigyroDayNightSubsystem* UVertigyroDayNightSubsystem::Get(const UObject* WorldContextObject)
{
    const UWorld* const World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return UWorld::GetSubsystem<UVertigyroDayNightSubsystem>(World);
}

bool UVertigyroDayNightSubsystem::IsNightInWorld(const UObject* WorldContextObject)
{
    const UVertigyroDayNightSubsystem* const Subsystem = Get(WorldContextObject);
    return Subsystem && Subsystem->IsNight();
}

void UVertigyroDayNightSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // The array has no initializer in the class. Filling it with -1 gives it the same starting
    // mark as the other Last values, so the first tick compares against a known number.
    LastShadingValues.fill(-1.0f);
    WriteLowPowerFlag();
    UpdateFromDaySequence();
}

void UVertigyroDayNightSubsystem::Deinitialize()
{
    DaySequenceActor = nullptr;
    CachedParameterCollection = nullptr;
    Super::Deinitialize();
}

void UVertigyroDayNightSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    // The map's actors are placed after the world made its subsystems: look for the day sequence
    // again at once rather than after the search interval.
    if (!DaySequenceActor.IsValid())
    {
        LastActorSearchTime = -1.0;
    }
}

void UVertigyroDayNightSubsystem::Tick(float DeltaTime)
{
    Super::Tick(DeltaTime);
    WriteLowPowerFlag();
    WriteShadingParameters();
    // Settings go before the jump: in static mode they set the static hour, which would otherwise
    // overwrite an hour requested in the same frame.
    ApplyTimeOfDaySettings();
    ApplyPendingTimeOfDay();
    UpdateFromDaySequence();
}

bool UVertigyroDayNightSubsystem::IsNight() const
{
    // Answers from the alpha of the last update, which stays 0 until a day sequence has been read.
    return NightAlpha >= NightAlphaThreshold;
}

// Section: the day sequence

ADaySequenceActor* UVertigyroDayNightSubsystem::FindDaySequenceActorWithoutSearch() const
{
    ADaySequenceActor* const Actor = DaySequenceActor.Get();
    return IsValid(Actor) ? Actor : nullptr;
}

// Walks the world's actors at most once in two seconds, however many callers ask, because they
// share LastActorSearchTime. After a failed search, calls return null until the interval is over;
// a negative time means no search yet. Once the known actor is gone, the weak pointer stops
// resolving and the search resumes.
ADaySequenceActor* UVertigyroDayNightSubsystem::FindDaySequenceActor()
{
    if (ADaySequenceActor* const Known = FindDaySequenceActorWithoutSearch())
    {
        return Known;
    }
    const UWorld* const World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    const double Now = FPlatformTime::Seconds();
    if (LastActorSearchTime >= 0.0 && Now - LastActorSearchTime < ActorSearchIntervalSeconds)
    {
        return nullptr;
    }
    LastActorSearchTime = Now;
    for (TActorIterator<ADaySequenceActor> It(World); It; ++It)
    {
        if (IsValid(*It))
        {
            DaySequenceActor = *It;
            return *It;
        }
    }
    return nullptr;
}

// Asks the actor directly, so the result can be newer than the cached GetTimeOfDayHours. It never
// starts a search, which keeps it const. A non-finite hour is still left in OutHours when false is
// returned.
bool UVertigyroDayNightSubsystem::ReadSequenceTimeOfDayHours(float& OutHours) const
{
    OutHours = 0.0f;
    const ADaySequenceActor* const Actor = FindDaySequenceActorWithoutSearch();
    if (!Actor)
    {
        return false;
    }
    OutHours = Actor->GetTimeOfDay();
    return std::isfinite(OutHours);
}

void UVertigyroDayNightSubsystem::UpdateFromDaySequence()
{
    const ADaySequenceActor* const Actor = FindDaySequenceActor();
    if (!Actor)
    {
        // The last known hour and alpha stay in place while there is no day sequence.
        return;
    }
    const float Length = Actor->DayLength.ToHours();
    DayLengthHours = Length > DayClockMinimumSpan ? Length : 24.0f;
    TimeOfDayHours = Actor->GetTimeOfDay();
    NightAlpha = NightAlphaAt(TimeOfDayHours, SunriseHour, SunsetHour, FadeDurationHours, DayLengthHours, true);
    // The flag makes this happen once a night: it is set when the alpha reaches 0.02 and cleared
    // when the alpha drops below it again. The test must come before the flag is updated, or no
    // roll would ever happen.
    if (NightAlpha >= WindowRollNightAlpha && !bNightWindowsRolled)
    {
        RerollNightWindows();
    }
    bNightWindowsRolled = NightAlpha >= WindowRollNightAlpha;
    WriteWindowParameters();
    WriteIfChanged(NightBlendName, NightAlpha, LastNightBlend, NightBlendTolerance);
}

// Section: settings and jumps

void UVertigyroDayNightSubsystem::ApplyTimeOfDaySettings()
{
    const UWorld* const World = GetWorld();
    const UVertigyroSettings* const Settings =
        World && World->IsGameWorld() ? GetVertigyroSettingsForObject(World) : nullptr;
    if (!Settings)
    {
        return;
    }
    const uint8 Mode = static_cast<uint8>(Settings->TimeOfDayMode);
    const bool bStatic = Settings->TimeOfDayMode == EVertigyroTimeOfDayMode::Static;
    // At a value such as 7 neighbouring floats lie further apart than the tolerance, so this
    // amounts to an exact comparison. The static hour counts only in static mode, so changing it
    // while the cycle runs pushes nothing.
    if (Mode == LastAppliedMode && Near(Settings->DayRealMinutes, LastAppliedDayMinutes) &&
        Near(Settings->NightRealMinutes, LastAppliedNightMinutes) &&
        (!bStatic || Near(Settings->StaticTimeOfDayHours, LastAppliedStaticHour)))
    {
        return;
    }
    ADaySequenceActor* const Actor = FindDaySequenceActor();
    if (!Actor)
    {
        // Nothing has been recorded as applied yet, so the next tick finds the same difference and
        // tries again.
        return;
    }
    if (UVertigyroDayNightLengthComponent* const Length =
            Actor->FindComponentByClass<UVertigyroDayNightLengthComponent>())
    {
        Length->DayRealMinutes = Settings->DayRealMinutes;
        Length->NightRealMinutes = Settings->NightRealMinutes;
        // The length component recomputes its durations only on request, so new minutes need this
        // call; the play rate would otherwise follow at its next tick.
        Length->RefreshEffectiveDurations();
        Length->RefreshPlayRate();
    }
    LastAppliedDayMinutes = Settings->DayRealMinutes;
    LastAppliedNightMinutes = Settings->NightRealMinutes;
    if (bStatic)
    {
        Actor->bRunDayCycle = false;
        Actor->SetTimeOfDay(Settings->StaticTimeOfDayHours);
        Actor->Pause();
    }
    else
    {
        // No hour is set here, so after static mode the clock runs on from the hour it was held
        // at.
        Actor->bRunDayCycle = true;
        Actor->Play();
    }
    LastAppliedStaticHour = Settings->StaticTimeOfDayHours;
    LastAppliedMode = Mode;
    // Clearing the flag makes the update below roll a new window pattern if it is night, even when
    // only the minutes changed.
    bNightWindowsRolled = false;
    UpdateFromDaySequence();
}

void UVertigyroDayNightSubsystem::SetTimeOfDayHours(float Hours)
{
    // 25 becomes 24 and -3 becomes 0. The clamp also keeps a request out of the negative range,
    // which means that no jump is waiting.
    PendingTimeOfDayHours = std::clamp(Hours, 0.0f, 24.0f);
    // Pushing the settings first records them as applied, so the next tick does not put the static
    // hour back over the jump.
    ApplyTimeOfDaySettings();
    ApplyPendingTimeOfDay();
}

void UVertigyroDayNightSubsystem::ApplyPendingTimeOfDay()
{
    if (PendingTimeOfDayHours < 0.0f)
    {
        return;
    }
    ADaySequenceActor* const Actor = FindDaySequenceActor();
    const UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(GetWorld());
    if (!Actor || !Settings)
    {
        // The request is kept, and later ticks retry it.
        return;
    }
    const float Hours = PendingTimeOfDayHours;
    PendingTimeOfDayHours = -1.0f;
    const bool bStatic = Settings->TimeOfDayMode == EVertigyroTimeOfDayMode::Static;
    // The jump respects the mode: in static mode the clock is held at the new hour until the
    // settings change, otherwise it runs on from there.
    Actor->bRunDayCycle = !bStatic;
    Actor->SetTimeOfDay(Hours);
    if (bStatic)
    {
        Actor->Pause();
    }
    else
    {
        Actor->Play();
    }
    bNightWindowsRolled = false;
    UpdateFromDaySequence();
}

// Section: the parameter collection

void UVertigyroDayNightSubsystem::SetCollectionScalar(const FName& Name, float Value)
{
    if (!CachedParameterCollection)
    {
        CachedParameterCollection =
            LoadObject<UMaterialParameterCollection>(nullptr, BuiltInAssetPaths::DayNightParameterCollection);
        // A failed load leaves the pointer null, so the next write tries to load again.
        if (!CachedParameterCollection)
        {
            return;
        }
    }
    if (UMaterialParameterCollectionInstance* const Instance =
            GetParameterCollectionInstance(GetWorld(), CachedParameterCollection))
    {
        Instance->SetScalarParameterValue(Name, Value);
    }
}

// Compares with the last value sent, not the previous frame's, so slow drift adds up instead of
// being lost. A night blend moving by 0.0005 a frame is sent about every fourth frame, when the
// sum of 0.002 passes 1/512.
void UVertigyroDayNightSubsystem::WriteIfChanged(const FName& Name, float Value, float& LastWritten, float Tolerance)
{
    if (std::fabs(Value - LastWritten) > Tolerance)
    {
        SetCollectionScalar(Name, Value);
        LastWritten = Value;
    }
}

void UVertigyroDayNightSubsystem::RerollNightWindows()
{
    // The mask keeps the draw within 0..32767, which gives seeds from 1 to about 1000. The seed
    // skips WriteIfChanged, so each roll is sent.
    const int32 Draw = FMath::Rand() & 0x7FFF;
    SetCollectionScalar(WindowSeedName, static_cast<float>(Draw) * WindowSeedPerDraw + 1.0f);
}

void UVertigyroDayNightSubsystem::WriteLowPowerFlag()
{
    WriteIfChanged(LowPowerName, IsLowPowerModeActive() ? 1.0f : 0.0f, LastLowPower, ValueTolerance);
}

void UVertigyroDayNightSubsystem::WriteShadingParameters()
{
    const std::span<const FDayNightCollectionVariable> Variables = GetDayNightShadingVariables();
    // The index pairs a variable with its last written value, so the list must keep its order
    // between calls. Entries beyond the array's 25 slots are not written; a longer list needs a
    // larger array.
    for (std::size_t Index = 0; Index < Variables.size() && Index < LastShadingValues.size(); ++Index)
    {
        WriteIfChanged(Variables[Index].Parameter, Variables[Index].GetClamped(), LastShadingValues[Index],
                       ValueTolerance);
    }
}

void UVertigyroDayNightSubsystem::WriteWindowParameters()
{
    const UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(GetWorld());
    // The user's brightness scales only the glow, not how many windows are lit; without settings
    // the factor is 1.
    const float Brightness = Settings ? Settings->EmissiveBrightness : 1.0f;
    WriteIfChanged(WindowLitFractionName, GetNightWindowLitFraction(), LastWindowLitFraction, ValueTolerance);
    WriteIfChanged(WindowRowLitFractionName, GetNightWindowRowLitFraction(), LastWindowRowLitFraction, ValueTolerance);
    WriteIfChanged(WindowGlowNitsName, GetNightWindowNits() * Brightness, LastWindowGlowNits, ValueTolerance);
}
