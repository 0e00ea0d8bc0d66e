/*
 * Picks the third of a strip picture that a gauge cell shows and turns a value into filled cells.
 */
#include "UI/Cockpit/VertigyroTriStateStrip.h"

#include <algorithm>

FVertigyroArtRect GetTriStateFrameRect(uint8 State, int32 CellWidth, int32 Height)
{
    const int32 Frame = State == 0 ? 0 : State == 1 ? 1 : 2;
    return {CellWidth * Frame, 0, CellWidth * (Frame + 1), Height};
}

uint8 GetFillCellState(int32 Index, int32 Fill)
{
    return Index < Fill ? 0 : Index == Fill ? 1 : 2;
}

int32 GetFilledCellCount(int32 Value, int32 Max, int32 Cells)
{
    if (Max < 1 || Cells < 1)
    {
        return 0;
    }
    // Points or money near 2^31 overflow a 32-bit product.
    const int64 Scaled = Value < 1 ? 0 : static_cast<int64>(Value) * Cells;
    // Rounds down: 3 of 4 over 10 cells fills 7. A value above Max fills them all.
    return static_cast<int32>(std::clamp<int64>(Scaled / Max, 0, Cells));
}
