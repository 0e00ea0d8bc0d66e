/*
 * Draws and drives a slider with a value from 0 to 1, and builds the check-up dialog around three
 * of them. Pointer and step input both end in CommitValue, which stores the value and then tells
 * the owner. In the dialog that call runs RefreshCosts, which reads all three sliders back through
 * GetClampedPurchase and rewrites the texts. OK sends a purchase worked out the same way, so the
 * sliders and the quote are the whole state of a choice. The row maxima have to be known before
 * the canvas is built, because they decide which sliders are locked.
 */
#include "UI/Menu/SVertigyroCheckupMenu.h"

#include "Input/Keys/Keys.h"
#include "Slate/Fonts/FontMeasure.h"
#include "Slate/Rendering/DrawEffects.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Layout/SScaleBox.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr float MinThumbScale = 1e-8f;
constexpr double MinImageComponent = 1e-4;
constexpr float MinStepComponent = 1e-8f;
constexpr float LabelFontSize = 12.0f;
constexpr double LabelGap = 3.0;
constexpr double LabelPaddingX = 5.0;
constexpr double LabelPaddingY = 3.0;
constexpr float LabelBackgroundShade = 0.04f;
constexpr float LabelBackgroundOpacity = 0.95f;
} // namespace

void SVertigyroCheckupSlider::Construct(const FArguments& InArgs)
{
    ThumbBrush = InArgs._ThumbBrush;
    TrackBrush = InArgs._TrackBrush;
    // The comparison is also false for NaN, so a NaN, zero or negative scale becomes the tiny
    // positive minimum.
    ThumbScale = InArgs._ThumbScale > MinThumbScale ? InArgs._ThumbScale : MinThumbScale;
    bLocked = InArgs._Locked;
    Orientation = InArgs._Orientation;
    OnValueChanged = InArgs._OnValueChanged;
    ValueText = InArgs._ValueText;
    bShowValueLabel = InArgs._ShowValueLabel;
    OnGetValueText = InArgs._OnGetValueText;
    // Only the label's fade needs the frame time.
    SetCanTick(bShowValueLabel);
}

FVector2D SVertigyroCheckupSlider::GetThumbSize() const
{
    // One component is enough: a 20 x 0 image keeps its own size, and the default is used when
    // both are near zero or there is no brush.
    const bool bImageHasSize = ThumbBrush && (std::fabs(ThumbBrush->ImageSize.X) > MinImageComponent ||
                                              std::fabs(ThumbBrush->ImageSize.Y) > MinImageComponent);
    const FVector2D Image = bImageHasSize ? ThumbBrush->ImageSize : FVector2D(DefaultThumbWidth, DefaultThumbHeight);
    // The default 22 x 18 thumb at the dialog's scale of 1.5 becomes 33 x 27. Layout, painting and
    // pointer input all take this size, so they agree on where the thumb is.
    return Image * static_cast<double>(ThumbScale);
}

FVector2D SVertigyroCheckupSlider::ComputeDesiredSize(float) const
{
    return GetThumbSize();
}

double SVertigyroCheckupSlider::GetTravel(const FVector2D& SlotSize) const
{
    const FVector2D Thumb = GetThumbSize();
    // The thumb's top or left edge moves over the slot length less the thumb: 184 - 27 = 157. A
    // slot shorter than the thumb gives 0 instead of a negative range, which would make the clamp
    // in SetValueFromPointer invalid.
    return Orientation == Orient_Vertical ? std::max(SlotSize.Y - Thumb.Y, 0.0) : std::max(SlotSize.X - Thumb.X, 0.0);
}

FVector2D SVertigyroCheckupSlider::GetThumbPosition(const FVector2D& SlotSize) const
{
    const FVector2D Thumb = GetThumbSize();
    const double Travel = GetTravel(SlotSize);
    const double Clamped = std::clamp(Value, 0.0f, 1.0f);
    // Local y grows downwards, so a vertical value is turned over: with a travel of 157, value 1
    // is at 0, 0.25 at 117.75 and 0 at 157. Across the direction of travel the thumb is centred.
    return Orientation == Orient_Vertical ? FVector2D((SlotSize.X - Thumb.X) * 0.5, Travel * (1.0 - Clamped))
                                          : FVector2D(Travel * Clamped, (SlotSize.Y - Thumb.Y) * 0.5);
}

