#include "OriginalData/Mesh/MeshTriangleBuffers.h"

#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"
#include "OriginalData/Mesh/QuorlMeshFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// Readable failures; internal linkage so other test files may print vectors their own way.
static void PrintTo(const FVector& Vector, std::ostream* Stream)
{
    *Stream << Vector.ToString();
}

namespace
{
using FWriter = FQuorlMeshFileWriter;
const FLinearColor Fallback(0.25f, 0.5f, 0.75f, 1.0f);
const std::vector<FColor> Palette = FWriter::MakeDefaultPalette();

// The object as the reader gives it, so the builder sees what a real file yields.
FQuorlMeshObject ParseObject(const FWriter::FObject& Object)
{
    FWriter Writer;
    Writer.Objects.push_back(Object);
    FQuorlMeshFile File;
    std::string Error;
    EXPECT_TRUE(FQuorlMeshFile::Parse(Writer.Build(), File, "test.qrl", Error)) << Error;
    return File.Objects.empty() ? FQuorlMeshObject{} : File.Objects[0];
}

FMeshTriangleBuffers Build(const FQuorlMeshObject& Object, bool bTwoSided = false, float Scale = 1.0f)
{
    FMeshTriangleBuffers Buffers;
    Object.BuildTriangleBuffers(&Palette, 0.0f, Scale, bTwoSided, Fallback, Buffers);
    return Buffers;
}

// A stored vertex from engine centimetres: engine (X, Y, Z) is stored (Y, Z, X), 25 cm per 16.16 unit.
FIntVector StoredFromCm(double X, double Y, double Z)
{
    const auto Raw = [](double Cm) { return static_cast<int32>(std::lround(Cm * 65536.0 / 25.0)); };
    return FIntVector(Raw(Y), Raw(Z), Raw(X));
}

// Two 100 cm quads hinged along the engine Y axis; the second rises by HingeDegrees.
FQuorlMeshObject MakeHinge(double HingeDegrees)
{
    const double Radians = HingeDegrees * 3.14159265358979323846 / 180.0;
    FWriter::FObject Hinge;
    Hinge.Name = "HINGE";
    Hinge.Vertices = {StoredFromCm(-100, 0, 0),
                      StoredFromCm(0, 0, 0),
                      StoredFromCm(0, 100, 0),
                      StoredFromCm(-100, 100, 0),
                      StoredFromCm(100 * std::cos(Radians), 0, 100 * std::sin(Radians)),
                      StoredFromCm(100 * std::cos(Radians), 100, 100 * std::sin(Radians))};
    Hinge.AddFace({0, 1, 2, 3});
    Hinge.AddFace({1, 4, 5, 2});
    return ParseObject(Hinge);
}

void ExpectNear(const FVector& Actual, const FVector& Expected, double Tolerance = 1e-9)
{
    EXPECT_TRUE(Actual.Equals(Expected, Tolerance)) << Actual.ToString() << " vs " << Expected.ToString();
}

std::vector<int32> Slice(const std::vector<int32>& Values, std::size_t First, std::size_t Count)
{
    return std::vector<int32>(Values.begin() + First, Values.begin() + First + Count);
}
} // namespace

