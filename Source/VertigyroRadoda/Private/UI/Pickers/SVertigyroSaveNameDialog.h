#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include <memory>
#include <string>

class SEditableTextBox;
class UVertigyroHangarArt;

DECLARE_DELEGATE_OneParam(FOnVertigyroSaveNameChosen, const std::string&);

// Asks for the name the current game is saved under. It only refuses a name that is empty once
// cleaned; saving, the slot and what is said afterwards are the host's.
class SVertigyroSaveNameDialog : public SVertigyroNavigableMenu
{
public:
    SLATE_BEGIN_ARGS(SVertigyroSaveNameDialog) : _Art(nullptr) {}
    SLATE_ARGUMENT(UVertigyroHangarArt*, Art)
    SLATE_ARGUMENT(std::string, InitialName)
    SLATE_EVENT(FOnVertigyroSaveNameChosen, OnSave)
    SLATE_EVENT(FSimpleDelegate, OnCancel)
    SLATE_END_ARGS()

    ~SVertigyroSaveNameDialog() override;
    void Construct(const FArguments& InArgs);
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

    // A valid name clears the box's error and goes to OnSave exactly as typed; an invalid one
    // shows the error on the box and the dialog stays.
    void Submit();
    // The host gives it keyboard focus when the page opens.
    const std::shared_ptr<SEditableTextBox>& GetNameBox() const { return NameBox; }

private:
    std::shared_ptr<SEditableTextBox> NameBox;
    FOnVertigyroSaveNameChosen OnSave;
    FSimpleDelegate OnCancel;
    FVertigyroButtonStyleList ButtonStyles;
};
