/*
 * Checks three rules of the traffic actor: which tiles it clears in its building-code grid, where
 * it places a helipad slot in the world, and which city actor it reads from. The first two tests
 * build a bare actor held by a root scope and fill its grids by hand; the third needs a world,
 * because the lookup falls back to actors spawned there.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "City/Actor/UrbanexCityActor.h"
#include "OriginalData/City/CityFile.h"

#include "Engine/World/WorldTestFixture.h"

#include "Fixtures/Scopes/RootObjectScope.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(VertigyroTrafficSystemActor, ClearTileCodesClearsListedTilesInsideTheCityOnceTheGridExists)
{
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
    Traffic->ClearTileCodes({{0, 0}});
    EXPECT_TRUE(Traffic->TileBuildingCodes.empty());

    Traffic->TileBuildingCodes.assign(CityTileCount, 150);
    Traffic->ClearTileCodes({{-1, 5}, {128, 0}, {3, 2}, {127, 127}});
    EXPECT_EQ(Traffic->TileBuildingCodes[3 + CityTilesPerSide * 2], 0);
    EXPECT_EQ(Traffic->TileBuildingCodes[CityTileCount - 1], 0);
    // (-1, 5) and (128, 0) name no tile, not the tiles their indices would wrap to.
    EXPECT_EQ(Traffic->TileBuildingCodes[127 + CityTilesPerSide * 4], 150);
    // Without a bounds check, -1 + 128 * 5 = 639 = 127 + 128 * 4 and 128 + 128 * 0 = 128 would hit
    // these two.
    EXPECT_EQ(Traffic->TileBuildingCodes[CityTilesPerSide], 150);
    EXPECT_EQ(std::count(Traffic->TileBuildingCodes.begin(), Traffic->TileBuildingCodes.end(), 0), 2);
}

TEST(VertigyroTrafficSystemActor, HelipadLocationNeedsTheHeightGridAndAPadSlot)
{
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
    Traffic->HangarSiteTile = {20, 30};
    FVector Location(1.0, 2.0, 3.0);
    EXPECT_FALSE(Traffic->GetHelipadLocation(8, Location));
    // A refused call still overwrites the caller's vector with zero.
    EXPECT_EQ(Location, FVector::ZeroVector);

    Traffic->TileHeights.assign(CityTileCount, 0.0f);
    // Every pad stands at the height of the site's centre tile (21, 31).
    Traffic->TileHeights[21 + CityTilesPerSide * 31] = 250.0f;
    Traffic->CityTransform = FTransform(FRotator(0.0, 90.0, 0.0), FVector(1000.0, 0.0, 0.0));
    for (const int32 Slot : {-1, 12})
    {
        EXPECT_FALSE(Traffic->GetHelipadLocation(Slot, Location)) << Slot;
    }
    // Slot 9 is the site's origin tile moved three along x: tile (23, 30), centre (-16200, 13400)
    // in the city, turned a quarter about z.
    ASSERT_TRUE(Traffic->GetHelipadLocation(9, Location));
    // The quarter turn maps (x, y) to (-y, x), so (-16200, 13400) becomes (-13400, -16200) before
    // the shift of 1000 along x.
    EXPECT_NEAR(Location.X, 1000.0 - 13400.0, 1e-6);
    EXPECT_NEAR(Location.Y, -16200.0, 1e-6);
    EXPECT_EQ(Location.Z, 250.0);

    // A near-zero tile size is refused even for a slot that just worked.
    Traffic->EffectiveTileSize = 0.0001f;
    EXPECT_FALSE(Traffic->GetHelipadLocation(9, Location));
}

TEST(VertigyroTrafficSystemActor, CityActorIsTheSourceWhileItLivesElseTheWorldsFirst)
{
    FTestWorld World(false);
    AVertigyroTrafficSystemActor* const Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    EXPECT_EQ(Traffic->GetCityActor(), nullptr);
    AUrbanexCityActor* const First = World->SpawnActor<AUrbanexCityActor>();
    AUrbanexCityActor* const Source = World->SpawnActor<AUrbanexCityActor>();
    EXPECT_EQ(Traffic->GetCityActor(), First);
    Traffic->SourceCityActor = Source;
    EXPECT_EQ(Traffic->GetCityActor(), Source);
    Source->Destroy();
    EXPECT_EQ(Traffic->GetCityActor(), First);
    // Switching the flag off disables the world search too, although First still lives.
    Traffic->bUseActiveCityActor = false;
    EXPECT_EQ(Traffic->GetCityActor(), nullptr);
}
