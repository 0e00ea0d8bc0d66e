// What everything moving over the city asks it. Every answer is a grid lookup after one transform
// of the location and allocates nothing: the ground sample runs for every moving thing each frame.
#include "City/Actor/UrbanexCityActor.h"
#include "City/Model/CityQueries.h"
#include "City/Model/Terrain/CityCornerHeights.h"
#include "OriginalData/City/CityFile.h"
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "World/World.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Tile sizes at or below this are refused, which keeps a zero or tiny size away from the grid
// lookup.
constexpr double MinQueryTileSize = 1e-4;
// The building tests divide by the tile size alone.
constexpr double MinBuildingTileSize = 1e-8;

// The queries index their arrays without further bounds checks, so an array must have exactly the
// full size before it is touched. An empty one fails here and the query gives its "no answer"
// result.
bool HasTileGrid(std::size_t Size)
{
    return Size == static_cast<std::size_t>(CityTileCount);
}
bool HasCornerGrid(std::size_t Size)
{
    return Size == static_cast<std::size_t>(CityCornerCount);
}

// A city placed without turn or scale (the usual case) moves points by its translation alone.
inline bool IsTranslationOnly(const FTransform& Transform)
{
    return Transform.Rotation == FQuat::Identity && Transform.Scale3D == FVector::OneVector;
}

// Out of line so the usual translation stays small enough to inline into every query.
[[gnu::noinline]] FVector ToTurnedCitySpace(const FTransform& Transform, const FVector& World)
{
    return Transform.InverseTransformPosition(World);
}

// Both branches undo the placement of the city; the short one is right only because there is no
// rotation or scale to undo.
inline FVector ToCitySpace(const FTransform& Transform, const FVector& World)
{
    return IsTranslationOnly(Transform) ? World - Transform.Translation : ToTurnedCitySpace(Transform, World);
}

// Takes the whole local point, not just its height, because under a tilted transform the world Z
// also depends on X and Y.
inline double ToWorldZ(const FTransform& Transform, const FVector& Local)
{
    return IsTranslationOnly(Transform) ? Local.Z + Transform.Translation.Z : Transform.TransformPosition(Local).Z;
}

// Callers may pass coordinates off the grid, such as the -1 neighbours of an edge tile; without
// this test, X = -1 would index the previous row.
bool IsInsideCity(int32 X, int32 Y)
{
    return X >= 0 && Y >= 0 && X < CityTilesPerSide && Y < CityTilesPerSide;
}

// Free functions of this file rather than members: the game is a shared library, where calls to
// its members are not inlined, and the ground sample pays for every call.
const FTransform& TransformOfRoot(const USceneComponent* Root)
{
    return Root ? Root->GetComponentTransform() : FTransform::Identity;
}

// OutLocal is left untouched when the tile size is refused, but is set even when the location lies
// off the grid. IsLocationInsideBuilding relies on the second case and repeats the size test
// because of the first.
inline bool LocateTileIn(const FTransform& Transform, float TileSize, const FVector& Location, double MinTileSize,
                         FVector& OutLocal, FCityTileCoordinates& OutTile)
{
    // Written as a negated ">" so that a NaN tile size is refused as well.
    if (!(static_cast<double>(TileSize) > MinTileSize))
    {
        return false;
    }
    OutLocal = ToCitySpace(Transform, Location);
    return LocateCityTile(OutLocal.X, OutLocal.Y, TileSize, MinTileSize, OutTile);
}
} // namespace

bool AUrbanexCityActor::IsCityBuilt() const
{
    return HasTileGrid(BuildingTileMask.size()) && HasTileGrid(TileClassMap.size()) && HasTileGrid(DeckPlanes.size()) &&
           HasTileGrid(BuildingTileMap.size());
}

float AUrbanexCityActor::GetCityBaseHeight() const
{
    const USceneComponent* const Root = GetRootComponent();
    return Root ? static_cast<float>(Root->GetComponentLocation().Z) : 0.0f;
}

const FTransform& AUrbanexCityActor::GetCityTransform() const
{
    return TransformOfRoot(GetRootComponent());
}

bool AUrbanexCityActor::LocateTile(const FVector& Location, double MinTileSize, FVector& OutLocal,
                                   FCityTileCoordinates& OutTile) const
{
    return LocateTileIn(GetCityTransform(), TileSize, Location, MinTileSize, OutLocal, OutTile);
}

