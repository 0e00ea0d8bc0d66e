/*
 * Builds the graphics settings screen against a test engine and checks that its rows read the live
 * settings, write choices back and restore them on Cancel. Two stores are involved: the game's own
 * settings and a counting version of the engine's user settings, which records applies, saves and
 * video mode confirms. The screen takes a snapshot when it is built, so tests set the starting
 * state first, build the screen, then change things and press OK or Cancel. Rows are found by
 * walking the widget tree for their label text, and the control or value is then taken from inside
 * the row. The last test runs with no engine at all and checks the fallback values.
 */
#include "UI/InCity/SVertigyroGraphicsSettings.h"

#include "Fixtures/Cities/InCityScreenEnvironment.h"
#include "Fixtures/Scopes/FakeUpscalerPlugins.h"
#include "Slate/Application/DisplayMetrics.h"
#include "Slate/Input/Events.h"
#include "Slate/Widgets/Input/SCheckBox.h"
#include "Slate/Widgets/Input/SComboBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SScrollBox.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"
#include "VertigyroRadoda/Profile/Settings/SettingsTestEngine.h"
#include "World/DaySequence/DaySequenceActor.h"
#include "World/Engine.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Expected label colours of an enabled and a disabled row. They are compared exactly, so a change
// to the screen's palette has to be repeated here.
const FLinearColor LabelColor(0.82f, 0.87f, 0.72f, 1.0f);
const FLinearColor DimColor(0.40f, 0.43f, 0.38f, 1.0f);

struct FOutcomes
{
    int32 Accepted = 0;
    int32 Cancelled = 0;
};

// The callbacks keep the raw Outcomes pointer, so the counters must outlive the screen. Null
// leaves both callbacks unbound, which lets a test cover OK and Cancel with nobody listening.
std::shared_ptr<SVertigyroGraphicsSettings> MakeScreen(FOutcomes* Outcomes)
{
    SVertigyroGraphicsSettings::FArguments Args;
    if (Outcomes)
    {
        Args.OnAccepted_Lambda([Outcomes] { ++Outcomes->Accepted; })
            .OnCancelled_Lambda([Outcomes] { ++Outcomes->Cancelled; });
    }
    return MakeSlateDecl<SVertigyroGraphicsSettings>("SVertigyroGraphicsSettings") <<= Args;
}

// Calls the handler directly with an empty geometry, past Slate's routing and focus, so the screen
// need not be shown first.
FReply Press(SVertigyroGraphicsSettings& Screen, const FKey& Key)
{
    return Screen.OnKeyDown(FGeometry(), FKeyEvent(Key, FModifierKeysState(), 0, false));
}

// Every widget below Widget (itself included) of type T, in layout order.
template <typename T> std::vector<std::shared_ptr<T>> FindAll(const std::shared_ptr<SWidget>& Widget)
{
    std::vector<std::shared_ptr<T>> Found;
    // A std::function, because the lambda has to call itself by name. A node is added before its
    // children are walked, which gives the layout order, and the dynamic cast lets derived widgets
    // match too, so T = SWidget collects the whole tree.
    const std::function<void(const std::shared_ptr<SWidget>&)> Walk = [&](const std::shared_ptr<SWidget>& Node)
    {
        if (auto Typed = std::dynamic_pointer_cast<T>(Node))
        {
            Found.push_back(Typed);
        }
        for (int32 Index = 0; Index < Node->GetNumChildren(); ++Index)
        {
            Walk(Node->GetChildAt(Index));
        }
    };
    Walk(Widget);
    return Found;
}

// The row (a child of the list's blocks) whose label reads Label; Occurrence counts rows that
// share a label.
std::shared_ptr<SWidget> FindRow(const std::shared_ptr<SWidget>& Screen, const std::string& Label, int32 Occurrence = 0)
{
    for (const std::shared_ptr<STextBlock>& Text : FindAll<STextBlock>(Screen))
    {
        // The count drops only when the label matches, since && stops before it otherwise. With
        // Occurrence 1 the first match tests 1 == 0 and leaves 0, and the second match tests 0 ==
        // 0 and is taken.
        if (Text->GetText().ToString() == Label && Occurrence-- == 0)
        {
            // label text < label box < horizontal box < row box
            std::shared_ptr<SWidget> Row = Text;
            // Depends on the nesting named above: one more or one fewer box around the label makes
            // this return the wrong widget. The Row test stops the climb at the root.
            for (int32 Up = 0; Up < 3 && Row; ++Up)
            {
                Row = Row->GetParentWidget();
            }
            return Row;
        }
    }
    return nullptr;
}

// The value is the last text of a row in layout order, after the label; for a combo row that is
// the choice it shows. A row without texts gives an empty text.
FText ValueTextOf(const std::shared_ptr<SWidget>& Row)
{
    const auto Texts = FindAll<STextBlock>(Row);
    return Texts.empty() ? FText() : Texts.back()->GetText();
}

// The label is the first text in the row, so the row must exist and hold at least one text.
FLinearColor LabelColorOf(const std::shared_ptr<SWidget>& Row)
{
    return FindAll<STextBlock>(Row).front()->GetColorAndOpacity().GetSpecifiedColor();
}

// Every text below Widget in layout order: labels, value texts and the shown choices.
std::vector<std::string> TextsOf(const std::shared_ptr<SWidget>& Widget)
{
    std::vector<std::string> Texts;
    for (const std::shared_ptr<STextBlock>& Text : FindAll<STextBlock>(Widget))
    {
        Texts.push_back(Text->GetText().ToString());
    }
    return Texts;
}

// The texts from First up to, not including, Next.
std::vector<std::string> TextsBetween(const std::shared_ptr<SWidget>& Widget, const std::string& First,
                                      const std::string& Next)
{
    const std::vector<std::string> Texts = TextsOf(Widget);
    const auto Begin = std::find(Texts.begin(), Texts.end(), First);
    // Next is searched from First onward, so an earlier copy of it does not count. A missing First
    // gives an empty list, and a missing Next runs to the last text.
    return std::vector<std::string>(Begin, std::find(Begin, Texts.end(), Next));
}

bool HasText(const std::shared_ptr<SWidget>& Widget, const std::string& Text)
{
    const std::vector<std::string> Texts = TextsOf(Widget);
    return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
}

std::shared_ptr<SComboBox<int32>> ComboOf(const std::shared_ptr<SWidget>& Screen, const std::string& Label,
                                          int32 Occurrence = 0)
{
    const std::shared_ptr<SWidget> Row = FindRow(Screen, Label, Occurrence);
    // A missing row gives null, but a row that is found must contain a combo, as front() needs at
    // least one match.
    return Row ? FindAll<SComboBox<int32>>(Row).front() : nullptr;
}

std::shared_ptr<SVertigyroCheckupSlider> SliderOf(const std::shared_ptr<SWidget>& Screen, const std::string& Label)
{
    // Unlike ComboOf, this needs the label to be on the screen; a missing row is not turned into
    // null.
    return FindAll<SVertigyroCheckupSlider>(FindRow(Screen, Label)).front();
}

