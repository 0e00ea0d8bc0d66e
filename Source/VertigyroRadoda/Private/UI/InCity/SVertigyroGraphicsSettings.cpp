/*
 * Runs the life of the options page: it copies the present values of the game's and the engine's
 * settings, builds the page, and ends with either a save or a rollback. Construct fixes the order,
 * snapshot first and rows after, because the rows write to the live settings. OK and Enter meet in
 * AcceptChanges, Cancel and Escape in Cancel, which calls RestoreSnapshot before it tells the
 * owner. Either settings store may be missing, and each is tested on its own. GetVertigyroSettings
 * and ApplyTimeOfDayToWorld start from the viewport's world and keep no pointer between calls.
 */
#include "UI/InCity/SVertigyroGraphicsSettings.h"

#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Input/Keys/Keys.h"
#include "Slate/Input/Events.h"
#include "Slate/Styling/SlateBrush.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SScrollBox.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/World.h"

namespace
{
constexpr int32 ButtonCaptionPx = 16;
const FLinearColor PanelColor(0.05f, 0.06f, 0.06f, 0.97f);
constexpr float PanelCornerRadius = 8.0f;

// The dialog is 594 x 435, centred on the 640 x 480 page with its origin rounded half up.
constexpr float DialogLeft = 23.0f;
// (640 - 594) / 2 is exactly 23 across; (480 - 435) / 2 is 22.5 down, which rounds up to 23.
constexpr float DialogTop = 23.0f;

// Moves a rectangle given in the dialog's own coordinates onto the page by adding the dialog's
// origin to all four edges. OK at 328, 347.5, 428, 375.5 lands at 351, 370.5, 451, 398.5.
FSlateRect OnDialog(float Left, float Top, float Right, float Bottom)
{
    return FSlateRect(DialogLeft + Left, DialogTop + Top, DialogLeft + Right, DialogTop + Bottom);
}

// The viewport is tested before the world is asked for. The result can be null, so both callers
// check it.
UWorld* GetViewportWorld()
{
    return GEngine && GEngine->GameViewport ? GEngine->GetGameWorld() : nullptr;
}
} // namespace

// The lookup is repeated on every call, so a callback that uses it holds no pointer that could
// outlive the game instance.
UVertigyroSettings* GetVertigyroSettings()
{
    const UWorld* const World = GetViewportWorld();
    UGameInstance* const Instance = World ? World->GetGameInstance() : nullptr;
    return Instance ? Instance->GetSubsystem<UVertigyroSettings>() : nullptr;
}

void ApplyTimeOfDayToWorld()
{
    UWorld* const World = GetViewportWorld();
    if (UVertigyroDayNightSubsystem* const DayNight =
            World ? World->GetSubsystem<UVertigyroDayNightSubsystem>() : nullptr)
    {
        DayNight->ApplyTimeOfDaySettings();
    }
}

SVertigyroGraphicsSettings::~SVertigyroGraphicsSettings() = default;

void SVertigyroGraphicsSettings::Construct(const FArguments& InArgs)
{
    // Art and the two delegates are stored first, since BuildPage hands Art to the picture and the
    // buttons.
    Art = InArgs._Art;
    OnAccepted = InArgs._OnAccepted;
    OnCancelled = InArgs._OnCancelled;
    // This has to come before BuildPage: making a slider row can already write to the settings,
    // and the resolution row takes its choices from the list filled here.
    TakeSnapshot();
    FindSliderBrushes();
    SVertigyroNavigableMenu::Construct(SVertigyroNavigableMenu::FArguments()[MakeScaledPage(BuildPage())]);
}

