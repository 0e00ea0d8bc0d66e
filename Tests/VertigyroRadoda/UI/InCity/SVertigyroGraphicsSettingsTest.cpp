#include "UI/InCity/SVertigyroGraphicsSettings.h"

#include "Fixtures/InCityScreenEnvironment.h"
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

#include <functional>
#include <string>
#include <vector>

namespace
{
const FLinearColor LabelColor(0.82f, 0.87f, 0.72f, 1.0f);
const FLinearColor DimColor(0.40f, 0.43f, 0.38f, 1.0f);

struct FOutcomes
{
    int32 Accepted = 0;
    int32 Cancelled = 0;
};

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

FReply Press(SVertigyroGraphicsSettings& Screen, const FKey& Key)
{
    return Screen.OnKeyDown(FGeometry(), FKeyEvent(Key, FModifierKeysState(), 0, false));
}

// Every widget below Widget (itself included) of type T, in layout order.
template <typename T> std::vector<std::shared_ptr<T>> FindAll(const std::shared_ptr<SWidget>& Widget)
{
    std::vector<std::shared_ptr<T>> Found;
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

// The row (a child of the list's blocks) whose label reads Label.
std::shared_ptr<SWidget> FindRow(const std::shared_ptr<SWidget>& Screen, const std::string& Label)
{
    for (const std::shared_ptr<STextBlock>& Text : FindAll<STextBlock>(Screen))
    {
        if (Text->GetText().ToString() == Label)
        {
            // label text < label box < horizontal box < row box
            std::shared_ptr<SWidget> Row = Text;
            for (int32 Up = 0; Up < 3 && Row; ++Up)
            {
                Row = Row->GetParentWidget();
            }
            return Row;
        }
    }
    return nullptr;
}

FText ValueTextOf(const std::shared_ptr<SWidget>& Row)
{
    const auto Texts = FindAll<STextBlock>(Row);
    return Texts.empty() ? FText() : Texts.back()->GetText();
}

FLinearColor LabelColorOf(const std::shared_ptr<SWidget>& Row)
{
    return FindAll<STextBlock>(Row).front()->GetColorAndOpacity().GetSpecifiedColor();
}

class GraphicsSettingsScreenTest : public testing::Test
{
protected:
    UVertigyroSettings& Settings() const { return *Environment.Settings(); }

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
        UserSettings->SetFullscreenMode(EWindowMode::Windowed);
        UserSettings->SetScreenResolution(FIntPoint(1600, 900));
        UserSettings->SetVSyncEnabled(false);
        UserSettings->SetOverallScalabilityLevel(2);
        FOutcomes Outcomes;
        const auto Screen = MakeScreen(&Outcomes);
        Case.Change(*UserSettings);
        UserSettings->ResetCounts();
        Screen->OnCancelClicked();
        EXPECT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::Windowed);
        EXPECT_EQ(UserSettings->GetScreenResolution(), FIntPoint(1600, 900));
        EXPECT_FALSE(UserSettings->IsVSyncEnabled());
        EXPECT_EQ(UserSettings->GetOverallScalabilityLevel(), 2);
        EXPECT_EQ(UserSettings->ResolutionApplies, Case.ResolutionApplies);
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
    Settings().TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
    Settings().bLowPowerMode = true;
    Settings().SetHudScale(1.8f);
    Settings().SetDayRealMinutes(20.0f);
    std::vector<float> Broadcasts;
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
    const auto SliderOf = [&Screen](const char* Label)
    { return FindAll<SVertigyroCheckupSlider>(FindRow(Screen, Label)).front(); };
    const auto Combo = FindAll<SComboBox<int32>>(FindRow(Screen, "Time of Day")).front();
    const std::shared_ptr<SWidget> StaticRow = FindRow(Screen, "Static Time");
    struct FStep
    {
        int32 Choice;
        bool bStatic;
    };
    for (const FStep Step : {FStep{1, true}, FStep{0, false}, FStep{7, false}})
    {
        SCOPED_TRACE(Step.Choice);
        Combo->SetSelectedItem(Step.Choice);
        EXPECT_EQ(Settings().TimeOfDayMode == EVertigyroTimeOfDayMode::Static, Step.bStatic);
        EXPECT_EQ(SliderOf("Static Time")->IsEnabled(), Step.bStatic);
        EXPECT_EQ(SliderOf("Daytime Length")->IsEnabled(), !Step.bStatic);
        EXPECT_EQ(SliderOf("Nighttime Length")->IsEnabled(), !Step.bStatic);
        EXPECT_EQ(LabelColorOf(StaticRow), Step.bStatic ? LabelColor : DimColor);
        EXPECT_EQ(ValueTextOf(FindRow(Screen, "Time of Day")).ToString(), Step.bStatic ? "Static" : "Dynamic");
    }
}

TEST_F(GraphicsSettingsScreenTest, TimeOfDayRowsAndCancelReachTheWorldsDaySequence)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    ADaySequenceActor* const Sequence = GEngine->GetGameWorld()->SpawnActor<ADaySequenceActor>();
    ASSERT_NE(Sequence, nullptr);
    Settings().TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
    Settings().SetStaticTimeOfDayHours(18.0f);
    const auto Screen = MakeScreen(nullptr);
    FindAll<SComboBox<int32>>(FindRow(Screen, "Time of Day")).front()->SetSelectedItem(1);
    EXPECT_FALSE(Sequence->bRunDayCycle) << "a static hour stops the cycle at once";
    EXPECT_FLOAT_EQ(Sequence->GetTimeOfDay(), 18.0f);
    FindAll<SVertigyroCheckupSlider>(FindRow(Screen, "Static Time")).front()->SetValue(0.25f);
    EXPECT_FLOAT_EQ(Sequence->GetTimeOfDay(), 6.0f);
    Screen->OnCancelClicked();
    EXPECT_EQ(Settings().TimeOfDayMode, EVertigyroTimeOfDayMode::Dynamic);
    EXPECT_FLOAT_EQ(Settings().StaticTimeOfDayHours, 18.0f);
    EXPECT_TRUE(Sequence->bRunDayCycle) << "Cancel hands the running cycle back";
}