void SVertigyroCheckupSlider::CommitValue(float NewValue)
{
    // An unchanged value ends here without a call to the owner. This also stops a listener that
    // sets the same value again from recursing.
    if (NewValue == Value)
    {
        return;
    }
    // Stored before the delegate runs, because the dialog's listener reads GetValue during the
    // call and would otherwise show the previous cost.
    Value = NewValue;
    OnValueChanged.ExecuteIfBound(Value);
    Invalidate(EInvalidateWidgetReason::Paint);
}

void SVertigyroCheckupSlider::SetValue(float InValue)
{
    // The test has to come before the clamp: std::clamp lets NaN through, and a stored NaN would
    // compare unequal to itself on each later commit. There is no lock test here, so the owner can
    // still place a locked slider.
    if (std::isfinite(InValue))
    {
        CommitValue(std::clamp(InValue, 0.0f, 1.0f));
    }
}

void SVertigyroCheckupSlider::ShowLabel()
{
    if (bShowValueLabel)
    {
        // Full strength again on each use, so repeated steps restart the fade instead of adding to
        // it.
        HighlightAlpha = 1.0f;
        Invalidate(EInvalidateWidgetReason::Paint);
    }
}

void SVertigyroCheckupSlider::SetValueFromPointer(const FGeometry& MyGeometry, const FVector2D& ScreenPosition)
{
    const FSlateRenderTransform& ToScreen = MyGeometry.AccumulatedRenderTransform;
    // A transform that cannot be inverted, such as a scale of zero, has no local position for the
    // pointer; the value stays as it was.
    if (!ToScreen.IsInvertible())
    {
        return;
    }
    const FVector2D Local = ToScreen.Inverse().TransformPoint(ScreenPosition);
    if (Local.ContainsNaN())
    {
        return;
    }
    const FVector2D Thumb = GetThumbSize();
    const double Travel = GetTravel(MyGeometry.GetLocalSize());
    double NewValue = 0.0;
    // Without travel there is nothing to divide by, and the value becomes 0.
    if (Travel > 0.0)
    {
        if (Orientation == Orient_Vertical)
        {
            // The inverse of GetThumbPosition. Half the thumb is taken off so that its centre goes
            // under the pointer: with a 27 high thumb and a travel of 157, y = 92 gives 78.5 /
            // 157, a value of 0.5. The clamp makes y up to 13.5 give 1 and y from 170.5 give 0.
            NewValue = 1.0 - std::clamp(Local.Y - Thumb.Y * 0.5, 0.0, Travel) / Travel;
        }
        else
        {
            NewValue = std::clamp(Local.X - Thumb.X * 0.5, 0.0, Travel) / Travel;
        }
    }
    CommitValue(std::clamp(static_cast<float>(NewValue), 0.0f, 1.0f));
}

void SVertigyroCheckupSlider::ApplyAnalogInput(const FVector2D& Direction)
{
    // The lock is tested where input arrives, here and in the mouse handlers, and not in
    // CommitValue.
    if (bLocked)
    {
        return;
    }
    // Screen y points down, so pushing up has a negative y and is negated to raise the value.
    const float Component =
        Orientation == Orient_Vertical ? -static_cast<float>(Direction.Y) : static_cast<float>(Direction.X);
    if (!std::isfinite(Component))
    {
        return;
    }
    // The direction scales the step: from 0.5, a y of -1 gives 0.55 and a y of -0.5 gives 0.525.
    // The other axis is ignored.
    CommitValue(std::clamp(Value + StepSize * Component, 0.0f, 1.0f));
    // Tests the input and not the value, so a push against the end of the range still shows the
    // label, while a purely sideways one does not.
    if (std::fabs(Component) > MinStepComponent)
    {
        ShowLabel();
    }
}

