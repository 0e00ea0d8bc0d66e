/*
 * Exercises the tweak file parser and the typed getters of its sections. Text is split into an
 * ordered list of sections with lower-case keys, and values stay strings until a getter converts
 * them. Parsing stops at the first bad line but keeps the sections read so far. The conversions
 * accept a value only as a whole: an integer getter returns its fallback otherwise, and a float
 * getter returns false and leaves its argument untouched.
 */
#include "OriginalData/Tuning/TweakFile.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/TweakFileWriter.h"

#include <gtest/gtest.h>

namespace
{
// A failed parse is reported but does not end the calling test, so callers assert the section
// count before they index into the result.
FTweakFile ParseOrFail(std::string_view Text)
{
    FTweakFile File;
    std::string Error;
    EXPECT_TRUE(FTweakFile::Parse(Text, File, Error)) << Error;
    return File;
}

// Fills the map directly, so the text reaches the getters without the trimming done by the parser.
// The key must be lower case, the form in which lookups search.
FTweakSection SectionWithValue(std::string Value)
{
    FTweakSection Section;
    Section.Values["v"] = std::move(Value);
    return Section;
}
} // namespace

TEST(TweakFile, ReadsSectionsKeysAndValues)
{
    const FTemporaryFolder Folder;
    FTweakFileWriter Writer;
    Writer.Comment("helicopters")
        .Section(" Heli ")
        .Value("SPEED", 12)
        .Value("Title", "a=b")
        .Line("  Spaced Key   =   two  words  ")
        .Value("Empty", "")
        .Blank()
        .Line("; semicolon comment")
        .Line("   % percent comment")
        .Value("speed", 13)
        .Section("Career")
        .Value("Cash", "0x1F");
    ASSERT_TRUE(Writer.SaveToFile(Folder.File("tweak/heli.twk")));

    FTweakFile File;
    std::string Error;
    ASSERT_TRUE(FTweakFile::Read(Folder.File("tweak/heli.twk"), File, Error)) << Error;
    ASSERT_EQ(File.Sections.size(), 2u);
    const FTweakSection& Heli = File.Sections[0];
    EXPECT_EQ(Heli.Name, "Heli");
    // The later speed=13 replaces 12, because keys differing only in case are one key. A line
    // splits at its first '=', so "a=b" survives as a value, and blanks are trimmed at the ends
    // but kept between words.
    EXPECT_EQ(Heli.Values, (std::map<std::string, std::string>{
                               {"speed", "13"}, {"title", "a=b"}, {"spaced key", "two  words"}, {"empty", ""}}));
    // The lookup returns a pointer into the Sections vector, so it is valid only while that vector
    // is unchanged. Names are compared trimmed and without case, but in full: "Hel" finds nothing.
    EXPECT_EQ(File.FindSection("heli"), &Heli);
    EXPECT_EQ(File.FindSection("  HELI "), &Heli);
    EXPECT_EQ(File.FindSection("career"), &File.Sections[1]);
    EXPECT_EQ(File.FindSection("Hel"), nullptr);

    EXPECT_EQ(Heli.GetString("  SPACED KEY ", "none"), "two  words");
    EXPECT_EQ(Heli.GetString("missing", "none"), "none");
    EXPECT_EQ(Heli.GetInt("Speed", 0), 13);
    EXPECT_EQ(File.Sections[1].GetInt("cash", 0), 31);
    std::string Value;
    EXPECT_TRUE(Heli.FindValue("EMPTY", Value));
    EXPECT_EQ(Value, "");
}

TEST(TweakFile, KeepsRepeatedSectionsApart)
{
    // [a] does not merge into [A]. A lookup by name returns the first of them, so the second is
    // reachable only by index.
    const FTweakFile File = ParseOrFail("[A]\nx=1\n[a]\nx=2\n");
    ASSERT_EQ(File.Sections.size(), 2u);
    EXPECT_EQ(File.FindSection("A")->GetInt("x", 0), 1);
    EXPECT_EQ(File.Sections[1].GetInt("x", 0), 2);
}

TEST(TweakFile, PutsKeysBeforeAnySectionInAnUnnamedOne)
{
    // The UTF-8 byte order mark must not become part of the first key. The explicit [] opens a
    // second unnamed section instead of reusing the first, and the last line counts even without a
    // line break.
    const FTweakFile File = ParseOrFail("\xEF\xBB\xBF top = 1\r\n[]\r\n[Next]\r\nk=v");
    ASSERT_EQ(File.Sections.size(), 3u);
    EXPECT_EQ(File.Sections[0].Name, "");
    EXPECT_EQ(File.Sections[0].GetString("top", ""), "1");
    EXPECT_EQ(File.FindSection(""), &File.Sections[0]);
    EXPECT_EQ(File.Sections[2].GetString("k", ""), "v");
}

