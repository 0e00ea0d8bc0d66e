/*
 * Decides which city tiles carry rail and at what height a train runs over them. Building and zone
 * codes are folded into one number, which is tested against a narrow set for placing a train and a
 * wider one for driving it. The tile lists are gathered once from the traffic system with the
 * narrow set. Track points come from tile centres and from the edges between neighbours, each
 * raised by a lift counted in tiles, so the height follows the tile size.
 */
#include "City/Actor/UrbanexCityActor.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <algorithm>

namespace
{
constexpr int32 GridTiles = 128;
// Zone bit 1 marks the raised rail of codes 90 and 91; any other code with it is no rail.
constexpr uint8 RaisedRailZoneBit = 2;
constexpr int32 RaisedRailFlag = 0x8000;
// At 400 cm tiles this is 193.75 cm; the ramp centre below is exactly half, 96.875 cm.
constexpr float RaisedLiftTiles = 0.484375f;
constexpr float RampCentreLiftTiles = 0.2421875f;
constexpr int32 FirstRampCode = 46;
constexpr int32 LastRampCode = 49;

// The flag moves a code out of the plain ranges: 50 with the zone bit becomes 0x8032 and matches
// no rail, while 90 becomes 0x805A, which is listed as raised.
int32 RailCode(int32 BuildingCode, uint8 ZoneCode)
{
    return BuildingCode + ((ZoneCode & RaisedRailZoneBit) != 0 ? RaisedRailFlag : 0);
}

bool IsRaisedRail(int32 Code)
{
    // Codes 90 and 91 count as raised with or without the zone bit.
    return Code == 90 || Code == 91 || Code == (RaisedRailFlag | 90) || Code == (RaisedRailFlag | 91);
}

// The codes both sets share: crossings, bends and the raised rail.
bool IsCommonRailCode(int32 Code)
{
    return (Code >= 69 && Code <= 72) || Code == 77 || Code == 78 || IsRaisedRail(Code);
}

bool IsPlacementRailCode(int32 Code)
{
    // Leaves out the ramps 46 to 49 and the codes 59 to 62, which a train may drive over but not
    // be placed on.
    return Code == 44 || Code == 45 || (Code >= 50 && Code <= 58) || IsCommonRailCode(Code);
}

// The placement codes, the ramps and the rest of the straight runs.
bool IsDrivingRailCode(int32 Code)
{
    return (Code >= 44 && Code <= 62) || IsCommonRailCode(Code);
}

bool IsOnGrid(const FIntPoint& Tile)
{
    return Tile.X >= 0 && Tile.X < GridTiles && Tile.Y >= 0 && Tile.Y < GridTiles;
}

// Up by LiftTiles tiles through the city's rotation and scale; straight up without a city.
FVector RailLift(const AUrbanexCityActor* City, float LiftTiles, float TileSizeCm)
{
    // Transformed as a vector, without the city's translation, because the callers add it to a
    // point already in world space.
    const FVector Up(0.0, 0.0, static_cast<double>(LiftTiles) * TileSizeCm);
    return City ? City->GetActorTransform().TransformVector(Up) : Up;
}
} // namespace

bool AVertigyroAmbientVehiclesActor::IsRailPlacementCode(int32 BuildingCode, uint8 ZoneCode)
{
    return IsPlacementRailCode(RailCode(BuildingCode, ZoneCode));
}

// Off-grid tiles are turned away before the traffic system is asked for their codes, so a caller
// may probe past the city's border.
bool AVertigyroAmbientVehiclesActor::IsRailTileAt(const FIntPoint& Tile, bool bDriving) const
{
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem();
    if (!Traffic || !IsOnGrid(Tile))
    {
        return false;
    }
    const int32 Code = RailCode(Traffic->GetTileBuildingCode(Tile.X, Tile.Y), Traffic->GetTileZoneCode(Tile.X, Tile.Y));
    return bDriving ? IsDrivingRailCode(Code) : IsPlacementRailCode(Code);
}

