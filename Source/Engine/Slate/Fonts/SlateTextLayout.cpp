/*
 * Lays text out as lines in Slate units. Make measures glyphs in pixels at the requested scale,
 * divides by that scale, splits the text at newlines and lets WrapParagraph cut each paragraph to
 * the wrap width. The resulting spans become lines with text, width and offset. Spans and advances
 * share the code point indices, so the two arrays must stay the same length.
 */
#include "Slate/Fonts/SlateTextLayout.h"

#include "Core/Strings/Utf.h"
#include "Slate/Fonts/SlateFontCache.h"

#include <algorithm>
#include <cmath>

namespace
{
struct FLineSpan
{
    std::size_t First = 0;
    std::size_t Last = 0; // one past
};

// Breaks one paragraph (no '\n') into spans no wider than MaxWidth where it can.
void WrapParagraph(const std::u32string& Codepoints, const std::vector<float>& Advances, std::size_t First,
                   std::size_t Last, float MaxWidth, bool bPerCharacter, std::vector<FLineSpan>& OutSpans)
{
    // A width of zero or less turns wrapping off. An empty paragraph still yields a span, which
    // keeps blank lines.
    if (MaxWidth <= 0.0f || First == Last)
    {
        OutSpans.push_back({First, Last});
        return;
    }
    // With "aa bb", advances of 10 and MaxWidth 30, the second 'b' is never reached: the first
    // would make 40, so the line ends at the last break, index 2. The space is skipped and the
    // next line is 3 to 5.
    std::size_t LineStart = First;
    while (LineStart < Last)
    {
        float Width = 0.0f;
        std::size_t Index = LineStart;
        std::size_t LastBreak = LineStart; // end of the last word that fitted
        while (Index < Last)
        {
            const float NextWidth = Width + Advances[Index];
            // A space never forces a break, so spaces may run past the edge; they are left out of
            // the line's width later.
            if (NextWidth > MaxWidth && Codepoints[Index] != U' ')
            {
                break;
            }
            Width = NextWidth;
            ++Index;
            if (Index == Last || Codepoints[Index] == U' ')
            {
                LastBreak = Index;
            }
        }
        if (Index == Last)
        {
            OutSpans.push_back({LineStart, Last});
            return;
        }
        std::size_t LineEnd = LastBreak;
        if (LineEnd == LineStart)
        {
            // The first word alone is too wide.
            if (bPerCharacter)
            {
                // Takes at least one character even if it is wider than MaxWidth, otherwise
                // LineStart would not move and the loop would not end.
                LineEnd = std::max(Index, LineStart + 1);
            }
            else
            {
                // Without per-character wrapping the word stays whole and overflows the line.
                LineEnd = LineStart;
                while (LineEnd < Last && Codepoints[LineEnd] != U' ')
                {
                    ++LineEnd;
                }
            }
        }
        OutSpans.push_back({LineStart, LineEnd});
        LineStart = LineEnd;
        // Spaces at a wrap are dropped, so the next line starts with a word.
        while (LineStart < Last && Codepoints[LineStart] == U' ')
        {
            ++LineStart;
        }
    }
}
} // namespace

FSlateTextLayout FSlateTextLayout::Make(std::string_view Text, const FSlateTextLayoutSettings& Settings)
{
    FSlateTextLayout Layout;
    // The scale is a divisor below, so zero, negative or non-finite values are replaced by 1.
    const float Scale = Settings.Scale > 0.0f && std::isfinite(Settings.Scale) ? Settings.Scale : 1.0f;
    FSlateFontCache& Cache = FSlateFontCache::Get();
    const FSlateFontMetrics Metrics = Cache.GetMetrics(Settings.Font, Scale);
    // A 28-pixel line at scale 2 with a percentage of 1.5 gives 21 units. The percentage does not
    // move the baseline.
    Layout.LineHeight = Metrics.LineHeight / Scale * Settings.LineHeightPercentage;
    Layout.Baseline = Metrics.Ascender / Scale;

    const std::u32string Codepoints = Utf8ToCodepoints(Text);
    std::vector<float> Advances;
    Cache.GetAdvances(Settings.Font, Scale, Codepoints, Advances);
    for (float& Advance : Advances)
    {
        Advance /= Scale;
    }

    std::vector<FLineSpan> Spans;
    std::size_t ParagraphStart = 0;
    for (std::size_t Index = 0; Index <= Codepoints.size(); ++Index)
    {
        // The index runs one past the end to close the last paragraph. The newline belongs to no
        // span, so "a\n" gives two lines, the second empty.
        if (Index == Codepoints.size() || Codepoints[Index] == U'\n')
        {
            WrapParagraph(Codepoints, Advances, ParagraphStart, Index, Settings.WrapWidth,
                          Settings.WrappingPolicy == ETextWrappingPolicy::AllowPerCharacterWrapping, Spans);
            ParagraphStart = Index + 1;
        }
    }
    if (Metrics.LineHeight <= 0.0f || Codepoints.empty())
    {
        // No face, or no text: nothing to measure or draw.
        return Layout;
    }

    float MaxWidth = 0.0f;
    for (const FLineSpan& Span : Spans)
    {
        FSlateTextLine Line;
        std::size_t End = Span.Last;
        // Trailing spaces stay in the line's text but not in its width, so they do not shift
        // centred or right-aligned lines.
        while (End > Span.First && Codepoints[End - 1] == U' ')
        {
            --End;
        }
        for (std::size_t Index = Span.First; Index < Span.Last; ++Index)
        {
            AppendCodepointToUtf8(Line.Text, Codepoints[Index]);
            if (Index < End)
            {
                Line.Width += Advances[Index];
            }
        }
        MaxWidth = std::max(MaxWidth, Line.Width);
        Layout.Lines.push_back(std::move(Line));
    }
    // Lines are aligned within the widest line, not the wrap width, so every width must be known
    // first. With widths 100 and 60 the shorter line starts at 20 when centred and at 40 when
    // right-aligned.
    for (std::size_t Index = 0; Index < Layout.Lines.size(); ++Index)
    {
        FSlateTextLine& Line = Layout.Lines[Index];
        double X = 0.0;
        if (Settings.Justification == ETextJustify::Center)
        {
            X = (MaxWidth - Line.Width) * 0.5;
        }
        else if (Settings.Justification == ETextJustify::Right)
        {
            X = MaxWidth - Line.Width;
        }
        Line.Offset = FVector2D(X, static_cast<double>(Index) * Layout.LineHeight);
    }
    Layout.Size = FVector2D(MaxWidth, static_cast<double>(Layout.Lines.size()) * Layout.LineHeight);
    return Layout;
}
