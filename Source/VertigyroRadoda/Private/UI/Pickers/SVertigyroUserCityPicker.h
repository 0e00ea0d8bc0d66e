#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include <memory>
#include <string>
#include <vector>

class SButton;
class SScrollBox;
class UVertigyroHangarArt;

DECLARE_DELEGATE_OneParam(FOnVertigyroCityFileChosen, const std::string&);

// The page of New User Game: one row per city file, captioned with the file's name, and the
// missing-install text when there is none. It only reports the chosen path or the cancel.
class SVertigyroUserCityPicker : public SVertigyroNavigableMenu
{
public:
    SLATE_BEGIN_ARGS(SVertigyroUserCityPicker) : _Art(nullptr) {}
    SLATE_ARGUMENT(UVertigyroHangarArt*, Art)
    SLATE_ARGUMENT(std::vector<std::string>, CityFiles)
    SLATE_EVENT(FOnVertigyroCityFileChosen, OnOpen)
    SLATE_EVENT(FSimpleDelegate, OnCancel)
    SLATE_END_ARGS()

    ~SVertigyroUserCityPicker() override;
    void Construct(const FArguments& InArgs);
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

    // Fires OnOpen with the selected row's path; nothing on an empty page.
    void OpenSelected();
    void SelectCity(int32 Row);
    int32 GetSelectedRow() const { return SelectedRow; }
    const std::vector<std::string>& GetCityFiles() const { return CityFiles; }
    // The row caption: the file name without its folder and extension.
    static std::string MakeRowCaption(const std::string& Path);

private:
    std::shared_ptr<SWidget> MakeRow(UVertigyroHangarArt* Art, int32 Row);

    std::vector<std::string> CityFiles;
    FOnVertigyroCityFileChosen OnOpen;
    FSimpleDelegate OnCancel;
    int32 SelectedRow = 0;
    std::shared_ptr<SScrollBox> List;
    std::vector<std::shared_ptr<SButton>> RowButtons;
    FVertigyroButtonStyleList ButtonStyles;
};
