/*
 * Builds the window, the renderer on its context and the event pump in that order, each needing
 * the one before, and stops at the first failure with the message left in OutError.
 */
#include "Platform/OpenGL/PlatformRenderer.h"

#include "Core/Files/Paths.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/SDL/SdlEventPump.h"

std::unique_ptr<FPlatformRenderer> FPlatformRenderer::Create(const FSettings& Settings, std::string& OutError)
{
    std::unique_ptr<FPlatformRenderer> Result(new FPlatformRenderer());
    Result->Window = FSdlGLWindow::Create(Settings.Window, OutError);
    if (!Result->Window)
    {
        return nullptr;
    }
    const std::string ShaderFolder =
        Settings.ShaderFolder.empty() ? FPaths::Combine(FPaths::ProjectContentDir(), "Shaders") : Settings.ShaderFolder;
    Result->Backend = FOpenGLRenderBackend::Create(*Result->Window, ShaderFolder, OutError);
    if (!Result->Backend)
    {
        return nullptr;
    }
    Result->EventPump = std::make_unique<FSdlEventPump>(Result->Backend.get());
    return Result;
}

FPlatformRenderer::~FPlatformRenderer()
{
    // The pump holds a raw pointer to the back end, so it goes first.
    EventPump.reset();
    Backend.reset();
    Window.reset();
}
