#pragma once

#include "Slate/Widgets/SWidget.h"
#include "Slate/Widgets/SlotMixins.h"

// What every panel slot has: its widget and the panel that owns it (for the parent link). The
// setters return the slot itself, so a slot is its own argument builder:
//   + SVerticalBox::Slot().AutoHeight()[ SNew(STextBlock) ]
template <typename SlotType> struct TSlotBase
{
    std::shared_ptr<SWidget> Widget = SNullWidget::NullWidget;
    SWidget* Owner = nullptr;

    SlotType& operator[](std::shared_ptr<SWidget> InWidget)
    {
        AttachWidget(std::move(InWidget));
        return static_cast<SlotType&>(*this);
    }
    void AttachWidget(std::shared_ptr<SWidget> InWidget)
    {
        if (Owner && Widget)
        {
            Widget->ConditionallyDetatchParentWidget(Owner);
        }
        Widget = InWidget ? std::move(InWidget) : SNullWidget::NullWidget;
        if (Owner && Widget != SNullWidget::NullWidget)
        {
            Widget->AssignParentWidget(Owner->shared_from_this());
        }
    }
    void SetOwner(SWidget* InOwner)
    {
        Owner = InOwner;
        AttachWidget(Widget);
    }
    const std::shared_ptr<SWidget>& GetWidget() const { return Widget; }
};

// Slots kept at stable addresses, so AddSlot can hand out a reference.
template <typename SlotType> class TPanelChildren
{
public:
    SlotType& Add(SWidget* Owner, SlotType Slot, int32 InsertAt = -1)
    {
        auto Stored = std::make_unique<SlotType>(std::move(Slot));
        Stored->SetOwner(Owner);
        SlotType& Result = *Stored;
        if (InsertAt < 0 || InsertAt >= Num())
        {
            Slots.push_back(std::move(Stored));
        }
        else
        {
            Slots.insert(Slots.begin() + InsertAt, std::move(Stored));
        }
        return Result;
    }
    // False when Widget is in no slot.
    bool Remove(SWidget* Owner, const std::shared_ptr<SWidget>& Widget)
    {
        for (auto It = Slots.begin(); It != Slots.end(); ++It)
        {
            if ((*It)->Widget == Widget)
            {
                Widget->ConditionallyDetatchParentWidget(Owner);
                Slots.erase(It);
                return true;
            }
        }
        return false;
    }
    void Clear(SWidget* Owner)
    {
        for (const auto& Slot : Slots)
        {
            Slot->Widget->ConditionallyDetatchParentWidget(Owner);
        }
        Slots.clear();
    }
    int32 Num() const { return static_cast<int32>(Slots.size()); }
    SlotType& operator[](int32 Index) { return *Slots[static_cast<std::size_t>(Index)]; }
    const SlotType& operator[](int32 Index) const { return *Slots[static_cast<std::size_t>(Index)]; }

private:
    std::vector<std::unique_ptr<SlotType>> Slots;
};

// A widget whose children live in slots of one kind: the slot storage, removal and the common
// paint (arrange, then paint each child on the same layer, or each above the last).
template <typename SlotType> class TSlotPanel : public SWidget
{
public:
    bool RemoveSlot(const std::shared_ptr<SWidget>& Widget) { return Children.Remove(this, Widget); }
    void ClearChildren() { Children.Clear(this); }
    int32 GetNumChildren() const override { return Children.Num(); }
    std::shared_ptr<SWidget> GetChildAt(int32 Index) const override { return Children[Index].Widget; }
    // Each child above the one before it, so a child's own layers stay neighbours and the batcher
    // can join them, rather than interleaving with the next child's.
    void SetPaintEachChildAbove(bool bInPaintEachAbove) { bPaintEachAbove = bInPaintEachAbove; }

protected:
    explicit TSlotPanel(bool bInPaintEachAbove = false) : bPaintEachAbove(bInPaintEachAbove) {}
    void AddSlots(const std::vector<SlotType>& Slots)
    {
        for (const SlotType& Slot : Slots)
        {
            Children.Add(this, Slot);
        }
    }
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override
    {
        FArrangedChildren Arranged(EVisibility::Visible);
        ArrangeChildren(AllottedGeometry, Arranged);
        return PaintArrangedChildren(Args, Arranged, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
                                     bParentEnabled, bPaintEachAbove);
    }

    TPanelChildren<SlotType> Children;

private:
    bool bPaintEachAbove;
};
