#include "City/Model/Tiles/TileClassMap.h"
#include "City/Model/Terrain/CityCornerHeights.h"

#include "VertigyroRadoda/City/CityTestCities.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
std::vector<uint8> ClassMapOf(const FCityFileData& City)
{
    return BuildTileClassMap(City.Tiles, BuildCityCornerHeightGrid(City));
}

uint8 ClassAt(const std::vector<uint8>& Map, int32 X, int32 Y)
{
    return Map[X + CityTilesPerSide * Y];
}

// The code with a variant folded back to its band's code; masked codes stay as they are.
uint8 WithoutVariant(uint8 Code)
{
    return Code >= 112 ? GetTileClassBaseCode(Code) : Code;
}

// A plateau at level 20 over columns 10..20 and rows 0..7 of a city at level 3.
FCityFileData MakePlateauCity()
{
    FCityFileData City = MakeFlatCity();
    for (int32 Y = 0; Y <= 7; ++Y)
    {
        for (int32 X = 10; X <= 20; ++X)
        {
            TileAt(City, X, Y).LandAltitude = 19;
        }
    }
    return City;
}
} // namespace

TEST(TileClassCodes, FoldToBaseCodesAndBands)
{
    struct FCase
    {
        uint8 Code;
        uint8 Base;
        int32 BaseBand;
    };
    const FCase Cases[] = {
        {0, 5, 0},    {5, 5, 0},    {9, 5, 0},    {10, 10, 0},  {11, 11, 0},  {16, 16, 0},  {18, 16, 0},
        {31, 16, 0},  {32, 32, 1},  {47, 32, 1},  {63, 48, 2},  {64, 64, 3},  {80, 80, 4},  {95, 80, 4},
        {96, 96, 5},  {111, 96, 5}, {112, 16, 0}, {114, 16, 0}, {115, 32, 1}, {117, 32, 1}, {118, 48, 2},
        {120, 48, 2}, {121, 64, 3}, {123, 64, 3}, {124, 96, 5}, {126, 96, 5},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(GetTileClassBaseCode(Case.Code), Case.Base) << int(Case.Code);
        EXPECT_EQ(GetTileClassBand(GetTileClassBaseCode(Case.Code)), Case.BaseBand) << int(Case.Code);
    }
}

