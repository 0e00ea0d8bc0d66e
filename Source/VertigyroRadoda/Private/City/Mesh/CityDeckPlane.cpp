/*
 * Finds the deck height and slopes of a road-bearing object at one probe point. A first pass
 * averages the corners of the marker faces into that point and a height ceiling. A second pass
 * splits each road face into a triangle fan, interpolates the height at the point and keeps the
 * highest accepted hit with its slopes. Both passes place the vertices in the city actor's space
 * first, so the plane comes out in that space too.
 */
#include "City/Mesh/CityDeckPlane.h"

#include "City/Mesh/CityMeshBuffer.h"
#include "OriginalData/Mesh/QuorlMeshFile.h"

#include <cmath>
#include <limits>

namespace
{
constexpr uint8 DeckMarkerFaceKind = 20;
constexpr uint8 DeckMarkerColor = 112;
constexpr uint8 RoadSurfaceFaceKind = 15;
constexpr uint8 RoadSurfaceColor = 48;
constexpr double NoCeiling = 3.4028234663852886e38;
constexpr double MarkerCeilingLift = 1.0;
constexpr double RampFaceTolerance = 1.0;
constexpr double DegenerateTolerance = 1e-8;
// Slightly below zero, so that rounding doesn't lose a point on the edge shared by two triangles.
constexpr double BarycentricTolerance = -0.002;
constexpr int32 FirstRampObjectId = 376;
constexpr int32 LastRampObjectId = 379;
} // namespace

bool ComputeDeckPlane(const FQuorlMeshObject& Object, const FVector& PlacementPoint, float UnitsPerCentimeter,
                      float ObjectScale, FCityDeckPlane& OutPlane)
{
    OutPlane = FCityDeckPlane();
    const std::size_t VertexCount = Object.Vertices.size();
    auto Place = [&](uint16 Index)
    { return PlaceOriginalMeshVertex(Object.Vertices[Index], PlacementPoint, UnitsPerCentimeter, ObjectScale); };

    double SumX = 0.0;
    double SumY = 0.0;
    double SumZ = 0.0;
    int32 MarkerCount = 0;
    for (const FQuorlMeshFace& Face : Object.Faces)
    {
        if (Face.Kind != DeckMarkerFaceKind || Face.ColorIndex != DeckMarkerColor || Face.VertexIndices.size() != 2)
        {
            continue;
        }
        for (const uint16 Index : Face.VertexIndices)
        {
            // A corner index past the vertex list is left out of sum and count alike, so the mean
            // covers only corners that exist.
            if (Index < VertexCount)
            {
                const FVector Position = Place(Index);
                SumX += Position.X;
                SumY += Position.Y;
                SumZ += Position.Z;
                ++MarkerCount;
            }
        }
    }
    // Marker corners at heights 398 and 402 give a mean of 400 and a ceiling of 401, which shuts
    // out a road face at 450 passing over the deck.
    const double Mx = MarkerCount > 0 ? SumX / MarkerCount : PlacementPoint.X;
    const double My = MarkerCount > 0 ? SumY / MarkerCount : PlacementPoint.Y;
    const double Ceiling = MarkerCount > 0 ? SumZ / MarkerCount + MarkerCeilingLift : NoCeiling;
    const bool bRamp = Object.GeoId >= FirstRampObjectId && Object.GeoId <= LastRampObjectId;

    bool bFound = false;
    double BestZ = 0.0;
    double BestSlopeX = 0.0;
    double BestSlopeY = 0.0;
    for (const FQuorlMeshFace& Face : Object.Faces)
    {
        if (Face.Kind != RoadSurfaceFaceKind || Face.ColorIndex != RoadSurfaceColor || Face.VertexIndices.size() <= 2)
        {
            continue;
        }
        const uint16 A = Face.VertexIndices[0];
        for (std::size_t Corner = 1; Corner + 1 < Face.VertexIndices.size(); ++Corner)
        {
            const uint16 B = Face.VertexIndices[Corner];
            const uint16 D = Face.VertexIndices[Corner + 1];
            if (A >= VertexCount || B >= VertexCount || D >= VertexCount)
            {
                continue;
            }
            const FVector Pa = Place(A);
            const FVector Pb = Place(B);
            const FVector Pd = Place(D);
            const double Det = (Pa.Y - Pd.Y) * (Pd.X - Pb.X) + (Pb.Y - Pd.Y) * (Pa.X - Pd.X);
            if (std::abs(Det) <= DegenerateTolerance)
            {
                continue;
            }
            // Barycentric weights of the probe point as seen from above. They add up to 1, and a
            // negative one puts the point outside the triangle.
            const double Wa = ((My - Pd.Y) * (Pd.X - Pb.X) + (Mx - Pd.X) * (Pb.Y - Pd.Y)) / Det;
            const double Wb = ((Pa.X - Pd.X) * (My - Pd.Y) + (Pd.Y - Pa.Y) * (Mx - Pd.X)) / Det;
            const double Wd = 1.0 - Wa - Wb;
            const double G = (Pb.X - Pa.X) * (Pd.Y - Pa.Y) - (Pb.Y - Pa.Y) * (Pd.X - Pa.X);
            if (Wa < BarycentricTolerance || Wb < BarycentricTolerance || Wd < BarycentricTolerance ||
                std::abs(G) <= DegenerateTolerance)
            {
                continue;
            }
            const double Z = Wa * Pa.Z + Wb * Pb.Z + Wd * Pd.Z;
            if (Z > Ceiling || (bRamp && Z > PlacementPoint.Z + RampFaceTolerance))
            {
                continue;
            }
            // Strictly greater, so of two faces at the same height the first in the object's order
            // keeps its slopes.
            if (!bFound || Z > BestZ)
            {
                bFound = true;
                BestZ = Z;
                // Solves the plane through the two edges leaving Pa. With Pa (0, 0, 0), Pb (100,
                // 0, 10) and Pd (0, 100, 0), G is 10000 and the slopes are 0.1 along x and 0 along
                // y.
                BestSlopeX = ((Pb.Z - Pa.Z) * (Pd.Y - Pa.Y) - (Pb.Y - Pa.Y) * (Pd.Z - Pa.Z)) / G;
                BestSlopeY = ((Pb.X - Pa.X) * (Pd.Z - Pa.Z) - (Pb.Z - Pa.Z) * (Pd.X - Pa.X)) / G;
            }
        }
    }
    if (!bFound)
    {
        return false;
    }
    OutPlane = FCityDeckPlane{Mx, My, BestSlopeX, BestSlopeY, static_cast<float>(BestZ), 1};
    return true;
}
