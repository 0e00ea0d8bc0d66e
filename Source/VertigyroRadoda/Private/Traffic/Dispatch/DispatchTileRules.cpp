/*
 * Measures tile distances, searches for the nearest road tile and looks up spot radii, without
 * keeping any state. The search walks the shared spiral and sees the city only through the
 * adapter.
 */
#include "Traffic/Dispatch/DispatchTileRules.h"

#include "Traffic/Dispatch/VertigyroDispatchTileAdapter.h"
#include "Traffic/Grid/TrafficRoadCodes.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace
{
// 16.16 values 0x300000, 0x480000 and 0x600000 of the original.
constexpr int32 SpotRadiusOriginalUnits[] = {48, 72, 96};
} // namespace

int32 GetDispatchTileDistance(const FIntPoint& A, const FIntPoint& B)
{
    // From (10, 10) to (14, 13) the differences are 4 and 3, giving 4 + 1 = 5.
    const int32 Dx = std::abs(A.X - B.X);
    const int32 Dy = std::abs(A.Y - B.Y);
    return std::max(Dx, Dy) + std::min(Dx, Dy) / 2;
}

bool FindNearestDispatchRoadTile(const FVertigyroDispatchTileAdapter& Tiles, const FIntPoint& Start, int32 Reach,
                                 FIntPoint& OutTile)
{
    return WalkDispatchSpiral(Start, Reach,
                              [&](const FIntPoint& Tile)
                              {
                                  // OutTile is written only on a hit, so after a false answer it
                                  // still holds the caller's value.
                                  if (!IsStationRoadCode(Tiles.GetTileBuildingCode(Tile.X, Tile.Y)))
                                  {
                                      return false;
                                  }
                                  OutTile = Tile;
                                  return true;
                              });
}

int32 GetSpotRadiusOriginalUnits(int32 SizeClass)
{
    // The lower bound matters too, since a negative class would index before the table.
    return SizeClass >= 0 && SizeClass < static_cast<int32>(std::size(SpotRadiusOriginalUnits))
               ? SpotRadiusOriginalUnits[SizeClass]
               : 0;
}
