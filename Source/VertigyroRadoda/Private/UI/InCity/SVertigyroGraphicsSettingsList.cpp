/*
 * Fills the settings page with option rows grouped under Gameplay, Input and Graphics headers.
 * BuildOptionList makes one vertical box per category and hands it to that category's build
 * method. A slider row is made of lambdas: one turns a setting into a position between 0 and 1,
 * one turns a moved position back into a setting, one gives the text beside it. The two
 * conversions have to stay inverses of each other, or a row would reopen at a different place than
 * it was left. Rows about time also call ApplyTimeOfDayToWorld after writing.
 */
#include "UI/InCity/SVertigyroGraphicsSettings.h"
#include "UI/InCity/VertigyroOptionCallbacks.h"

#include "Slate/Widgets/Layout/SBoxPanel.h"

#define LOCTEXT_NAMESPACE "VertigyroGraphicsSettings"

// Section: the list, by category; the Gameplay and Input blocks. The Graphics block is in
// SVertigyroGraphicsSettingsGraphics.cpp.

namespace
{
// Position p stands for p * Span + Min, so minutes run from 0.5 to 30. Span is the width of the
// range, not its upper end: raising Min alone shifts both ends.
constexpr float MinutesMin = 0.5f;
constexpr float MinutesSpan = 29.5f;
// 60 to 120 degrees. The write side of AddFovSlider relies on Min and Span being equal, so
// changing one of them means changing that formula too.
constexpr float FovMin = 60.0f;
constexpr float FovSpan = 60.0f;
constexpr float HudScaleMin = 0.5f;
constexpr float HudScaleSpan = 1.5f;
// Sensitivity runs from 0.1 to 3.0, which the rows show as 10% to 300%.
constexpr float SensitivityMin = 0.1f;
constexpr float SensitivitySpan = 2.9f;
constexpr float DefaultSensitivity = 1.0f;
constexpr float HoursPerDay = 24.0f;
constexpr float DefaultStaticHours = 12.0f;
constexpr float DefaultHudScale = 1.0f;
// Bounds every cast from a combo index to EVertigyroTimeOfDayMode below, so it has to grow with
// the enum for a new mode to be selectable.
constexpr int32 TimeOfDayModeCount = 2;

// False for either mode when there is no settings object, which disables the static and the
// dynamic rows alike.
bool IsTimeOfDayMode(EVertigyroTimeOfDayMode Mode)
{
    const UVertigyroSettings* const Settings = GetVertigyroSettings();
    return Settings && Settings->TimeOfDayMode == Mode;
}
} // namespace

void SVertigyroGraphicsSettings::BuildOptionList(SVerticalBox& Box)
{
    const auto AddCategory = [this, &Box](const FText& Title) -> SVerticalBox&
    {
        Box.AddSlot().AutoHeight().Padding(FMargin(0.0f, 3.0f, 0.0f, 3.0f))[MakeCategoryHeader(Title)];
        std::shared_ptr<SVerticalBox> Block = SNew(SVerticalBox);
        Box.AddSlot().AutoHeight()[Block];
        // The slot in Box shares ownership of the block, so the reference stays valid after the
        // local pointer is gone.
        return *Block;
    };
    // The order of these three calls is the order on the page. Each header and its empty block are
    // in place before the rows are added.
    BuildGameplayBlock(AddCategory(LOCTEXT("CategoryGameplay", "Gameplay")));
    BuildInputBlock(AddCategory(LOCTEXT("CategoryInput", "Input")));
    BuildGraphicsBlock(AddCategory(LOCTEXT("CategoryGraphics", "Graphics")));
}

