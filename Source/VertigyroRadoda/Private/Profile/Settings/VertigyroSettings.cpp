/*
 * Loads, limits, saves and applies the player's settings. Initialize lays the file's values over
 * the member defaults through FSavedSettings, then ClampAll brings them into the ranges the
 * setters also enforce, and resolution seeding comes last. FSavedSettings is a short-lived table
 * of names and pointers into the settings object, built anew for each load and save. The setters
 * change values in memory without writing the file; that takes SaveConfig or SaveAndApply, and the
 * audio and radio subsystems receive new values through ApplyAudioSettings.
 */
#include "Profile/Settings/VertigyroSettings.h"

#include "Audio/Radio/VertigyroRadioSubsystem.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Config/ConfigProperties.h"
#include "Core/Math/MathUtility.h"
#include "Render/Settings/RenderCapabilities.h"
#include "World/GameFramework/GameUserSettings.h"
#include "World/GameInstance.h"
#include "World/World.h"

#include <array>
#include <cmath>

IMPLEMENT_CLASS(UVertigyroSettings);

namespace
{
template <typename T> struct TSettingRange
{
    T Min;
    T Max;
};

// The allowed ranges, applied on load and by every setter.
constexpr TSettingRange<int32> VolumeRange{UVertigyroSettings::QuietestVolume, UVertigyroSettings::FullVolume};
constexpr TSettingRange<int32> FrameGenMultipleRange{2, 6};
constexpr TSettingRange<float> EmissiveBrightnessRange{0.05f, 3.0f};
// 24 itself is allowed; FormatHoursMinutes shows it as 00:00.
constexpr TSettingRange<float> StaticHoursRange{0.0f, 24.0f};
constexpr TSettingRange<float> CycleMinutesRange{0.5f, 30.0f};
constexpr TSettingRange<float> HudScaleRange{0.5f, 2.0f};
constexpr TSettingRange<float> FovRange{60.0f, 120.0f};
constexpr TSettingRange<float> SensitivityRange{0.1f, 3.0f};

// Smaller HUD scale steps are noise from sliders, not a change worth rebuilding the HUD for.
constexpr float HudScaleChangeTolerance = 1e-8f;

int32 Limited(int32 Value, TSettingRange<int32> Range)
{
    return FMath::Clamp(Value, Range.Min, Range.Max);
}

// Clamping passes NaN through, so a value that is not a number keeps what was there.
float Limited(float Value, TSettingRange<float> Range, float Current)
{
    // Infinity also keeps the current value instead of going to a limit: with a brightness of 1.0,
    // setting 5.0 gives 3.0, but setting infinity leaves 1.0.
    return std::isfinite(Value) ? FMath::Clamp(Value, Range.Min, Range.Max) : Current;
}

// The enumerations are stored as their numbers; a number outside the enumeration keeps the default.
template <typename EnumType> struct TStoredEnum
{
    EnumType* Target;
    // Loading writes to this plain integer, so an unknown number from the file does not land in
    // the setting itself before TakeStoredEnum has checked it.
    int32 Number;
    // Bit N set: N is a value of the enumeration.
    uint32 AllowedNumbers;
};

template <typename EnumType> TStoredEnum<EnumType> StoredEnum(EnumType& Target, uint32 AllowedNumbers)
{
    // Number starts as the setting's current value, which is also what a save writes out.
    return {&Target, static_cast<int32>(Target), AllowedNumbers};
}

template <typename EnumType> void TakeStoredEnum(const TStoredEnum<EnumType>& Stored)
{
    // The range test must come first, because shifting a 32-bit value by a negative count or by 32
    // and more is undefined. For anti-aliasing the mask is 63 without bit 3, so 55: 55 >> 3 is 6,
    // whose lowest bit is 0, and 3 is refused; 55 >> 4 is 3, and 4 is taken.
    if (Stored.Number >= 0 && Stored.Number < 32 && (Stored.AllowedNumbers >> Stored.Number & 1u) != 0)
    {
        *Stored.Target = static_cast<EnumType>(Stored.Number);
    }
}

constexpr uint32 NumbersUpTo(int32 Last)
{
    // Sets bits 0 to Last: for 2 it is 8 - 1 = 7. Starting from 2u keeps the shift count valid for
    // a Last of 31 too, where the unsigned arithmetic wraps to all ones.
    return (2u << Last) - 1u;
}

// The saved properties in their order in the file, with the enumerations as numbers.
struct FSavedSettings
{
    // Must equal the number of rows in Properties: more rows do not compile, and fewer leave
    // default entries at the end. Raise it with each setting added to the table.
    static constexpr std::size_t SavedCount = 27;

