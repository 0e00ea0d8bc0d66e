/*
 * Checks FText: numbers turned into grouped and rounded text, patterns filled with arguments,
 * localized texts with their namespace and key, and the ways of comparing. Options are passed by
 * pointer and adjust only what was set on them, and Format renders numeric arguments by the same
 * default rules as AsNumber. The expected strings use a comma for groups and a point for decimals,
 * so they hold for that number style only.
 */
#include "Core/Strings/Text.h"
#include "Core/Strings/Name.h"

#include <gtest/gtest.h>

#include <limits>

// LOCTEXT takes its namespace from this macro, so it must be defined before the first use and is
// undefined at the end of the file.
#define LOCTEXT_NAMESPACE "TextTestNamespace"

TEST(FTextNumbers, AsNumberGroupsDigits)
{
    struct FIntCase
    {
        int64 Value;
        const char* Expected;
    };
    // Groups are counted from the right, and the sign is not a digit. The lowest int64 has no
    // positive counterpart, so its digits cannot come from simply negating it.
    const FIntCase IntCases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-1234567, "-1,234,567"},
        {std::numeric_limits<int64>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const FIntCase& Case : IntCases)
    {
        EXPECT_EQ(FText::AsNumber(Case.Value).ToString(), Case.Expected) << Case.Value;
    }
    EXPECT_EQ(FText::AsNumber(std::numeric_limits<uint64>::max()).ToString(), "18,446,744,073,709,551,615");
    EXPECT_EQ(FText::AsNumber(int32(-5)).ToString(), "-5");

    struct FDoubleCase
    {
        double Value;
        const char* Expected;
    };
    // By default at most three decimals are kept and trailing zeros are dropped. 0.0005 and 0.0015
    // count as ties and go to the even digit, 0 and 2. A negative value that rounds to zero loses
    // its sign.
    const FDoubleCase DoubleCases[] = {
        {1234.5678, "1,234.568"}, {0.5, "0.5"},     {2.0, "2"},    {1e6, "1,000,000"},
        {-0.0001, "0"},           {-2.25, "-2.25"}, {0.0005, "0"}, {0.0015, "0.002"},
    };
    for (const FDoubleCase& Case : DoubleCases)
    {
        EXPECT_EQ(FText::AsNumber(Case.Value).ToString(), Case.Expected) << Case.Value;
    }
    EXPECT_EQ(FText::AsNumber(0.25f).ToString(), "0.25");
    EXPECT_TRUE(FText::AsNumber(5).IsCultureInvariant());
}

TEST(FTextNumbers, FormattingOptions)
{
    FNumberFormattingOptions NoGrouping;
    NoGrouping.SetUseGrouping(false);
    EXPECT_EQ(FText::AsNumber(1234567, &NoGrouping).ToString(), "1234567");
    EXPECT_EQ(FText::AsNumber(1234567.5, &NoGrouping).ToString(), "1234567.5");

    FNumberFormattingOptions TwoPlaces;
    // The minimum pads with zeros, for whole numbers too, and the maximum is where rounding
    // happens.
    TwoPlaces.SetMinimumFractionalDigits(2).SetMaximumFractionalDigits(2);
    EXPECT_EQ(FText::AsNumber(3.0, &TwoPlaces).ToString(), "3.00");
    EXPECT_EQ(FText::AsNumber(1234, &TwoPlaces).ToString(), "1,234.00");
    // Half to even on exact halves.
    EXPECT_EQ(FText::AsNumber(0.125, &TwoPlaces).ToString(), "0.12");
    EXPECT_EQ(FText::AsNumber(0.375, &TwoPlaces).ToString(), "0.38");

    FNumberFormattingOptions Whole = FNumberFormattingOptions().SetMaximumFractionalDigits(0);
    EXPECT_EQ(FText::AsNumber(2.5, &Whole).ToString(), "2");
    EXPECT_EQ(FText::AsNumber(3.5, &Whole).ToString(), "4");
    // The same options object is changed between checks, so their order matters. HalfFromZero
    // moves ties outward, 2.5 to 3 and -2.5 to -3, while ToZero just cuts the fraction, -2.9 to
    // -2.
    Whole.SetRoundingMode(ERoundingMode::HalfFromZero);
    EXPECT_EQ(FText::AsNumber(2.5, &Whole).ToString(), "3");
    EXPECT_EQ(FText::AsNumber(-2.5, &Whole).ToString(), "-3");
    Whole.SetRoundingMode(ERoundingMode::ToZero);
    EXPECT_EQ(FText::AsNumber(-2.9, &Whole).ToString(), "-2");

    FNumberFormattingOptions Padded = FNumberFormattingOptions().SetMinimumIntegralDigits(3).SetAlwaysSign(true);
    EXPECT_EQ(FText::AsNumber(7, &Padded).ToString(), "+007");
    // 0.256 is 25.6 percent, rounded to a whole number by default.
    EXPECT_EQ(FText::AsPercent(0.256).ToString(), "26%");
}

