#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"

#include <vector>

// The tiles of the square of side Count around Centre, the centre first, walked up, right, down,
// left with runs of 1, 1, 2, 2, ...: Count x Count - 1 tiles (the last corner is left out), none
// for a Count below 2.
void GenerateSquareSpiral(const FIntPoint& Centre, int32 Count, std::vector<FIntPoint>& Out);
