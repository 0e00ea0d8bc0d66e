#pragma once

#include "Core/Math/Vector2D.h"
#include "Slate/Fonts/SlateFontInfo.h"

#include <memory>
#include <string_view>

// How big text is: width of the widest line and height of all lines, in pixels at FontScale
// (divide by the scale for Slate units). A face that did not load measures zero.
class FSlateFontMeasure
{
public:
    static std::shared_ptr<FSlateFontMeasure> Create() { return std::make_shared<FSlateFontMeasure>(); }

    FVector2D Measure(std::string_view Text, const FSlateFontInfo& InFontInfo, float FontScale = 1.0f) const;
    float GetMaxCharacterHeight(const FSlateFontInfo& InFontInfo, float FontScale = 1.0f) const;
    float GetBaseline(const FSlateFontInfo& InFontInfo, float FontScale = 1.0f) const;
};
