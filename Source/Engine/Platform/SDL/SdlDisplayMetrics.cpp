/*
 * Rebuilds the monitor list from SDL's display queries, one entry per display; a query that fails
 * leaves that field at its default and the display is still listed.
 */
#include "Platform/SDL/SdlDisplayMetrics.h"

#include "Slate/Application/DisplayMetrics.h"

#include <SDL.h>

void FillSdlDisplayMetrics(FDisplayMetrics& OutMetrics)
{
    OutMetrics.MonitorInfo.clear();
    // The list is already cleared, so without the video subsystem callers see no monitors.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        return;
    }
    const int Count = SDL_GetNumVideoDisplays();
    for (int Index = 0; Index < Count; ++Index)
    {
        FMonitorInfo Monitor;
        if (const char* Name = SDL_GetDisplayName(Index))
        {
            Monitor.Name = Name;
        }
        SDL_Rect Bounds{};
        if (SDL_GetDisplayBounds(Index, &Bounds) == 0)
        {
            // SDL gives a position and a size, the rectangle wants edges: x 1920 with width 1920
            // becomes 1920 to 3840.
            Monitor.DisplayRect = {Bounds.x, Bounds.y, Bounds.x + Bounds.w, Bounds.y + Bounds.h};
        }
        SDL_DisplayMode Mode{};
        if (SDL_GetDesktopDisplayMode(Index, &Mode) == 0)
        {
            Monitor.NativeWidth = Mode.w;
            Monitor.NativeHeight = Mode.h;
        }
        const int ModeCount = SDL_GetNumDisplayModes(Index);
        // An error count is negative, so the loop does not run.
        for (int ModeIndex = 0; ModeIndex < ModeCount; ++ModeIndex)
        {
            SDL_DisplayMode Listed{};
            if (SDL_GetDisplayMode(Index, ModeIndex, &Listed) == 0)
            {
                Monitor.FullscreenModes.emplace_back(Listed.w, Listed.h);
            }
        }
        Monitor.bIsPrimary = Index == 0;
        OutMetrics.MonitorInfo.push_back(Monitor);
    }
}