TEST(MeshTriangleBuffers, CubeKeepsFlatOutwardNormals)
{
    const FMeshTriangleBuffers Buffers = Build(ParseObject(FWriter::MakeCube("CUBE", 1, FWriter::RawOne, 5)));
    ASSERT_EQ(Buffers.Positions.size(), 24u);
    EXPECT_EQ(Buffers.Triangles.size(), 36u);
    EXPECT_EQ(Buffers.Normals.size(), 24u);
    EXPECT_EQ(Buffers.UV0.size(), 24u);
    EXPECT_EQ(Buffers.Colors.size(), 24u);
    EXPECT_EQ(Buffers.Tangents.size(), 24u);
    for (std::size_t Quad = 0; Quad < 6; ++Quad)
    {
        const FVector& Normal = Buffers.Normals[4 * Quad];
        EXPECT_DOUBLE_EQ(Normal.GetAbs().GetMax(), 1.0);
        EXPECT_DOUBLE_EQ(Normal.SizeSquared(), 1.0);
        for (std::size_t Corner = 0; Corner < 4; ++Corner)
        {
            EXPECT_EQ(Buffers.Normals[4 * Quad + Corner], Normal);
            EXPECT_DOUBLE_EQ(Buffers.Positions[4 * Quad + Corner] | Normal, 25.0); // 25 cm out from the centre
        }
    }
    EXPECT_TRUE(Buffers.Bounds.bIsValid);
    EXPECT_EQ(Buffers.Bounds.Min, FVector(-25.0, -25.0, -25.0));
    EXPECT_EQ(Buffers.Bounds.Max, FVector(25.0, 25.0, 25.0));
    EXPECT_EQ(Buffers.UV0[3], FVector2D(0.0, 0.0));
    EXPECT_EQ(Buffers.Tangents[3].TangentX, FVector(1.0, 0.0, 0.0));
    EXPECT_FALSE(Buffers.Tangents[3].bFlipTangentY);
    // Palette colours go through the sRGB table; alpha is divided by 255.
    EXPECT_EQ(Buffers.Colors[0], FLinearColor(FLinearColor::sRGBToLinearTable[5], FLinearColor::sRGBToLinearTable[250],
                                              FLinearColor::sRGBToLinearTable[35], 1.0f));
}

TEST(MeshTriangleBuffers, CylinderSideIsSmoothedButACoarseOneIsNot)
{
    // 32 sides meet at 11.25 degrees: every corner takes the radial direction of its vertex.
    const FMeshTriangleBuffers Fine = Build(ParseObject(FWriter::MakeCylinderSide("CYL", 1, 32)));
    ASSERT_EQ(Fine.Positions.size(), 128u);
    for (std::size_t Vertex = 0; Vertex < Fine.Positions.size(); ++Vertex)
    {
        const FVector& Position = Fine.Positions[Vertex];
        ExpectNear(Fine.Normals[Vertex], FVector(Position.X, Position.Y, 0.0).GetSafeNormal(), 1e-4);
    }

    // 8 sides meet at 45 degrees: the corners of a side share its flat normal.
    const FMeshTriangleBuffers Coarse = Build(ParseObject(FWriter::MakeCylinderSide("CYL", 1, 8)));
    ASSERT_EQ(Coarse.Positions.size(), 32u);
    for (std::size_t Side = 0; Side < 8; ++Side)
    {
        const FVector Middle = (Coarse.Positions[4 * Side] + Coarse.Positions[4 * Side + 1]) * 0.5;
        for (std::size_t Corner = 0; Corner < 4; ++Corner)
        {
            ExpectNear(Coarse.Normals[4 * Side + Corner], FVector(Middle.X, Middle.Y, 0.0).GetSafeNormal(), 1e-4);
        }
    }
}

TEST(MeshTriangleBuffers, CreaseOfThirtyDegreesIsSmoothedAndFortyIsNot)
{
    const double Radians30 = 30.0 * 3.14159265358979323846 / 180.0;
    // Normals point away from the object's centre, which lies above the flat quad.
    const FVector FlatNormal(0.0, 0.0, -1.0);
    const FVector RisingNormal30(std::sin(Radians30), 0.0, -std::cos(Radians30));

    const FMeshTriangleBuffers Smooth = Build(MakeHinge(30.0));
    ASSERT_EQ(Smooth.Normals.size(), 8u);
    const FVector Shared = (FlatNormal + RisingNormal30).GetSafeNormal();
    ExpectNear(Smooth.Normals[0], FlatNormal, 1e-6); // vertex 0, on the flat quad only
    ExpectNear(Smooth.Normals[1], Shared, 1e-6);     // vertex 1, on the hinge
    ExpectNear(Smooth.Normals[2], Shared, 1e-6);     // vertex 2, on the hinge
    ExpectNear(Smooth.Normals[4], Shared, 1e-6);     // the rising quad's corner at vertex 1
    ExpectNear(Smooth.Normals[5], RisingNormal30, 1e-6);

    const FMeshTriangleBuffers Sharp = Build(MakeHinge(40.0));
    ExpectNear(Sharp.Normals[1], FlatNormal, 1e-6);
    ExpectNear(Sharp.Normals[2], FlatNormal, 1e-6);
}