// Copies both stores field by field. A store that is missing leaves its half of the snapshot at
// the defaults in the header. A new option needs a line here and its counterpart in
// RestoreSnapshot, or Cancel will not undo it.
void SVertigyroGraphicsSettings::TakeSnapshot()
{
    if (const UVertigyroSettings* const Settings = GetVertigyroSettings())
    {
        FSettingsSnapshot& S = SettingsSnapshot;
        S.bLowPowerMode = Settings->bLowPowerMode;
        S.bDlssEnabled = Settings->bDlssEnabled;
        S.DlssQuality = Settings->DlssQuality;
        S.FrameGenMode = Settings->FrameGenMode;
        S.FrameGenMultiple = Settings->FrameGenMultiple;
        S.ReflexMode = Settings->ReflexMode;
        S.LumenMode = Settings->LumenMode;
        S.AntiAliasingMethod = Settings->AntiAliasingMethod;
        S.bVolumetricFog = Settings->bVolumetricFog;
        S.EmissiveBrightness = Settings->EmissiveBrightness;
        S.TimeOfDayMode = Settings->TimeOfDayMode;
        S.StaticTimeOfDayHours = Settings->StaticTimeOfDayHours;
        S.DayRealMinutes = Settings->DayRealMinutes;
        S.NightRealMinutes = Settings->NightRealMinutes;
        S.HudScale = Settings->HudScale;
        S.OnFootFov = Settings->OnFootFov;
        S.HelicopterFov = Settings->HelicopterFov;
        S.CockpitFov = Settings->CockpitFov;
        S.MouseSensitivityX = Settings->MouseSensitivityX;
        S.MouseSensitivityY = Settings->MouseSensitivityY;
        S.ControllerSensitivityX = Settings->ControllerSensitivityX;
        S.ControllerSensitivityY = Settings->ControllerSensitivityY;
    }
    UGameUserSettings* const UserSettings = UGameUserSettings::GetGameUserSettings();
    if (UserSettings)
    {
        FEngineSnapshot& E = EngineSnapshot;
        E.ScreenResolution = UserSettings->GetScreenResolution();
        E.WindowMode = UserSettings->GetFullscreenMode();
        E.bVSync = UserSettings->IsVSyncEnabled();
        E.FrameRateLimit = UserSettings->GetFrameRateLimit();
        E.ResolutionScaleNormalized = UserSettings->GetResolutionScaleNormalized();
        // Groups are reached by casting 0 to NumScalabilityGroups - 1, so the enum has to stay
        // gapless from zero. The index doubles as the place in GroupLevels, and RestoreSnapshot
        // walks it the same way.
        for (int32 Group = 0; Group < NumScalabilityGroups; ++Group)
        {
            E.GroupLevels[static_cast<std::size_t>(Group)] =
                UserSettings->GetScalabilityGroupLevel(static_cast<EScalabilityGroup>(Group));
        }
        UserSettings->GetSupportedFullscreenResolutions(Resolutions);
        // With no sizes reported, the current one becomes the single choice, so the resolution row
        // is not left empty.
        if (Resolutions.empty())
        {
            Resolutions.push_back(UserSettings->GetScreenResolution());
        }
    }
}

std::shared_ptr<SWidget> SVertigyroGraphicsSettings::BuildPage()
{
    std::shared_ptr<SVerticalBox> List = SNew(SVerticalBox);
    BuildOptionList(*List);
    // The border is given this brush by address, so the brush is a member that lasts as long as
    // the widget, not a local of this function.
    PanelBrush = FSlateRoundedBoxBrush(PanelColor, PanelCornerRadius);

    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    AddPageSlot(*Canvas, OnDialog(0, 0, 594, 435), MakeArtImage(Art, ArtName));
    // The panel takes 482 by 288 units of the dialog and stays in place while the option rows
    // scroll inside it.
    AddPageSlot(*Canvas, OnDialog(56, 44, 538, 332),
                SNew(SBorder)
                    .BorderImage(&PanelBrush)
                    .Padding(FMargin(8.0f, 6.0f, 8.0f, 6.0f))[SNew(SScrollBox) + SScrollBox::Slot()[List]]);
    // The click callbacks hold a bare pointer to this page, so the buttons must not outlive it.
    AddPageSlot(*Canvas, OnDialog(328, 347.5f, 428, 375.5f),
                MakeArtButton(Art, NSLOCTEXT("VertigyroGraphicsSettings", "Ok", "OK"), ButtonCaptionPx,
                              FOnClicked::CreateLambda([this] { return OnOkClicked(); }), ButtonStyles));
    AddPageSlot(*Canvas, OnDialog(432, 347.5f, 532, 375.5f),
                MakeArtButton(Art, NSLOCTEXT("VertigyroGraphicsSettings", "Cancel", "Cancel"), ButtonCaptionPx,
                              FOnClicked::CreateLambda([this] { return OnCancelClicked(); }), ButtonStyles));
    return Canvas;
}

void SVertigyroGraphicsSettings::AcceptChanges()
{
    if (UGameUserSettings* const UserSettings = UGameUserSettings::GetGameUserSettings())
    {
        // The video mode is confirmed before the save, so that what is saved counts the current
        // mode as the confirmed one.
        UserSettings->ConfirmVideoMode();
        UserSettings->SaveSettings();
    }
    if (UVertigyroSettings* const Settings = GetVertigyroSettings())
    {
        Settings->ApplyAudioSettings(nullptr);
        Settings->SaveAndApply();
    }
    // The owner is told last, when both saves are done. It may remove the page in response, so
    // nothing after this call should touch the members.
    OnAccepted.ExecuteIfBound();
}

