#pragma once

#include "Core/Math/IntPoint.h"
#include "Core/Strings/Text.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Slate/Styling/SlateBrush.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/InCity/VertigyroComboOptionBinding.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"
#include "World/GameFramework/GameUserSettings.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class SVerticalBox;
class UVertigyroHangarArt;

// The in-city options screen: one scrolling list of world, interface, input and graphics options
// over RENDER.BMP, with OK and Cancel. Every change is live; the values of the moment the screen
// was built are written back on Cancel, and OK saves both settings stores. It only reports the
// outcome: its owner removes it.
class SVertigyroGraphicsSettings : public SVertigyroNavigableMenu
{
public:
    SLATE_BEGIN_ARGS(SVertigyroGraphicsSettings) : _Art(nullptr) {}
    SLATE_ARGUMENT(UVertigyroHangarArt*, Art)
    SLATE_EVENT(FSimpleDelegate, OnAccepted)
    SLATE_EVENT(FSimpleDelegate, OnCancelled)
    SLATE_END_ARGS()

    static constexpr const char* ArtName = "RENDER.BMP";

    using FGetBool = std::function<bool()>;
    using FSetBool = std::function<void(bool)>;
    using FGetFloat = std::function<float()>;
    using FSetFloat = std::function<void(float)>;
    using FGetText = std::function<FText()>;

    // The settings values the screen can change, as they were when it was built (the screen's
    // defaults until then, and without a settings object).
    struct FSettingsSnapshot
    {
        bool bLowPowerMode = false;
        bool bDlssEnabled = false;
        EVertigyroDlssQuality DlssQuality = EVertigyroDlssQuality::Auto;
        EVertigyroFrameGenMode FrameGenMode = EVertigyroFrameGenMode::Off;
        int32 FrameGenMultiple = 2;
        EVertigyroReflexMode ReflexMode = EVertigyroReflexMode::Off;
        EVertigyroLumenMode LumenMode = EVertigyroLumenMode::HardwareRayTracing;
        EVertigyroAntiAliasingMethod AntiAliasingMethod = EVertigyroAntiAliasingMethod::Tsr;
        bool bVolumetricFog = true;
        float EmissiveBrightness = 1.0f;
        EVertigyroTimeOfDayMode TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
        float StaticTimeOfDayHours = 12.0f;
        float DayRealMinutes = 7.0f;
        float NightRealMinutes = 3.0f;
        float HudScale = 1.0f;
        float OnFootFov = 78.0f;
        float HelicopterFov = 78.0f;
        float CockpitFov = 78.0f;
        float MouseSensitivityX = 1.0f;
        float MouseSensitivityY = 1.0f;
        float ControllerSensitivityX = 1.0f;
        float ControllerSensitivityY = 1.0f;
    };

    // The engine's user settings as they were when the screen was built.
    struct FEngineSnapshot
    {
        FIntPoint ScreenResolution{0, 0};
        EWindowMode::Type WindowMode = EWindowMode::Fullscreen;
        bool bVSync = false;
        float FrameRateLimit = 0.0f;
        float ResolutionScaleNormalized = 1.0f;
        std::array<int32, NumScalabilityGroups> GroupLevels{};
    };

    ~SVertigyroGraphicsSettings() override;
    void Construct(const FArguments& InArgs);
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

    // Fills Box with every row.
    void BuildOptionList(SVerticalBox& Box);
    // OK: confirms and saves the engine's settings, applies and saves the game's, then OnAccepted.
    void AcceptChanges();
    // The first half of Cancel: the snapshot written back and applied again.
    void RestoreSnapshot();
    FReply OnOkClicked();
    FReply OnCancelClicked();

