/*
 * Fills one land-distance factor per city corner, building the distance lookup once for the whole
 * grid and then querying it corner by corner.
 */
#include "City/Model/Terrain/CityShoreFactors.h"

#include "City/Model/Terrain/CityCornerDistances.h"
#include "City/Model/Terrain/CityCornerHeights.h"

#include <algorithm>

std::vector<float> BuildShoreFactors(const FCityTerrainView& View, int32 ShoreRampTiles)
{
    // A ramp of 0 becomes 1 tile and one of 20 becomes 8.
    const int32 Radius = std::clamp(ShoreRampTiles, MinShoreRampTiles, MaxShoreRampTiles);
    const FCityCornerDistances Distances(View, 0, CityCornersPerSide - 1);
    std::vector<float> Factors(CityCornerCount);
    for (int32 J = 0; J < CityCornersPerSide; ++J)
    {
        for (int32 I = 0; I < CityCornersPerSide; ++I)
        {
            Factors[CityCornerIndex(I, J)] = Distances.GetLandDistanceFactor(I, J, Radius);
        }
    }
    return Factors;
}
