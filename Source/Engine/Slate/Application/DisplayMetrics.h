#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"

#include <functional>
#include <string>
#include <vector>

// A rectangle on the desktop in pixels; Right and Bottom lie just outside it.
struct FPlatformRect
{
    int32 Left = 0;
    int32 Top = 0;
    int32 Right = 0;
    int32 Bottom = 0;
};

struct FMonitorInfo
{
    std::string Name;
    int32 NativeWidth = 0;
    int32 NativeHeight = 0;
    FPlatformRect DisplayRect;
    bool bIsPrimary = false;
    // The sizes the display can switch to in full screen, in the order the platform lists them
    // (a size may repeat, once per refresh rate).
    std::vector<FIntPoint> FullscreenModes;
};

// The monitors of the desktop as the platform reports them: none without a platform window
// system (the null back end), else one entry per display.
struct FDisplayMetrics
{
    std::vector<FMonitorInfo> MonitorInfo;

    static void RebuildDisplayMetrics(FDisplayMetrics& OutMetrics);

    // The platform's source of the monitor list; an empty function reports none.
    using FSource = std::function<void(FDisplayMetrics&)>;
    static void SetPlatformSource(FSource Source);
};
