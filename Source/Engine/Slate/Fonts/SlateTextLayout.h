#pragma once

#include "Core/Math/Vector2D.h"
#include "Slate/Fonts/SlateFontInfo.h"
#include "Slate/Types/SlateEnums.h"

#include <string>
#include <string_view>
#include <vector>

struct FSlateTextLayoutSettings
{
    FSlateFontInfo Font;
    // Pixels per Slate unit the text is measured at.
    float Scale = 1.0f;
    // Lines break at spaces to stay within this width (Slate units); 0 or less: only at '\n'.
    float WrapWidth = 0.0f;
    float LineHeightPercentage = 1.0f;
    ETextWrappingPolicy::Type WrappingPolicy = ETextWrappingPolicy::DefaultWrapping;
    ETextJustify::Type Justification = ETextJustify::Left;

    bool operator==(const FSlateTextLayoutSettings& Other) const = default;
};

struct FSlateTextLine
{
    std::string Text;
    // Top-left of the line in the layout (Slate units).
    FVector2D Offset;
    float Width = 0.0f;
};

// Text broken into lines: at every '\n', and at spaces where a wrap width is given (a word wider
// than the line is broken between characters with per-character wrapping, else it overflows).
// Spaces where a line breaks are dropped. Sizes are in Slate units.
struct FSlateTextLayout
{
    std::vector<FSlateTextLine> Lines;
    FVector2D Size;
    float LineHeight = 0.0f;
    // From a line's top to its baseline.
    float Baseline = 0.0f;

    static FSlateTextLayout Make(std::string_view Text, const FSlateTextLayoutSettings& Settings);
};
