#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Strings/Text.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include <array>

class UVertigyroHangarArt;

// Rows of the main menu from top to bottom.
enum class EVertigyroMainMenuRow : uint8
{
    NewCareerGame = 0,
    OpenCareerGame = 1,
    NewUserGame = 2,
    OpenUserGame = 3,
    Quit = 4,
};

DECLARE_DELEGATE_OneParam(FOnVertigyroMainMenuRowChosen, EVertigyroMainMenuRow);

// The first screen of the front end: five rows over the original main-menu art (or its upscaled
// pictures), the sky behind the page, and the front-end music while it is shown. It only reports
// the chosen row; the game mode acts on it.
class SVertigyroMainMenu : public SVertigyroNavigableMenu
{
public:
    SLATE_BEGIN_ARGS(SVertigyroMainMenu) : _Art(nullptr) {}
    SLATE_ARGUMENT(UVertigyroHangarArt*, Art)
    SLATE_EVENT(FOnVertigyroMainMenuRowChosen, OnRowChosen)
    SLATE_END_ARGS()

    static constexpr int32 RowCount = 5;

    ~SVertigyroMainMenu() override;
    void Construct(const FArguments& InArgs);

    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    void SelectRow(int32 ItemIndex) override;
    void HoverRow(int32 Row);
    FReply ChooseRow(int32 Row);

    // Empty outside 0..4.
    static const FText& GetRowText(int32 Row);
    int32 GetSelectedRow() const { return SelectedRow; }
    // True when the upscaled pictures (all of them) replace the original art.
    bool IsUpscaledMode() const { return bUpscaledMode; }

private:
    struct FUpscaledArt
    {
        const FSlateBrush* RowsOff = nullptr;
        std::array<const FSlateBrush*, RowCount> RowsOn{};
    };
    static bool LoadUpscaledArt(UVertigyroHangarArt* Art, FUpscaledArt& OutArt);
    void AddOverlayArt(SConstraintCanvas& Canvas, const char* PngName, const char* BitmapName, const FSlateRect& Rect);
    void AddRowBands(SConstraintCanvas& Canvas);
    void Choose(EVertigyroMainMenuRow Row);

    UVertigyroHangarArt* Art = nullptr;
    FOnVertigyroMainMenuRowChosen OnRowChosen;
    int32 SelectedRow = 0;
    bool bUpscaledMode = false;
    FVertigyroButtonStyleList ButtonStyles;
};
