/*
 * Lets the mouse move and stretch one named layout element while the owner is in calibration mode.
 * A left press records where the drag began and captures the mouse, moves write new offsets to the
 * owner, and the release saves them. Offsets and scales live in the owner under the box's name;
 * the box itself holds only the state of the drag. Painting reads the same values back for the
 * label.
 */
#include "UI/Cockpit/Flaps/SVertigyroCalibratableBox.h"

#include "Core/Strings/Printf.h"
#include "Input/Keys/Keys.h"
#include "Slate/Rendering/DrawElements.h"
#include "Slate/Styling/CoreStyle.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"

#include <algorithm>

namespace
{
// Keeps the division in OnMouseMove away from zero.
constexpr float MinDragLayoutScale = 0.1f;
// The two factors are not exact inverses: one step up and one down leave 1.05 * 0.95 = 0.9975 of
// the scale.
constexpr double WheelGrowth = 1.05;
constexpr double WheelShrink = 0.95;
constexpr float SelectedOutline = 2.5f;
constexpr float Outline = 1.5f;
constexpr float TextInset = 2.0f;
constexpr float TextSize = 9.0f;
const FLinearColor SelectedFill(1.0f, 0.85f, 0.0f, 0.3f);
const FLinearColor Fill(0.0f, 0.8f, 1.0f, 0.2f);
const FLinearColor DraggingLine(1.0f, 0.2f, 0.2f, 1.0f);
const FLinearColor SelectedLine(1.0f, 0.85f, 0.0f, 1.0f);
const FLinearColor Line(0.0f, 1.0f, 1.0f, 0.9f);
const FLinearColor TextColor(1.0f, 1.0f, 0.0f, 1.0f);
} // namespace

void SVertigyroCalibratableBox::Construct(const FArguments& InArgs)
{
    Name = InArgs._Name;
    Owner = InArgs._Owner;
    SetContent(InArgs._Content);
}

bool SVertigyroCalibratableBox::IsCalibrating() const
{
    // Without an owner the answer is false, so code behind this check may use Owner without
    // testing it again.
    return Owner && Owner->IsCalibrationMode();
}

FReply SVertigyroCalibratableBox::OnPreviewMouseButtonDown(const FGeometry&, const FPointerEvent& MouseEvent)
{
    if (!IsCalibrating() || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Unhandled();
    }
    Owner->SetSelectedElement(Name);
    // The file's atomic write flushes to disk: during the drag it is written once a frame.
    Owner->SetSavesDeferred(true);
    bDragging = true;
    DragStartScreenPos = MouseEvent.GetScreenSpacePosition();
    // The offset at the press is the base for the whole drag; OnMouseMove adds the distance moved
    // to it.
    DragStartOffset = Owner->GetElementOffset(Name);
    // With the mouse captured, moves and the release still arrive here when the pointer leaves the
    // box.
    return FReply::Handled().CaptureMouse(shared_from_this());
}

FReply SVertigyroCalibratableBox::OnMouseMove(const FGeometry&, const FPointerEvent& MouseEvent)
{
    if (!bDragging || !HasMouseCapture() || !Owner)
    {
        return FReply::Unhandled();
    }
    const double L = std::max(Owner->GetLayoutScale(), MinDragLayoutScale);
    // The distance counts from the press, not from the last move, so errors do not add up. At a
    // layout scale of 2, 30 screen pixels become 15 layout units.
    const FVector2D Moved = MouseEvent.GetScreenSpacePosition() - DragStartScreenPos;
    Owner->SetElementOffset(Name, FVector2D(Moved.X / L, Moved.Y / L) + DragStartOffset);
    return FReply::Handled();
}

FReply SVertigyroCalibratableBox::OnMouseButtonUp(const FGeometry&, const FPointerEvent&)
{
    if (!bDragging || !HasMouseCapture() || !Owner)
    {
        return FReply::Unhandled();
    }
    // The deferral is lifted before the save, so that the final position is not held back with the
    // drag's writes.
    bDragging = false;
    Owner->SetSavesDeferred(false);
    Owner->SaveFlapLayout();
    return FReply::Handled().ReleaseMouseCapture();
}

FReply SVertigyroCalibratableBox::OnMouseWheel(const FGeometry&, const FPointerEvent& MouseEvent)
{
    if (!IsCalibrating())
    {
        return FReply::Unhandled();
    }
    // A delta of zero or less shrinks.
    const double Factor = MouseEvent.GetWheelDelta() > 0.0f ? WheelGrowth : WheelShrink;
    FVector2D Scale = Owner->GetElementScale(Name);
    // Shift stretches the height only and Control the width only; with both held Shift wins.
    // Without either, both axes change by the same factor.
    if (MouseEvent.IsShiftDown())
    {
        Scale.Y *= Factor;
    }
    else if (MouseEvent.IsControlDown())
    {
        Scale.X *= Factor;
    }
    else
    {
        Scale = FVector2D(Scale.X * Factor, Scale.Y * Factor);
    }
    Owner->SetElementScale(Name, Scale);
    Owner->SaveFlapLayout();
    return FReply::Handled();
}

int32 SVertigyroCalibratableBox::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                         const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                         int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    // The content is painted first, and each overlay part takes a layer above it. The highest
    // layer used is returned, so that what follows can be placed on top.
    int32 Layer = SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId,
                                           InWidgetStyle, bParentEnabled);
    if (!IsCalibrating())
    {
        return Layer;
    }
    const bool bSelected = EqualsIgnoreCase(Owner->GetSelectedElement(), Name);
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    FSlateDrawElement::MakeBox(OutDrawElements, ++Layer, AllottedGeometry.ToPaintGeometry(),
                               FCoreStyle::Get().GetBrush("WhiteBrush"), ESlateDrawEffect::None,
                               bSelected ? SelectedFill : Fill);
    // The drag colour goes before the selection colour, since a dragged box is normally selected
    // too.
    const FLinearColor LineColor = bDragging ? DraggingLine : (bSelected ? SelectedLine : Line);
    // The first corner is repeated as the fifth point to close the outline.
    FSlateDrawElement::MakeLines(
        OutDrawElements, ++Layer, AllottedGeometry.ToPaintGeometry(),
        {FVector2D(0.0, 0.0), FVector2D(Size.X, 0.0), Size, FVector2D(0.0, Size.Y), FVector2D(0.0, 0.0)},
        ESlateDrawEffect::None, LineColor, true, bSelected ? SelectedOutline : Outline);
    if (bSelected)
    {
        const FVector2D Offset = Owner->GetElementOffset(Name);
        const FVector2D Scale = Owner->GetElementScale(Name);
        FSlateDrawElement::MakeText(
            OutDrawElements, ++Layer, AllottedGeometry.ToPaintGeometry(FVector2D(TextInset, TextInset), Size),
            Printf("%s\nPos:(%.1f, %.1f) Scale:(%.2f, %.2f)", Name.c_str(), Offset.X, Offset.Y, Scale.X, Scale.Y),
            FCoreStyle::GetDefaultFontStyle("Bold", TextSize), ESlateDrawEffect::None, TextColor);
    }
    return Layer;
}