std::shared_ptr<SCheckBox> CheckBoxOf(const std::shared_ptr<SWidget>& Screen, const std::string& Label)
{
    return FindAll<SCheckBox>(FindRow(Screen, Label)).front();
}

// The text a combo row shows for its current choice.
std::string ShownChoice(const std::shared_ptr<SWidget>& Screen, const std::string& Label, int32 Occurrence = 0)
{
    return ValueTextOf(FindRow(Screen, Label, Occurrence)).ToString();
}

// The entries of a combo's drop-down list, made anew as opening it makes them.
std::vector<std::string> ChoicesOf(const std::shared_ptr<SComboBox<int32>>& Combo)
{
    // Some labels depend on the current settings, so the entries are rebuilt before they are read;
    // otherwise the list could still hold the texts of an earlier state.
    Combo->RefreshOptions();
    return TextsOf(Combo->GetListView());
}

using FTexts = std::vector<std::string>;

class GraphicsSettingsScreenTest : public testing::Test
{
protected:
    UVertigyroSettings& Settings() const { return *Environment.Settings(); }

    // Must stay declared above Environment. Members are initialised in order, and the lambda below
    // stores the pointer when the environment starts its engine; declared after it, this null
    // initialiser would run later and wipe the pointer.
    UCountingGameUserSettings* UserSettings = nullptr;
    FInCityScreenEnvironment Environment{
        [this](UEngine& Engine)
        {
            UserSettings = NewObject<UCountingGameUserSettings>(&Engine, "CountingGameUserSettings");
            return UserSettings;
        }};
};
} // namespace

TEST_F(GraphicsSettingsScreenTest, CancelAppliesTheResolutionOnlyWhenModeOrResolutionChanged)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    struct FCase
    {
        const char* Name;
        std::function<void(UGameUserSettings&)> Change;
        int32 ResolutionApplies;
    };
    // Each case changes the settings behind the screen's back and names how many resolution
    // applies Cancel should then make. V-Sync and a quality group alone need none, so Cancel does
    // not set the video mode again for them.
    const FCase Cases[] = {
        {"window mode", [](UGameUserSettings& U) { U.SetFullscreenMode(EWindowMode::Fullscreen); }, 1},
        {"resolution", [](UGameUserSettings& U) { U.SetScreenResolution(FIntPoint(800, 600)); }, 1},
        {"V-Sync and a group",
         [](UGameUserSettings& U)
         {
             U.SetVSyncEnabled(true);
             U.SetScalabilityGroupLevel(EScalabilityGroup::Textures, 0);
         },
         0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // All cases share one user settings object, so the starting state is set again each time,
        // before the screen takes its snapshot.
        UserSettings->SetFullscreenMode(EWindowMode::Windowed);
        UserSettings->SetScreenResolution(FIntPoint(1600, 900));
        UserSettings->SetVSyncEnabled(false);
        UserSettings->SetOverallScalabilityLevel(2);
        FOutcomes Outcomes;
        const auto Screen = MakeScreen(&Outcomes);
        Case.Change(*UserSettings);
        // Cleared after the change and just before Cancel, so the counts below belong to Cancel
        // alone.
        UserSettings->ResetCounts();
        Screen->OnCancelClicked();
        EXPECT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::Windowed);
        EXPECT_EQ(UserSettings->GetScreenResolution(), FIntPoint(1600, 900));
        EXPECT_FALSE(UserSettings->IsVSyncEnabled());
        EXPECT_EQ(UserSettings->GetOverallScalabilityLevel(), 2);
        EXPECT_EQ(UserSettings->ResolutionApplies, Case.ResolutionApplies);
        // The other settings are applied once in every case, whether or not the resolution was,
        // and nothing is saved.
        EXPECT_EQ(UserSettings->NonResolutionApplies, 1);
        EXPECT_EQ(UserSettings->Saves, 0);
        EXPECT_EQ(Outcomes.Cancelled, 1);
        EXPECT_EQ(Outcomes.Accepted, 0);
    }
}

TEST_F(GraphicsSettingsScreenTest, EscapeAndEnterActAsCancelAndOk)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    struct FCase
    {
        const FKey* Key;
        bool bHandled;
        int32 Accepted;
        int32 Cancelled;
        float HudScaleAfter;
    };
    // The scale is 1.0 at the snapshot and 1.5 afterwards. Escape brings back 1.0, Enter keeps
    // 1.5, and Tab is left unhandled, so it reports nothing and the edit stays.
    const FCase Cases[] = {
        {&EKeys::Escape, true, 0, 1, 1.0f},
        {&EKeys::Enter, true, 1, 0, 1.5f},
        {&EKeys::Tab, false, 0, 0, 1.5f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Key->ToString());
        Settings().SetHudScale(1.0f);
        FOutcomes Outcomes;
        const auto Screen = MakeScreen(&Outcomes);
        Settings().SetHudScale(1.5f);
        UserSettings->ResetCounts();
        EXPECT_EQ(Press(*Screen, *Case.Key).IsEventHandled(), Case.bHandled);
        EXPECT_EQ(Outcomes.Accepted, Case.Accepted);
        EXPECT_EQ(Outcomes.Cancelled, Case.Cancelled);
        EXPECT_EQ(Settings().HudScale, Case.HudScaleAfter);
        // The video mode is confirmed by OK only, so its count matches the accepted one.
        EXPECT_EQ(UserSettings->VideoModeConfirms, Case.Accepted);
    }
}

TEST_F(GraphicsSettingsScreenTest, OkWithoutOnAcceptedStillSavesBothStores)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    const auto Screen = MakeScreen(nullptr);
    Settings().SetCockpitFov(101.0f);
    UserSettings->SetVSyncEnabled(false);
    UserSettings->SetFullscreenMode(EWindowMode::Windowed);
    Screen->OnOkClicked();
    // One file takes both stores: CockpitFov comes from the game's settings, the other two lines
    // from the engine's user settings. The 2 is the numeric value of EWindowMode::Windowed, which
    // the OK confirmed.
    const std::string File = Environment.File().ReadFile();
    EXPECT_NE(File.find("CockpitFov=101"), std::string::npos) << File;
    EXPECT_NE(File.find("bUseVSync=False"), std::string::npos) << File;
    EXPECT_NE(File.find("LastConfirmedFullscreenMode=2"), std::string::npos) << File;
    EXPECT_EQ(UserSettings->VideoModeConfirms, 1);
}

