/*
 * Declares the slot type and panels that lay children out in a line. A slot is configured through
 * chained calls and is either auto or fill; SBoxPanel holds the shared measuring and arranging,
 * and the row and column classes differ only in the orientation they pass to its constructor. The
 * orientation cannot be changed afterwards.
 */
#pragma once

#include "Slate/Layout/Margin.h"
#include "Slate/Widgets/SlotBase.h"

#include <optional>

// Children in a row (SHorizontalBox) or column (SVerticalBox). Auto slots take their desired
// size; the space left is shared by the fill slots in proportion to their coefficients.
struct FBoxPanelSlot : TSlotBase<FBoxPanelSlot>, TPaddingSlotMixin<FBoxPanelSlot>, TAlignmentSlotMixin<FBoxPanelSlot>
{
    // Auto when unset.
    std::optional<float> FillCoefficient = 1.0f;
    // Limit along the box's own axis, in either slot mode; zero or less means no limit.
    float MaxSize = 0.0f;

    FBoxPanelSlot& AutoWidth()
    {
        FillCoefficient.reset();
        return *this;
    }
    // A slot has one sizing rule, for the axis of its box, so the Width and Height names are
    // interchangeable here and the later call wins.
    FBoxPanelSlot& AutoHeight() { return AutoWidth(); }
    FBoxPanelSlot& FillWidth(float Coefficient)
    {
        FillCoefficient = Coefficient;
        return *this;
    }
    FBoxPanelSlot& FillHeight(float Coefficient) { return FillWidth(Coefficient); }
    FBoxPanelSlot& MaxWidth(float In)
    {
        MaxSize = In;
        return *this;
    }
    FBoxPanelSlot& MaxHeight(float In) { return MaxWidth(In); }
};

// Base for both directions: its constructor is protected, so an instance comes from a derived
// class that fixes the orientation.
class SBoxPanel : public TSlotPanel<FBoxPanelSlot>
{
public:
    using FSlot = FBoxPanelSlot;
    using FSlotArguments = FSlot;

    // The new slot starts as a fill slot with coefficient 1; call AutoWidth or AutoHeight on the
    // returned reference to size it by its content.
    FSlot& AddSlot() { return Children.Add(this, FSlot()); }
    FSlot& InsertSlot(int32 Index) { return Children.Add(this, FSlot(), Index); }
    int32 NumSlots() const { return Children.Num(); }
    FSlot& GetSlot(int32 Index) { return Children[Index]; }

protected:
    explicit SBoxPanel(EOrientation InOrientation) : Orientation(InOrientation) {}
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

private:
    EOrientation Orientation;
};

class SHorizontalBox : public SBoxPanel
{
public:
    SHorizontalBox() : SBoxPanel(Orient_Horizontal) {}
    static FSlot Slot() { return FSlot(); }
    SLATE_BEGIN_ARGS(SHorizontalBox) {}
    SLATE_SLOT_ARGUMENT(FSlot, Slots)
    SLATE_END_ARGS()
    void Construct(const FArguments& InArgs) { AddSlots(InArgs._Slots); }
};

class SVerticalBox : public SBoxPanel
{
public:
    SVerticalBox() : SBoxPanel(Orient_Vertical) {}
    static FSlot Slot() { return FSlot(); }
    SLATE_BEGIN_ARGS(SVerticalBox) {}
    SLATE_SLOT_ARGUMENT(FSlot, Slots)
    SLATE_END_ARGS()
    void Construct(const FArguments& InArgs) { AddSlots(InArgs._Slots); }
};
