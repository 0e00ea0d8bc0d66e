/*
 * Checks the terrain surface of a city of 128 by 128 tiles, from the quad of one tile up to the
 * smoothed mesh. A tile becomes four vertices and two triangles in a low, high or water buffer,
 * chosen by its class and the input flags, with noise, built and shore values kept alongside.
 * Normals start as face normals and are blended across all three buffers, so smoothing has to wait
 * until the tiles are in. Distance and shore factors are compared with direct scans or with a
 * straight coast where tiles can be counted.
 */
#include "City/Mesh/CityTerrainMesh.h"
#include "City/Actor/Rebuild/CityWaterSection.h"
#include "City/Mesh/CityBridgeRamps.h"
#include "City/Model/Terrain/CityCornerDistances.h"
#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Model/Terrain/CityMapExtensionRing.h"
#include "City/Model/Terrain/CityShoreFactors.h"
#include "City/Model/Tiles/TileClassMap.h"

#include "VertigyroRadoda/City/CityTestCities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float TileSize = 400.0f;
// Half of the 128 tiles of a side, so the city spans -25600 to 25600 on both axes.
constexpr float HalfExtent = 64.0f * TileSize;

// Seen from above, a triangle faces up when its corners run clockwise: (c - a) x (b - a) points up.
double UpFacing(const FCityMeshBuffer& Buffer, std::size_t Triangle)
{
    const FVector& A = Buffer.Positions[Buffer.Triangles[3 * Triangle]];
    const FVector& B = Buffer.Positions[Buffer.Triangles[3 * Triangle + 1]];
    const FVector& C = Buffer.Positions[Buffer.Triangles[3 * Triangle + 2]];
    return ((C - A) ^ (B - A)).Z;
}

// A straight coast along the south: rows from 100 on are sea; hills in the north, built tiles in a
// block.
struct FCoastCity
{
    FCityFileData City = MakeFlatCity(3);
    std::vector<int16> Grid;
    std::vector<uint8> ClassMap;
    FCityMapExtensionRing Ring;

    explicit FCoastCity(int32 RingTiles)
    {
        for (int32 Y = 0; Y < 128; ++Y)
        {
            for (int32 X = 0; X < 128; ++X)
            {
                FCityTile& Tile = TileAt(City, X, Y);
                if (Y >= 100)
                {
                    Tile.LandAltitude = 0;
                    MakeWaterTile(Tile, 2);
                }
                else if (Y < 30)
                {
                    // Row 0 reaches at most 3 + 10 + 2 = 15 and row 29 lies between 3 and 5; the
                    // steps every 16 columns add slopes along x as well.
                    Tile.LandAltitude = static_cast<uint8>(3 + (30 - Y) / 3 + (X / 16) % 3);
                }
                if (X >= 60 && X < 70 && Y >= 60 && Y < 70)
                {
                    Tile.BuildingCode = 120;
                }
            }
        }
        // Each step reads the results before it: the class map needs the corner grid, and the ring
        // needs both. The tiles must be complete before the first one.
        Grid = BuildCityCornerHeightGrid(City);
        ClassMap = BuildTileClassMap(City.Tiles, Grid);
        Ring = BuildMapExtensionRing(City.Tiles, Grid, ClassMap, RingTiles, 200.0f);
    }
    // The view holds a pointer to this object's ring, so the FCoastCity must outlive the views
    // taken from it.
    FCityTerrainView View() const { return {City.Tiles, ClassMap, &Ring}; }
};
} // namespace