// The outputs are written only on success, unlike GetTileSurfaceHeightAtLocation, which zeroes its
// height first. OutTile may be null.
bool AUrbanexCityActor::SampleGroundAtLocation(const FVector& Location, float& OutHeight, uint8& OutClass,
                                               FIntPoint* OutTile) const
{
    if (!HasCornerGrid(CornerHeightsCm.size()) || !HasTileGrid(TileClassMap.size()))
    {
        return false;
    }
    const FTransform& Transform = TransformOfRoot(GetRootComponent());
    FVector Local;
    FCityTileCoordinates Tile;
    if (!LocateTileIn(Transform, TileSize, Location, MinQueryTileSize, Local, Tile))
    {
        return false;
    }
    const int32 X = Tile.X;
    const int32 Y = Tile.Y;
    // Corners and tiles have different row strides, so the same X and Y are combined with
    // CityCornersPerSide here and with CityTilesPerSide for the class below. The four heights are
    // passed going round the tile: (X, Y), (X+1, Y), (X+1, Y+1), (X, Y+1).
    const float* const Row = CornerHeightsCm.data() + X + CityCornersPerSide * Y;
    const float Height = InterpolateTileTriangle(static_cast<float>(Tile.U - X), static_cast<float>(Tile.V - Y), Row[0],
                                                 Row[1], Row[1 + CityCornersPerSide], Row[CityCornersPerSide]);
    OutHeight = static_cast<float>(ToWorldZ(Transform, FVector(Local.X, Local.Y, Height)));
    OutClass = TileClassMap[X + CityTilesPerSide * Y];
    if (OutTile)
    {
        *OutTile = FIntPoint(X, Y);
    }
    return true;
}

bool AUrbanexCityActor::GetTileSurfaceHeightAtLocation(const FVector& Location, float& OutHeight) const
{
    // Cleared up front, so each failing path leaves 0 in the output along with the false result.
    OutHeight = 0.0f;
    if (!HasTileGrid(DeckPlanes.size()))
    {
        return false;
    }
    FVector Local;
    FCityTileCoordinates Tile;
    if (!LocateTile(Location, MinQueryTileSize, Local, Tile))
    {
        return false;
    }
    const FCityDeckPlane& Plane = DeckPlanes[Tile.X + CityTilesPerSide * Tile.Y];
    if (!Plane.bValid)
    {
        return false;
    }
    // The plane is evaluated in city space, so the height has to go back through the city's
    // transform before it is returned.
    const float Height = Plane.HeightAt(Local.X, Local.Y);
    OutHeight = static_cast<float>(ToWorldZ(GetCityTransform(), FVector(Local.X, Local.Y, Height)));
    return true;
}

float AUrbanexCityActor::SampleWaterGrid(const FVector& Location) const
{
    if (!HasCornerGrid(ShoreFactors.size()))
    {
        return 0.0f;
    }
    FVector Local;
    FCityTileCoordinates Tile;
    if (!LocateTile(Location, MinQueryTileSize, Local, Tile))
    {
        return 0.0f;
    }
    const float* const W = ShoreFactors.data() + Tile.X + CityCornersPerSide * Tile.Y;
    const float Fu = static_cast<float>(Tile.U - Tile.X);
    const float Fv = static_cast<float>(Tile.V - Tile.Y);
    // Blends along X on both edges of the tile, then along Y between them. With corner weights 0
    // and 1 on both edges and Fu = 0.25, Top and Bottom are 0.25, and so is the result for any Fv.
    const float Top = W[0] + (W[1] - W[0]) * Fu;
    const float Bottom = W[CityCornersPerSide] + (W[CityCornersPerSide + 1] - W[CityCornersPerSide]) * Fu;
    return Top + (Bottom - Top) * Fv;
}

