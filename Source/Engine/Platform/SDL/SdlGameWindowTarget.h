#pragma once

#include "World/GameFramework/GameWindowTarget.h"

class FSdlGLWindow;

// The user settings' window mode, resolution and vertical sync handed to the SDL window. What SDL
// refuses (offscreen has no vertical sync and one fixed display) is logged and kept in the
// settings all the same.
class FSdlGameWindowTarget final : public IGameWindowTarget
{
public:
    // bVSyncRequested: what the window was made with.
    FSdlGameWindowTarget(FSdlGLWindow& InWindow, bool bVSyncRequested)
        : Window(InWindow), bAppliedVSync(bVSyncRequested)
    {
    }

    void ApplyWindowMode(EWindowMode::Type Mode, FIntPoint Resolution) override;
    void ApplyVSync(bool bEnabled) override;

private:
    FSdlGLWindow& Window;
    // Swap intervals are asked of the context only when the setting changes, so applies from
    // other settings never touch a context the loading screen may hold.
    bool bAppliedVSync = false;
};
