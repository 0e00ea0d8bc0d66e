#include "UI/Pickers/SVertigyroSaveGamePicker.h"

#include "Input/Keys.h"
#include "Slate/Input/Events.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "UI/Pickers/VertigyroPickerFrame.h"

SVertigyroSaveGamePicker::~SVertigyroSaveGamePicker() = default;

FText SVertigyroSaveGamePicker::GetTitle(bool bCareer)
{
    return bCareer ? NSLOCTEXT("VertigyroSaveGamePicker", "CareerTitle", "Open A Vertigyro Career Game")
                   : NSLOCTEXT("VertigyroSaveGamePicker", "UserTitle", "Open A Vertigyro User Game");
}

void SVertigyroSaveGamePicker::Construct(const FArguments& InArgs)
{
    OnOpen = InArgs._OnOpen;
    OnCancel = InArgs._OnCancel;
    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    AddPickerFrame(*Canvas, InArgs._Art, GetTitle(InArgs._bCareer));
    AddPageSlot(*Canvas, VertigyroPickerFrame::ListRect,
                MakePickerEmptyText(
                    InArgs._Art, NSLOCTEXT("VertigyroSaveGamePicker", "NotYet", "Saved games are not available yet.")));
    AddPickerCancelButton(*Canvas, InArgs._Art, FOnClicked::CreateLambda([this] { return Cancel(); }), ButtonStyles);
    SVertigyroNavigableMenu::Construct(SVertigyroNavigableMenu::FArguments()[MakeScaledPage(Canvas)]);
}

FReply SVertigyroSaveGamePicker::Cancel()
{
    OnCancel.ExecuteIfBound();
    return FReply::Handled();
}

FReply SVertigyroSaveGamePicker::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    const FKey& Key = InKeyEvent.GetKey();
    // Nothing is listed to open, so Cancel is the page's only button and Enter presses it too.
    if (Key == EKeys::Escape || Key == EKeys::Enter)
    {
        return Cancel();
    }
    return FReply::Unhandled();
}
