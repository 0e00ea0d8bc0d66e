#pragma once

#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"

#include <string>

// What one mission marker card points at this frame.
struct FVertigyroMarkerTarget
{
    FVector Location = FVector::ZeroVector; // cm
    std::string Label;
    std::string Detail;
    FLinearColor Colour = FLinearColor::White;
};
