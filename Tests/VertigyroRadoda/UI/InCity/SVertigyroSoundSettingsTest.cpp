/*
 * These tests drive the in-city sound settings dialog through its sliders, lamps, buttons,
 * keyboard and gamepad, and check what it hands back through its callbacks. The fixture builds a
 * dialog, shows it in a test environment and logs apply, accept and close in one shared event
 * list, so order across callbacks can be checked. The dialog keeps the original values as passed
 * beside a working copy. Edits change the working copy and report it through apply, accepting
 * sends the working copy, and leaving applies the originals once more and then closes. A separate
 * test without a dialog pins the volume arithmetic.
 */
#include "UI/InCity/SVertigyroSoundSettings.h"

#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"
#include "VertigyroRadoda/UI/FrontEnd/FrontEndTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using FValues = FVertigyroSoundSettingsValues;

// The flags keep the defaults of the values type. The tests rely on commercials, DJ and auto-quiet
// all starting switched on, so one lamp click must turn a flag off.
FValues Values(int32 GameVolume, int32 RadioVolume, int32 Station)
{
    FValues Result;
    Result.GameVolume = GameVolume;
    Result.RadioVolume = RadioVolume;
    Result.RadioStation = Station;
    return Result;
}

class SoundSettingsTest : public testing::Test
{
protected:
    // Can be called repeatedly within one test: each call empties the logs and replaces the
    // dialog. Art is the last defaulted parameter, so a test that wants none has to spell out the
    // station count and names as well.
    void Open(const FValues& Initial, int32 StationCount = 4,
              std::vector<std::string> Names = {"kvtg", "Wave 9", "rock", "jazz"}, bool bWithArt = true)
    {
        // The logs must be emptied before the dialog is built, because construction itself can
        // already call apply when a starting volume or station moves a slider. Clearing afterwards
        // would lose those calls.
        Events.clear();
        Applied.clear();
        Accepted.clear();
        Dialog = SNew(SVertigyroSoundSettings)
                     .Art(bWithArt ? Env.Art : nullptr)
                     .InitialValues(Initial)
                     .StationCount(StationCount)
                     .StationNames(std::move(Names))
                     .OnApply_Lambda(
                         [this](const FValues& Given)
                         {
                             // One list holds the names of the three callbacks and the other two
                             // hold the payloads. The names show that apply comes before close,
                             // which separate counters could not.
                             Events.push_back("apply");
                             Applied.push_back(Given);
                         })
                     .OnAccept_Lambda(
                         [this](const FValues& Given)
                         {
                             Events.push_back("accept");
                             Accepted.push_back(Given);
                         })
                     .OnClose_Lambda([this] { Events.push_back("close"); });
        Env.Show(Dialog);
    }
    bool Key(const FKey& Pressed) { return FFrontEndTestEnvironment::ScreenKey(*Dialog, Pressed); }
    // Collects the focusable widgets in the dialog's own order, using the geometry cached when
    // Open showed it. Tests index into the result, so that order is part of what they check.
    std::vector<std::shared_ptr<SWidget>> Items()
    {
        std::vector<std::shared_ptr<SWidget>> Found;
        Dialog->CollectFocusableItems(Dialog, Dialog->GetCachedGeometry(), Found);
        return Found;
    }
    std::string GameVolumeText() const { return Dialog->GetGameVolumeLabel()->GetText().ToString(); }
    std::string StationText() const { return Dialog->GetStationLabel()->GetText().ToString(); }

    FFrontEndTestEnvironment Env;
    std::shared_ptr<SVertigyroSoundSettings> Dialog;
    std::vector<std::string> Events;
    std::vector<FValues> Applied;
    std::vector<FValues> Accepted;
};

// Page and window share units: the window is 640 x 480.
const FVector2D DjLamp(252, 287);
// The click points are fixed positions, so a change to the dialog's page layout has to be carried
// over to them.
const FVector2D OkButton(429, 368);
const FVector2D CancelButton(429, 396);
} // namespace

