#pragma once

#include <optional>
#include <string>
#include <vector>

// The switches the executable understands, read once from the command line.
struct FLaunchOptions
{
    bool bNullRhi = false;
    bool bNoSound = false;
    bool bWindowed = false;
    bool bShowHelp = false;
    int ResX = 0;
    int ResY = 0;
    std::string ExecCmds;
    // Set for runs without a person: each frame advances by exactly this much.
    std::optional<double> FixedDeltaSeconds;
    // Quit after this many frames; absent means run until asked to quit.
    std::optional<long long> Frames;
    std::string ScreenshotPath;
    // Switches nobody reads, reported so a typo does not pass silently.
    std::vector<std::string> UnknownSwitches;
};

// Parses the joined command line; false with a message when a value is malformed.
bool ParseLaunchOptions(const std::string& CommandLine, FLaunchOptions& OutOptions, std::string& OutError);

std::string GetLaunchHelpText();