TEST(CityTerrainMesh, TileQuadSamplesItsAtlasCellInsideTheBorder)
{
    struct FCase
    {
        // The atlas has 8 by 8 cells of 0.125, inset by 1/512 on each side. Class 9 is column 1,
        // row 1: U runs from 0.125 + 1/512 = 0.126953125 to 0.25 - 1/512 = 0.248046875. V counts
        // down from 1, so the y edge is at 1 - 0.125 - 1/512 = 0.873046875.
        int32 Class;
        float U0, U1, V0, V1;
    };
    // V0 is the tile's y edge, V1 its y + 1 edge; classes outside 0..63 are clamped.
    const FCase Cases[] = {
        {0, 0.001953125f, 0.123046875f, 0.998046875f, 0.876953125f},
        {63, 0.876953125f, 0.998046875f, 0.123046875f, 0.001953125f},
        {9, 0.126953125f, 0.248046875f, 0.873046875f, 0.751953125f},
        {-4, 0.001953125f, 0.123046875f, 0.998046875f, 0.876953125f},
        {70, 0.876953125f, 0.998046875f, 0.123046875f, 0.001953125f},
    };
    for (const FCase& Case : Cases)
    {
        FCityMeshBuffer Buffer;
        AppendTerrainTileQuad(3, 5, TileSize, HalfExtent, 0, 0, 0, 0, Case.Class, Buffer);
        ASSERT_EQ(Buffer.UV0.size(), 4u);
        EXPECT_FLOAT_EQ(Buffer.UV0[0].X, Case.U0) << Case.Class;
        EXPECT_FLOAT_EQ(Buffer.UV0[1].X, Case.U1) << Case.Class;
        EXPECT_FLOAT_EQ(Buffer.UV0[2].X, Case.U1) << Case.Class;
        EXPECT_FLOAT_EQ(Buffer.UV0[0].Y, Case.V0) << Case.Class;
        EXPECT_FLOAT_EQ(Buffer.UV0[1].Y, Case.V0) << Case.Class;
        EXPECT_FLOAT_EQ(Buffer.UV0[2].Y, Case.V1) << Case.Class;
        EXPECT_FLOAT_EQ(Buffer.UV0[3].Y, Case.V1) << Case.Class;
    }
}

TEST(CityTerrainMesh, TileQuadFacesUpWithItsSlopeNormal)
{
    struct FCase
    {
        float H00, H10, H11, H01;
    };
    const FCase Cases[] = {{0, 0, 0, 0}, {0, 200, 200, 0}, {0, 0, 200, 200}, {100, -50, 300, 25}, {-8, -8, -8, -8}};
    for (const FCase& Case : Cases)
    {
        FCityMeshBuffer Buffer;
        AppendTerrainTileQuad(127, 0, TileSize, HalfExtent, Case.H00, Case.H10, Case.H11, Case.H01, 48, Buffer);
        ASSERT_EQ(Buffer.Positions.size(), 4u);
        // Tile (127, 0) starts at 127 * 400 - 25600 = 25200 in X, and its outer edges must land
        // exactly on 25600. City y runs against the engine's Y, so row 0 has the largest Y.
        EXPECT_EQ(Buffer.Positions[0], FVector(127 * 400 - HalfExtent, HalfExtent, Case.H00));
        EXPECT_EQ(Buffer.Positions[2], FVector(HalfExtent, HalfExtent - 400, Case.H11));
        EXPECT_EQ(Buffer.Triangles, (std::vector<int32>{0, 1, 2, 0, 2, 3}));
        EXPECT_EQ(Buffer.TriangleCount, 2);
        for (std::size_t Triangle = 0; Triangle < 2; ++Triangle)
        {
            EXPECT_GT(UpFacing(Buffer, Triangle), 0.0) << Case.H10;
        }
        // H01 plays no part: the whole quad takes the normal of its first triangle. For 100, -50,
        // 300, 25 the vector before normalising is (60000, 140000, 160000).
        const FVector Expected =
            FVector(-(Case.H10 - Case.H00) * TileSize, (Case.H11 - Case.H10) * TileSize, TileSize * TileSize)
                .GetSafeNormal();
        for (const FVector& Normal : Buffer.Normals)
        {
            EXPECT_TRUE(Normal.Equals(Expected, 1e-6)) << Normal.ToString();
        }
        EXPECT_EQ(Buffer.Colors[3], FLinearColor(1, 1, 1, 1));
        EXPECT_EQ(Buffer.Tangents[1].TangentX, FVector(1, 0, 0));
    }
}

TEST(CityTerrainMesh, WaterFrameRateIsClampedAndNeverNotANumber)
{
    // Values that are not finite give 4, while finite ones are held between 0 and 120. A plain
    // clamp could let NaN through, since comparisons with it are false.
    const float Cases[][2] = {{std::numeric_limits<float>::quiet_NaN(), 4.0f},
                              {std::numeric_limits<float>::infinity(), 4.0f},
                              {500.0f, 120.0f},
                              {-3.0f, 0.0f},
                              {7.5f, 7.5f}};
    for (const auto& [Value, Expected] : Cases)
    {
        EXPECT_EQ(ClampWaterTextureFramesPerSecond(Value), Expected) << Value;
    }
}

