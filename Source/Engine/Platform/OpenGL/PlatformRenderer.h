#pragma once

#include "Platform/SDL/SdlGLWindow.h"

#include <memory>
#include <string>

class FOpenGLRenderBackend;
class FSdlEventPump;

// The window, its OpenGL renderer and the event pump, made together and torn down in the right
// order (GL objects before their context, the context before the window). This is what the
// executable makes unless -nullrhi is given; when Create fails it falls back to the null renderer.
class FPlatformRenderer
{
public:
    struct FSettings
    {
        FGLWindowSettings Window;
        // Empty: <ProjectContentDir>/Shaders.
        std::string ShaderFolder;
    };

    // Null with one message saying what failed (no video device, no 3.3 context, a shader that
    // does not build).
    static std::unique_ptr<FPlatformRenderer> Create(const FSettings& Settings, std::string& OutError);
    ~FPlatformRenderer();
    FPlatformRenderer(const FPlatformRenderer&) = delete;
    FPlatformRenderer& operator=(const FPlatformRenderer&) = delete;

    FSdlGLWindow& GetWindow() const { return *Window; }
    FOpenGLRenderBackend& GetBackend() const { return *Backend; }
    FSdlEventPump& GetEventPump() const { return *EventPump; }

private:
    FPlatformRenderer() = default;

    std::unique_ptr<FSdlGLWindow> Window;
    std::unique_ptr<FOpenGLRenderBackend> Backend;
    std::unique_ptr<FSdlEventPump> EventPump;
};
