/*
 * Builds the graphics rows by pairing small callbacks: one reads the current value, one writes a
 * new value and applies it at once, and others give the label or say whether the row is enabled.
 * The helpers at the top make those callbacks for the two stores, the game's settings and the
 * engine's user settings, and look the store up again on each call. BuildGraphicsBlock runs the
 * sections in page order and carries one result from the upscaling section to the display section.
 * Choices are addressed by index, so a choice list and the function that labels it have to keep
 * the same order.
 */
#include "UI/InCity/SVertigyroGraphicsSettings.h"
#include "UI/InCity/VertigyroOptionCallbacks.h"

#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "World/GameFramework/GameUserSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#define LOCTEXT_NAMESPACE "VertigyroGraphicsSettings"

// Section: the Graphics block, by section (Performance, the upscaler, latency, Display, Lighting,
// Quality), and the choice texts. Which rows exist and the plug-ins' choice lists are settled here,
// once; everything the rows show is asked anew at every paint.

namespace
{
// Frames a second; 0 is no limit.
constexpr std::array<float, 9> FrameRateLimits{0.0f, 30.0f, 60.0f, 90.0f, 120.0f, 144.0f, 165.0f, 240.0f, 360.0f};
// So tight that a limit has to equal a choice to match it: near 30 neighbouring floats already lie
// about 0.000002 apart. A limit of 75 set elsewhere matches none of the entries.
constexpr double FrameRateMatchTolerance = 1e-8;

// The combo's choices and GetAntiAliasingChoiceLabel both index this array, so reordering it here
// moves values and labels together.
constexpr std::array<EVertigyroAntiAliasingMethod, 5> AntiAliasingMethods{
    EVertigyroAntiAliasingMethod::None, EVertigyroAntiAliasingMethod::Fxaa, EVertigyroAntiAliasingMethod::TemporalAA,
    EVertigyroAntiAliasingMethod::Tsr,  EVertigyroAntiAliasingMethod::Smaa,
};

// The size comes from the engine's enum. Should that gain a mode, this would still compile, with
// the missing entry zero-filled into a repeat of whichever mode has the value 0, so the list has
// to be extended by hand.
constexpr std::array<EWindowMode::Type, EWindowMode::NumWindowModes> WindowModes{
    EWindowMode::Fullscreen,
    EWindowMode::WindowedFullscreen,
    EWindowMode::Windowed,
};

// By value: the index is the mode's number.
constexpr std::array<EVertigyroFrameGenMode, 3> FrameGenModes{
    EVertigyroFrameGenMode::Off,
    EVertigyroFrameGenMode::On,
    EVertigyroFrameGenMode::Auto,
};

// Levels count from 0, hence the one added. A highest level of 4 makes five levels, 0 to 4, and
// puts OverallCustomIndex at 5.
constexpr int32 QualityLevelCount = UGameUserSettings::MaxScalabilityLevel + 1;
// Overall Quality's last choice, for groups that do not share one level.
constexpr int32 OverallCustomIndex = QualityLevelCount;

// The lowest brightness; with the span below the slider covers 0.05 to 3.0.
constexpr float EmissiveMin = 0.05f;
constexpr float EmissiveSpan = 2.95f;
constexpr float DefaultEmissive = 1.0f;
// The same fallback in two units: the slider's position 1.0 and the 100 percent in its text. They
// have to be changed together.
constexpr float DefaultScaleNormalized = 1.0f;
constexpr float DefaultScalePercent = 100.0f;

// This and the Lumen value below are what the rows read without a settings object. They equal the
// defaults of FSettingsSnapshot, as does DefaultEmissive.
constexpr EVertigyroAntiAliasingMethod DefaultAntiAliasing = EVertigyroAntiAliasingMethod::Tsr;
constexpr EVertigyroLumenMode DefaultLumen = EVertigyroLumenMode::HardwareRayTracing;

// While the upscaler is on it sets the resolution and does the anti-aliasing.
bool IsSuperResolutionOn()
{
    const UVertigyroSettings* const Settings = GetVertigyroSettings();
    // Availability counts as well as the flag. Where the upscaler cannot run, a flag left on by
    // earlier settings must not lock the resolution scale and anti-aliasing rows.
    return Settings && Settings->bDlssEnabled && Settings->IsDlssAvailable();
}

bool IsLowPower()
{
    return ReadOr(&UVertigyroSettings::bLowPowerMode, false);
}

// Index 0 is Off and any other index On, which fits only choice lists written as false, true.
FText OffOnLabel(int32 Index)
{
    return Index == 0 ? LOCTEXT("Off", "Off") : LOCTEXT("On", "On");
}

// Fits the label callback's signature. The value is ignored because the index already settles the
// word.
FText OffOnChoiceLabel(int32 Index, const bool&)
{
    return OffOnLabel(Index);
}

// Writes one field of the settings, then applies them; nothing without a settings object.
template <typename FieldType> std::function<void(const FieldType&)> AssignAndApply(FieldType UVertigyroSettings::*Field)
{
    // Only the pointer to the member is captured. The settings are found when the callback runs,
    // so it stays usable if the game instance has gone by then.
    return [Field](const FieldType& Value)
    {
        if (UVertigyroSettings* const Settings = GetVertigyroSettings())
        {
            Settings->*Field = Value;
            Settings->ApplyAudioSettings(nullptr);
        }
    };
}

// The read side of AssignAndApply. FieldType is deduced from both arguments, so the default must
// have exactly the field's type, or the call does not compile.
template <typename FieldType>
std::function<FieldType()> Reading(FieldType UVertigyroSettings::*Field, FieldType Default)
{
    return [Field, Default] { return ReadOr(Field, Default); };
}

// Which of the engine's applies a change takes.
enum class EEngineApply : uint8
{
    // For the window mode and the screen size.
    Resolution,
    // For V-Sync, the frame limit, the resolution scale and the quality levels, none of which
    // needs the display mode set again.
    NonResolution,
};

// Changes the engine's user settings through Change, then has them apply; nothing without them.
template <typename ChangeType> void ChangeEngineSettings(ChangeType&& Change, EEngineApply Apply)
{
    if (UGameUserSettings* const UserSettings = UGameUserSettings::GetGameUserSettings())
    {
        // Change runs first and on the spot, so the callers' lambdas may hold plain copies of the
        // new value and need not outlive this call.
        Change(*UserSettings);
        if (Apply == EEngineApply::Resolution)
        {
            UserSettings->ApplyResolutionSettings(false);
        }
        else
        {
            UserSettings->ApplyNonResolutionSettings();
        }
    }
}

// Calls a const getter of the engine's settings, or gives Default when there are none. The
// getter's return type and the default's type must be identical, since ValueType is deduced from
// both.
template <typename ValueType> ValueType ReadEngine(ValueType (UGameUserSettings::*Getter)() const, ValueType Default)
{
    const UGameUserSettings* const UserSettings = UGameUserSettings::GetGameUserSettings();
    return UserSettings ? (UserSettings->*Getter)() : Default;
}
} // namespace