TEST_F(GraphicsSettingsScreenTest, ValueTextsFollowTheLiveSettings)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    const auto Screen = MakeScreen(nullptr);
    Settings().SetStaticTimeOfDayHours(13.5f);
    Settings().SetDayRealMinutes(12.5f);
    Settings().SetNightRealMinutes(0.5f);
    Settings().SetHudScale(1.125f);
    Settings().SetOnFootFov(90.5f);
    Settings().SetHelicopterFov(60.0f);
    Settings().SetCockpitFov(120.0f);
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
    EXPECT_FLOAT_EQ(FindAll<SVertigyroCheckupSlider>(FindRow(Screen, "Cockpit FOV")).front()->GetValue(), 0.75f);
    EXPECT_FLOAT_EQ(Settings().CockpitFov, 105.0f);
    EXPECT_EQ(FindAll<SVertigyroCheckupSlider>(FindRow(Screen, "Daytime Length")).front()->GetValue(), 0.0f);

    std::vector<float> Writes;
    const auto Row = Screen->MakeSliderRow(
        FText::FromString("Probe"), [] { return 0.25f; }, [&Writes](float Position) { Writes.push_back(Position); }, {},
        {});
    EXPECT_EQ(Writes, std::vector<float>{0.25f});
    Screen->MakeSliderRow(
        FText::FromString("At the start"), [] { return 0.0f; },
        [&Writes](float Position) { Writes.push_back(Position); }, {}, {});
    EXPECT_EQ(Writes.size(), 1u) << "a position equal to the slider's start writes nothing";
}

TEST_F(GraphicsSettingsScreenTest, CombosStartEmptyOutOfRangeAndRowsDimOnlyByTheirCallback)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    const auto Screen = MakeScreen(nullptr);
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
    EXPECT_EQ(Changes, std::vector<bool>{true});
}

TEST_F(GraphicsSettingsScreenTest, PadMovesThroughTheRowsInsideTheScrollBoxAndEditsThem)
{
    ASSERT_TRUE(Environment.IsStarted()) << Environment.GetStartError();
    Settings().TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
    Settings().SetDayRealMinutes(7.0f);
    const auto Screen = MakeScreen(nullptr);
    Environment.Show(Screen);
    const auto Combo = FindAll<SComboBox<int32>>(FindRow(Screen, "Time of Day")).front();
    const auto DaySlider = FindAll<SVertigyroCheckupSlider>(FindRow(Screen, "Daytime Length")).front();
    const auto ScrollBox = FindAll<SScrollBox>(Screen).front();

    // The first move starts from the first row.
    Environment.Pad(EKeys::Gamepad_DPad_Down);
    EXPECT_EQ(Screen->GetFocusedItem(), DaySlider) << "the disabled Static Time slider is passed over";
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
    Environment.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_FALSE(Combo->IsOpen());

    EXPECT_EQ(ScrollBox->GetScrollOffset(), 0.0f);
    for (int32 Step = 0; Step < 6; ++Step)
    {
        Environment.Pad(EKeys::Gamepad_DPad_Down);
    }
    const auto CockpitSlider = FindAll<SVertigyroCheckupSlider>(FindRow(Screen, "Cockpit FOV")).front();
    EXPECT_EQ(Screen->GetFocusedItem(), CockpitSlider);
    EXPECT_GT(ScrollBox->GetScrollOffset(), 0.0f) << "the last row is scrolled into view";
}

TEST(GraphicsSettingsScreenWithoutEngine, ShowsTheDefaultsAndWritesNothing)
{
    const FShippedFontsScope Fonts;
    ASSERT_EQ(GetVertigyroSettings(), nullptr);
    FOutcomes Outcomes;
    const auto Screen = MakeScreen(&Outcomes);
    EXPECT_TRUE(Screen->GetResolutions().empty());
    EXPECT_EQ(Screen->GetSettingsSnapshot().CockpitFov, 78.0f);
    EXPECT_EQ(Screen->GetEngineSnapshot().WindowMode, EWindowMode::Fullscreen);
    EXPECT_EQ(ValueTextOf(FindRow(Screen, "Cockpit FOV")).ToString(), "90 deg");
    EXPECT_EQ(ValueTextOf(FindRow(Screen, "Static Time")).ToString(), "12:00");
    EXPECT_EQ(ValueTextOf(FindRow(Screen, "HUD Scale")).ToString(), "100%");
    EXPECT_FALSE(FindAll<SVertigyroCheckupSlider>(FindRow(Screen, "Daytime Length")).front()->IsEnabled());
    Screen->OnCancelClicked();
    Screen->OnOkClicked();
    EXPECT_EQ(Outcomes.Cancelled, 1);
    EXPECT_EQ(Outcomes.Accepted, 1);
}
