/*
 * Checks the ring of invented terrain that continues a city beyond its 128 x 128 tiles, and the
 * value noise it can draw on. A ring is built in a fixed chain: corner heights from the tiles,
 * tile classes from both, then the ring from all three. Its arrays also hold the city itself in
 * the middle and are addressed in city coordinates, so negative positions and those past 127 lie
 * in the ring. The noise tests demand that the batched evaluators match the plain sum of terms to
 * the last bit, and the last test pins the whole ring by a hash.
 */
#include "City/Model/Terrain/CityMapExtensionRing.h"
#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Model/Terrain/CityNoise.h"
#include "City/Model/Tiles/TileClassMap.h"

#include "VertigyroRadoda/City/CityTestCities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float HeightScale = 200.0f;

struct FBuiltCity
{
    FCityFileData City;
    std::vector<int16> Grid;
    std::vector<uint8> ClassMap;
    FCityMapExtensionRing Ring;
};

// The city is taken by value so that callers can move a prepared one in. It is moved on into the
// result only at the end, because all three builders still read its tiles.
FBuiltCity BuildRing(FCityFileData City, int32 Width = 96)
{
    FBuiltCity Built;
    Built.Grid = BuildCityCornerHeightGrid(City);
    Built.ClassMap = BuildTileClassMap(City.Tiles, Built.Grid);
    Built.Ring = BuildMapExtensionRing(City.Tiles, Built.Grid, Built.ClassMap, Width, HeightScale);
    Built.City = std::move(City);
    return Built;
}

// Zero inside the city, otherwise the larger of the two axis distances, so the tiles at one
// distance form a square frame: (-3, 129) gives max(3, 2) = 3.
int32 DistanceFromCity(int32 X, int32 Y)
{
    auto Outside = [](int32 V) { return V < 0 ? -V : (V > 127 ? V - 127 : 0); };
    return std::max(Outside(X), Outside(Y));
}

FCityFileData MakeSeaCity()
{
    FCityFileData City = MakeFlatCity();
    for (FCityTile& Tile : City.Tiles)
    {
        // Water at 2 is no higher than the land at 2, so the whole city is water at the level of
        // the flat land.
        MakeWaterTile(Tile, 2);
    }
    return City;
}
} // namespace

TEST(CityValueNoise, StaysWithinZeroAndOne)
{
    for (int32 Step = 0; Step < 4000; ++Step)
    {
        const float X = -300.0f + Step * 0.173f;
        const float Y = 250.0f - Step * 0.311f;
        // The seed changes with every step, so the bounds are tried on many noise fields and not
        // just along one line through a single field.
        const float Value = CityValueNoise(X, Y, 0x1234u + Step);
        ASSERT_GE(Value, 0.0f);
        ASSERT_LE(Value, 1.0f);
        const float Layered = CityLayeredNoise(X, Y, 0xA13F4F31u);
        ASSERT_GE(Layered, 0.0f);
        // The layered noise adds several weighted terms, so rounding may carry it slightly past 1;
        // the single noise gets no such allowance.
        ASSERT_LE(Layered, 1.0f + 1e-6f);
    }
}

std::vector<FCityNoiseTerm> MakeTestNoiseTerms(int32 Count)
{
    std::vector<FCityNoiseTerm> Terms;
    for (int32 Term = 0; Term < Count; ++Term)
    {
        // All five values differ from term to term, so a term used twice or in the wrong place
        // changes the sum. The unsigned product wraps at 32 bits: for Term = 1 it is 0x3C6EF372.
        Terms.push_back({0.004f + 0.031f * Term, -40.0f + 13.7f * Term, 25.0f - 9.1f * Term, 0x9E3779B9u * (Term + 1),
                         0.05f + 0.4f * Term});
    }
    return Terms;
}

