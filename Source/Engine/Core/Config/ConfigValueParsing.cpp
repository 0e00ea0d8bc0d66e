/*
 * Converts between config text and bool, int32, float and double, and handles the quoting and
 * escaping of strings. The numeric parsers share a pattern: trim, drop a plus sign, run from_chars
 * into a local, and store the result only if the whole text was used. That local is what leaves
 * the caller's output untouched on failure. EscapeConfigString and UnescapeConfigString are
 * inverses for text that was escaped here, and the quote functions build on them.
 */
#include "Core/Config/ConfigValueParsing.h"

#include "Core/Strings/CaseRules.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace
{
bool IsConfigWhitespace(char Character)
{
    return Character == ' ' || Character == '\t' || Character == '\r' || Character == '\n';
}

// from_chars takes no leading '+'.
std::string_view StripPlusSign(std::string_view Text)
{
    // With "+-5" the plus is kept so that from_chars rejects the text; stripping it would read -5.
    // A lone "+" is kept and fails too.
    if (Text.size() > 1 && Text[0] == '+' && Text[1] != '-' && Text[1] != '+')
    {
        Text.remove_prefix(1);
    }
    return Text;
}

// Shared by float and double; the range limit follows from FloatType, so 1e39 fails as a float but
// parses as a double.
template <typename FloatType> bool ParseFloatingPoint(std::string_view Text, FloatType& OutValue)
{
    Text = StripPlusSign(TrimConfigWhitespace(Text));
    // Drops one suffix, so "1.5f" reads as 1.5. A lone "f" is left in place and fails as a number.
    if (Text.size() > 1 && (Text.back() == 'f' || Text.back() == 'F'))
    {
        Text.remove_suffix(1);
    }
    if (Text.empty())
    {
        return false;
    }
    FloatType Value{};
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // from_chars stops quietly at the first character it cannot use, so End has to be compared:
    // "1.5x" would otherwise pass as 1.5. It also accepts "nan" and "infinity", which isfinite
    // turns away.
    if (Error != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Value))
    {
        return false;
    }
    OutValue = Value;
    return true;
}

// to_chars without a precision gives the shortest round-trip form. It writes no terminating zero,
// so the string is built from the range up to End.
template <typename FloatType> std::string FormatFloatingPoint(FloatType Value)
{
    char Buffer[64];
    const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    if (Error != std::errc())
    {
        return "0";
    }
    return std::string(Buffer, End);
}
} // namespace

// Returns a view into the same characters, so the result lives no longer than Text's storage. Text
// made only of whitespace becomes empty.
std::string_view TrimConfigWhitespace(std::string_view Text)
{
    while (!Text.empty() && IsConfigWhitespace(Text.front()))
    {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && IsConfigWhitespace(Text.back()))
    {
        Text.remove_suffix(1);
    }
    return Text;
}

// Tries the words first, then an integer: "2" and "-1" are true, "0" is false, and "1.5" or blank
// text fails.
bool ParseConfigBool(std::string_view Text, bool& OutValue)
{
    Text = TrimConfigWhitespace(Text);
    if (EqualsIgnoreCase(Text, "True") || EqualsIgnoreCase(Text, "Yes") || EqualsIgnoreCase(Text, "On"))
    {
        OutValue = true;
        return true;
    }
    if (EqualsIgnoreCase(Text, "False") || EqualsIgnoreCase(Text, "No") || EqualsIgnoreCase(Text, "Off"))
    {
        OutValue = false;
        return true;
    }
    int32 Number = 0;
    if (ParseConfigInt32(Text, Number))
    {
        OutValue = Number != 0;
        return true;
    }
    return false;
}

bool ParseConfigInt32(std::string_view Text, int32& OutValue)
{
    Text = StripPlusSign(TrimConfigWhitespace(Text));
    if (Text.empty())
    {
        return false;
    }
    int32 Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // The End test rejects "12abc" and "1.5"; a value beyond the range, such as 2147483648,
    // arrives as an error code instead.
    if (Error != std::errc() || End != Text.data() + Text.size())
    {
        return false;
    }
    OutValue = Value;
    return true;
}

bool ParseConfigFloat(std::string_view Text, float& OutValue)
{
    return ParseFloatingPoint(Text, OutValue);
}

bool ParseConfigDouble(std::string_view Text, double& OutValue)
{
    return ParseFloatingPoint(Text, OutValue);
}

const char* FormatConfigBool(bool bValue)
{
    return bValue ? "True" : "False";
}

std::string FormatConfigFloat(float Value)
{
    return FormatFloatingPoint(Value);
}

std::string FormatConfigDouble(double Value)
{
    return FormatFloatingPoint(Value);
}

// Works in a single pass, so the backslashes it adds are not escaped again.
std::string EscapeConfigString(std::string_view Text)
{
    std::string Result;
    Result.reserve(Text.size());
    for (const char Character : Text)
    {
        switch (Character)
        {
        case '"':
            Result += "\\\"";
            break;
        case '\\':
            Result += "\\\\";
            break;
        case '\n':
            Result += "\\n";
            break;
        case '\r':
            Result += "\\r";
            break;
        case '\t':
            Result += "\\t";
            break;
        default:
            Result += Character;
            break;
        }
    }
    return Result;
}

// Reads escapes as pairs from the left: in \\n the two backslashes form one pair, giving a
// backslash and a plain n, not a line break.
std::string UnescapeConfigString(std::string_view Text)
{
    std::string Result;
    Result.reserve(Text.size());
    for (size_t Index = 0; Index < Text.size(); ++Index)
    {
        const char Character = Text[Index];
        // A backslash at the very end has no partner and is kept.
        if (Character != '\\' || Index + 1 >= Text.size())
        {
            Result += Character;
            continue;
        }
        switch (Text[Index + 1])
        {
        case '"':
            Result += '"';
            break;
        case '\\':
            Result += '\\';
            break;
        case 'n':
            Result += '\n';
            break;
        case 'r':
            Result += '\r';
            break;
        case 't':
            Result += '\t';
            break;
        default:
            // Not an escape: "C:\Games" keeps its backslash.
            Result += Character;
            // Skips the extra step below, so the character after the backslash is handled by
            // itself in the next round.
            continue;
        }
        // Moves past the second character of the escape; the loop itself moves past the first.
        ++Index;
    }
    return Result;
}

std::string UnquoteConfigValue(std::string_view RawValue)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    // Whitespace is not trimmed here, so a quote after a leading space does not count as opening.
    if (RawValue.size() >= 2 && RawValue.front() == '"' && RawValue.back() == '"')
    {
        return UnescapeConfigString(RawValue.substr(1, RawValue.size() - 2));
    }
    return std::string(RawValue);
}

std::string QuoteConfigValueIfNeeded(std::string_view Value)
{
    // The empty test must come first, as front and back need at least one character. Backslashes
    // or quotes further inside need no quoting, because UnquoteConfigValue returns unquoted text
    // without unescaping it.
    const bool bNeedsQuotes =
        !Value.empty() && (IsConfigWhitespace(Value.front()) || IsConfigWhitespace(Value.back()) ||
                           Value.front() == '"' || Value.find_first_of("\r\n") != std::string_view::npos);
    if (!bNeedsQuotes)
    {
        return std::string(Value);
    }
    return "\"" + EscapeConfigString(Value) + "\"";
}
