/*
 * These tests pin down the check-up slider: its value rules, thumb size, mouse handling, painting
 * and fading label. The fixture puts a slider of known size on a canvas, runs a frame so that it
 * has geometry, and records each reported change. Mouse positions become values through the
 * travel, which is the slot's length less the thumb's. Mouse presses and analog steps also raise
 * the label's highlight, which later frames fade out again. Most expected numbers follow from a
 * slot 118 high and a default thumb 18 high.
 */
#include "Engine/Slate/SlateApplicationFixture.h"
#include "Engine/Slate/SlateTestHelpers.h"

#include "Slate/Widgets/Input/SButton.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"

#include <cmath>
#include <limits>

namespace
{
// A vertical slider 30 x 118 at (100, 50): the default thumb leaves 100 units of travel.
constexpr float SliderX = 100.0f;
// In slot units a pointer at height y gives the value 1 - (y - 9) / 100, limited to 0 to 1,
// because the thumb is centred on the pointer and the top stands for 1.
constexpr float SliderY = 50.0f;
constexpr float SliderW = 30.0f;
constexpr float SliderH = 118.0f;

FPointerEvent MakePointer(const FVector2D& Position, const FKey& Button)
{
    return FPointerEvent(0, Position, Position, {Button}, Button, 0.0f, FModifierKeysState());
}
} // namespace

class CheckupSliderTest : public SlateApplicationFixture
{
protected:
    // The arguments come in by value so the recording handler can be added before the slider
    // exists. They are already built, hence the declaration is fed directly where SNew would
    // create its own. The frame at the end gives the slider the geometry that clicks need.
    std::shared_ptr<SVertigyroCheckupSlider> PlaceSlider(SVertigyroCheckupSlider::FArguments Args)
    {
        Args.OnValueChanged_Lambda([this](float NewValue) { Changes.push_back(NewValue); });
        auto Slider = MakeSlateDecl<SVertigyroCheckupSlider>("SVertigyroCheckupSlider") <<= Args;
        Place(Slider, SliderX, SliderY, SliderW, SliderH);
        Frame();
        return Slider;
    }
    std::vector<float> Changes;
};

