#pragma once

#include "City/Model/CityQueries.h"
#include "Core/Math/Transform.h"

#include <cmath>

// World points to city tiles, as the traffic system's WorldToTile finds them, with the city's
// inverse rotation taken apart once: a whole-map step places thousands of records, and turning
// each back through the quaternion cost as much as the rest of the step.
class FTrafficTileLocator
{
public:
    FTrafficTileLocator(const FTransform& CityTransform, float InTileSize)
        : Origin(CityTransform.GetTranslation()), Scale(CityTransform.GetScale3D()),
          UnrotatedX(CityTransform.GetRotation().UnrotateVector(FVector(1.0, 0.0, 0.0))),
          UnrotatedY(CityTransform.GetRotation().UnrotateVector(FVector(0.0, 1.0, 0.0))),
          UnrotatedZ(CityTransform.GetRotation().UnrotateVector(FVector(0.0, 0.0, 1.0))), TileSize(InTileSize)
    {
    }

    // False outside the 128 x 128 tiles, for a point that is not finite or a tile size of nothing.
    // Kept inline in the step's loop: the out-of-line call cost a fifth of the step.
    [[gnu::always_inline]] bool Locate(const FVector& World, int32& OutTileX, int32& OutTileY) const
    {
        const double Dx = World.X - Origin.X;
        const double Dy = World.Y - Origin.Y;
        const double Dz = World.Z - Origin.Z;
        const double LocalX = DivideByScale(Dx * UnrotatedX.X + Dy * UnrotatedY.X + Dz * UnrotatedZ.X, Scale.X);
        const double LocalY = DivideByScale(Dx * UnrotatedX.Y + Dy * UnrotatedY.Y + Dz * UnrotatedZ.Y, Scale.Y);
        FCityTileCoordinates Tile;
        if (!LocateCityTile(LocalX, LocalY, TileSize, MinTileSize, Tile))
        {
            return false;
        }
        OutTileX = Tile.X;
        OutTileY = Tile.Y;
        return true;
    }

    // Into the city's units along one axis; an axis scaled to nothing gives 0.
    static double DivideByScale(double Value, double AxisScale)
    {
        return std::abs(AxisScale) <= MinScale ? 0.0 : Value / AxisScale;
    }

private:
    static constexpr double MinTileSize = 0.0001;
    static constexpr double MinScale = 1e-8;

    FVector Origin;
    FVector Scale;
    FVector UnrotatedX;
    FVector UnrotatedY;
    FVector UnrotatedZ;
    float TileSize;
};
