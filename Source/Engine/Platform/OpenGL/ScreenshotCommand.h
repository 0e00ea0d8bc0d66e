#pragma once

#include <string>

// The console command "Screenshot [File.png]" writes the next frame the OpenGL renderer draws;
// without a file it picks <ProjectSavedDir>/Screenshots/ScreenShotNNNNN.png, the first number
// not taken. With the null renderer it says that nothing can be captured.
namespace ScreenshotCommand
{
std::string MakeDefaultScreenshotPath();
} // namespace ScreenshotCommand