TEST_F(GraphicsSettingsScreenTest, RestoreAssignsChoicesAndPassesNumbersThroughTheirSetters)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    Settings().TimeOfDayMode = EVertigyroTimeOfDayMode::Static;
    Settings().SetHudScale(1.0f);
    Settings().SetDayRealMinutes(12.0f);
    const auto Screen = MakeScreen(nullptr);
    // From here on the settings differ from the snapshot taken when the screen was built, and the
    // restore has to undo all four.
    Settings().TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
    Settings().bLowPowerMode = true;
    Settings().SetHudScale(1.8f);
    Settings().SetDayRealMinutes(20.0f);
    std::vector<float> Broadcasts;
    // Added after the change to 1.8, so only broadcasts made by the restore are recorded.
    Settings().OnHudScaleChanged.AddLambda([&Broadcasts](float Scale) { Broadcasts.push_back(Scale); });
    Screen->RestoreSnapshot();
    EXPECT_EQ(Settings().TimeOfDayMode, EVertigyroTimeOfDayMode::Static);
    EXPECT_FALSE(Settings().bLowPowerMode);
    EXPECT_EQ(Settings().DayRealMinutes, 12.0f);
    // The setter tells the HUD first; the render settings' apply tells it again afterwards.
    EXPECT_EQ(Broadcasts, (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(GraphicsSettingsScreenTest, TimeOfDayModeSwitchesWhichSlidersAreEnabled)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    Settings().TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
    const auto Screen = MakeScreen(nullptr);
    const auto Combo = FindAll<SComboBox<int32>>(FindRow(Screen, "Time of Day")).front();
    const std::shared_ptr<SWidget> StaticRow = FindRow(Screen, "Static Time");
    struct FStep
    {
        int32 Choice;
        bool bStatic;
    };
    // The steps build on each other: 1 picks Static, 0 goes back to Dynamic, and 7 is outside the
    // two choices, so the mode stays Dynamic from the step before.
    for (const FStep Step : {FStep{1, true}, FStep{0, false}, FStep{7, false}})
    {
        SCOPED_TRACE(Step.Choice);
        Combo->SetSelectedItem(Step.Choice);
        EXPECT_EQ(Settings().TimeOfDayMode == EVertigyroTimeOfDayMode::Static, Step.bStatic);
        EXPECT_EQ(SliderOf(Screen, "Static Time")->IsEnabled(), Step.bStatic);
        EXPECT_EQ(SliderOf(Screen, "Daytime Length")->IsEnabled(), !Step.bStatic);
        EXPECT_EQ(SliderOf(Screen, "Nighttime Length")->IsEnabled(), !Step.bStatic);
        // The row was looked up once, before any change, so this also shows that its colour is
        // worked out anew and not fixed when the row was built.
        EXPECT_EQ(LabelColorOf(StaticRow), Step.bStatic ? LabelColor : DimColor);
        EXPECT_EQ(ValueTextOf(FindRow(Screen, "Time of Day")).ToString(), Step.bStatic ? "Static" : "Dynamic");
    }
}

TEST_F(GraphicsSettingsScreenTest, TimeOfDayRowsAndCancelReachTheWorldsDaySequence)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    // The actor has to be in the game world before the rows are used, as the changes are expected
    // to reach it at once.
    ADaySequenceActor* const Sequence = GEngine->GetGameWorld()->SpawnActor<ADaySequenceActor>();
    ASSERT_NE(Sequence, nullptr);
    Settings().TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
    Settings().SetStaticTimeOfDayHours(18.0f);
    const auto Screen = MakeScreen(nullptr);
    FindAll<SComboBox<int32>>(FindRow(Screen, "Time of Day")).front()->SetSelectedItem(1);
    EXPECT_FALSE(Sequence->bRunDayCycle) << "a static hour stops the cycle at once";
    EXPECT_FLOAT_EQ(Sequence->GetTimeOfDay(), 18.0f);
    // The slider covers a whole day, so a position of 0.25 means 0.25 * 24 = 6 hours.
    FindAll<SVertigyroCheckupSlider>(FindRow(Screen, "Static Time")).front()->SetValue(0.25f);
    EXPECT_FLOAT_EQ(Sequence->GetTimeOfDay(), 6.0f);
    Screen->OnCancelClicked();
    EXPECT_EQ(Settings().TimeOfDayMode, EVertigyroTimeOfDayMode::Dynamic);
    // The slider had moved this to 6; Cancel writes back the 18 of the snapshot as well as the
    // mode.
    EXPECT_FLOAT_EQ(Settings().StaticTimeOfDayHours, 18.0f);
    EXPECT_TRUE(Sequence->bRunDayCycle) << "Cancel hands the running cycle back";
}

TEST_F(GraphicsSettingsScreenTest, ValueTextsFollowTheLiveSettings)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    const auto Screen = MakeScreen(nullptr);
    // Set after the screen was built, so the texts must come from the live settings and not from
    // the snapshot.
    Settings().SetStaticTimeOfDayHours(13.5f);
    Settings().SetDayRealMinutes(12.5f);
    Settings().SetNightRealMinutes(0.5f);
    Settings().SetHudScale(1.125f);
    Settings().SetOnFootFov(90.5f);
    Settings().SetHelicopterFov(60.0f);
    Settings().SetCockpitFov(120.0f);
    // The halves show the rounding: a scale of 1.125 is 112.5% and reads 113%, and 90.5 degrees
    // reads 91. The hours turn their fraction into minutes, 13.5 becoming 13:30, while the lengths
    // keep one decimal.
    const std::pair<const char*, const char*> Expected[] = {
        {"Static Time", "13:30"},   {"Daytime Length", "12.5 min"}, {"Nighttime Length", "0.5 min"},
        {"HUD Scale", "113%"},      {"On-foot FOV", "91 deg"},      {"Helicopter FOV", "60 deg"},
        {"Cockpit FOV", "120 deg"},
    };
    for (const auto& [Label, Text] : Expected)
    {
        EXPECT_EQ(ValueTextOf(FindRow(Screen, Label)).ToString(), Text) << Label;
    }
}

TEST_F(GraphicsSettingsScreenTest, BuildingMovesEachSliderToTheSettingAndWritesItBackOnce)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    Settings().SetCockpitFov(105.0f);
    Settings().SetDayRealMinutes(0.5f);
    const auto Screen = MakeScreen(nullptr);
    // Fits a range of 60 to 120 degrees: (105 - 60) / 60 = 0.75. The next check makes sure that
    // moving the slider there did not alter the setting.
    EXPECT_FLOAT_EQ(FindAll<SVertigyroCheckupSlider>(FindRow(Screen, "Cockpit FOV")).front()->GetValue(), 0.75f);
    EXPECT_FLOAT_EQ(Settings().CockpitFov, 105.0f);
    EXPECT_EQ(FindAll<SVertigyroCheckupSlider>(FindRow(Screen, "Daytime Length")).front()->GetValue(), 0.0f);

    std::vector<float> Writes;
    const auto Row = Screen->MakeSliderRow(
        FText::FromString("Probe"), [] { return 0.25f; }, [&Writes](float Position) { Writes.push_back(Position); }, {},
        {});
    // Building the row moves the slider from its start to 0.25, and that move calls the write
    // callback once with the same value.
    EXPECT_EQ(Writes, std::vector<float>{0.25f});
    Screen->MakeSliderRow(
        FText::FromString("At the start"), [] { return 0.0f; },
        [&Writes](float Position) { Writes.push_back(Position); }, {}, {});
    // Writes still holds the one entry from the first row. This slider is asked to go to 0, where
    // it already is, so no change is reported.
    EXPECT_EQ(Writes.size(), 1u) << "a position equal to the slider's start writes nothing";
}