void SVertigyroGraphicsSettings::RestoreSnapshot()
{
    if (UVertigyroSettings* const Settings = GetVertigyroSettings())
    {
        const FSettingsSnapshot& S = SettingsSnapshot;
        Settings->bLowPowerMode = S.bLowPowerMode;
        Settings->bDlssEnabled = S.bDlssEnabled;
        Settings->DlssQuality = S.DlssQuality;
        Settings->FrameGenMode = S.FrameGenMode;
        Settings->ReflexMode = S.ReflexMode;
        Settings->LumenMode = S.LumenMode;
        Settings->AntiAliasingMethod = S.AntiAliasingMethod;
        Settings->bVolumetricFog = S.bVolumetricFog;
        Settings->TimeOfDayMode = S.TimeOfDayMode;
        // The fields above are assigned directly. From here on the values go through their
        // setters, the route the emissive and generated frames rows also take.
        Settings->SetFrameGenMultiple(S.FrameGenMultiple);
        Settings->SetEmissiveBrightness(S.EmissiveBrightness);
        Settings->SetStaticTimeOfDayHours(S.StaticTimeOfDayHours);
        Settings->SetDayRealMinutes(S.DayRealMinutes);
        Settings->SetNightRealMinutes(S.NightRealMinutes);
        Settings->SetHudScale(S.HudScale);
        Settings->SetOnFootFov(S.OnFootFov);
        Settings->SetHelicopterFov(S.HelicopterFov);
        Settings->SetCockpitFov(S.CockpitFov);
        Settings->SetMouseSensitivityX(S.MouseSensitivityX);
        Settings->SetMouseSensitivityY(S.MouseSensitivityY);
        Settings->SetControllerSensitivityX(S.ControllerSensitivityX);
        Settings->SetControllerSensitivityY(S.ControllerSensitivityY);
        // One apply after the last field covers the whole set, so no half-restored mix is applied
        // on the way.
        Settings->ApplyAudioSettings(nullptr);
        // The world's day and night are told separately, and only now that the mode, the hour and
        // both cycle lengths are back.
        ApplyTimeOfDayToWorld();
    }
    UGameUserSettings* const UserSettings = UGameUserSettings::GetGameUserSettings();
    if (!UserSettings)
    {
        return;
    }
    const FEngineSnapshot& E = EngineSnapshot;
    UserSettings->SetVSyncEnabled(E.bVSync);
    UserSettings->SetFrameRateLimit(E.FrameRateLimit);
    UserSettings->SetResolutionScaleNormalized(E.ResolutionScaleNormalized);
    for (int32 Group = 0; Group < NumScalabilityGroups; ++Group)
    {
        UserSettings->SetScalabilityGroupLevel(static_cast<EScalabilityGroup>(Group),
                                               E.GroupLevels[static_cast<std::size_t>(Group)]);
    }
    // This comes before the early return below, so V-Sync, frame limit, scale and quality levels
    // are applied even when the display mode never changed.
    UserSettings->ApplyNonResolutionSettings();
    // Both the size and the mode must match to skip the resolution apply. After a change of V-Sync
    // alone the function ends here, without a needless mode switch; the same size in another
    // window mode goes on.
    if (UserSettings->GetScreenResolution() == E.ScreenResolution && UserSettings->GetFullscreenMode() == E.WindowMode)
    {
        return;
    }
    UserSettings->SetScreenResolution(E.ScreenResolution);
    UserSettings->SetFullscreenMode(E.WindowMode);
    UserSettings->ApplyResolutionSettings(false);
}

// Shared by the Cancel button and Escape. The old values are back in force before the owner hears
// of it.
void SVertigyroGraphicsSettings::Cancel()
{
    RestoreSnapshot();
    OnCancelled.ExecuteIfBound();
}

FReply SVertigyroGraphicsSettings::OnOkClicked()
{
    AcceptChanges();
    return FReply::Handled();
}

FReply SVertigyroGraphicsSettings::OnCancelClicked()
{
    Cancel();
    return FReply::Handled();
}

// Escape and Enter are taken before the base class sees them; other keys go on to its menu
// navigation. Key events rise from the focused widget, so a child that handles Enter itself keeps
// it from accepting the page.
FReply SVertigyroGraphicsSettings::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
    const FKey& Key = InKeyEvent.GetKey();
    if (Key == EKeys::Escape)
    {
        Cancel();
        return FReply::Handled();
    }
    if (Key == EKeys::Enter)
    {
        AcceptChanges();
        return FReply::Handled();
    }
    return SVertigyroNavigableMenu::OnKeyDown(MyGeometry, InKeyEvent);
}
