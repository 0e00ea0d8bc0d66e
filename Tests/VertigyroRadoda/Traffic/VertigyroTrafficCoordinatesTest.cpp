/*
 * Checks the traffic actor's conversions between world points, city tiles and original integer
 * units, and its search for a free tile. The tests call no rebuild: they write the actor's public
 * grids, CityTransform and EffectiveTileSize directly, then query it, so each query depends on
 * exactly the state set just above it. WorldToTile is the reference here, since both the tile
 * locator and the tile round trip are checked against it. The last test also watches the actor's
 * random stream, because the number of draws is part of the expected behaviour.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Traffic/Grid/TrafficTileLocator.h"

#include "OriginalData/City/CityFile.h"

#include "Fixtures/Scopes/RootObjectScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// One WorldToTile query and its answer; a point outside the map expects -1 for both indexes.
struct FTileCase
{
    const char* Name;
    FVector World;
    bool bInside;
    int32 X;
    int32 Y;
};

// WorldToTile refuses each point while TilePeopleClasses is empty, so the grid has to be filled
// before any coordinate query. Roots holds the new actor for the length of the test.
AVertigyroTrafficSystemActor* MakeGridded(FRootObjectScope& Roots)
{
    AVertigyroTrafficSystemActor* Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
    Traffic->TilePeopleClasses.assign(CityTileCount, 1);
    return Traffic;
}
} // namespace

TEST(VertigyroTrafficCoordinates, WorldToTileAnswersTheTileUnderThePointOrOutside)
{
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = MakeGridded(Roots);
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    // With 400 cm tiles the map spans -25600 to 25600 on both axes. Column is floor((x + 25600) /
    // 400) and row is floor((25600 - y) / 400), so rows grow towards negative y: y = 25200 gives
    // 400 / 400 = row 1.
    const FTileCase Identity[] = {
        {"centre of the map is a boundary: larger index", {0.0, 0.0, 0.0}, true, 64, 64},
        {"west edge", {-25600.0, 25599.0, 0.0}, true, 0, 0},
        {"just west of the map", {-25600.001, 0.0, 0.0}, false, -1, -1},
        {"south-east corner tile", {25599.9, -25599.9, 0.0}, true, 127, 127},
        {"east edge belongs outside", {25600.0, 0.0, 0.0}, false, -1, -1},
        {"y boundary goes to the larger row", {100.0, 25200.0, 0.0}, true, 64, 1},
        {"not a number", {NaN, 0.0, 0.0}, false, -1, -1},
        {"far beyond any integer", {1e300, 0.0, 0.0}, false, -1, -1},
    };
    for (const FTileCase& Case : Identity)
    {
        // Neither 7 is an expected answer, so a call that leaves the outputs untouched fails, also
        // for points outside.
        int32 X = 7;
        int32 Y = 7;
        EXPECT_EQ(Traffic->WorldToTile(Case.World, X, Y), Case.bInside) << Case.Name;
        EXPECT_EQ(X, Case.X) << Case.Name;
        EXPECT_EQ(Y, Case.Y) << Case.Name;
    }

    // Turned a quarter about z, twice the size, moved: tile (64, 64)'s corner is at the translation.
    Traffic->CityTransform = FTransform(FRotator(0.0, 90.0, 0.0), FVector(1000.0, 2000.0, 0.0), FVector(2.0));
    int32 X = -1;
    int32 Y = -1;
    // Local (+300, +500) -> world (1000 - 1000, 2000 + 600).
    ASSERT_TRUE(Traffic->WorldToTile(FVector(0.0, 2600.0, 0.0), X, Y));
    // (300 + 25600) / 400 = 64.75 gives column 64, and (25600 - 500) / 400 = 62.75 gives row 62.
    EXPECT_EQ(X, 64);
    EXPECT_EQ(Y, 62);

    // An axis scaled to nothing reads as local 0 on it, not as a division by zero.
    Traffic->CityTransform = FTransform(FRotator::ZeroRotator, FVector::ZeroVector, FVector(0.0, 1.0, 1.0));
    ASSERT_TRUE(Traffic->WorldToTile(FVector(99999.0, -500.0, 0.0), X, Y));
    // Local x = 0 is column 64 however far away the world x is; y = -500 gives 26100 / 400 =
    // 65.25, row 65.
    EXPECT_EQ(X, 64);
    EXPECT_EQ(Y, 65);

    // The origin is the map's centre at any tile size, so a false answer here means the size
    // itself is refused.
    Traffic->EffectiveTileSize = 0.0001f;
    EXPECT_FALSE(Traffic->WorldToTile(FVector::ZeroVector, X, Y));
    Traffic->EffectiveTileSize = 400.0f;
    Traffic->TilePeopleClasses.clear();
    EXPECT_FALSE(Traffic->WorldToTile(FVector::ZeroVector, X, Y));
    EXPECT_EQ(Traffic->GetPeopleTileClassAt(FVector::ZeroVector), -1);
}

TEST(VertigyroTrafficCoordinates, TheStepsTileLocatorFindsTheTilesWorldToTileFinds)
{
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = MakeGridded(Roots);
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const FTransform Transforms[] = {
        FTransform::Identity,
        FTransform(FRotator(0.0, 30.0, 0.0), FVector(-700.0, 50.0, 9.0), FVector(1.5, 0.5, 2.0)),
        FTransform(FRotator(10.0, -135.0, 5.0), FVector(3000.0, -2000.0, 400.0), FVector(2.0)),
        FTransform(FRotator::ZeroRotator, FVector::ZeroVector, FVector(0.0, 1.0, 1.0)),
    };
    for (const FTransform& Transform : Transforms)
    {
        Traffic->CityTransform = Transform;
        const FTrafficTileLocator Locator(Transform, Traffic->EffectiveTileSize);
        // Counts only the points that both sides place inside. Without the check after the loops,
        // a transform that put every point outside would pass without comparing a single index.
        int32 Agreed = 0;
        // Points off the tile corners, inside and well beyond the map, plus one not finite.
        for (double X = -80000.0; X <= 80000.0; X += 1237.3)
        {
            for (double Y = -80000.0; Y <= 80000.0; Y += 1111.1)
            {
                for (const FVector& Point : {FVector(X, Y, 250.0), FVector(NaN, Y, 0.0)})
                {
                    int32 ExpectedX = -1, ExpectedY = -1, FoundX = -1, FoundY = -1;
                    const bool bExpected = Traffic->WorldToTile(Point, ExpectedX, ExpectedY);
                    ASSERT_EQ(Locator.Locate(Point, FoundX, FoundY), bExpected) << Point.ToString();
                    // For a point outside, only the two return values have to match; the indexes
                    // are not compared.
                    if (bExpected)
                    {
                        ASSERT_EQ(FoundX, ExpectedX) << Point.ToString();
                        ASSERT_EQ(FoundY, ExpectedY) << Point.ToString();
                        ++Agreed;
                    }
                }
            }
        }
        EXPECT_GT(Agreed, 1000) << "most points fall inside the map";
    }
}

TEST(VertigyroTrafficCoordinates, TileToWorldAndBackThroughATransform)
{
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = MakeGridded(Roots);
    Traffic->TileHeights.assign(CityTileCount, 0.0f);
    // Grids are stored row by row, so tile (3, 5) is entry 3 + 5 * 128 = 643.
    Traffic->TileHeights[3 + 5 * CityTilesPerSide] = 321.0f;
    Traffic->CityTransform = FTransform(FRotator(0.0, 30.0, 0.0), FVector(-700.0, 50.0, 9.0), FVector(1.5));
    FVector World;
    ASSERT_TRUE(Traffic->TileToWorld(3, 5, World));
    // TileHeights already holds world heights. Had the transform been applied to it, the result
    // would be 321 * 1.5 + 9 = 490.5.
    EXPECT_EQ(World.Z, 321.0);
    int32 X = -1;
    int32 Y = -1;
    ASSERT_TRUE(Traffic->WorldToTile(World, X, Y));
    EXPECT_EQ(X, 3);
    EXPECT_EQ(Y, 5);
    float Height = 0.0f;
    ASSERT_TRUE(Traffic->GetTerrainHeightAt(World, Height));
    EXPECT_EQ(Height, 321.0f);

    // One column before the first and one row past the last. World still holds the position of
    // tile (3, 5) at the first pass, so the zero vector must have been written by the failing
    // call.
    for (const FIntPoint Outside : {FIntPoint(-1, 0), FIntPoint(0, 128)})
    {
        EXPECT_FALSE(Traffic->TileToWorld(Outside.X, Outside.Y, World));
        EXPECT_EQ(World, FVector::ZeroVector);
    }
}

TEST(VertigyroTrafficCoordinates, OriginalUnitsAreSixPointTwoFiveCentimetresOnTurnedAxes)
{
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = MakeGridded(Roots);
    EXPECT_EQ(Traffic->GetOriginalUnitScale(), 6.25f);
    // 65536 stands for one original unit, which is 6.25 cm at the default tile size; original y is
    // the world's height.
    EXPECT_EQ(Traffic->OriginalToWorld(0, 65536, 0), FVector(0.0, 0.0, 6.25));
    // X runs along local -Y, Z along local -X.
    EXPECT_EQ(Traffic->OriginalToWorld(65536, 0, -131072), FVector(12.5, -6.25, 0.0));
    // Starting from 1 makes the zeros expected below prove that all outputs are written.
    int32 X = 1;
    int32 Y = 1;
    int32 Z = 1;
    Traffic->WorldToOriginal(FVector(-6.25, 0.0, 0.0), X, Y, Z);
    EXPECT_EQ(X, 0);
    EXPECT_EQ(Y, 0);
    EXPECT_EQ(Z, 65536);
    // Truncated toward zero, and the most negative value converts without overflowing.
    Traffic->WorldToOriginal(FVector(0.0, 0.0, -0.00015), X, Y, Z);
    // -0.00015 / 6.25 * 65536 is about -1.57, which truncates to -1; rounding down would give -2.
    EXPECT_EQ(Y, -1);
    // World y is the negated original x, and negating MIN_int32 within 32 bits would overflow. The
    // sign has to change after widening for y to come out positive.
    const FVector Extreme = Traffic->OriginalToWorld(MIN_int32, 0, 0);
    EXPECT_GT(Extreme.Y, 0.0);

    // Offsets are scaled and turned but not moved.
    Traffic->CityTransform = FTransform(FRotator(0.0, 90.0, 0.0), FVector(5000.0, 0.0, 0.0), FVector(2.0));
    // Original z of -65536 is local x = 6.25; doubled and turned a quarter it becomes world y =
    // 12.5. The translation of 5000 must not appear.
    const FVector Offset = Traffic->OriginalToWorld(0, 0, -65536);
    EXPECT_NEAR(Offset.X, 0.0, 1e-9);
    EXPECT_NEAR(Offset.Y, 12.5, 1e-9);
    Traffic->WorldToOriginal(Offset, X, Y, Z);
    // Truncation may lose the last unit to the rotation's rounding.
    EXPECT_NEAR(Z, -65536, 1);

    FVector2D Direction;
    // The input has length 3 and the city is scaled by 2, yet the result has length 1.
    ASSERT_TRUE(Traffic->WorldDirectionToCity(FVector(0.0, 3.0, 0.0), Direction));
    // World +y is local +x: growing tile x.
    EXPECT_NEAR(Direction.X, 1.0, 1e-9);
    EXPECT_NEAR(Direction.Y, 0.0, 1e-9);
    // A purely vertical direction has no heading on the map, so the call fails.
    EXPECT_FALSE(Traffic->WorldDirectionToCity(FVector(0.0, 0.0, 5.0), Direction));
}

TEST(VertigyroTrafficCoordinates, FreeTilesComeFromTheNearestRingWithOneDraw)
{
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
    int32 X = 0;
    int32 Y = 0;
    Traffic->TileBuildingCodes.assign(CityTileCount, 113);
    Traffic->TileWaterFlags.assign(CityTileCount, 0);
    const int32 SeedBefore = Traffic->TrafficRandom.GetCurrentSeed();
    // With no free tile on the map the search returns the start tile, reports failure and leaves
    // the random stream alone.
    EXPECT_FALSE(Traffic->FindFreeTileNear(100, 100, X, Y));
    EXPECT_EQ(X, 100);
    EXPECT_EQ(Y, 100);
    EXPECT_EQ(Traffic->TrafficRandom.GetCurrentSeed(), SeedBefore);

    // Ring 1 holds two free tiles, listed row by row; ring 2 one more that must not be chosen.
    auto Free = [Traffic](int32 TileX, int32 TileY) { Traffic->TileBuildingCodes[TileX + TileY * 128] = 0; };
    Free(101, 99);
    Free(99, 101);
    Free(100, 98);
    // A tile needs both code 0 and no water flag to count as free, so this removes (99, 101) from
    // ring 1.
    Traffic->TileWaterFlags[99 + 101 * 128] = 1;
    Free(102, 101);
    // Copied before the search, then advanced by one GetFraction: equal seeds afterwards prove
    // exactly one draw, even though ring 1 offers a single candidate.
    FRandomStream Copy = Traffic->TrafficRandom;
    ASSERT_TRUE(Traffic->FindFreeTileNear(100, 100, X, Y));
    EXPECT_EQ(X, 101) << "the water tile is not free, so ring 1 has one candidate";
    EXPECT_EQ(Y, 99);
    Copy.GetFraction();
    EXPECT_EQ(Traffic->TrafficRandom.GetCurrentSeed(), Copy.GetCurrentSeed());

    // A cleared tile is free, and ring 0 still draws.
    Traffic->ClearTileCodes({{100, 100}});
    ASSERT_TRUE(Traffic->FindFreeTileNear(100, 100, X, Y));
    EXPECT_EQ(X, 100);
    EXPECT_EQ(Y, 100);
    // Copy was level with the actor's stream after the first search, so one more step checks the
    // second search alone.
    Copy.GetFraction();
    EXPECT_EQ(Traffic->TrafficRandom.GetCurrentSeed(), Copy.GetCurrentSeed());
}