TEST_F(GraphicsSettingsScreenTest, CombosStartEmptyOutOfRangeAndRowsDimOnlyByTheirCallback)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    const auto Screen = MakeScreen(nullptr);
    // With three options the valid indexes are 0 to 2. The values -1 and 3 lie just outside on
    // either side and must leave the combo without a selection.
    for (const int32 Current : {-1, 0, 2, 3})
    {
        SCOPED_TRACE(Current);
        FVertigyroComboOptionBinding Binding;
        Binding.GetCurrentIndex = [Current] { return Current; };
        Binding.GetCount = [] { return 3; };
        Binding.GetLabel = [](int32 Index) { return FText::FromString("Choice " + std::to_string(Index)); };
        const auto Combo = FindAll<SComboBox<int32>>(Screen->MakeComboRow(FText::FromString("Combo"), Binding)).front();
        EXPECT_EQ(Combo->GetSelectedItem().has_value(), Current >= 0 && Current < 3);
        EXPECT_TRUE(Combo->IsEnabled()) << "no enabled callback";
    }

    bool bEnabled = true;
    const auto Always = Screen->MakeCheckBoxRow(
        FText::FromString("Always"), [] { return true; }, [](bool) {}, {});
    // The callback reads bEnabled by reference, so flipping the variable later changes this row
    // without rebuilding it. The row above has no such callback and stays enabled.
    const auto Sometimes = Screen->MakeCheckBoxRow(
        FText::FromString("Sometimes"), [] { return false; }, [](bool) {}, [&bEnabled] { return bEnabled; });
    for (const bool bNow : {true, false})
    {
        bEnabled = bNow;
        EXPECT_EQ(LabelColorOf(Always), LabelColor);
        EXPECT_TRUE(FindAll<SCheckBox>(Always).front()->IsEnabled());
        EXPECT_EQ(LabelColorOf(Sometimes), bNow ? LabelColor : DimColor);
        EXPECT_EQ(FindAll<SCheckBox>(Sometimes).front()->IsEnabled(), bNow);
    }
    std::vector<bool> Changes;
    const auto Box = Screen->MakeCheckBoxRow(
        FText::FromString("Told"), [] { return false; }, [&Changes](bool bChecked) { Changes.push_back(bChecked); },
        {});
    FindAll<SCheckBox>(Box).front()->ToggleCheckedState();
    // The box starts unchecked, so one toggle reports the new state, true, exactly once.
    EXPECT_EQ(Changes, std::vector<bool>{true});
}

TEST_F(GraphicsSettingsScreenTest, PadMovesThroughTheRowsInsideTheScrollBoxAndEditsThem)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    Settings().TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
    Settings().SetDayRealMinutes(7.0f);
    const auto Screen = MakeScreen(nullptr);
    // Pad input goes through the application to the focused widget, so here the screen has to be
    // shown, unlike in the tests that call its methods directly.
    Environment.Show(Screen);
    const auto Combo = FindAll<SComboBox<int32>>(FindRow(Screen, "Time of Day")).front();
    const auto DaySlider = FindAll<SVertigyroCheckupSlider>(FindRow(Screen, "Daytime Length")).front();
    const auto ScrollBox = FindAll<SScrollBox>(Screen).front();

    // The first move starts from the first row.
    Environment.Pad(EKeys::Gamepad_DPad_Down);
    EXPECT_EQ(Screen->GetFocusedItem(), DaySlider) << "the disabled Static Time slider is passed over";
    // The first press starts editing the focused slider, so the D-pad then changes its value
    // instead of moving the focus. A second press ends editing and gives the D-pad back to
    // navigation.
    Environment.Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_TRUE(Screen->IsEditingItem());
    Environment.Pad(EKeys::Gamepad_DPad_Right);
    EXPECT_GT(Settings().DayRealMinutes, 7.0f);
    Environment.Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_FALSE(Screen->IsEditingItem());

    Environment.Pad(EKeys::Gamepad_DPad_Up);
    EXPECT_EQ(Screen->GetFocusedItem(), Combo);
    Environment.Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_TRUE(Combo->IsOpen());
    // With the list open this button only closes it; the screen itself stays.
    Environment.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_FALSE(Combo->IsOpen());

    EXPECT_EQ(ScrollBox->GetScrollOffset(), 0.0f);
    // From the combo, six moves pass Daytime Length, Nighttime Length, HUD Scale, On-foot FOV and
    // Helicopter FOV and end on Cockpit FOV, with the disabled Static Time skipped.
    for (int32 Step = 0; Step < 6; ++Step)
    {
        Environment.Pad(EKeys::Gamepad_DPad_Down);
    }
    const auto CockpitSlider = FindAll<SVertigyroCheckupSlider>(FindRow(Screen, "Cockpit FOV")).front();
    EXPECT_EQ(Screen->GetFocusedItem(), CockpitSlider);
    EXPECT_GT(ScrollBox->GetScrollOffset(), 0.0f) << "the last row is scrolled into view";
}

TEST_F(GraphicsSettingsScreenTest, UpscalerSectionShowsTheRowsOfThePluginsThatAnswer)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    struct FCase
    {
        const char* Name;
        bool bSuperResolution;
        std::vector<int32> SuperResolutionModes;
        bool bFrameGeneration;
        bool bLatency;
        std::vector<int32> LatencyModes;
        FTexts Section;
        FTexts QualityModes;
        FTexts LatencyChoices;
        bool bScaleNote;
    };
    const FTexts NoRows{"NVIDIA DLSS", "Not available on this GPU or driver."};
    const FTexts FrameGenerationRows{"Frame Generation", "Off", "Generated Frames", "2x  (1 generated)"};
    // Section lists the texts from the heading up to Display. In the third case the plug-in is
    // there but offers no mode the screen knows, so Super Resolution counts as missing while
    // latency still gets its rows. In the last, {3, 1, 9, 3, 7} shrinks to three labels: the
    // second 3 is a repeat and 9 has no label. Off leads the latency choices even though the
    // plug-in does not list it.
    const FCase Cases[] = {
        {"none", false, {}, false, false, {}, NoRows, {}, {}, false},
        {"frame generation alone",
         false,
         {},
         true,
         false,
         {},
         {"NVIDIA DLSS", "Frame Generation", "Off", "Generated Frames", "2x  (1 generated)"},
         {},
         {},
         false},
        {"an upscaler without a known mode, and latency",
         true,
         {9, 0},
         false,
         true,
         {1, 3},
         {"NVIDIA DLSS", "Not available on this GPU or driver.", "NVIDIA Reflex", "Low Latency", "Off"},
         {},
         {"Off", "On", "On (Boost)"},
         false},
        {"every plug-in",
         true,
         {3, 1, 9, 3, 7},
         true,
         true,
         {3},
         {"NVIDIA DLSS", "Super Resolution", "Off", "Quality Mode", "Auto", "Frame Generation", "Off",
          "Generated Frames", "2x  (1 generated)", "NVIDIA Reflex", "Low Latency", "Off"},
         {"Ultra Quality", "Auto", "Ultra Performance"},
         {"Off", "On (Boost)"},
         true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FFakeUpscalerPlugins Plugins;
        Plugins.bSuperResolutionAvailable = Case.bSuperResolution;
        Plugins.SuperResolutionModes = Case.SuperResolutionModes;
        Plugins.bFrameGenerationAvailable = Case.bFrameGeneration;
        Plugins.bLatencyReductionAvailable = Case.bLatency;
        Plugins.LatencyModes = Case.LatencyModes;
        // Must be in place before the screen is built, because the rows are chosen then. It is
        // declared after Plugins, so it is removed before the fake it refers to goes away, and the
        // next case starts clear of it.
        const FScopedUpscalerPlugins Installed(Plugins);
        // The expected section includes the shown choices, so each setting behind them is pinned:
        // everything off, quality on Auto, and a multiple of 2, which reads "2x  (1 generated)".
        Settings().bDlssEnabled = false;
        Settings().DlssQuality = EVertigyroDlssQuality::Auto;
        Settings().FrameGenMode = EVertigyroFrameGenMode::Off;
        Settings().SetFrameGenMultiple(2);
        Settings().ReflexMode = EVertigyroReflexMode::Off;
        const auto Screen = MakeScreen(nullptr);
        EXPECT_EQ(TextsBetween(Screen, "NVIDIA DLSS", "Display"), Case.Section);
        EXPECT_EQ(HasText(Screen, "Resolution Scale is set by the Super Resolution quality mode while Super "
                                  "Resolution is on."),
                  Case.bScaleNote);
        // An empty list in the table stands for a row that is not on the screen, where ComboOf
        // would have nothing to return.
        if (!Case.QualityModes.empty())
        {
            EXPECT_EQ(ChoicesOf(ComboOf(Screen, "Quality Mode")), Case.QualityModes) << "plug-in order, no repeats";
        }
        if (!Case.LatencyChoices.empty())
        {
            EXPECT_EQ(ChoicesOf(ComboOf(Screen, "Low Latency")), Case.LatencyChoices);
        }
    }
}

