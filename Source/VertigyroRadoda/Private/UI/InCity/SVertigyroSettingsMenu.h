#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Math/Color.h"
#include "Core/Strings/Text.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

class UVertigyroHangarArt;

// The play menu's actions, in row order.
enum class EVertigyroSettingsMenuAction : uint8
{
    CitySettings = 0,
    Options = 1,
    Sound = 2,
    Controls = 3,
    SaveGame = 4,
    SaveGameAs = 5,
    LeaveCity = 6,
    Continue = 7,
};

DECLARE_DELEGATE_OneParam(FOnVertigyroSettingsMenuAction, EVertigyroSettingsMenuAction);

// The menu a player opens in a city: a column of rows on the original play-menu art, one action a
// row, the current row lit. Career games have no City Settings row. It only reports the chosen
// action (Escape reports Continue); the player controller acts on it.
class SVertigyroSettingsMenu : public SVertigyroNavigableMenu
{
public:
    SLATE_BEGIN_ARGS(SVertigyroSettingsMenu) : _Art(nullptr), _bShowCitySettings(true) {}
    SLATE_ARGUMENT(UVertigyroHangarArt*, Art)
    SLATE_ARGUMENT(bool, bShowCitySettings)
    SLATE_EVENT(FOnVertigyroSettingsMenuAction, OnAction)
    SLATE_END_ARGS()

    static constexpr const char* ArtName = "PLAYMENU.BMP";
    static constexpr int32 ActionCount = 8;

    ~SVertigyroSettingsMenu() override;
    void Construct(const FArguments& InArgs);

    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    // Lights a row with the menu sound; a row already lit, or none, stays silent.
    void SelectRow(int32 ItemIndex) override;
    void ActivateCurrentRow();

    // Empty above Continue.
    static const FText& GetRowLabel(int32 ActionIndex);
    FLinearColor GetRowColor(int32 Row) const;
    EVertigyroSettingsMenuAction GetRowAction(int32 Row) const;
    int32 GetRowCount() const { return RowCount; }
    int32 GetCurrentRow() const { return CurrentRow; }

private:
    FOnVertigyroSettingsMenuAction OnAction;
    bool bShowCitySettings = true;
    int32 RowCount = ActionCount;
    int32 CurrentRow = 0;
    FVertigyroButtonStyleList ButtonStyles;
};
