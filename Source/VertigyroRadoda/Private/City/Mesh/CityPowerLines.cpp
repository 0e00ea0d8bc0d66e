/*
 * Prepares pylon meshes and draws the hanging wires. CollectWireStubs reads the two-corner faces
 * of a pylon as stubs relative to the pylon's origin, each with a direction and a colour.
 * AppendPowerLineWire takes two end points and draws a sagging curve between them as a chain of
 * short ribbons, with the segment count and the sag both taken from the span's length and the tile
 * size.
 */
#include "City/Mesh/CityPowerLines.h"

#include "City/Mesh/CityObjectSections.h"
#include "OriginalData/Mesh/QuorlMeshFile.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32 LoweredPylonStep = 0x200000;
constexpr double WireWidthCm = 5.0;
constexpr int32 MinWireSegments = 16;
constexpr int32 MaxWireSegments = 48;

bool UsesFallbackColor(uint8 Kind)
{
    return Kind == 2 || Kind == 13 || Kind == 18;
}

FVector Relative(const FIntVector& Vertex, float UnitsPerCentimeter, float ObjectScale)
{
    const FVector Engine = FQuorlMeshLibrary::ToUnrealVertex(Vertex, UnitsPerCentimeter);
    return FVector(-Engine.X, -Engine.Y, Engine.Z) * static_cast<double>(ObjectScale);
}

double HorizontalDistance(const FVector& V)
{
    return std::sqrt(V.X * V.X + V.Y * V.Y);
}
} // namespace

FQuorlMeshObject MakeLoweredPylon(const FQuorlMeshObject& Object)
{
    FQuorlMeshObject Lowered = Object;
    for (FIntVector& Vertex : Lowered.Vertices)
    {
        // Only vertices above the step move, so the foot stays where it is and the pylon gets
        // shorter instead of sinking. At 2621.44 units per centimetre and scale 0.25 the step is
        // 800 cm, drawn as 200 cm.
        if (Vertex.Y > LoweredPylonStep)
        {
            Vertex.Y -= LoweredPylonStep;
        }
    }
    return Lowered;
}

std::vector<FCityWireStub> CollectWireStubs(const FQuorlMeshObject& Pylon, const std::vector<FColor>* Palette,
                                            float UnitsPerCentimeter, float ObjectScale,
                                            const FLinearColor& FallbackColor)
{
    std::vector<FCityWireStub> Stubs;
    const std::size_t VertexCount = Pylon.Vertices.size();
    for (const FQuorlMeshFace& Face : Pylon.Faces)
    {
        if (Face.VertexIndices.size() != 2 || Face.VertexIndices[0] >= VertexCount ||
            Face.VertexIndices[1] >= VertexCount)
        {
            continue;
        }
        const FVector A = Relative(Pylon.Vertices[Face.VertexIndices[0]], UnitsPerCentimeter, ObjectScale);
        const FVector B = Relative(Pylon.Vertices[Face.VertexIndices[1]], UnitsPerCentimeter, ObjectScale);
        FCityWireStub Stub;
        // On a tie the second end is the near one.
        const bool bFirstNear = HorizontalDistance(A) < HorizontalDistance(B);
        Stub.Near = bFirstNear ? A : B;
        Stub.Far = bFirstNear ? B : A;
        const FVector& F = Stub.Far;
        // The longer horizontal component of the far end picks the side: 1 is +Y, 2 is +X, 4 is -Y
        // and 8 is -X. A far end at (30, -80) gives 4, and equal lengths go to the X axis.
        if (std::abs(F.X) >= std::abs(F.Y))
        {
            Stub.Direction = F.X >= 0.0 ? 2 : 8;
        }
        else
        {
            Stub.Direction = F.Y >= 0.0 ? 1 : 4;
        }
        if (UsesFallbackColor(Face.Kind))
        {
            Stub.Color = FallbackColor;
        }
        else if (Palette && Face.ColorIndex < Palette->size())
        {
            Stub.Color = FLinearColor::FromSRGBColor((*Palette)[Face.ColorIndex]);
        }
        Stubs.push_back(Stub);
    }
    return Stubs;
}

int32 GetWireSegmentCount(double Length, float TileSize)
{
    // One segment per 1/24 of a tile, with a step of at least 1 cm so a zero tile size can't
    // divide by zero. With a tile of 2400 the step is 100, so a length of 2350 gives 24 segments,
    // 1000 gives the minimum of 16 and 6000 the maximum of 48.
    const double Step = std::max(static_cast<double>(TileSize * 0.041666668f), 1.0);
    const double Count = std::ceil(Length / Step);
    if (!(Count > MinWireSegments))
    {
        return MinWireSegments;
    }
    return Count >= MaxWireSegments ? MaxWireSegments : static_cast<int32>(Count);
}

double GetWireSag(double Length, float TileSize)
{
    return std::min(0.1 * Length, static_cast<double>(TileSize) / 4.0);
}

void AppendPowerLineWire(FCityMeshBuffer& Section, const FVector& Start, const FVector& End, float TileSize,
                         const FLinearColor& Color, int32& InOutTotalTriangles)
{
    const double Length = (End - Start).Size();
    const int32 Segments = GetWireSegmentCount(Length, TileSize);
    // F * (1 - F) peaks at 0.25 in the middle, so four times the sag makes the midpoint drop by
    // exactly the sag. At F = 0 and F = 1 the drop is zero and the wire meets both end points.
    const double Depth = 4.0 * GetWireSag(Length, TileSize);
    auto Point = [&](int32 K)
    {
        const double F = static_cast<double>(K) / Segments;
        return Start + (End - Start) * F - FVector(0.0, 0.0, Depth * F * (1.0 - F));
    };
    FVector Previous = Point(0);
    for (int32 K = 1; K <= Segments; ++K)
    {
        const FVector Next = Point(K);
        // No UV1 entries are written, so Section must not be one that relies on them.
        AppendRibbon(Section, Previous, Next, Color, WireWidthCm, false, InOutTotalTriangles);
        Previous = Next;
    }
}
