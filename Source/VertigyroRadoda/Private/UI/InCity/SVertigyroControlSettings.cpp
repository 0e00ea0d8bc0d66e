/*
 * Lets the player rebind the game's inputs on a copy of the mappings, which reaches the game only
 * on OK. Construct captures the current mappings, builds one list row per mapping and keeps a
 * second copy for Cancel. Choosing a row arms it by storing its index, and the next key or mouse
 * button goes to that mapping and disarms it. The armed index steers the rest: it decides what the
 * instructions say, how the row's key cell looks and whether input is bound or treated as
 * navigation. Row items hold indexes into the edited list, so replacing that list calls for
 * rebuilding them.
 */
#include "UI/InCity/SVertigyroControlSettings.h"

#include "Slate/Input/Events.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Styling/SlateTypes.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "Slate/Widgets/Views/SListView.h"
#include "UI/Pickers/VertigyroPickerFrame.h"

namespace
{
constexpr int32 RowFontPx = 15;
constexpr int32 InstructionsFontPx = 16;
constexpr int32 ButtonFontPx = 16;
const FLinearColor ListBackgroundColor(0.72f, 0.74f, 0.72f, 0.82f);
const FLinearColor OddRowColor(0.0f, 0.0f, 0.0f, 0.06f);
const FLinearColor InstructionsColor(0.86f, 0.9f, 0.76f, 1.0f);

// All rectangles here are page coordinates, used as they stand.
const FSlateRect ArtRect(23, 23, 617, 458);
const FSlateRect ListRect(67, 59, 573, 247);
const FSlateRect InstructionsRect(63, 267, 579, 355);
const FSlateRect ListAllRect(349, 369, 449, 397);
const FSlateRect DefaultsRect(467, 369, 567, 397);
const FSlateRect OkRect(349, 403, 449, 431);
const FSlateRect CancelRect(467, 403, 567, 431);

// Works on a copy of the core list style, so the new background does not reach other lists that
// use the shared one.
std::shared_ptr<FTableViewStyle> MakeListStyle()
{
    auto Style = std::make_shared<FTableViewStyle>(FCoreStyle::Get().GetWidgetStyle<FTableViewStyle>("ListView"));
    Style->BackgroundBrush = FSlateColorBrush(ListBackgroundColor);
    return Style;
}

// The pickers' bands, with every other row shaded and the page's own text colour.
std::shared_ptr<FTableRowStyle> MakeRowStyle()
{
    std::shared_ptr<FTableRowStyle> Style = MakePickerRowStyle();
    Style->OddRowBackgroundBrush = FSlateColorBrush(OddRowColor);
    Style->TextColor = SVertigyroControlSettings::RowTextColor;
    Style->SelectedTextColor = SVertigyroControlSettings::RowTextColor;
    return Style;
}
} // namespace

SVertigyroControlSettings::~SVertigyroControlSettings() = default;

void SVertigyroControlSettings::Construct(const FArguments& InArgs)
{
    Art = InArgs._Art;
    OnAccepted = InArgs._OnAccepted;
    OnCancelled = InArgs._OnCancelled;
    CaptureCurrentMappings(EditedMappings);
    // Taken before any edit, so Cancel can put back the mappings the page opened with.
    SnapshotMappings = EditedMappings;

    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    AddPageSlot(*Canvas, ArtRect, MakeArtImage(Art, ArtName));
    // The list and its rows are given plain pointers to these styles, so the members must hold
    // them for as long as the list exists.
    ListStyle = MakeListStyle();
    RowStyle = MakeRowStyle();
    // Runs before the list is created, which is why the function must cope with a list that is
    // still null.
    RebuildRowItems();
    // The list reads its items through a pointer to the member, so later changes to the rows need
    // only a refresh request.
    MappingList = SNew(SListView<FRowItem>)
                      .ListItemsSource(&RowItems)
                      .ListViewStyle(ListStyle.get())
                      .SelectionMode(ESelectionMode::Single)
                      .OnGenerateRow_Lambda([this](FRowItem Item, const std::shared_ptr<STableViewBase>& Owner)
                                            { return GenerateMappingRow(std::move(Item), Owner); })
                      .OnMouseButtonDoubleClick_Lambda([this](FRowItem Item) { HandleRowDoubleClicked(Item); });
    AddPageSlot(*Canvas, ListRect, MappingList);
    InstructionsText = SNew(STextBlock)
                           .Visibility(EVisibility::HitTestInvisible)
                           .AutoWrapText(true)
                           .Font(MakePageFont(InstructionsFontPx, false))
                           .ColorAndOpacity(InstructionsColor);
    AddPageSlot(*Canvas, InstructionsRect, InstructionsText);

    struct FButton
    {
        FText Caption;
        FSlateRect Rect;
        FReply (SVertigyroControlSettings::*Click)();
    };
    const FButton Buttons[] = {
        {NSLOCTEXT("VertigyroControlSettings", "ListAll", "List All"), ListAllRect,
         &SVertigyroControlSettings::HandleListAllClicked},
        {NSLOCTEXT("VertigyroControlSettings", "Defaults", "Defaults"), DefaultsRect,
         &SVertigyroControlSettings::HandleDefaultsClicked},
        {NSLOCTEXT("VertigyroControlSettings", "Ok", "OK"), OkRect, &SVertigyroControlSettings::HandleOkClicked},
        {NSLOCTEXT("VertigyroControlSettings", "Cancel", "Cancel"), CancelRect,
         &SVertigyroControlSettings::HandleCancelClicked},
    };
    for (const FButton& Button : Buttons)
    {
        // Copied out of the array because the lambda outlives it: the array ends with this
        // function, while the button may be clicked long after.
        const auto Click = Button.Click;
        AddPageSlot(*Canvas, Button.Rect,
                    MakeArtButton(Art, Button.Caption, ButtonFontPx,
                                  FOnClicked::CreateLambda([this, Click] { return (this->*Click)(); }), ButtonStyles));
    }
    SVertigyroNavigableMenu::Construct(SVertigyroNavigableMenu::FArguments()[MakeScaledPage(Canvas)]);
    // Fills the text block, which was created empty; with nothing armed it shows the general
    // instructions.
    RefreshInstructions();
}

