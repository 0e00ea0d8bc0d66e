#pragma once

#include "Core/CoreTypes.h"
#include "UI/Art/VertigyroHangarArtRules.h"

// Pictures of three frames side by side (filled, the edge of the fill, empty), as the points bar
// and the flaps' gauges draw them.

// Frame 0 for state 0, 1 for state 1, 2 for any other state.
FVertigyroArtRect GetTriStateFrameRect(uint8 State, int32 CellWidth, int32 Height);
// 0 below the fill, 1 at it, 2 above it.
uint8 GetFillCellState(int32 Index, int32 Fill);
// How many of Cells are filled by Value out of Max; 0 when Max or Cells is below 1.
int32 GetFilledCellCount(int32 Value, int32 Max, int32 Cells);