void SVertigyroGraphicsSettings::BuildGraphicsBlock(SVerticalBox& Block)
{
    AddOptionRow(Block, MakeSectionHeading(LOCTEXT("HeadingPerformance", "Performance")));
    AddOptionRow(Block, MakeCheckBoxRow(LOCTEXT("LowPowerMode", "Low Power Graphics"), [] { return IsLowPower(); },
                                        AssignAndApply(&UVertigyroSettings::bLowPowerMode), {}));
    AddOptionRow(Block, MakeNoteRow(LOCTEXT("LowPowerModeNote",
                                            "Simple lighting, no shadows, 75% resolution. Performance over visuals.")));

    // Must run before the display section, which needs to know whether the super resolution rows
    // exist in order to add its note.
    const bool bSuperResolutionRows = BuildUpscalingSection(Block);
    BuildLatencySection(Block);
    BuildDisplaySection(Block, bSuperResolutionRows);
    BuildLightingSection(Block);
    BuildQualitySection(Block);
}

// Super resolution and frame generation are tested separately, so a machine may get the rows of
// both, of one, or of neither.
bool SVertigyroGraphicsSettings::BuildUpscalingSection(SVerticalBox& Block)
{
    AddOptionRow(Block, MakeSectionHeading(LOCTEXT("HeadingUpscaling", "NVIDIA DLSS")));
    const UVertigyroSettings* const Settings = GetVertigyroSettings();
    // Stays empty when there is no settings object or the upscaler is unavailable, and an empty
    // list is what leaves the super resolution rows out.
    std::vector<EVertigyroDlssQuality> Qualities;
    if (Settings && Settings->IsDlssAvailable())
    {
        Settings->GetSupportedDlssQualities(Qualities);
    }
    // Taken before Qualities is moved into the quality row; after that move its contents can no
    // longer be relied on.
    const bool bSuperResolutionRows = !Qualities.empty();
    // True only with a settings object, which is why the frame generation branch uses Settings
    // without another test.
    const bool bFrameGenerationRows = Settings && Settings->IsFrameGenerationAvailable();

    if (bSuperResolutionRows)
    {
        AddOptionRow(Block, MakeComboRow(LOCTEXT("Dlss", "Super Resolution"),
                                         MakeChoiceBinding<bool>(
                                             {false, true}, Reading(&UVertigyroSettings::bDlssEnabled, false),
                                             AssignAndApply(&UVertigyroSettings::bDlssEnabled), OffOnChoiceLabel)));
        // Enabled by the flag alone, because this row is made only where the upscaler was found
        // available.
        AddOptionRow(Block, MakeComboRow(LOCTEXT("DlssQuality", "Quality Mode"),
                                         MakeChoiceBinding(
                                             std::move(Qualities),
                                             Reading(&UVertigyroSettings::DlssQuality, EVertigyroDlssQuality::Auto),
                                             AssignAndApply(&UVertigyroSettings::DlssQuality),
                                             LabelByValue(&UVertigyroSettings::GetDlssQualityLabel),
                                             [] { return ReadOr(&UVertigyroSettings::bDlssEnabled, false); })));
    }
    if (bFrameGenerationRows)
    {
        AddOptionRow(Block,
                     MakeComboRow(LOCTEXT("FrameGen", "Frame Generation"),
                                  MakeChoiceBinding(
                                      std::vector<EVertigyroFrameGenMode>(FrameGenModes.begin(), FrameGenModes.end()),
                                      Reading(&UVertigyroSettings::FrameGenMode, EVertigyroFrameGenMode::Off),
                                      AssignAndApply(&UVertigyroSettings::FrameGenMode),
                                      LabelByValue(&UVertigyroSettings::GetFrameGenModeLabel))));
        std::vector<int32> Multiples;
        // The choices come from the settings object, so the row offers just the multiples it
        // reports at this moment.
        Settings->GetSupportedFrameGenMultiples(Multiples);
        AddOptionRow(Block, MakeComboRow(LOCTEXT("FrameGenMultiple", "Generated Frames"),
                                         MakeChoiceBinding(
                                             std::move(Multiples), Reading(&UVertigyroSettings::FrameGenMultiple, 2),
                                             [](const int32& Multiple)
                                             {
                                                 // Generated frames go through SetFrameGenMultiple,
                                                 // as in RestoreSnapshot, so AssignAndApply, which
                                                 // writes the field directly, is not used here.
                                                 if (UVertigyroSettings* const Live = GetVertigyroSettings())
                                                 {
                                                     Live->SetFrameGenMultiple(Multiple);
                                                     Live->ApplyAudioSettings(nullptr);
                                                 }
                                             },
                                             LabelByValue(&UVertigyroSettings::GetFrameGenMultipleLabel),
                                             [] {
                                                 // Only On uses a multiple picked by the player. With
                                                 // Off or Auto the row stays visible but disabled.
                                                 return ReadOr(&UVertigyroSettings::FrameGenMode,
                                                               EVertigyroFrameGenMode::Off) ==
                                                        EVertigyroFrameGenMode::On;
                                             })));
    }
    // The heading is already on the page, so one dim line explains the gap under it. A single
    // available feature is enough to leave the line out.
    if (!bSuperResolutionRows && !bFrameGenerationRows)
    {
        AddOptionRow(Block, MakeDimLineRow(LOCTEXT("NoDlss", "Not available on this GPU or driver.")));
    }
    // Speaks for super resolution only: with frame generation alone the result is false, and the
    // display section adds no note.
    return bSuperResolutionRows;
}

