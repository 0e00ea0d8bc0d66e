/*
 * Wraps a list item's content in a widget that draws the row background and forwards mouse input.
 * The row holds no selection state: it knows its index and its list, asks the list whether that
 * index is selected, and reports clicks to it by the same index. The list must therefore set the
 * index and the owner before the row can react. Without a living owner the row still paints, but
 * as unselected, and leaves mouse buttons unhandled.
 */
#pragma once

#include "Slate/Rendering/DrawEffects.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Views/STableViewBase.h"

// One row of a list: its content over the style's brush for selected, hovered or plain rows.
// A click selects the row's item; a double click reports it.
template <typename ItemType> class STableRow : public SCompoundWidget, public ITableRow
{
public:
    SLATE_BEGIN_ARGS(STableRow) : _Style(nullptr), _Padding(FMargin(0.0f)) {}
    SLATE_STYLE_ARGUMENT(FTableRowStyle, Style)
    SLATE_ATTRIBUTE(FMargin, Padding)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs, const std::shared_ptr<STableViewBase>& InOwnerTable)
    {
        // Style is kept as a plain pointer, so a style passed in must outlive the row.
        Style = InArgs._Style ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FTableRowStyle>("TableView.Row");
        OwnerTable = InOwnerTable;
        ChildSlot.SlotPadding = InArgs._Padding;
        SetContent(InArgs._Content);
    }
    // SNew passes no owner; the list sets it when it adopts the row.
    void Construct(const FArguments& InArgs) { Construct(InArgs, nullptr); }
    void SetOwnerTable(const std::shared_ptr<STableViewBase>& InOwner) { OwnerTable = InOwner; }

    std::shared_ptr<SWidget> AsWidget() override { return shared_from_this(); }
    void SetIndexInList(int32 InIndex) override { IndexInList = InIndex; }
    int32 GetIndexInList() const override { return IndexInList; }
    // Asked afresh on each call, so a selection change needs no update of the rows.
    bool IsSelected() const
    {
        const std::shared_ptr<STableViewBase> Owner = OwnerTable.lock();
        return Owner && Owner->Private_IsRowSelected(IndexInList);
    }

    FReply OnMouseButtonDown(const FGeometry&, const FPointerEvent& MouseEvent) override
    {
        const std::shared_ptr<STableViewBase> Owner = OwnerTable.lock();
        if (!Owner || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
        {
            return FReply::Unhandled();
        }
        Owner->Private_OnRowClicked(IndexInList, ESelectInfo::OnMouseClick);
        // Focus goes to the list and not to the row, so the arrow keys reach the list's OnKeyDown
        // after a click.
        return FReply::Handled().SetUserFocus(Owner, EFocusCause::Mouse);
    }
    FReply OnMouseButtonDoubleClick(const FGeometry&, const FPointerEvent& MouseEvent) override
    {
        const std::shared_ptr<STableViewBase> Owner = OwnerTable.lock();
        if (!Owner || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
        {
            return FReply::Unhandled();
        }
        Owner->Private_OnRowDoubleClicked(IndexInList);
        return FReply::Handled();
    }

protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override
    {
        // Index 0 counts as even, so the first row uses the even brushes.
        const bool bEven = IndexInList % 2 == 0;
        // Selection outranks hover, and hover outranks the plain background. The even and odd
        // brushes apply only to unselected rows.
        const FSlateBrush* Brush =
            IsSelected()  ? GetSelectedBrush()
            : IsHovered() ? (bEven ? &Style->EvenRowBackgroundHoveredBrush : &Style->OddRowBackgroundHoveredBrush)
                          : (bEven ? &Style->EvenRowBackgroundBrush : &Style->OddRowBackgroundBrush);
        FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Brush,
                                   GetDrawEffects(bParentEnabled), InWidgetStyle.GetColorAndOpacityTint());
        return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1,
                                        InWidgetStyle, bParentEnabled);
    }

private:
    // Picks the active brushes while the list or something inside it has focus and the inactive
    // ones otherwise, so the user can see whether keys will move the selection.
    const FSlateBrush* GetSelectedBrush() const
    {
        const std::shared_ptr<STableViewBase> Owner = OwnerTable.lock();
        const bool bListFocused = Owner && (Owner->HasKeyboardFocus() || Owner->HasFocusedDescendants());
        if (bListFocused)
        {
            return IsHovered() ? &Style->ActiveHoveredBrush : &Style->ActiveBrush;
        }
        return IsHovered() ? &Style->InactiveHoveredBrush : &Style->InactiveBrush;
    }

    const FTableRowStyle* Style = nullptr;
    // Weak because the list holds its rows by shared_ptr; a strong pointer back would form a cycle
    // and neither would be freed.
    std::weak_ptr<STableViewBase> OwnerTable;
    // Place in the list's item source, set through SetIndexInList.
    int32 IndexInList = 0;
};
