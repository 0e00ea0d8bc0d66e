/*
 * Shows a vector of items as a scrolled column of row widgets and tracks one selected item.
 * Regenerate asks the OnGenerateRow delegate for a row per item, gives each row its source index
 * and puts it in the scroll box. Rows report clicks back by that index through the STableViewBase
 * callbacks, and the list turns the index into an item and passes it to SetSelection, which the
 * arrow keys use too. Selection is stored as an item value, not an index, so it survives a refresh
 * as long as an equal item is still in the source. Scrolling to an item is put off until Tick.
 */
#pragma once

#include "Core/Delegates/SingleCastDelegate.h"
#include "Slate/Widgets/Layout/SScrollBox.h"
#include "Slate/Widgets/Views/STableRow.h"

#include <algorithm>
#include <optional>
#include <vector>

// A scrolled column of rows generated from the items of ListItemsSource, with single selection:
// a click or Up and Down select (and report how, with ESelectInfo), a double click reports the
// item. Rows are made again whenever the list is asked to refresh.
template <typename ItemType> class SListView : public STableViewBase
{
public:
    using FOnGenerateRow = TDelegate<std::shared_ptr<ITableRow>(ItemType, const std::shared_ptr<STableViewBase>&)>;
    using FOnSelectionChanged = TDelegate<void(ItemType, ESelectInfo::Type)>;
    using FOnMouseButtonDoubleClick = TDelegate<void(ItemType)>;

    SLATE_BEGIN_ARGS(SListView) : _ListItemsSource(nullptr), _SelectionMode(ESelectionMode::Single) {}
    // The list keeps only this pointer, so the vector must outlive the list or be replaced through
    // SetListItemsSource. Changes to the vector show up after a call to RequestListRefresh.
    SLATE_ARGUMENT(const std::vector<ItemType>*, ListItemsSource)
    SLATE_STYLE_ARGUMENT(FTableViewStyle, ListViewStyle)
    SLATE_EVENT(FOnGenerateRow, OnGenerateRow)
    SLATE_EVENT(FOnSelectionChanged, OnSelectionChanged)
    SLATE_EVENT(FOnMouseButtonDoubleClick, OnMouseButtonDoubleClick)
    SLATE_ARGUMENT(ESelectionMode::Type, SelectionMode)
    SLATE_ARGUMENT(EVisibility, ScrollbarVisibility)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs)
    {
        ItemsSource = InArgs._ListItemsSource;
        Style = InArgs._ListViewStyle ? InArgs._ListViewStyle
                                      : &FCoreStyle::Get().GetWidgetStyle<FTableViewStyle>("ListView");
        OnGenerateRow = InArgs._OnGenerateRow;
        OnSelectionChanged = InArgs._OnSelectionChanged;
        OnDoubleClick = InArgs._OnMouseButtonDoubleClick;
        SelectionMode = InArgs._SelectionMode;
        // Regenerate fills ScrollBox and calls OnGenerateRow, so the box and the delegates must be
        // in place before it runs.
        SetContent(SAssignNew(ScrollBox, SScrollBox).ScrollBarVisibility(InArgs._ScrollbarVisibility));
        Regenerate();
    }

    void SetListItemsSource(const std::vector<ItemType>* InSource)
    {
        ItemsSource = InSource;
        RequestListRefresh();
    }
    // Rows are made at once, so the next layout already measures them.
    void RequestListRefresh() { Regenerate(); }
    void RebuildList() { Regenerate(); }
    // Selection holds at most one item, so the count is 0 or 1.
    int32 GetNumItemsSelected() const { return Selected ? 1 : 0; }
    std::vector<ItemType> GetSelectedItems() const
    {
        return Selected ? std::vector<ItemType>{*Selected} : std::vector<ItemType>{};
    }
    bool IsItemSelected(const ItemType& Item) const { return Selected && *Selected == Item; }
    // Selecting the item that is already selected does nothing, so a repeated click raises no
    // second event. The item is not looked up in the source here.
    void SetSelection(const ItemType& Item, ESelectInfo::Type SelectInfo = ESelectInfo::Direct)
    {
        if (SelectionMode == ESelectionMode::None || IsItemSelected(Item))
        {
            return;
        }
        // Stored before the delegate runs, so a handler that queries the list sees the new
        // selection.
        Selected = Item;
        OnSelectionChanged.ExecuteIfBound(Item, SelectInfo);
    }
    void ClearSelection()
    {
        if (Selected)
        {
            Selected.reset();
            // Listeners get a default-constructed item as the sign that nothing is selected; for a
            // pointer type that is null. Nothing is sent if there was no selection.
            OnSelectionChanged.ExecuteIfBound(ItemType{}, ESelectInfo::Direct);
        }
    }
    // Only remembers the item; a later request before the next Tick replaces it.
    void RequestScrollIntoView(const ItemType& Item) { PendingScrollItem = Item; }
    void ScrollToTop()
    {
        // Drops a waiting request, which would otherwise scroll away from the top again on the
        // next Tick.
        PendingScrollItem.reset();
        ScrollBox->ScrollToStart();
    }
    std::shared_ptr<ITableRow> WidgetFromItem(const ItemType& Item) const
    {
        const int32 Index = IndexOf(Item);
        return Index >= 0 && Index < static_cast<int32>(Rows.size()) ? Rows[static_cast<std::size_t>(Index)] : nullptr;
    }
    int32 GetNumGeneratedChildren() const { return static_cast<int32>(Rows.size()); }

    bool SupportsKeyboardFocus() const override { return true; }
    bool IsInteractable() const override { return IsEnabled(); }

    void Tick(const FGeometry&, double, float) override
    {
        if (PendingScrollItem)
        {
            if (const std::shared_ptr<ITableRow> Row = WidgetFromItem(*PendingScrollItem))
            {
                ScrollBox->ScrollDescendantIntoView(Row->AsWidget());
            }
            // Cleared even when no row was found, so a request for an absent item is tried once
            // and not every frame.
            PendingScrollItem.reset();
        }
    }

    // Moves the selection by one item and scrolls to it. With three items and index 2 selected,
    // Down gives 3, which is out of range, so the key is left unhandled.
    FReply OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent) override
    {
        const FKey& Key = InKeyEvent.GetKey();
        int32 Step = 0;
        if (Key == EKeys::Up || Key == EKeys::Gamepad_DPad_Up || Key == EKeys::Gamepad_LeftStick_Up)
        {
            Step = -1;
        }
        else if (Key == EKeys::Down || Key == EKeys::Gamepad_DPad_Down || Key == EKeys::Gamepad_LeftStick_Down)
        {
            Step = 1;
        }
        if (Step == 0 || !ItemsSource || ItemsSource->empty())
        {
            return FReply::Unhandled();
        }
        const int32 Current = Selected ? IndexOf(*Selected) : -1;
        // With no selection, or a selected item no longer in the source, either direction starts
        // at the first item.
        const int32 Next = Current < 0 ? 0 : Current + Step;
        if (Next < 0 || Next >= static_cast<int32>(ItemsSource->size()))
        {
            // At either end the key moves on (navigation out of the list).
            return FReply::Unhandled();
        }
        // Held by value because the selection handler may change the source vector, and the item
        // is still needed for the scroll request.
        const ItemType Item = (*ItemsSource)[static_cast<std::size_t>(Next)];
        SetSelection(Item, ESelectInfo::OnNavigation);
        RequestScrollIntoView(Item);
        return FReply::Handled();
    }

    void Private_OnRowClicked(int32 RowIndex, ESelectInfo::Type SelectInfo) override
    {
        // The source may have shrunk since the row was made, so a row's index is checked before it
        // is used.
        if (ItemsSource && RowIndex >= 0 && RowIndex < static_cast<int32>(ItemsSource->size()))
        {
            SetSelection((*ItemsSource)[static_cast<std::size_t>(RowIndex)], SelectInfo);
        }
    }
    void Private_OnRowDoubleClicked(int32 RowIndex) override
    {
        if (ItemsSource && RowIndex >= 0 && RowIndex < static_cast<int32>(ItemsSource->size()))
        {
            OnDoubleClick.ExecuteIfBound((*ItemsSource)[static_cast<std::size_t>(RowIndex)]);
        }
    }
    // Compares item values, so if equal items occur twice in the source, both rows count as
    // selected.
    bool Private_IsRowSelected(int32 RowIndex) const override
    {
        return Selected && ItemsSource && RowIndex >= 0 && RowIndex < static_cast<int32>(ItemsSource->size()) &&
               (*ItemsSource)[static_cast<std::size_t>(RowIndex)] == *Selected;
    }

    std::shared_ptr<SScrollBox> GetScrollBox() const { return ScrollBox; }

protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override
    {
        FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(),
                                   &Style->BackgroundBrush, GetDrawEffects(bParentEnabled),
                                   InWidgetStyle.GetColorAndOpacityTint());
        // Content starts one layer up so that the background box stays behind the rows.
        return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1,
                                        InWidgetStyle, bParentEnabled);
    }

private:
    // A linear search that returns the first match, or -1 when the item or the source is missing.
    int32 IndexOf(const ItemType& Item) const
    {
        if (!ItemsSource)
        {
            return -1;
        }
        const auto Found = std::find(ItemsSource->begin(), ItemsSource->end(), Item);
        return Found == ItemsSource->end() ? -1 : static_cast<int32>(Found - ItemsSource->begin());
    }
    // Throws away the rows and builds one per item, so the cost grows with the whole source and
    // not with the visible part. Widget state kept in old rows is lost.
    void Regenerate()
    {
        ScrollBox->ClearChildren();
        Rows.clear();
        if (!ItemsSource || !OnGenerateRow.IsBound())
        {
            return;
        }
        // shared_from_this needs the list to be owned by a shared_ptr already, so this can't run
        // from a constructor.
        const std::shared_ptr<STableViewBase> Self = std::static_pointer_cast<STableViewBase>(shared_from_this());
        for (std::size_t Index = 0; Index < ItemsSource->size(); ++Index)
        {
            std::shared_ptr<ITableRow> Row = OnGenerateRow.Execute((*ItemsSource)[Index], Self);
            if (!Row)
            {
                continue;
            }
            // The index is the item's place in the source, which is what the row's callbacks send
            // back.
            Row->SetIndexInList(static_cast<int32>(Index));
            // Rows built without an owner get it here; other ITableRow types must know their list
            // by themselves.
            if (auto* const TableRow = dynamic_cast<STableRow<ItemType>*>(Row.get()))
            {
                TableRow->SetOwnerTable(Self);
            }
            ScrollBox->AddSlot()[Row->AsWidget()];
            Rows.push_back(std::move(Row));
        }
        // A selected item that left the source is forgotten.
        if (Selected && IndexOf(*Selected) < 0)
        {
            // Done without calling OnSelectionChanged, unlike ClearSelection.
            Selected.reset();
        }
    }

    // Not owned.
    const std::vector<ItemType>* ItemsSource = nullptr;
    const FTableViewStyle* Style = nullptr;
    FOnGenerateRow OnGenerateRow;
    FOnSelectionChanged OnSelectionChanged;
    FOnMouseButtonDoubleClick OnDoubleClick;
    ESelectionMode::Type SelectionMode = ESelectionMode::Single;
    std::shared_ptr<SScrollBox> ScrollBox;
    std::vector<std::shared_ptr<ITableRow>> Rows;
    // A copy of the selected item; empty means no selection.
    std::optional<ItemType> Selected;
    std::optional<ItemType> PendingScrollItem;
};