TEST(CityTerrainMesh, TilesGoToTheLowHighOrWaterBufferByClassAndFlags)
{
    FCityFileData City = MakeFlatCity();
    // The first three tiles cover the three targets: tile 0 is open water, tile 1 has class 70 and
    // tile 2 is plain land.
    std::vector<uint8> ClassMap(CityTileCount, TileClassLand);
    ClassMap[0] = TileClassOpenWater;
    ClassMap[1] = 70;
    const std::vector<int16> Grid(CityCornerCount, 96);
    const FCityMapExtensionRing NoRing;
    struct FCase
    {
        bool bSeparateWater;
        bool bUseHighTerrain;
        std::size_t Low, High, Water;
        // Atlas cell of the code-70 tile: high cell 6, else low cell 70 mod 64 = 6 as well.
        float CodeSeventyU;
    };
    // A tile adds four vertices, so the counts sum to 12 in each case. Tiles whose own buffer is
    // switched off join the low one.
    const FCase Cases[] = {
        {true, true, 4, 4, 4, 0.751953125f},
        {false, true, 8, 4, 0, 0.751953125f},
        {true, false, 8, 0, 4, 0.751953125f},
        {false, false, 12, 0, 0, 0.751953125f},
    };
    for (const FCase& Case : Cases)
    {
        FCityTerrainInputs Inputs;
        Inputs.View = {City.Tiles, ClassMap, &NoRing};
        Inputs.CornerGrid = Grid;
        Inputs.bSeparateWater = Case.bSeparateWater;
        Inputs.bUseHighTerrain = Case.bUseHighTerrain;
        FCityTerrainMeshBuilder Builder(Inputs);
        for (int32 X = 0; X < 3; ++X)
        {
            Builder.AppendCityTile(X, 0);
        }
        const FCityTerrainBuffers& Buffers = Builder.Buffers;
        EXPECT_EQ(Buffers.Low.Mesh.Positions.size(), Case.Low);
        EXPECT_EQ(Buffers.High.Mesh.Positions.size(), Case.High);
        EXPECT_EQ(Buffers.Water.Mesh.Positions.size(), Case.Water);
        EXPECT_EQ(Buffers.Low.NoiseFades.size(), Case.Low);
        EXPECT_EQ(Buffers.High.BuiltFlags.size(), Case.High);
        EXPECT_EQ(Buffers.Water.ShoreWeights.size(), Case.Water);
        const FCityMeshBuffer& SeventyIn = Case.bUseHighTerrain ? Buffers.High.Mesh : Buffers.Low.Mesh;
        // With water merged into the low buffer, tile 0 takes vertices 0 to 3 and tile 1 starts at
        // 4. Otherwise tile 1 is the first in its buffer. Its U is 6 / 8 + 1 / 512 = 0.751953125.
        const std::size_t SeventyVertex = Case.bUseHighTerrain ? 0 : (Case.bSeparateWater ? 0 : 4);
        EXPECT_FLOAT_EQ(SeventyIn.UV0[SeventyVertex].X, Case.CodeSeventyU);
    }
}