TEST_F(GraphicsSettingsScreenTest, SuperResolutionOnTakesOverScaleAndAntiAliasingOnlyWhereItExists)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    Settings().AntiAliasingMethod = EVertigyroAntiAliasingMethod::Fxaa;
    Settings().bDlssEnabled = false;
    const FTexts Methods{"None", "FXAA", "TAA", "TSR", "SMAA"};
    {
        FFakeUpscalerPlugins Plugins;
        const FScopedUpscalerPlugins Installed(Plugins);
        const auto Screen = MakeScreen(nullptr);
        const auto AntiAliasing = ComboOf(Screen, "Anti-Aliasing");
        const auto Scale = SliderOf(Screen, "Resolution Scale");
        struct FStep
        {
            int32 Choice;
            bool bOn;
        };
        // Choice 2 is past the end of Off and On, so it must leave the Off chosen by the step
        // before.
        for (const FStep Step : {FStep{1, true}, FStep{0, false}, FStep{2, false}})
        {
            SCOPED_TRACE(Step.Choice);
            ComboOf(Screen, "Super Resolution")->SetSelectedItem(Step.Choice);
            EXPECT_EQ(Settings().bDlssEnabled, Step.bOn);
            // The fake's flag changes only if the screen applies the settings after storing them,
            // so this covers more than the stored value.
            EXPECT_EQ(Plugins.bSuperResolutionEnabled, Step.bOn) << "the settings were applied";
            EXPECT_EQ(ShownChoice(Screen, "Super Resolution"), Step.bOn ? "On" : "Off");
            EXPECT_EQ(ComboOf(Screen, "Quality Mode")->IsEnabled(), Step.bOn);
            EXPECT_EQ(Scale->IsEnabled(), !Step.bOn);
            EXPECT_EQ(AntiAliasing->IsEnabled(), !Step.bOn);
            EXPECT_EQ(LabelColorOf(FindRow(Screen, "Resolution Scale")), Step.bOn ? DimColor : LabelColor);
            EXPECT_EQ(ShownChoice(Screen, "Anti-Aliasing"), Step.bOn ? "DLSS" : "FXAA");
            // While Super Resolution is on, the combo keeps its five entries but labels every one
            // DLSS; FTexts(5, "DLSS") is five copies of that text.
            EXPECT_EQ(ChoicesOf(AntiAliasing), Step.bOn ? FTexts(5, "DLSS") : Methods);
            // Only the display changes. The stored method stays FXAA, which is why the label comes
            // back once Super Resolution is off.
            EXPECT_EQ(Settings().AntiAliasingMethod, EVertigyroAntiAliasingMethod::Fxaa);
        }
        // The loop ends with Super Resolution off, so the combo takes choices again. Index 4 is
        // SMAA, the last entry, and 5 is one past it.
        AntiAliasing->SetSelectedItem(4);
        EXPECT_EQ(Settings().AntiAliasingMethod, EVertigyroAntiAliasingMethod::Smaa);
        AntiAliasing->SetSelectedItem(5);
        EXPECT_EQ(Settings().AntiAliasingMethod, EVertigyroAntiAliasingMethod::Smaa) << "outside the list";
    }
    // A stored Super Resolution without the plug-in takes nothing over.
    Settings().bDlssEnabled = true;
    // Built after the inner scope has ended and taken the fake plug-in with it, so the stored flag
    // is on but nothing answers for it.
    const auto Screen = MakeScreen(nullptr);
    EXPECT_TRUE(SliderOf(Screen, "Resolution Scale")->IsEnabled());
    EXPECT_TRUE(ComboOf(Screen, "Anti-Aliasing")->IsEnabled());
    EXPECT_EQ(ShownChoice(Screen, "Anti-Aliasing"), "SMAA");
}

TEST_F(GraphicsSettingsScreenTest, LowPowerDimsLightingAndShowsFogOffWhileKeepingItsChoice)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    Settings().bLowPowerMode = false;
    Settings().bVolumetricFog = true;
    Settings().LumenMode = EVertigyroLumenMode::Off;
    const auto Screen = MakeScreen(nullptr);
    const auto Lumen = ComboOf(Screen, "Lumen");
    EXPECT_EQ(ChoicesOf(Lumen), (FTexts{"On (Software Lumen)", "Off"})) << "no hardware ray tracing here";
    EXPECT_EQ(ShownChoice(Screen, "Lumen"), "Off");
    const auto LowPower = CheckBoxOf(Screen, "Low Power Graphics");
    const auto Fog = CheckBoxOf(Screen, "Volumetric Fog");
    // Low power starts off, so the first toggle turns it on and the second turns it off again; the
    // order of the two values has to match.
    for (const bool bLowPower : {true, false})
    {
        SCOPED_TRACE(bLowPower);
        LowPower->ToggleCheckedState();
        EXPECT_EQ(Settings().bLowPowerMode, bLowPower);
        EXPECT_EQ(LowPower->IsChecked(), bLowPower);
        EXPECT_EQ(Lumen->IsEnabled(), !bLowPower);
        EXPECT_EQ(LabelColorOf(FindRow(Screen, "Lumen")), bLowPower ? DimColor : LabelColor);
        EXPECT_EQ(Fog->IsEnabled(), !bLowPower);
        // The box shows fog as off under low power, while the stored choice checked below stays
        // true and shows again when low power ends.
        EXPECT_EQ(Fog->IsChecked(), !bLowPower);
        EXPECT_TRUE(Settings().bVolumetricFog);
    }
    // With low power off again the box is enabled and checked, so this toggle is a real edit and
    // clears the stored choice.
    Fog->ToggleCheckedState();
    EXPECT_FALSE(Settings().bVolumetricFog);
    Lumen->SetSelectedItem(0);
    EXPECT_EQ(Settings().LumenMode, EVertigyroLumenMode::Software);
}

