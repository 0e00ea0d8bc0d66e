#pragma once

#include "Core/Math/Color.h"

#include <string>

// One line of the on-screen mission message log.
struct FVertigyroMessageLogEntry
{
    std::string Text;
    FLinearColor Colour = FLinearColor::White;
    float RemainingSeconds = 0.0f;
    // False for lines that stay until removed by their text (the level-complete prompt).
    bool bExpires = true;
};
