/*
 * Lays out a one-field form on the shared picker frame and turns Enter in the box or the Save
 * button into a call of Submit. Submit has the name checked and passes it to OnSave, or shows the
 * reason for refusing it on the box. The Cancel button and Escape both end in OnCancel. The dialog
 * does not close itself: whoever bound the delegates decides that.
 */
#include "UI/Pickers/SVertigyroSaveNameDialog.h"

#include "Input/Keys/Keys.h"
#include "Profile/Save/VertigyroSaveNames.h"
#include "Slate/Input/Events.h"
#include "Slate/Widgets/Input/SEditableTextBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Pickers/VertigyroPickerFrame.h"

namespace
{
constexpr int32 TitleFontPx = 22;
constexpr int32 PromptFontPx = 17;
const FSlateRect PromptRect(147, 152, 493, 182);
const FSlateRect NameBoxRect(157, 200, 483, 238);
} // namespace

SVertigyroSaveNameDialog::~SVertigyroSaveNameDialog() = default;

void SVertigyroSaveNameDialog::Construct(const FArguments& InArgs)
{
    OnSave = InArgs._OnSave;
    OnCancel = InArgs._OnCancel;
    UVertigyroHangarArt* const Art = InArgs._Art;
    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    AddPickerFrame(*Canvas, Art, NSLOCTEXT("VertigyroSaveNameDialog", "Title", "Save A Vertigyro Game"), TitleFontPx);
    AddPageSlot(*Canvas, PromptRect,
                SNew(STextBlock)
                    .Text(NSLOCTEXT("VertigyroSaveNameDialog", "Prompt", "Name this saved game:"))
                    .Justification(ETextJustify::Center)
                    .Font(MakePageFont(PromptFontPx, false))
                    .ColorAndOpacity(VertigyroPickerFrame::TextColor));
    // The callbacks here and on the buttons hold a plain this, so they may run only while the
    // dialog lives. The box is kept as a member because Submit reads the name from it and the host
    // focuses it.
    NameBox = SNew(SEditableTextBox)
                  .Text(FText::FromString(InArgs._InitialName))
                  .SelectAllTextWhenFocused(true)
                  .OnTextCommitted_Lambda(
                      [this](const FText&, ETextCommit::Type CommitType)
                      {
                          // Losing focus or clearing the box is no request to save.
                          if (CommitType == ETextCommit::OnEnter)
                          {
                              Submit();
                          }
                      });
    AddPageSlot(*Canvas, NameBoxRect, NameBox);
    AddPickerButton(*Canvas, Art, VertigyroPickerFrame::OpenButtonRect,
                    NSLOCTEXT("VertigyroSaveNameDialog", "Save", "Save"),
                    FOnClicked::CreateLambda(
                        [this]
                        {
                            Submit();
                            return FReply::Handled();
                        }),
                    ButtonStyles);
    AddPickerButton(*Canvas, Art, VertigyroPickerFrame::CancelButtonRect,
                    NSLOCTEXT("VertigyroSaveNameDialog", "Cancel", "Cancel"),
                    FOnClicked::CreateLambda(
                        [this]
                        {
                            OnCancel.ExecuteIfBound();
                            return FReply::Handled();
                        }),
                    ButtonStyles);
    // The base receives the canvas as its single child, scaled as a page, once the slots are
    // filled.
    SVertigyroNavigableMenu::Construct(SVertigyroNavigableMenu::FArguments()[MakeScaledPage(Canvas)]);
}

void SVertigyroSaveNameDialog::Submit()
{
    // Submit is public, so it can be called before Construct has made the box.
    if (!NameBox)
    {
        return;
    }
    const std::string Name = NameBox->GetText().ToString();
    std::string Error;
    if (!VertigyroSaveNames::ValidateSaveName(Name, Error))
    {
        NameBox->SetError(Error);
        return;
    }
    // Cleared before the delegate runs, so an earlier refusal does not stay beside a name that was
    // accepted.
    NameBox->SetError(std::string());
    OnSave.ExecuteIfBound(Name);
}

FReply SVertigyroSaveNameDialog::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
    // Escape is taken before the base sees it and means the same as Cancel. Other keys go on to
    // the menu navigation.
    if (InKeyEvent.GetKey() == EKeys::Escape)
    {
        OnCancel.ExecuteIfBound();
        return FReply::Handled();
    }
    return SVertigyroNavigableMenu::OnKeyDown(MyGeometry, InKeyEvent);
}