TEST(CityValueNoise, RowsSumExactlyAsTheTermsDo)
{
    const std::vector<FCityNoiseTerm> Terms = MakeTestNoiseTerms(8);
    // Every count from 1 to 8 is tried, so that a path for a group of terms and one for the
    // remainder would both be reached.
    for (std::size_t Count = 1; Count <= Terms.size(); ++Count)
    {
        const std::span<const FCityNoiseTerm> Used(Terms.data(), Count);
        // An odd width leaves padding lanes; rows go up through neighbouring cells, jump and go back.
        FCityNoiseRows Rows(Used, -301, 723);
        // The buffer needs the padded length, not just 723; the values past 723 are neither filled
        // nor compared.
        std::vector<float> Values(Rows.GetPaddedCount());
        ASSERT_GE(Values.size(), 723u);
        for (const int32 Y : {-300, -299, -298, -250, 17, 18, 419, 3, 2})
        {
            for (int32 I = 0; I < 723; ++I)
            {
                Values[I] = 0.01f * I;
            }
            Rows.Sum(Y, Values);
            for (int32 I = 0; I < 723; ++I)
            {
                // The start value goes into the plain sum as well, because float addition depends
                // on its order: adding it after the terms could differ in the last bit.
                const float Expected = SumCityNoiseTerms(Used, float(I - 301), float(Y), 0.01f * I);
                ASSERT_EQ(Values[I], Expected) << Count << " terms at " << I - 301 << ", " << Y;
            }
        }
    }
}

TEST(CityValueNoise, WindowSumsExactlyAsTheTermsDoInsideAndOutside)
{
    const std::vector<FCityNoiseTerm> Terms = MakeTestNoiseTerms(FCityNoiseWindow::MaxTerms);
    for (std::size_t Count = 1; Count <= Terms.size(); ++Count)
    {
        const std::span<const FCityNoiseTerm> Used(Terms.data(), Count);
        // The bounds are minimum X, maximum X, minimum Y, maximum Y. Points beyond them must still
        // give the exact sum, so the window is allowed to affect speed but not the result.
        const FCityNoiseWindow Window(Used, -50.0f, 80.0f, -30.0f, 40.0f);
        // The points start outside the window, cross it and leave it on the other side.
        for (int32 Step = 0; Step < 3000; ++Step)
        {
            FCityFloat4 X;
            FCityFloat4 Y;
            for (int32 Lane = 0; Lane < 4; ++Lane)
            {
                X[Lane] = -70.0f + (4 * Step + Lane) * 0.0131f;
                // The factor Lane + 1 pulls the four lanes apart, so one call can mix points
                // inside and outside. Around step 1250, X is about -4.5 in all lanes, while Y is
                // about 14.5, -21, -56.5 and -92: the first two lie in the window, the others
                // below it.
                Y[Lane] = 50.0f - (4 * Step + Lane) * 0.0071f * (Lane + 1);
            }
            const FCityFloat4 Sum = Window.Sum4(X, Y);
            for (int32 Lane = 0; Lane < 4; ++Lane)
            {
                ASSERT_EQ(Sum[Lane], SumCityNoiseTerms(Used, X[Lane], Y[Lane])) << Count << " terms, step " << Step;
            }
        }
    }
    // Here all points stay within the bounds; the terms of the layered noise, summed through the
    // window, must equal the direct function.
    const FCityNoiseWindow Layered(MakeCityLayeredNoiseTerms(0x64A0DCA5u), -20.0f, 130.0f, -50.0f, 10.0f);
    for (int32 Step = 0; Step < 500; ++Step)
    {
        const FCityFloat4 X = {-20.0f + Step * 0.29f, 3.0f, 129.0f, 60.5f};
        const FCityFloat4 Y = {7.0f - Step * 0.11f, -49.5f, 9.0f, -0.25f};
        const FCityFloat4 Sum = Layered.Sum4(X, Y);
        for (int32 Lane = 0; Lane < 4; ++Lane)
        {
            ASSERT_EQ(Sum[Lane], CityLayeredNoise(X[Lane], Y[Lane], 0x64A0DCA5u)) << Step;
        }
    }
}