// Gives the wave's offset alone, with no base height added; it may be negative. Still water, a
// missing world and low power mode all give 0.
float AUrbanexCityActor::GetWaterSurfaceHeight(const FVector& Location) const
{
    const UWorld* const World = GetWorld();
    if (!World || !bAnimateWaterSurface || !(WaterWaveAmplitude > 0.0f) || IsLowPowerModeActive())
    {
        return 0.0f;
    }
    const float Weight = SampleWaterGrid(Location);
    // Where the weight is zero the product would be zero too, so the transform and the two sines
    // are skipped. The negated test also stops NaN.
    if (!(Weight > 0.0f))
    {
        return 0.0f;
    }
    const FTransform& Transform = GetCityTransform();
    const FVector Local = ToCitySpace(Transform, Location);
    // The phase is taken from world X and Y of the point dropped onto the city's zero plane. For a
    // translation these are the location's own X and Y.
    const FVector Flat = IsTranslationOnly(Transform) ? FVector(Location.X, Location.Y, 0.0)
                                                      : Transform.TransformPosition(FVector(Local.X, Local.Y, 0.0));
    const float X = static_cast<float>(Flat.X);
    const float Y = static_cast<float>(Flat.Y);
    // 2 pi over the wave length; the lower limit of 1 keeps a zero or negative length from
    // breaking the division.
    const float K = 6.2831855f / std::max(WaterWaveLength, 1.0f);
    const float T = static_cast<float>(World->GetTimeSeconds()) * WaterWaveSpeed;
    const float S1 = std::sin((0.51000005f * X - 1.615f * Y) * K + 0.8f * T);
    const float S2 = std::sin(0.7f * (X + Y) * K + T);
    // The factors 0.4 and 0.6 add up to 1, so the offset never exceeds Weight * WaterWaveAmplitude
    // in either direction.
    return (0.4f * S1 + 0.6f * S2) * Weight * WaterWaveAmplitude;
}

bool AUrbanexCityActor::IsTerrainComponent(const UPrimitiveComponent* Component) const
{
    return Component && Component == static_cast<const UPrimitiveComponent*>(TerrainMeshComponent);
}

// Works from the component first: terrain and road markings never count, a building instance
// component always does. The original mesh counts only when the hit location falls on a tile
// marked in the building mask.
bool AUrbanexCityActor::IsCityGeometryHit(const UPrimitiveComponent* Component, const FVector& Location) const
{
    if (!Component || IsTerrainComponent(Component) ||
        Component == static_cast<const UPrimitiveComponent*>(RoadMarkingMeshComponent))
    {
        return false;
    }
    for (const UInstancedStaticMeshComponent* Building : BuildingInstanceComponents)
    {
        if (Building && Component == static_cast<const UPrimitiveComponent*>(Building))
        {
            return true;
        }
    }
    if (Component != static_cast<const UPrimitiveComponent*>(OriginalMeshComponent) ||
        !HasTileGrid(BuildingTileMask.size()))
    {
        return false;
    }
    FVector Local;
    FCityTileCoordinates Tile;
    return LocateTile(Location, MinBuildingTileSize, Local, Tile) &&
           BuildingTileMask[Tile.X + CityTilesPerSide * Tile.Y] != 0;
}

// A result other than INDEX_NONE is a valid index into BuildingRecords, and callers use it without
// checking again. Demolished records count as absent here; HasRubbleAtTile reads the map itself
// for that reason.
int32 AUrbanexCityActor::GetStandingRecordAtTile(int32 X, int32 Y) const
{
    if (!IsInsideCity(X, Y) || !HasTileGrid(BuildingTileMap.size()))
    {
        return INDEX_NONE;
    }
    const int32 Record = BuildingTileMap[X + CityTilesPerSide * Y];
    if (Record < 0 || Record >= static_cast<int32>(BuildingRecords.size()) || BuildingRecords[Record].bDemolished)
    {
        return INDEX_NONE;
    }
    return Record;
}

bool AUrbanexCityActor::HasStandingBuildingAtTile(int32 FileX, int32 FileY) const
{
    return GetStandingRecordAtTile(FileX, FileY) != INDEX_NONE;
}

bool AUrbanexCityActor::HasRubbleAtTile(int32 FileX, int32 FileY) const
{
    if (!IsInsideCity(FileX, FileY) || !HasTileGrid(BuildingTileMap.size()))
    {
        return false;
    }
    const int32 Record = BuildingTileMap[FileX + CityTilesPerSide * FileY];
    if (Record < 0 || Record >= static_cast<int32>(BuildingRecords.size()))
    {
        return false;
    }
    // Demolition alone is not enough: both halves of the rubble reference must be set.
    const FCityBuildingRecord& Building = BuildingRecords[Record];
    return Building.bDemolished && Building.RubbleRef.ModelIndex != INDEX_NONE &&
           Building.RubbleRef.InstanceIndex != INDEX_NONE;
}