TEST(CityTerrainMesh, OnlyLowTilesTakeTheStampedDeckHeights)
{
    FCityFileData City = MakeFlatCity();
    // Codes 13 and 14 sit on either side of a boundary: 13 takes deck heights and is not built, 14
    // is built.
    TileAt(City, 1, 0).BuildingCode = 13;
    TileAt(City, 2, 0).BuildingCode = 14;
    const std::vector<uint8> ClassMap(CityTileCount, TileClassLand);
    const std::vector<int16> Grid(CityCornerCount, 96);
    std::vector<float> Deck(CityCornerCount, NoDeckCornerHeight);
    // Both tiles share these two corners, so the surface splits there: 1234 on the side of tile 1,
    // and 96 / 32 * 200 = 600 on the side of tile 2.
    Deck[CityCornerIndex(2, 0)] = 1234.0f;
    Deck[CityCornerIndex(2, 1)] = 1234.0f;
    const FCityMapExtensionRing NoRing;
    FCityTerrainInputs Inputs;
    Inputs.View = {City.Tiles, ClassMap, &NoRing};
    Inputs.CornerGrid = Grid;
    Inputs.DeckCornerHeights = Deck;
    FCityTerrainMeshBuilder Builder(Inputs);
    Builder.AppendCityTile(1, 0);
    Builder.AppendCityTile(2, 0);
    const std::vector<FVector>& Positions = Builder.Buffers.Low.Mesh.Positions;
    ASSERT_EQ(Positions.size(), 8u);
    // Tile 1 (code 13): corners (2, 0) and (2, 1) are its second and third vertices.
    EXPECT_EQ(Positions[0].Z, 600.0);
    EXPECT_EQ(Positions[1].Z, 1234.0);
    EXPECT_EQ(Positions[2].Z, 1234.0);
    // Tile 2 (code 14) keeps its own corners and is built.
    EXPECT_EQ(Positions[4].Z, 600.0);
    EXPECT_EQ(Positions[7].Z, 600.0);
    EXPECT_EQ(Builder.Buffers.Low.BuiltFlags, (std::vector<uint8>{0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST(CityTerrainMesh, CornerDistancesMatchTheCornerScans)
{
    const FCoastCity Coast(12);
    const FCityTerrainView View = Coast.View();
    const FCityCornerDistances Distances(View, -12, 140);
    int32 Checked = 0;
    for (int32 Y = -12; Y <= 140; Y += 3)
    {
        for (int32 X = -12; X <= 140; X += 2)
        {
            for (const int32 Radius : {1, 3, 8})
            {
                // The comparison is exact, so the prepared distances can replace the scans without
                // changing the mesh.
                ASSERT_EQ(Distances.GetLandDistanceFactor(X, Y, Radius), GetLandDistanceFactor(View, X, Y, Radius))
                    << X << ", " << Y << " r " << Radius;
                ASSERT_EQ(Distances.GetWaterDistanceFactor(X, Y, Radius), GetWaterDistanceFactor(View, X, Y, Radius))
                    << X << ", " << Y << " r " << Radius;
            }
            ASSERT_EQ(Distances.GetTerrainNoiseFade(X, Y, 3, 2), GetTerrainNoiseFade(View, X, Y, 3, 2))
                << X << ", " << Y;
            ++Checked;
        }
    }
    // The steps visit 51 rows of 77 corners, 3927 in all; this catches loops that compare nothing.
    EXPECT_GT(Checked, 1000);
    // Outside its square, or beyond its padding, it asks the scans.
    EXPECT_EQ(Distances.GetLandDistanceFactor(200, 64, 3), GetLandDistanceFactor(View, 200, 64, 3));
    // Corner (64, 101) lies well inside the square, so it is the radius of 12 that goes past the
    // padding.
    EXPECT_EQ(Distances.GetLandDistanceFactor(64, 101, 12), GetLandDistanceFactor(View, 64, 101, 12));
}

TEST(CityTerrainMesh, ShoreFactorsRampFromTheShoreOut)
{
    const FCoastCity Coast(0);
    struct FCase
    {
        int32 Radius;
        int32 CornerY;
        float Factor;
    };
    // The sea starts at row 100: corner row 100 touches land, row 103 is three tiles out. Without a
    // ring everything beyond the city counts as land, three tiles below corner row 125.
    const FCase Cases[] = {{3, 99, 0.0f},          {3, 100, 0.0f}, {3, 101, 1.0f / 3.0f}, {3, 102, 2.0f / 3.0f},
                           {3, 103, 1.0f},         {3, 125, 1.0f}, {3, 127, 1.0f / 3.0f}, {0, 101, 1.0f},
                           {20, 102, 2.0f / 8.0f}, {20, 110, 1.0f}};
    // The factor is the distance to the nearest land divided by the radius, capped at 1. Radius 20
    // is first cut to 8, so row 102, two tiles out, gives 2 / 8. Row 127 is one tile from the land
    // outside, hence 1 / 3. Radius 0 gives full strength one tile out.
    for (const FCase& Case : Cases)
    {
        const std::vector<float> Factors = BuildShoreFactors(Coast.View(), Case.Radius);
        ASSERT_EQ(Factors.size(), static_cast<std::size_t>(CityCornerCount));
        EXPECT_FLOAT_EQ(Factors[CityCornerIndex(64, Case.CornerY)], Case.Factor)
            << "r " << Case.Radius << " row " << Case.CornerY;
    }
    // Corner row 128 is the city's outer edge and touches the land beyond it, so its distance is
    // zero.
    EXPECT_EQ(BuildShoreFactors(Coast.View(), 3)[CityCornerIndex(64, 128)], 0.0f);
}

TEST(CityTerrainMesh, SmoothNormalsAreSharedAcrossBuffersButBuiltTilesStayFlat)
{
    FCityTerrainBuffers Buffers;
    // One corner at (0, 0, 0): a flat low quad, a sloped high quad and a water quad meet there.
    AppendTerrainTileQuad(64, 64, TileSize, HalfExtent, 0, 0, 0, 0, 48, Buffers.Low.Mesh);
    AppendTerrainTileQuad(63, 64, TileSize, HalfExtent, 200, 0, 0, 200, 64, Buffers.High.Mesh);
    AppendTerrainTileQuad(64, 63, TileSize, HalfExtent, 0, 0, 0, 0, 5, Buffers.Water.Mesh);
    Buffers.Low.BuiltFlags.assign(4, 0);
    // A built tile adds its face to the sums of its neighbours but does not take the result
    // itself. The water buffer has no flags here and is smoothed.
    Buffers.High.BuiltFlags = {1, 1, 1, 1};
    const FVector HighFace = Buffers.High.Mesh.Normals[0];
    SmoothTerrainNormals(Buffers);

    // Low vertex 0 and water vertex 3 are at the centre: both take the sum of all three faces.
    const FVector Expected = (FVector(0, 0, 1) * 2.0 + HighFace).GetSafeNormal();
    EXPECT_TRUE(Buffers.Low.Mesh.Normals[0].Equals(Expected, 1e-9));
    EXPECT_TRUE(Buffers.Water.Mesh.Normals[3].Equals(Expected, 1e-9));
    EXPECT_EQ(Buffers.High.Mesh.Normals[1], HighFace) << "a built tile keeps its face normal";
    EXPECT_EQ(Buffers.Low.Mesh.Normals[2], FVector(0, 0, 1)) << "a corner of one flat face stays as it was";
}

TEST(CityTerrainMesh, CornerSmoothingGivesTheSameNormalsAsThePositionMap)
{
    const FCoastCity Coast(16);
    // The built block starts at tile (60, 60), so this corner ends up with two heights. Smoothing
    // by corner has to keep them apart as the position map does, because only vertices at the same
    // point may be blended.
    std::vector<float> Deck(CityCornerCount, NoDeckCornerHeight);
    // Three of the tiles around this corner take the deck height, the built fourth keeps its own.
    Deck[CityCornerIndex(60, 60)] = 900.0f;
    FCityTerrainInputs Inputs;
    Inputs.View = Coast.View();
    Inputs.CornerGrid = Coast.Grid;
    Inputs.DeckCornerHeights = Deck;
    Inputs.bSeparateWater = true;
    Inputs.bUseHighTerrain = true;
    FCityTerrainMeshBuilder ByCorner(Inputs);
    for (int32 Y = 0; Y < 128; ++Y)
    {
        for (int32 X = 0; X < 128; ++X)
        {
            ByCorner.AppendCityTile(X, Y);
        }
    }
    ByCorner.AppendRingTiles();
    // The copy has to be taken before SmoothNormals runs, so that both ways start from the same
    // face normals.
    FCityTerrainBuffers ByPosition = ByCorner.Buffers;
    // Two empty buffers would compare equal and prove nothing.
    ASSERT_GT(ByPosition.High.Mesh.Positions.size(), 0u);
    ASSERT_GT(ByPosition.Water.Mesh.Positions.size(), 0u);
    ByCorner.SmoothNormals();
    SmoothTerrainNormals(ByPosition);
    EXPECT_EQ(ByCorner.Buffers.Low.Mesh.Normals, ByPosition.Low.Mesh.Normals);
    EXPECT_EQ(ByCorner.Buffers.High.Mesh.Normals, ByPosition.High.Mesh.Normals);
    EXPECT_EQ(ByCorner.Buffers.Water.Mesh.Normals, ByPosition.Water.Mesh.Normals);
}

TEST(CityTerrainMesh, DetailNoiseColoursAreTheNoiseFades)
{
    FCityTerrainBuffers Buffers;
    AppendTerrainTileQuad(0, 0, TileSize, HalfExtent, 0, 0, 0, 0, 48, Buffers.Low.Mesh);
    Buffers.Low.NoiseFades = {0.0f, 0.25f, 0.5f, 1.0f};
    AppendTerrainTileQuad(1, 0, TileSize, HalfExtent, 0, 0, 0, 0, 64, Buffers.High.Mesh);
    // One fade for four vertices does not match, so not even vertex 0 may turn grey.
    Buffers.High.NoiseFades = {0.5f};
    ApplyTerrainDetailNoiseColors(Buffers);
    EXPECT_EQ(Buffers.Low.Mesh.Colors[1], FLinearColor(0.25f, 0.25f, 0.25f, 1.0f));
    EXPECT_EQ(Buffers.Low.Mesh.Colors[3], FLinearColor(1, 1, 1, 1));
    EXPECT_EQ(Buffers.High.Mesh.Colors[0], FLinearColor(1, 1, 1, 1)) << "counts that differ leave the colours";
}
