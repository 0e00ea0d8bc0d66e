#pragma once

#include "Core/CoreTypes.h"
#include "Slate/Application/DisplayMetrics.h"

#include <optional>
#include <vector>

// The monitor whose native size a first run takes as its resolution: among monitors with a
// positive native size, the one the window overlaps most (a strictly larger overlap wins, so the
// first of equals stays); with no overlap (or no window) the first primary one; else the first.
// -1 when no monitor has a positive size.
int32 ChooseMonitorForWindow(const std::vector<FMonitorInfo>& Monitors, const std::optional<FPlatformRect>& Window);
