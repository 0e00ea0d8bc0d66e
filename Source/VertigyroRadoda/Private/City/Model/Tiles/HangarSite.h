#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"

#include <functional>
#include <vector>

struct FCityFileData;

// The hangar site: a 4 x 4 block of airport tiles found again from the tiles whenever a city is
// read, so every reader of the same file finds the same block. Its inner 2 x 2 tiles hold the
// hangar (building code 246), its twelve outer tiles the helipads (code 222) in slots 0..11.
// Origin (128, 128) means the city has none.

inline constexpr FIntPoint NoHangarSiteOrigin{128, 128};
inline constexpr uint8 HangarBuildingCode = 246;
inline constexpr uint8 HelipadBuildingCode = 222;
inline constexpr int32 HelipadSlotCount = 12;

// The first origin, x before y, whose 4 x 4 block lies in the airport zone without cutting a
// 2 x 2 building at its last column or row. With a grid of 129 x 129 corners the block's 25
// corners are levelled to the height of corner origin + (1, 1); the block's tiles are stamped as
// one hangar and twelve pads. A city without such a block is left as it was.
FIntPoint FindHangarSite(FCityFileData& City, std::vector<int16>* CornerHeights = nullptr);

// The first slot free by IsTaken; else the last slot free by IsTakenFallback; else -1.
int32 FindFreePadSlot(const std::function<bool(int32)>& IsTaken, const std::function<bool(int32)>& IsTakenFallback);

// The tile of a helipad slot; (-1, -1) for a slot outside 0..11.
FIntPoint GetPadSlotTile(FIntPoint Origin, int32 Slot);

// 246 on the inner tiles, 222 on the ring tiles, -1 outside the block.
int32 GetHangarSiteTileCode(FIntPoint Origin, int32 X, int32 Y);

// Origin + (1, 1), the first inner tile.
FIntPoint GetHangarSiteCenterTile(FIntPoint Origin);

// X or Y is 128 or more; for a site origin, true means there is no site.
bool IsTileOutsideMap(FIntPoint Tile);

// Footprint mask values: not yet visited, part of a claimed footprint, rejected as an anchor.
enum class EFootprintMaskState : uint8
{
    Unvisited = 0,
    Claimed = 1,
    Rejected = 2,
};

// Claims the square footprint of the building (code 112 or more) whose lowest corner is (X, Y),
// marking its tiles in the 16384-entry mask (made of zeros when it has another size). Returns
// (side, side), or (0, 0) when nothing was claimed.
FIntPoint ClaimBuildingFootprintAtTile(const FCityFileData& City, int32 X, int32 Y, std::vector<uint8>& FootprintMask);