void AVertigyroAmbientVehiclesActor::BuildTileLists()
{
    // Once the lists are built this skips the world search as well. Without a traffic system the
    // flag stays unset and a later call tries again.
    const AVertigyroTrafficSystemActor* const Traffic = bTileListsBuilt ? nullptr : FindTrafficSystem();
    if (!Traffic)
    {
        return;
    }
    RailTiles.clear();
    WaterTiles.clear();
    for (int32 Y = 0; Y < GridTiles; ++Y)
    {
        for (int32 X = 0; X < GridTiles; ++X)
        {
            // Rail is tested first, so a tile that is both rail and water goes into the rail list
            // alone.
            if (IsRailPlacementCode(Traffic->GetTileBuildingCode(X, Y), Traffic->GetTileZoneCode(X, Y)))
            {
                RailTiles.emplace_back(X, Y);
            }
            else if (Traffic->IsWaterTile(X, Y))
            {
                WaterTiles.emplace_back(X, Y);
            }
        }
    }
    bTileListsBuilt = true;
}

// Gives the lift, in tiles, at the edge of a tile facing (Dx, Dy). Raised rail is high at every
// edge; a ramp only at its upper one: code 46 gives 0.484375 for (0, -1) and 0 for (0, 1).
float AVertigyroAmbientVehiclesActor::GetRailSlopeLift(int32 BuildingCode, uint8 ZoneCode, int32 Dx, int32 Dy)
{
    if (IsRaisedRail(RailCode(BuildingCode, ZoneCode)))
    {
        return RaisedLiftTiles;
    }
    // Ramps rise toward -y, -x, +y and +x in turn.
    const bool bHighSide = (BuildingCode == 46 && Dx == 0 && Dy < 0) || (BuildingCode == 47 && Dx < 0 && Dy == 0) ||
                           (BuildingCode == 48 && Dx == 0 && Dy > 0) || (BuildingCode == 49 && Dx > 0 && Dy == 0);
    return bHighSide ? RaisedLiftTiles : 0.0f;
}

// Gives the track point at the middle of a tile, where a ramp has climbed half its height.
bool AVertigyroAmbientVehiclesActor::GetRailTilePosition(const FIntPoint& Tile, FVector& OutLocation) const
{
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem();
    FVector Point;
    if (!Traffic || !Traffic->TileToWorld(Tile.X, Tile.Y, Point))
    {
        return false;
    }
    const int32 Building = Traffic->GetTileBuildingCode(Tile.X, Tile.Y);
    float Lift = 0.0f;
    if (IsRaisedRail(RailCode(Building, Traffic->GetTileZoneCode(Tile.X, Tile.Y))))
    {
        Lift = RaisedLiftTiles;
    }
    else if (Building >= FirstRampCode && Building <= LastRampCode)
    {
        Lift = RampCentreLiftTiles;
    }
    OutLocation = Point + RailLift(FindCityActor(), Lift, GetTileSizeCm());
    return true;
}

// Gives the track point on the shared edge of two side-by-side tiles; for tiles further apart the
// midpoint would be no edge.
bool AVertigyroAmbientVehiclesActor::GetRailEdgePoint(const FIntPoint& A, const FIntPoint& B,
                                                      FVector& OutLocation) const
{
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem();
    FVector PointA;
    FVector PointB;
    if (!Traffic || !Traffic->TileToWorld(A.X, A.Y, PointA) || !Traffic->TileToWorld(B.X, B.Y, PointB))
    {
        return false;
    }
    // Each tile is asked about the edge towards the other, hence the reversed signs. Taking the
    // higher answer keeps the track up where just one side reports a lift, and gives the same
    // point whichever tile comes first.
    const float Lift = std::max(GetRailSlopeLift(Traffic->GetTileBuildingCode(A.X, A.Y),
                                                 Traffic->GetTileZoneCode(A.X, A.Y), B.X - A.X, B.Y - A.Y),
                                GetRailSlopeLift(Traffic->GetTileBuildingCode(B.X, B.Y),
                                                 Traffic->GetTileZoneCode(B.X, B.Y), A.X - B.X, A.Y - B.Y));
    OutLocation = (PointA + PointB) * 0.5 + RailLift(FindCityActor(), Lift, GetTileSizeCm());
    return true;
}