void SVertigyroGraphicsSettings::BuildLatencySection(SVerticalBox& Block)
{
    const UVertigyroSettings* const Settings = GetVertigyroSettings();
    // Returns before the heading is added, so the whole section is absent, unlike the upscaling
    // section, which keeps its heading and explains itself.
    if (!Settings || !Settings->IsReflexAvailable())
    {
        return;
    }
    AddOptionRow(Block, MakeSectionHeading(LOCTEXT("HeadingReflex", "NVIDIA Reflex")));
    // Off needs no support and is offered first. The loop adds the others in order of strength, so
    // hardware that takes On but not OnBoost gets Off and On.
    std::vector<EVertigyroReflexMode> Modes{EVertigyroReflexMode::Off};
    for (const EVertigyroReflexMode Mode : {EVertigyroReflexMode::On, EVertigyroReflexMode::OnBoost})
    {
        if (Settings->IsReflexModeSupported(Mode))
        {
            Modes.push_back(Mode);
        }
    }
    AddOptionRow(Block,
                 MakeComboRow(LOCTEXT("Reflex", "Low Latency"),
                              MakeChoiceBinding(std::move(Modes),
                                                Reading(&UVertigyroSettings::ReflexMode, EVertigyroReflexMode::Off),
                                                AssignAndApply(&UVertigyroSettings::ReflexMode),
                                                LabelByValue(&UVertigyroSettings::GetReflexModeLabel))));
}

