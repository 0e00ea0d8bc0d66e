#pragma once

#include "Slate/Layout/Margin.h"
#include "Slate/Widgets/SlotBase.h"

#include <optional>

// Children in a row (SHorizontalBox) or column (SVerticalBox). Auto slots take their desired
// size; the space left is shared by the fill slots in proportion to their coefficients.
class SBoxPanel : public SWidget
{
public:
    struct FSlot : TSlotBase<FSlot>, TPaddingSlotMixin<FSlot>, TAlignmentSlotMixin<FSlot>
    {
        // Auto when unset.
        std::optional<float> FillCoefficient = 1.0f;
        float MaxSize = 0.0f;

        FSlot& AutoWidth()
        {
            FillCoefficient.reset();
            return *this;
        }
        FSlot& AutoHeight() { return AutoWidth(); }
        FSlot& FillWidth(float Coefficient)
        {
            FillCoefficient = Coefficient;
            return *this;
        }
        FSlot& FillHeight(float Coefficient) { return FillWidth(Coefficient); }
        FSlot& MaxWidth(float In)
        {
            MaxSize = In;
            return *this;
        }
        FSlot& MaxHeight(float In) { return MaxWidth(In); }
    };
    using FSlotArguments = FSlot;

    FSlot& AddSlot() { return Children.Add(this, FSlot()); }
    FSlot& InsertSlot(int32 Index) { return Children.Add(this, FSlot(), Index); }
    bool RemoveSlot(const std::shared_ptr<SWidget>& Widget) { return Children.Remove(this, Widget); }
    void ClearChildren() { Children.Clear(this); }
    int32 NumSlots() const { return Children.Num(); }
    FSlot& GetSlot(int32 Index) { return Children[Index]; }

    int32 GetNumChildren() const override { return Children.Num(); }
    std::shared_ptr<SWidget> GetChildAt(int32 Index) const override { return Children[Index].Widget; }

protected:
    explicit SBoxPanel(EOrientation InOrientation) : Orientation(InOrientation) {}
    void AddSlots(const std::vector<FSlot>& Slots);
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    EOrientation Orientation;
    TPanelChildren<FSlot> Children;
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