TEST(MeshTriangleBuffers, AngleLimitIsClampedToZeroThrough180)
{
    const FQuorlMeshObject Cube = ParseObject(FWriter::MakeCube("CUBE", 1));
    std::vector<FVector> Positions;
    for (const FIntVector& Vertex : Cube.Vertices)
    {
        Positions.push_back(FVector(Vertex.Z, Vertex.X, Vertex.Y));
    }
    std::vector<std::vector<FVector>> Normals;

    // Above 180 behaves like 180: neighbours at 90 degrees are joined, corners point along diagonals.
    FQuorlMeshObject::ComputeSmoothedNormals(Cube, Positions, false, 200.0f, Normals);
    ASSERT_EQ(Normals.size(), 6u);
    for (std::size_t Face = 0; Face < 6; ++Face)
    {
        for (std::size_t Corner = 0; Corner < 4; ++Corner)
        {
            const FVector& Position = Positions[Cube.Faces[Face].VertexIndices[Corner]];
            ExpectNear(Normals[Face][Corner], Position.GetSafeNormal(), 1e-12);
        }
    }

    // Below 0 behaves like 0: even the fine cylinder keeps flat sides.
    const FQuorlMeshObject Cylinder = ParseObject(FWriter::MakeCylinderSide("CYL", 1, 32));
    Positions.clear();
    for (const FIntVector& Vertex : Cylinder.Vertices)
    {
        Positions.push_back(FVector(Vertex.Z, Vertex.X, Vertex.Y));
    }
    FQuorlMeshObject::ComputeSmoothedNormals(Cylinder, Positions, false, -5.0f, Normals);
    for (const std::vector<FVector>& FaceNormals : Normals)
    {
        for (const FVector& Normal : FaceNormals)
        {
            EXPECT_EQ(Normal, FaceNormals[0]);
        }
    }
}

TEST(MeshTriangleBuffers, OrientUpwardTurnsNearlyHorizontalFacesUp)
{
    const FQuorlMeshObject Cube = ParseObject(FWriter::MakeCube("CUBE", 1));
    std::vector<FVector> Positions;
    for (const FIntVector& Vertex : Cube.Vertices)
    {
        Positions.push_back(FVector(Vertex.Z, Vertex.X, Vertex.Y));
    }
    // Face 2 lies at the lowest stored y, which is the bottom (engine -Z); face 0 is a side.
    std::vector<std::vector<FVector>> Normals;
    FQuorlMeshObject::ComputeSmoothedNormals(Cube, Positions, false, 35.0f, Normals);
    EXPECT_EQ(Normals[2][0], FVector(0.0, 0.0, -1.0));
    FQuorlMeshObject::ComputeSmoothedNormals(Cube, Positions, true, 35.0f, Normals);
    EXPECT_EQ(Normals[2][0], FVector(0.0, 0.0, 1.0));
    EXPECT_EQ(Normals[3][0], FVector(0.0, 0.0, 1.0));  // the top, upward either way
    EXPECT_EQ(Normals[0][0], FVector(0.0, -1.0, 0.0)); // sides still face away from the centre
}

