#include "City/Mesh/CityPowerLines.h"

#include "OriginalData/Mesh/QuorlMeshFile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr int32 One = 65536;

FQuorlMeshFace LineFace(uint16 A, uint16 B, uint8 Kind = 1, uint8 Color = 0)
{
    FQuorlMeshFace Face;
    Face.VertexCount = 2;
    Face.Kind = Kind;
    Face.ColorIndex = Color;
    Face.VertexIndices = {A, B};
    return Face;
}
} // namespace

TEST(CityPowerLinesTest, WireSegmentsAndSag)
{
    struct FCase
    {
        double Length;
        int32 Segments;
        double Sag;
    };
    // On tiles of 400 cm a segment is about 16.7 cm.
    const FCase Cases[] = {{200.0, 16, 20.0}, {1000.0, 48, 100.0}, {3000.0, 48, 100.0}, {500.0, 30, 50.0}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(GetWireSegmentCount(Case.Length, 400.0f), Case.Segments) << Case.Length;
        EXPECT_DOUBLE_EQ(GetWireSag(Case.Length, 400.0f), Case.Sag) << Case.Length;
    }

    FCityMeshBuffer Section;
    int32 Triangles = 0;
    AppendPowerLineWire(Section, FVector(0.0, 0.0, 500.0), FVector(1000.0, 0.0, 500.0), 400.0f, FLinearColor::White,
                        Triangles);
    EXPECT_EQ(Triangles, 48 * 8);
    double Lowest = 1e9;
    for (const FVector& Position : Section.Positions)
    {
        Lowest = std::min(Lowest, Position.Z);
    }
    // The middle hangs 100 cm low; the ribbon is 5 cm wide around it.
    EXPECT_NEAR(Lowest, 400.0 - 2.5, 1.0);
}

TEST(CityPowerLinesTest, StubsTakeTheirNearEndAndDirection)
{
    FQuorlMeshObject Pylon;
    // Stored x turns into -y in the city, stored z into -x, stored y is up.
    Pylon.Vertices = {FIntVector(0, 10 * One, -2 * One), FIntVector(0, 10 * One, -8 * One),
                      FIntVector(3 * One, 10 * One, 0), FIntVector(-3 * One, 10 * One, 0)};
    Pylon.Faces = {LineFace(1, 0), LineFace(2, 3, 2), LineFace(0, 9)};
    const std::vector<FCityWireStub> Stubs =
        CollectWireStubs(Pylon, nullptr, 1.0f, 1.0f / One, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
    ASSERT_EQ(Stubs.size(), 2u);
    EXPECT_EQ(Stubs[0].Direction, 2);
    EXPECT_DOUBLE_EQ(Stubs[0].Near.X, 2.0);
    EXPECT_DOUBLE_EQ(Stubs[0].Far.X, 8.0);
    EXPECT_EQ(Stubs[0].Color, FLinearColor::White);
    // A tie takes the second end as the near one; the far end lies towards +y.
    EXPECT_DOUBLE_EQ(Stubs[1].Near.Y, 3.0);
    EXPECT_DOUBLE_EQ(Stubs[1].Far.Y, -3.0);
    EXPECT_EQ(Stubs[1].Direction, 4);
    EXPECT_EQ(Stubs[1].Color, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST(CityPowerLinesTest, LoweredPylonDropsOnlyVerticesAbove32)
{
    FQuorlMeshObject Pylon;
    Pylon.GeoId = 88;
    Pylon.Vertices = {FIntVector(1, 40 * One, 2), FIntVector(1, 32 * One, 2), FIntVector(1, 0, 2)};
    const FQuorlMeshObject Lowered = MakeLoweredPylon(Pylon);
    EXPECT_EQ(Lowered.Vertices[0], FIntVector(1, 8 * One, 2));
    EXPECT_EQ(Lowered.Vertices[1], FIntVector(1, 32 * One, 2));
    EXPECT_EQ(Lowered.Vertices[2], FIntVector(1, 0, 2));
}
