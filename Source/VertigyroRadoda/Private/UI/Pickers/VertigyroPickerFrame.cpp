#include "UI/Pickers/VertigyroPickerFrame.h"

#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Text/STextBlock.h"

namespace
{
constexpr int32 TitleFontPx = 16;
constexpr int32 ButtonFontPx = 14;
constexpr int32 EmptyTextFontPx = 17;
const FLinearColor TitleColor(0.90f, 0.93f, 0.98f, 1.0f);
const FLinearColor ArtTextColor(0.08f, 0.08f, 0.09f, 1.0f);
const FLinearColor PlainTextColor(0.918f, 0.937f, 0.604f, 1.0f);
} // namespace

void AddPickerFrame(SConstraintCanvas& Canvas, UVertigyroHangarArt* Art, const FText& Title)
{
    AddPageSlot(Canvas, FSlateRect(65, 22, 575, 458), MakeArtImage(Art, VertigyroPickerFrame::ArtName));
    AddPageSlot(Canvas, FSlateRect(139, 60, 501, 97),
                SNew(SBox).VAlign(VAlign_Center)[SNew(STextBlock)
                                                     .Text(Title)
                                                     .Justification(ETextJustify::Center)
                                                     .Font(MakePageFont(TitleFontPx, true))
                                                     .ColorAndOpacity(TitleColor)]);
}

void AddPickerOpenButton(SConstraintCanvas& Canvas, UVertigyroHangarArt* Art, const FText& Caption, FOnClicked OnOpen,
                         FVertigyroButtonStyleList& ButtonStyles)
{
    AddPageSlot(Canvas, FSlateRect(414, 388, 514, 416),
                MakeArtButton(Art, Caption, ButtonFontPx, OnOpen, ButtonStyles));
}

void AddPickerCancelButton(SConstraintCanvas& Canvas, UVertigyroHangarArt* Art, FOnClicked OnCancel,
                           FVertigyroButtonStyleList& ButtonStyles)
{
    AddPageSlot(Canvas, FSlateRect(308, 388, 408, 416),
                MakeArtButton(Art, NSLOCTEXT("VertigyroPickerFrame", "Cancel", "Cancel"), ButtonFontPx, OnCancel,
                              ButtonStyles));
}

std::shared_ptr<SWidget> MakePickerEmptyText(UVertigyroHangarArt* Art, const FText& Text)
{
    const bool bOnArt = HasOriginalArt(Art, VertigyroPickerFrame::ArtName);
    return SNew(STextBlock)
        .Text(Text)
        .Justification(ETextJustify::Center)
        .AutoWrapText(true)
        .WrappingPolicy(ETextWrappingPolicy::AllowPerCharacterWrapping)
        .LineHeightPercentage(1.15f)
        .Font(MakePageFont(EmptyTextFontPx, false))
        .ColorAndOpacity(bOnArt ? ArtTextColor : PlainTextColor);
}