    // Row builders. An empty enabled callback means always enabled.
    std::shared_ptr<SWidget> MakeCategoryHeader(const FText& Text) const;
    std::shared_ptr<SWidget> MakeSectionHeading(const FText& Text) const;
    std::shared_ptr<SWidget> MakeNoteRow(const FText& Text) const;
    std::shared_ptr<SWidget> MakeCheckBoxRow(const FText& Label, FGetBool IsChecked, FSetBool OnChanged,
                                             FGetBool IsEnabled) const;
    std::shared_ptr<SWidget> MakeComboRow(const FText& Label, const FVertigyroComboOptionBinding& Binding);
    // Positions run 0..1; the slider is moved to GetPosition once it is made, which writes the value
    // back through SetPosition when it differs from the slider's start.
    std::shared_ptr<SWidget> MakeSliderRow(const FText& Label, FGetFloat GetPosition, FSetFloat SetPosition,
                                           FGetText ValueText, FGetBool IsEnabled) const;
    static void AddOptionRow(SVerticalBox& Box, const std::shared_ptr<SWidget>& Row);

    // A real-minutes slider of the dynamic cycle (0.5..30), enabled while the cycle is dynamic.
    void AddMinutesSlider(SVerticalBox& Box, const FText& Label, float UVertigyroSettings::*Field,
                          void (UVertigyroSettings::*Setter)(float), float Default) const;
    // A field-of-view slider, 60..120 degrees.
    void AddFovSlider(SVerticalBox& Box, const FText& Label, float UVertigyroSettings::*Field,
                      void (UVertigyroSettings::*Setter)(float), float Default) const;
    // A sensitivity slider, 0.1..3.0 shown in percent.
    void AddSensitivitySlider(SVerticalBox& Box, const FText& Label, float UVertigyroSettings::*Field,
                              void (UVertigyroSettings::*Setter)(float)) const;
    // The five levels of one engine quality group, applied at once.
    void AddQualityCombo(SVerticalBox& Box, const FText& Label, EScalabilityGroup Group);

    // Choice texts; empty outside the list.
    FText GetResolutionChoiceLabel(int32 Index) const;
    static FText GetFrameRateChoiceLabel(int32 Index);
    // The upscaler's word for every index while it is on and available.
    static FText GetAntiAliasingChoiceLabel(int32 Index);
    // The five scalability levels; "Custom" for any other value.
    static FText GetQualityLevelText(int32 Level);

    const std::vector<FIntPoint>& GetResolutions() const { return Resolutions; }
    const FSettingsSnapshot& GetSettingsSnapshot() const { return SettingsSnapshot; }
    const FEngineSnapshot& GetEngineSnapshot() const { return EngineSnapshot; }

private:
    std::shared_ptr<SWidget> BuildPage();
    void BuildGameplayBlock(SVerticalBox& Block);
    void BuildInputBlock(SVerticalBox& Block) const;
    void BuildGraphicsBlock(SVerticalBox& Block);
    // Returns whether the super-resolution rows are there.
    bool BuildUpscalingSection(SVerticalBox& Block);
    void BuildLatencySection(SVerticalBox& Block);
    void BuildDisplaySection(SVerticalBox& Block, bool bSuperResolutionRows);
    void BuildLightingSection(SVerticalBox& Block);
    void BuildQualitySection(SVerticalBox& Block);
    // A row-high line in the dim colour.
    std::shared_ptr<SWidget> MakeDimLineRow(const FText& Text) const;
    void TakeSnapshot();
    // Every slider row shares them; each art lookup searches the replacement pictures' folder.
    void FindSliderBrushes();
    void Cancel();

    UVertigyroHangarArt* Art = nullptr;
    FSimpleDelegate OnAccepted;
    FSimpleDelegate OnCancelled;
    std::vector<FIntPoint> Resolutions;
    FSettingsSnapshot SettingsSnapshot;
    FEngineSnapshot EngineSnapshot;
    // Combo boxes read their choices from here for as long as the screen lives.
    std::vector<std::unique_ptr<std::vector<int32>>> ComboChoices;
    FVertigyroButtonStyleList ButtonStyles;
    FSlateBrush PanelBrush;
    const FSlateBrush* SliderThumbBrush = nullptr;
    const FSlateBrush* SliderTrackBrush = nullptr;
};

// The settings of the game instance whose world the engine's game viewport shows; null when the
// engine, the viewport, its world, the game instance or the settings are missing.
UVertigyroSettings* GetVertigyroSettings();
// Has the day and night of that world take the time-of-day settings; nothing without either.
void ApplyTimeOfDayToWorld();
