#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include <array>
#include <memory>
#include <vector>

class STextBlock;
class UVertigyroHangarArt;

DECLARE_DELEGATE_OneParam(FOnVertigyroCareerCityChosen, int32);

// Where a career starts and each finished level leads on: up to three cities, each previewed in a
// rounded frame under a highlight that fades onto the selected one. It only reports the chosen
// city number or the cancel; the game mode acts on it.
class SVertigyroCareerSelect : public SVertigyroNavigableMenu
{
public:
    SLATE_BEGIN_ARGS(SVertigyroCareerSelect) : _Art(nullptr), _bCanCancel(true) {}
    SLATE_ARGUMENT(UVertigyroHangarArt*, Art)
    SLATE_ARGUMENT(std::vector<int32>, CityIds)
    SLATE_ARGUMENT(bool, bCanCancel)
    SLATE_EVENT(FOnVertigyroCareerCityChosen, OnCityChosen)
    SLATE_EVENT(FSimpleDelegate, OnCancel)
    SLATE_END_ARGS()

    static constexpr int32 MaxSlots = 3;
    static constexpr int32 CityNumberCount = 30;
    // Below this a highlight has faded out and is collapsed.
    static constexpr float HiddenAlpha = 0.005f;
    static constexpr float FadeRate = 14.0f;

    ~SVertigyroCareerSelect() override;
    void Construct(const FArguments& InArgs);

    void Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime) override;
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    void SelectRow(int32 ItemIndex) override;

    void SelectCity(int32 Slot);
    void RefreshCityTexts();
    FReply OnSlotClicked(int32 Slot);
    void OnSlotHovered(int32 Slot);
    FReply OnOkClicked();
    FReply OnCancelClicked();

    // The offered numbers kept: those in 0..29, in order, at most three.
    static std::vector<int32> FilterCityIds(const std::vector<int32>& CityIds);
    static FSlateRect GetMovieRect(int32 Slot);
    static FSlateRect GetHighlightRect(int32 Slot);
    static FSlateRect GetOkRect(bool bCanCancel);
    static FSlateRect GetCancelRect();

    const std::vector<int32>& GetCityIds() const { return CityIds; }
    bool CanCancel() const { return bCanCancel; }
    int32 GetSelectedSlot() const { return SelectedSlot; }
    float GetHighlightAlpha(int32 Slot) const { return HighlightAlpha[static_cast<std::size_t>(Slot)]; }
    const std::shared_ptr<STextBlock>& GetCityNameText() const { return CityNameText; }
    const std::shared_ptr<STextBlock>& GetLevelText() const { return LevelText; }

private:
    bool IsValidSlot(int32 Slot) const { return Slot >= 0 && Slot < static_cast<int32>(CityIds.size()); }
    void AddSlot(SConstraintCanvas& Canvas, int32 Slot);
    std::shared_ptr<STextBlock> AddCityText(SConstraintCanvas& Canvas, const FSlateRect& Rect);

    UVertigyroHangarArt* Art = nullptr;
    std::vector<int32> CityIds;
    bool bCanCancel = true;
    FOnVertigyroCareerCityChosen OnCityChosen;
    FSimpleDelegate OnCancel;
    int32 SelectedSlot = 0;
    std::array<float, MaxSlots> HighlightAlpha{1.0f, 0.0f, 0.0f};
    std::shared_ptr<STextBlock> CityNameText;
    std::shared_ptr<STextBlock> LevelText;
    FVertigyroButtonStyleList ButtonStyles;
};
