#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "OriginalData/City/CityFile.h"

struct FVertigyroDispatchTileAdapter;

// The tile rules that the station units and the police's pursuits share.

inline bool IsDispatchGridTile(const FIntPoint& Tile)
{
    return Tile.X >= 0 && Tile.Y >= 0 && Tile.X < CityTilesPerSide && Tile.Y < CityTilesPerSide;
}

// The larger of |dx| and |dy| plus half the smaller, rounded down.
int32 GetDispatchTileDistance(const FIntPoint& A, const FIntPoint& B);

// The original's square spiral round Start: Start first, then one tile a step toward y - 1, x + 1,
// y + 1 and x - 1 in turn, with legs 1, 1, 2, 2, 3, 3, ...; after the pair of legs of 2 * Reach it
// takes one step more and stops, so 2R(2R + 1) + 1 tiles round the start are tried (the last ring
// is not whole). Tiles off the map count as steps but are not visited. Visit answers true to stop
// the walk; the answer is whether it was stopped.
template <typename TVisit> bool WalkDispatchSpiral(const FIntPoint& Start, int32 Reach, TVisit&& Visit)
{
    static constexpr int32 StepX[4] = {0, 1, 0, -1};
    static constexpr int32 StepY[4] = {-1, 0, 1, 0};
    if (IsDispatchGridTile(Start) && Visit(Start))
    {
        return true;
    }
    FIntPoint Tile = Start;
    const auto Step = [&](int32 Direction)
    {
        Tile.X += StepX[Direction];
        Tile.Y += StepY[Direction];
        return IsDispatchGridTile(Tile) && Visit(Tile);
    };
    int32 Direction = 0;
    for (int32 Leg = 1; Leg <= 2 * Reach; ++Leg)
    {
        for (int32 Pair = 0; Pair < 2; ++Pair, Direction = (Direction + 1) % 4)
        {
            for (int32 Done = 0; Done < Leg; ++Done)
            {
                if (Step(Direction))
                {
                    return true;
                }
            }
        }
    }
    return Step(Direction);
}

// The first road tile (the codes a station's units drive on) of the spiral of that reach.
bool FindNearestDispatchRoadTile(const FVertigyroDispatchTileAdapter& Tiles, const FIntPoint& Start, int32 Reach,
                                 FIntPoint& OutTile);

// The radius of the lit spot of size class 0..2 in original units; 0 for class 3 or any other.
int32 GetSpotRadiusOriginalUnits(int32 SizeClass);