TEST(CityMapExtensionRing, WidthIsClampedToZeroUpTo256)
{
    const FCityFileData City = MakeFlatCity();
    const std::vector<int16> Grid = BuildCityCornerHeightGrid(City);
    const std::vector<uint8> ClassMap = BuildTileClassMap(City.Tiles, Grid);
    for (const int32 Width : {-5, 0})
    {
        // A width of zero or less gives an entirely empty ring, which does not even hold the city:
        // Size is 0, not 128.
        const FCityMapExtensionRing Ring = BuildMapExtensionRing(City.Tiles, Grid, ClassMap, Width, HeightScale);
        EXPECT_EQ(Ring.ExtensionTiles, 0);
        EXPECT_EQ(Ring.Origin, 0);
        EXPECT_EQ(Ring.Size, 0);
        EXPECT_EQ(Ring.WaterLevel, 0.0f);
        EXPECT_TRUE(Ring.Classes.empty() && Ring.WaterFlags.empty() && Ring.CornerHeights.empty());
    }
    // 300 is cut to 256, so a side has 128 + 2 * 256 = 640 tiles and one corner more, 641.
    const FCityMapExtensionRing Widest = BuildMapExtensionRing(City.Tiles, Grid, ClassMap, 300, HeightScale);
    EXPECT_EQ(Widest.ExtensionTiles, 256);
    EXPECT_EQ(Widest.Origin, -256);
    EXPECT_EQ(Widest.Size, 640);
    EXPECT_EQ(Widest.Classes.size(), 640u * 640u);
    EXPECT_EQ(Widest.WaterFlags.size(), 640u * 640u);
    EXPECT_EQ(Widest.CornerHeights.size(), 641u * 641u);
}

TEST(CityMapExtensionRing, HoldsTheCityUnchangedInItsMiddle)
{
    FCityFileData City = MakeFlatCity();
    MakeWaterTile(TileAt(City, 30, 40), 4);
    TileAt(City, 90, 12).LandAltitude = 9;
    // The lake tile and the raised tile make a shifted or transposed copy of the city show up,
    // which a uniform city would hide.
    const FBuiltCity Built = BuildRing(std::move(City), 8);
    const FCityMapExtensionRing& Ring = Built.Ring;
    for (int32 Y = 0; Y < 128; ++Y)
    {
        for (int32 X = 0; X < 128; ++X)
        {
            const uint8 Code = Built.ClassMap[X + 128 * Y];
            ASSERT_EQ(Ring.Classes[Ring.TileIndex(X, Y)], Code);
            ASSERT_EQ(Ring.WaterFlags[Ring.TileIndex(X, Y)], IsWaterTileClass(Code) ? 1 : 0);
        }
    }
    for (int32 J = 0; J < 129; ++J)
    {
        for (int32 I = 0; I < 129; ++I)
        {
            // The grid counts 32 units per level and the ring holds world heights: 96 units become
            // 96 * 200 / 32 = 600.
            ASSERT_FLOAT_EQ(Ring.CornerHeights[Ring.CornerIndex(I, J)],
                            Built.Grid[CityCornerIndex(I, J)] * HeightScale / 32.0f);
        }
    }
}

TEST(CityMapExtensionRing, WaterLevelIsTheMeanWaterSurfaceOrTheLowestCorner)
{
    FCityFileData Dry = MakeFlatCity();
    TileAt(Dry, 0, 0).LandAltitude = 0; // corner (0, 0) at 32 units
    // With no water the lowest corner decides. Corner (0, 0) touches only the lowered tile, whose
    // level is 1, so the water level is 200.
    EXPECT_FLOAT_EQ(BuildRing(std::move(Dry), 4).Ring.WaterLevel, 32 * HeightScale / 32.0f);

    FCityFileData Wet = MakeFlatCity();
    for (int32 X = 40; X < 50; ++X)
    {
        MakeWaterTile(TileAt(Wet, X, 60), 4); // level 5
        // Water below the land counts with the land's surface level, not its own: ten tiles at 5
        // and ten at 3 have a mean of 4, which gives 800.
        MakeWaterTile(TileAt(Wet, X, 61), 0); // below the land: level 3
    }
    EXPECT_FLOAT_EQ(BuildRing(std::move(Wet), 4).Ring.WaterLevel, 4.0f * HeightScale);
}