void SVertigyroGraphicsSettings::BuildGameplayBlock(SVerticalBox& Block)
{
    AddOptionRow(Block, MakeSectionHeading(LOCTEXT("HeadingWorld", "World")));
    // MakeComboRow copies the functions it keeps, so this local may go out of scope. IsEnabled is
    // left unset, which keeps the row usable in both modes.
    FVertigyroComboOptionBinding TimeOfDay;
    TimeOfDay.GetCurrentIndex = []
    {
        const UVertigyroSettings* const Settings = GetVertigyroSettings();
        return Settings ? static_cast<int32>(Settings->TimeOfDayMode) : 0;
    };
    TimeOfDay.SetIndex = [](int32 Index)
    {
        UVertigyroSettings* const Settings = GetVertigyroSettings();
        // Checked before the cast, so an index such as -1 or 2 changes nothing and does not touch
        // the world.
        if (Settings && Index >= 0 && Index < TimeOfDayModeCount)
        {
            Settings->TimeOfDayMode = static_cast<EVertigyroTimeOfDayMode>(Index);
            ApplyTimeOfDayToWorld();
        }
    };
    TimeOfDay.GetCount = [] { return TimeOfDayModeCount; };
    TimeOfDay.GetLabel = [](int32 Index)
    {
        // MakeComboRow can ask for the label of -1 when it has no current index, so out-of-range
        // values get empty text.
        return Index >= 0 && Index < TimeOfDayModeCount
                   ? UVertigyroSettings::GetTimeOfDayModeLabel(static_cast<EVertigyroTimeOfDayMode>(Index))
                   : FText::GetEmpty();
    };
    AddOptionRow(Block, MakeComboRow(LOCTEXT("TimeOfDayMode", "Time of Day"), TimeOfDay));

    // The position is the fraction of a day: 12 hours sits at 0.5, and 0.75 is written as 18
    // hours. The row is enabled only in static mode.
    AddOptionRow(Block,
                 MakeSliderRow(
                     LOCTEXT("StaticTimeOfDay", "Static Time"),
                     [] { return ReadOr(&UVertigyroSettings::StaticTimeOfDayHours, DefaultStaticHours) / HoursPerDay; },
                     [](float Position)
                     {
                         WriteThrough(&UVertigyroSettings::SetStaticTimeOfDayHours, Position * HoursPerDay);
                         // Has to follow the write, so that the world is updated from the new
                         // hour.
                         ApplyTimeOfDayToWorld();
                     },
                     []
                     {
                         return FText::FromString(UVertigyroSettings::FormatHoursMinutes(
                             ReadOr(&UVertigyroSettings::StaticTimeOfDayHours, DefaultStaticHours)));
                     },
                     [] { return IsTimeOfDayMode(EVertigyroTimeOfDayMode::Static); }));
    AddMinutesSlider(Block, LOCTEXT("DayLength", "Daytime Length"), &UVertigyroSettings::DayRealMinutes,
                     &UVertigyroSettings::SetDayRealMinutes, 7.0f);
    AddMinutesSlider(Block, LOCTEXT("NightLength", "Nighttime Length"), &UVertigyroSettings::NightRealMinutes,
                     &UVertigyroSettings::SetNightRealMinutes, 3.0f);

    AddOptionRow(Block, MakeSectionHeading(LOCTEXT("HeadingInterface", "Interface")));
    // A scale of 1.0 sits at (1.0 - 0.5) / 1.5, about 0.33, and reads as 100 percent. The empty
    // last argument means no condition, so the row stays enabled.
    AddOptionRow(
        Block, MakeSliderRow(
                   LOCTEXT("HudScale", "HUD Scale"),
                   [] { return (ReadOr(&UVertigyroSettings::HudScale, DefaultHudScale) - HudScaleMin) / HudScaleSpan; },
                   [](float Position)
                   { WriteThrough(&UVertigyroSettings::SetHudScale, Position * HudScaleSpan + HudScaleMin); },
                   [] { return PercentText(ReadOr(&UVertigyroSettings::HudScale, DefaultHudScale) * 100.0f); }, {}));
    AddFovSlider(Block, LOCTEXT("OnFootFov", "On-foot FOV"), &UVertigyroSettings::OnFootFov,
                 &UVertigyroSettings::SetOnFootFov, 78.0f);
    AddFovSlider(Block, LOCTEXT("HelicopterFov", "Helicopter FOV"), &UVertigyroSettings::HelicopterFov,
                 &UVertigyroSettings::SetHelicopterFov, 78.0f);
    AddFovSlider(Block, LOCTEXT("CockpitFov", "Cockpit FOV"), &UVertigyroSettings::CockpitFov,
                 &UVertigyroSettings::SetCockpitFov, 90.0f);
}

