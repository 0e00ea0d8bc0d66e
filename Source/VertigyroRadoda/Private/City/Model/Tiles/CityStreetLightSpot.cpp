/*
 * Turns the faces that outline a lamp's light cone into a spot position, height and half-angle. It
 * gathers the scaled vertices of those faces, measures their vertical extent, then takes the
 * centre from the top band and the radius from the bottom band. The output is written only at the
 * end, so a false return leaves it untouched.
 */
#include "City/Model/Tiles/CityStreetLightSpot.h"

#include "Core/Math/MathUtility.h"
#include "OriginalData/Mesh/QuorlMeshFile.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr uint8 LightConeFaceKind = 11;
constexpr double MinConeHeight = 1e-4;
constexpr double BandShare = 0.1;
constexpr float DegreesPerRadian = 57.295776f;
} // namespace

bool ExtractStreetLightSpot(const FQuorlMeshObject& Object, float UnitsPerCentimeter, float ObjectScale, bool bTurn,
                            FCityStreetLightSpot& OutSpot)
{
    std::vector<FVector> Points;
    const double Turn = bTurn ? -1.0 : 1.0;
    for (const FQuorlMeshFace& Face : Object.Faces)
    {
        if (Face.Kind != LightConeFaceKind)
        {
            continue;
        }
        for (const uint16 Index : Face.VertexIndices)
        {
            if (Index < Object.Vertices.size())
            {
                const FVector Engine = FQuorlMeshLibrary::ToUnrealVertex(Object.Vertices[Index], UnitsPerCentimeter);
                const double S = ObjectScale;
                // A half turn about Z negates X and Y and leaves Z alone. A vertex shared by
                // several faces is added once per use, so it weighs more in the centre.
                Points.emplace_back(Turn * S * Engine.X, Turn * S * Engine.Y, S * Engine.Z);
            }
        }
    }
    if (Points.size() < 2)
    {
        return false;
    }
    const auto [Lowest, Highest] =
        std::minmax_element(Points.begin(), Points.end(), [](const FVector& A, const FVector& B) { return A.Z < B.Z; });
    const double MinZ = Lowest->Z;
    const double MaxZ = Highest->Z;
    const double Height = MaxZ - MinZ;
    if (Height <= MinConeHeight)
    {
        return false;
    }
    double SumX = 0.0;
    double SumY = 0.0;
    int32 TopCount = 0;
    for (const FVector& Point : Points)
    {
        // For heights 0 to 500 the band starts at 450. The highest point is always in it, so
        // TopCount is at least 1 for the divisions below.
        if (Point.Z >= MaxZ - BandShare * Height)
        {
            SumX += Point.X;
            SumY += Point.Y;
            ++TopCount;
        }
    }
    const double CentreX = SumX / TopCount;
    const double CentreY = SumY / TopCount;
    double Radius = 0.0;
    for (const FVector& Point : Points)
    {
        if (Point.Z <= MinZ + BandShare * Height)
        {
            Radius = std::max(Radius, std::hypot(Point.X - CentreX, Point.Y - CentreY));
        }
    }
    OutSpot.Location = FVector(CentreX, CentreY, MaxZ);
    OutSpot.ConeHeight = static_cast<float>(Height);
    // A radius of 500 over a height of 500 gives 45 degrees.
    OutSpot.ConeAngleDegrees = FMath::Atan2(static_cast<float>(Radius), static_cast<float>(Height)) * DegreesPerRadian;
    return true;
}
