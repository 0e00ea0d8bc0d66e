/*
 * Turns typed text into a saved game's name, checks it and derives a checksum from it.
 * CleanDisplayName sets the rule: ValidateSaveName accepts just what leaves something after
 * cleaning, and NameChecksum expects text already cleaned, since it does no cleaning itself.
 */
#include "Profile/Save/VertigyroSaveNames.h"

#include "Core/Misc/Crc.h"
#include "Core/Strings/Text.h"
#include "Core/Strings/Utf.h"
#include "Core/Strings/WideCharacterClass.h"

#include <array>
#include <string_view>
#include <vector>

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
        // Tested before control characters, so one that is both becomes a blank instead of
        // vanishing.
        if (IsWideWhitespace(Codepoint))
        {
            // The text can still be empty here when dropped control characters came before the
            // blank.
            if (!Cleaned.empty() && !bLastWasWhitespace)
            {
                Cleaned.push_back(U' ');
                ++Units;
                bLastWasWhitespace = true;
            }
            continue;
        }
        // Leaves bLastWasWhitespace alone, so blanks on both sides of a dropped character still
        // merge into one.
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
    // A blank can be the 48th unit or precede dropped characters, so the end is trimmed again.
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
// 'A' and 'a' both give the bytes 0x61, 0, 0, 0; a letter outside A..Z keeps its case.
uint32 VertigyroSaveNames::NameChecksum(const std::string& CleanedName)
{
    const std::u16string Units = Utf8ToUtf16(CleanedName);
    std::vector<uint8> Bytes;
    Bytes.reserve(Units.size() * 4);
    for (char16_t Unit : Units)
    {
        if (Unit >= u'A' && Unit <= u'Z')
        {
            Unit = static_cast<char16_t>(Unit - u'A' + u'a');
        }
        const std::array<uint8, 4> Little = {static_cast<uint8>(Unit & 0xFFu), static_cast<uint8>(Unit >> 8), 0, 0};
        Bytes.insert(Bytes.end(), Little.begin(), Little.end());
    }
    return FCrc::MemCrc32(Bytes.data(), Bytes.size());
}