TEST(CityMapExtensionRing, EdgeSamplesWeighThirteenTilesOfTheirSide)
{
    FCityFileData City = MakeFlatCity();
    // The stretch from 20 to 107 keeps clear of the map corners, so no tile belongs to two sides
    // and each side has a level of its own.
    for (int32 Along = 20; Along < 108; ++Along)
    {
        MakeWaterTile(TileAt(City, Along, 0), 4); // level 5, water
        TileAt(City, Along, 127).LandAltitude = 6;
        TileAt(City, 0, Along).LandAltitude = 8;
        TileAt(City, 127, Along).LandAltitude = 10;
    }
    const std::vector<uint8> ClassMap = BuildTileClassMap(City.Tiles, BuildCityCornerHeightGrid(City));
    const FCityRingEdges Edges = FCityRingEdges::FromCity(City.Tiles, ClassMap);
    struct FCase
    {
        ECityRingEdgeSide Side;
        int32 SampledX;
        int32 SampledY;
        float Level;
        bool bWater;
    };
    const FCase Cases[] = {{ECityRingEdgeSide::FirstRow, 64, 0, 5, true},
                           {ECityRingEdgeSide::LastRow, 64, 127, 7, false},
                           {ECityRingEdgeSide::FirstColumn, 0, 64, 9, false},
                           {ECityRingEdgeSide::LastColumn, 127, 64, 11, false}};
    for (const FCase& Case : Cases)
    {
        // One tile out the jitter is below half a tile, so the taps stay on this side's tiles.
        FCityRingEdgeAccumulator Sum;
        // The arguments 64 and 1 are the position along the side and the distance from it. Every
        // tap finds the same level, so each sum is simply the total weight times that value: for
        // the first row 12.25 * 5 * 200 = 12250.
        SampleMapEdgeForRing(Edges, Case.Side, 64, 1, 96, HeightScale, 0x1234u, Sum);
        const float Weight = 49.0f / 4.0f;
        const int32 Band = GetTileClassBand(GetTileClassBaseCode(ClassMap[Case.SampledX + 128 * Case.SampledY]));
        EXPECT_FLOAT_EQ(Sum.WeightSum, Weight);
        EXPECT_FLOAT_EQ(Sum.HeightSum, Weight * Case.Level * HeightScale);
        // Water tiles add to the height and the total weight but not to the land weight or the
        // band sum. A mean band therefore comes from BandSum / LandWeight; dividing by WeightSum
        // would pull it down beside water.
        EXPECT_FLOAT_EQ(Sum.LandWeight, Case.bWater ? 0.0f : Weight);
        EXPECT_FLOAT_EQ(Sum.BandSum, Case.bWater ? 0.0f : Weight * Band);
    }
}

TEST(CityMapExtensionRing, FollowsTheCityNearItsEdge)
{
    const FBuiltCity Land = BuildRing(MakeFlatCity());
    const FCityMapExtensionRing& LandRing = Land.Ring;
    const FBuiltCity Sea = BuildRing(MakeSeaCity());
    const FCityMapExtensionRing& SeaRing = Sea.Ring;
    for (int32 Y = LandRing.Origin; Y < LandRing.Origin + LandRing.Size; ++Y)
    {
        for (int32 X = LandRing.Origin; X < LandRing.Origin + LandRing.Size; ++X)
        {
            const int32 D = DistanceFromCity(X, Y);
            // Only the first tiles outside the city are certain to follow it, two for land and
            // four for water; nothing is asserted about those farther out.
            if (D >= 1 && D <= 2)
            {
                ASSERT_EQ(LandRing.WaterFlags[LandRing.TileIndex(X, Y)], 0) << X << ", " << Y;
                ASSERT_GE(LandRing.Classes[LandRing.TileIndex(X, Y)], 16) << X << ", " << Y;
            }
            if (D >= 1 && D <= 4)
            {
                ASSERT_EQ(SeaRing.WaterFlags[SeaRing.TileIndex(X, Y)], 1) << X << ", " << Y;
            }
        }
    }
}

