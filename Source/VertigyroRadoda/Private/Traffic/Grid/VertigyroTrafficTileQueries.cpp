/*
 * Answers lookups on the tile grids and the road graph: the codes and flags of a tile, the road
 * height under a vehicle, the place of a helipad, and a free tile near a given one. The code, zone
 * and water lookups go through ReadGrid, so they give 0 off the map or before the build.
 * ClearTileCodes is the one function here that writes: it zeroes building codes, and the free-tile
 * search then takes those tiles as empty if they are dry.
 */
#include "City/Actor/UrbanexCityActor.h"
#include "City/Model/Tiles/HangarSite.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "OriginalData/City/CityFile.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/Grid/TrafficRoadCodes.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <algorithm>

namespace
{
constexpr double MinTileSize = 0.0001;

bool IsInsideCity(int32 TileX, int32 TileY)
{
    return TileX >= 0 && TileY >= 0 && TileX < CityTilesPerSide && TileY < CityTilesPerSide;
}

template <typename T> T ReadGrid(const std::vector<T>& Grid, int32 TileX, int32 TileY)
{
    // A zero can therefore mean an empty tile or no tile at all; a caller that must tell them
    // apart checks the bounds itself, as FindFreeTileNear does.
    if (Grid.size() != static_cast<std::size_t>(CityTileCount) || !IsInsideCity(TileX, TileY))
    {
        return T{};
    }
    return Grid[TileX + TileY * CityTilesPerSide];
}

const FVertigyroTrafficNode* FindNode(const std::vector<FVertigyroTrafficNode>& Nodes, int32 Index)
{
    // Routes use -1 for no node, which comes out as null here. The pointer holds only until the
    // node list changes.
    return Index >= 0 && Index < static_cast<int32>(Nodes.size()) ? &Nodes[Index] : nullptr;
}
} // namespace

uint8 AVertigyroTrafficSystemActor::GetTileBuildingCode(int32 TileX, int32 TileY) const
{
    return ReadGrid(TileBuildingCodes, TileX, TileY);
}

uint8 AVertigyroTrafficSystemActor::GetTileZoneCode(int32 TileX, int32 TileY) const
{
    return ReadGrid(TileZoneCodes, TileX, TileY);
}

bool AVertigyroTrafficSystemActor::IsWaterTile(int32 TileX, int32 TileY) const
{
    return ReadGrid(TileWaterFlags, TileX, TileY) != 0;
}

int32 AVertigyroTrafficSystemActor::GetPeopleTileClassAt(const FVector& WorldLocation) const
{
    int32 X = -1;
    int32 Y = -1;
    // A result of -1 means no tile, as distinct from class 0. WorldToTile has already checked the
    // grid's size.
    return WorldToTile(WorldLocation, X, Y) ? TilePeopleClasses[X + Y * CityTilesPerSide] : -1;
}

int32 AVertigyroTrafficSystemActor::GetBuildingSizeAt(int32 TileX, int32 TileY) const
{
    return std::max(1, GetBuildingCodeClass(GetTileBuildingCode(TileX, TileY)));
}

bool AVertigyroTrafficSystemActor::IsRoadTile(int32 TileX, int32 TileY) const
{
    // Asks the graph, not the codes, so clearing a tile's code leaves this answer as it was.
    return RoadNodeByTile.contains(FIntPoint(TileX, TileY));
}

bool AVertigyroTrafficSystemActor::GetRoadSurfaceHeight(const AVertigyroGroundAgent* Vehicle,
                                                        const FVector& WorldLocation, float& OutHeight,
                                                        bool& bOutElevatedRoadMeshTile) const
{
    OutHeight = 0.0f;
    bOutElevatedRoadMeshTile = false;
    int32 X = -1;
    int32 Y = -1;
    if (!WorldToTile(WorldLocation, X, Y))
    {
        return false;
    }
    const FVertigyroTrafficNode* Previous = Vehicle ? FindNode(RoadNodes, Vehicle->RoutePreviousNode) : nullptr;
    const FVertigyroTrafficNode* Target = Vehicle ? FindNode(RoadNodes, Vehicle->RouteTargetNode) : nullptr;

    if (const AUrbanexCityActor* const City = GetCityActor())
    {
        // Through a portal the deck over the tunnel mouth decides, not the tile the car is in.
        const FVertigyroTrafficNode* Portal = Target && IsTunnelPortalCode(Target->BuildingCode) ? Target : Previous;
        float Deck = 0.0f;
        // Previous has not been tested as a portal until here. If no deck is found at the portal,
        // the vehicle's own place is tried next.
        if (Portal && IsTunnelPortalCode(Portal->BuildingCode) &&
            City->GetTileSurfaceHeightAtLocation(Portal->WorldPosition, Deck))
        {
            OutHeight = Deck;
            return true;
        }
        if (City->GetTileSurfaceHeightAtLocation(WorldLocation, Deck))
        {
            OutHeight = Deck;
            return true;
        }
    }
    // Reached only when no deck height was found, so the flag stays false whenever a deck decides.
    bOutElevatedRoadMeshTile = IsElevatedRoadMeshCode(GetTileBuildingCode(X, Y));

    double Base = 0.0;
    if (Previous && Target)
    {
        const FVector& P = Previous->WorldPosition;
        const FVector& N = Target->WorldPosition;
        const double Dx = N.X - P.X;
        const double Dy = N.Y - P.Y;
        const double SquaredLength = Dx * Dx + Dy * Dy;
        double Along = 1.0;
        if (SquaredLength > 1e-8)
        {
            // The position is projected onto the line between the nodes and held to its ends. With
            // nodes 400 apart, a vehicle 100 along gets 0.25, so node heights of 10 and 110 give
            // 35. Nodes on the same spot keep 1.0, the target's height.
            Along = std::clamp(((WorldLocation.X - P.X) * Dx + (WorldLocation.Y - P.Y) * Dy) / SquaredLength, 0.0, 1.0);
        }
        Base = P.Z + (N.Z - P.Z) * Along;
    }
    else if (Previous || Target)
    {
        Base = (Previous ? Previous : Target)->WorldPosition.Z;
    }
    else
    {
        const auto Found = RoadNodeByTile.find(FIntPoint(X, Y));
        const FVertigyroTrafficNode* TileNode =
            Found != RoadNodeByTile.end() ? FindNode(RoadNodes, Found->second) : nullptr;
        if (!TileNode)
        {
            // Terrain heights carry no node lift to take off.
            return GetTerrainHeightAt(WorldLocation, OutHeight);
        }
        Base = TileNode->WorldPosition.Z;
    }
    // Nodes sit above the road by the lift added in the build, so it comes off here.
    OutHeight = static_cast<float>(Base - WorldNodeLiftZ());
    return true;
}

