#pragma once

#include "Slate/Layout/Margin.h"
#include "Slate/Widgets/SlotBase.h"

// Where a canvas slot is anchored: fractions of the canvas (equal minimum and maximum: a point).
struct FAnchors
{
    FVector2D Minimum;
    FVector2D Maximum;

    FAnchors() = default;
    FAnchors(double UniformX, double UniformY) : Minimum(UniformX, UniformY), Maximum(UniformX, UniformY) {}
    FAnchors(double MinX, double MinY, double MaxX, double MaxY) : Minimum(MinX, MinY), Maximum(MaxX, MaxY) {}
    bool IsStretchedHorizontal() const { return Minimum.X != Maximum.X; }
    bool IsStretchedVertical() const { return Minimum.Y != Maximum.Y; }
};

// Children placed by anchors and offsets, read afresh at every arrange so bound offsets follow
// the game. Slots draw in the order they were added (then by Z order), each above the last.
// Offset: left and top position; right and bottom are the size on a point anchor, or the inset
// from the far anchor when stretched.
struct FConstraintCanvasSlot : TSlotBase<FConstraintCanvasSlot>
{
    TAttribute<FMargin> OffsetAttr;
    TAttribute<FAnchors> AnchorsAttr;
    TAttribute<FVector2D> AlignmentAttr;
    TAttribute<bool> AutoSizeAttr = false;
    float ZOrderValue = 0.0f;

    FConstraintCanvasSlot& Offset(TAttribute<FMargin> In)
    {
        OffsetAttr = std::move(In);
        return *this;
    }
    template <typename F> FConstraintCanvasSlot& Offset_Lambda(F&& Functor)
    {
        OffsetAttr = TAttribute<FMargin>::CreateLambda(std::forward<F>(Functor));
        return *this;
    }
    FConstraintCanvasSlot& Anchors(TAttribute<FAnchors> In)
    {
        AnchorsAttr = std::move(In);
        return *this;
    }
    FConstraintCanvasSlot& Alignment(TAttribute<FVector2D> In)
    {
        AlignmentAttr = std::move(In);
        return *this;
    }
    FConstraintCanvasSlot& AutoSize(TAttribute<bool> In)
    {
        AutoSizeAttr = std::move(In);
        return *this;
    }
    FConstraintCanvasSlot& ZOrder(float In)
    {
        ZOrderValue = In;
        return *this;
    }
};

class SConstraintCanvas : public TSlotPanel<FConstraintCanvasSlot>
{
public:
    using FSlot = FConstraintCanvasSlot;
    using FSlotArguments = FSlot;
    static FSlot Slot() { return FSlot(); }

    SLATE_BEGIN_ARGS(SConstraintCanvas) {}
    SLATE_SLOT_ARGUMENT(FSlot, Slots)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    FSlot& AddSlot() { return Children.Add(this, FSlot()); }
    SConstraintCanvas() : TSlotPanel(true) {}

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
};