void SVertigyroCheckupSlider::Tick(const FGeometry&, double, float InDeltaTime)
{
    // Once the label has faded out the widget stops asking for repaints.
    if (!bShowValueLabel || HighlightAlpha <= 0.0f)
    {
        return;
    }
    // A drag holds the label at full strength, even with the pointer still. After release the
    // alpha loses the frame time in seconds; the maximum keeps a long frame from taking it below
    // 0.
    HighlightAlpha = HasMouseCapture() ? 1.0f : std::max(HighlightAlpha - InDeltaTime, 0.0f);
    Invalidate(EInvalidateWidgetReason::Paint);
}

FReply SVertigyroCheckupSlider::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    // Consumed even when ignored, so a click on a locked slider reaches nothing behind it.
    if (bLocked || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Handled();
    }
    // The press already moves the thumb to the pointer, without waiting for a drag.
    SetValueFromPointer(MyGeometry, MouseEvent.GetScreenSpacePosition());
    ShowLabel();
    // With the capture, moves keep arriving after the pointer leaves the slider, so a drag can run
    // past either end. OnMouseMove and Tick take the capture as the sign of a drag.
    return FReply::Handled().CaptureMouse(shared_from_this());
}

FReply SVertigyroCheckupSlider::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    // Without the capture the pointer is merely passing over, and the move is left for other
    // widgets.
    if (!HasMouseCapture() || bLocked)
    {
        return FReply::Unhandled();
    }
    SetValueFromPointer(MyGeometry, MouseEvent.GetScreenSpacePosition());
    return FReply::Handled();
}

FReply SVertigyroCheckupSlider::OnMouseButtonUp(const FGeometry&, const FPointerEvent&)
{
    FReply Reply = FReply::Handled();
    // The button is not looked at, so releasing any of them ends the drag.
    if (HasMouseCapture())
    {
        Reply.ReleaseMouseCapture();
    }
    return Reply;
}

int32 SVertigyroCheckupSlider::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                                       FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                       const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    if (!ThumbBrush && !TrackBrush && !(HighlightAlpha > 0.0f))
    {
        return LayerId;
    }
    // A locked slider is drawn with the same effects as one under a disabled parent.
    const ESlateDrawEffect Effects = GetDrawEffects(bParentEnabled && !bLocked);
    const FLinearColor& StyleTint = InWidgetStyle.GetColorAndOpacityTint();
    // The highest layer used is returned, so that the caller can draw above it. From layer 10 with
    // everything present, the track is on 10, the thumb on 11, the label's box on 12 and its text
    // on 13, and 13 is returned. Without a track the thumb takes 10 and the rest move down by one.
    int32 LastLayer = LayerId;
    int32 ThumbLayer = LayerId;
    if (TrackBrush)
    {
        FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), TrackBrush, Effects,
                                   MultiplyColors(StyleTint, TrackBrush->TintColor.GetSpecifiedColor()));
        ThumbLayer = LayerId + 1;
    }
    const FVector2D ThumbPosition = GetThumbPosition(AllottedGeometry.GetLocalSize());
    const FVector2D ThumbSize = GetThumbSize();
    if (ThumbBrush)
    {
        FSlateDrawElement::MakeBox(OutDrawElements, ThumbLayer,
                                   AllottedGeometry.ToPaintGeometry(ThumbPosition, ThumbSize), ThumbBrush, Effects,
                                   MultiplyColors(StyleTint, ThumbBrush->TintColor.GetSpecifiedColor()));
        LastLayer = ThumbLayer;
    }
    if (HighlightAlpha > 0.0f && bShowValueLabel)
    {
        if (OnGetValueText.IsBound())
        {
            // Asked for at each paint while the label shows, so the text follows a drag. The
            // answer replaces the stored text, which is why that member is mutable in a const
            // method.
            ValueText = OnGetValueText.Execute();
        }
        const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle("Bold", LabelFontSize);
        const FVector2D TextSize = FSlateFontMeasure().Measure(ValueText.ToString(), Font, 1.0f);
        // The label stands to the right of the thumb, centred on its height: a 27 high thumb and
        // 15 high text give a 21 high box that starts 3 below the thumb's top. It can reach
        // outside the slider's own slot.
        const FVector2D BoxPosition(ThumbPosition.X + ThumbSize.X + LabelGap,
                                    ThumbPosition.Y + (ThumbSize.Y - (TextSize.Y + 2.0 * LabelPaddingY)) * 0.5);
        const FVector2D BoxSize(TextSize.X + 2.0 * LabelPaddingX, TextSize.Y + 2.0 * LabelPaddingY);
        // The shade darkens the colours alone; the fade goes into the alpha, so at half strength
        // an opaque style gives 0.475.
        const FLinearColor BoxColor(StyleTint.R * LabelBackgroundShade, StyleTint.G * LabelBackgroundShade,
                                    StyleTint.B * LabelBackgroundShade,
                                    StyleTint.A * HighlightAlpha * LabelBackgroundOpacity);
        FSlateDrawElement::MakeBox(OutDrawElements, ThumbLayer + 1,
                                   AllottedGeometry.ToPaintGeometry(BoxPosition, BoxSize),
                                   FCoreStyle::Get().GetBrush("WhiteBrush"), ESlateDrawEffect::None, BoxColor);
        FLinearColor TextColor = StyleTint;
        TextColor.A *= HighlightAlpha;
        FSlateDrawElement::MakeText(
            OutDrawElements, ThumbLayer + 2,
            AllottedGeometry.ToPaintGeometry(BoxPosition + FVector2D(LabelPaddingX, LabelPaddingY), TextSize),
            ValueText.ToString(), Font, ESlateDrawEffect::None, TextColor);
        LastLayer = ThumbLayer + 2;
    }
    return LastLayer;
}

