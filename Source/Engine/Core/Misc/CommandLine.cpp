/*
 * Holds one command line for the process and reads switches out of whichever line the caller
 * passes in. The FParse functions never look at the stored line themselves, so callers hand them
 * FCommandLine::Get(). Each query splits the line afresh through ForEachArgument and stops at the
 * first match. BuildFromArguments adds the quotes that this splitting relies on, and the numeric
 * Value overloads convert what the string overload finds.
 */
#include "Core/Misc/CommandLine.h"

#include "Core/Strings/CaseRules.h"

#include <cerrno>
#include <cstdlib>

namespace
{
// Created on first use, so it also works during static initialisation. Nothing locks it: Set must
// not run while another thread reads.
std::string& StoredCommandLine()
{
    static std::string Line;
    return Line;
}

// Splits a line into arguments, honouring double quotes (kept inside "-Name=\"a b\"").
template <typename Visitor> void ForEachArgument(std::string_view Line, Visitor&& Visit)
{
    std::size_t Index = 0;
    while (Index < Line.size())
    {
        while (Index < Line.size() && (Line[Index] == ' ' || Line[Index] == '\t'))
        {
            ++Index;
        }
        const std::size_t Start = Index;
        bool bInQuotes = false;
        // Blanks end an argument only outside quotes, so -Name="a b" stays whole. An unclosed
        // quote runs to the end of the line.
        while (Index < Line.size() && (bInQuotes || (Line[Index] != ' ' && Line[Index] != '\t')))
        {
            if (Line[Index] == '"')
            {
                bInQuotes = !bInQuotes;
            }
            ++Index;
        }
        // Visit returns true to stop the scan. The Index > Start test drops the empty piece left
        // by trailing blanks.
        if (Index > Start && Visit(Line.substr(Start, Index - Start)))
        {
            return;
        }
    }
}

// Removes one character at most: "--Name" becomes "-Name". Text without a prefix passes through,
// so Value also accepts "Name=5".
std::string_view StripSwitchPrefix(std::string_view Argument)
{
    if (!Argument.empty() && (Argument.front() == '-' || Argument.front() == '/'))
    {
        Argument.remove_prefix(1);
    }
    return Argument;
}

std::string Unquote(std::string_view Text)
{
    std::string Result;
    for (const char Character : Text)
    {
        if (Character != '"')
        {
            Result.push_back(Character);
        }
    }
    return Result;
}
} // namespace

const std::string& FCommandLine::Get()
{
    return StoredCommandLine();
}

void FCommandLine::Set(std::string_view CommandLine)
{
    StoredCommandLine() = std::string(CommandLine);
}

std::string FCommandLine::BuildFromArguments(int ArgumentCount, const char* const* Arguments)
{
    std::string Line;
    // Starts at 1 because argument 0 is conventionally the program's name.
    for (int Index = 1; Index < ArgumentCount; ++Index)
    {
        const std::string_view Argument(Arguments[Index]);
        if (!Line.empty())
        {
            Line.push_back(' ');
        }
        const std::size_t Equals = Argument.find('=');
        // An argument that already holds a quote is copied as it is, since extra quotes would flip
        // the in-quotes state when the line is split.
        const bool bNeedsQuotes =
            Argument.find_first_of(" \t") != std::string_view::npos && Argument.find('"') == std::string_view::npos;
        // Quotes only the part after the first '=', so the switch name stays readable: -Map=My
        // City becomes -Map="My City".
        if (bNeedsQuotes && Equals != std::string_view::npos)
        {
            Line.append(Argument.substr(0, Equals + 1));
            Line.push_back('"');
            Line.append(Argument.substr(Equals + 1));
            Line.push_back('"');
        }
        else if (bNeedsQuotes)
        {
            Line.push_back('"');
            Line.append(Argument);
            Line.push_back('"');
        }
        else
        {
            Line.append(Argument);
        }
    }
    return Line;
}

bool FParse::Param(std::string_view Line, std::string_view Name)
{
    bool bFound = false;
    ForEachArgument(Line,
                    [&](std::string_view Argument)
                    {
                        // The whole argument must match, so "-Name=5" does not count as "Name";
                        // the size test rejects a lone "-".
                        if (Argument.size() > 1 && (Argument.front() == '-' || Argument.front() == '/') &&
                            EqualsIgnoreCase(StripSwitchPrefix(Argument), Name))
                        {
                            bFound = true;
                        }
                        return bFound;
                    });
    return bFound;
}

bool FParse::Value(std::string_view Line, std::string_view Match, std::string& OutValue)
{
    bool bFound = false;
    ForEachArgument(Line,
                    [&](std::string_view Argument)
                    {
                        const std::string_view Body = StripSwitchPrefix(Argument);
                        // A plain prefix test, which is why Match needs its '=': "Res" would match
                        // "-ResX=800" and yield "X=800".
                        if (StartsWithIgnoreCase(Body, Match))
                        {
                            OutValue = Unquote(Body.substr(Match.size()));
                            bFound = true;
                        }
                        return bFound;
                    });
    return bFound;
}

bool FParse::Value(std::string_view Line, std::string_view Match, int& OutValue)
{
    std::string Text;
    // Empty text is refused here because strtol would turn it into 0 with End already at the
    // terminator.
    if (!Value(Line, Match, Text) || Text.empty())
    {
        return false;
    }
    // strtol sets errno on failure but does not clear it on success, so an older error must be
    // reset first.
    errno = 0;
    char* End = nullptr;
    const long Parsed = std::strtol(Text.c_str(), &End, 10);
    // Requires the whole text to be a number, so "12abc" fails. The range test matters where long
    // is wider than int. On failure OutValue keeps the caller's default.
    if (errno != 0 || *End != '\0' || Parsed < -2147483647L - 1 || Parsed > 2147483647L)
    {
        return false;
    }
    OutValue = static_cast<int>(Parsed);
    return true;
}

bool FParse::Value(std::string_view Line, std::string_view Match, double& OutValue)
{
    std::string Text;
    if (!Value(Line, Match, Text) || Text.empty())
    {
        return false;
    }
    errno = 0;
    char* End = nullptr;
    const double Parsed = std::strtod(Text.c_str(), &End);
    // Out-of-range results and trailing text are refused. The decimal point strtod accepts follows
    // the C locale.
    if (errno != 0 || *End != '\0')
    {
        return false;
    }
    OutValue = Parsed;
    return true;
}
