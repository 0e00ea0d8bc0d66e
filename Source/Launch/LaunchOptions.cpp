/*
 * Turns the command line into an FLaunchOptions and produces the help text. ParseLaunchOptions
 * reads each switch by name through FParse, checks the numeric values, and then has the whole line
 * scanned for switches that are not in KnownSwitches. That table also feeds GetLaunchHelpText, so
 * recognition and help stay in step.
 */
#include "LaunchOptions.h"

#include "Core/Misc/CommandLine.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"

#include <cmath>

namespace
{
// One row of the switch table. Name has no leading dash, and bTakesValue only decides whether the
// help shows "=VALUE".
struct FSwitchDescription
{
    const char* Name;
    bool bTakesValue;
    const char* Help;
};

// A new switch needs a row here, or it is reported as unknown, and also its own read in
// ParseLaunchOptions.
constexpr FSwitchDescription KnownSwitches[] = {
    {"nullrhi", false, "Run without a renderer (nothing is drawn)."},
    {"nosound", false, "Run without sound."},
    {"windowed", false, "Open in a window instead of full screen."},
    {"ResX", true, "Window width in pixels."},
    {"ResY", true, "Window height in pixels."},
    {"ExecCmds", true, "Console commands to run after the first frame, separated by ';'."},
    {"FixedDeltaSeconds", true, "Advance every frame by exactly this many seconds."},
    {"Frames", true, "Quit after this many frames."},
    {"Screenshot", true, "Write the last frame to this PNG file."},
    {"help", false, "List these switches."},
};

bool IsKnownSwitch(std::string_view Name)
{
    for (const FSwitchDescription& Switch : KnownSwitches)
    {
        if (EqualsIgnoreCase(Name, Switch.Name))
        {
            return true;
        }
    }
    return false;
}

// Splits at spaces outside double quotes, so -ExecCmds="a; b" stays one argument. An unclosed
// quote runs to the end of the line.
void CollectUnknownSwitches(const std::string& CommandLine, std::vector<std::string>& OutUnknown)
{
    std::size_t Index = 0;
    while (Index < CommandLine.size())
    {
        while (Index < CommandLine.size() && CommandLine[Index] == ' ')
        {
            ++Index;
        }
        const std::size_t Start = Index;
        bool bInQuotes = false;
        while (Index < CommandLine.size() && (bInQuotes || CommandLine[Index] != ' '))
        {
            bInQuotes = CommandLine[Index] == '"' ? !bInQuotes : bInQuotes;
            ++Index;
        }
        const std::string_view Argument = std::string_view(CommandLine).substr(Start, Index - Start);
        // Skips plain words, a lone dash and the empty piece left by trailing spaces.
        if (Argument.size() < 2 || Argument.front() != '-')
        {
            continue;
        }
        // The name lies between the dash and any '='. In -ResX=1280 the '=' is at index 5, so four
        // characters are taken from index 1.
        const std::string_view Name = Argument.substr(
            1, Argument.find('=') == std::string_view::npos ? std::string_view::npos : Argument.find('=') - 1);
        if (!IsKnownSwitch(Name))
        {
            OutUnknown.emplace_back(Argument);
        }
    }
}
} // namespace

// Works on a local copy, so on failure OutOptions is untouched and OutError holds the reason.
// Unknown switches are collected but do not fail the parse.
bool ParseLaunchOptions(const std::string& CommandLine, FLaunchOptions& OutOptions, std::string& OutError)
{
    FLaunchOptions Options;
    Options.bNullRhi = FParse::Param(CommandLine, "nullrhi");
    Options.bNoSound = FParse::Param(CommandLine, "nosound");
    Options.bWindowed = FParse::Param(CommandLine, "windowed");
    Options.bShowHelp = FParse::Param(CommandLine, "help");
    FParse::Value(CommandLine, "ExecCmds=", Options.ExecCmds);
    FParse::Value(CommandLine, "Screenshot=", Options.ScreenshotPath);

    std::string Text;
    // Reads the value as text first, which tells an absent switch (accepted, default kept) from a
    // bad one, and gives the message the text as typed.
    const auto ReadResolution = [&](const char* Match, int& OutPixels)
    {
        if (FParse::Value(CommandLine, Match, Text) &&
            (!FParse::Value(CommandLine, Match, OutPixels) || OutPixels <= 0))
        {
            OutError = Printf("-%s%s is not a positive whole number of pixels.", Match, Text.c_str());
            return false;
        }
        return true;
    };
    if (!ReadResolution("ResX=", Options.ResX) || !ReadResolution("ResY=", Options.ResY))
    {
        return false;
    }
    if (FParse::Value(CommandLine, "FixedDeltaSeconds=", Text))
    {
        double Seconds = 0.0;
        // The finite check is needed for NaN, which would pass the comparison with zero.
        if (!FParse::Value(CommandLine, "FixedDeltaSeconds=", Seconds) || !std::isfinite(Seconds) || Seconds <= 0.0)
        {
            OutError = Printf("-FixedDeltaSeconds=%s is not a positive number of seconds.", Text.c_str());
            return false;
        }
        Options.FixedDeltaSeconds = Seconds;
    }
    if (FParse::Value(CommandLine, "Frames=", Text))
    {
        int Frames = 0;
        // Zero is allowed, unlike for the resolution and the fixed step.
        if (!FParse::Value(CommandLine, "Frames=", Frames) || Frames < 0)
        {
            OutError = Printf("-Frames=%s is not a whole number of frames.", Text.c_str());
            return false;
        }
        Options.Frames = Frames;
    }
    CollectUnknownSwitches(CommandLine, Options.UnknownSwitches);
    OutOptions = std::move(Options);
    return true;
}

std::string GetLaunchHelpText()
{
    std::string Text = "Usage: VertigyroRadodaGame [switches]\n";
    for (const FSwitchDescription& Switch : KnownSwitches)
    {
        // Joined before padding so the help column lines up: -ResX=VALUE has 11 characters and is
        // filled to 26.
        const std::string Form = Printf("-%s%s", Switch.Name, Switch.bTakesValue ? "=VALUE" : "");
        Text += Printf("  %-26s %s\n", Form.c_str(), Switch.Help);
    }
    return Text;
}