// Each item is a shared index, not a copy of the mapping, so a row shows later edits to its
// mapping without a new item. Three mappings give the items 0, 1 and 2.
void SVertigyroControlSettings::RebuildRowItems()
{
    RowItems.clear();
    RowItems.reserve(EditedMappings.size());
    for (int32 Index = 0; Index < static_cast<int32>(EditedMappings.size()); ++Index)
    {
        RowItems.push_back(std::make_shared<int32>(Index));
    }
    if (MappingList)
    {
        MappingList->RequestListRefresh();
    }
}

void SVertigyroControlSettings::RefreshInstructions()
{
    if (!InstructionsText)
    {
        return;
    }
    if (ArmedIndex == NotArmed)
    {
        InstructionsText->SetText(NSLOCTEXT(
            "VertigyroControlSettings", "Instructions",
            "Instructions:\nClick a command to change it, then press the key or button you want. A binding another "
            "command already owns is shown in red. Defaults puts back the bindings the game shipped with."));
        return;
    }
    // An armed index that is no longer in the list gives an empty label instead of reading past
    // the end.
    const FText Label = IsInList(ArmedIndex)
                            ? GetMappingLabel(EditedMappings[ArmedIndex].Name, EditedMappings[ArmedIndex].bIsAxis,
                                              EditedMappings[ArmedIndex].Scale)
                            : FText::GetEmpty();
    InstructionsText->SetText(FText::Format(NSLOCTEXT("VertigyroControlSettings", "RebindArmed",
                                                      "Press a key or button for {0}, or Escape to leave it alone."),
                                            Label));
}

std::shared_ptr<ITableRow>
SVertigyroControlSettings::GenerateMappingRow(FRowItem Item, const std::shared_ptr<STableViewBase>& OwnerTable)
{
    // A null item gets the index that means nothing is armed, which leads to empty texts instead
    // of a list access.
    const int32 Index = Item ? *Item : NotArmed;
    const FText Label = IsInList(Index) ? GetMappingLabel(EditedMappings[Index].Name, EditedMappings[Index].bIsAxis,
                                                          EditedMappings[Index].Scale)
                                        : FText::GetEmpty();
    // The label is fixed when the row is made, but the key text and its colour are asked for
    // through lambdas. Arming or binding therefore shows up in rows that already exist.
    return SNew(STableRow<FRowItem>, OwnerTable)
        .Style(RowStyle.get())
        .Padding(FMargin(8.0f, 1.0f, 8.0f, 1.0f))
            [SNew(SHorizontalBox) +
             SHorizontalBox::Slot().FillWidth(0.62f).VAlign(VAlign_Center)
                 [SNew(STextBlock).Text(Label).Font(MakePageFont(RowFontPx, false)).ColorAndOpacity(RowTextColor)] +
             SHorizontalBox::Slot().FillWidth(0.38f).VAlign(
                 VAlign_Center)[SNew(STextBlock)
                                    .Text_Lambda([this, Index] { return GetRowKeyText(Index); })
                                    .ColorAndOpacity_Lambda([this, Index] { return GetRowKeyColor(Index); })
                                    .Font(MakePageFont(RowFontPx, true))]];
}

FText SVertigyroControlSettings::GetRowKeyText(int32 Index) const
{
    // The second test matters for a row made from a null item: its index equals the armed index
    // whenever nothing is armed, and it would otherwise ask for a key.
    if (Index == ArmedIndex && ArmedIndex != NotArmed)
    {
        return NSLOCTEXT("VertigyroControlSettings", "PressAKey", "press a key...");
    }
    return IsInList(Index) ? EditedMappings[Index].Key.GetDisplayName(true) : FText::GetEmpty();
}

