#include "Profile/Save/VertigyroSaveNames.h"

#include "Core/Strings/Text.h"
#include "Core/Strings/Utf.h"
#include "Core/Strings/WideCharacterClass.h"

#include <string_view>

namespace
{
int32 Utf16UnitsOf(char32_t Codepoint)
{
    return Codepoint > 0xFFFF ? 2 : 1;
}
} // namespace

std::string VertigyroSaveNames::CleanDisplayName(const std::string& Name)
{
    const std::u32string Codepoints = Utf8ToCodepoints(Name);
    std::u32string_view Trimmed(Codepoints);
    while (!Trimmed.empty() && IsWideWhitespace(Trimmed.front()))
    {
        Trimmed.remove_prefix(1);
    }
    while (!Trimmed.empty() && IsWideWhitespace(Trimmed.back()))
    {
        Trimmed.remove_suffix(1);
    }
    std::u32string Cleaned;
    int32 Units = 0;
    bool bLastWasWhitespace = false;
    for (const char32_t Codepoint : Trimmed)
    {
        if (Units >= MaxDisplayNameUnits)
        {
            break;
        }
        if (IsWideWhitespace(Codepoint))
        {
            if (!Cleaned.empty() && !bLastWasWhitespace)
            {
                Cleaned.push_back(U' ');
                ++Units;
                bLastWasWhitespace = true;
            }
            continue;
        }
        if (IsWideControl(Codepoint))
        {
            continue;
        }
        // A surrogate pair is one character: it stays whole or goes.
        if (Units + Utf16UnitsOf(Codepoint) > MaxDisplayNameUnits)
        {
            break;
        }
        Cleaned.push_back(Codepoint);
        Units += Utf16UnitsOf(Codepoint);
        bLastWasWhitespace = false;
    }
    while (!Cleaned.empty() && IsWideWhitespace(Cleaned.back()))
    {
        Cleaned.pop_back();
    }
    return CodepointsToUtf8(Cleaned);
}

bool VertigyroSaveNames::ValidateSaveName(const std::string& Name, std::string& OutError)
{
    OutError.clear();
    if (CleanDisplayName(Name).empty())
    {
        OutError = NSLOCTEXT("VertigyroSaveSubsystem", "EmptySaveName", "Enter a name for the saved game.").ToString();
        return false;
    }
    return true;
}
