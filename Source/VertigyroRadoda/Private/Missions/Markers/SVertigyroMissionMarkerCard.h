#pragma once

#include "Core/Math/Color.h"
#include "Core/Math/Vector2D.h"
#include "Slate/Widgets/SCompoundWidget.h"

#include <memory>
#include <string>
#include <string_view>

class SBorder;
class SImage;
class STextBlock;
struct FSlateBrush;

// One mission marker card: drop shadow, frame, panel, the icon over its shadow, the label and
// distance, and the target's accent line. The cards are pooled, so everything a frame changes is
// set in place and a value that did not change costs nothing.
class SVertigyroMissionMarkerCard : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroMissionMarkerCard) {}
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);

    // The icons drawn for a label; a card keeps them until its label changes.
    bool ShowsIconsFor(std::string_view Label) const { return bHasIcons && IconLabel == Label; }
    void SetIcons(std::string_view Label, const FSlateBrush* Icon, const FSlateBrush* IconShadow,
                  const FSlateBrush* AccentGlow);
    void SetCard(std::string_view Text, const FLinearColor& Accent, float Alpha);
    // Canvas pixels of the card's top left corner, and its size.
    void SetPlacement(const FVector2D& InTopLeft, const FVector2D& InSize);
    FVector2D GetTopLeft() const { return TopLeft; }
    FVector2D GetCardSize() const { return CardSize; }
    const std::string& GetText() const { return Text; }
    float GetAlpha() const { return Alpha; }
    const FLinearColor& GetAccent() const { return Accent; }
    const std::shared_ptr<SImage>& GetIconImage() const { return IconImage; }

private:
    void ApplyAlpha();

    std::shared_ptr<SImage> ShadowImage;
    std::shared_ptr<SBorder> Frame;
    std::shared_ptr<SBorder> Panel;
    std::shared_ptr<SImage> IconShadowImage;
    std::shared_ptr<SImage> IconImage;
    std::shared_ptr<STextBlock> Label;
    std::shared_ptr<SImage> AccentImage;
    std::string Text;
    std::string IconLabel;
    bool bHasIcons = false;
    FLinearColor Accent = FLinearColor::White;
    float Alpha = -1.0f;
    FVector2D TopLeft;
    FVector2D CardSize;
};
