/*
 * Runs the program: it stores the joined command line, parses it into options, then takes one
 * engine loop through Init, Tick until an exit is requested, an optional screenshot and Exit. The
 * process returns 2 for a malformed command line, 1 when Init or the screenshot fails, and 0
 * otherwise, help included.
 */
#include "EngineLoop.h"
#include "LaunchOptions.h"

#include "Core/Misc/CommandLine.h"

#include <cstdio>

int main(int ArgumentCount, char** Arguments)
{
    FCommandLine::Set(FCommandLine::BuildFromArguments(ArgumentCount, Arguments));

    FLaunchOptions Options;
    std::string Error;
    if (!ParseLaunchOptions(FCommandLine::Get(), Options, Error))
    {
        std::fprintf(stderr, "%s\n%s", Error.c_str(), GetLaunchHelpText().c_str());
        return 2;
    }
    if (Options.bShowHelp)
    {
        std::fputs(GetLaunchHelpText().c_str(), stdout);
        return 0;
    }
    for (const std::string& Unknown : Options.UnknownSwitches)
    {
        std::fprintf(stderr, "Unknown switch ignored: %s (see -help)\n", Unknown.c_str());
    }

    FEngineLoop EngineLoop;
    if (!EngineLoop.Init(Options, Error))
    {
        std::fprintf(stderr, "%s\n", Error.c_str());
        EngineLoop.Exit();
        return 1;
    }
    while (!EngineLoop.IsExitRequested())
    {
        EngineLoop.Tick();
    }
    // Done before Exit, while the engine is still up. The result is kept so that Exit also runs
    // after a failed write.
    const bool bScreenshotWritten = EngineLoop.WriteRequestedScreenshot(Error);
    EngineLoop.Exit();
    if (!bScreenshotWritten)
    {
        std::fprintf(stderr, "%s\n", Error.c_str());
        return 1;
    }
    return 0;
}