TEST_F(GraphicsSettingsScreenTest, GeneratedFramesOffersThePluginsMultiplesOnlyForFrameGenerationOn)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    FFakeUpscalerPlugins Plugins;
    Plugins.bSuperResolutionAvailable = false;
    // Listed with the larger multiple first: 31 is this plug-in's value for 4x, as checked below,
    // and the other entry is 3x. The combo still offers 3x before 4x.
    Plugins.FrameGenerationModes = {31, 23};
    const FScopedUpscalerPlugins Installed(Plugins);
    Settings().FrameGenMode = EVertigyroFrameGenMode::Off;
    Settings().SetFrameGenMultiple(2);
    const auto Screen = MakeScreen(nullptr);
    const auto Multiples = ComboOf(Screen, "Generated Frames");
    EXPECT_EQ(ChoicesOf(Multiples), (FTexts{"3x  (2 generated)", "4x  (3 generated)"}));
    // The stored multiple is 2, which this plug-in does not offer, so the row falls back to
    // showing the first entry.
    EXPECT_EQ(ShownChoice(Screen, "Generated Frames"), "3x  (2 generated)") << "a multiple not offered";
    EXPECT_EQ(ChoicesOf(ComboOf(Screen, "Frame Generation")), (FTexts{"Off", "On", "Auto"}));
    struct FStep
    {
        int32 Choice;
        EVertigyroFrameGenMode Mode;
    };
    // Auto does not enable the multiples, only On does. The sequence ends with On so that the
    // picks after the loop act on an enabled combo.
    for (const FStep Step : {FStep{1, EVertigyroFrameGenMode::On}, FStep{2, EVertigyroFrameGenMode::Auto},
                             FStep{0, EVertigyroFrameGenMode::Off}, FStep{1, EVertigyroFrameGenMode::On}})
    {
        SCOPED_TRACE(Step.Choice);
        ComboOf(Screen, "Frame Generation")->SetSelectedItem(Step.Choice);
        EXPECT_EQ(Settings().FrameGenMode, Step.Mode);
        EXPECT_EQ(Multiples->IsEnabled(), Step.Mode == EVertigyroFrameGenMode::On);
    }
    Multiples->SetSelectedItem(1);
    EXPECT_EQ(Settings().FrameGenMultiple, 4);
    EXPECT_EQ(Plugins.FrameGenerationMode, 31) << "applied with the plug-in's value for 4x";
    Multiples->SetSelectedItem(2);
    EXPECT_EQ(Settings().FrameGenMultiple, 4) << "outside the list";
}

TEST_F(GraphicsSettingsScreenTest, OverallQualityShowsCustomForMixedGroupsAndALevelSetsThemAll)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    UserSettings->SetOverallScalabilityLevel(2);
    // One group at 0 among others at 2 leaves no common level, so the overall row has to show
    // Custom.
    UserSettings->SetScalabilityGroupLevel(EScalabilityGroup::Shadows, 0);
    const auto Screen = MakeScreen(nullptr);
    const auto Overall = ComboOf(Screen, "Overall Quality");
    EXPECT_EQ(ChoicesOf(Overall), (FTexts{"Low", "Medium", "High", "Epic", "Cinematic", "Custom"}));
    EXPECT_EQ(ShownChoice(Screen, "Overall Quality"), "Custom");
    EXPECT_EQ(ShownChoice(Screen, "Shadows"), "Low");
    EXPECT_EQ(ShownChoice(Screen, "View Distance"), "High");
    UserSettings->ResetCounts();
    // Index 5 is Custom itself, which stands for no level; 7 and -1 are outside the list. None of
    // them may touch a group or cause an apply.
    for (const int32 Ignored : {5, 7, -1})
    {
        Overall->SetSelectedItem(Ignored);
        EXPECT_EQ(UserSettings->GetScalabilityGroupLevel(EScalabilityGroup::Shadows), 0) << Ignored;
        EXPECT_EQ(UserSettings->GetScalabilityGroupLevel(EScalabilityGroup::Textures), 2) << Ignored;
    }
    EXPECT_EQ(UserSettings->NonResolutionApplies, 0);

    Overall->SetSelectedItem(3);
    EXPECT_EQ(UserSettings->GetOverallScalabilityLevel(), 3);
    EXPECT_EQ(UserSettings->NonResolutionApplies, 1);
    EXPECT_EQ(ShownChoice(Screen, "Overall Quality"), "Epic");
    // The group rows in their order; Anti-Aliasing's second row is the group's.
    const std::pair<const char*, EScalabilityGroup> Groups[] = {
        {"View Distance", EScalabilityGroup::ViewDistance},
        {"Anti-Aliasing", EScalabilityGroup::AntiAliasing},
        {"Post Processing", EScalabilityGroup::PostProcessing},
        {"Shadows", EScalabilityGroup::Shadows},
        {"Global Illumination", EScalabilityGroup::GlobalIllumination},
        {"Reflections", EScalabilityGroup::Reflections},
        {"Textures", EScalabilityGroup::Textures},
        {"Effects", EScalabilityGroup::VisualEffects},
        {"Foliage", EScalabilityGroup::Foliage},
        {"Shading", EScalabilityGroup::Shading},
    };
    const FTexts Order = TextsBetween(Screen, "Overall Quality", "OK");
    // The levels run 0, 1, 2, 3, 4 and start over, so neighbouring rows get different values and a
    // row wired to the wrong group is noticed.
    int32 Level = 0;
    for (const auto& [Label, Group] : Groups)
    {
        SCOPED_TRACE(Label);
        // The first Anti-Aliasing row on the screen picks the method; the quality group has the
        // second one.
        const int32 Occurrence = std::string(Label) == "Anti-Aliasing" ? 1 : 0;
        // Still Epic from the overall choice, which shows that none of the earlier rows in this
        // loop wrote to this group.
        EXPECT_EQ(ShownChoice(Screen, Label, Occurrence), "Epic");
        EXPECT_NE(std::find(Order.begin(), Order.end(), Label), Order.end());
        ComboOf(Screen, Label, Occurrence)->SetSelectedItem(Level);
        EXPECT_EQ(UserSettings->GetScalabilityGroupLevel(Group), Level);
        Level = (Level + 1) % 5;
    }
    // One apply for the overall level and one for each of the ten groups. Shadows counts too,
    // although it is given the 3 it already had.
    EXPECT_EQ(UserSettings->NonResolutionApplies, 11);
    EXPECT_EQ(ShownChoice(Screen, "Overall Quality"), "Custom");
    UserSettings->SetScalabilityGroupLevel(EScalabilityGroup::Foliage, 4);
    EXPECT_EQ(ShownChoice(Screen, "Foliage"), "Cinematic") << "read anew";
}