TEST(SoundSettingsMappingTest, VolumesMapToSliderPositionsAndPercentages)
{
    struct FCase
    {
        int32 Volume;
        float Position;
        int32 Percent;
    };
    // The slider covers 320 to 10000, a span of 9680, and volumes outside are clamped. The last
    // two rows sit on either side of the rounding edge: 368 gives 48 / 9680 = 0.496 percent, shown
    // as 0, while 369 gives 49 / 9680 = 0.506 percent, shown as 1.
    const FCase Cases[] = {
        {320, 0.0f, 0},   {0, 0.0f, 0},       {-5, 0.0f, 0},          {10000, 1.0f, 100},
        {5160, 0.5f, 50}, {12000, 1.0f, 100}, {368, 0.004958678f, 0}, {369, 0.0050619836f, 1},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Volume);
        EXPECT_FLOAT_EQ(SVertigyroSoundSettings::GetVolumeSliderPosition(Case.Volume), Case.Position);
        EXPECT_EQ(SVertigyroSoundSettings::GetVolumePercent(Case.Volume), Case.Percent);
    }
    // The way back is 320 + position x 9680, rounded to the nearest whole volume after clamping
    // the position. So 0.25 gives 320 + 2420 = 2740, 0.00005 adds 0.484 and stays at 320, and
    // 0.0000517 adds just over 0.5 and gives 321.
    const std::pair<float, int32> Back[] = {{0.0f, 320},  {1.0f, 10000}, {0.5f, 5160},    {0.25f, 2740},
                                            {-1.0f, 320}, {2.0f, 10000}, {0.00005f, 320}, {0.0000517f, 321}};
    for (const auto& [Position, Volume] : Back)
    {
        SCOPED_TRACE(Position);
        EXPECT_EQ(SVertigyroSoundSettings::GetVolumeOfSliderPosition(Position), Volume);
    }
}

