#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Profile/Save/VertigyroSaveSummary.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include <string>
#include <vector>

class UVertigyroHangarArt;

DECLARE_DELEGATE_OneParam(FOnVertigyroSaveSlotChosen, const std::string&);

// The page of Open Career Game and Open User Game. Saved games do not exist yet, so it only says so
// and leads back; it already takes what the listing will give it.
class SVertigyroSaveGamePicker : public SVertigyroNavigableMenu
{
public:
    SLATE_BEGIN_ARGS(SVertigyroSaveGamePicker) : _Art(nullptr), _bCareer(true) {}
    SLATE_ARGUMENT(UVertigyroHangarArt*, Art)
    SLATE_ARGUMENT(bool, bCareer)
    SLATE_ARGUMENT(std::vector<FVertigyroSaveSummary>, Saves)
    SLATE_EVENT(FOnVertigyroSaveSlotChosen, OnOpen)
    SLATE_EVENT(FSimpleDelegate, OnCancel)
    SLATE_END_ARGS()

    ~SVertigyroSaveGamePicker() override;
    void Construct(const FArguments& InArgs);
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

    static FText GetTitle(bool bCareer);

private:
    FReply Cancel();

    FOnVertigyroSaveSlotChosen OnOpen;
    FSimpleDelegate OnCancel;
    FVertigyroButtonStyleList ButtonStyles;
};