void SVertigyroGraphicsSettings::BuildDisplaySection(SVerticalBox& Block, bool bSuperResolutionRows)
{
    AddOptionRow(Block, MakeSectionHeading(LOCTEXT("HeadingDisplay", "Display")));
    AddOptionRow(
        Block,
        MakeComboRow(LOCTEXT("WindowMode", "Window Mode"),
                     MakeChoiceBinding(
                         std::vector<EWindowMode::Type>(WindowModes.begin(), WindowModes.end()),
                         [] { return ReadEngine(&UGameUserSettings::GetFullscreenMode, EWindowMode::Fullscreen); },
                         [](const EWindowMode::Type& Mode) {
                             // The mode is captured by value and goes through the resolution
                             // apply, since a change of window mode means setting up the display
                             // again.
                             ChangeEngineSettings([Mode](UGameUserSettings& U) { U.SetFullscreenMode(Mode); },
                                                  EEngineApply::Resolution);
                         },
                         [](int32, const EWindowMode::Type& Mode)
                         {
                             switch (Mode)
                             {
                             case EWindowMode::Fullscreen:
                                 return LOCTEXT("Fullscreen", "Fullscreen");
                             case EWindowMode::WindowedFullscreen:
                                 return LOCTEXT("Borderless", "Borderless Window");
                             // Also catches any value other than the two above, so the label is
                             // never blank.
                             default:
                                 return LOCTEXT("Windowed", "Windowed");
                             }
                         })));
    // The choices come from Resolutions, and the label callback looks the same list up by index
    // through this page. The list must therefore stay as it is once the rows are made, or sizes
    // and labels would drift apart.
    AddOptionRow(Block,
                 MakeComboRow(LOCTEXT("Resolution", "Resolution"),
                              MakeChoiceBinding(
                                  Resolutions,
                                  [] { return ReadEngine(&UGameUserSettings::GetScreenResolution, FIntPoint(0, 0)); },
                                  [](const FIntPoint& Resolution)
                                  {
                                      ChangeEngineSettings([Resolution](UGameUserSettings& U)
                                                           { U.SetScreenResolution(Resolution); },
                                                           EEngineApply::Resolution);
                                  },
                                  [this](int32 Index, const FIntPoint&) { return GetResolutionChoiceLabel(Index); })));
    AddOptionRow(Block,
                 MakeComboRow(LOCTEXT("VSync", "V-Sync"),
                              MakeChoiceBinding<bool>(
                                  {false, true}, [] { return ReadEngine(&UGameUserSettings::IsVSyncEnabled, false); },
                                  [](const bool& bOn) {
                                      ChangeEngineSettings([bOn](UGameUserSettings& U) { U.SetVSyncEnabled(bOn); },
                                                           EEngineApply::NonResolution);
                                  },
                                  OffOnChoiceLabel)));
    // The choices carry their own comparison because the current limit is a float that need not
    // come from this list.
    AddOptionRow(Block, MakeComboRow(LOCTEXT("FrameRateLimit", "Frame Rate Limit"),
                                     MakeChoiceBinding<float>(
                                         std::vector<float>(FrameRateLimits.begin(), FrameRateLimits.end()),
                                         [] { return ReadEngine(&UGameUserSettings::GetFrameRateLimit, 0.0f); },
                                         [](const float& Limit) {
                                             ChangeEngineSettings([Limit](UGameUserSettings& U)
                                                                  { U.SetFrameRateLimit(Limit); },
                                                                  EEngineApply::NonResolution);
                                         },
                                         [](int32 Index, const float&) { return GetFrameRateChoiceLabel(Index); }, {},
                                         [](float Choice, float Current) {
                                             // Both sides are widened to double before
                                             // subtracting, so the tolerance is compared at full
                                             // precision.
                                             return std::fabs(static_cast<double>(Choice) -
                                                              static_cast<double>(Current)) <= FrameRateMatchTolerance;
                                         })));
    // The slider moves the normalized scale between 0 and 1, while the text shows the engine's
    // percentage for it, so the two numbers need not agree. The row is disabled while super
    // resolution sets the scale.
    AddOptionRow(
        Block, MakeSliderRow(
                   LOCTEXT("ResolutionScale", "Resolution Scale"),
                   [] { return ReadEngine(&UGameUserSettings::GetResolutionScaleNormalized, DefaultScaleNormalized); },
                   [](float Position)
                   {
                       ChangeEngineSettings([Position](UGameUserSettings& U)
                                            { U.SetResolutionScaleNormalized(Position); },
                                            EEngineApply::NonResolution);
                   },
                   []
                   {
                       // Stays at 100 when the engine's settings are missing; otherwise the call
                       // below overwrites it.
                       float Percent = DefaultScalePercent;
                       if (const UGameUserSettings* const UserSettings = UGameUserSettings::GetGameUserSettings())
                       {
                           float Normalized = 0.0f;
                           float MinPercent = 0.0f;
                           float MaxPercent = 0.0f;
                           // The call fills four outputs. Only the percentage is shown; the other
                           // three are there to complete the call.
                           UserSettings->GetResolutionScaleInformationEx(Normalized, Percent, MinPercent, MaxPercent);
                       }
                       return PercentText(Percent);
                   },
                   [] { return !IsSuperResolutionOn(); }));
    // Without those rows the page offers no way to turn super resolution on, so the note would
    // refer to something the player cannot see.
    if (bSuperResolutionRows)
    {
        AddOptionRow(Block, MakeNoteRow(LOCTEXT("ResolutionScaleDlssNote",
                                                "Resolution Scale is set by the Super Resolution quality mode while "
                                                "Super Resolution is on.")));
    }
    // Disabled while super resolution is on, when its label gives way to the upscaler's name. The
    // stored method is not touched and shows again once super resolution is off.
    AddOptionRow(Block, MakeComboRow(LOCTEXT("AntiAliasing", "Anti-Aliasing"),
                                     MakeChoiceBinding(
                                         std::vector<EVertigyroAntiAliasingMethod>(AntiAliasingMethods.begin(),
                                                                                   AntiAliasingMethods.end()),
                                         Reading(&UVertigyroSettings::AntiAliasingMethod, DefaultAntiAliasing),
                                         AssignAndApply(&UVertigyroSettings::AntiAliasingMethod),
                                         [](int32 Index, const EVertigyroAntiAliasingMethod&)
                                         { return GetAntiAliasingChoiceLabel(Index); },
                                         [] { return !IsSuperResolutionOn(); })));
}

