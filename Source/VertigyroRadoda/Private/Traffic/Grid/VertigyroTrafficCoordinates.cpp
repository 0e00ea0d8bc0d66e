/*
 * Converts positions and directions between world space, the city's local plane, tile indices and
 * the original's raw 16.16 axes. WorldVectorToLocal is the way in and undoes the city's rotation
 * and scale; the way out goes through CityTransform. The local origin lies on the corner between
 * tiles 63 and 64, and local Y falls as tile Y grows, so TileToWorld and WorldDirectionToCity flip
 * Y. Functions that can fail set their outputs to a fallback before they check anything.
 */
#include "City/Model/CityQueries.h"
#include "Core/Math/MathUtility.h"
#include "OriginalData/City/CityFile.h"
#include "Traffic/Grid/TrafficTileLocator.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <cmath>

namespace
{
constexpr double MinTileSize = 0.0001;
constexpr double MinScale = 1e-8;
// Centimetres per raw 16.16 original unit: 6.25 cm per unit whatever the tile size.
constexpr float OriginalRawToCm = 100.0f / 1048576.0f;
// The reciprocal of OriginalRawToCm: 1048576 / 100.
constexpr double CmToOriginalRaw = 10485.76;
} // namespace

FVector AVertigyroTrafficSystemActor::WorldVectorToLocal(const FVector& WorldVector) const
{
    // The transform scales and then rotates, so the inverse takes the rotation off first.
    // Translation isn't touched, so a caller with a position must subtract it first, as
    // WorldToTile does.
    const FVector Unrotated = CityTransform.GetRotation().UnrotateVector(WorldVector);
    const FVector& Scale = CityTransform.GetScale3D();
    return FVector(FTrafficTileLocator::DivideByScale(Unrotated.X, Scale.X),
                   FTrafficTileLocator::DivideByScale(Unrotated.Y, Scale.Y),
                   FTrafficTileLocator::DivideByScale(Unrotated.Z, Scale.Z));
}

double AVertigyroTrafficSystemActor::WorldNodeLiftZ() const
{
    // The same 10 local units as the lift of the traffic nodes, taken through the city's scale and
    // rotation, so it can be removed from node heights in world space.
    return CityTransform.TransformVector(FVector(0.0, 0.0, 10.0)).Z;
}

bool AVertigyroTrafficSystemActor::WorldToTile(const FVector& WorldLocation, int32& OutTileX, int32& OutTileY) const
{
    OutTileX = -1;
    OutTileY = -1;
    if (TilePeopleClasses.size() != static_cast<std::size_t>(CityTileCount))
    {
        return false;
    }
    const FVector Local = WorldVectorToLocal(WorldLocation - CityTransform.GetTranslation());
    FCityTileCoordinates Tile;
    if (!LocateCityTile(Local.X, Local.Y, EffectiveTileSize, MinTileSize, Tile))
    {
        return false;
    }
    OutTileX = Tile.X;
    OutTileY = Tile.Y;
    return true;
}

bool AVertigyroTrafficSystemActor::TileToWorld(int32 TileX, int32 TileY, FVector& OutWorldLocation) const
{
    OutWorldLocation = FVector::ZeroVector;
    const double T = EffectiveTileSize;
    if (TileX < 0 || TileY < 0 || TileX >= CityTilesPerSide || TileY >= CityTilesPerSide || !(T > MinTileSize))
    {
        return false;
    }
    // With T = 400, tile (64, 64) has its centre at local (200, -200).
    const FVector Local((TileX + 0.5) * T - 64.0 * T, 64.0 * T - (TileY + 0.5) * T, 0.0);
    OutWorldLocation = CityTransform.TransformPosition(Local);
    const std::size_t Index = static_cast<std::size_t>(TileX + TileY * CityTilesPerSide);
    // TileHeights already holds world heights, so it replaces the transformed Z. With no grid
    // built yet the height is 0 and the call still succeeds.
    OutWorldLocation.Z = Index < TileHeights.size() ? TileHeights[Index] : 0.0f;
    return true;
}

