/*
 * Registers the console command that asks the active OpenGL backend for a capture, and picks a
 * file name when none is given. The command only hands over a path; no pixels are read here.
 */
#include "Platform/OpenGL/ScreenshotCommand.h"

#include "Core/Console/AutoConsoleCommand.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Strings/Printf.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"

namespace
{
constexpr int MaxScreenshotNumber = 99999;

const FAutoConsoleCommand ScreenshotConsoleCommand(
    "Screenshot",
    "Writes the next drawn frame to a PNG file. Usage: Screenshot [File.png]; without a file the next free "
    "Saved/Screenshots/ScreenShotNNNNN.png.",
    [](const std::vector<std::string>& Arguments, FOutputDevice& Ar)
    {
        FOpenGLRenderBackend* const Backend = FOpenGLRenderBackend::GetActive();
        if (!Backend)
        {
            Ar.Log(ELogVerbosity::Warning, "Screenshot: no renderer is drawing (null renderer), nothing to capture.");
            return;
        }
        // A given name is made into a full path; only the default goes through the search for a
        // free number.
        const std::string Path = Arguments.empty() ? ScreenshotCommand::MakeDefaultScreenshotPath()
                                                   : FPaths::ConvertRelativePathToFull(Arguments[0]);
        Backend->RequestScreenshot(Path);
        Ar.Logf("Screenshot: the next frame goes to %s", Path.c_str());
    });
} // namespace

namespace ScreenshotCommand
{
std::string MakeDefaultScreenshotPath()
{
    const std::string Folder = FPaths::Combine(FPaths::ProjectSavedDir(), "Screenshots");
    // Tries numbers upwards from 0, so a gap left by a deleted file is filled first: with 00000
    // and 00002 present the result is ScreenShot00001.png. Nothing is created, so the name is not
    // reserved.
    for (int Number = 0; Number < MaxScreenshotNumber; ++Number)
    {
        const std::string Path = FPaths::Combine(Folder, Printf("ScreenShot%05d.png", Number));
        if (!IFileManager::Get().FileExists(Path))
        {
            return Path;
        }
    }
    // Reached when 0 to 99998 are all taken; this last name is returned without checking whether
    // it exists.
    return FPaths::Combine(Folder, Printf("ScreenShot%05d.png", MaxScreenshotNumber));
}
} // namespace ScreenshotCommand
