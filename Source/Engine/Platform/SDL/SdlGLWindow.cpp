/*
 * Opens an SDL window with an OpenGL 3.3 core context and owns both until destruction. Create runs
 * in a fixed order: video subsystem, context attributes, window, context, version check, driver
 * pinning, vertical sync. The remaining methods work on that window, and WindowMode and
 * bVSyncActive record what was last set. MakeContextCurrent and ReleaseContext let the context
 * move between threads.
 */
#include "Platform/SDL/SdlGLWindow.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Strings/Printf.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <cstring>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogSdlWindow, Log, All);

namespace
{
constexpr int32 DefaultWindowedWidth = 1280;
constexpr int32 DefaultWindowedHeight = 720;
// In epoxy's form, major * 10 + minor, so 33 is 3.3.
constexpr int RequiredGLVersion = 33;

// GL drivers are loaded by the context and unloaded with it. Keeping them loaded until the process
// ends costs nothing and spares shutdown code that runs in a driver after it was unmapped (and
// lets leak reports name the driver's own allocations).
void PinLoadedGLDrivers()
{
    std::vector<std::string> Modules;
    // Only names are collected during the walk; the modules are opened afterwards, so dlopen is
    // not called from inside the loader's own iteration.
    dl_iterate_phdr(
        [](dl_phdr_info* Info, size_t, void* Data)
        {
            const char* const Name = Info->dlpi_name;
            if (Name &&
                (std::strstr(Name, "_dri.so") || std::strstr(Name, "libgallium") || std::strstr(Name, "libEGL_mesa") ||
                 std::strstr(Name, "libGLX_mesa") || std::strstr(Name, "libLLVM")))
            {
                static_cast<std::vector<std::string>*>(Data)->emplace_back(Name);
            }
            // Zero continues the walk; any other value would end it at the first module.
            return 0;
        },
        &Modules);
    for (const std::string& Module : Modules)
    {
        // Not closed on purpose: the extra reference and NODELETE keep the module mapped.
        dlopen(Module.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

void RequestCoreContext()
{
    // Attributes are global to SDL and are read when the window and context are created, so this
    // must run before both. The reset drops values left by an earlier window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The scene is drawn into the renderer's own targets and copied over, so the window's
    // framebuffer needs neither depth nor alpha.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}
} // namespace

std::unique_ptr<FSdlGLWindow> FSdlGLWindow::Create(const FGLWindowSettings& Settings, std::string& OutError)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        OutError = Printf("SDL could not start its video subsystem: %s", SDL_GetError());
        return nullptr;
    }
    // Made as soon as the subsystem is up, so every early return below runs the destructor, which
    // frees what exists so far and balances the SDL_InitSubSystem call.
    std::unique_ptr<FSdlGLWindow> Result(new FSdlGLWindow());

    RequestCoreContext();
    Uint32 Flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int32 Width = Settings.Width;
    int32 Height = Settings.Height;
    if (!Settings.bWindowed)
    {
        // Without a size the desktop's own mode is kept; with one the display switches to it.
        Flags |= (Width > 0 && Height > 0) ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // One missing dimension replaces both: 1920x0 opens as 1280x720. For desktop full screen the
    // size only fills the argument, as the display's mode decides the real one.
    if (Width <= 0 || Height <= 0)
    {
        Width = DefaultWindowedWidth;
        Height = DefaultWindowedHeight;
    }
    Result->Window =
        SDL_CreateWindow(Settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height, Flags);
    if (!Result->Window)
    {
        OutError = Printf("SDL could not open a %dx%d OpenGL window (video driver %s): %s", Width, Height,
                          SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none", SDL_GetError());
        return nullptr;
    }
    Result->Context = SDL_GL_CreateContext(Result->Window);
    if (!Result->Context)
    {
        OutError = Printf("SDL could not make an OpenGL 3.3 core context (video driver %s): %s",
                          SDL_GetCurrentVideoDriver(), SDL_GetError());
        return nullptr;
    }
    // Works only with a current context, which SDL_GL_CreateContext has just provided. A result of
    // 31 fails the check and is reported as 3.1.
    const int Version = epoxy_gl_version();
    if (Version < RequiredGLVersion || !epoxy_is_desktop_gl())
    {
        OutError = Printf("The OpenGL context is version %d.%d; 3.3 core is needed.", Version / 10, Version % 10);
        return nullptr;
    }
    // Has to follow context creation, as the drivers are not loaded before it.
    PinLoadedGLDrivers();
    // Repeats the choice made for Flags from the requested size, not from Width and Height, which
    // may hold the defaults by now.
    Result->WindowMode = Settings.bWindowed                            ? EWindowMode::Windowed
                         : (Settings.Width > 0 && Settings.Height > 0) ? EWindowMode::Fullscreen
                                                                       : EWindowMode::WindowedFullscreen;
    Result->SetVSync(Settings.bVSync);
    UE_LOG(LogSdlWindow, Log, "Window %dx%d (%s), %s, vertical sync %s", Width, Height, Result->GetVideoDriverName(),
           Result->GetGLDescription().c_str(), Result->bVSyncActive ? "on" : "off");
    return Result;
}

// The context goes before the window it was made for, and the video subsystem last. Null members
// come from a Create that stopped early.
FSdlGLWindow::~FSdlGLWindow()
{
    if (Context)
    {
        SDL_GL_DeleteContext(Context);
    }
    if (Window)
    {
        SDL_DestroyWindow(Window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

FIntPoint FSdlGLWindow::GetDrawableSize() const
{
    int Width = 0;
    int Height = 0;
    // Measured in pixels, which on a high-DPI display can be more than the window's size in screen
    // units.
    SDL_GL_GetDrawableSize(Window, &Width, &Height);
    return FIntPoint(Width, Height);
}

FIntPoint FSdlGLWindow::GetPosition() const
{
    int X = 0;
    int Y = 0;
    SDL_GetWindowPosition(Window, &X, &Y);
    return FIntPoint(X, Y);
}

void FSdlGLWindow::SwapBuffers()
{
    SDL_GL_SwapWindow(Window);
}

bool FSdlGLWindow::SetVSync(bool bEnabled)
{
    // Adaptive sync first (late frames tear instead of waiting a whole refresh), then plain.
    bool bSet = false;
    if (bEnabled)
    {
        // The second call runs only if the driver refuses adaptive sync.
        bSet = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    }
    else
    {
        bSet = SDL_GL_SetSwapInterval(0) == 0;
    }
    // The return value says whether SDL accepted the request, while this field says whether sync
    // is really on. Turning sync off successfully returns true and leaves the field false.
    bVSyncActive = bEnabled && bSet && SDL_GL_GetSwapInterval() != 0;
    return bSet;
}

void FSdlGLWindow::SetWindowed(bool bWindowed)
{
    SDL_SetWindowFullscreen(Window, bWindowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    WindowMode = bWindowed ? EWindowMode::Windowed : EWindowMode::WindowedFullscreen;
}

bool FSdlGLWindow::SetWindowMode(EWindowMode::Type Mode, FIntPoint Resolution, std::string& OutError)
{
    int Width = 0;
    int Height = 0;
    SDL_GetWindowSize(Window, &Width, &Height);
    // Desktop full screen takes the display's size, so Resolution counts only for the other two
    // modes and only when both parts are positive.
    const bool bSizeMatters = Mode != EWindowMode::WindowedFullscreen && Resolution.X > 0 && Resolution.Y > 0;
    // Already in the wanted state: nothing is changed, which avoids a needless mode switch.
    // Windowed at 1280x720 asked for windowed 0x0 ends here too.
    if (Mode == WindowMode && (!bSizeMatters || (Width == Resolution.X && Height == Resolution.Y)))
    {
        return true;
    }
    int Result = 0;
    if (Mode == EWindowMode::Fullscreen)
    {
        SDL_DisplayMode Wanted{};
        Wanted.w = Resolution.X;
        Wanted.h = Resolution.Y;
        SDL_DisplayMode Closest{};
        const int Display = SDL_GetWindowDisplayIndex(Window);
        // Without a usable size or a matching mode, the window keeps the display mode it already
        // had set. An unknown display index falls back to display 0.
        if (bSizeMatters && SDL_GetClosestDisplayMode(Display < 0 ? 0 : Display, &Wanted, &Closest))
        {
            Result = SDL_SetWindowDisplayMode(Window, &Closest);
        }
        // An earlier error is kept and skips the switch, so the check below reports it.
        Result = Result != 0 ? Result : SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN);
    }
    else if (Mode == EWindowMode::WindowedFullscreen)
    {
        Result = SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    else
    {
        // Full screen is left first, so that the new size applies to the ordinary window.
        Result = SDL_SetWindowFullscreen(Window, 0);
        if (Result == 0 && bSizeMatters)
        {
            SDL_SetWindowSize(Window, Resolution.X, Resolution.Y);
        }
    }
    if (Result != 0)
    {
        OutError = Printf("SDL could not change the window mode: %s", SDL_GetError());
        return false;
    }
    // Reached only on success; after a failure WindowMode still names the previous mode.
    WindowMode = Mode;
    return true;
}

const char* FSdlGLWindow::GetVideoDriverName() const
{
    const char* const Name = SDL_GetCurrentVideoDriver();
    return Name ? Name : "none";
}

std::string FSdlGLWindow::GetGLDescription() const
{
    const auto AsText = [](GLenum Name)
    {
        const GLubyte* const Text = glGetString(Name);
        // glGetString returns null on an error, and passing null to a %s format would be
        // undefined.
        return Text ? reinterpret_cast<const char*>(Text) : "?";
    };
    return Printf("OpenGL %s on %s", AsText(GL_VERSION), AsText(GL_RENDERER));
}

bool FSdlGLWindow::MakeContextCurrent(std::string& OutError)
{
    // A context can be current on only one thread at a time, so the thread that holds it must call
    // ReleaseContext before another calls this.
    if (SDL_GL_MakeCurrent(Window, Context) != 0)
    {
        OutError = Printf("SDL could not make the OpenGL context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

void FSdlGLWindow::ReleaseContext()
{
    // Detaches whatever context is current on the calling thread; GL calls there are invalid until
    // MakeContextCurrent succeeds again.
    SDL_GL_MakeCurrent(Window, nullptr);
}