bool AVertigyroTrafficSystemActor::GetHelipadLocation(int32 Slot, FVector& OutLocation) const
{
    OutLocation = FVector::ZeroVector;
    const double T = EffectiveTileSize;
    if (!(T > MinTileSize) || TileHeights.size() != static_cast<std::size_t>(CityTileCount) ||
        IsTileOutsideMap(HangarSiteTile))
    {
        return false;
    }
    const FIntPoint Pad = GetPadSlotTile(HangarSiteTile, Slot);
    if (Pad.X < 0 || Pad.Y < 0)
    {
        return false;
    }
    const FVector Local((Pad.X + 0.5) * T - 64.0 * T, 64.0 * T - (Pad.Y + 0.5) * T, 0.0);
    OutLocation = CityTransform.TransformPosition(Local);
    // Every pad stands at the height of the site's middle, which the site search levelled.
    const FIntPoint Centre = GetHangarSiteCenterTile(HangarSiteTile);
    // Clamped so that a middle beyond the border still indexes the grid.
    const int32 CentreX = std::clamp(Centre.X, 0, CityTilesPerSide - 1);
    const int32 CentreY = std::clamp(Centre.Y, 0, CityTilesPerSide - 1);
    OutLocation.Z = TileHeights[CentreX + CityTilesPerSide * CentreY];
    return true;
}

bool AVertigyroTrafficSystemActor::FindFreeTileNear(int32 TileX, int32 TileY, int32& OutTileX, int32& OutTileY) const
{
    OutTileX = TileX;
    OutTileY = TileY;
    std::vector<FIntPoint> Candidates;
    for (int32 Ring = 0; Ring < CityTilesPerSide; ++Ring)
    {
        Candidates.clear();
        for (int32 Dy = -Ring; Dy <= Ring; ++Dy)
        {
            for (int32 Dx = -Ring; Dx <= Ring; ++Dx)
            {
                // Only the rim of the square is looked at, as the inner tiles failed in earlier
                // rings: 1 tile for ring 0, 8 for ring 1, 16 for ring 2.
                if (std::max(std::abs(Dx), std::abs(Dy)) != Ring)
                {
                    continue;
                }
                // Widened first, so that a start near the integer limits can't overflow.
                const int64 X = static_cast<int64>(TileX) + Dx;
                const int64 Y = static_cast<int64>(TileY) + Dy;
                if (X < 0 || Y < 0 || X >= CityTilesPerSide || Y >= CityTilesPerSide)
                {
                    continue;
                }
                const int32 CandidateX = static_cast<int32>(X);
                const int32 CandidateY = static_cast<int32>(Y);
                if (!IsWaterTile(CandidateX, CandidateY) && GetTileBuildingCode(CandidateX, CandidateY) == 0)
                {
                    Candidates.emplace_back(CandidateX, CandidateY);
                }
            }
        }
        if (!Candidates.empty())
        {
            const int32 Count = static_cast<int32>(Candidates.size());
            // The whole ring was gathered first, so its free tiles share the chance. The minimum
            // covers a fraction of 1.0, which would index one past the end; 0.5 of 5 tiles picks
            // index 2.
            const int32 Pick = std::min(Count - 1, static_cast<int32>(TrafficRandom.GetFraction() * Count));
            OutTileX = Candidates[Pick].X;
            OutTileY = Candidates[Pick].Y;
            return true;
        }
    }
    // The outputs still hold the tile that was asked for.
    return false;
}

void AVertigyroTrafficSystemActor::ClearTileCodes(const std::vector<FIntPoint>& Tiles)
{
    if (TileBuildingCodes.size() != static_cast<std::size_t>(CityTileCount))
    {
        return;
    }
    for (const FIntPoint& Tile : Tiles)
    {
        if (IsInsideCity(Tile.X, Tile.Y))
        {
            // Only the building code changes; the classes, height and nodes of the tile stay.
            TileBuildingCodes[Tile.X + CityTilesPerSide * Tile.Y] = 0;
        }
    }
}