// Section: the check-up dialog

namespace
{
const FLinearColor DimmingColor(0.0f, 0.0f, 0.0f, 0.55f);
const FLinearColor PanelColor(0.16f, 0.17f, 0.18f, 1.0f);
const FLinearColor CheckupTextColor(0.94f, 0.94f, 0.9f, 1.0f);
const FLinearColor CaptionShadowColor(0.0f, 0.0f, 0.0f, 0.8f);
constexpr float TitleFontSize = 23.0f;
constexpr float BodyFontSize = 11.0f;
// Takes the default thumb's width from 22 to 33, the width of each slider rectangle below.
constexpr float ThumbArtScale = 1.5f;
constexpr int32 ButtonFrameCount = 3;
constexpr float OutlineCornerRadiusFraction = 0.1f;

const FSlateRect BackgroundRect(0, 0, SVertigyroCheckupMenu::DialogWidth, SVertigyroCheckupMenu::DialogHeight);
const FSlateRect OkRect(186, 390, 286, 418);
const FSlateRect CancelRect(288, 390, 388, 418);

// One fixed caption. Key is looked up in the dialog's text namespace, with Text as the source
// wording, so changing either can detach existing translations. bBold also selects the title's
// font size.
struct FCheckupLabel
{
    const char* Key;
    const char* Text;
    FSlateRect Rect;
    ETextJustify::Type Justification;
    bool bBold;
};

// The fixed words of the dialog, in the dialog's 444 x 462 space.
const FCheckupLabel FixedLabels[] = {
    {"Title", "Check-up", FSlateRect(112, 36, 344, 66), ETextJustify::Center, true},
    {"Funds", "Funds:", FSlateRect(72, 70, 148, 85), ETextJustify::Center, false},
    {"TotalCost", "Total Cost:", FSlateRect(236, 70, 328, 85), ETextJustify::Center, false},
    {"Damage", "Damage", FSlateRect(52, 331, 154, 351), ETextJustify::Center, false},
    {"Fuel", "Fuel", FSlateRect(147, 114, 268, 134), ETextJustify::Center, false},
    {"Teargas", "Teargas", FSlateRect(287, 331, 405, 351), ETextJustify::Center, false},
};
const FSlateRect FundsValueRect(154, 70, 206, 85);
const FSlateRect TotalValueRect(332, 70, 380, 85);

// Where one row's slider and its cost text go, in dialog units.
struct FCheckupRowLayout
{
    FSlateRect SliderRect;
    FSlateRect CostRect;
};
// Indexed by ERow, so the order must stay damage, fuel, tear gas. All three sliders are 33 x 184;
// the fuel one sits 68 lower, with its cost above it instead of below.
const std::array<FCheckupRowLayout, SVertigyroCheckupMenu::RowCount> RowLayouts = {{
    {FSlateRect(91, 111.5f, 124, 295.5f), FSlateRect(64, 350, 147, 367)},
    {FSlateRect(191, 179.5f, 224, 363.5f), FSlateRect(167, 133, 255, 149)},
    {FSlateRect(333, 111.5f, 366, 295.5f), FSlateRect(305, 350, 389, 367)},
}};

const FSlateBrush* GetWhiteBrush()
{
    return FCoreStyle::Get().GetBrush("WhiteBrush");
}

std::shared_ptr<STextBlock> MakeCheckupText(const FText& Text, ETextJustify::Type Justification, bool bBold, float Size)
{
    // Not hit-testable, so a text that overlaps a slider or button does not take its clicks.
    return SNew(STextBlock)
        .Visibility(EVisibility::HitTestInvisible)
        .Text(Text)
        .Justification(Justification)
        .Font(FCoreStyle::GetDefaultFontStyle(bBold ? "Bold" : "Regular", Size))
        .ColorAndOpacity(CheckupTextColor);
}

FText AsDigits(int32 Value)
{
    // Plain digits without the culture's grouping, unlike FText::AsNumber.
    return FText::FromString(std::to_string(Value));
}

FText CostText(int32 Money)
{
    return FText::FromString("Cost: " + std::to_string(Money));
}

// Half up, limited to the row's maximum.
int32 RequestFor(float SliderValue, int32 Maximum)
{
    // A row with nothing to buy asks for 0. Non-finite values stop here because converting them to
    // an integer is undefined.
    if (Maximum < 1 || !std::isfinite(SliderValue))
    {
        return 0;
    }
    // With a maximum of 7, a value of 0.5 gives 3.5 and so 4. A single step of 0.05 gives 0.35 and
    // still asks for 0, so not every move of a slider changes its cost.
    const double Request = std::floor(static_cast<double>(SliderValue) * Maximum + 0.5);
    return static_cast<int32>(std::clamp(Request, 0.0, static_cast<double>(Maximum)));
}
} // namespace

