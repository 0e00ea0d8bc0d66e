#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Profile/Save/VertigyroSaveSummary.h"
#include "UI/Pickers/VertigyroPickerFrame.h"

#include <string>
#include <vector>

class UVertigyroHangarArt;

DECLARE_DELEGATE_OneParam(FOnVertigyroSaveSlotChosen, const std::string&);

// The page of Open Career Game and Open User Game: the saved games of one kind, in the order the
// save service lists them, each on one line; opening reports the row's slot name.
class SVertigyroSaveGamePicker : public TVertigyroPickerPage<FVertigyroSaveSummary>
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

    static FText GetTitle(bool bCareer);
    // "Name  |  City  |  $Cash  |  Score pts  |  yyyy-mm-dd hh:mm UTC".
    static std::string MakeRowText(const FVertigyroSaveSummary& Summary);

protected:
    void OpenEntry(const FVertigyroSaveSummary& Entry) override;
    std::shared_ptr<ITableRow> GenerateRow(FItem Item, const std::shared_ptr<STableViewBase>& OwnerTable) override;

private:
    FOnVertigyroSaveSlotChosen OnOpen;
};