TEST_F(CheckupSliderTest, ValuesAndStepsFollowTheirRules)
{
    struct FCase
    {
        const char* Name;
        EOrientation Orientation;
        bool bLocked;
        float Start;
        FVector2D Step;
        float Expected;
        std::size_t ExpectedChanges;
    };
    // A step is 0.05, and screen direction counts: a negative Y is up and raises a vertical
    // slider. From 0.98 a step would reach 1.03, so it is cut to 1 and still reported, whereas a
    // step that is cut back to the same value reports nothing.
    const FCase Cases[] = {
        {"up at the top stays", Orient_Vertical, false, 1.0f, FVector2D(0, -1), 1.0f, 0},
        {"up from 0.98 lands on 1", Orient_Vertical, false, 0.98f, FVector2D(0, -1), 1.0f, 1},
        {"down lowers a vertical one", Orient_Vertical, false, 0.5f, FVector2D(0, 1), 0.45f, 1},
        {"right raises a horizontal one", Orient_Horizontal, false, 0.5f, FVector2D(1, 0), 0.55f, 1},
        {"across a vertical one does nothing", Orient_Vertical, false, 0.5f, FVector2D(1, 0), 0.5f, 0},
        {"down at the bottom stays", Orient_Vertical, false, 0.0f, FVector2D(0, 1), 0.0f, 0},
        {"locked ignores steps", Orient_Vertical, true, 0.5f, FVector2D(0, -1), 0.5f, 0},
        {"a NaN step is ignored", Orient_Vertical, false, 0.5f, FVector2D(0, std::nan("")), 0.5f, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const auto Slider =
            PlaceSlider(SVertigyroCheckupSlider::FArguments().Orientation(Case.Orientation).Locked(Case.bLocked));
        Slider->SetValue(Case.Start);
        // Drops the change caused by setting the start value, so that only the step is counted.
        Changes.clear();
        Slider->ApplyAnalogInput(Case.Step);
        EXPECT_FLOAT_EQ(Slider->GetValue(), Case.Expected);
        EXPECT_EQ(Changes.size(), Case.ExpectedChanges);
        EXPECT_EQ(Slider->GetHighlightAlpha(), 0.0f) << "no label without ShowValueLabel";
        // Takes the slider off the canvas, or the next case would be placed over it in the same
        // spot.
        Canvas->ClearChildren();
    }
}

TEST_F(CheckupSliderTest, SetValueClampsAndFiresOnlyOnChange)
{
    const auto Slider = PlaceSlider(SVertigyroCheckupSlider::FArguments());
    Slider->SetValue(1.7f);
    EXPECT_EQ(Slider->GetValue(), 1.0f);
    Slider->SetValue(1.0f);
    // A NaN compares false with everything and could slip through a plain range check, so it must
    // leave the value and the change list untouched.
    Slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    Slider->SetValue(std::numeric_limits<float>::infinity());
    EXPECT_EQ(Slider->GetValue(), 1.0f);
    Slider->SetValue(-3.0f);
    EXPECT_EQ(Slider->GetValue(), 0.0f);
    // Five of the seven calls leave the value as it was or are ignored, so just the move to 1 and
    // the move to 0 are reported.
    EXPECT_EQ(Changes, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(CheckupSliderTest, ThumbSizeComesFromTheImageOrTheDefault)
{
    // The brushes are handed over by address, so they are declared ahead of the sliders and
    // outlive them.
    FSlateBrush Sized;
    Sized.ImageSize = FVector2D(30, 10);
    FSlateBrush Empty;
    Empty.ImageSize = FVector2D(0.00005, 0);
    const auto Default = SNew(SVertigyroCheckupSlider).ThumbScale(2.0f);
    const auto FromImage = SNew(SVertigyroCheckupSlider).ThumbBrush(&Sized).ThumbScale(0.5f);
    const auto Tiny = SNew(SVertigyroCheckupSlider).ThumbBrush(&Empty);
    const auto Zero = SNew(SVertigyroCheckupSlider).ThumbScale(0.0f);
    // The default thumb is 22 x 18, doubled here. An image size that is practically 0 falls back
    // to that default, while a usable one is scaled: 30 x 10 at 0.5 gives 15 x 5.
    EXPECT_EQ(Default->GetThumbSize(), FVector2D(44, 36));
    EXPECT_EQ(FromImage->GetThumbSize(), FVector2D(15, 5));
    EXPECT_EQ(Tiny->GetThumbSize(), FVector2D(22, 18));
    EXPECT_GT(Zero->GetThumbSize().X, 0.0) << "a scale not above 1e-8 is kept at 1e-8";
    // At the smallest scale the width is 22 x 1e-8, about 2.2e-7. It stays above 0, so the thumb
    // never collapses entirely.
    EXPECT_LT(Zero->GetThumbSize().X, 1e-6);
    Default->SlatePrepass();
    EXPECT_EQ(Default->GetDesiredSize(), FVector2D(44, 36));
}

TEST_F(CheckupSliderTest, ClicksAndDragsFollowThePointer)
{
    const auto Slider = PlaceSlider(SVertigyroCheckupSlider::FArguments());
    Click(SliderX + 15, SliderY + 1);
    EXPECT_EQ(Slider->GetValue(), 1.0f) << "the very top";
    Click(SliderX + 15, SliderY + SliderH - 1);
    EXPECT_EQ(Slider->GetValue(), 0.0f) << "the very bottom";

    Slider->SetValue(0.3f);
    Changes.clear();
    // The thumb's top is at 100 x (1 - 0.3) = 70; its centre 9 below.
    Click(SliderX + 15, SliderY + 79);
    EXPECT_FLOAT_EQ(Slider->GetValue(), 0.3f);
    EXPECT_TRUE(Changes.empty()) << "clicking the thumb's centre leaves the value";

    // Pressing beside the thumb moves it there at once: 1 - (59 - 9) / 100 = 0.5. The press also
    // takes the mouse capture that the drag below depends on.
    Press(SliderX + 15, SliderY + 59);
    EXPECT_TRUE(Slider->HasMouseCapture());
    EXPECT_FLOAT_EQ(Slider->GetValue(), 0.5f);
    // Only the height counts for a vertical slider, so being far to the side does not matter: 1 -
    // (34 - 9) / 100 = 0.75.
    MoveTo(SliderX + 200, SliderY + 34);
    EXPECT_FLOAT_EQ(Slider->GetValue(), 0.75f) << "a captured drag follows the pointer anywhere";
    Release(SliderX + 200, SliderY + 34);
    EXPECT_FALSE(Slider->HasMouseCapture());
    MoveTo(SliderX + 15, SliderY + 59);
    EXPECT_FLOAT_EQ(Slider->GetValue(), 0.75f) << "no drag after the release";

    // Another button is consumed without effect.
    EXPECT_TRUE(Slider
                    ->OnMouseButtonDown(Slider->GetCachedGeometry(),
                                        MakePointer(FVector2D(SliderX + 15, SliderY + 109), EKeys::RightMouseButton))
                    .IsEventHandled());
    EXPECT_FLOAT_EQ(Slider->GetValue(), 0.75f);
    EXPECT_FALSE(Slider->HasMouseCapture());
}

TEST_F(CheckupSliderTest, ZeroTravelAndADegenerateTransformAreSafe)
{
    // At ten times its size the thumb is 180 high in a slot of 118, so there is no travel to
    // divide by.
    const auto Slider = PlaceSlider(SVertigyroCheckupSlider::FArguments().ThumbScale(10.0f));
    Slider->SetValue(0.5f);
    Click(SliderX + 15, SliderY + 5);
    EXPECT_EQ(Slider->GetValue(), 0.0f) << "a slot no larger than the thumb gives 0";

    Slider->SetValue(0.5f);
    FGeometry Flat = Slider->GetCachedGeometry();
    // A transform scaled to 0 cannot be inverted, so no local position exists for the pointer. The
    // press must then leave the value alone and not store a meaningless one.
    Flat.AccumulatedRenderTransform = FSlateRenderTransform::MakeScale(0.0, 0.0);
    Slider->OnMouseButtonDown(Flat, MakePointer(FVector2D(SliderX + 15, SliderY + 5), EKeys::LeftMouseButton));
    EXPECT_EQ(Slider->GetValue(), 0.5f);
}

TEST_F(CheckupSliderTest, LockedSliderConsumesClicksAndPaintsDisabled)
{
    FSlateBrush Thumb;
    Thumb.ImageSize = FVector2D(22, 18);
    FSlateBrush Track;
    bool bBehindClicked = false;
    // The button goes onto the canvas first and so lies under the slider. It would receive the
    // click if the locked slider let it through.
    Place(SNew(SButton).OnClicked_Lambda(
              [&bBehindClicked]
              {
                  bBehindClicked = true;
                  return FReply::Handled();
              }),
          SliderX, SliderY, SliderW, SliderH);
    const auto Slider =
        PlaceSlider(SVertigyroCheckupSlider::FArguments().ThumbBrush(&Thumb).TrackBrush(&Track).Locked(true));
    // Locking does not stop the value from being set by code, so a locked slider can still show
    // one.
    Slider->SetValue(0.5f);
    Changes.clear();
    Click(SliderX + 15, SliderY + 1);
    EXPECT_EQ(Slider->GetValue(), 0.5f);
    EXPECT_FALSE(bBehindClicked) << "the click is consumed";
    EXPECT_FALSE(Slider->HasMouseCapture());

    const FSlateWindowElementList List = PaintAt(Slider, FVector2D(SliderW, SliderH));
    ASSERT_EQ(List.GetDrawElements().size(), 2u);
    for (const FSlateDrawElement& Element : List.GetDrawElements())
    {
        EXPECT_TRUE(HasDisabledEffect(Element.Effects));
    }
    EXPECT_EQ(List.GetDrawElements()[0].LocalSize, FVector2D(SliderW, SliderH)) << "the track covers the slot";
    EXPECT_EQ(List.GetDrawElements()[1].Layer, List.GetDrawElements()[0].Layer + 1) << "the thumb above the track";
}

TEST_F(CheckupSliderTest, PaintPlacesTheThumbAndTheLabel)
{
    FSlateBrush Thumb;
    Thumb.ImageSize = FVector2D(20, 10);
    const auto Slider = SNew(SVertigyroCheckupSlider)
                            .ThumbBrush(&Thumb)
                            .Orientation(Orient_Horizontal)
                            .ShowValueLabel(true)
                            .ValueText(FText::FromString("stored"))
                            .OnGetValueText_Lambda([] { return FText::FromString("75%"); });
    Slider->SetValue(0.25f);
    // The step does two things: it raises the value to 0.3 and switches on the highlight, without
    // which the label would not be painted.
    Slider->ApplyAnalogInput(FVector2D(1, 0));
    const FSlateWindowElementList List = PaintAt(Slider, FVector2D(120, 30));
    // This refers into the list above, which has to stay alive for the checks that follow. No
    // track brush was given, so the three elements are thumb, label box and label text.
    const auto& Elements = List.GetDrawElements();
    ASSERT_EQ(Elements.size(), 3u);
    // Travel 100 at 0.3: the thumb's left edge at 30, centred vertically.
    EXPECT_NEAR(Elements[0].Transform.Translation.X, 30.0, 1e-4);
    EXPECT_NEAR(Elements[0].Transform.Translation.Y, 10.0, 1e-4);
    EXPECT_EQ(HasDisabledEffect(Elements[0].Effects), false);

    const FSlateDrawElement& Box = Elements[1];
    const FSlateDrawElement& Text = Elements[2];
    EXPECT_EQ(Text.Text, "75%") << "the bound text replaces the stored one";
    const FVector2D TextSize = Text.LocalSize;
    EXPECT_GT(TextSize.X, 0.0);
    // The box starts 3 units past the thumb's right edge. Its padding is 5 at each side and 3
    // above and below, hence the text size plus 10 and plus 6, and the text's offset of 5 and 3.
    EXPECT_NEAR(Box.Transform.Translation.X, 30 + 20 + 3, 1e-4);
    EXPECT_NEAR(Box.Transform.Translation.Y, 10 + (10 - (TextSize.Y + 6)) * 0.5, 1e-4);
    EXPECT_EQ(Box.LocalSize, FVector2D(TextSize.X + 10, TextSize.Y + 6));
    EXPECT_NEAR(Text.Transform.Translation.X, Box.Transform.Translation.X + 5, 1e-4);
    EXPECT_NEAR(Text.Transform.Translation.Y, Box.Transform.Translation.Y + 3, 1e-4);
    EXPECT_NEAR(Box.Tint.R, 0.04f, 1e-6);
    EXPECT_NEAR(Box.Tint.A, 0.95f, 1e-6);
    // Thumb, box and text use three successive layers, so the text is never hidden by its own box.
    EXPECT_EQ(Box.Layer, Elements[0].Layer + 1);
    EXPECT_EQ(Text.Layer, Elements[0].Layer + 2);
    EXPECT_EQ(Text.Font.TypefaceFontName, FName("Bold"));
}

TEST_F(CheckupSliderTest, LabelFadesOverOneSecondButNotWhileHeld)
{
    const auto Slider = PlaceSlider(SVertigyroCheckupSlider::FArguments().ShowValueLabel(true));
    EXPECT_TRUE(Slider->GetCanTick());
    Slider->ApplyAnalogInput(FVector2D(0, -1));
    EXPECT_EQ(Slider->GetHighlightAlpha(), 1.0f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(Slider->GetHighlightAlpha(), 0.75f);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(Slider->GetHighlightAlpha(), 0.25f);
    // Only 0.25 is left while this frame takes off 0.5, so the fade has to stop at 0 and not go
    // negative.
    Frame(0.5f);
    EXPECT_EQ(Slider->GetHighlightAlpha(), 0.0f);

    Press(SliderX + 15, SliderY + 50);
    Frame(2.0f);
    EXPECT_EQ(Slider->GetHighlightAlpha(), 1.0f) << "held while captured";
    // The fade starts from full strength at the release, no matter how long the slider was held,
    // so half a second later 0.5 remains.
    Release(SliderX + 15, SliderY + 50);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(Slider->GetHighlightAlpha(), 0.5f);

    const auto Quiet = SNew(SVertigyroCheckupSlider);
    // Only a slider with a value label has something to fade, so others do not ask for ticks.
    EXPECT_FALSE(Quiet->GetCanTick());
}
