/*
 * Turns the tiles of a city file into per-tile grids, a graph of road nodes and a set of
 * pedestrian nodes, and finds the road tile that serves each station. BuildGridsAndGraphs makes
 * one pass in row order, appending nodes and noting their index by tile, and links the roads only
 * when all road nodes exist. It does not empty the node lists, so they must be empty on entry.
 * RebuildStationSites reads the building-code grid and has to run after the build; it also
 * destroys the station units' vehicles and resets their slots.
 */
#include "City/Actor/UrbanexCityActor.h"
#include "City/Model/CityQueries.h"
#include "City/Model/Tiles/HangarSite.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "OriginalData/City/CityFile.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/Grid/TrafficRoadCodes.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

namespace
{
constexpr float NodeLiftCm = 10.0f;
constexpr uint8 XterRaisedA = 13;
constexpr uint8 XterRaisedB = 14;

uint8 SurfaceClassOf(const FCityTile& Tile)
{
    // Water wins over any building code. On dry land code 3 gives 10, code 5 gives 16, and code 0
    // gives 32 or 48 by terrain.
    if (Tile.bWater)
    {
        return 5;
    }
    if (Tile.BuildingCode >= 1 && Tile.BuildingCode <= 4)
    {
        return 10;
    }
    if (Tile.BuildingCode == 0)
    {
        return Tile.TerrainCode == XterRaisedA ? 32 : 48;
    }
    return 16;
}

bool HasPedestrianNodeClass(int32 PeopleTileClass)
{
    switch (PeopleTileClass)
    {
    case 3:
    case 4:
    case 5:
    case 10:
    case 11:
    case 12:
    case 13:
        return true;
    default:
        return false;
    }
}

FVector TileCentreLocal(double TileX, double TileY, double T, double Z)
{
    // The mapping of TileToWorld, with fractional tiles allowed so that a footprint centre can
    // fall between tiles.
    return FVector((TileX + 0.5) * T - 64.0 * T, 64.0 * T - (TileY + 0.5) * T, Z);
}
} // namespace

