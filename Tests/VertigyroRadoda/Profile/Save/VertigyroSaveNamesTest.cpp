/*
 * Checks how a typed save name is cleaned for display and when it is refused. Validation judges
 * the cleaned name, so input made up of blanks or control characters counts as empty.
 */
#include "Profile/Save/VertigyroSaveNames.h"

#include "Core/Strings/Utf.h"

#include <gtest/gtest.h>

#include <string>

TEST(SaveNamesTest, CleaningTrimsCollapsesDropsControlsAndCutsWholeCharacters)
{
    const std::string SixtyLetters(60, 'a');
    const std::string Emoji = "\xF0\x9F\x98\x80"; // one character, two UTF-16 units
    struct FCase
    {
        std::string Name;
        std::string Expected;
    };
    // The limit counts UTF-16 units: 47 letters and the emoji need 49, so the emoji goes whole,
    // while 46 letters and the emoji fit exactly. Cutting can expose a trailing space, which must
    // go too: 47 letters, a space and "b" end as 47 letters. The split literal keeps "b" out of
    // the hex escape.
    const FCase Cases[] = {
        {"  Harbor  ", "Harbor"},
        {"Old \t\n  Town", "Old Town"},
        {"a \x01 b", "a b"},
        {"a\x01\x7F"
         "b",
         "ab"},
        {"\xE3\x80\x80wide\xE3\x80\x80space\xE3\x80\x80", "wide space"},
        {SixtyLetters, std::string(48, 'a')},
        {std::string(47, 'a') + Emoji + "b", std::string(47, 'a')},
        {std::string(46, 'a') + Emoji + "b", std::string(46, 'a') + Emoji},
        {std::string(47, 'a') + "    b", std::string(47, 'a')},
        {"\xC3\x85sa", "\xC3\x85sa"},
        {"", ""},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::string Cleaned = VertigyroSaveNames::CleanDisplayName(Case.Name);
        EXPECT_EQ(Cleaned, Case.Expected);
        EXPECT_LE(CountUtf16Units(Cleaned), VertigyroSaveNames::MaxDisplayNameUnits);
    }
}

TEST(SaveNamesTest, OnlyANameEmptyOnceCleanedIsRefused)
{
    // Starts non-empty so that a success which left the old text in place would be noticed.
    std::string Error = "old";
    for (const char* Refused : {"", "   ", "\t\n", "\x01\x02"})
    {
        SCOPED_TRACE(Refused);
        EXPECT_FALSE(VertigyroSaveNames::ValidateSaveName(Refused, Error));
        EXPECT_EQ(Error, "Enter a name for the saved game.");
    }
    EXPECT_TRUE(VertigyroSaveNames::ValidateSaveName("  x", Error));
    EXPECT_EQ(Error, "") << "the error is emptied";
}