void SVertigyroCheckupMenu::Construct(const FArguments& InArgs)
{
    Quote = InArgs._Quote;
    Art = InArgs._Art;
    OnApply = InArgs._OnApply;
    OnCancel = InArgs._OnCancel;
    // Must be set before MakeDialogCanvas runs below, which locks the rows whose maximum is under
    // 1. Repair and fuel are in money, tear gas in canisters.
    RowMaxima = {GetRepairCost(Quote), GetRefuelCost(Quote), GetTearGasRoundsToFill(Quote)};

    // The box fixes the dialog at 444 x 462 units and the scale box enlarges or shrinks it as a
    // whole, so the rectangles above hold at any window size. A space of 1332 x 924 allows factors
    // of 3 and 2 and gets 2.
    const std::shared_ptr<SWidget> Centred =
        SNew(SScaleBox)
            .Stretch(EStretch::ScaleToFit)
            .StretchDirection(
                EStretchDirection::Both)[SNew(SBox)
                                             .WidthOverride(std::optional<float>(DialogWidth))
                                             .HeightOverride(std::optional<float>(DialogHeight))[MakeDialogCanvas()]];
    // The dimming image fills the whole overlay, while the dialog keeps its proportions in the
    // centre.
    SVertigyroNavigableMenu::Construct(
        SVertigyroNavigableMenu::FArguments()
            [SNew(SOverlay) + SOverlay::Slot()[SNew(SImage).Image(GetWhiteBrush()).ColorAndOpacity(DimmingColor)] +
             SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[Centred]]);
    // The value texts are created empty, and the sliders report nothing until they move, so the
    // first costs are written here.
    RefreshCosts();
}

