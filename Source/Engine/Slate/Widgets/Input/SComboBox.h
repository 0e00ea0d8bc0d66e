/*
 * Drops a list of caller-owned options from a button and remembers the one picked. Construct
 * builds the list once and hangs it on a menu anchor around the button. Button clicks and keys
 * then go through SetIsOpen, which keeps the menu, the highlighted row and keyboard focus in step.
 * A choice arrives in Pick from a row click or from Enter, and goes on to Selected and
 * OnSelectionChanged. Construct has to run before opening, closing or refreshing, because those
 * use List and Anchor unchecked.
 */
#pragma once

#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Input/SComboBoxBase.h"
#include "Slate/Widgets/Input/SMenuAnchor.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Views/SListView.h"

// A button showing the current choice that opens a drop-down list of OptionsSource below it. A
// click or Enter toggles the list; in the list, Up and Down move the selection, Enter or a click
// picks it (OnSelectionChanged, then the list closes).
template <typename OptionType> class SComboBox : public SComboBoxBase
{
public:
    using FOnGenerateWidget = TDelegate<std::shared_ptr<SWidget>(OptionType)>;
    using FOnSelectionChanged = TDelegate<void(OptionType, ESelectInfo::Type)>;

    SLATE_BEGIN_ARGS(SComboBox)
        : _ComboBoxStyle(nullptr), _OptionsSource(nullptr), _IsFocusable(true), _MaxListHeight(300.0f)
    {
    }
    SLATE_STYLE_ARGUMENT(FComboBoxStyle, ComboBoxStyle)
    SLATE_ARGUMENT(const std::vector<OptionType>*, OptionsSource)
    SLATE_EVENT(FOnGenerateWidget, OnGenerateWidget)
    SLATE_EVENT(FOnSelectionChanged, OnSelectionChanged)
    SLATE_EVENT(FSimpleDelegate, OnComboBoxOpening)
    SLATE_ARGUMENT(std::optional<OptionType>, InitiallySelectedItem)
    SLATE_ARGUMENT(bool, IsFocusable)
    SLATE_ARGUMENT(float, MaxListHeight)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs)
    {
        Style = InArgs._ComboBoxStyle ? InArgs._ComboBoxStyle
                                      : &FCoreStyle::Get().GetWidgetStyle<FComboBoxStyle>("ComboBox");
        // A plain pointer, also handed to the list below, so the vector must outlive this widget.
        // After editing it in place, call RefreshOptions or let the next opening refresh the rows.
        OptionsSource = InArgs._OptionsSource;
        OnGenerateWidget = InArgs._OnGenerateWidget;
        OnSelectionChanged = InArgs._OnSelectionChanged;
        OnComboBoxOpening = InArgs._OnComboBoxOpening;
        // Stored directly instead of through SetSelectedItem, so the starting choice raises no
        // OnSelectionChanged.
        Selected = InArgs._InitiallySelectedItem;
        bIsFocusable = InArgs._IsFocusable;
        MaxListHeight = InArgs._MaxListHeight;

        // The row and selection lambdas capture a plain this, so the list must not be used after
        // the combo box is gone.
        SAssignNew(List, SListView<OptionType>)
            .ListItemsSource(OptionsSource)
            .OnGenerateRow_Lambda(
                [this](OptionType Item, const std::shared_ptr<STableViewBase>& Owner) -> std::shared_ptr<ITableRow>
                {
                    // With no generator bound, each option still gets a row, but an empty one.
                    std::shared_ptr<SWidget> Content =
                        OnGenerateWidget.IsBound() ? OnGenerateWidget.Execute(Item) : SNullWidget::NullWidget;
                    return SNew(STableRow<OptionType>, Owner).Padding(FMargin(4.0f, 2.0f))[Content];
                })
            .OnSelectionChanged_Lambda(
                [this](OptionType Item, ESelectInfo::Type SelectInfo)
                {
                    // Clicking picks at once; moving with the keys waits for Enter.
                    if (SelectInfo == ESelectInfo::OnMouseClick)
                    {
                        Pick(Item, SelectInfo);
                    }
                });
        const std::shared_ptr<SWidget> MenuContent =
            SNew(SBorder)
                .BorderImage(&Style->MenuBackground)
                .Padding(FMargin(1.0f))[SNew(SBox).MaxDesiredHeight(std::optional<float>(MaxListHeight))[List]];
        // The button refuses focus so that the combo box itself holds it and its OnKeyDown sees
        // the keys.
        SetContent(
            SAssignNew(Anchor, SMenuAnchor)
                .MenuContent(MenuContent)
                .Placement(
                    MenuPlacement_ComboBox)[SNew(SButton)
                                                .ButtonStyle(&Style->ButtonStyle)
                                                .IsFocusable(false)
                                                .OnClicked_Lambda([this] { return ToggleOpen(); })[InArgs._Content]]);
    }

    bool SupportsKeyboardFocus() const override { return bIsFocusable; }
    bool IsInteractable() const override { return IsEnabled(); }
    bool IsOpen() const override { return Anchor->IsOpen(); }
    void SetIsOpen(bool bOpen) override
    {
        if (bOpen && !IsOpen())
        {
            // Runs before the refresh, so an owner can refill the options vector here and have
            // this same opening show them.
            OnComboBoxOpening.ExecuteIfBound();
            List->RequestListRefresh();
            if (Selected)
            {
                // Direct marks this as a highlight, not a choice: the list's handler reacts to
                // OnMouseClick alone, so opening neither picks nor closes.
                List->SetSelection(*Selected, ESelectInfo::Direct);
                List->RequestScrollIntoView(*Selected);
            }
        }
        // The false keeps the anchor from focusing the menu's outer border; the list inside it is
        // focused below instead.
        Anchor->SetIsOpen(bOpen, false);
        if (bOpen && FSlateApplication::IsInitialized())
        {
            FSlateApplication::Get().SetKeyboardFocus(List, EFocusCause::SetDirectly);
        }
        else if (!bOpen && FSlateApplication::IsInitialized() && bIsFocusable)
        {
            // Hands focus back to the combo box so that the next Enter reaches it and can reopen
            // the list.
            FSlateApplication::Get().SetKeyboardFocus(shared_from_this(), EFocusCause::SetDirectly);
        }
    }
    const std::optional<OptionType>& GetSelectedItem() const { return Selected; }
    // Notifies the owner with Direct but leaves the list alone; the row is highlighted at the next
    // opening. The item is not checked against the options.
    void SetSelectedItem(const OptionType& Item)
    {
        Selected = Item;
        OnSelectionChanged.ExecuteIfBound(Item, ESelectInfo::Direct);
    }
    // Silent: OnSelectionChanged does not run.
    void ClearSelection() { Selected.reset(); }
    void RefreshOptions() { List->RequestListRefresh(); }
    const std::shared_ptr<SListView<OptionType>>& GetListView() const { return List; }

    FReply OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent) override
    {
        const FKey& Key = InKeyEvent.GetKey();
        if (Key == EKeys::Enter || Key == EKeys::Virtual_Gamepad_Accept)
        {
            // With the list open but no row selected, Enter falls through to the toggle and just
            // closes it.
            if (IsOpen() && List->GetNumItemsSelected() > 0)
            {
                Pick(List->GetSelectedItems().front(), ESelectInfo::OnKeyPress);
                return FReply::Handled();
            }
            return ToggleOpen();
        }
        if (Key == EKeys::Escape && IsOpen())
        {
            SetIsOpen(false);
            return FReply::Handled();
        }
        return FReply::Unhandled();
    }

private:
    FReply ToggleOpen()
    {
        SetIsOpen(!IsOpen());
        return FReply::Handled();
    }
    void Pick(const OptionType& Item, ESelectInfo::Type SelectInfo)
    {
        // The choice is stored and the list closed before the owner is told, so the handler sees
        // the new GetSelectedItem, and focus it moves elsewhere is not pulled back by the closing.
        Selected = Item;
        SetIsOpen(false);
        OnSelectionChanged.ExecuteIfBound(Item, SelectInfo);
    }

    const FComboBoxStyle* Style = nullptr;
    const std::vector<OptionType>* OptionsSource = nullptr;
    FOnGenerateWidget OnGenerateWidget;
    FOnSelectionChanged OnSelectionChanged;
    FSimpleDelegate OnComboBoxOpening;
    std::optional<OptionType> Selected;
    std::shared_ptr<SListView<OptionType>> List;
    std::shared_ptr<SMenuAnchor> Anchor;
    float MaxListHeight = 300.0f;
    bool bIsFocusable = true;
};