TEST_F(GraphicsSettingsScreenTest, FrameRateLimitShowsOnlyItsNineEntries)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    const auto Screen = MakeScreen(nullptr);
    const auto Limit = ComboOf(Screen, "Frame Rate Limit");
    EXPECT_EQ(ChoicesOf(Limit), (FTexts{"Unlimited", "30 fps", "60 fps", "90 fps", "120 fps", "144 fps", "165 fps",
                                        "240 fps", "360 fps"}));
    // The limit has to equal an entry exactly: 144 finds its entry, while 75 and 144.01 match none
    // and are shown as Unlimited.
    const std::pair<float, const char*> Shown[] = {
        {0.0f, "Unlimited"}, {75.0f, "Unlimited"}, {144.0f, "144 fps"}, {144.01f, "Unlimited"}, {360.0f, "360 fps"},
    };
    for (const auto& [Engine, Text] : Shown)
    {
        UserSettings->SetFrameRateLimit(Engine);
        EXPECT_EQ(ShownChoice(Screen, "Frame Rate Limit"), Text) << Engine;
    }
    UserSettings->ResetCounts();
    Limit->SetSelectedItem(2);
    EXPECT_EQ(UserSettings->GetFrameRateLimit(), 60.0f);
    // The nine entries have the indexes 0 to 8, so 9 is one past the end. It changes nothing and
    // adds no apply to the one made for 60 fps.
    Limit->SetSelectedItem(9);
    EXPECT_EQ(UserSettings->GetFrameRateLimit(), 60.0f) << "outside the list";
    EXPECT_EQ(UserSettings->NonResolutionApplies, 1);
}

TEST_F(GraphicsSettingsScreenTest, WindowModeAndResolutionApplyTheMomentTheyAreChosen)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    // Replaces the source of the monitor data for this test, so the offered sizes do not depend on
    // the machine. The destructor clears the source even when an assertion leaves the test early.
    struct FScopedDisplay
    {
        FScopedDisplay()
        {
            FDisplayMetrics::SetPlatformSource(
                [](FDisplayMetrics& Metrics)
                {
                    FMonitorInfo Monitor;
                    Monitor.bIsPrimary = true;
                    // 1920 x 1080 appears twice; the resolution combo drops the repeat, keeps the
                    // order, and ends up with three entries.
                    Monitor.FullscreenModes = {{1920, 1080}, {1600, 900}, {1920, 1080}, {1280, 720}};
                    Metrics.MonitorInfo.push_back(Monitor);
                });
        }
        ~FScopedDisplay() { FDisplayMetrics::SetPlatformSource({}); }
    } const Display;
    // A size the monitor does not list, to check what the row shows when the current one is not on
    // offer.
    UserSettings->SetScreenResolution(FIntPoint(1024, 768));
    UserSettings->SetFullscreenMode(EWindowMode::Windowed);
    UserSettings->SetVSyncEnabled(false);
    const auto Screen = MakeScreen(nullptr);
    EXPECT_EQ(ChoicesOf(ComboOf(Screen, "Resolution")), (FTexts{"1920 x 1080", "1600 x 900", "1280 x 720"}));
    EXPECT_EQ(ShownChoice(Screen, "Resolution"), "1920 x 1080") << "a size not offered shows the first";
    EXPECT_EQ(ChoicesOf(ComboOf(Screen, "Window Mode")), (FTexts{"Fullscreen", "Borderless Window", "Windowed"}));
    EXPECT_EQ(ShownChoice(Screen, "Window Mode"), "Windowed");
    UserSettings->ResetCounts();

    ComboOf(Screen, "Resolution")->SetSelectedItem(1);
    EXPECT_EQ(UserSettings->GetScreenResolution(), FIntPoint(1600, 900));
    EXPECT_EQ(UserSettings->ResolutionApplies, 1);
    EXPECT_EQ(ShownChoice(Screen, "Resolution"), "1600 x 900");
    ComboOf(Screen, "Window Mode")->SetSelectedItem(1);
    EXPECT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::WindowedFullscreen);
    EXPECT_EQ(UserSettings->ResolutionApplies, 2);
    EXPECT_EQ(ShownChoice(Screen, "Window Mode"), "Borderless Window");
    // Both combos have three entries, so index 3 is one past the end of each and neither count may
    // move.
    ComboOf(Screen, "Resolution")->SetSelectedItem(3);
    ComboOf(Screen, "Window Mode")->SetSelectedItem(3);
    EXPECT_EQ(UserSettings->ResolutionApplies, 2) << "outside the lists";
    EXPECT_EQ(UserSettings->NonResolutionApplies, 0);

    // V-Sync takes the other path: it raises the non-resolution count, which the size and window
    // mode choices left at zero.
    ComboOf(Screen, "V-Sync")->SetSelectedItem(1);
    EXPECT_TRUE(UserSettings->IsVSyncEnabled());
    EXPECT_EQ(ShownChoice(Screen, "V-Sync"), "On");
    EXPECT_EQ(UserSettings->NonResolutionApplies, 1);
    EXPECT_EQ(UserSettings->Saves, 0) << "saved only by OK";
}

TEST_F(GraphicsSettingsScreenTest, SlidersWriteTheirOwnSettingAndShowItsValue)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    const auto Screen = MakeScreen(nullptr);
    struct FCase
    {
        const char* Label;
        float Position;
        std::function<float()> Read;
        float Value;
        const char* Text;
    };
    UVertigyroSettings& S = Settings();
    // The sensitivity values fit a range of 0.1 to 3: position 0.5 gives 0.1 + 0.5 * 2.9 = 1.55,
    // and 0.25 gives 0.825, or 82.5%, shown as 83%. Resolution Scale stores the position itself,
    // and its lowest position reads 25%.
    const FCase Cases[] = {
        {"Mouse Sensitivity (X)", 1.0f, [&S] { return S.MouseSensitivityX; }, 3.0f, "300%"},
        {"Mouse Sensitivity (Y)", 0.0f, [&S] { return S.MouseSensitivityY; }, 0.1f, "10%"},
        {"Controller Sensitivity (X)", 0.5f, [&S] { return S.ControllerSensitivityX; }, 1.55f, "155%"},
        {"Controller Sensitivity (Y)", 0.25f, [&S] { return S.ControllerSensitivityY; }, 0.825f, "83%"},
        {"Emissive Brightness", 0.0f, [&S] { return S.EmissiveBrightness; }, 0.05f, "5%"},
        {"Resolution Scale", 0.0f, [this] { return UserSettings->GetResolutionScaleNormalized(); }, 0.0f, "25%"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        SliderOf(Screen, Case.Label)->SetValue(Case.Position);
        EXPECT_FLOAT_EQ(Case.Read(), Case.Value);
        EXPECT_EQ(ValueTextOf(FindRow(Screen, Case.Label)).ToString(), Case.Text);
    }
    // Each slider reached its own field only.
    for (const FCase& Case : Cases)
    {
        // A second pass after all the writes: a slider that also wrote to another row's field
        // would have passed the first loop if that row came earlier.
        EXPECT_FLOAT_EQ(Case.Read(), Case.Value) << Case.Label;
    }
}

