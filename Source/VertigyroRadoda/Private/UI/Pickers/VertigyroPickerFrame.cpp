/*
 * Supplies the parts the picker pages share: the framed art with its title, the buttons, the text
 * for an empty list and the list and row styles. Pages call these while they build their canvas.
 * The styles are returned as shared pointers because the list and row widgets are given raw
 * pointers to them, so the page must keep them as long as its list.
 */
#include "UI/Pickers/VertigyroPickerFrame.h"

#include "Slate/Styling/SlateTypes.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Text/STextBlock.h"

namespace
{
constexpr int32 ButtonFontPx = 14;
constexpr int32 EmptyTextFontPx = 17;
const FLinearColor TitleColor(0.90f, 0.93f, 0.98f, 1.0f);
const FLinearColor SelectedRowColor(0.20f, 0.34f, 0.55f, 0.45f);
const FLinearColor HoveredRowColor(0.0f, 0.0f, 0.0f, 0.12f);
} // namespace

// The art goes in first and the title over it. Both rectangles are centred on x = 320: (65 + 575)
// / 2 and (139 + 501) / 2.
void AddPickerFrame(SConstraintCanvas& Canvas, UVertigyroHangarArt* Art, const FText& Title, int32 TitleFontPx)
{
    AddPageSlot(Canvas, FSlateRect(65, 22, 575, 458), MakeArtImage(Art, VertigyroPickerFrame::ArtName));
    AddPageSlot(Canvas, FSlateRect(139, 60, 501, 97),
                SNew(SBox).VAlign(VAlign_Center)[SNew(STextBlock)
                                                     .Text(Title)
                                                     .Justification(ETextJustify::Center)
                                                     .Font(MakePageFont(TitleFontPx, true))
                                                     .ColorAndOpacity(TitleColor)]);
}

// The button's style goes into the caller's ButtonStyles, which the pages keep as a member beside
// their widgets.
void AddPickerButton(SConstraintCanvas& Canvas, UVertigyroHangarArt* Art, const FSlateRect& Rect, const FText& Caption,
                     FOnClicked OnClicked, FVertigyroButtonStyleList& ButtonStyles)
{
    AddPageSlot(Canvas, Rect, MakeArtButton(Art, Caption, ButtonFontPx, std::move(OnClicked), ButtonStyles));
}

std::shared_ptr<STextBlock> MakePickerEmptyText(const FText& Text, const FLinearColor& Color,
                                                ETextWrappingPolicy::Type WrappingPolicy, float LineHeightPercentage)
{
    return SNew(STextBlock)
        .Text(Text)
        .Justification(ETextJustify::Center)
        .AutoWrapText(true)
        .WrappingPolicy(WrappingPolicy)
        .LineHeightPercentage(LineHeightPercentage)
        .Font(MakePageFont(EmptyTextFontPx, false))
        .ColorAndOpacity(Color);
}

std::shared_ptr<FTableViewStyle> MakePickerListStyle()
{
    // A copy is changed, so the core style shared by other lists keeps its background.
    auto Style = std::make_shared<FTableViewStyle>(FCoreStyle::Get().GetWidgetStyle<FTableViewStyle>("ListView"));
    Style->BackgroundBrush = FSlateNoResource();
    return Style;
}

std::shared_ptr<FTableRowStyle> MakePickerRowStyle()
{
    auto Style = std::make_shared<FTableRowStyle>(FCoreStyle::Get().GetWidgetStyle<FTableRowStyle>("TableView.Row"));
    // Without this brush the focused row gets no frame of its own.
    Style->SelectorFocusedBrush = FSlateNoResource();
    // The active brushes are for a selected row while the list has focus, the inactive ones for
    // when it has not. Sharing one brush keeps the selection looking the same when focus moves to
    // a button.
    Style->ActiveBrush = FSlateColorBrush(SelectedRowColor);
    Style->ActiveHoveredBrush = Style->ActiveBrush;
    Style->InactiveBrush = Style->ActiveBrush;
    Style->InactiveHoveredBrush = Style->ActiveBrush;
    Style->EvenRowBackgroundBrush = FSlateNoResource();
    Style->OddRowBackgroundBrush = FSlateNoResource();
    Style->EvenRowBackgroundHoveredBrush = FSlateColorBrush(HoveredRowColor);
    Style->OddRowBackgroundHoveredBrush = Style->EvenRowBackgroundHoveredBrush;
    // The band is translucent over light art, so selected text stays dark too.
    Style->TextColor = VertigyroPickerFrame::TextColor;
    Style->SelectedTextColor = VertigyroPickerFrame::TextColor;
    return Style;
}
