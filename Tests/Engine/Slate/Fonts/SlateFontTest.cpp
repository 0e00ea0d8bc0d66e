/*
 * Checks glyph coverage, point-to-pixel sizing, text measurement, wrapping, UTF-8 decoding and the
 * text block's layout caching against real font faces. Measurements go through FSlateFontMeasure,
 * line breaking through FSlateTextLayout::Make, and the widget tests paint an STextBlock and read
 * back its size, layout count or draw elements. The tests share the one cache returned by
 * FSlateFontCache::Get(), so a test that points it at another folder has to undo that before it
 * ends. Expected widths are mostly taken from measurements of the same font instead of fixed pixel
 * counts.
 */
#include "Core/Logging/LogCapture.h"
#include "Core/Strings/Utf.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Fonts/FontMeasure.h"
#include "Slate/Fonts/SlateFontCache.h"
#include "Slate/Fonts/SlateTextLayout.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Text/STextBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
// Both fonts are built during static initialisation, before a test body runs, so
// GetDefaultFontStyle has to work without any setup from a fixture.
const FSlateFontInfo Regular12 = FCoreStyle::GetDefaultFontStyle("Regular", 12);
const FSlateFontInfo Bold12 = FCoreStyle::GetDefaultFontStyle("Bold", 12);

std::vector<std::string> LineTexts(const FSlateTextLayout& Layout)
{
    std::vector<std::string> Texts;
    for (const FSlateTextLine& Line : Layout.Lines)
    {
        Texts.push_back(Line.Text);
    }
    return Texts;
}

float Width(const char* Text, const FSlateFontInfo& Font = Regular12)
{
    return static_cast<float>(FSlateFontMeasure().Measure(Text, Font).X);
}
} // namespace

TEST(SlateFonts, ShippedFacesCoverLatin1AndTheSymbolsTheGameUses)
{
    // U+FFFD is in the list because the decoder puts it in place of malformed bytes; a face
    // without it could not show them.
    std::vector<char32_t> Needed = {U'●', U'■', U'◀', U'▶', U'‖', U'—', U'←', U'→', U'°', U'“', U'”', U'✕', 0xFFFD};
    // Printable ASCII ends at 0x7E; 0x7F is a control character and needs no glyph.
    for (char32_t Codepoint = 0x20; Codepoint <= 0x7E; ++Codepoint)
    {
        Needed.push_back(Codepoint);
    }
    // Starts at 0xA1 because 0x80 to 0x9F are control codes and 0xA0 is the no-break space.
    for (char32_t Codepoint = 0xA1; Codepoint <= 0xFF; ++Codepoint)
    {
        Needed.push_back(Codepoint);
    }
    for (const FSlateFontInfo& Font : {Regular12, Bold12})
    {
        // An ASSERT, so that a face that can't be loaded ends the test here instead of failing
        // once for each code point below.
        ASSERT_TRUE(FSlateFontCache::Get().IsFaceAvailable(Font));
        for (const char32_t Codepoint : Needed)
        {
            EXPECT_TRUE(FSlateFontCache::Get().HasGlyph(Font, Codepoint))
                << Font.TypefaceFontName.ToString() << " lacks U+" << std::hex << static_cast<uint32>(Codepoint);
        }
    }
}

TEST(SlateFonts, SizesArePointsAt96DpiAndMeasureScalesWithTheFontScale)
{
    // A point is 1/72 inch, so at 96 DPI 12 points give 12 * 96 / 72 = 16 pixels, and a font scale
    // of 2 doubles that to 32.
    EXPECT_FLOAT_EQ(FSlateFontCache::GetPixelSize(Regular12, 1.0f), 16.0f);
    EXPECT_FLOAT_EQ(FSlateFontCache::GetPixelSize(Regular12, 2.0f), 32.0f);
    const FSlateFontMetrics Metrics = FSlateFontCache::Get().GetMetrics(Regular12, 1.0f);
    // The family's line is a little taller than its em.
    EXPECT_GT(Metrics.LineHeight, 16.0f);
    EXPECT_LT(Metrics.LineHeight, 20.0f);
    EXPECT_GT(Metrics.Ascender, 12.0f);

    FSlateFontMeasure Measure;
    // Empty text has no height either; it does not count as one blank line.
    EXPECT_EQ(Measure.Measure("", Regular12), FVector2D::ZeroVector);
    const FVector2D One = Measure.Measure("Altitude 120", Regular12, 1.0f);
    const FVector2D Two = Measure.Measure("Altitude 120", Regular12, 2.0f);
    // The ratio may lie between 1.92 and 2.08, so widths at two scales need not be exact multiples
    // of each other.
    EXPECT_NEAR(Two.X / One.X, 2.0, 0.08);
    EXPECT_FLOAT_EQ(static_cast<float>(One.Y), Metrics.LineHeight);
    // Two newlines make three lines, and the height is the line count times the line height.
    EXPECT_NEAR(Measure.Measure("a\nb\nc", Regular12).Y, 3.0 * Metrics.LineHeight, 1e-3);
    EXPECT_GT(Width("Bold", Bold12), Width("Bold", Regular12));
    // Kerning pulls these pairs together.
    EXPECT_LT(Width("AV"), Width("A") + Width("V"));
}

