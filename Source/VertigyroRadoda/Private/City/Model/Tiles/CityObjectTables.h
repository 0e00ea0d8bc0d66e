#pragma once

#include "Core/CoreTypes.h"

#include <string_view>
#include <vector>

struct FCityTile;

// Which original mesh objects (by GEO id) stand on a city tile: a main object and at most one
// companion (a lot plate, a second bridge or highway piece, or a road decoration), both placed at
// the same point. -1 means none; a tile whose main id stays -1 is looked up by its building code.

inline constexpr int32 NoCityObject = -1;
// Codes 1 to 4 of the city file are rubble tiles drawn with this object.
inline constexpr int32 RubbleTileObjectId = 335;
inline constexpr uint8 FirstInfrastructureCode = 63;
inline constexpr uint8 LastInfrastructureCode = 107;
inline constexpr uint8 FirstBuildingCode = 112;

struct FCityTileObjectIds
{
    int32 MainObjectId = NoCityObject;
    int32 CompanionObjectId = NoCityObject;
};

// 6..12 are trees (269..275), 13 is 323; -1 for any other code.
int32 GetNaturalObjectId(int32 BuildingCode);
// Codes 29..43; flat tiles take the flat road pieces. -1 outside.
int32 GetRoadPieceObjectId(int32 BuildingCode, bool bFlat);
// Codes 44..62; -1 outside.
int32 GetRailPieceObjectId(int32 BuildingCode);
// Bridges, highways and crossings, codes 63..107; bit 1 of BitFlags picks between paired pieces.
FCityTileObjectIds GetInfrastructureObjectIds(int32 BuildingCode, bool bFlat, uint8 BitFlags);
// Buildings, codes 112..255, with their companions. bInOutFirst231Placed remembers that the
// rebuild has drawn its first code-231 tile (as its lot plate alone).
FCityTileObjectIds GetBuildingObjectIds(int32 BuildingCode, uint8 ZoneCode, uint8 BitFlags, int32 FootprintSide,
                                        int32 MiscValueAt8, bool& bInOutFirst231Placed);
// By the zone kind (the low four bits of ZoneCode) and the footprint side.
int32 GetLotPlateObjectId(uint8 ZoneCode, int32 FootprintSide);

// Road decorations stand on flat road tiles only, chosen by the tile and a hash of the city name.
int32 GetRoadDecorationObjectId(int32 BuildingCode, int32 X, int32 Y, bool bFlat, int32 VariantHash);
// 0..15.
int32 GetDecorationVariantHash(int32 X, int32 Y, uint32 CityHash);
// 0..3.
int32 GetDecorationVariantClass(int32 VariantHash);
// 385..388: their light cones become street-light spots.
bool IsStreetLightDecoration(int32 ObjectId);
// 389: its lights blink without lighting the street.
bool IsDecorationWithoutPointLights(int32 ObjectId);

// The case-insensitive string hash of the city's name; it seeds the decorations.
uint32 GetCityHash(std::string_view CityName);

// The four corners of the tile (x + 1 and y + 1 clamped to 128) are equally high. False for a grid
// that is not 129 x 129.
bool IsFlatCityTile(const std::vector<int16>& CornerGrid, int32 X, int32 Y);

// What the choice for one tile reads besides the tile.
struct FCityObjectChoiceInputs
{
    int32 MiscValueAt8 = 0;
    uint32 CityHash = 0;
    bool bRenderRoadDecorations = true;
};

struct FCityTileObjectChoice
{
    FCityTileObjectIds Ids;
    // The companion is a road decoration.
    bool bDecoration = false;
};

// The main and companion objects of the tile at (X, Y).
FCityTileObjectChoice ChooseTileObjects(const FCityTile& Tile, int32 X, int32 Y, bool bFlat,
                                        const FCityObjectChoiceInputs& Inputs, bool& bInOutFirst231Placed);