void SVertigyroGraphicsSettings::BuildLightingSection(SVerticalBox& Block)
{
    AddOptionRow(Block, MakeSectionHeading(LOCTEXT("HeadingLighting", "Lighting")));
    const UVertigyroSettings* const Settings = GetVertigyroSettings();
    std::vector<EVertigyroLumenMode> LumenModes;
    // Hardware ray tracing leads the list only where it is available. Elsewhere the choices are
    // Software and Off, so a stored hardware mode has no entry of its own there.
    if (Settings && Settings->IsHardwareRayTracingAvailable())
    {
        LumenModes.push_back(EVertigyroLumenMode::HardwareRayTracing);
    }
    LumenModes.push_back(EVertigyroLumenMode::Software);
    LumenModes.push_back(EVertigyroLumenMode::Off);
    // Low power disables the row but leaves the stored mode alone.
    AddOptionRow(Block, MakeComboRow(LOCTEXT("Lumen", "Lumen"),
                                     MakeChoiceBinding(std::move(LumenModes),
                                                       Reading(&UVertigyroSettings::LumenMode, DefaultLumen),
                                                       AssignAndApply(&UVertigyroSettings::LumenMode),
                                                       LabelByValue(&UVertigyroSettings::GetLumenModeLabel),
                                                       [] { return !IsLowPower(); })));
    // Position and brightness convert both ways through EmissiveMin and EmissiveSpan. Brightness
    // 1.0 gives (1.0 - 0.05) / 2.95, about 0.322, and 0.322 x 2.95 + 0.05 leads back to 1.0, shown
    // as 100%. The right end gives 3.0, shown as 300%.
    AddOptionRow(
        Block,
        MakeSliderRow(
            LOCTEXT("EmissiveBrightness", "Emissive Brightness"),
            []
            { return (ReadOr(&UVertigyroSettings::EmissiveBrightness, DefaultEmissive) - EmissiveMin) / EmissiveSpan; },
            [](float Position)
            { WriteThrough(&UVertigyroSettings::SetEmissiveBrightness, Position * EmissiveSpan + EmissiveMin); },
            [] { return PercentText(ReadOr(&UVertigyroSettings::EmissiveBrightness, DefaultEmissive) * 100.0f); }, {}));
    // Low power shows fog off without touching the player's choice, which comes back with it.
    AddOptionRow(Block, MakeCheckBoxRow(
                            LOCTEXT("VolumetricFog", "Volumetric Fog"),
                            [] { return ReadOr(&UVertigyroSettings::bVolumetricFog, true) && !IsLowPower(); },
                            AssignAndApply(&UVertigyroSettings::bVolumetricFog), [] { return !IsLowPower(); }));
}

