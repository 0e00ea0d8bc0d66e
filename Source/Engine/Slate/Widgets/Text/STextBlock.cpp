/*
 * Measures and paints a block of styled text. Construct settles each attribute from the arguments
 * or the style, and afterwards ComputeDesiredSize and OnPaint both ask GetWrapWidth for a width
 * and GetLayout for the lines. GetLayout keeps one layout in mutable members, so the two const
 * passes share it and it is rebuilt only when the text or the settings differ. OnPaint also
 * records the width it was given, so with auto wrap a measuring pass works from the width of the
 * paint before it.
 */
#include "Slate/Widgets/Text/STextBlock.h"

#include "Slate/Rendering/DrawEffects.h"
#include "Slate/Styling/CoreStyle.h"

#include <algorithm>

void STextBlock::Construct(const FArguments& InArgs)
{
    const FTextBlockStyle& Style =
        InArgs._TextStyle ? *InArgs._TextStyle : FCoreStyle::Get().GetWidgetStyle<FTextBlockStyle>("NormalText");
    BoundText = InArgs._Text;
    // A value passed by the caller wins. Otherwise the style's value becomes a constant attribute,
    // so later reads need no style lookup.
    Font = InArgs._Font.IsSet() ? InArgs._Font : TAttribute<FSlateFontInfo>(Style.Font);
    ColorAndOpacity =
        InArgs._ColorAndOpacity.IsSet() ? InArgs._ColorAndOpacity : TAttribute<FSlateColor>(Style.ColorAndOpacity);
    ShadowOffset = InArgs._ShadowOffset.IsSet() ? InArgs._ShadowOffset : TAttribute<FVector2D>(Style.ShadowOffset);
    ShadowColorAndOpacity = InArgs._ShadowColorAndOpacity.IsSet()
                                ? InArgs._ShadowColorAndOpacity
                                : TAttribute<FLinearColor>(Style.ShadowColorAndOpacity);
    // The style offers no fallback for these, so an unset one is covered by the default given to
    // Get where it is read.
    WrapTextAt = InArgs._WrapTextAt;
    AutoWrapText = InArgs._AutoWrapText;
    LineHeightPercentage = InArgs._LineHeightPercentage;
    Justification = InArgs._Justification;
    Margin = InArgs._Margin;
    WrappingPolicy = InArgs._WrappingPolicy;
    SetCanTick(false);
}

// The narrower limit wins when both apply: fixed 300 with an allotted 200 gives 200, and fixed 300
// without auto wrap gives 300. Before the first paint LastAllottedWidth is 0, so auto wrap sets no
// limit yet.
float STextBlock::GetWrapWidth() const
{
    const float Fixed = WrapTextAt.Get(0.0f);
    const float Auto = AutoWrapText.Get(false) ? LastAllottedWidth : 0.0f;
    if (Fixed > 0.0f && Auto > 0.0f)
    {
        return std::min(Fixed, Auto);
    }
    return Fixed > 0.0f ? Fixed : Auto;
}

// The reference points at the one cached layout, so a later call with other settings overwrites
// what it shows. Use it before asking for another.
const FSlateTextLayout& STextBlock::GetLayout(float Scale, float WrapWidth) const
{
    FSlateTextLayoutSettings Settings;
    Settings.Font = Font.Get();
    Settings.Scale = Scale;
    Settings.WrapWidth = WrapWidth;
    Settings.LineHeightPercentage = LineHeightPercentage.Get(1.0f);
    Settings.WrappingPolicy = WrappingPolicy;
    Settings.Justification = Justification.Get(ETextJustify::Left);
    const std::string& Text = BoundText.Get().ToString();
    // The flag is needed for the first call, when empty text and default settings could match the
    // untouched cache.
    if (!bHasLayout || Text != CachedText || !(Settings == CachedSettings))
    {
        CachedText = Text;
        CachedSettings = Settings;
        CachedLayout = FSlateTextLayout::Make(Text, Settings);
        bHasLayout = true;
        ++LayoutCount;
    }
    return CachedLayout;
}

FVector2D STextBlock::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
    const FSlateTextLayout& Layout = GetLayout(LayoutScaleMultiplier, GetWrapWidth());
    const FVector2D Shadow = ShadowOffset.Get(FVector2D::ZeroVector);
    // The shadow may fall to either side, so its absolute offset is added: (-2, 3) widens the
    // block by 2 and heightens it by 3.
    FVector2D Size = Layout.Size + FVector2D(std::abs(Shadow.X), std::abs(Shadow.Y));
    // Without lines nothing casts a shadow, so the shadow's share is dropped and only the margin
    // remains.
    if (Layout.Lines.empty())
    {
        Size = FVector2D::ZeroVector;
    }
    return Size + Margin.Get().GetDesiredSize();
}

int32 STextBlock::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                          FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                          bool bParentEnabled) const
{
    const FMargin TextMargin = Margin.Get();
    // Stored before GetWrapWidth runs below, so this paint already wraps at the current width.
    LastAllottedWidth = static_cast<float>(AllottedGeometry.GetLocalSize().X) - TextMargin.Left - TextMargin.Right;
    const FSlateTextLayout& Layout = GetLayout(AllottedGeometry.Scale, GetWrapWidth());
    const ESlateDrawEffect Effects = GetDrawEffects(bParentEnabled);
    const FLinearColor Color = MultiplyColors(ColorAndOpacity.Get().GetColor(InWidgetStyle.GetForegroundColor()),
                                              InWidgetStyle.GetColorAndOpacityTint());
    const FVector2D Shadow = ShadowOffset.Get(FVector2D::ZeroVector);
    FLinearColor ShadowColor = ShadowColorAndOpacity.Get(FLinearColor::Black);
    // The shadow fades with the text: a shadow alpha of 0.5 under text at 0.5 is drawn at 0.25.
    ShadowColor.A *= Color.A;
    const bool bShadow = (Shadow.X != 0.0 || Shadow.Y != 0.0) && ShadowColor.A > 0.0f;
    const FSlateFontInfo TextFont = Font.Get();
    const double AvailableWidth = AllottedGeometry.GetLocalSize().X - TextMargin.Left - TextMargin.Right;
    const ETextJustify::Type JustifyValue = Justification.Get(ETextJustify::Left);
    for (const FSlateTextLine& Line : Layout.Lines)
    {
        // Justification places each line within the width given, not only within the widest line.
        double X = TextMargin.Left + Line.Offset.X;
        if (JustifyValue == ETextJustify::Center)
        {
            X = TextMargin.Left + (AvailableWidth - Line.Width) * 0.5;
        }
        else if (JustifyValue == ETextJustify::Right)
        {
            X = TextMargin.Left + AvailableWidth - Line.Width;
        }
        const FVector2D Position(X, TextMargin.Top + Line.Offset.Y);
        const FVector2D LineSize(Line.Width, Layout.LineHeight);
        if (bShadow)
        {
            FSlateDrawElement::MakeText(OutDrawElements, LayerId,
                                        AllottedGeometry.ToPaintGeometry(Position + Shadow, LineSize), Line.Text,
                                        TextFont, Effects, ShadowColor);
        }
        // Text goes one layer above its shadow; without a shadow it stays on LayerId and no layer
        // is spent.
        FSlateDrawElement::MakeText(OutDrawElements, LayerId + (bShadow ? 1 : 0),
                                    AllottedGeometry.ToPaintGeometry(Position, LineSize), Line.Text, TextFont, Effects,
                                    Color);
    }
    // The highest layer used, so the caller can draw above it.
    return LayerId + (bShadow ? 1 : 0);
}
