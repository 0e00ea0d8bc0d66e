/*
 * Starts the built game through a shell and judges it from outside, by its exit code, its standard
 * error text and the PNG files it leaves behind. RunGame builds the command, waits for the process
 * and gathers the result that the tests then check. Everything a run writes is directed into a
 * temporary folder, so a player's own settings and saves stay out of it. One test needs a working
 * offscreen renderer and ends early without one, while the other needs no device at all.
 */
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Fixtures/Scopes/PngSize.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

// The executable's rendering switches, run as a person would run it.

namespace
{
struct FGameRun
{
    int ExitCode = -1;
    std::string StandardError;
};

// Climbs two levels from the artifact folder, so an artifact folder of build/a/b gives
// build/VertigyroRadodaGame. Moving either one breaks this path.
std::string GetGameExecutable()
{
    return (std::filesystem::path(GetArtifactFolder()).parent_path().parent_path() / "VertigyroRadodaGame").string();
}

// Runs the game in Folder with its own saved and settings folders and the given video driver.
FGameRun RunGame(const FTemporaryFolder& Folder, const std::string& VideoDriver, const std::string& Arguments)
{
    const std::string ErrorFile = Folder.File("stderr.txt");
    // The cd makes relative screenshot names land in Folder. Paths are in single quotes so that
    // spaces survive, while Arguments goes in bare for the shell to split, which lets a caller
    // quote a command with a space in it.
    const std::string Command = "cd '" + Folder.Path() + "' && env VERTIGYRO_SAVED_DIR='" + Folder.File("Saved") +
                                "' XDG_CONFIG_HOME='" + Folder.File("config") + "' XDG_DATA_HOME='" +
                                Folder.File("data") + "' SDL_VIDEODRIVER=" + VideoDriver + " '" + GetGameExecutable() +
                                "' -nosound -FixedDeltaSeconds=0.016 " + Arguments + " > /dev/null 2> '" + ErrorFile +
                                "'";
    FGameRun Run;
    const int Status = std::system(Command.c_str());
    // std::system returns a wait status, not an exit code, so it has to be unpacked first. -1
    // marks a shell that did not end by exiting and cannot be mistaken for a real code, which is 0
    // to 255.
    Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    std::ifstream Stream(ErrorFile);
    std::stringstream Text;
    Text << Stream.rdbuf();
    Run.StandardError = Text.str();
    return Run;
}

// Counts lines, not occurrences: a line that holds Needle twice adds one.
int CountLinesContaining(const std::string& Text, const std::string& Needle)
{
    int Count = 0;
    std::istringstream Lines(Text);
    for (std::string Line; std::getline(Lines, Line);)
    {
        Count += Line.find(Needle) != std::string::npos ? 1 : 0;
    }
    return Count;
}
} // namespace

TEST(LaunchRenderingTest, ScreenshotSwitchAndCommandWriteFramesOfAHeadlessRun)
{
    ASSERT_TRUE(std::filesystem::exists(GetGameExecutable())) << GetGameExecutable();
    FTemporaryFolder Folder;
    // The two pictures come by different routes, the switch and a console command. The test never
    // creates Shots, so the game has to make that folder itself.
    const FGameRun Run = RunGame(Folder, "offscreen",
                                 "-windowed -ResX=200 -ResY=120 -Frames=4 -Screenshot=Last.png "
                                 "-ExecCmds=\"Screenshot Shots/FromCommand.png\"");
    // Has to come before the exit code check, or a machine without a renderer would fail the test
    // instead of ending it here.
    if (Run.StandardError.find("No OpenGL renderer") != std::string::npos)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE(Run.StandardError);
    }
    ASSERT_EQ(Run.ExitCode, 0) << Run.StandardError;
    EXPECT_EQ(ReadPngFileSize(Folder.File("Last.png")), FIntPoint(200, 120)) << Run.StandardError;
    EXPECT_EQ(ReadPngFileSize(Folder.File("Shots/FromCommand.png")), FIntPoint(200, 120)) << Run.StandardError;
}

TEST(LaunchRenderingTest, WithoutAContextTheGameRunsOnTheNullRendererAfterOneMessage)
{
    FTemporaryFolder Folder;
    const FGameRun Run = RunGame(Folder, "no-such-driver", "-windowed -Frames=3");
    EXPECT_EQ(Run.ExitCode, 0) << Run.StandardError;
    EXPECT_EQ(CountLinesContaining(Run.StandardError, "null renderer"), 1) << Run.StandardError;
    EXPECT_NE(Run.StandardError.find("no-such-driver"), std::string::npos) << "the reason is SDL's own";

    // Reusing Folder is fine: the first run's text is already copied into Run, and the redirection
    // overwrites stderr.txt. With no picture to write, the game must report failure through its
    // exit code as well as its message.
    const FGameRun Shot = RunGame(Folder, "offscreen", "-nullrhi -Frames=2 -Screenshot=Nothing.png");
    EXPECT_EQ(Shot.ExitCode, 1) << Shot.StandardError;
    EXPECT_NE(Shot.StandardError.find("Nothing.png' was not written"), std::string::npos) << Shot.StandardError;
    EXPECT_FALSE(std::filesystem::exists(Folder.File("Nothing.png")));
}