// The bindings here are filled in by hand instead of through MakeChoiceBinding, because the index
// is itself the level. The one exception is the extra Custom entry of Overall Quality.
void SVertigyroGraphicsSettings::BuildQualitySection(SVerticalBox& Block)
{
    AddOptionRow(Block, MakeSectionHeading(LOCTEXT("HeadingQuality", "Quality")));
    FVertigyroComboOptionBinding Overall;
    Overall.GetCurrentIndex = []
    {
        const int32 Level =
            ReadEngine(&UGameUserSettings::GetOverallScalabilityLevel, UGameUserSettings::CustomScalabilityLevel);
        // Any level outside the list, the engine's custom marker included, is shown as the last
        // entry. With five levels, 2 stays 2 while -1 or 7 becomes 5.
        return Level >= 0 && Level < QualityLevelCount ? Level : OverallCustomIndex;
    };
    // Custom is only shown: choosing it keeps the groups as they are.
    Overall.SetIndex = [](int32 Index)
    {
        if (Index >= 0 && Index < QualityLevelCount)
        {
            // This changes the levels of the separate groups too. Their rows below read the engine
            // again when painted, so they follow without being told.
            ChangeEngineSettings([Index](UGameUserSettings& U) { U.SetOverallScalabilityLevel(Index); },
                                 EEngineApply::NonResolution);
        }
    };
    // One more than the real levels, to make room for Custom.
    Overall.GetCount = [] { return OverallCustomIndex + 1; };
    // OverallCustomIndex is let through on purpose: it lies just past the named levels, so
    // GetQualityLevelText falls to its default and answers Custom.
    Overall.GetLabel = [](int32 Index)
    { return Index >= 0 && Index <= OverallCustomIndex ? GetQualityLevelText(Index) : FText::GetEmpty(); };
    AddOptionRow(Block, MakeComboRow(LOCTEXT("OverallQuality", "Overall Quality"), Overall));

    // The order here is the order on the page. Each label is paired with its group by name, so the
    // enum's own order does not matter.
    const std::pair<FText, EScalabilityGroup> Groups[] = {
        {LOCTEXT("ViewDistance", "View Distance"), EScalabilityGroup::ViewDistance},
        {LOCTEXT("AntiAliasing", "Anti-Aliasing"), EScalabilityGroup::AntiAliasing},
        {LOCTEXT("PostProcessing", "Post Processing"), EScalabilityGroup::PostProcessing},
        {LOCTEXT("Shadows", "Shadows"), EScalabilityGroup::Shadows},
        {LOCTEXT("GlobalIllumination", "Global Illumination"), EScalabilityGroup::GlobalIllumination},
        {LOCTEXT("Reflections", "Reflections"), EScalabilityGroup::Reflections},
        {LOCTEXT("Textures", "Textures"), EScalabilityGroup::Textures},
        {LOCTEXT("Effects", "Effects"), EScalabilityGroup::VisualEffects},
        {LOCTEXT("Foliage", "Foliage"), EScalabilityGroup::Foliage},
        {LOCTEXT("Shading", "Shading"), EScalabilityGroup::Shading},
    };
    // A group added to the engine stops the build until it gets a row. The check compares counts
    // only and would not notice one group listed twice.
    static_assert(std::size(Groups) == NumScalabilityGroups);
    for (const auto& [Label, Group] : Groups)
    {
        AddQualityCombo(Block, Label, Group);
    }
}