bool AUrbanexCityActor::GetBuildingBoundsAtTile(int32 X, int32 Y, FBox& OutBox) const
{
    // Starts as an invalid box that the loop grows. If no instance contributes, it stays invalid
    // and the function returns false.
    OutBox = FBox();
    const int32 Record = GetStandingRecordAtTile(X, Y);
    if (Record == INDEX_NONE)
    {
        return false;
    }
    // A record may own several instances. One that cannot be resolved is skipped, so the box
    // covers those that can.
    for (const FCityInstanceRef& Ref : BuildingRecords[Record].InstanceRefs)
    {
        if (Ref.ModelIndex < 0 || Ref.InstanceIndex < 0 ||
            Ref.ModelIndex >= static_cast<int32>(BuildingInstanceComponents.size()))
        {
            continue;
        }
        const UInstancedStaticMeshComponent* const Component = BuildingInstanceComponents[Ref.ModelIndex];
        const UStaticMesh* const Mesh = IsValid(Component) ? Component->GetStaticMesh() : nullptr;
        FTransform Instance;
        if (!Mesh || !Component->GetInstanceTransform(Ref.InstanceIndex, Instance, true))
        {
            continue;
        }
        OutBox += Mesh->GetBoundingBox().TransformBy(Instance.ToMatrixWithScale());
    }
    return OutBox.bIsValid;
}

bool AUrbanexCityActor::IsLocationInsideBuilding(const FVector& Location, float Margin) const
{
    if (!HasTileGrid(BuildingTileMap.size()))
    {
        return false;
    }
    FVector Local;
    FCityTileCoordinates Tile;
    // The result is ignored on purpose: a point just off the grid can still lie within the box of
    // a building at the edge. The checks below decide from Local and Tile instead.
    LocateTile(Location, MinBuildingTileSize, Local, Tile);
    // A tile just outside the city still has neighbours inside it; anything farther (or not
    // finite) has none, and keeps the neighbour loop clear of the saturated floor.
    if (!(static_cast<double>(TileSize) > MinBuildingTileSize) || !std::isfinite(Location.Z) ||
        !std::isfinite(Local.X) || !std::isfinite(Local.Y) || Tile.X < -1 || Tile.Y < -1 || Tile.X > CityTilesPerSide ||
        Tile.Y > CityTilesPerSide)
    {
        return false;
    }
    // A negative margin counts as 0. It widens the box sideways only; the height has its own fixed
    // allowance of 10.
    const double M = std::max(Margin, 0.0f);
    // A building covers at most 16 tiles and nine neighbours see at most nine records.
    std::array<int32, 9> Tested{};
    int32 TestedCount = 0;
    for (int32 Y = Tile.Y - 1; Y <= Tile.Y + 1; ++Y)
    {
        for (int32 X = Tile.X - 1; X <= Tile.X + 1; ++X)
        {
            // Neighbours outside the city come back as INDEX_NONE. A building spanning several of
            // these tiles is found repeatedly, and the list keeps its bounds from being computed
            // more than once.
            const int32 Record = GetStandingRecordAtTile(X, Y);
            if (Record == INDEX_NONE ||
                std::find(Tested.begin(), Tested.begin() + TestedCount, Record) != Tested.begin() + TestedCount)
            {
                continue;
            }
            Tested[TestedCount++] = Record;
            FBox Box;
            if (!GetBuildingBoundsAtTile(X, Y, Box))
            {
                continue;
            }
            // With Box.Max.X = 500 and a margin of 50, X = 550 still counts as inside. The limits
            // belong to the box, so a location beside a slanted or recessed wall can count too.
            if (Location.X >= Box.Min.X - M && Location.X <= Box.Max.X + M && Location.Y >= Box.Min.Y - M &&
                Location.Y <= Box.Max.Y + M && Location.Z >= Box.Min.Z - 10.0 && Location.Z <= Box.Max.Z + 10.0)
            {
                return true;
            }
        }
    }
    return false;
}

// Both grids are checked before anything is written, so a false result leaves the caller's vectors
// as they were.
bool AUrbanexCityActor::CopyTileMapForMapPanel(std::vector<uint8>& OutClasses, std::vector<uint8>& OutBands) const
{
    if (!HasTileGrid(TileClassMap.size()) || !HasCornerGrid(CornerHeightGrid.size()))
    {
        return false;
    }
    OutClasses = TileClassMap;
    OutBands.resize(CityTileCount);
    for (int32 Y = 0; Y < CityTilesPerSide; ++Y)
    {
        for (int32 X = 0; X < CityTilesPerSide; ++X)
        {
            // Each tile is represented by its corner at (X, Y) alone; the other three are not
            // read.
            const int32 H = CornerHeightGrid[CityCornerIndex(X, Y)];
            // Bands are 64 high and limited to 0..15: -5 gives 0, 130 gives 2, 959 gives 14, and
            // 960 or more gives 15.
            OutBands[X + CityTilesPerSide * Y] = static_cast<uint8>(H < 64 ? 0 : H < 960 ? H / 64 : 15);
        }
    }
    return true;
}
