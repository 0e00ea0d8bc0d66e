#include "Traffic/VertigyroTrafficSystemActor.h"
#include "OriginalData/CityFile.h"

#include "Fixtures/RootObjectScope.h"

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
    EXPECT_EQ(Traffic->TileBuildingCodes[CityTilesPerSide], 150);
    EXPECT_EQ(std::count(Traffic->TileBuildingCodes.begin(), Traffic->TileBuildingCodes.end(), 0), 2);
}