void SVertigyroGraphicsSettings::AddQualityCombo(SVerticalBox& Box, const FText& Label, EScalabilityGroup Group)
{
    FVertigyroComboOptionBinding Binding;
    Binding.GetCurrentIndex = [Group]
    {
        const UGameUserSettings* const UserSettings = UGameUserSettings::GetGameUserSettings();
        // A single group has no Custom entry, so a level outside the range is shown as the nearest
        // one: with levels 0 to 4, -1 reads as 0 and 7 as 4. Only the display is clamped; the
        // stored level changes when the player picks one. Without engine settings the row shows
        // the lowest level.
        return UserSettings ? std::clamp(UserSettings->GetScalabilityGroupLevel(Group), 0, QualityLevelCount - 1) : 0;
    };
    Binding.SetIndex = [Group](int32 Index)
    {
        // An index outside the levels is ignored, so it neither reaches the engine nor sets off an
        // apply.
        if (Index >= 0 && Index < QualityLevelCount)
        {
            ChangeEngineSettings([Group, Index](UGameUserSettings& U) { U.SetScalabilityGroupLevel(Group, Index); },
                                 EEngineApply::NonResolution);
        }
    };
    // Unlike Overall Quality there is no extra entry, so the indexes are exactly the levels.
    Binding.GetCount = [] { return QualityLevelCount; };
    Binding.GetLabel = [](int32 Index)
    { return Index >= 0 && Index < QualityLevelCount ? GetQualityLevelText(Index) : FText::GetEmpty(); };
    AddOptionRow(Box, MakeComboRow(Label, Binding));
}