TEST(MeshTriangleBuffers, LinesBecomeTwoCrossedRibbonsDrawnFromBothSides)
{
    FWriter::FObject Lines;
    Lines.Vertices = {StoredFromCm(0, 0, 0), StoredFromCm(100, 0, 0), StoredFromCm(0, 0, 100)};
    Lines.AddFace({0, 1}, 7);
    const FQuorlMeshObject Horizontal = ParseObject(Lines);

    for (const bool bTwoSided : {false, true})
    {
        const FMeshTriangleBuffers Buffers = Build(Horizontal, bTwoSided, 2.0f);
        ASSERT_EQ(Buffers.Positions.size(), 8u);
        ASSERT_EQ(Buffers.Triangles.size(), 24u);
        EXPECT_FALSE(Buffers.Bounds.bIsValid); // ribbons do not grow the bounds
        // Along +X: the first ribbon is offset along (0, -1, 0), the second along (0, 0, -1); width 2.5 * scale.
        EXPECT_EQ(Buffers.Positions[0], FVector(0.0, -5.0, 0.0));
        EXPECT_EQ(Buffers.Positions[1], FVector(200.0, -5.0, 0.0));
        EXPECT_EQ(Buffers.Positions[2], FVector(200.0, 5.0, 0.0));
        EXPECT_EQ(Buffers.Positions[3], FVector(0.0, 5.0, 0.0));
        EXPECT_EQ(Buffers.Positions[4], FVector(0.0, 0.0, -5.0));
        EXPECT_EQ(Buffers.Normals[0], FVector(0.0, -1.0, 0.0));
        EXPECT_EQ(Buffers.Normals[3], FVector(0.0, 1.0, 0.0));
        EXPECT_EQ(Buffers.Normals[5], FVector(0.0, 0.0, -1.0));
        EXPECT_EQ(Buffers.Tangents[6].TangentX, FVector(1.0, 0.0, 0.0));
        EXPECT_EQ(Buffers.Colors[6], FLinearColor(Palette[7]));
        EXPECT_EQ(Slice(Buffers.Triangles, 12, 12), (std::vector<int32>{4, 5, 6, 4, 6, 7, 4, 6, 5, 4, 7, 6}));
    }

    // A vertical line finds its first ribbon through (0, 1, 0).
    Lines.Faces[0].VertexIndices = {0, 2};
    const FMeshTriangleBuffers Vertical = Build(ParseObject(Lines));
    ASSERT_EQ(Vertical.Normals.size(), 8u);
    EXPECT_EQ(Vertical.Normals[0], FVector(-1.0, 0.0, 0.0));

    // Coinciding ends, an index out of range and a lone corner emit nothing.
    for (const std::vector<uint16>& Indices : std::vector<std::vector<uint16>>{{1, 1}, {0, 3}, {2}})
    {
        Lines.Faces[0].VertexIndices = Indices;
        const FMeshTriangleBuffers Nothing = Build(ParseObject(Lines));
        EXPECT_TRUE(Nothing.Positions.empty());
        EXPECT_TRUE(Nothing.Triangles.empty());
    }
}

TEST(MeshTriangleBuffers, PolygonsSkipCornersOutOfRange)
{
    FWriter::FObject Object;
    Object.Vertices = {StoredFromCm(0, 0, 0), StoredFromCm(100, 0, 0), StoredFromCm(0, 100, 0),
                       StoredFromCm(0, 0, 300)};
    Object.AddFace({0, 9, 1, 8, 2});
    Object.AddFace({3, 7, 0});
    const FQuorlMeshObject Parsed = ParseObject(Object);

    FMeshTriangleBuffers Buffers;
    Parsed.BuildTriangleBuffers(&Palette, 0.0f, 1.0f, true, Fallback, Buffers);
    // Five corners with two out of range give one triangle (two with both sides); the face with
    // only two valid corners is cut back, though it has grown the bounds.
    ASSERT_EQ(Buffers.Positions.size(), 3u);
    EXPECT_EQ(Buffers.Normals.size(), 3u);
    EXPECT_EQ(Buffers.UV0.size(), 3u);
    EXPECT_EQ(Buffers.Colors.size(), 3u);
    EXPECT_EQ(Buffers.Tangents.size(), 3u);
    EXPECT_EQ(Buffers.Triangles, (std::vector<int32>{0, 1, 2, 0, 2, 1}));
    EXPECT_EQ(Buffers.Bounds.Max, FVector(100.0, 100.0, 300.0));
}