TEST(CityMapExtensionRing, CornerHeightsContinueFromTheCityEdge)
{
    const FBuiltCity Built = BuildRing(MakeFlatCity());
    const FCityMapExtensionRing& Ring = Built.Ring;
    const float EdgeHeight = 3 * HeightScale;
    // City corners run from 0 to 128, so -1 and 129 are the first ones outside. They may stray by
    // 0.2 of a level, 40 around 600, while the city's own edge corners checked afterwards must
    // match.
    for (int32 Along = -1; Along <= 129; ++Along)
    {
        for (const auto& [X, Y] :
             {std::pair{Along, -1}, std::pair{Along, 129}, std::pair{-1, Along}, std::pair{129, Along}})
        {
            EXPECT_NEAR(Ring.CornerHeights[Ring.CornerIndex(X, Y)], EdgeHeight, 0.2f * HeightScale) << X << ", " << Y;
        }
    }
    EXPECT_FLOAT_EQ(Ring.CornerHeights[Ring.CornerIndex(0, 64)], EdgeHeight);
    EXPECT_FLOAT_EQ(Ring.CornerHeights[Ring.CornerIndex(128, 64)], EdgeHeight);
}

TEST(CityMapExtensionRing, MarksCoastalWaterAndSetsNoMaskBitBeyondItsOuterEdge)
{
    FCityFileData City = MakeFlatCity();
    for (int32 Y = 0; Y < 128; ++Y)
    {
        for (int32 X = 0; X < 40; ++X)
        {
            MakeWaterTile(TileAt(City, X, Y), 2);
        }
    }
    const FBuiltCity Built = BuildRing(std::move(City), 24);
    const FCityMapExtensionRing& Ring = Built.Ring;
    const int32 First = Ring.Origin;
    const int32 Last = Ring.Origin + Ring.Size - 1;
    auto IsLand = [&](int32 X, int32 Y)
    { return Ring.WaterFlags[Ring.TileIndex(std::clamp(X, First, Last), std::clamp(Y, First, Last))] == 0; };
    int32 WaterTiles = 0;
    int32 LandTiles = 0;
    for (int32 Y = First; Y <= Last; ++Y)
    {
        for (int32 X = First; X <= Last; ++X)
        {
            // City tiles are skipped as subjects but still count as neighbours, so ring water
            // beside city land must be coastal.
            if (DistanceFromCity(X, Y) == 0)
            {
                continue;
            }
            const uint8 Code = Ring.Classes[Ring.TileIndex(X, Y)];
            if (!IsLand(X, Y))
            {
                ++WaterTiles;
                bool bBesideLand = false;
                for (int32 DY = -1; DY <= 1; ++DY)
                {
                    for (int32 DX = -1; DX <= 1; ++DX)
                    {
                        // All eight neighbours count, so water that touches land only at a corner
                        // is coastal too.
                        bBesideLand |= (DX != 0 || DY != 0) && IsLand(X + DX, Y + DY);
                    }
                }
                ASSERT_EQ(Code, bBesideLand ? TileClassCoastalWater : TileClassOpenWater) << X << ", " << Y;
                continue;
            }
            ++LandTiles;
            ASSERT_GE(Code, 16) << X << ", " << Y;
            ASSERT_LE(Code, 126) << X << ", " << Y;
            // Only codes 16 to 111 carry a neighbour mask in their low four bits; from 112 up
            // those bits mean something else and must not be tested.
            if (Code >= 112)
            {
                continue;
            }
            const uint8 Mask = Code & 0x0F;
            // Each mask bit stands for one side: 1 for Y - 1, 2 for X + 1, 4 for Y + 1, 8 for X -
            // 1. A tile in the first row with code 0x23 has mask 3 and would fail here through bit
            // 1.
            EXPECT_FALSE(Y == First && (Mask & 1)) << X << ", " << Y;
            EXPECT_FALSE(X == Last && (Mask & 2)) << X << ", " << Y;
            EXPECT_FALSE(Y == Last && (Mask & 4)) << X << ", " << Y;
            EXPECT_FALSE(X == First && (Mask & 8)) << X << ", " << Y;
        }
    }
    // Without both kinds of tile one branch above would never run and the test would pass without
    // checking it.
    EXPECT_GT(WaterTiles, 0);
    EXPECT_GT(LandTiles, 0);
}

