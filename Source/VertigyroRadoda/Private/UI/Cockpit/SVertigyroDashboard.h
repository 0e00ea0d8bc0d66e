#pragma once

#include "Slate/Widgets/SCompoundWidget.h"

// The cockpit panel at the bottom right. The rest of the HUD is laid out around its height.
class SVertigyroDashboard : public SCompoundWidget
{
public:
    // The panel's height in pixels at Scale (at least 0.5), the same scale the pawn builds it with.
    static float GetScaledSize(float Scale);
};
