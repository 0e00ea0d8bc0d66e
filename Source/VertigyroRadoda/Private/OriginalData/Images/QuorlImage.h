#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

#include <vector>

// Decoded 8-bit art of the original game as 32-bit colours (B, G, R, A bytes in memory), stored
// row by row from the top.
struct FQuorlImage
{
    int32 Width = 0;
    int32 Height = 0;
    std::vector<FColor> Pixels; // Width * Height entries
};
