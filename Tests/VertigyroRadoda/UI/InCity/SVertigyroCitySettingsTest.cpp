/*
 * Drives the city settings dialog by slider, key, mouse and gamepad and checks the values it holds
 * and hands back. Open builds and shows a dialog from given values, with callbacks that record
 * into Accepted and Cancels, and the test then works on that dialog. Slider 0 is the difficulty,
 * and sliders 1 to 7 hold frequencies 0 to 6, so a slider's index is one above its frequency's.
 */
#include "UI/InCity/SVertigyroCitySettings.h"

#include "Engine/Slate/SlateTestHelpers.h"
#include "Fixtures/UI/WidgetSearch.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"
#include "VertigyroRadoda/UI/FrontEnd/FrontEndTestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using FValues = FVertigyroCitySettingsValues;

// Empty braces for the frequencies give seven zeros.
FValues Values(int32 Difficulty, std::array<float, FValues::FrequencyCount> Frequencies)
{
    FValues Result;
    Result.Difficulty = Difficulty;
    Result.Frequencies = Frequencies;
    return Result;
}

class CitySettingsTest : public testing::Test
{
protected:
    // Clears the records first, so one test can open several dialogs in turn. The callbacks
    // capture the fixture, which therefore has to outlive the dialog's use of them.
    void Open(const FValues& Initial, bool bWithArt = true)
    {
        Accepted.clear();
        Cancels = 0;
        Dialog = SNew(SVertigyroCitySettings)
                     .Art(bWithArt ? Env.Art : nullptr)
                     .Values(Initial)
                     .OnAccept_Lambda([this](const FValues& Given) { Accepted.push_back(Given); })
                     .OnCancel_Lambda([this] { ++Cancels; });
        Env.Show(Dialog);
    }
    // The result tells whether the dialog took the key.
    bool Key(const FKey& Pressed) { return FFrontEndTestEnvironment::ScreenKey(*Dialog, Pressed); }
    std::string Label(int32 Slider) const { return Dialog->GetSliderValueText(Slider).ToString(); }
    template <typename WidgetType> std::vector<std::shared_ptr<WidgetType>> Find(const char* TypeName)
    {
        return FindWidgetsOfType<WidgetType>(Dialog, TypeName);
    }

    FFrontEndTestEnvironment Env;
    std::shared_ptr<SVertigyroCitySettings> Dialog;
    std::vector<FValues> Accepted;
    int32 Cancels = 0;
};

// Page and window share units: the window is 640 x 480.
const FVector2D OkButton(203, 413);
const FVector2D CancelButton(437, 413);
} // namespace

TEST_F(CitySettingsTest, OpeningNormalisesWhatItsSlidersShow)
{
    // The values cover each case: 37.4 rounds to 37, 99.5 to 100 and 250 is capped at 100, while
    // 0.3 and -4 show as 0 and keep their stored value.
    Open(Values(2, {37.4f, 0.3f, 250.0f, 0.0f, 99.5f, -4.0f, 100.0f}));
    EXPECT_FLOAT_EQ(Dialog->GetSlider(0)->GetValue(), 2.0f / 3.0f);
    EXPECT_EQ(Label(0), "2");
    EXPECT_EQ(Dialog->GetValues(), Values(2, {37.0f, 0.3f, 100.0f, 0.0f, 100.0f, -4.0f, 100.0f}))
        << "a frequency whose slider starts at 0 stays as stored";
    EXPECT_FLOAT_EQ(Dialog->GetSlider(1)->GetValue(), 0.37f);
    EXPECT_FLOAT_EQ(Dialog->GetSlider(3)->GetValue(), 1.0f);
    EXPECT_EQ(Label(1), "37");
    EXPECT_EQ(Label(2), "0");
    EXPECT_EQ(Label(3), "100");
    // Only sliders 0 to 7 exist, and any of these other indices reads as "0".
    EXPECT_EQ(Label(8), "0");
    EXPECT_EQ(Label(-1), "0");
    EXPECT_TRUE(Key(EKeys::Enter));
    ASSERT_EQ(Accepted.size(), 1u);
    EXPECT_FLOAT_EQ(Accepted[0].Frequencies[1], 0.3f) << "written back unless its slider moves";

    Open(Values(7, {}));
    // The two ends differ: 7 is cut to the top tier 3, but -2 is kept and merely shown at the
    // slider's bottom.
    EXPECT_EQ(Dialog->GetValues().Difficulty, 3);
    Open(Values(-2, {}));
    EXPECT_EQ(Dialog->GetValues().Difficulty, -2) << "the director clamps the tier, not the dialog";
    EXPECT_FLOAT_EQ(Dialog->GetSlider(0)->GetValue(), 0.0f);
}