TEST_F(SoundSettingsTest, ConstructionNormalisesAndAppliesTheWorkingValuesOnly)
{
    // Volume 12000 lies above the upper end and station 9 beyond the last of four, so they become
    // 10000 and 3. The middle volume is in range and must pass through unchanged.
    FValues Initial = Values(12000, 5160, 9);
    Initial.bDjEnabled = false;
    Open(Initial);
    EXPECT_EQ(Dialog->GetOriginalValues(), Initial) << "kept as passed";
    FValues Expected = Values(10000, 5160, 3);
    Expected.bDjEnabled = false;
    EXPECT_EQ(Dialog->GetWorkingValues(), Expected);
    ASSERT_FALSE(Applied.empty());
    EXPECT_EQ(Applied.back(), Expected);
    // Builds a list with as many apply entries as there were payloads. The check therefore holds
    // however many times construction applies, and fails as soon as an accept or close slips in.
    EXPECT_EQ(Events, std::vector<std::string>(Applied.size(), "apply")) << "nothing accepted or closed";
    EXPECT_FLOAT_EQ(Dialog->GetGameVolumeSlider()->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(Dialog->GetRadioVolumeSlider()->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(Dialog->GetStationSlider()->GetValue(), 1.0f);
    EXPECT_EQ(GameVolumeText(), "Game Volume  100%");
    EXPECT_EQ(StationText(), "JAZZ");

    // At the quiet end nothing moves, so nothing is applied and a 0 stays 0 until the slider moves.
    Open(Values(0, 320, 0));
    EXPECT_TRUE(Applied.empty());
    EXPECT_EQ(Dialog->GetWorkingValues().GameVolume, 0);
    EXPECT_FLOAT_EQ(Dialog->GetGameVolumeSlider()->GetValue(), 0.0f);
    EXPECT_EQ(GameVolumeText(), "Game Volume  0%");
    EXPECT_EQ(StationText(), "KVTG");
    // The first movement replaces the unclamped 0 by a value from the slider's own range: 320 +
    // 0.5 x 9680 = 5160.
    Dialog->GetGameVolumeSlider()->SetValue(0.5f);
    EXPECT_EQ(Dialog->GetWorkingValues().GameVolume, 5160);
    EXPECT_EQ(GameVolumeText(), "Game Volume  50%");
    Dialog->GetRadioVolumeSlider()->SetValue(0.25f);
    ASSERT_EQ(Applied.size(), 2u);
    // Each payload is the full working copy, not just the changed field, so the second one still
    // carries the game volume set before it.
    EXPECT_EQ(Applied[0], Values(5160, 320, 0));
    EXPECT_EQ(Applied[1], Values(5160, 2740, 0));
    EXPECT_EQ(GameVolumeText(), "Game Volume  50%") << "the radio has no label";
}

TEST_F(SoundSettingsTest, TheTunerSelectsStationsByNearestPosition)
{
    struct FCase
    {
        const char* Name;
        int32 StationCount;
        std::vector<std::string> Names;
        float Position;
        int32 Station;
        const char* Label;
    };
    const std::vector<std::string> Four = {"kvtg", "Wave 9", "rock", "jazz"};
    // The station is position x (count - 1), rounded to the nearest. With four stations 0.16 x 3 =
    // 0.48 selects 0 and 0.17 x 3 = 0.51 selects 1. Without stations the tuner acts as if there
    // were three, so 0.5 x 2 selects 1. A station that has no name gets an empty label.
    const FCase Cases[] = {
        {"four stations, 1/3", 4, Four, 1.0f / 3.0f, 1, "WAVE 9"},
        {"four stations, 2/3", 4, Four, 2.0f / 3.0f, 2, "ROCK"},
        {"four stations, 1", 4, Four, 1.0f, 3, "JAZZ"},
        {"0.16 rounds down", 4, Four, 0.16f, 0, "KVTG"},
        {"0.17 rounds up", 4, Four, 0.17f, 1, "WAVE 9"},
        {"no stations: the middle of three", 0, {}, 0.5f, 1, ""},
        {"no stations: the top", 0, {}, 1.0f, 2, ""},
        {"one station stays", 1, {"solo"}, 1.0f, 0, "SOLO"},
        {"more stations than names", 3, {"a"}, 1.0f, 2, ""},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Open(Values(320, 320, 0), Case.StationCount, Case.Names);
        Dialog->GetStationSlider()->SetValue(Case.Position);
        EXPECT_EQ(Dialog->GetWorkingValues().RadioStation, Case.Station);
        EXPECT_EQ(StationText(), Case.Label);
        // Opening at station 0 with both volumes at 320 applies nothing, so this call comes from
        // the tuner. It arrives even where the station stays the same, as with 0.16 or a single
        // station, because the slider itself moved.
        ASSERT_FALSE(Applied.empty());
        EXPECT_EQ(Applied.back().RadioStation, Case.Station);
    }

    // A negative station leaves the tuner at 0 and the label empty until the tuner moves.
    Open(Values(320, 320, -2));
    EXPECT_FLOAT_EQ(Dialog->GetStationSlider()->GetValue(), 0.0f);
    EXPECT_EQ(Dialog->GetWorkingValues().RadioStation, -2);
    EXPECT_EQ(StationText(), "");
    // The reverse mapping is station / (count - 1), here 2 / 3 with the default four stations.
    EXPECT_FLOAT_EQ(Dialog->GetStationSliderPosition(2), 2.0f / 3.0f);
}

TEST_F(SoundSettingsTest, LampsFlipTheirFlagAndApply)
{
    Open(Values(320, 320, 0));
    const std::vector<std::shared_ptr<SWidget>> Found = Items();
    ASSERT_EQ(Found.size(), 8u) << "three sliders, three lamps, OK and Cancel";
    EXPECT_EQ(Found[0], Dialog->GetGameVolumeSlider());
    EXPECT_EQ(Found[1], Dialog->GetRadioVolumeSlider());
    EXPECT_EQ(Found[2], Dialog->GetStationSlider());
    EXPECT_EQ(Found[3]->GetToolTipText().ToString(), "Commercials");
    EXPECT_EQ(Found[4]->GetToolTipText().ToString(), "DJ");
    EXPECT_EQ(Found[5]->GetToolTipText().ToString(), "Auto-Quiet");

    Env.Click(DjLamp);
    EXPECT_FALSE(Dialog->GetWorkingValues().bDjEnabled);
    EXPECT_TRUE(Dialog->GetWorkingValues().bCommercialsEnabled);
    EXPECT_TRUE(Dialog->GetWorkingValues().bAutoQuiet);
    Env.Click(DjLamp);
    EXPECT_TRUE(Dialog->GetWorkingValues().bDjEnabled);
    // Opening at the quiet end applied nothing, so these two entries come from the two clicks
    // alone.
    ASSERT_EQ(Applied.size(), 2u);
    EXPECT_FALSE(Applied[0].bDjEnabled);
    EXPECT_TRUE(Applied[1].bDjEnabled);
}

TEST_F(SoundSettingsTest, EscapeAndCancelHandBackTheOriginalsEnterAndOkAccept)
{
    for (const bool bByKey : {true, false})
    {
        SCOPED_TRACE(bByKey ? "Escape" : "Cancel");
        // A volume of 12000 makes the original differ from its normalised working value of 10000.
        // Handing back the working copy or a clamped original would therefore show up.
        Open(Values(12000, 2740, 1));
        Dialog->GetGameVolumeSlider()->SetValue(0.5f);
        Dialog->GetRadioVolumeSlider()->SetValue(0.75f);
        Env.Click(DjLamp);
        // Drops the calls made by construction and the three edits, so that what remains comes
        // from leaving the dialog.
        Events.clear();
        Applied.clear();
        if (bByKey)
        {
            EXPECT_TRUE(Key(EKeys::Escape));
        }
        else
        {
            Env.Click(CancelButton);
        }
        EXPECT_EQ(Events, (std::vector<std::string>{"apply", "close"}));
        // One single apply restores the values. Setting the sliders back one after another would
        // report several intermediate states instead.
        ASSERT_EQ(Applied.size(), 1u);
        EXPECT_EQ(Applied[0], Values(12000, 2740, 1)) << "the values as they were passed";
        EXPECT_EQ(Dialog->GetWorkingValues(), Values(12000, 2740, 1));
    }
    for (const bool bByKey : {true, false})
    {
        SCOPED_TRACE(bByKey ? "Enter" : "OK");
        Open(Values(320, 320, 0));
        Dialog->GetGameVolumeSlider()->SetValue(0.5f);
        // Clearing the events is enough here, since Open emptied the accepted list and moving a
        // slider only applies.
        Events.clear();
        if (bByKey)
        {
            EXPECT_TRUE(Key(EKeys::Enter));
        }
        else
        {
            Env.Click(OkButton);
        }
        EXPECT_EQ(Events, std::vector<std::string>{"accept"}) << "accepting does not close";
        ASSERT_EQ(Accepted.size(), 1u);
        EXPECT_EQ(Accepted[0], Values(5160, 320, 0));
    }
    // Accepting left the last dialog open, so it can still be asked. A key it has no use for is
    // reported as not handled, which lets it travel on.
    EXPECT_FALSE(Key(EKeys::Tab));
}

TEST_F(SoundSettingsTest, GamepadEditsSlidersFlipsLampsAndBacksOut)
{
    Open(Values(5160, 320, 0));
    // The bottom face button starts editing the focused slider. From then on the directional pad
    // changes its value instead of moving the focus.
    Env.Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_TRUE(Dialog->IsEditingItem());
    EXPECT_EQ(Dialog->GetFocusedItem(), Dialog->GetGameVolumeSlider());
    Env.Pad(EKeys::Gamepad_DPad_Right);
    Env.Pad(EKeys::Gamepad_DPad_Right);
    // Two steps take the position from 0.5 to 0.6, and 320 + 0.6 x 9680 = 6128.
    EXPECT_EQ(Dialog->GetWorkingValues().GameVolume, 6128) << "two steps of 0.05";
    EXPECT_EQ(GameVolumeText(), "Game Volume  60%");
    Env.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_FALSE(Dialog->IsEditingItem());
    EXPECT_EQ(Events, std::vector<std::string>(Applied.size(), "apply")) << "leaving the edit is no Escape";

    Env.Pad(EKeys::Gamepad_DPad_Up);
    const std::shared_ptr<SWidget> Lamp = Dialog->GetFocusedItem();
    ASSERT_NE(Lamp, nullptr);
    EXPECT_EQ(Lamp->GetToolTipText().ToString(), "DJ") << "the lamp above the slider's middle";
    Env.Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_FALSE(Dialog->GetWorkingValues().bDjEnabled);

    Events.clear();
    // The same button that only ended the edit above now acts as Escape, because no item is being
    // edited any more.
    Env.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_EQ(Events, (std::vector<std::string>{"apply", "close"}));
    // Both the volume steps and the switched lamp are undone. The list was not cleared, so only
    // its last entry matters.
    EXPECT_EQ(Applied.back(), Values(5160, 320, 0));
}

TEST_F(SoundSettingsTest, SliderArtFallsBackAndIsOptional)
{
    // The bitmaps are written before the dialog is built, so its art has them when the sliders ask
    // for their thumb.
    WriteFrontEndBitmaps(Env.Folders);
    WriteInCityMenuBitmaps(Env.Folders, false);
    Open(Values(320, 320, 0));
    EXPECT_EQ(Dialog->GetGameVolumeSlider()->GetThumbSize(), FVector2D(26, 14)) << "the vertical thumb stands in";
    EXPECT_EQ(Dialog->GetStationSlider()->GetThumbSize(), FVector2D(26, 14));

    // Without art the sliders have no thumb picture but still take the mouse.
    Open(Values(320, 320, 0), 4, {"kvtg", "Wave 9", "rock", "jazz"}, false);
    EXPECT_EQ(Dialog->GetGameVolumeSlider()->GetThumbSize(),
              FVector2D(SVertigyroCheckupSlider::DefaultThumbWidth, SVertigyroCheckupSlider::DefaultThumbHeight));
    // This point lies at the right end of the game volume slider, where the position is 1 and the
    // volume therefore 10000.
    Env.Click(FVector2D(356, 373));
    EXPECT_EQ(Dialog->GetWorkingValues().GameVolume, 10000);
    Env.Click(DjLamp);
    EXPECT_FALSE(Dialog->GetWorkingValues().bDjEnabled);
}