TEST(SlateFonts, WrappingBreaksAtSpacesOrBetweenCharacters)
{
    // Wrap widths are derived from this measured width, so the cases hold whatever the face's
    // advances are.
    const float Word = Width("word");
    struct FCase
    {
        const char* Text;
        float WrapWidth;
        ETextWrappingPolicy::Type Policy;
        std::vector<std::string> Lines;
    };
    // A wrap width of 0 turns wrapping off, while newlines still break. The extra 1 keeps text
    // that just fits from wrapping on rounding. The space at a break is dropped from both lines.
    // Under DefaultWrapping "wordwordword" has no place to break, so it stays whole and overflows
    // a width of Word + 1. Per-character wrapping at one and a half words cuts the same text into
    // three pieces. Empty text yields no lines at all.
    const std::vector<FCase> Cases = {
        {"word word word", 0.0f, ETextWrappingPolicy::DefaultWrapping, {"word word word"}},
        {"word word word", Width("word word") + 1, ETextWrappingPolicy::DefaultWrapping, {"word word", "word"}},
        {"word word word", Word + 1, ETextWrappingPolicy::DefaultWrapping, {"word", "word", "word"}},
        {"wordwordword x", Word + 1, ETextWrappingPolicy::DefaultWrapping, {"wordwordword", "x"}},
        {"wordwordword", Word * 1.5f, ETextWrappingPolicy::AllowPerCharacterWrapping, {"wordw", "ordwor", "d"}},
        {"one\ntwo", 0.0f, ETextWrappingPolicy::DefaultWrapping, {"one", "two"}},
        {"", 10.0f, ETextWrappingPolicy::DefaultWrapping, {}},
    };
    for (const FCase& Case : Cases)
    {
        FSlateTextLayoutSettings Settings;
        Settings.Font = Regular12;
        Settings.WrapWidth = Case.WrapWidth;
        Settings.WrappingPolicy = Case.Policy;
        const FSlateTextLayout Layout = FSlateTextLayout::Make(Case.Text, Settings);
        EXPECT_EQ(LineTexts(Layout), Case.Lines) << Case.Text << " at " << Case.WrapWidth;
        for (const FSlateTextLine& Line : Layout.Lines)
        {
            // Only per-character wrapping is held to the width, since an unbreakable word under
            // DefaultWrapping may run past it.
            if (Case.WrapWidth > 0.0f && Case.Policy == ETextWrappingPolicy::AllowPerCharacterWrapping)
            {
                EXPECT_LE(Line.Width, Case.WrapWidth);
            }
        }
    }
}

TEST(SlateFonts, LineHeightAndJustificationPlaceLines)
{
    FSlateTextLayoutSettings Settings;
    Settings.Font = Regular12;
    Settings.LineHeightPercentage = 1.5f;
    Settings.Justification = ETextJustify::Right;
    const FSlateTextLayout Layout = FSlateTextLayout::Make("long line\nx", Settings);
    ASSERT_EQ(Layout.Lines.size(), 2u);
    const float LineHeight = FSlateFontCache::Get().GetMetrics(Regular12, 1.0f).LineHeight * 1.5f;
    EXPECT_FLOAT_EQ(Layout.LineHeight, LineHeight);
    EXPECT_FLOAT_EQ(static_cast<float>(Layout.Lines[1].Offset.Y), LineHeight);
    // With no wrap width set, right justification aligns to the widest line: "x" must end where
    // "long line" ends.
    EXPECT_NEAR(Layout.Lines[1].Offset.X + Layout.Lines[1].Width, Layout.Lines[0].Width, 1e-4);
}

