/*
 * Parses "[Section]" headers and "key = value" lines into a list of sections and turns values into
 * strings or numbers on request. Read loads a file and passes its text to Parse, which stores the
 * values as trimmed text; a number is interpreted only when GetInt or GetFloat asks for it. Parse
 * and FindValue trim and lower-case keys in the same way and must stay in step, or lookups would
 * miss. The number parsers accept the whole text or refuse it, so "12 apples" is not read as 12.
 */
#include "OriginalData/Tuning/TweakFile.h"

#include "Core/Files/FileHelper.h"
#include "Core/Strings/AsciiWhitespace.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"

#include <charconv>
#include <limits>

namespace
{
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsDecimalDigit(char Character)
{
    return Character >= '0' && Character <= '9';
}

int32 DigitValue(char Character)
{
    if (IsDecimalDigit(Character))
    {
        return Character - '0';
    }
    const char Lower = ToLowerAscii(Character);
    if (Lower >= 'a' && Lower <= 'f')
    {
        return Lower - 'a' + 10;
    }
    // Larger than the bases in use, so the caller's Digit >= Base test refuses the character.
    return 99;
}

bool TryParseStrictInt(std::string_view Text, int32& OutValue)
{
    Text = TrimAsciiWhitespace(Text);
    bool bNegative = false;
    if (!Text.empty() && (Text.front() == '+' || Text.front() == '-'))
    {
        bNegative = Text.front() == '-';
        Text.remove_prefix(1);
    }

    int32 Base = 10;
    // "0x10" gives 16 and "010" gives 8. A lone "0" is too short for either prefix and stays
    // decimal.
    if (Text.size() >= 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X'))
    {
        Base = 16;
        Text.remove_prefix(2);
    }
    else if (Text.size() >= 2 && Text[0] == '0')
    {
        Base = 8;
        Text.remove_prefix(1);
    }
    // Reached by empty text, a sign alone, or "0x" with nothing after it.
    if (Text.empty())
    {
        return false;
    }

    // Accumulated as a magnitude so that the most negative int32 fits too.
    const int64 Limit = bNegative ? -static_cast<int64>(std::numeric_limits<int32>::min())
                                  : static_cast<int64>(std::numeric_limits<int32>::max());
    int64 Magnitude = 0;
    for (const char Character : Text)
    {
        const int32 Digit = DigitValue(Character);
        // Also refuses digits that are too big for the base, such as the 9 in "09", which is
        // octal.
        if (Digit >= Base)
        {
            return false;
        }
        Magnitude = Magnitude * Base + Digit;
        // Tested after each digit, so Magnitude stays far below the int64 range however long the
        // text is.
        if (Magnitude > Limit)
        {
            return false;
        }
    }
    // Negated while still 64 bits wide: "-2147483648" passes, whereas "2147483648" has already
    // exceeded the limit.
    OutValue = static_cast<int32>(bNegative ? -Magnitude : Magnitude);
    return true;
}

// Optional sign, digits with an optional point, an optional exponent and an optional "f" suffix.
bool TryParseStrictFloat(std::string_view Text, float& OutValue)
{
    Text = TrimAsciiWhitespace(Text);
    // Removes one suffix letter only, since from_chars would stop at it; "1.5ff" still fails the
    // position check below.
    if (!Text.empty() && (Text.back() == 'f' || Text.back() == 'F'))
    {
        Text.remove_suffix(1);
    }
    if (!Text.empty() && Text.front() == '+')
    {
        // from_chars takes a minus sign only.
        Text.remove_prefix(1);
        // Without this test "+-1" would be read as -1.
        if (!Text.empty() && Text.front() == '-')
        {
            return false;
        }
    }

    // The form is checked by hand before from_chars runs, because from_chars would also take words
    // such as "inf" and "nan".
    std::size_t Position = Text.empty() || Text.front() != '-' ? 0 : 1;
    std::size_t MantissaDigits = 0;
    while (Position < Text.size() && IsDecimalDigit(Text[Position]))
    {
        ++Position;
        ++MantissaDigits;
    }
    if (Position < Text.size() && Text[Position] == '.')
    {
        ++Position;
        while (Position < Text.size() && IsDecimalDigit(Text[Position]))
        {
            ++Position;
            ++MantissaDigits;
        }
    }
    // Digits on either side of the point are enough: ".5" and "5." pass, "." and "-" do not.
    if (MantissaDigits == 0)
    {
        return false;
    }
    if (Position < Text.size() && (Text[Position] == 'e' || Text[Position] == 'E'))
    {
        ++Position;
        if (Position < Text.size() && (Text[Position] == '+' || Text[Position] == '-'))
        {
            ++Position;
        }
        std::size_t ExponentDigits = 0;
        while (Position < Text.size() && IsDecimalDigit(Text[Position]))
        {
            ++Position;
            ++ExponentDigits;
        }
        // Refuses "1e" and "1e+", where from_chars would read the 1 and stop before the "e".
        if (ExponentDigits == 0)
        {
            return false;
        }
    }
    if (Position != Text.size())
    {
        return false;
    }

    float Value = 0.0f;
    const std::from_chars_result Result = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // A well-formed number can still fail here when it does not fit a float, as "1e99" does.
    if (Result.ec != std::errc() || Result.ptr != Text.data() + Text.size())
    {
        return false;
    }
    OutValue = Value;
    return true;
}
} // namespace

bool FTweakSection::FindValue(std::string_view Key, std::string& OutValue) const
{
    const auto Found = Values.find(ToLowerAscii(TrimAsciiWhitespace(Key)));
    if (Found == Values.end())
    {
        return false;
    }
    OutValue = Found->second;
    return true;
}

std::string FTweakSection::GetString(std::string_view Key, const std::string& Default) const
{
    std::string Value;
    // Default stands in only for a missing key; a key written with nothing after "=" gives an
    // empty string.
    return FindValue(Key, Value) ? Value : Default;
}

int32 FTweakSection::GetInt(std::string_view Key, int32 Default) const
{
    std::string Text;
    int32 Value = 0;
    if (FindValue(Key, Text) && TryParseStrictInt(Text, Value))
    {
        return Value;
    }
    return Default;
}

bool FTweakSection::GetFloat(std::string_view Key, float& OutValue) const
{
    std::string Text;
    return FindValue(Key, Text) && TryParseStrictFloat(Text, OutValue);
}

bool FTweakFile::Read(const std::string& Path, FTweakFile& OutFile, std::string& OutError)
{
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, Path))
    {
        OutFile = FTweakFile();
        OutError = Printf("Could not read tweak file '%s'.", Path.c_str());
        return false;
    }
    if (!Parse(Text, OutFile, OutError))
    {
        // Adds the path to the line message from Parse, which knows only the text.
        OutError = Printf("%s (%s)", OutError.c_str(), Path.c_str());
        return false;
    }
    return true;
}

