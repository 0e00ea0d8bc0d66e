#pragma once

#include "Core/Strings/Text.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

class SHorizontalBox;
class UVertigyroHangarArt;

// One message with OK, or with Yes and No, on the original message-box art or on a plain panel.
// It only reports the answer: its owner removes it.
class SVertigyroMessageBox : public SVertigyroNavigableMenu
{
public:
    SLATE_BEGIN_ARGS(SVertigyroMessageBox) : _Art(nullptr), _bYesNo(false) {}
    SLATE_ARGUMENT(UVertigyroHangarArt*, Art)
    SLATE_ARGUMENT(FText, Message)
    SLATE_ARGUMENT(bool, bYesNo)
    // OK, or No in a Yes/No box.
    SLATE_EVENT(FSimpleDelegate, OnOk)
    SLATE_EVENT(FSimpleDelegate, OnYes)
    SLATE_END_ARGS()

    static constexpr const char* ArtName = "MBOX.BMP";
    static constexpr float PlainPanelWidth = 430.0f;

    ~SVertigyroMessageBox() override;
    void Construct(const FArguments& InArgs);
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

    bool IsYesNo() const { return bYesNo; }

private:
    std::shared_ptr<SWidget> BuildArtLayout(UVertigyroHangarArt* Art, const FText& Message);
    std::shared_ptr<SWidget> BuildPlainLayout(UVertigyroHangarArt* Art, const FText& Message);
    std::shared_ptr<SButton> MakeAnswerButton(UVertigyroHangarArt* Art, const FText& Caption, bool bYes);
    void AddPlainButton(SHorizontalBox& Row, const std::shared_ptr<SButton>& Button) const;
    void Answer(bool bYes) const;

    bool bYesNo = false;
    FSimpleDelegate OnOk;
    FSimpleDelegate OnYes;
    FVertigyroButtonStyleList ButtonStyles;
};