TEST_F(GraphicsSettingsScreenTest, PadReachesEveryEnabledRowDownToShadingAndEditsIt)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    FFakeUpscalerPlugins Plugins;
    const FScopedUpscalerPlugins Installed(Plugins);
    // These three choices decide which rows are disabled: Dynamic turns off Static Time, Super
    // Resolution off turns off Quality Mode, and frame generation off turns off Generated Frames.
    Settings().TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
    Settings().bDlssEnabled = false;
    Settings().FrameGenMode = EVertigyroFrameGenMode::Off;
    UserSettings->SetOverallScalabilityLevel(2);
    const auto Screen = MakeScreen(nullptr);
    Environment.Show(Screen);
    const auto List = FindAll<SScrollBox>(Screen).front();
    std::vector<std::shared_ptr<SWidget>> Rows;
    int32 Disabled = 0;
    for (const std::shared_ptr<SWidget>& Widget : FindAll<SWidget>(List))
    {
        const bool bControl = std::dynamic_pointer_cast<SComboBox<int32>>(Widget) ||
                              std::dynamic_pointer_cast<SCheckBox>(Widget) ||
                              std::dynamic_pointer_cast<SVertigyroCheckupSlider>(Widget);
        // Enabled controls are collected in layout order as the stops the pad should make;
        // disabled ones are only counted. The cast to void gives both branches of the conditional
        // the same type.
        if (bControl)
        {
            (Widget->IsEnabled() ? Rows.push_back(Widget) : void(++Disabled));
        }
    }
    EXPECT_EQ(Disabled, 3) << "Static Time, Quality Mode and Generated Frames";
    const auto Shading = ComboOf(Screen, "Shading");
    // The walk below stops on reaching Shading, so it covers the full list only if that is the
    // last enabled row.
    ASSERT_EQ(Rows.back(), Shading);

    // The first move starts from the first row, then each goes one row down. Where a heading
    // parts two rows the next one still lies below the panel, past OK, which the spatial search
    // visits on the way; only the visits inside the list are compared.
    const std::vector<std::shared_ptr<SWidget>> InList = FindAll<SWidget>(List);
    // The first press already moves on from the first row, so that row never shows up as a new
    // focus and is put in by hand.
    std::vector<std::shared_ptr<SWidget>> Visited{Rows.front()};
    // Twice the number of rows leaves room for the extra stops outside the list, yet ends the loop
    // if the focus gets stuck; the size check after it then fails.
    for (std::size_t Step = 1; Step < 2 * Rows.size() && Visited.back() != Shading; ++Step)
    {
        Environment.Pad(EKeys::Gamepad_DPad_Down);
        const std::shared_ptr<SWidget> Focused = Screen->GetFocusedItem();
        if (std::find(InList.begin(), InList.end(), Focused) != InList.end())
        {
            Visited.push_back(Focused);
        }
    }
    ASSERT_EQ(Visited.size(), Rows.size());
    for (std::size_t Index = 0; Index < Rows.size(); ++Index)
    {
        EXPECT_EQ(Visited[Index], Rows[Index]) << "row " << Index;
    }
    EXPECT_GT(List->GetScrollOffset(), 0.0f);

    Environment.Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_TRUE(Shading->IsOpen());
    // All groups were set to 2, so one step down in the open list goes from High to Epic, index 3,
    // and the next press takes it.
    Environment.Pad(EKeys::Gamepad_DPad_Down);
    Environment.Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_FALSE(Shading->IsOpen());
    EXPECT_EQ(UserSettings->GetScalabilityGroupLevel(EScalabilityGroup::Shading), 3);
    EXPECT_EQ(ShownChoice(Screen, "Shading"), "Epic");
}

TEST(GraphicsSettingsScreenWithoutEngine, ShowsTheDefaultsAndWritesNothing)
{
    const FShippedFontsScope Fonts;
    // The fallbacks below only show when there are no settings to read, so the test stops here if
    // an engine is still around.
    ASSERT_EQ(GetVertigyroSettings(), nullptr);
    FOutcomes Outcomes;
    const auto Screen = MakeScreen(&Outcomes);
    EXPECT_TRUE(Screen->GetResolutions().empty());
    // The snapshot holds 78 while the row below shows 90 degrees: without settings the two take
    // their values from different places, so changing one default does not change the other.
    EXPECT_EQ(Screen->GetSettingsSnapshot().CockpitFov, 78.0f);
    EXPECT_EQ(Screen->GetEngineSnapshot().WindowMode, EWindowMode::Fullscreen);
    EXPECT_EQ(ValueTextOf(FindRow(Screen, "Cockpit FOV")).ToString(), "90 deg");
    EXPECT_EQ(ValueTextOf(FindRow(Screen, "Static Time")).ToString(), "12:00");
    EXPECT_EQ(ValueTextOf(FindRow(Screen, "HUD Scale")).ToString(), "100%");
    // With no settings the time of day rows behave as in Static mode, which disables the length
    // sliders.
    EXPECT_FALSE(FindAll<SVertigyroCheckupSlider>(FindRow(Screen, "Daytime Length")).front()->IsEnabled());
    // The quality rows differ in their fallback: the overall row shows Custom, while a single
    // group shows Low. Resolution is blank because there are no sizes to offer.
    const std::pair<const char*, const char*> Shown[] = {
        {"Mouse Sensitivity (X)", "100%"},
        {"Window Mode", "Fullscreen"},
        {"Resolution", ""},
        {"V-Sync", "Off"},
        {"Frame Rate Limit", "Unlimited"},
        {"Resolution Scale", "100%"},
        {"Anti-Aliasing", "TSR"},
        {"Lumen", "On (Software Lumen)"},
        {"Emissive Brightness", "100%"},
        {"Overall Quality", "Custom"},
        {"Shading", "Low"},
    };
    for (const auto& [Label, Text] : Shown)
    {
        EXPECT_EQ(ShownChoice(Screen, Label), Text) << Label;
    }
    EXPECT_EQ(TextsBetween(Screen, "NVIDIA DLSS", "Display"),
              (FTexts{"NVIDIA DLSS", "Not available on this GPU or driver."}));
    EXPECT_FALSE(HasText(Screen, "NVIDIA Reflex"));
    EXPECT_TRUE(CheckBoxOf(Screen, "Volumetric Fog")->IsChecked());
    EXPECT_TRUE(ComboOf(Screen, "Lumen")->IsEnabled());
    // A combo for each kind of engine setting and one check box are operated with no store behind
    // them; the texts must stay as they were and nothing may crash.
    ComboOf(Screen, "Overall Quality")->SetSelectedItem(2);
    ComboOf(Screen, "Window Mode")->SetSelectedItem(2);
    CheckBoxOf(Screen, "Low Power Graphics")->ToggleCheckedState();
    EXPECT_EQ(ShownChoice(Screen, "Overall Quality"), "Custom") << "nothing to write to";
    // Both buttons must still report when there is nothing to restore or save, once each.
    Screen->OnCancelClicked();
    Screen->OnOkClicked();
    EXPECT_EQ(Outcomes.Cancelled, 1);
    EXPECT_EQ(Outcomes.Accepted, 1);
}