TEST_F(CitySettingsTest, SlidersStoreWholeValuesRoundedHalfUp)
{
    Open(Values(2, {}));
    // The position is scaled by 3 and rounded: 0.5 gives 1.5 and so 2, 0.49 gives 1.47 and so 1,
    // 0.17 gives 0.51 and so 1.
    const std::pair<float, int32> Difficulties[] = {{0.5f, 2}, {0.49f, 1}, {1.0f, 3}, {0.0f, 0}, {0.17f, 1}};
    for (const auto& [Position, Difficulty] : Difficulties)
    {
        SCOPED_TRACE(Position);
        Dialog->GetSlider(0)->SetValue(Position);
        EXPECT_EQ(Dialog->GetValues().Difficulty, Difficulty);
        EXPECT_EQ(Label(0), std::to_string(Difficulty));
    }
    // Scaled by 100 here: 0.375 gives 37.5 and so 38, while 0.374 gives 37.4 and so 37.
    const std::pair<float, float> Frequencies[] = {{0.374f, 37.0f}, {0.375f, 38.0f}, {1.0f, 100.0f}, {0.004f, 0.0f}};
    for (const auto& [Position, Frequency] : Frequencies)
    {
        SCOPED_TRACE(Position);
        Dialog->GetSlider(7)->SetValue(Position);
        EXPECT_FLOAT_EQ(Dialog->GetValues().Frequencies[6], Frequency);
        EXPECT_FLOAT_EQ(Dialog->GetSlider(7)->GetValue(), Position) << "the slider keeps its own position";
    }
    // Index 8 has no slider and position 2.0 lies past the end of one. The call must cope with
    // both, and the value stops at 100.
    Dialog->HandleSliderChanged(8, 1.0f);
    Dialog->HandleSliderChanged(1, 2.0f);
    EXPECT_FLOAT_EQ(Dialog->GetValues().Frequencies[0], 100.0f);
}

TEST_F(CitySettingsTest, LayoutFollowsTheArtAndWorksWithoutIt)
{
    // The bitmaps have to be in the folders before Open builds the dialog with the art.
    WriteFrontEndBitmaps(Env.Folders);
    WriteInCityMenuBitmaps(Env.Folders);
    Open(Values(0, {}));
    const auto Sliders = Find<SVertigyroCheckupSlider>("SVertigyroCheckupSlider");
    ASSERT_EQ(Sliders.size(), 8u);
    const FSlateRect First = PaintedRect(Sliders[0]);
    EXPECT_NEAR(First.Left, 65, 1e-3);
    EXPECT_NEAR(First.Top, 119, 1e-3);
    EXPECT_NEAR(First.Right, 91, 1e-3);
    EXPECT_NEAR(First.Bottom, 321, 1e-3);
    EXPECT_NEAR(PaintedRect(Sliders[7]).Left, 545, 1e-3);
    EXPECT_EQ(Sliders[3]->GetThumbSize(), FVector2D(26, 14));
    // CITYSET and eight tracks.
    EXPECT_EQ(Find<SWidget>("SImage").size(), 9u);
    const auto Labels = Find<STextBlock>("STextBlock");
    ASSERT_GE(Labels.size(), 8u);
    EXPECT_EQ(Labels[1]->GetText().ToString(), "Fire");
    const FSlateRect Fire = PaintedRect(Labels[1]);
    EXPECT_NEAR(Fire.Left, 75, 1e-3);
    EXPECT_NEAR(Fire.Top, 350, 1e-3);

    Open(Values(0, {}), false);
    EXPECT_EQ(Find<SWidget>("SImage").size(), 1u) << "only the fallback panel's strip";
    // A thumbless slider still takes the mouse: its top is 100.
    Env.Click(FVector2D(78 + 69, 125));
    // Slider 0 spans 65 to 91 with its middle at 78, so 69 further right lands on slider 1, which
    // is frequency 0.
    EXPECT_FLOAT_EQ(Dialog->GetValues().Frequencies[0], 100.0f);
}

TEST_F(CitySettingsTest, EscapeIsCancelAndEnterIsOk)
{
    const FValues Start = Values(1, {10, 20, 30, 40, 50, 60, 70});
    Open(Start);
    // Slider 2 at 0.9 stores 90 in frequency 1.
    Dialog->GetSlider(2)->SetValue(0.9f);
    EXPECT_TRUE(Key(EKeys::Escape));
    Env.Click(CancelButton);
    EXPECT_EQ(Cancels, 2);
    EXPECT_TRUE(Accepted.empty());

    // Cancelling only calls back. The dialog keeps its edited values, so accepting afterwards
    // still delivers the 90.
    EXPECT_TRUE(Key(EKeys::Enter));
    Env.Click(OkButton);
    ASSERT_EQ(Accepted.size(), 2u);
    EXPECT_EQ(Accepted[0], Accepted[1]);
    EXPECT_EQ(Accepted[0], Values(1, {10, 90, 30, 40, 50, 60, 70}));
    EXPECT_FALSE(Key(EKeys::Tab));
}

TEST_F(CitySettingsTest, GamepadStepsASliderAndBacksOut)
{
    Open(Values(0, {}));
    Env.Pad(EKeys::Gamepad_DPad_Right);
    EXPECT_EQ(Dialog->GetFocusedItem(), Dialog->GetSlider(1));
    // The bottom button starts editing the focused slider. From then on up and down change its
    // value, and two steps from 0 give 10.
    Env.Pad(EKeys::Gamepad_FaceButton_Bottom);
    ASSERT_TRUE(Dialog->IsEditingItem());
    Env.Pad(EKeys::Gamepad_DPad_Up);
    Env.Pad(EKeys::Gamepad_DPad_Up);
    EXPECT_FLOAT_EQ(Dialog->GetValues().Frequencies[0], 10.0f);
    EXPECT_EQ(Label(1), "10");
    // The right button backs out one level at a time: first out of the edit, and only on the next
    // press out of the dialog.
    Env.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_FALSE(Dialog->IsEditingItem());
    EXPECT_EQ(Cancels, 0) << "leaving the edit is no Escape";
    Env.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_EQ(Cancels, 1);
}
