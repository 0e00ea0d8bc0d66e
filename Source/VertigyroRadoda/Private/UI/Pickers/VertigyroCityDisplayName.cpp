/*
 * Turns a city file into a readable row name. ReadCityNameFromFile gets the stored name, and
 * MakeCityDisplayName cleans it or falls back to the file name. The work is done on code points,
 * so a multi-byte UTF-8 character is never split, and the result is encoded back at the end.
 */
#include "UI/Pickers/VertigyroCityDisplayName.h"

#include "Core/Files/FileHelper.h"
#include "Core/Strings/Utf.h"
#include "Core/Strings/WideCharacterClass.h"
#include "OriginalData/City/CityFile.h"

#include <vector>

namespace
{
constexpr char32_t Apostrophe = U'\u0027';
constexpr char32_t RightSingleQuotationMark = U'\u2019';

void TrimEnd(std::u32string& Text)
{
    while (!Text.empty() && IsWideWhitespace(Text.back()))
    {
        Text.pop_back();
    }
}

void TrimStart(std::u32string& Text)
{
    std::size_t First = 0;
    while (First < Text.size() && IsWideWhitespace(Text[First]))
    {
        ++First;
    }
    Text.erase(0, First);
}

// Accepts a dot or a blank before the letters, in either case, so "ATLANTA.UX2" and "atlanta ux2"
// both match. The size check keeps the four-character tail inside the text.
bool EndsWithUx2Suffix(const std::u32string& Text)
{
    if (Text.size() < 4)
    {
        return false;
    }
    const char32_t* const Tail = Text.data() + Text.size() - 4;
    const auto Lower = [](char32_t C) { return C >= U'A' && C <= U'Z' ? C - U'A' + U'a' : C; };
    return (Tail[0] == U'.' || Tail[0] == U' ') && Lower(Tail[1]) == U'u' && Lower(Tail[2]) == U'x' && Tail[3] == U'2';
}

std::u32string FileNameOf(const std::string& Path)
{
    // Both slash kinds count as separators; a path without one is already the file name.
    const std::size_t Slash = Path.find_last_of("/\\");
    return Utf8ToCodepoints(Slash == std::string::npos ? Path : Path.substr(Slash + 1));
}

char32_t WithAsciiCase(char32_t Codepoint, bool bUpper)
{
    if (bUpper && Codepoint >= U'a' && Codepoint <= U'z')
    {
        return Codepoint - U'a' + U'A';
    }
    if (!bUpper && Codepoint >= U'A' && Codepoint <= U'Z')
    {
        return Codepoint - U'A' + U'a';
    }
    return Codepoint;
}

// Separators are remembered and not written, so a run of them gives one blank, and only when
// another word follows. For example "new_york--CITY" becomes "New York-City": the underscore
// becomes the blank before "York", and the second hyphen is dropped because the result already
// ends with one.
std::u32string TitleCaseWords(const std::u32string& Name)
{
    std::u32string Result;
    bool bCapitalise = true;
    bool bPendingBlank = false;
    const auto EndsWithHyphen = [&Result] { return !Result.empty() && Result.back() == U'-'; };
    for (const char32_t Codepoint : Name)
    {
        if (IsWideAlphaNumeric(Codepoint))
        {
            if (bPendingBlank && !Result.empty() && !EndsWithHyphen())
            {
                Result.push_back(U' ');
            }
            Result.push_back(WithAsciiCase(Codepoint, bCapitalise));
            bCapitalise = false;
            bPendingBlank = false;
        }
        else if (Codepoint == U'-')
        {
            TrimEnd(Result);
            if (!Result.empty() && !EndsWithHyphen())
            {
                Result.push_back(U'-');
            }
            bCapitalise = true;
            bPendingBlank = false;
        }
        else if (Codepoint == Apostrophe || Codepoint == RightSingleQuotationMark)
        {
            // Inside a word: the letter after it keeps the word's case.
            Result.push_back(Codepoint);
            bPendingBlank = false;
        }
        else
        {
            bCapitalise = true;
            bPendingBlank = !Result.empty() && !EndsWithHyphen();
        }
    }
    TrimStart(Result);
    TrimEnd(Result);
    // A hyphen is only written after some text, so just a trailing one can be left over: "abc-"
    // gives "Abc".
    while (!Result.empty() && Result.back() == U'-')
    {
        Result.pop_back();
    }
    return Result;
}
} // namespace

std::string ReadCityNameFromFile(const std::string& Path)
{
    std::vector<uint8> Bytes;
    if (!FFileHelper::LoadFileToArray(Bytes, Path, nullptr, MaxCityFileBytesForName))
    {
        return {};
    }
    FCityFileData City;
    std::string Error;
    if (!FCityFileData::ParseBytes(Bytes, Path, City, Error) || !City.FindChunk("CNAM"))
    {
        return {};
    }
    return City.CityName;
}

std::string MakeCityDisplayName(const std::string& Path, const std::string& StoredName)
{
    std::u32string Name = Utf8ToCodepoints(StoredName);
    TrimStart(Name);
    TrimEnd(Name);
    const bool bHadStoredName = !Name.empty();
    if (!bHadStoredName)
    {
        Name = FileNameOf(Path);
    }
    // Repeated because a name can carry the ending twice: "Atlanta.ux2.ux2" loses both. Trimming
    // after each cut lets the next ending be seen.
    while (EndsWithUx2Suffix(Name))
    {
        Name.resize(Name.size() - 4);
        TrimEnd(Name);
    }
    const std::u32string Result = TitleCaseWords(Name);
    // A stored name such as "---" cleans to nothing. The second call passes no stored name, so it
    // takes the file name and cannot recurse again.
    if (Result.empty() && bHadStoredName)
    {
        return MakeCityDisplayName(Path, std::string());
    }
    return CodepointsToUtf8(Result);
}