void SVertigyroGraphicsSettings::BuildInputBlock(SVerticalBox& Block) const
{
    AddOptionRow(Block, MakeSectionHeading(LOCTEXT("HeadingSensitivity", "Sensitivity")));
    AddSensitivitySlider(Block, LOCTEXT("MouseSensitivityX", "Mouse Sensitivity (X)"),
                         &UVertigyroSettings::MouseSensitivityX, &UVertigyroSettings::SetMouseSensitivityX);
    AddSensitivitySlider(Block, LOCTEXT("MouseSensitivityY", "Mouse Sensitivity (Y)"),
                         &UVertigyroSettings::MouseSensitivityY, &UVertigyroSettings::SetMouseSensitivityY);
    AddSensitivitySlider(Block, LOCTEXT("ControllerSensitivityX", "Controller Sensitivity (X)"),
                         &UVertigyroSettings::ControllerSensitivityX, &UVertigyroSettings::SetControllerSensitivityX);
    AddSensitivitySlider(Block, LOCTEXT("ControllerSensitivityY", "Controller Sensitivity (Y)"),
                         &UVertigyroSettings::ControllerSensitivityY, &UVertigyroSettings::SetControllerSensitivityY);
}

// Field and Setter must belong to the same setting, since Field feeds the position and text while
// Setter receives the moved value. A default of 7 minutes sits at 6.5 / 29.5, about 0.22. The row
// is enabled only in dynamic mode.
void SVertigyroGraphicsSettings::AddMinutesSlider(SVerticalBox& Box, const FText& Label,
                                                  float UVertigyroSettings::*Field,
                                                  void (UVertigyroSettings::*Setter)(float), float Default) const
{
    AddOptionRow(Box, MakeSliderRow(
                          Label, [Field, Default] { return (ReadOr(Field, Default) - MinutesMin) / MinutesSpan; },
                          [Setter](float Position)
                          {
                              WriteThrough(Setter, Position * MinutesSpan + MinutesMin);
                              ApplyTimeOfDayToWorld();
                          },
                          [Field, Default]
                          { return FText::FromString(UVertigyroSettings::FormatMinutes(ReadOr(Field, Default))); },
                          [] { return IsTimeOfDayMode(EVertigyroTimeOfDayMode::Dynamic); }));
}

void SVertigyroGraphicsSettings::AddFovSlider(SVerticalBox& Box, const FText& Label, float UVertigyroSettings::*Field,
                                              void (UVertigyroSettings::*Setter)(float), float Default) const
{
    // (Position + 1) * 60 equals Position * 60 + 60 only because minimum and span are both 60. For
    // example, 78 degrees gives 18 / 60 = 0.3, and 1.3 * 60 gives 78 again.
    AddOptionRow(Box, MakeSliderRow(
                          Label, [Field, Default] { return (ReadOr(Field, Default) - FovMin) / FovSpan; },
                          [Setter](float Position) { WriteThrough(Setter, (Position + 1.0f) * FovSpan); },
                          [Field, Default] {
                              return FText::Format(LOCTEXT("DegreesFormat", "{0} deg"),
                                                   RoundedNumberText(ReadOr(Field, Default)));
                          },
                          {}));
}

// Takes no default because the four sensitivities share DefaultSensitivity; 1.0 sits at 0.9 / 2.9,
// about 0.31, and reads 100%.
void SVertigyroGraphicsSettings::AddSensitivitySlider(SVerticalBox& Box, const FText& Label,
                                                      float UVertigyroSettings::*Field,
                                                      void (UVertigyroSettings::*Setter)(float)) const
{
    AddOptionRow(Box,
                 MakeSliderRow(
                     Label, [Field] { return (ReadOr(Field, DefaultSensitivity) - SensitivityMin) / SensitivitySpan; },
                     [Setter](float Position) { WriteThrough(Setter, Position * SensitivitySpan + SensitivityMin); },
                     [Field]
                     {
                         return FText::Format(LOCTEXT("SensitivityPercentFormat", "{0}%"),
                                              RoundedNumberText(ReadOr(Field, DefaultSensitivity) * 100.0f));
                     },
                     {}));
}

#undef LOCTEXT_NAMESPACE
