#pragma once

#include "Core/Strings/Text.h"
#include "Input/Keys/Keys.h"
#include "Slate/Input/Events.h"
#include "Slate/Layout/SlateRect.h"
#include "Slate/Types/SlateDelegates.h"
#include "Slate/Types/SlateEnums.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "Slate/Widgets/Views/SListView.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include <memory>
#include <string>
#include <vector>

class SConstraintCanvas;
class SWidget;
class UVertigyroHangarArt;
struct FTableRowStyle;
struct FTableViewStyle;

// The frame the front-end pickers and the save-name dialog share on the original dialog art: its
// title, the list area, the buttons at the bottom right and the text shown when there is nothing
// to list.
namespace VertigyroPickerFrame
{
inline constexpr const char* ArtName = "MENU4.BMP";
inline constexpr int32 TitleFontPx = 16;
inline const FSlateRect ListRect(129, 117, 515, 355);
inline const FSlateRect OpenButtonRect(414, 388, 514, 416);
inline const FSlateRect CancelButtonRect(308, 388, 408, 416);
// Near-black, readable on the dialog art.
inline const FLinearColor TextColor(0.08f, 0.08f, 0.09f, 1.0f);
} // namespace VertigyroPickerFrame

void AddPickerFrame(SConstraintCanvas& Canvas, UVertigyroHangarArt* Art, const FText& Title,
                    int32 TitleFontPx = VertigyroPickerFrame::TitleFontPx);
void AddPickerButton(SConstraintCanvas& Canvas, UVertigyroHangarArt* Art, const FSlateRect& Rect, const FText& Caption,
                     FOnClicked OnClicked, FVertigyroButtonStyleList& ButtonStyles);
// Centred and wrapped at the list's width, in the list's place.
std::shared_ptr<STextBlock> MakePickerEmptyText(const FText& Text, const FLinearColor& Color,
                                                ETextWrappingPolicy::Type WrappingPolicy, float LineHeightPercentage);
// No background: the dialog art shows through the list.
std::shared_ptr<FTableViewStyle> MakePickerListStyle();
// A translucent blue band under the selected row, focused or not; a hovered row darkens slightly.
std::shared_ptr<FTableRowStyle> MakePickerRowStyle();

// The page both pickers are: a list of entries in single selection that opens the selected one
// on Enter, a double click or the open button, and backs out on Escape or Cancel.
template <typename EntryType> class TVertigyroPickerPage : public SVertigyroNavigableMenu
{
public:
    using FItem = std::shared_ptr<EntryType>;

    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override
    {
        const FKey& Key = InKeyEvent.GetKey();
        if (Key == EKeys::Escape)
        {
            return Cancel();
        }
        if (Key == EKeys::Enter)
        {
            OpenSelected();
            return FReply::Handled();
        }
        return SVertigyroNavigableMenu::OnKeyDown(MyGeometry, InKeyEvent);
    }

    // Opens the first selected entry; nothing on an empty page.
    void OpenSelected()
    {
        if (!ListView)
        {
            return;
        }
        const std::vector<FItem> Selected = ListView->GetSelectedItems();
        if (!Selected.empty() && Selected.front())
        {
            OpenEntry(*Selected.front());
        }
    }

    const std::vector<FItem>& GetItems() const { return Items; }
    const std::shared_ptr<SListView<FItem>>& GetListView() const { return ListView; }

protected:
    virtual void OpenEntry(const EntryType& Entry) = 0;
    virtual std::shared_ptr<ITableRow> GenerateRow(FItem Item, const std::shared_ptr<STableViewBase>& OwnerTable) = 0;

    // The list over Items at the list rectangle, its first entry selected.
    void AddListView(SConstraintCanvas& Canvas)
    {
        ListStyle = MakePickerListStyle();
        RowStyle = MakePickerRowStyle();
        ListView = SNew(SListView<FItem>)
                       .ListItemsSource(&Items)
                       .SelectionMode(ESelectionMode::Single)
                       .ListViewStyle(ListStyle.get())
                       .OnGenerateRow_Lambda([this](FItem Item, const std::shared_ptr<STableViewBase>& Owner)
                                             { return GenerateRow(std::move(Item), Owner); })
                       .OnMouseButtonDoubleClick_Lambda([this](FItem) { OpenSelected(); });
        AddPageSlot(Canvas, VertigyroPickerFrame::ListRect, ListView);
        if (!Items.empty())
        {
            ListView->SetSelection(Items.front(), ESelectInfo::Direct);
        }
    }

    // One line of text; names from files and saves are shown as they are, never as a format.
    std::shared_ptr<ITableRow> MakeRow(const std::shared_ptr<STableViewBase>& OwnerTable, const FMargin& Padding,
                                       const std::string& Text, int32 FontPx) const
    {
        return SNew(STableRow<FItem>, OwnerTable)
            .Style(RowStyle.get())
            .Padding(Padding)[SNew(STextBlock)
                                  .Text(FText::FromString(Text))
                                  .Font(MakePageFont(FontPx, false))
                                  .ColorAndOpacity(VertigyroPickerFrame::TextColor)];
    }

    FReply Cancel()
    {
        OnCancel.ExecuteIfBound();
        return FReply::Handled();
    }
    FOnClicked MakeOpenClick()
    {
        return FOnClicked::CreateLambda(
            [this]
            {
                OpenSelected();
                return FReply::Handled();
            });
    }
    FOnClicked MakeCancelClick()
    {
        return FOnClicked::CreateLambda([this] { return Cancel(); });
    }

    std::vector<FItem> Items;
    FSimpleDelegate OnCancel;
    std::shared_ptr<SListView<FItem>> ListView;
    std::shared_ptr<FTableViewStyle> ListStyle;
    std::shared_ptr<FTableRowStyle> RowStyle;
    FVertigyroButtonStyleList ButtonStyles;
};