TEST(SlateFonts, MalformedUtf8BecomesReplacementCharacters)
{
    struct FCase
    {
        std::string Bytes;
        std::u32string Expected;
    };
    // A bad sequence gives one mark for each of its bytes: the overlong C0 AF gives two, the
    // encoded surrogate ED A0 80 three, and F4 90 80 80, beyond U+10FFFF, four. A valid byte after
    // a broken lead survives, so C3 followed by "A" keeps the "A". Those literals are split in two
    // because a hex escape would otherwise take the following A or B as another digit.
    const FCase Cases[] = {
        {"A\xC3\xA9", U"Aé"},
        {"\xE2\x97\x8F", U"●"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U"\uFFFD"},
        {"\xC3"
         "A",
         U"\uFFFDA"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"\xFF"
         "B",
         U"\uFFFDB"},
        {"\x80\x80", U"\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Utf8ToCodepoints(Case.Bytes), Case.Expected);
    }
    // Bad bytes show as one mark each, with the width of one.
    EXPECT_FLOAT_EQ(Width("\xFF"), Width("\xEF\xBF\xBD"));
}

TEST(SlateFonts, MissingFontLogsOneErrorAndMeasuresZero)
{
    FTemporaryFolder Empty;
    FLogCapture Log(true);
    // Other tests may already have loaded Regular12, so changing the folder must also discard
    // loaded faces for the zero sizes below to hold.
    FSlateFontCache::Get().SetFontFolder(Empty.Path());
    EXPECT_EQ(FSlateFontMeasure().Measure("Nothing", Regular12), FVector2D::ZeroVector);
    EXPECT_EQ(FSlateFontMeasure().Measure("Still nothing", Regular12), FVector2D::ZeroVector);
    std::shared_ptr<STextBlock> Text = SNew(STextBlock).Text(FText::FromString("Gone"));
    FSlateWindowElementList List;
    FSlateApplication::PaintWidget(Text, FVector2D(100, 20), 1.0f, List);
    EXPECT_EQ(Text->GetDesiredSize(), FVector2D::ZeroVector);
    // Two measurements and a painted text block all need the missing file, yet the error is logged
    // once, not once per use.
    EXPECT_EQ(Log.CountContaining("DejaVuSans.ttf"), 1);
    // The cache outlives this test, so the folder must be set back before the temporary one goes
    // away; the measurement below proves that faces load again.
    FSlateFontCache::Get().SetFontFolder("");
    EXPECT_GT(FSlateFontMeasure().Measure("Back", Regular12).X, 0.0);
}

TEST(SlateFonts, MeasuringOnAnotherThreadWhilePaintingIsSafe)
{
    const std::string Sample = "Loading 0123456789 ÄÖÜ ●■";
    // Taken before the second thread starts, as the reference for the comparison at the end.
    const double Expected = FSlateFontMeasure().Measure(Sample, Bold12, 1.5f).X;
    std::thread Other(
        [&]
        {
            // Both loops go through 32 sizes, 8 to 39, one in Regular and one in Bold, so the two
            // threads keep adding new sizes to the shared cache at the same time.
            for (int32 Size = 8; Size < 40; ++Size)
            {
                FSlateFontMeasure().Measure(Sample,
                                            FCoreStyle::GetDefaultFontStyle("Regular", static_cast<float>(Size)));
            }
        });
    for (int32 Size = 8; Size < 40; ++Size)
    {
        std::shared_ptr<STextBlock> Text = SNew(STextBlock)
                                               .Text(FText::FromString(Sample))
                                               .Font(FCoreStyle::GetDefaultFontStyle("Bold", static_cast<float>(Size)));
        FSlateWindowElementList List;
        FSlateApplication::PaintWidget(Text, FVector2D(400, 60), 1.0f, List);
    }
    // The lambda reads Sample by reference, so the thread must finish before this scope ends;
    // destroying a joinable std::thread would also terminate the program.
    Other.join();
    EXPECT_DOUBLE_EQ(FSlateFontMeasure().Measure(Sample, Bold12, 1.5f).X, Expected);
}

TEST(SlateFonts, TextBlockKeepsItsLayoutUntilAnInputChanges)
{
    std::string Value = "12";
    // The lambda reads Value when the widget asks for its text, so assigning Value later changes
    // the text without a setter call.
    std::shared_ptr<STextBlock> Text = SNew(STextBlock).Text_Lambda([&Value] { return FText::FromString(Value); });
    FSlateWindowElementList List;
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        FSlateApplication::PaintWidget(Text, FVector2D(100, 20), 1.0f, List);
    }
    // Three paints with the same text, size and scale share a single layout.
    EXPECT_EQ(Text->GetLayoutCount(), 1);
    Value = "345";
    FSlateApplication::PaintWidget(Text, FVector2D(100, 20), 1.0f, List);
    EXPECT_EQ(Text->GetLayoutCount(), 2);
    // The same List went through four paints but holds one element, so PaintWidget starts the list
    // afresh instead of appending.
    ASSERT_EQ(List.GetDrawElements().size(), 1u);
    EXPECT_EQ(List.GetDrawElements()[0].Text, "345");
}

TEST(SlateFonts, AutoWrapTextWrapsAtTheWidthItIsGiven)
{
    std::shared_ptr<STextBlock> Text =
        SNew(STextBlock).Text(FText::FromString("one two three four")).AutoWrapText(true);
    FSlateWindowElementList List;
    // The first frame learns the width; the next one wraps to it.
    FSlateApplication::PaintWidget(Text, FVector2D(40, 200), 1.0f, List);
    FSlateApplication::PaintWidget(Text, FVector2D(40, 200), 1.0f, List);
    // Each wrapped line is its own draw element, so more than one shows that the text was broken.
    EXPECT_GT(List.GetDrawElements().size(), 1u);
    EXPECT_LE(Text->GetDesiredSize().X, 40.0);
}