void AVertigyroTrafficSystemActor::BuildGridsAndGraphs(const FCityFileData& City, float HeightStep,
                                                       const AUrbanexCityActor* CityActor)
{
    // The grids get their full size before the city is checked, so a city with the wrong tile
    // count leaves zeroed grids that still pass the size checks of the queries.
    TileBuildingCodes.assign(CityTileCount, 0);
    TileZoneCodes.assign(CityTileCount, 0);
    TilePeopleClasses.assign(CityTileCount, 0);
    TileSurfaceClasses.assign(CityTileCount, 0);
    TileWaterFlags.assign(CityTileCount, 0);
    TileHeights.assign(CityTileCount, 0.0f);
    if (City.Tiles.size() != static_cast<std::size_t>(CityTileCount))
    {
        return;
    }
    const double T = EffectiveTileSize;
    const double WorldLiftZ = WorldNodeLiftZ();
    std::vector<uint8> FootprintMask(CityTileCount, 0);

    for (int32 Y = 0; Y < CityTilesPerSide; ++Y)
    {
        for (int32 X = 0; X < CityTilesPerSide; ++X)
        {
            const int32 Index = X + Y * CityTilesPerSide;
            const FCityTile& Tile = City.Tiles[Index];
            const uint8 Code = Tile.BuildingCode;
            const int32 PeopleClass = GetTileCodeCategory(Code);
            TileBuildingCodes[Index] = Code;
            TileZoneCodes[Index] = Tile.ZoneCode;
            TilePeopleClasses[Index] = static_cast<uint8>(PeopleClass);
            TileSurfaceClasses[Index] = SurfaceClassOf(Tile);
            TileWaterFlags[Index] = Tile.bWater ? 1 : 0;

            // Water counts only where it stands above the land. With land at 4, terrain code 13
            // and a step of 100, the height is (4 + 1 + 1) * 100 = 600.
            const int32 Level =
                Tile.bWater && Tile.WaterAltitude > Tile.LandAltitude ? Tile.WaterAltitude : Tile.LandAltitude;
            const int32 Extra = Tile.TerrainCode == XterRaisedA || Tile.TerrainCode == XterRaisedB ? 1 : 0;
            const float H = static_cast<float>(Level + 1 + Extra) * HeightStep;
            // Kept as world Z, because TileToWorld and GetTerrainHeightAt hand it out unchanged.
            TileHeights[Index] = static_cast<float>(CityTransform.TransformPosition(TileCentreLocal(X, Y, T, H)).Z);

            if (IsTrafficRoadCode(Code))
            {
                FVertigyroTrafficNode Node;
                double OffsetX = 0.0;
                double OffsetY = 0.0;
                if (IsBendRoadCode(Code))
                {
                    const int32 Bits = GetRoadConnectionBits(Code);
                    // A bend's node moves a quarter tile toward its open sides: right and up with
                    // T = 400 gives (100, 100). Up is positive because local Y runs against tile
                    // Y.
                    OffsetX = (((Bits & RoadBitRight) ? 1 : 0) - ((Bits & RoadBitLeft) ? 1 : 0)) * T * 0.25;
                    OffsetY = (((Bits & RoadBitUp) ? 1 : 0) - ((Bits & RoadBitDown) ? 1 : 0)) * T * 0.25;
                }
                const double Lift = NodeLiftCm + (IsRaisedRoadTileCode(Code) ? HeightStep : 0.0f);
                Node.LocalPosition = TileCentreLocal(X, Y, T, H + Lift) + FVector(OffsetX, OffsetY, 0.0);
                Node.WorldPosition = CityTransform.TransformPosition(Node.LocalPosition);
                float DeckHeight = 0.0f;
                // Where the city actor knows the deck, its height replaces the estimate. The local
                // position is then derived again so that both positions describe the same point.
                if (CityActor && CityActor->GetTileSurfaceHeightAtLocation(Node.WorldPosition, DeckHeight))
                {
                    Node.WorldPosition.Z = DeckHeight + WorldLiftZ;
                    Node.LocalPosition = CityTransform.InverseTransformPosition(Node.WorldPosition);
                }
                Node.TileX = X;
                Node.TileY = Y;
                Node.BuildingCode = Code;
                Node.PeopleTileClass = PeopleClass;
                // The size before push_back is the index the node is about to get.
                RoadNodeByTile[FIntPoint(X, Y)] = static_cast<int32>(RoadNodes.size());
                RoadNodes.push_back(std::move(Node));
            }

            // Runs for every tile, ahead of the filters below, because all claims share one mask.
            const int32 ClaimedSide = ClaimBuildingFootprintAtTile(City, X, Y, FootprintMask).X;
            if (Tile.bWater || !HasPedestrianNodeClass(PeopleClass))
            {
                continue;
            }
            int32 Side = 0;
            // Below 112 only codes of class 1 get a node; from 112 up the claimed side decides,
            // and a claim of 0 gives none.
            if (Code < 112)
            {
                Side = GetBuildingCodeClass(Code) == 1 ? 1 : 0;
            }
            else
            {
                Side = ClaimedSide;
            }
            if (Side < 1)
            {
                continue;
            }
            FVertigyroTrafficNode Node;
            Node.TileX = X;
            Node.TileY = Y;
            Node.BuildingCode = Code;
            Node.PeopleTileClass = PeopleClass;
            Node.FootprintSide = Side;
            Node.JitterMode = GetSpawnJitterMode(PeopleClass);
            // Centre of the footprint: a side of 2 puts the node on the shared corner.
            const double Middle = (Side - 1) / 2.0;
            // A side of 3 gives Middle = 1, the middle tile. The height is that of the tile being
            // scanned.
            Node.LocalPosition = TileCentreLocal(X + Middle, Y + Middle, T, H + NodeLiftCm);
            Node.WorldPosition = CityTransform.TransformPosition(Node.LocalPosition);
            const int32 NodeIndex = static_cast<int32>(PedestrianNodes.size());
            PedestrianNodes.push_back(std::move(Node));
            for (int32 J = 0; J < Side; ++J)
            {
                for (int32 I = 0; I < Side; ++I)
                {
                    // Each tile of the footprint leads to the one node.
                    PedestrianNodeByTile[FIntPoint(X + I, Y + J)] = NodeIndex;
                }
            }
        }
    }
    LinkRoadNodes();
}