bool FTweakFile::Parse(std::string_view Text, FTweakFile& OutFile, std::string& OutError)
{
    OutFile.Sections.clear();
    OutError.clear();

    std::size_t CurrentSection = std::string_view::npos;
    int32 LineNumber = 0;
    std::size_t LineStart = 0;
    // Equality is allowed so that empty text, or text ending in a line break, yields one last
    // empty line; LineStart then becomes size + 1 and ends the loop.
    while (LineStart <= Text.size())
    {
        std::size_t LineEnd = Text.find_first_of("\r\n", LineStart);
        if (LineEnd == std::string_view::npos)
        {
            LineEnd = Text.size();
        }
        const std::string_view Line = Text.substr(LineStart, LineEnd - LineStart);
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // the file.
        ++LineNumber;
        if (LineEnd == Text.size())
        {
            LineStart = Text.size() + 1;
        }
        else
        {
            // CR LF counts as one break; a lone CR or LF as one each.
            LineStart =
                LineEnd + ((Text[LineEnd] == '\r' && LineEnd + 1 < Text.size() && Text[LineEnd + 1] == '\n') ? 2 : 1);
        }

        std::string_view Trimmed = TrimAsciiWhitespace(Line);
        // Left in place, the mark would hide the "[" of a first header. White space after it is
        // trimmed by the second call.
        if (Trimmed.starts_with(ByteOrderMark))
        {
            Trimmed.remove_prefix(ByteOrderMark.size());
        }
        Trimmed = TrimAsciiWhitespace(Trimmed);
        // A marker counts only at the start of a line: in "a = 1 ; b" the value is "1 ; b".
        if (Trimmed.empty() || Trimmed.front() == '#' || Trimmed.front() == ';' || Trimmed.front() == '%')
        {
            continue;
        }

        // Tested before the search for "=", so "[a=b]" is a header named "a=b".
        if (Trimmed.size() >= 2 && Trimmed.front() == '[' && Trimmed.back() == ']')
        {
            OutFile.Sections.emplace_back().Name =
                std::string(TrimAsciiWhitespace(Trimmed.substr(1, Trimmed.size() - 2)));
            // Kept as an index because adding sections can move the vector's elements.
            CurrentSection = OutFile.Sections.size() - 1;
            continue;
        }

        // The first "=" splits the line, so "a = b=c" stores "b=c" under "a".
        const std::size_t Equals = Trimmed.find('=');
        if (Equals == std::string_view::npos)
        {
            // Copied because "%s" needs a terminated string and Line is only a view into the text.
            const std::string LineText(Line);
            OutError = Printf("Invalid tweak line %d: '%s'.", LineNumber, LineText.c_str());
            return false;
        }
        // Keys that come before the first header go into a section without a name, created when
        // the first such key appears.
        if (CurrentSection == std::string_view::npos)
        {
            OutFile.Sections.emplace_back();
            CurrentSection = OutFile.Sections.size() - 1;
        }
        OutFile.Sections[CurrentSection].Values.insert_or_assign(
            ToLowerAscii(TrimAsciiWhitespace(Trimmed.substr(0, Equals))),
            std::string(TrimAsciiWhitespace(Trimmed.substr(Equals + 1))));
    }
    return true;
}

const FTweakSection* FTweakFile::FindSection(std::string_view Name) const
{
    const std::string_view Wanted = TrimAsciiWhitespace(Name);
    for (const FTweakSection& Section : Sections)
    {
        // The result points into Sections, so parsing into this object again or changing the list
        // makes it invalid.
        if (EqualsIgnoreCase(Section.Name, Wanted))
        {
            return &Section;
        }
    }
    return nullptr;
}
