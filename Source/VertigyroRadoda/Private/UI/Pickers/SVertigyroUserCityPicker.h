#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "UI/Pickers/VertigyroPickerFrame.h"

#include <string>
#include <vector>

class UVertigyroHangarArt;

DECLARE_DELEGATE_OneParam(FOnVertigyroCityFileChosen, const std::string&);

// One city file of the list and the name it is shown under.
struct FVertigyroUserCityEntry
{
    std::string Path;
    std::string DisplayName;
};

// The page of New User Game: one row per city file under its readable name, and the
// missing-install text when there is none. It only reports the chosen path or the cancel.
class SVertigyroUserCityPicker : public TVertigyroPickerPage<FVertigyroUserCityEntry>
{
public:
    SLATE_BEGIN_ARGS(SVertigyroUserCityPicker) : _Art(nullptr) {}
    SLATE_ARGUMENT(UVertigyroHangarArt*, Art)
    SLATE_ARGUMENT(std::vector<std::string>, CityFiles)
    SLATE_EVENT(FOnVertigyroCityFileChosen, OnOpen)
    SLATE_EVENT(FSimpleDelegate, OnCancel)
    SLATE_END_ARGS()

    ~SVertigyroUserCityPicker() override;
    // Reads every file once, for its name.
    void Construct(const FArguments& InArgs);

protected:
    void OpenEntry(const FVertigyroUserCityEntry& Entry) override;
    std::shared_ptr<ITableRow> GenerateRow(FItem Item, const std::shared_ptr<STableViewBase>& OwnerTable) override;

private:
    FOnVertigyroCityFileChosen OnOpen;
};