TEST(FTextFormat, OrderedAndNamedArguments)
{
    EXPECT_EQ(FText::Format(INVTEXT("{0} of {1}"), 3, 10).ToString(), "3 of 10");
    // Placeholders pick arguments by index, so one may be repeated or come out of order.
    EXPECT_EQ(FText::Format(INVTEXT("{1}{0}{1}"), FText::FromString("a"), FText::FromString("b")).ToString(), "bab");
    EXPECT_EQ(FText::Format(INVTEXT("Score: {0}"), 1234567).ToString(), "Score: 1,234,567");
    EXPECT_EQ(FText::Format(INVTEXT("{0} m"), 2.5).ToString(), "2.5 m");
    // Missing arguments and unterminated or escaped braces stay as written.
    EXPECT_EQ(FText::Format(INVTEXT("{0} {2}"), 1, 2).ToString(), "1 {2}");
    // A backtick makes the brace after it literal and is itself dropped; the last brace is never
    // closed and is kept as it is.
    EXPECT_EQ(FText::Format(INVTEXT("`{0`} is {0"), 5).ToString(), "{0} is {0");
    EXPECT_EQ(FText::Format(INVTEXT("{x}"), 5).ToString(), "{x}");

    FFormatOrderedArguments Ordered;
    Ordered.Add(FText::FromString("city7.ux2"));
    Ordered.Add(FText::FromString("reason"));
    EXPECT_EQ(FText::Format(INVTEXT("Cannot find {0}.\n\n{1}"), Ordered).ToString(),
              "Cannot find city7.ux2.\n\nreason");

    FFormatNamedArguments Named;
    Named.Add("Name", FText::FromString("Ada"));
    Named.Add("Count", 3);
    // Argument names match without regard to case, so {name} finds Name, and an unknown name keeps
    // its braces.
    EXPECT_EQ(FText::Format(INVTEXT("{name} has {Count} {Missing}"), Named).ToString(), "Ada has 3 {Missing}");
    // FormatNamed takes names and values in turn.
    EXPECT_EQ(FText::FormatNamed(INVTEXT("{A}-{B}"), "A", 1, "B", FText::FromString("x")).ToString(), "1-x");
}

TEST(FTextLocalization, MacrosCarryNamespaceKeyAndSource)
{
    const FText Text = NSLOCTEXT("TextTestMenu", "Quit", "Quit Game");
    EXPECT_EQ(Text.ToString(), "Quit Game");
    EXPECT_EQ(Text.BuildSourceString(), "Quit Game");
    EXPECT_EQ(Text.GetNamespace(), "TextTestMenu");
    EXPECT_EQ(Text.GetKey(), "Quit");
    EXPECT_FALSE(Text.IsCultureInvariant());

    const FText Local = LOCTEXT("Greeting", "Hello");
    EXPECT_EQ(Local.GetNamespace(), "TextTestNamespace");
    EXPECT_EQ(Local.ToString(), "Hello");

    FText Found;
    // The lookup goes by namespace and key, so the source text is not needed, and an unknown key
    // is refused even in a known namespace.
    ASSERT_TRUE(FText::FindText("TextTestMenu", "Quit", Found));
    EXPECT_TRUE(Found.EqualTo(Text));
    EXPECT_FALSE(FText::FindText("TextTestMenu", "Missing", Found));
}

TEST(FTextBasics, EmptinessAndComparison)
{
    EXPECT_TRUE(FText().IsEmpty());
    EXPECT_TRUE(FText::GetEmpty().IsEmpty());
    EXPECT_TRUE(FText::FromString("  \t").IsEmptyOrWhitespace());
    EXPECT_FALSE(FText::FromString("x").IsEmpty());
    EXPECT_TRUE(FText::FromString("abc").EqualTo(INVTEXT("abc")));
    EXPECT_FALSE(FText::FromString("abc").EqualTo(INVTEXT("ABC")));
    EXPECT_TRUE(FText::FromString("abc").EqualToCaseIgnored(INVTEXT("ABC")));
    EXPECT_EQ(FText::FromName(FName("Actor_3")).ToString(), "Actor_3");
    EXPECT_EQ(FText::FromString("  padded ").TrimPrecedingAndTrailing().ToString(), "padded");
    const FText Original = FText::FromString("same");
    const FText Copy = Original;
    // IdenticalTo asks whether two texts share one origin, as a copy does with its original; equal
    // content built separately is not enough.
    EXPECT_TRUE(Copy.IdenticalTo(Original));
    EXPECT_FALSE(FText::FromString("same").IdenticalTo(Original));
}

#undef LOCTEXT_NAMESPACE