std::shared_ptr<SWidget> SVertigyroCheckupMenu::MakeDialogCanvas()
{
    const std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    // Missing art and a missing bitmap are treated alike: both lead to the plain panel.
    if (const FSlateBrush* const Background = Art ? Art->GetBrush(ArtName, true) : nullptr)
    {
        AddPageSlot(*Canvas, BackgroundRect, SNew(SImage).Image(Background));
    }
    else
    {
        AddPageSlot(*Canvas, BackgroundRect,
                    SNew(SBorder).BorderImage(GetWhiteBrush()).BorderBackgroundColor(PanelColor));
    }
    for (const FCheckupLabel& Label : FixedLabels)
    {
        AddPageSlot(*Canvas, Label.Rect,
                    MakeCheckupText(FText::MakeLocalized("VertigyroCheckupMenu", Label.Key, Label.Text),
                                    Label.Justification, Label.bBold, Label.bBold ? TitleFontSize : BodyFontSize));
    }
    FundsText = MakeCheckupText(FText(), ETextJustify::Left, false, BodyFontSize);
    AddPageSlot(*Canvas, FundsValueRect, FundsText);
    TotalText = MakeCheckupText(FText(), ETextJustify::Left, false, BodyFontSize);
    AddPageSlot(*Canvas, TotalValueRect, TotalText);

    // A null thumb leaves the slider working: it draws nothing but keeps its default size and
    // still takes input.
    const FSlateBrush* const Thumb = Art ? Art->GetBrush(ThumbArtName, false) : nullptr;
    for (int32 Row = 0; Row < RowCount; ++Row)
    {
        // No value label is requested, so these sliders do not tick; the cost text does that work.
        // The callback holds a bare pointer to the menu, so a slider kept beyond the menu's life
        // must not change its value.
        RowSliders[Row] = SNew(SVertigyroCheckupSlider)
                              .ThumbBrush(Thumb)
                              .ThumbScale(ThumbArtScale)
                              .Locked(RowMaxima[Row] < 1)
                              .OnValueChanged_Lambda([this](float) { RefreshCosts(); });
        AddPageSlot(*Canvas, RowLayouts[Row].SliderRect, RowSliders[Row]);
        RowCostTexts[Row] = MakeCheckupText(FText(), ETextJustify::Center, false, BodyFontSize);
        AddPageSlot(*Canvas, RowLayouts[Row].CostRect, RowCostTexts[Row]);
    }

    AddPageSlot(*Canvas, OkRect,
                MakeButton(NSLOCTEXT("VertigyroCheckupMenu", "Ok", "OK"),
                           FOnClicked::CreateLambda([this] { return HandleOkClicked(); })));
    AddPageSlot(*Canvas, CancelRect,
                MakeButton(NSLOCTEXT("VertigyroCheckupMenu", "Cancel", "Cancel"),
                           FOnClicked::CreateLambda([this] { return HandleCancelClicked(); })));
    return Canvas;
}

std::shared_ptr<SWidget> SVertigyroCheckupMenu::MakeButton(const FText& Caption, FOnClicked OnClicked)
{
    // One frame of the three-frame button strip, or null without art.
    const auto Frame = [this](int32 Index)
    { return Art ? Art->GetStripFrameBrush(VertigyroFrontEndPage::ButtonArtName, Index, ButtonFrameCount) : nullptr; };
    // The normal frame decides whether the art is there at all; without it the engine's own look.
    const FButtonStyle* Style = nullptr;
    if (const FSlateBrush* const Normal = Frame(2))
    {
        // Each style has its own allocation because the button keeps a plain pointer to it: when
        // the list grows for the second button, the first one's style stays where it is.
        ButtonStyles.push_back(std::make_shared<FButtonStyle>(MakeArtButtonStyle(Frame(0), Frame(1), Normal)));
        Style = ButtonStyles.back().get();
    }
    return SNew(SButton)
        .ButtonStyle(Style)
        .HAlign(HAlign_Center)
        .VAlign(VAlign_Center)
        .ContentPadding(FMargin(0.0f))
        .OnClicked(std::move(OnClicked))
        .AddMetaData(std::make_shared<FVertigyroMenuFocusOutline>(
            OutlineCornerRadiusFraction, 0.0f, 0.0f, 1.0f,
            1.0f))[SNew(STextBlock)
                       .Text(Caption)
                       .Justification(ETextJustify::Center)
                       .Font(FCoreStyle::GetDefaultFontStyle("Bold", BodyFontSize))
                       .ColorAndOpacity(CheckupTextColor)
                       .ShadowOffset(FVector2D(1.0, 1.0))
                       .ShadowColorAndOpacity(CaptionShadowColor)];
}