FText SVertigyroGraphicsSettings::GetResolutionChoiceLabel(int32 Index) const
{
    // Also covers a list left empty because the engine's settings were missing when the page was
    // built.
    if (Index < 0 || Index >= static_cast<int32>(Resolutions.size()))
    {
        return FText::GetEmpty();
    }
    // Sizes read as the display names them, without digit grouping.
    const FNumberFormattingOptions& Plain = FNumberFormattingOptions::DefaultNoGrouping();
    const FIntPoint& Resolution = Resolutions[static_cast<std::size_t>(Index)];
    // A size of 1920 by 1080 reads "1920 x 1080", where grouping could have made it "1,920 x
    // 1,080".
    return FText::Format(LOCTEXT("ResolutionFormat", "{0} x {1}"), FText::AsNumber(Resolution.X, &Plain),
                         FText::AsNumber(Resolution.Y, &Plain));
}

FText SVertigyroGraphicsSettings::GetFrameRateChoiceLabel(int32 Index)
{
    if (Index < 0 || Index >= static_cast<int32>(FrameRateLimits.size()))
    {
        return FText::GetEmpty();
    }
    const float Limit = FrameRateLimits[static_cast<std::size_t>(Index)];
    // The first entry, 0, ends here. Index 2 holds 60 and goes on to read "60 fps".
    if (Limit <= 0.0f)
    {
        return LOCTEXT("Unlimited", "Unlimited");
    }
    return FText::Format(LOCTEXT("FpsFormat", "{0} fps"), RoundedNumberText(Limit));
}

FText SVertigyroGraphicsSettings::GetAntiAliasingChoiceLabel(int32 Index)
{
    // The range is tested before the upscaler, so an index outside the list stays blank even while
    // super resolution is on.
    if (Index < 0 || Index >= static_cast<int32>(AntiAliasingMethods.size()))
    {
        return FText::GetEmpty();
    }
    if (IsSuperResolutionOn())
    {
        return LOCTEXT("AntiAliasingDlss", "DLSS");
    }
    // Takes the method from the array the combo's choices are made of, so the label belongs to the
    // value that choosing it would store.
    return UVertigyroSettings::GetAntiAliasingLabel(AntiAliasingMethods[static_cast<std::size_t>(Index)]);
}

FText SVertigyroGraphicsSettings::GetQualityLevelText(int32 Level)
{
    switch (Level)
    {
    case 0:
        return LOCTEXT("QualityLow", "Low");
    case 1:
        return LOCTEXT("QualityMedium", "Medium");
    case 2:
        return LOCTEXT("QualityHigh", "High");
    case 3:
        return LOCTEXT("QualityEpic", "Epic");
    case 4:
        return LOCTEXT("QualityCinematic", "Cinematic");
    // Serves the extra entry of Overall Quality as well as unexpected levels. Should the engine
    // gain a level above 4, it would read Custom too until it gets a case here.
    default:
        return LOCTEXT("QualityCustom", "Custom");
    }
}

#undef LOCTEXT_NAMESPACE
