/*
 * IsTileOpenForUnit refuses building codes 39 to 43 and accepts their neighbours 38 and 44, a tile
 * outside the map, and any tile while the grid is empty.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "OriginalData/City/CityFile.h"

#include "Fixtures/Scopes/RootObjectScope.h"

#include <gtest/gtest.h>

TEST(VertigyroTrafficUnitTiles, JunctionPiecesAreClosedToUnits)
{
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
    EXPECT_TRUE(Traffic->IsTileOpenForUnit(3, 3)) << "before the grid exists";
    Traffic->TileBuildingCodes.assign(CityTileCount, 0);
    const struct
    {
        uint8 Code;
        bool bOpen;
    } Cases[] = {{38, true}, {39, false}, {43, false}, {44, true}, {29, true}};
    for (const auto& Case : Cases)
    {
        // The grid is stored row by row, x + 128 * y, so tile (3, 3) is entry 387.
        Traffic->TileBuildingCodes[3 + 128 * 3] = Case.Code;
        EXPECT_EQ(Traffic->IsTileOpenForUnit(3, 3), Case.bOpen) << int(Case.Code);
    }
    EXPECT_TRUE(Traffic->IsTileOpenForUnit(-1, 200)) << "outside the map";
}