FReply SVertigyroCheckupMenu::HandleOkClicked()
{
    // Worked out anew from the sliders, not read back from the texts.
    Apply(GetClampedPurchase());
    // The owner may have let go of the menu during Apply, so no member is touched after it.
    return FReply::Handled();
}

FReply SVertigyroCheckupMenu::HandleCancelClicked()
{
    Cancel();
    return FReply::Handled();
}

FVertigyroCheckupPurchase SVertigyroCheckupMenu::GetClampedPurchase() const
{
    FVertigyroCheckupPurchase Purchase;
    // A slider that has not been built yet counts as a request for 0.
    const auto Request = [this](int32 Row)
    { return RowSliders[Row] ? RequestFor(RowSliders[Row]->GetValue(), RowMaxima[Row]) : 0; };
    Purchase.RepairMoney = Request(DamageRow);
    Purchase.FuelMoney = Request(FuelRow);
    Purchase.TearGasCanisters = Request(TearGasRow);
    // The rows are rounded independently and can together exceed the funds. With funds of 100,
    // requests of 80 for repair and 50 for fuel leave 20 for fuel. The sliders are not moved back,
    // so a thumb can stand higher than what its row buys.
    return ClampCheckupPurchase(Quote, Purchase);
}

void SVertigyroCheckupMenu::RefreshCosts()
{
    // Moving one slider can change what the funds leave for the others, so every row is rewritten
    // and not just the one that moved.
    const FVertigyroCheckupPurchase Purchase = GetClampedPurchase();
    if (RowCostTexts[DamageRow])
    {
        RowCostTexts[DamageRow]->SetText(CostText(Purchase.RepairMoney));
    }
    if (RowCostTexts[FuelRow])
    {
        RowCostTexts[FuelRow]->SetText(CostText(Purchase.FuelMoney));
    }
    if (RowCostTexts[TearGasRow])
    {
        // This row counts canisters, so the count is shown first and multiplied by the price for
        // its cost; the other two are already money.
        RowCostTexts[TearGasRow]->SetText(
            FText::FromString(std::to_string(Purchase.TearGasCanisters) + "  " +
                              CostText(Purchase.TearGasCanisters * CheckupTearGasCanisterPrice).ToString()));
    }
    if (TotalText)
    {
        TotalText->SetText(AsDigits(GetCheckupPurchaseTotal(Purchase)));
    }
    if (FundsText)
    {
        // The funds as quoted, not what would remain after the total.
        FundsText->SetText(AsDigits(Quote.Funds));
    }
}

FText SVertigyroCheckupMenu::GetRowCostText(int32 Row) const
{
    // A row outside the range gives an empty text, whereas GetRowSlider and GetRowMaximum index
    // directly and need a valid row.
    return Row >= 0 && Row < RowCount && RowCostTexts[Row] ? RowCostTexts[Row]->GetText() : FText();
}

FText SVertigyroCheckupMenu::GetTotalText() const
{
    return TotalText ? TotalText->GetText() : FText();
}

FText SVertigyroCheckupMenu::GetFundsText() const
{
    return FundsText ? FundsText->GetText() : FText();
}

// The owner's answer closes the dialog, which may drop its last reference while the call runs.
void SVertigyroCheckupMenu::Apply(const FVertigyroCheckupPurchase& Purchase) const
{
    // The extra reference lasts until the delegate returns, so OnApply itself is not destroyed
    // while it is executing.
    const std::shared_ptr<const SWidget> KeepAlive = shared_from_this();
    OnApply.ExecuteIfBound(Purchase);
}

void SVertigyroCheckupMenu::Cancel() const
{
    const std::shared_ptr<const SWidget> KeepAlive = shared_from_this();
    OnCancel.ExecuteIfBound();
}

FReply SVertigyroCheckupMenu::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    if (InKeyEvent.GetKey() == EKeys::Escape)
    {
        Cancel();
        return FReply::Handled();
    }
    // Left unhandled so that Slate offers the key to the parent widgets.
    return FReply::Unhandled();
}