    // The rows hold addresses inside S and, for the enumerations, of the Number members of this
    // very object. It must therefore not outlive S, and a copy would still point into the
    // original. The time of day has no row, which is why it is not saved.
    explicit FSavedSettings(UVertigyroSettings& S)
        : DlssQuality(StoredEnum(S.DlssQuality, NumbersUpTo(6))),
          FrameGenMode(StoredEnum(S.FrameGenMode, NumbersUpTo(2))),
          ReflexMode(StoredEnum(S.ReflexMode, NumbersUpTo(2))), LumenMode(StoredEnum(S.LumenMode, NumbersUpTo(2))),
          // The renderer's methods have no 3.
          AntiAliasingMethod(StoredEnum(S.AntiAliasingMethod, NumbersUpTo(5) & ~(1u << 3))),
          Properties{{
              {"GameVolume", &S.GameVolume},
              {"RadioVolume", &S.RadioVolume},
              {"RadioStation", &S.RadioStation},
              {"bDjEnabled", &S.bDjEnabled},
              {"bCommercialsEnabled", &S.bCommercialsEnabled},
              {"bAutoQuiet", &S.bAutoQuiet},
              {"bLowPowerMode", &S.bLowPowerMode},
              {"LowPowerRestoreScalabilityLevel", &S.LowPowerRestoreScalabilityLevel},
              {"LowPowerRestoreResolutionScale", &S.LowPowerRestoreResolutionScale},
              {"bDlssEnabled", &S.bDlssEnabled},
              {"DlssQuality", &DlssQuality.Number},
              {"FrameGenMode", &FrameGenMode.Number},
              {"FrameGenMultiple", &S.FrameGenMultiple},
              {"ReflexMode", &ReflexMode.Number},
              {"LumenMode", &LumenMode.Number},
              {"AntiAliasingMethod", &AntiAliasingMethod.Number},
              {"bVolumetricFog", &S.bVolumetricFog},
              {"EmissiveBrightness", &S.EmissiveBrightness},
              {"HudScale", &S.HudScale},
              {"OnFootFov", &S.OnFootFov},
              {"HelicopterFov", &S.HelicopterFov},
              {"CockpitFov", &S.CockpitFov},
              {"MouseSensitivityX", &S.MouseSensitivityX},
              {"MouseSensitivityY", &S.MouseSensitivityY},
              {"ControllerSensitivityX", &S.ControllerSensitivityX},
              {"ControllerSensitivityY", &S.ControllerSensitivityY},
              {"bResolutionSeededFromDisplay", &S.bResolutionSeededFromDisplay},
          }}
    {
    }

    // Loads over the current (default) values: a non-finite number counts as missing, an enum
    // number outside its enumeration keeps the default.
    void Load()
    {
        // Indexed like Properties; slots of entries that are not floats stay 0 and are not read
        // back.
        std::array<float, SavedCount> Before{};
        for (std::size_t Index = 0; Index < Properties.size(); ++Index)
        {
            // get_if gives a pointer to the stored float pointer, or null for another type, hence
            // the two dereferences below.
            if (float* const* Value = std::get_if<float*>(&Properties[Index].Value))
            {
                Before[Index] = **Value;
            }
        }
        LoadConfigProperties(UVertigyroSettings::ConfigSection, GGameUserSettingsIni, Properties);
        for (std::size_t Index = 0; Index < Properties.size(); ++Index)
        {
            // This has to happen before ClampAll, whose setters fall back to the member's current
            // value: a NaN already in the member would be its own fallback and stay.
            if (float* const* Value = std::get_if<float*>(&Properties[Index].Value); Value && !std::isfinite(**Value))
            {
                **Value = Before[Index];
            }
        }
        // Only now do the loaded numbers reach the settings, each one if its mask allows it.
        TakeStoredEnum(DlssQuality);
        TakeStoredEnum(FrameGenMode);
        TakeStoredEnum(ReflexMode);
        TakeStoredEnum(LumenMode);
        TakeStoredEnum(AntiAliasingMethod);
    }

    bool Save(std::string* OutError)
    {
        return SaveConfigProperties(UVertigyroSettings::ConfigSection, GGameUserSettingsIni, Properties, OutError);
    }