void AVertigyroTrafficSystemActor::LinkRoadNodes()
{
    struct FDirection
    {
        int32 Dx;
        int32 Dy;
        int32 Toward;
        int32 Back;
    };
    static constexpr FDirection Directions[] = {
        {0, -1, RoadBitUp, RoadBitDown},
        {1, 0, RoadBitRight, RoadBitLeft},
        {0, 1, RoadBitDown, RoadBitUp},
        {-1, 0, RoadBitLeft, RoadBitRight},
    };
    for (FVertigyroTrafficNode& Node : RoadNodes)
    {
        const int32 Bits = GetRoadConnectionBits(Node.BuildingCode);
        for (const FDirection& Direction : Directions)
        {
            if (!(Bits & Direction.Toward))
            {
                continue;
            }
            const auto Neighbour = RoadNodeByTile.find(FIntPoint(Node.TileX + Direction.Dx, Node.TileY + Direction.Dy));
            if (Neighbour == RoadNodeByTile.end())
            {
                continue;
            }
            // A link needs both tiles to open toward each other, so a road that only runs up
            // against the closed side of another stays unlinked. Just the link out of this node is
            // added; the neighbour adds the way back on its own turn.
            if (GetRoadConnectionBits(RoadNodes[Neighbour->second].BuildingCode) & Direction.Back)
            {
                Node.Links.push_back(Neighbour->second);
            }
        }
    }
}

void AVertigyroTrafficSystemActor::RebuildStationSites()
{
    // Indexed by station kind, so the order must follow that of EVertigyroStationKind.
    static constexpr uint8 StationCodes[StationKindCount] = {211, 210, 209};
    for (int32 Kind = 0; Kind < StationKindCount; ++Kind)
    {
        std::vector<FVertigyroStationSite>& Sites = StationSites[Kind];
        Sites.clear();
        std::vector<uint8> Mask(CityTileCount, 0);
        for (int32 Y = 0; Y < CityTilesPerSide; ++Y)
        {
            for (int32 X = 0; X < CityTilesPerSide; ++X)
            {
                // In row order the first tile met is the top left of a 3 by 3 station; masking the
                // whole block keeps its other tiles from starting a second site.
                if (Mask[X + Y * CityTilesPerSide] || GetTileBuildingCode(X, Y) != StationCodes[Kind])
                {
                    continue;
                }
                for (int32 J = 0; J < 3; ++J)
                {
                    for (int32 I = 0; I < 3; ++I)
                    {
                        if (X + I < CityTilesPerSide && Y + J < CityTilesPerSide)
                        {
                            Mask[(X + I) + (Y + J) * CityTilesPerSide] = 1;
                        }
                    }
                }
                const int32 Cx = X + 1;
                const int32 Cy = Y + 1;
                // The first side tried varies with the place: centre (10, 11) gives 21 % 4 = 1,
                // the right side. Sides run up, right, down, left.
                const int32 StartSide = (Cx + Cy) % 4;
                bool bFound = false;
                // Distance 1 is still inside the station, so the search starts at 2. All four
                // sides are tried at one distance before going further out, and a station with no
                // road within 4 gets no site.
                for (int32 K = 2; K <= 4 && !bFound; ++K)
                {
                    for (int32 Turn = 0; Turn < 4 && !bFound; ++Turn)
                    {
                        const int32 Side = (StartSide + Turn) % 4;
                        static constexpr int32 SideDx[4] = {0, 1, 0, -1};
                        static constexpr int32 SideDy[4] = {-1, 0, 1, 0};
                        const int32 Rx = Cx + SideDx[Side] * K;
                        const int32 Ry = Cy + SideDy[Side] * K;
                        if (Rx < 0 || Ry < 0 || Rx >= CityTilesPerSide || Ry >= CityTilesPerSide ||
                            !IsStationRoadCode(GetTileBuildingCode(Rx, Ry)))
                        {
                            continue;
                        }
                        FVertigyroStationSite Site;
                        Site.Kind = static_cast<uint8>(Kind);
                        Site.CentreX = Cx;
                        Site.CentreY = Cy;
                        Site.RoadTileX = Rx;
                        Site.RoadTileY = Ry;
                        Site.Side = Side;
                        Sites.push_back(Site);
                        bFound = true;
                    }
                }
            }
        }
        // Vehicles go first, since the assignment below overwrites the slots that point to them.
        for (const FVertigyroStationUnit& Unit : StationUnits[Kind])
        {
            if (AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get())
            {
                Vehicle->Destroy();
            }
        }
        StationUnits[Kind].assign(StationUnitSlotsPerKind, FVertigyroStationUnit{});
    }
}