TEST(TileClassCodes, MaskNeighboursAreWaterForShoresAndTheBandBelowOtherwise)
{
    struct FCase
    {
        uint8 Base;
        uint8 Neighbour;
        bool bSetsBit;
    };
    const FCase Cases[] = {
        {16, 0, true},   {16, 5, true},  {16, 9, true},   {16, 10, false}, {16, 16, false}, {32, 10, false},
        {32, 15, false}, {32, 16, true}, {32, 31, true},  {32, 32, false}, {48, 47, true},  {48, 48, false},
        {64, 48, true},  {64, 63, true}, {64, 64, false}, {80, 79, true},  {96, 80, true},  {96, 96, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(IsTileClassMaskNeighbour(Case.Base, Case.Neighbour), Case.bSetsBit)
            << int(Case.Base) << " beside " << int(Case.Neighbour);
    }
}

TEST(TileClassCodes, VariantsReplaceAboutHalfOfTheMasklessBandCodes)
{
    struct FCase
    {
        uint8 Code;
        uint8 FirstVariant;
    };
    const FCase Cases[] = {{16, 112}, {32, 115}, {48, 118}, {64, 121}, {96, 124}};
    for (const FCase& Case : Cases)
    {
        int32 Kept = 0;
        std::set<uint8> Variants;
        for (int32 Y = -20; Y < 108; ++Y)
        {
            for (int32 X = -20; X < 108; ++X)
            {
                const uint8 Picked = PickTileClassVariant(Case.Code, X, Y);
                if (Picked == Case.Code)
                {
                    ++Kept;
                    continue;
                }
                ASSERT_GE(Picked, Case.FirstVariant) << int(Case.Code);
                ASSERT_LE(Picked, Case.FirstVariant + 2) << int(Case.Code);
                Variants.insert(Picked);
            }
        }
        EXPECT_NEAR(Kept / 16384.0, 0.5, 0.05) << int(Case.Code);
        EXPECT_EQ(Variants.size(), 3u) << int(Case.Code);
    }
    for (const uint8 Unchanged : {0, 5, 10, 11, 17, 33, 80, 81, 112, 126})
    {
        for (int32 X = 0; X < 64; ++X)
        {
            ASSERT_EQ(PickTileClassVariant(Unchanged, X, 3), Unchanged) << int(Unchanged);
        }
    }
}

TEST(TileClassMap, ALandOnlyCityIsOrdinaryLand)
{
    FCityFileData City = MakeFlatCity();
    TileAt(City, 50, 0).BuildingCode = 6; // a band-1 tile on the edge: no bit from beyond the city
    const std::vector<uint8> Map = ClassMapOf(City);
    ASSERT_EQ(Map.size(), static_cast<std::size_t>(CityTileCount));
    for (int32 Index = 0; Index < CityTileCount; ++Index)
    {
        if (Index != 50)
        {
            ASSERT_EQ(GetTileClassBaseCode(Map[Index]), TileClassLand) << Index;
        }
    }
    EXPECT_EQ(WithoutVariant(ClassAt(Map, 50, 0)), TileClassBand1);
    EXPECT_EQ(ClassAt(Map, 49, 0), TileClassLand + 2);
    EXPECT_EQ(ClassAt(Map, 51, 0), TileClassLand + 8);
    EXPECT_EQ(ClassAt(Map, 50, 1), TileClassLand + 1);
}

TEST(TileClassMap, BandsAndMasksOfAPlateauOnTheCityEdge)
{
    // Lowest level 96 units, highest 640: lo 46, hi 740, step 43. Plain ground lies within two steps
    // of the lowest and becomes shore; the plain tiles beside the plateau average higher and become
    // band 1 next to that shore, which keeps the plateau's rim at band 2. Band 3 needs band-2 or
    // band-3 neighbours all round; band 4 needs band-3 or band-4 neighbours, all inside the city.
    const std::vector<uint8> Map = ClassMapOf(MakePlateauCity());
    struct FCase
    {
        int32 X;
        int32 Y;
        uint8 Code;
    };
    const FCase Cases[] = {
        {40, 40, TileClassShore},        // plain ground, no water around
        {8, 3, TileClassShore},          // no water bit beside the band-1 tiles
        {9, 3, TileClassBand1 + 8},      // the shore lies at x - 1
        {9, 0, TileClassBand1 + 8},      // row 0: nothing beyond the city sets a band-1 bit
        {10, 3, TileClassLand + 8},      // the plateau's rim
        {11, 0, TileClassBand3 + 1 + 8}, // row 0: band 3 takes beyond the city as lower
        {15, 0, TileClassBand3 + 1},     // on the edge it never becomes band 4
        {19, 0, TileClassBand3 + 1 + 2}, {15, 1, TileClassBand4 + 1},
        {15, 2, TileClassBand4}, // band 4 without a mask keeps its code
        {12, 2, TileClassBand4 + 8},     {15, 5, TileClassBand4 + 4},
        {15, 6, TileClassBand3 + 4},     {15, 7, TileClassLand + 4},
        {15, 8, TileClassBand1 + 4},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(WithoutVariant(ClassAt(Map, Case.X, Case.Y)), Case.Code) << Case.X << ", " << Case.Y;
    }
}

TEST(TileClassMap, WaterAndItsShores)
{
    FCityFileData City = MakeFlatCity();
    for (int32 Y = 60; Y <= 64; ++Y)
    {
        for (int32 X = 60; X <= 64; ++X)
        {
            MakeWaterTile(TileAt(City, X, Y), 0);
        }
    }
    MakeWaterTile(TileAt(City, 1, 5), 0);
    TileAt(City, 0, 20).BuildingCode = 6;
    MakeWaterTile(TileAt(City, 1, 20), 0);
    TileAt(City, 70, 70).BuildingCode = 2;
    TileAt(City, 71, 70).BuildingCode = 4;
    const std::vector<uint8> Map = ClassMapOf(City);

    EXPECT_EQ(ClassAt(Map, 62, 62), TileClassOpenWater);
    EXPECT_EQ(ClassAt(Map, 60, 60), TileClassCoastalWater);
    EXPECT_EQ(ClassAt(Map, 62, 60), TileClassCoastalWater);
    EXPECT_EQ(ClassAt(Map, 59, 62), TileClassShore + 2);
    EXPECT_EQ(ClassAt(Map, 62, 65), TileClassShore + 1);
    EXPECT_EQ(WithoutVariant(ClassAt(Map, 65, 65)), TileClassShore); // corner neighbour only: no bit
    EXPECT_EQ(ClassAt(Map, 62, 66), TileClassBand1 + 1);

    // The city's border is left out of the shore pass, but water beside it still makes a shore.
    EXPECT_EQ(ClassAt(Map, 1, 5), TileClassCoastalWater);
    EXPECT_EQ(ClassAt(Map, 0, 5), TileClassShore + 2);
    EXPECT_EQ(WithoutVariant(ClassAt(Map, 0, 20)), TileClassBand1);

    for (const int32 X : {70, 71})
    {
        const uint8 Code = ClassAt(Map, X, 70);
        EXPECT_TRUE(Code == 10 || Code == 11) << int(Code);
    }
}

TEST(TileClassMap, IsEmptyForInputsOfAnotherSize)
{
    FCityFileData City = MakeFlatCity();
    std::vector<int16> Grid = BuildCityCornerHeightGrid(City);
    Grid.pop_back();
    EXPECT_TRUE(BuildTileClassMap(City.Tiles, Grid).empty());
}
