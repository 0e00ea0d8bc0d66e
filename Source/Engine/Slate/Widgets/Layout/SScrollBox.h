#pragma once

#include "Slate/Layout/Margin.h"
#include "Slate/Styling/SlateTypes.h"
#include "Slate/Widgets/SlotBase.h"

// A column (or row) of slots seen through a clipped window, moved by the scroll offset (Slate
// units from the start). A thin thumb shows where the view is when the content overflows.
struct FScrollBoxSlot : TSlotBase<FScrollBoxSlot>,
                        TPaddingSlotMixin<FScrollBoxSlot>,
                        TAlignmentSlotMixin<FScrollBoxSlot>
{
};

class SScrollBox : public TSlotPanel<FScrollBoxSlot>
{
public:
    using FSlot = FScrollBoxSlot;
    using FSlotArguments = FSlot;
    static FSlot Slot() { return FSlot(); }

    SLATE_BEGIN_ARGS(SScrollBox) : _Orientation(Orient_Vertical), _ScrollBarVisibility(EVisibility::Visible) {}
    SLATE_ARGUMENT(EOrientation, Orientation)
    SLATE_ARGUMENT(EVisibility, ScrollBarVisibility)
    SLATE_STYLE_ARGUMENT(FScrollBoxStyle, Style)
    SLATE_SLOT_ARGUMENT(FSlot, Slots)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    FSlot& AddSlot() { return Children.Add(this, FSlot()); }

    float GetScrollOffset() const { return ScrollOffset; }
    // Clamped to the content at the next arrange.
    void SetScrollOffset(float NewOffset) { ScrollOffset = NewOffset; }
    float GetScrollOffsetOfEnd() const;
    float GetViewFraction() const;
    void ScrollToStart() { ScrollOffset = 0.0f; }
    void ScrollToEnd() { ScrollOffset = GetScrollOffsetOfEnd(); }
    // Moves the offset so Widget (a descendant painted last frame) is in view, at the start, the
    // centre or the end of the view, with Padding to spare. False when Widget is not inside.
    bool
    ScrollDescendantIntoView(const std::shared_ptr<SWidget>& Widget, bool bAnimateScroll = false,
                             EDescendantScrollDestination::Type Destination = EDescendantScrollDestination::IntoView,
                             float Padding = 0.0f);

    // A wheel step moves the view by WheelScrollUnits (away from the player: towards the start).
    static constexpr float WheelScrollUnits = 48.0f;
    FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    double GetContentLength() const;
    EOrientation Orientation = Orient_Vertical;
    EVisibility ScrollBarVisibility = EVisibility::Visible;
    const FScrollBoxStyle* Style = nullptr;
    mutable float ScrollOffset = 0.0f;
    mutable double LastViewLength = 0.0;
};
