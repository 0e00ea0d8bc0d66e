#pragma once

#include "Core/Strings/Text.h"
#include "Profile/Career/VertigyroCheckupCosts.h"
#include "Slate/Styling/SlateBrush.h"
#include "Slate/Types/SlateDelegates.h"
#include "Slate/Widgets/SLeafWidget.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include <array>
#include <memory>

class STextBlock;
class UVertigyroHangarArt;

DECLARE_DELEGATE_RetVal(FText, FOnGetSliderValueText);
DECLARE_DELEGATE_OneParam(FOnCheckupPurchase, const FVertigyroCheckupPurchase&);

// The menus' one slider: a thumb bitmap (optionally over a track bitmap) holding a value from 0
// to 1, dragged with the mouse or stepped by the menu base while it edits the slider. Owners map
// the value to their own range. An optional label beside the thumb fades out a second after use.
class SVertigyroCheckupSlider : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroCheckupSlider)
        : _ThumbBrush(nullptr), _TrackBrush(nullptr), _ThumbScale(1.0f), _Locked(false), _Orientation(Orient_Vertical),
          _ShowValueLabel(false)
    {
    }
    // Not owned: the art that made them keeps them alive.
    SLATE_ARGUMENT(const FSlateBrush*, ThumbBrush)
    SLATE_ARGUMENT(const FSlateBrush*, TrackBrush)
    SLATE_ARGUMENT(float, ThumbScale)
    SLATE_ARGUMENT(bool, Locked)
    // Vertical: the bottom is 0. Horizontal: the left is 0.
    SLATE_ARGUMENT(EOrientation, Orientation)
    SLATE_EVENT(FOnFloatValueChanged, OnValueChanged)
    SLATE_ARGUMENT(FText, ValueText)
    SLATE_ARGUMENT(bool, ShowValueLabel)
    SLATE_EVENT(FOnGetSliderValueText, OnGetValueText)
    SLATE_END_ARGS()

    // The thumb when no brush gives a size.
    static constexpr double DefaultThumbWidth = 22.0;
    static constexpr double DefaultThumbHeight = 18.0;
    // One directional step; twenty cover the range.
    static constexpr float StepSize = 0.05f;

    void Construct(const FArguments& InArgs);

    // Clamped to 0..1; tells OnValueChanged only when the value changes. Non-finite values are ignored.
    void SetValue(float InValue);
    float GetValue() const { return Value; }
    // One step along the slider from a direction in screen axes (y down): up raises a vertical one.
    void ApplyAnalogInput(const FVector2D& Direction);
    bool IsLocked() const { return bLocked; }
    float GetHighlightAlpha() const { return HighlightAlpha; }
    FVector2D GetThumbSize() const;

    void Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime) override;
    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    double GetTravel(const FVector2D& SlotSize) const;
    FVector2D GetThumbPosition(const FVector2D& SlotSize) const;
    void SetValueFromPointer(const FGeometry& MyGeometry, const FVector2D& ScreenPosition);
    // Stores a value already in range and tells the owner.
    void CommitValue(float NewValue);
    void ShowLabel();

    const FSlateBrush* ThumbBrush = nullptr;
    const FSlateBrush* TrackBrush = nullptr;
    float ThumbScale = 1.0f;
    bool bLocked = false;
    EOrientation Orientation = Orient_Vertical;
    float Value = 0.0f;
    FOnFloatValueChanged OnValueChanged;
    mutable FText ValueText;
    bool bShowValueLabel = false;
    FOnGetSliderValueText OnGetValueText;
    float HighlightAlpha = 0.0f;
};

// The helicopter's check-up dialog: three vertical sliders for repair, fuel and tear-gas canisters
// on the check-up art, each row's cost, the total and the funds, OK and Cancel. It shows a copy of
// the quote and answers with a purchase or a cancel; it changes nothing in the game itself.
class SVertigyroCheckupMenu : public SVertigyroNavigableMenu
{
public:
    SLATE_BEGIN_ARGS(SVertigyroCheckupMenu) : _Art(nullptr) {}
    SLATE_ARGUMENT(FVertigyroCheckupQuote, Quote)
    // May be null: a plain panel, default buttons and thumbless sliders then.
    SLATE_ARGUMENT(UVertigyroHangarArt*, Art)
    SLATE_EVENT(FOnCheckupPurchase, OnApply)
    SLATE_EVENT(FSimpleDelegate, OnCancel)
    SLATE_END_ARGS()

    enum ERow : int32
    {
        DamageRow = 0,
        FuelRow = 1,
        TearGasRow = 2,
        RowCount = 3,
    };

    static constexpr const char* ArtName = "CHECKUP.BMP";
    static constexpr const char* ThumbArtName = "SLIDERTV.BMP";
    static constexpr float DialogWidth = 444.0f;
    static constexpr float DialogHeight = 462.0f;

    void Construct(const FArguments& InArgs);

    // What the slider positions buy: each row's request rounded half up from its maximum, then
    // clamped to the need and to the funds, repair first, then fuel, then whole canisters.
    FVertigyroCheckupPurchase GetClampedPurchase() const;
    // Rewrites the row costs, the total and the funds from GetClampedPurchase.
    void RefreshCosts();

    const FVertigyroCheckupQuote& GetQuote() const { return Quote; }
    UVertigyroHangarArt* GetArt() const { return Art; }
    const std::shared_ptr<SVertigyroCheckupSlider>& GetRowSlider(int32 Row) const { return RowSliders[Row]; }
    int32 GetRowMaximum(int32 Row) const { return RowMaxima[Row]; }
    // The row's cost text, the total or the funds as shown.
    FText GetRowCostText(int32 Row) const;
    FText GetTotalText() const;
    FText GetFundsText() const;

    // What the player's OK and Cancel send.
    void Apply(const FVertigyroCheckupPurchase& Purchase) const;
    void Cancel() const;

    // Escape leaves as Cancel does; nothing else is the dialog's.
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

private:
    std::shared_ptr<SWidget> MakeDialogCanvas();
    std::shared_ptr<SWidget> MakeButton(const FText& Caption, FOnClicked OnClicked);
    FReply HandleOkClicked();
    FReply HandleCancelClicked();

    FVertigyroCheckupQuote Quote;
    UVertigyroHangarArt* Art = nullptr;
    FOnCheckupPurchase OnApply;
    FSimpleDelegate OnCancel;
    std::array<std::shared_ptr<SVertigyroCheckupSlider>, RowCount> RowSliders;
    std::array<std::shared_ptr<STextBlock>, RowCount> RowCostTexts;
    std::shared_ptr<STextBlock> TotalText;
    std::shared_ptr<STextBlock> FundsText;
    std::array<int32, RowCount> RowMaxima{};
    // The buttons point at these.
    FVertigyroButtonStyleList ButtonStyles;
};