TEST(MeshTriangleBuffers, FansFollowTheCornersAndTwoSidedAddsTheReverse)
{
    FWriter::FObject Object;
    Object.Vertices = {StoredFromCm(0, 0, 0), StoredFromCm(100, 0, 0), StoredFromCm(100, 100, 0),
                       StoredFromCm(50, 150, 0), StoredFromCm(0, 100, 0)};
    Object.AddFace({0, 1, 2, 3, 4});
    const FQuorlMeshObject Parsed = ParseObject(Object);
    EXPECT_EQ(Build(Parsed, false).Triangles, (std::vector<int32>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    EXPECT_EQ(Build(Parsed, true).Triangles,
              (std::vector<int32>{0, 1, 2, 0, 2, 1, 0, 2, 3, 0, 3, 2, 0, 3, 4, 0, 4, 3}));
}

TEST(MeshTriangleBuffers, TexturedFacesAndMissingColoursTakeTheFallback)
{
    FWriter::FObject Object;
    Object.Vertices = {StoredFromCm(0, 0, 0), StoredFromCm(100, 0, 0), StoredFromCm(0, 100, 0)};
    Object.AddFace({0, 1, 2}, 9, 1);
    Object.AddFace({0, 1, 2}, 9, 13);
    Object.AddFace({0, 1, 2}, 9, 18);
    Object.AddFace({0, 1, 2}, 200, 1);
    const FQuorlMeshObject Parsed = ParseObject(Object);
    const std::vector<FColor> ShortPalette(Palette.begin(), Palette.begin() + 100);

    FMeshTriangleBuffers Buffers;
    Parsed.BuildTriangleBuffers(&ShortPalette, 0.0f, 1.0f, false, Fallback, Buffers);
    ASSERT_EQ(Buffers.Colors.size(), 12u);
    EXPECT_EQ(Buffers.Colors[0], FLinearColor(Palette[9]));
    EXPECT_EQ(Buffers.Colors[3], Fallback);
    EXPECT_EQ(Buffers.Colors[6], Fallback);
    EXPECT_EQ(Buffers.Colors[9], Fallback);

    Parsed.BuildTriangleBuffers(nullptr, 0.0f, 1.0f, false, Fallback, Buffers);
    for (const FLinearColor& Color : Buffers.Colors)
    {
        EXPECT_EQ(Color, Fallback);
    }
}

TEST(MeshTriangleBuffers, KindElevenFacesCanGoToASecondBuffer)
{
    FWriter::FObject Object;
    Object.Vertices = {StoredFromCm(0, 0, 0), StoredFromCm(100, 0, 0), StoredFromCm(0, 100, 0),
                       StoredFromCm(0, 0, 100)};
    Object.AddFace({0, 1, 2}, 1, 1);
    Object.AddFace({0, 1, 3}, 2, 11);
    Object.AddFace({0, 2, 3}, 3, 11);
    Object.AddFace({1, 2, 3}, 4, 1);
    const FQuorlMeshObject Parsed = ParseObject(Object);

    FMeshTriangleBuffers Primary;
    FMeshTriangleBuffers Secondary;
    Secondary.Positions.push_back(FVector(1.0, 2.0, 3.0)); // stale content is dropped
    Parsed.BuildTriangleBuffersWithSecondary(&Palette, 0.0f, 1.0f, true, Fallback, Primary, &Secondary, false);
    EXPECT_EQ(Primary.Positions.size(), 6u);
    EXPECT_EQ(Primary.Triangles.size(), 12u); // two-sided
    EXPECT_EQ(Secondary.Positions.size(), 6u);
    EXPECT_EQ(Secondary.Triangles, (std::vector<int32>{0, 1, 2, 3, 4, 5})); // always single-sided
    EXPECT_EQ(Secondary.Colors[3], FLinearColor(Palette[3]));

    Parsed.BuildTriangleBuffersWithSecondary(&Palette, 0.0f, 1.0f, true, Fallback, Primary, &Secondary, true);
    EXPECT_EQ(Primary.Positions.size(), 6u);
    ASSERT_EQ(Secondary.Positions.size(), 3u);
    EXPECT_EQ(Secondary.Colors[0], FLinearColor(Palette[2]));

    // Without a second buffer every face stays in the first.
    Parsed.BuildTriangleBuffers(&Palette, 0.0f, 1.0f, false, Fallback, Primary);
    EXPECT_EQ(Primary.Positions.size(), 12u);
    EXPECT_EQ(Primary.Triangles.size(), 12u);
}

TEST(MeshTriangleBuffers, UnitsAndScaleSetTheSize)
{
    const FQuorlMeshObject Cube = ParseObject(FWriter::MakeCube("CUBE", 1));
    FMeshTriangleBuffers Buffers;
    Cube.BuildTriangleBuffers(&Palette, 65536.0f, 3.0f, false, Fallback, Buffers);
    EXPECT_EQ(Buffers.Bounds.Max, FVector(3.0, 3.0, 3.0));
    // Units not above 0 mean 2621.44 per centimetre, in single precision.
    Cube.BuildTriangleBuffers(&Palette, -1.0f, 1.0f, false, Fallback, Buffers);
    EXPECT_EQ(Buffers.Bounds.Max.X, static_cast<double>(65536.0f * (1.0f / 2621.44f)));
}