    TStoredEnum<EVertigyroDlssQuality> DlssQuality;
    TStoredEnum<EVertigyroFrameGenMode> FrameGenMode;
    TStoredEnum<EVertigyroReflexMode> ReflexMode;
    TStoredEnum<EVertigyroLumenMode> LumenMode;
    TStoredEnum<EVertigyroAntiAliasingMethod> AntiAliasingMethod;
    std::array<FConfigProperty, SavedCount> Properties;
};

// The radio's volume while the game's own sounds are playing over it.
constexpr float AutoQuietRadioFactor = 0.6f;
} // namespace

void UVertigyroSettings::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // Without a config cache or a file name the defaults stand, and they still pass through the
    // steps below.
    if (GConfig && !GGameUserSettingsIni.empty())
    {
        FSavedSettings(*this).Load();
    }
    ClampAll();
    // Hardware ray tracing is the default, so a machine without it is moved to software on start.
    // The change is made in memory, but the next SaveConfig writes it to the file.
    if (LumenMode == EVertigyroLumenMode::HardwareRayTracing && !IsHardwareRayTracingAvailable())
    {
        LumenMode = EVertigyroLumenMode::Software;
    }
    // Comes last because it needs the loaded flag and may call SaveConfig, which writes out the
    // whole table and so should find limited values.
    SeedResolutionFromDisplay();
}

void UVertigyroSettings::ClampAll()
{
    SetGameVolume(GameVolume);
    SetRadioVolume(RadioVolume);
    // Not done through SetRadioStation: a saved -3 would become 0 there, count as a change of
    // station and replace the loaded radio volume with full volume.
    RadioStation = FMath::Max(RadioStation, 0);
    // Anything below "nothing to restore" means the same.
    LowPowerRestoreScalabilityLevel = FMath::Max(LowPowerRestoreScalabilityLevel, NoLowPowerRestoreLevel);
    LowPowerRestoreResolutionScale = FMath::Max(LowPowerRestoreResolutionScale, -1.0f);
    SetFrameGenMultiple(FrameGenMultiple);
    SetEmissiveBrightness(EmissiveBrightness);
    SetStaticTimeOfDayHours(StaticTimeOfDayHours);
    SetDayRealMinutes(DayRealMinutes);
    SetNightRealMinutes(NightRealMinutes);
    // Assigned directly, since SetHudScale would broadcast a change when a loaded value had to be
    // limited.
    HudScale = Limited(HudScale, HudScaleRange, 1.0f);
    SetOnFootFov(OnFootFov);
    SetHelicopterFov(HelicopterFov);
    SetCockpitFov(CockpitFov);
    SetMouseSensitivityX(MouseSensitivityX);
    SetMouseSensitivityY(MouseSensitivityY);
    SetControllerSensitivityX(ControllerSensitivityX);
    SetControllerSensitivityY(ControllerSensitivityY);
}

void UVertigyroSettings::SetGameVolume(int32 Value)
{
    GameVolume = Limited(Value, VolumeRange);
}

void UVertigyroSettings::SetRadioVolume(int32 Value)
{
    RadioVolume = Limited(Value, VolumeRange);
}

void UVertigyroSettings::SetRadioStation(int32 Value)
{
    // Limited before the comparison, so -1 while station 0 is selected is no change and leaves the
    // volume alone. There is no upper limit here; ApplyAudioSettings fits the number to the
    // stations that exist.
    const int32 Station = FMath::Max(Value, 0);
    if (Station != RadioStation)
    {
        RadioVolume = FullVolume;
    }
    RadioStation = Station;
}

void UVertigyroSettings::SetEmissiveBrightness(float Value)
{
    EmissiveBrightness = Limited(Value, EmissiveBrightnessRange, EmissiveBrightness);
}

void UVertigyroSettings::SetFrameGenMultiple(int32 Value)
{
    FrameGenMultiple = Limited(Value, FrameGenMultipleRange);
}

void UVertigyroSettings::SetStaticTimeOfDayHours(float Value)
{
    StaticTimeOfDayHours = Limited(Value, StaticHoursRange, StaticTimeOfDayHours);
}

void UVertigyroSettings::SetDayRealMinutes(float Value)
{
    DayRealMinutes = Limited(Value, CycleMinutesRange, DayRealMinutes);
}

void UVertigyroSettings::SetNightRealMinutes(float Value)
{
    NightRealMinutes = Limited(Value, CycleMinutesRange, NightRealMinutes);
}

