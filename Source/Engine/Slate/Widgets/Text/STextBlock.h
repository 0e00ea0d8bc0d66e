/*
 * Declares a leaf widget that shows text and has no children. Its look is held in attributes that
 * may be constants or bound getters, and these are read again at each measure or paint rather than
 * pushed into the layout. The setters therefore only swap an attribute, and the private layout
 * cache finds out about the change by comparison the next time it is used. The cache members are
 * mutable because the measuring and painting overrides are const.
 */
#pragma once

#include "Slate/Fonts/SlateTextLayout.h"
#include "Slate/Styling/SlateTypes.h"
#include "Slate/Widgets/SLeafWidget.h"

// Text in one font, optionally wrapped (at a fixed width, or at the width it is given with
// AutoWrapText), with a drop shadow, line height and justification. The line layout is kept
// until the text, font, scale or wrap width changes.
class STextBlock : public SLeafWidget
{
public:
    // A null TextStyle makes Construct use the core style's normal text, and a WrapTextAt of 0
    // sets no fixed wrap width.
    SLATE_BEGIN_ARGS(STextBlock)
        : _TextStyle(nullptr), _WrapTextAt(0.0f), _AutoWrapText(false), _LineHeightPercentage(1.0f),
          _Justification(ETextJustify::Left), _WrappingPolicy(ETextWrappingPolicy::DefaultWrapping)
    {
    }
    SLATE_ATTRIBUTE(FText, Text)
    SLATE_STYLE_ARGUMENT(FTextBlockStyle, TextStyle)
    SLATE_ATTRIBUTE(FSlateFontInfo, Font)
    SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
    SLATE_ATTRIBUTE(FVector2D, ShadowOffset)
    SLATE_ATTRIBUTE(FLinearColor, ShadowColorAndOpacity)
    SLATE_ATTRIBUTE(float, WrapTextAt)
    SLATE_ATTRIBUTE(bool, AutoWrapText)
    SLATE_ATTRIBUTE(float, LineHeightPercentage)
    SLATE_ATTRIBUTE(ETextJustify::Type, Justification)
    SLATE_ARGUMENT(ETextWrappingPolicy::Type, WrappingPolicy)
    SLATE_ATTRIBUTE(FMargin, Margin)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    // Like the other setters, this leaves the cache alone. GetLayout compares the new text with
    // CachedText on its next call and rebuilds if they differ.
    void SetText(TAttribute<FText> InText) { BoundText = std::move(InText); }
    // Evaluates the attribute now, so a bound text may differ from what was last painted.
    FText GetText() const { return BoundText.Get(); }
    void SetFont(TAttribute<FSlateFontInfo> InFont) { Font = std::move(InFont); }
    void SetColorAndOpacity(TAttribute<FSlateColor> InColor) { ColorAndOpacity = std::move(InColor); }
    FSlateColor GetColorAndOpacity() const { return ColorAndOpacity.Get(); }
    void SetShadowOffset(TAttribute<FVector2D> InOffset) { ShadowOffset = std::move(InOffset); }
    void SetShadowColorAndOpacity(TAttribute<FLinearColor> InColor) { ShadowColorAndOpacity = std::move(InColor); }
    void SetWrapTextAt(TAttribute<float> InWidth) { WrapTextAt = std::move(InWidth); }
    void SetAutoWrapText(TAttribute<bool> InAuto) { AutoWrapText = std::move(InAuto); }
    void SetJustification(TAttribute<ETextJustify::Type> In) { Justification = std::move(In); }
    void SetLineHeightPercentage(TAttribute<float> In) { LineHeightPercentage = std::move(In); }
    FSlateFontInfo GetFont() const { return Font.Get(); }
    // Layouts made since construction (the cache's misses), for tests.
    int32 GetLayoutCount() const { return LayoutCount; }

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    // Returns the cached layout, after rebuilding it if the text or a setting differs.
    const FSlateTextLayout& GetLayout(float Scale, float WrapWidth) const;
    // Combines the fixed width and the last allotted width; 0 when neither is set.
    float GetWrapWidth() const;

    TAttribute<FText> BoundText;
    TAttribute<FSlateFontInfo> Font;
    TAttribute<FSlateColor> ColorAndOpacity;
    TAttribute<FVector2D> ShadowOffset;
    TAttribute<FLinearColor> ShadowColorAndOpacity;
    TAttribute<float> WrapTextAt;
    TAttribute<bool> AutoWrapText;
    TAttribute<float> LineHeightPercentage;
    TAttribute<ETextJustify::Type> Justification;
    TAttribute<FMargin> Margin;
    // A plain value, not an attribute: it is fixed at construction, since no setter changes it.
    ETextWrappingPolicy::Type WrappingPolicy = ETextWrappingPolicy::DefaultWrapping;

    // The text and settings that CachedLayout was made from. All three must be replaced together,
    // or a stale layout would pass the comparison.
    mutable std::string CachedText;
    mutable FSlateTextLayoutSettings CachedSettings;
    mutable FSlateTextLayout CachedLayout;
    // False until the first layout is made, which forces that first build.
    mutable bool bHasLayout = false;
    mutable int32 LayoutCount = 0;
    // The width last given, which AutoWrapText wraps at.
    mutable float LastAllottedWidth = 0.0f;
};
