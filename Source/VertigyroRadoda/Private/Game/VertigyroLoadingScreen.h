#pragma once

#include "Core/CoreTypes.h"

#include <atomic>

// The loading screen's state shared with the thread that paints it: the current loading step,
// which picks the caption. Written from the game thread, read by the painter.
class SVertigyroLoadingScreen
{
public:
    std::atomic<int32> LoadingStep{0};
};
