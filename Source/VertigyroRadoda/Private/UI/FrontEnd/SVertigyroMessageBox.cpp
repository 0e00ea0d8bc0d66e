/*
 * Shows a message with a single OK button or a Yes and No pair, and reports the choice through
 * delegates. Construct picks the art layout when the box bitmap can be found and the plain panel
 * otherwise, then passes the scaled page to the base class. Both layouts get their buttons from
 * MakeAnswerButton, and clicks and keys alike end in Answer.
 */
#include "UI/FrontEnd/SVertigyroMessageBox.h"

#include "Slate/Input/Events.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Text/STextBlock.h"

namespace
{
constexpr int32 ButtonFontPx = 14;
constexpr int32 MessageFontPx = 18;
const FLinearColor ArtMessageColor(0.08f, 0.08f, 0.09f, 1.0f);
const FLinearColor PlainMessageColor(0.91765f, 0.93725f, 0.60392f, 1.0f);
const FLinearColor SeparatorColor(0.2f, 0.21f, 0.19f, 1.0f);

FText YesText()
{
    return NSLOCTEXT("VertigyroMessageBox", "Yes", "Yes");
}
FText NoText()
{
    return NSLOCTEXT("VertigyroMessageBox", "No", "No");
}
FText OkText()
{
    return NSLOCTEXT("VertigyroMessageBox", "Ok", "OK");
}
} // namespace

SVertigyroMessageBox::~SVertigyroMessageBox() = default;

void SVertigyroMessageBox::Construct(const FArguments& InArgs)
{
    // Set before a layout is built, because both builders read it to decide which buttons to make.
    bYesNo = InArgs._bYesNo;
    OnOk = InArgs._OnOk;
    OnYes = InArgs._OnYes;
    // A null Art also leads to the plain layout. Art is still passed on there, since the button
    // strip is looked up separately from the box bitmap.
    const std::shared_ptr<SWidget> Layout = HasOriginalArt(InArgs._Art, ArtName)
                                                ? BuildArtLayout(InArgs._Art, InArgs._Message)
                                                : BuildPlainLayout(InArgs._Art, InArgs._Message);
    SVertigyroNavigableMenu::Construct(SVertigyroNavigableMenu::FArguments()[MakeScaledPage(Layout)]);
}

// Only a true answer reaches OnYes. A delegate that was not bound is passed over silently.
void SVertigyroMessageBox::Answer(bool bYes) const
{
    (bYes ? OnYes : OnOk).ExecuteIfBound();
}

std::shared_ptr<SButton> SVertigyroMessageBox::MakeAnswerButton(UVertigyroHangarArt* Art, const FText& Caption,
                                                                bool bYes)
{
    // The lambda holds a bare this pointer, so the button must not be clicked after the box is
    // destroyed.
    return MakeArtButton(Art, Caption, ButtonFontPx,
                         FOnClicked::CreateLambda(
                             [this, bYes]
                             {
                                 Answer(bYes);
                                 return FReply::Handled();
                             }),
                         ButtonStyles);
}

std::shared_ptr<SWidget> SVertigyroMessageBox::BuildArtLayout(UVertigyroHangarArt* Art, const FText& Message)
{
    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    // The rectangles are left, top, right and bottom in page units. The art is therefore 465 x
    // 353, and the message gets a 270 x 100 area inside it.
    AddPageSlot(*Canvas, FSlateRect(88, 64, 553, 417), MakeArtImage(Art, ArtName));
    AddPageSlot(*Canvas, FSlateRect(188, 164, 458, 264),
                SNew(STextBlock)
                    .Text(Message)
                    .Justification(ETextJustify::Center)
                    .AutoWrapText(true)
                    .Font(MakePageFont(MessageFontPx, false))
                    .ColorAndOpacity(ArtMessageColor));
    if (bYesNo)
    {
        AddPageSlot(*Canvas, FSlateRect(282, 320, 382, 348), MakeAnswerButton(Art, YesText(), true));
        AddPageSlot(*Canvas, FSlateRect(382, 320, 482, 348), MakeAnswerButton(Art, NoText(), false));
    }
    else
    {
        // The same 100 x 28 size as the Yes and No buttons, centred on x = 382, which is the line
        // where those two meet.
        AddPageSlot(*Canvas, FSlateRect(332, 320, 432, 348), MakeAnswerButton(Art, OkText(), false));
    }
    return Canvas;
}

void SVertigyroMessageBox::AddPlainButton(SHorizontalBox& Row, const std::shared_ptr<SButton>& Button) const
{
    // The side padding of 7 on each button leaves a gap of 14 between Yes and No.
    Row.AddSlot().AutoWidth().Padding(FMargin(7.0f, 0.0f, 7.0f, 0.0f))
        [SNew(SBox).WidthOverride(std::optional<float>(100.0f)).HeightOverride(std::optional<float>(30.0f))[Button]];
}

std::shared_ptr<SWidget> SVertigyroMessageBox::BuildPlainLayout(UVertigyroHangarArt* Art, const FText& Message)
{
    std::shared_ptr<SHorizontalBox> Buttons = SNew(SHorizontalBox);
    if (bYesNo)
    {
        AddPlainButton(*Buttons, MakeAnswerButton(Art, YesText(), true));
        AddPlainButton(*Buttons, MakeAnswerButton(Art, NoText(), false));
    }
    else
    {
        AddPlainButton(*Buttons, MakeAnswerButton(Art, OkText(), false));
    }
    // The panel is 430 wide. Its frames take 3 on each side and the padding here 26, which leaves
    // 372 for the text before it wraps.
    const std::shared_ptr<SWidget> Column =
        SNew(SVerticalBox) +
        SVerticalBox::Slot().AutoHeight().Padding(
            FMargin(26.0f, 26.0f, 26.0f, 20.8f))[SNew(STextBlock)
                                                     .Text(Message)
                                                     .Justification(ETextJustify::Center)
                                                     .AutoWrapText(true)
                                                     .WrappingPolicy(ETextWrappingPolicy::AllowPerCharacterWrapping)
                                                     .LineHeightPercentage(1.2f)
                                                     .Font(MakePageFont(MessageFontPx, false))
                                                     .ColorAndOpacity(PlainMessageColor)] +
        SVerticalBox::Slot().AutoHeight().Padding(
            FMargin(26.0f, 0.0f, 26.0f,
                    0.0f))[SNew(SBox).HeightOverride(std::optional<float>(1.0f))[MakeColorBlock(SeparatorColor)]] +
        SVerticalBox::Slot().AutoHeight().Padding(FMargin(26.0f, 14.0f, 26.0f, 18.2f)).HAlign(HAlign_Center)[Buttons];
    // Only the width is fixed, so the panel grows in height with the message while the outer box
    // keeps it centred on the page.
    return SNew(SBox)
        .HAlign(HAlign_Center)
        .VAlign(
            VAlign_Center)[SNew(SBox).WidthOverride(std::optional<float>(PlainPanelWidth))[MakeFallbackPanel(Column)]];
}

FReply SVertigyroMessageBox::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    const FKey& Key = InKeyEvent.GetKey();
    if (Key == EKeys::Enter)
    {
        // bYesNo doubles as the answer: Enter means Yes in a Yes/No box and OK in the other kind.
        Answer(bYesNo);
        return FReply::Handled();
    }
    if (Key == EKeys::Escape || Key == EKeys::SpaceBar)
    {
        // False means No or OK depending on the box, so these keys can never confirm a question.
        Answer(false);
        return FReply::Handled();
    }
    // Other keys stay unhandled so that Slate can offer them to the parent widgets.
    return FReply::Unhandled();
}
