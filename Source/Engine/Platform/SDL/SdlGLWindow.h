#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "World/GameFramework/WindowMode.h"

#include <memory>
#include <string>

struct SDL_Window;

struct FGLWindowSettings
{
    // Zero picks the desktop size (full screen) or 1280 x 720 (windowed).
    int32 Width = 0;
    int32 Height = 0;
    bool bWindowed = false;
    bool bVSync = true;
    std::string Title = "Vertigyro Radoda";
};

// The game window and its OpenGL 3.3 core context, made through SDL2; GL functions come from
// libepoxy. With SDL_VIDEODRIVER=offscreen SDL gives an EGL context on Mesa's software rasteriser
// and no display is needed, which is how headless runs and tests draw.
//
// One per process: SDL's video subsystem is started with the window and stopped with it.
class FSdlGLWindow
{
public:
    // Null with the reason (SDL's own message included) when no window or no 3.3 core context can
    // be made.
    static std::unique_ptr<FSdlGLWindow> Create(const FGLWindowSettings& Settings, std::string& OutError);
    ~FSdlGLWindow();
    FSdlGLWindow(const FSdlGLWindow&) = delete;
    FSdlGLWindow& operator=(const FSdlGLWindow&) = delete;

    // Pixels of the default framebuffer, which may differ from the window's size on scaled displays.
    FIntPoint GetDrawableSize() const;
    // The client area's top left corner on the desktop.
    FIntPoint GetPosition() const;
    void SwapBuffers();
    // False when the driver refuses (offscreen has no vertical sync); the setting is kept either way.
    bool SetVSync(bool bEnabled);
    bool IsVSyncActive() const { return bVSyncActive; }
    void SetWindowed(bool bWindowed);
    // Full screen switches the display to the closest mode SDL has for Resolution; a windowed
    // window takes Resolution as its size. Asking for what the window already is does nothing.
    // False with SDL's reason when SDL refuses.
    bool SetWindowMode(EWindowMode::Type Mode, FIntPoint Resolution, std::string& OutError);
    EWindowMode::Type GetWindowMode() const { return WindowMode; }
    // Makes the context current on the calling thread (false with SDL's reason); ReleaseContext
    // lets go of it on the calling thread, so another thread may take it.
    bool MakeContextCurrent(std::string& OutError);
    void ReleaseContext();

    // The name SDL gives its video driver ("x11", "wayland", "offscreen").
    const char* GetVideoDriverName() const;
    std::string GetGLDescription() const;

    SDL_Window* GetSdlWindow() const { return Window; }

private:
    FSdlGLWindow() = default;

    SDL_Window* Window = nullptr;
    void* Context = nullptr;
    bool bVSyncActive = false;
    EWindowMode::Type WindowMode = EWindowMode::Windowed;
};
