/*
 * Paints a halo over a widget's content by stacking rounded outlines of falling width and rising
 * opacity. The brushes are computed once at construction, and painting only places them, drawing
 * the content first and the outlines above it. Both steps turn an array index into a ring number
 * through the same helper, so a brush and its inset always belong to the same ring.
 */
#include "UI/Cockpit/Flaps/SVertigyroToolGlow.h"

#include "Slate/Rendering/DrawEffects.h"
#include "Slate/Rendering/DrawElements.h"

namespace
{
const FLinearColor GlowColor(1.0f, 0.65f, 0.12f, 1.0f);
constexpr float InnermostAlpha = 0.85f;
constexpr float OuterAlphaOverRing = 0.26f;

// Ring Ring (0 innermost) is 3 Ring + 2.5 wide, its corners half that plus 6, and it stands
// 3 - width / 2 inside the widget's edge: the wide rings reach outside.
float GetOutlineWidth(int32 Ring)
{
    return 3.0f * static_cast<float>(Ring) + 2.5f;
}

// Ring 0 is 2.5 wide with inset 1.75. Ring 8 is 26.5 wide with inset -10.25, so its box begins
// outside the widget.
float GetOutlineInset(int32 Ring)
{
    return 3.0f - GetOutlineWidth(Ring) / 2.0f;
}

FSlateRoundedBoxBrush MakeOutline(int32 Ring)
{
    const float Width = GetOutlineWidth(Ring);
    // Ring 0 is set apart because the formula would divide by zero. Ring 1 gets 0.26 and ring 8
    // only 0.0325.
    const float Alpha = Ring == 0 ? InnermostAlpha : OuterAlphaOverRing / static_cast<float>(Ring);
    return FSlateRoundedBoxBrush(FLinearColor::Transparent, Width / 2.0f + 6.0f, GlowColor.CopyWithNewOpacity(Alpha),
                                 Width);
}

int32 RingOfOutline(int32 Index)
{
    // Index 0 gives ring 8 and index 8 gives ring 0, so the brightest ring is drawn last.
    return SVertigyroToolGlow::OutlineCount - 1 - Index;
}
} // namespace

void SVertigyroToolGlow::Construct(const FArguments& InArgs)
{
    IsActive = InArgs._IsActive;
    SetVisibility(EVisibility::SelfHitTestInvisible);
    SetContent(InArgs._Content);
    for (int32 Index = 0; Index < OutlineCount; ++Index)
    {
        Outlines[static_cast<std::size_t>(Index)] = MakeOutline(RingOfOutline(Index));
    }
}

int32 SVertigyroToolGlow::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                  const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    int32 Layer = SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId,
                                           InWidgetStyle, bParentEnabled);
    if (!IsActive.Get(false))
    {
        return Layer;
    }
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    for (int32 Index = 0; Index < OutlineCount; ++Index)
    {
        // A negative inset enlarges the box: -10.25 on every side adds 20.5 to both width and
        // height.
        const double Inset = GetOutlineInset(RingOfOutline(Index));
        FSlateDrawElement::MakeBox(
            OutDrawElements, ++Layer,
            AllottedGeometry.ToPaintGeometry(FVector2D(Inset, Inset), Size - FVector2D(2.0 * Inset, 2.0 * Inset)),
            &Outlines[static_cast<std::size_t>(Index)], GetDrawEffects(bParentEnabled),
            InWidgetStyle.GetColorAndOpacityTint());
    }
    // The highest layer used, which lets the caller paint later content above the halo.
    return Layer;
}