bool AVertigyroTrafficSystemActor::GetTerrainHeightAt(const FVector& WorldLocation, float& OutHeight) const
{
    OutHeight = 0.0f;
    int32 X = -1;
    int32 Y = -1;
    if (TileHeights.size() != static_cast<std::size_t>(CityTileCount) || !WorldToTile(WorldLocation, X, Y))
    {
        return false;
    }
    OutHeight = TileHeights[X + Y * CityTilesPerSide];
    return true;
}

float AVertigyroTrafficSystemActor::GetOriginalUnitScale() const
{
    // One 64th of a tile: 6.25 for a tile of 400.
    return EffectiveTileSize * 0.015625f;
}

FVector AVertigyroTrafficSystemActor::OriginalToWorld(int32 X, int32 Y, int32 Z) const
{
    // Converted before negating: the most negative integer would overflow the other way round.
    const float LocalX = -(static_cast<float>(Z) * OriginalRawToCm);
    // Original X runs along local -Y, original Y is up, and original Z runs along local -X. No
    // translation is added, so this converts offsets, not places.
    const float LocalY = -(static_cast<float>(X) * OriginalRawToCm);
    const float LocalZ = static_cast<float>(Y) * OriginalRawToCm;
    return CityTransform.TransformVector(FVector(LocalX, LocalY, LocalZ));
}

void AVertigyroTrafficSystemActor::WorldToOriginal(const FVector& WorldVector, int32& OutX, int32& OutY,
                                                   int32& OutZ) const
{
    const FVector Local = WorldVectorToLocal(WorldVector);
    // Truncation goes toward zero: a local Y of -1 cm gives 10485, not 10486.
    OutX = FMath::TruncToInt(-Local.Y * CmToOriginalRaw);
    OutY = FMath::TruncToInt(Local.Z * CmToOriginalRaw);
    OutZ = FMath::TruncToInt(-Local.X * CmToOriginalRaw);
}

bool AVertigyroTrafficSystemActor::WorldDirectionToCity(const FVector& WorldVector, FVector2D& OutDirection) const
{
    OutDirection = FVector2D(0.0, 0.0);
    if (TilePeopleClasses.size() != static_cast<std::size_t>(CityTileCount) || !(EffectiveTileSize > MinTileSize))
    {
        return false;
    }
    const FVector Local = WorldVectorToLocal(WorldVector);
    const double SquaredLength = Local.X * Local.X + Local.Y * Local.Y;
    // Written so that NaN fails too, along with a vector that has almost no length in the city
    // plane.
    if (!(SquaredLength > 1e-8) || !std::isfinite(SquaredLength))
    {
        return false;
    }
    const double Length = std::sqrt(SquaredLength);
    OutDirection = FVector2D(Local.X / Length, -Local.Y / Length);
    return true;
}

FVector AVertigyroTrafficSystemActor::GetCityLocalDirection(int32 CityDirection)
{
    // The diagonals keep the single-precision root of one half.
    constexpr double Diagonal = static_cast<double>(0.70710677f);
    static constexpr double Units[8][2] = {{1.0, 0.0},  {Diagonal, Diagonal},   {0.0, 1.0},  {-Diagonal, Diagonal},
                                           {-1.0, 0.0}, {-Diagonal, -Diagonal}, {0.0, -1.0}, {Diagonal, -Diagonal}};
    // The mask wraps any index into the table, so 8 means 0 and -1 means 7.
    const double* const Unit = Units[CityDirection & 7];
    return FVector(Unit[0], Unit[1], 0.0);
}

FVector AVertigyroTrafficSystemActor::GetWorldDirection(int32 CityDirection) const
{
    FVector World = CityTransform.TransformVector(GetCityLocalDirection(CityDirection));
    // Flattening shortens the vector when the city is tilted, and scale changes it too, so the
    // length is taken afterwards.
    World.Z = 0.0;
    const double Length = std::sqrt(World.X * World.X + World.Y * World.Y);
    return Length < MinScale ? FVector::ZeroVector : World / Length;
}
