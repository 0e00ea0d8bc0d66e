/*
 * Builds a page listing saved games and reports the chosen one by its slot name. Construct copies
 * the given summaries into shared items, lays out the frame, the list and the two buttons on a
 * canvas, and hands the finished page to the navigable menu base. The list then asks GenerateRow
 * for each row's text, and OpenEntry passes the choice to the OnOpen delegate; nothing is loaded
 * here.
 */
#include "UI/Pickers/SVertigyroSaveGamePicker.h"

#include "Core/Strings/Printf.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"

namespace
{
constexpr int32 RowFontPx = 8;
const FMargin RowPadding(6.0f, 2.0f, 6.0f, 2.0f);
} // namespace

SVertigyroSaveGamePicker::~SVertigyroSaveGamePicker() = default;

FText SVertigyroSaveGamePicker::GetTitle(bool bCareer)
{
    return bCareer ? NSLOCTEXT("VertigyroSaveGamePicker", "CareerTitle", "Open A Vertigyro Career Game")
                   : NSLOCTEXT("VertigyroSaveGamePicker", "UserTitle", "Open A Vertigyro User Game");
}

std::string SVertigyroSaveGamePicker::MakeRowText(const FVertigyroSaveSummary& Summary)
{
    // Cash 1200 and Score 340 appear as "$1200  |  340 pts". The time is shown to the minute and
    // labelled UTC.
    return Printf("%s  |  %s  |  $%d  |  %d pts  |  %s UTC", Summary.DisplayName.c_str(), Summary.CityLabel.c_str(),
                  Summary.Cash, Summary.Score, Summary.SavedAtUtc.ToString("%Y-%m-%d %H:%M").c_str());
}

void SVertigyroSaveGamePicker::Construct(const FArguments& InArgs)
{
    OnOpen = InArgs._OnOpen;
    OnCancel = InArgs._OnCancel;
    Items.reserve(InArgs._Saves.size());
    for (const FVertigyroSaveSummary& Summary : InArgs._Saves)
    {
        // Each row gets its own copy, so the picker does not depend on the caller's list after
        // construction.
        Items.push_back(std::make_shared<FVertigyroSaveSummary>(Summary));
    }
    UVertigyroHangarArt* const Art = InArgs._Art;
    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    AddPickerFrame(*Canvas, Art, GetTitle(InArgs._bCareer));
    // With no saves, a message takes the list's place, while both buttons are still added.
    if (Items.empty())
    {
        AddPageSlot(*Canvas, VertigyroPickerFrame::ListRect,
                    MakePickerEmptyText(
                        NSLOCTEXT("VertigyroSaveGamePicker", "NoSaves", "No compatible saved games were found."),
                        VertigyroPickerFrame::TextColor, ETextWrappingPolicy::DefaultWrapping, 1.0f));
    }
    else
    {
        AddListView(*Canvas);
    }
    AddPickerButton(*Canvas, Art, VertigyroPickerFrame::OpenButtonRect,
                    NSLOCTEXT("VertigyroSaveGamePicker", "Open", "Open"), MakeOpenClick(), ButtonStyles);
    AddPickerButton(*Canvas, Art, VertigyroPickerFrame::CancelButtonRect,
                    NSLOCTEXT("VertigyroSaveGamePicker", "Cancel", "Cancel"), MakeCancelClick(), ButtonStyles);
    // The base is constructed last because it takes the completed page as its content, which its
    // walks then search for items.
    SVertigyroNavigableMenu::Construct(SVertigyroNavigableMenu::FArguments()[MakeScaledPage(Canvas)]);
}

void SVertigyroSaveGamePicker::OpenEntry(const FVertigyroSaveSummary& Entry)
{
    // Only the slot name is passed on, and without a bound handler the call does nothing.
    OnOpen.ExecuteIfBound(Entry.SlotName);
}

std::shared_ptr<ITableRow> SVertigyroSaveGamePicker::GenerateRow(FItem Item,
                                                                 const std::shared_ptr<STableViewBase>& OwnerTable)
{
    // A null item gives a blank row instead of being dereferenced.
    return MakeRow(OwnerTable, RowPadding, Item ? MakeRowText(*Item) : std::string(), RowFontPx);
}