TEST(TweakFile, StopsAtTheFirstInvalidLineCountingEveryLineBreak)
{
    // CR LF is one break, while a lone CR or LF is one each, so "\r\r" moves on two lines and
    // "\n\r\n" does too. Blank and comment lines are counted. An unclosed header adds no section,
    // so "[A]\n[B" keeps one.
    const struct
    {
        const char* Text;
        const char* Message;
        std::size_t SectionsKept;
    } Cases[] = {
        {"[A]\r\nx=1\r\n\r\n# c\r\n\r\n\r\n   plain text\r\ny=2", "Invalid tweak line 7: '   plain text'.", 1},
        {"a=1\r\rbad", "Invalid tweak line 3: 'bad'.", 1},
        {"a=1\n\r\nbad\n", "Invalid tweak line 3: 'bad'.", 1},
        {"[", "Invalid tweak line 1: '['.", 0},
        {"[A]\n[B\n", "Invalid tweak line 2: '[B'.", 1},
    };
    for (const auto& Case : Cases)
    {
        FTweakFile File;
        std::string Error;
        EXPECT_FALSE(FTweakFile::Parse(Case.Text, File, Error)) << Case.Text;
        EXPECT_EQ(Error, Case.Message);
        EXPECT_EQ(File.Sections.size(), Case.SectionsKept) << Case.Text;
    }
}

TEST(TweakFile, ReadNamesThePathInItsMessages)
{
    const FTemporaryFolder Folder;
    Folder.WriteFile("bad.twk", "[A]\n\n\n\n\n\n   plain text\n");
    FTweakFile File;
    std::string Error;
    EXPECT_FALSE(FTweakFile::Read(Folder.File("bad.twk"), File, Error));
    // The parser's message comes first and the path follows in brackets; section A, read before
    // the bad line, is still there.
    EXPECT_EQ(Error, "Invalid tweak line 7: '   plain text'. (" + Folder.File("bad.twk") + ")");
    EXPECT_EQ(File.Sections.size(), 1u);

    EXPECT_FALSE(FTweakFile::Read(Folder.File("missing.twk"), File, Error));
    EXPECT_EQ(Error, "Could not read tweak file '" + Folder.File("missing.twk") + "'.");
}

TEST(TweakFile, ConvertsIntegersStrictly)
{
    // The prefix picks the base: 0x is hexadecimal and a leading 0 octal, so 010 is 8 and 08 is
    // invalid. Blanks are allowed around the number but not within it. Values outside int32 give
    // the fallback -99 instead of wrapping or saturating. The smallest value is written as
    // -2147483647 - 1 because the literal 2147483648 does not fit an int.
    const struct
    {
        const char* Text;
        int32 Expected;
    } Cases[] = {
        {"12abc", -99},
        {"0x1F", 31},
        {"0X1f", 31},
        {"010", 8},
        {"-5", -5},
        {" +42 ", 42},
        {"0", 0},
        {"-0x10", -16},
        {"08", -99},
        {"0x", -99},
        {"", -99},
        {"- 5", -99},
        {"1.5", -99},
        {"2147483647", 2147483647},
        {"2147483648", -99},
        {"-2147483648", -2147483647 - 1},
        {"0x100000000", -99},
        {"12 3", -99},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(SectionWithValue(Case.Text).GetInt("v", -99), Case.Expected) << "'" << Case.Text << "'";
    }
    EXPECT_EQ(SectionWithValue("7").GetInt("w", -99), -99);
}

TEST(TweakFile, ConvertsNumbersStrictly)
{
    // One trailing f or F is allowed, and digits are needed both in the number and after an
    // exponent, so "7." passes while "1e" and "1ef" fail. Hexadecimal, infinity and values too
    // large for a float are refused.
    const struct
    {
        const char* Text;
        bool bNumber;
        float Expected;
    } Cases[] = {
        {"2.5f", true, 2.5f},   {"2,5", false, 0},        {" -0.25 ", true, -0.25f}, {"+3", true, 3.0f},
        {"1e3", true, 1000.0f}, {"1.5E-1F", true, 0.15f}, {"7.", true, 7.0f},        {".5", true, 0.5f},
        {".", false, 0},        {"f", false, 0},          {"1e", false, 0},          {"1ef", false, 0},
        {"abc", false, 0},      {"", false, 0},           {"2.5ff", false, 0},       {"+-1", false, 0},
        {"0x10", false, 0},     {"inf", false, 0},        {"1e999", false, 0},
    };
    for (const auto& Case : Cases)
    {
        // The preset 123 must survive a refused conversion, so callers can load a default first.
        float Value = 123.0f;
        EXPECT_EQ(SectionWithValue(Case.Text).GetFloat("v", Value), Case.bNumber) << "'" << Case.Text << "'";
        EXPECT_FLOAT_EQ(Value, Case.bNumber ? Case.Expected : 123.0f) << "'" << Case.Text << "'";
    }
    float Untouched = 4.0f;
    EXPECT_FALSE(SectionWithValue("1").GetFloat("missing", Untouched));
    EXPECT_EQ(Untouched, 4.0f);
}