// The arithmetic of the ring is fixed to the last bit, so a faster build must give the same bytes:
// a hash of everything the ring holds for a city with coasts, a lake, hills and building tiles,
// pinned to the value of the first, straightforward implementation.
TEST(CityMapExtensionRing, KeepsItsResultsBitForBit)
{
    FCityFileData City = MakeFlatCity(3);
    for (int32 Y = 0; Y < 128; ++Y)
    {
        for (int32 X = 0; X < 128; ++X)
        {
            FCityTile& Tile = TileAt(City, X, Y);
            // The remainder is taken before the halving, so the term lies between 0 and 5 and the
            // land between 3 and 8, or 9 and 14 on the hills at high X and low Y. Tile (100, 1)
            // has 703 % 11 = 10, which gives 3 + 5 + 6 = 14.
            Tile.LandAltitude = static_cast<uint8>(3 + (X * 7 + Y * 3) % 11 / 2 + (X > 96 && Y < 40 ? 6 : 0));
            const bool bLake = (X - 80) * (X - 80) + (Y - 90) * (Y - 90) < 150;
            // The coast slants: it is 30 tiles wide at Y = 0 and vanishes at Y = 90. The last nine
            // rows are sea, and the lake is a disc about 12 tiles in radius around (80, 90).
            if (X + Y / 3 < 30 || Y > 118 || bLake)
            {
                Tile.LandAltitude = 1;
                // Water at 2 stands above the land at 1 here, so these tiles take their surface
                // level from the water.
                MakeWaterTile(Tile, 2);
            }
            else if ((X * 13 + Y * 5) % 17 == 0)
            {
                Tile.BuildingCode = 3;
            }
        }
    }
    const FBuiltCity Built = BuildRing(std::move(City), 24);
    const FCityMapExtensionRing& Ring = Built.Ring;
    uint64 Hash = 0xCBF29CE484222325ull;
    auto Add = [&Hash](const void* Data, std::size_t Bytes)
    {
        for (std::size_t Index = 0; Index < Bytes; ++Index)
        {
            // FNV-1a over single bytes, wrapping at 64 bits. Each step depends on the hash so far,
            // so swapped bytes change the result as well as altered ones.
            Hash = (Hash ^ static_cast<const uint8*>(Data)[Index]) * 0x100000001B3ull;
        }
    };
    // The order of these calls is part of the pinned value, as are the city above and the width of
    // 24. Floats are hashed by their bytes, so even 0 and -0 differ.
    Add(&Ring.WaterLevel, sizeof(Ring.WaterLevel));
    Add(Ring.Classes.data(), Ring.Classes.size());
    Add(Ring.WaterFlags.data(), Ring.WaterFlags.size());
    Add(Ring.CornerHeights.data(), Ring.CornerHeights.size() * sizeof(float));
    EXPECT_EQ(Hash, 0x64DE8028952D0256ull);
}
