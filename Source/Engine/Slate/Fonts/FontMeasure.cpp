/*
 * Answers text size questions from the text layout and the font cache, keeping no state of its
 * own.
 */
#include "Slate/Fonts/FontMeasure.h"

#include "Slate/Fonts/SlateFontCache.h"
#include "Slate/Fonts/SlateTextLayout.h"

FVector2D FSlateFontMeasure::Measure(std::string_view Text, const FSlateFontInfo& InFontInfo, float FontScale) const
{
    FSlateTextLayoutSettings Settings;
    Settings.Font = InFontInfo;
    Settings.Scale = FontScale;
    // Make returns its size in Slate units, already divided by the scale, so multiplying brings it
    // back to pixels.
    return FSlateTextLayout::Make(Text, Settings).Size * static_cast<double>(FontScale);
}

float FSlateFontMeasure::GetMaxCharacterHeight(const FSlateFontInfo& InFontInfo, float FontScale) const
{
    // This is the face's line height at that size, not the height of its tallest glyph.
    return FSlateFontCache::Get().GetMetrics(InFontInfo, FontScale).LineHeight;
}

float FSlateFontMeasure::GetBaseline(const FSlateFontInfo& InFontInfo, float FontScale) const
{
    return FSlateFontCache::Get().GetMetrics(InFontInfo, FontScale).Ascender;
}