void UVertigyroSettings::SetHudScale(float Value)
{
    const float Scale = Limited(Value, HudScaleRange, HudScale);
    // Compares the limited value, so asking for 2.5 when the scale is already 2.0 broadcasts
    // nothing.
    if (std::fabs(Scale - HudScale) > HudScaleChangeTolerance)
    {
        HudScale = Scale;
        // HudScale is stored first, so a listener that reads the settings sees the same scale it
        // is handed.
        OnHudScaleChanged.Broadcast(HudScale);
    }
}

void UVertigyroSettings::SetOnFootFov(float Value)
{
    OnFootFov = Limited(Value, FovRange, OnFootFov);
}

void UVertigyroSettings::SetHelicopterFov(float Value)
{
    HelicopterFov = Limited(Value, FovRange, HelicopterFov);
}

void UVertigyroSettings::SetCockpitFov(float Value)
{
    CockpitFov = Limited(Value, FovRange, CockpitFov);
}

void UVertigyroSettings::SetMouseSensitivityX(float Value)
{
    MouseSensitivityX = Limited(Value, SensitivityRange, MouseSensitivityX);
}

void UVertigyroSettings::SetMouseSensitivityY(float Value)
{
    MouseSensitivityY = Limited(Value, SensitivityRange, MouseSensitivityY);
}

void UVertigyroSettings::SetControllerSensitivityX(float Value)
{
    ControllerSensitivityX = Limited(Value, SensitivityRange, ControllerSensitivityX);
}

void UVertigyroSettings::SetControllerSensitivityY(float Value)
{
    ControllerSensitivityY = Limited(Value, SensitivityRange, ControllerSensitivityY);
}

bool UVertigyroSettings::SaveConfig(std::string* OutError)
{
    // OutError is left untouched on this path.
    if (!GConfig || GGameUserSettingsIni.empty())
    {
        return false;
    }
    // The table copies the enumerations' numbers when it is built, so one kept from an earlier
    // load or save would write old choices.
    return FSavedSettings(*this).Save(OutError);
}

void UVertigyroSettings::SaveAndApply()
{
    SaveConfig();
    if (UGameUserSettings* UserSettings = UGameUserSettings::GetGameUserSettings())
    {
        // Reached whether or not SaveConfig succeeded, as its result is not looked at.
        UserSettings->ApplySettings(false);
    }
}

void UVertigyroSettings::ApplyAudioSettings(const UObject* WorldContextObject)
{
    // Either subsystem may be absent; its part is then skipped, and the render settings are
    // applied all the same.
    if (UVertigyroAudioSubsystem* Audio = UVertigyroAudioSubsystem::Get(WorldContextObject))
    {
        Audio->SetMasterVolume(GameVolume);
    }
    if (UVertigyroRadioSubsystem* Radio = UVertigyroRadioSubsystem::Get(WorldContextObject))
    {
        Radio->SetSlotEnabled(EVertigyroRadioSlot::Dj, bDjEnabled);
        Radio->SetSlotEnabled(EVertigyroRadioSlot::Commercial, bCommercialsEnabled);
        // With no stations the upper limit below would be -1, which is no valid index.
        if (Radio->GetNumStations() > 0)
        {
            // RadioStation itself is not changed: with 5 stations a stored 7 plays station 4, and
            // the 7 stays in the settings.
            Radio->SetStation(FMath::Clamp(RadioStation, 0, Radio->GetNumStations() - 1));
        }
        // Turns the stored volume into a factor, while the master volume above is passed on
        // unscaled. 5000 gives 0.5, or 0.3 with bAutoQuiet. The members are public and can be
        // written past the setters, so the result is limited again.
        const float Volume = FMath::Clamp(static_cast<float>(RadioVolume) * 0.0001f, 0.0f, 1.0f);
        Radio->SetVolume(bAutoQuiet ? Volume * AutoQuietRadioFactor : Volume);
    }
    ApplyRenderSettings();
}

// Repeats the member defaults from the class declaration, so the two must be changed together.
// Affects memory only; applying the values is left to the caller.
void UVertigyroSettings::ResetTimeOfDaySettings()
{
    TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
    StaticTimeOfDayHours = 12.0f;
    DayRealMinutes = 7.0f;
    NightRealMinutes = 3.0f;
}

UVertigyroSettings* GetVertigyroSettingsForObject(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? UGameInstance::GetSubsystem<UVertigyroSettings>(World->GetGameInstance()) : nullptr;
}
