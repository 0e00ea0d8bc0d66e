/*
 * Builds the list page of city files: each path becomes an entry with a readable name, and the
 * chosen entry's path goes back through OnOpen. Selection, keys and the click handlers come from
 * the picker base, which calls OpenEntry and GenerateRow here.
 */
#include "UI/Pickers/SVertigyroUserCityPicker.h"

#include "OriginalData/Install/OriginalDataRoots.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "UI/Pickers/VertigyroCityDisplayName.h"

namespace
{
constexpr int32 RowFontPx = 17;
const FMargin RowPadding(6.0f, 1.0f, 6.0f, 1.0f);
// The long folder path of the missing-install text wraps inside its words.
constexpr float EmptyTextLineHeight = 1.15f;
// Pale yellow, readable on the plain panel that stands in for the dialog art.
const FLinearColor PlainPanelTextColor(0.918f, 0.937f, 0.604f, 1.0f);
} // namespace

SVertigyroUserCityPicker::~SVertigyroUserCityPicker() = default;

// Items is filled before AddListView runs, because the list view keeps a pointer to it and selects
// its first entry at once. Rows keep the order of CityFiles.
void SVertigyroUserCityPicker::Construct(const FArguments& InArgs)
{
    OnOpen = InArgs._OnOpen;
    OnCancel = InArgs._OnCancel;
    Items.reserve(InArgs._CityFiles.size());
    for (const std::string& Path : InArgs._CityFiles)
    {
        Items.push_back(std::make_shared<FVertigyroUserCityEntry>(
            FVertigyroUserCityEntry{Path, MakeCityDisplayName(Path, ReadCityNameFromFile(Path))}));
    }
    UVertigyroHangarArt* const Art = InArgs._Art;
    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    AddPickerFrame(*Canvas, Art, NSLOCTEXT("VertigyroUserCityPicker", "Title", "Open An Urbanex File"));
    // Without files no list view is made. ListView then stays null, so OK and Enter find nothing
    // to open and the page can only be cancelled.
    if (Items.empty())
    {
        const FText Empty =
            FText::Format(NSLOCTEXT("VertigyroUserCityPicker", "NoCities", "No .ux2 files found.\n\n{0}"),
                          MakeMissingOriginalGameDataText());
        // The text colour follows what is behind it: near-black on the art, pale yellow on the
        // plain panel.
        const bool bOnArt = HasOriginalArt(Art, VertigyroPickerFrame::ArtName);
        AddPageSlot(*Canvas, VertigyroPickerFrame::ListRect,
                    MakePickerEmptyText(Empty, bOnArt ? VertigyroPickerFrame::TextColor : PlainPanelTextColor,
                                        ETextWrappingPolicy::AllowPerCharacterWrapping, EmptyTextLineHeight));
    }
    else
    {
        AddListView(*Canvas);
    }
    AddPickerButton(*Canvas, Art, VertigyroPickerFrame::OpenButtonRect,
                    NSLOCTEXT("VertigyroUserCityPicker", "Ok", "OK"), MakeOpenClick(), ButtonStyles);
    AddPickerButton(*Canvas, Art, VertigyroPickerFrame::CancelButtonRect,
                    NSLOCTEXT("VertigyroUserCityPicker", "Cancel", "Cancel"), MakeCancelClick(), ButtonStyles);
    SVertigyroNavigableMenu::Construct(SVertigyroNavigableMenu::FArguments()[MakeScaledPage(Canvas)]);
}

void SVertigyroUserCityPicker::OpenEntry(const FVertigyroUserCityEntry& Entry)
{
    // The display name is for reading only; the path identifies the file.
    OnOpen.ExecuteIfBound(Entry.Path);
}

std::shared_ptr<ITableRow> SVertigyroUserCityPicker::GenerateRow(FItem Item,
                                                                 const std::shared_ptr<STableViewBase>& OwnerTable)
{
    // A null item gives a blank row instead of a null access.
    return MakeRow(OwnerTable, RowPadding, Item ? Item->DisplayName : std::string(), RowFontPx);
}