FSlateColor SVertigyroControlSettings::GetRowKeyColor(int32 Index) const
{
    if (Index == ArmedIndex && ArmedIndex != NotArmed)
    {
        return ArmedKeyColor;
    }
    // Checked against the whole edited list each time, so binding a key that another command uses
    // also recolours that command's row, and changing either one clears both. The armed colour
    // above takes precedence over a conflict.
    return IsMappingInConflict(EditedMappings, Index) ? ConflictKeyColor : RowTextColor;
}

// Arming a second row simply moves the armed state, since only one index is kept; the first row
// shows its old key again.
void SVertigyroControlSettings::Arm(int32 Index)
{
    ArmedIndex = Index;
    RefreshInstructions();
}

void SVertigyroControlSettings::Bind(const FKey& Key)
{
    if (!IsInList(ArmedIndex))
    {
        return;
    }
    // A key that another command already has is accepted. The clash is only shown by colour, and
    // the other mapping is left alone.
    EditedMappings[ArmedIndex].Key = Key;
    ArmedIndex = NotArmed;
    RefreshInstructions();
    if (MappingList)
    {
        MappingList->RequestListRefresh();
    }
}

void SVertigyroControlSettings::HandleRowDoubleClicked(FRowItem Item)
{
    if (Item && IsInList(*Item))
    {
        Arm(*Item);
    }
}

FReply SVertigyroControlSettings::HandleListAllClicked()
{
    // Drops a pending rebind without changing its key. Selecting the first row afterwards means
    // that pressing Enter arms that row.
    ArmedIndex = NotArmed;
    if (MappingList && !RowItems.empty())
    {
        MappingList->ScrollToTop();
        MappingList->SetSelection(RowItems.front(), ESelectInfo::Direct);
    }
    RefreshInstructions();
    return FReply::Handled();
}

FReply SVertigyroControlSettings::HandleDefaultsClicked()
{
    // Loaded into a separate list so that a failed load leaves the edits and any armed row as they
    // were. On success the defaults are still only edits: OK applies them and Cancel discards
    // them.
    FVertigyroInputMappingList Defaults;
    if (LoadDefaultMappings(Defaults))
    {
        EditedMappings = std::move(Defaults);
        ArmedIndex = NotArmed;
        // The defaults may hold a different number of mappings, so the old row indexes cannot be
        // kept.
        RebuildRowItems();
        RefreshInstructions();
    }
    return FReply::Handled();
}

FReply SVertigyroControlSettings::HandleOkClicked()
{
    ApplyAndClose();
    return FReply::Handled();
}

FReply SVertigyroControlSettings::HandleCancelClicked()
{
    RestoreAndCancel();
    return FReply::Handled();
}

void SVertigyroControlSettings::ApplyAndClose()
{
    // The mappings are applied before the delegate runs, so whoever handles it already finds the
    // new bindings in place.
    ApplyMappings(EditedMappings);
    OnAccepted.ExecuteIfBound();
}

void SVertigyroControlSettings::RestoreAndCancel()
{
    // Nothing was applied to the game while editing, so resetting the page's own copy is enough.
    EditedMappings = SnapshotMappings;
    OnCancelled.ExecuteIfBound();
}

FReply SVertigyroControlSettings::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
    const FKey& Key = InKeyEvent.GetKey();
    // While a row is armed every key is consumed here, so Enter or an arrow key can be bound
    // instead of closing the page or moving the selection. Escape is the exception: it only
    // disarms, and a second press then cancels the page.
    if (ArmedIndex != NotArmed)
    {
        if (Key == EKeys::Escape)
        {
            ArmedIndex = NotArmed;
            RefreshInstructions();
        }
        else
        {
            Bind(Key);
        }
        return FReply::Handled();
    }
    if (Key == EKeys::Escape)
    {
        RestoreAndCancel();
        return FReply::Handled();
    }
    if (Key == EKeys::Enter)
    {
        // Enter does one of two things. With no row selected it accepts the page like OK, and with
        // a row selected it arms that row. Single selection means the first item is the only one.
        const std::vector<FRowItem> Selected = MappingList ? MappingList->GetSelectedItems() : std::vector<FRowItem>{};
        if (Selected.empty() || !Selected.front())
        {
            ApplyAndClose();
        }
        else if (IsInList(*Selected.front()))
        {
            Arm(*Selected.front());
        }
        return FReply::Handled();
    }
    // Remaining keys go to the base menu, but only while nothing is armed.
    return SVertigyroNavigableMenu::OnKeyDown(MyGeometry, InKeyEvent);
}

// Mouse buttons can be bound just like keys: while a row is armed, a press that reaches the page
// becomes the new binding and is consumed. Otherwise the base menu handles the press as usual.
FReply SVertigyroControlSettings::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (ArmedIndex == NotArmed)
    {
        return SVertigyroNavigableMenu::OnMouseButtonDown(MyGeometry, MouseEvent);
    }
    Bind(MouseEvent.GetEffectingButton());
    return FReply::Handled();
}
