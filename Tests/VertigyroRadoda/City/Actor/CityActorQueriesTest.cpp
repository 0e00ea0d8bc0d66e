/*
 * Checks what the city actor answers about a location or tile: ground height, water level,
 * building bounds, geometry hits and the map panel's copy of the tiles. Most tests overwrite the
 * actor's grids after the fixture has built the city, so the expected numbers can be worked out by
 * hand. Two row widths run through the code: corner grids hold 129 entries a row and tile grids
 * 128, both indexed as x + width * y.
 */
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "VertigyroRadoda/City/Actor/CityObjectTestCity.h"

#include <limits>

using namespace ObjectTestCity;

namespace
{
class CityActorQueriesTest : public FCityObjectTest
{
protected:
    // A point of tile (X, Y) at fractions (Fx, Fy) of the tile, in the city's (untransformed) space.
    static FVector PointInTile(int32 X, int32 Y, double Fx, double Fy, double Z = 0.0)
    {
        // Tiles are 400 cm wide and the 128 x 128 map is centred on the origin, so half its side
        // is 64 * 400 = 25600 cm. Tile y grows towards negative engine Y: the centre of tile (5,
        // 5) is at (-23400, 23400).
        return FVector((X + Fx) * 400.0 - 64.0 * 400.0, 64.0 * 400.0 - (Y + Fy) * 400.0, Z);
    }
};
} // namespace

TEST_F(CityActorQueriesTest, GroundSampleUsesTheTileTriangles)
{
    // Tile (5, 5): h00 = 600, h10 = 700, h11 = 640, h01 = 900.
    City->CornerHeightsCm[5 + 129 * 5] = 600.0f;
    City->CornerHeightsCm[6 + 129 * 5] = 700.0f;
    City->CornerHeightsCm[6 + 129 * 6] = 640.0f;
    City->CornerHeightsCm[5 + 129 * 6] = 900.0f;
    struct FCase
    {
        FVector Location;
        bool bHit;
        float Height;
    };
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    // The tile is split along the diagonal from h00 to h11. Its centre lies on that edge, giving
    // (600 + 640) / 2 = 620, where a blend of all four corners would give 710. At (0.25, 0.75) the
    // triangle with h01 gives 600 + 0.25 * (640 - 900) + 0.75 * (900 - 600) = 760. At (0.75, 0.25)
    // the one with h10 gives 600 + 0.75 * 100 - 0.25 * 60 = 660.
    const FCase Cases[] = {
        {PointInTile(5, 5, 0.5, 0.5), true, 620.0f},   {PointInTile(5, 5, 0.25, 0.75), true, 760.0f},
        {PointInTile(5, 5, 0.75, 0.25), true, 660.0f}, {PointInTile(-1, 5, 0.5, 0.5), false, 0.0f},
        {FVector(NaN, 0.0, 0.0), false, 0.0f},         {FVector(1e30, -1e30, 0.0), false, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        // Height and tile start at values no case expects, so a hit that leaves either unwritten
        // fails.
        float Height = -1.0f;
        uint8 Class = 255;
        FIntPoint Tile(-1, -1);
        EXPECT_EQ(City->SampleGroundAtLocation(Case.Location, Height, Class, &Tile), Case.bHit)
            << Case.Location.X << ", " << Case.Location.Y;
        if (Case.bHit)
        {
            EXPECT_FLOAT_EQ(Height, Case.Height);
            EXPECT_EQ(Tile, FIntPoint(5, 5));
            EXPECT_EQ(Class, City->TileClassMap[5 + 128 * 5]);
        }
    }

    // The actor's own transform carries the answer into the world.
    City->GetRootComponent()->SetWorldLocation(FVector(1000.0, 0.0, 50.0));
    float Height = 0.0f;
    uint8 Class = 0;
    ASSERT_TRUE(City->SampleGroundAtLocation(PointInTile(5, 5, 0.5, 0.5) + FVector(1000.0, 0.0, 0.0), Height, Class));
    // The actor's 50 cm lift is added to the local height of 620; its x shift is undone before the
    // tile is looked up.
    EXPECT_FLOAT_EQ(Height, 670.0f);

    // One entry short of 129 * 129, the whole grid is refused, although the queried point still
    // lies on the map.
    City->CornerHeightsCm.pop_back();
    EXPECT_FALSE(City->SampleGroundAtLocation(PointInTile(5, 5, 0.5, 0.5), Height, Class));
}

TEST_F(CityActorQueriesTest, WaterWeightAndFlatWaterInLowPowerMode)
{
    City->ShoreFactors.assign(129 * 129, 0.0f);
    City->ShoreFactors[20 + 129 * 20] = 1.0f;
    // The lone 1 is one of this tile's four corners, and each weighs a quarter at the centre.
    // Fraction 1.0 of tile 19 lies on grid line x = 20, halfway between corners (20, 19) and (20,
    // 20), hence 0.5.
    EXPECT_FLOAT_EQ(City->SampleWaterGrid(PointInTile(20, 20, 0.5, 0.5)), 0.25f);
    EXPECT_FLOAT_EQ(City->SampleWaterGrid(PointInTile(19, 19, 1.0, 0.5)), 0.5f);
    EXPECT_FLOAT_EQ(City->SampleWaterGrid(PointInTile(-1, 20, 0.5, 0.5)), 0.0f);

    City->ShoreFactors.assign(129 * 129, 1.0f);
    City->WaterWaveAmplitude = 28.0f;
    bool bAnyWave = false;
    // A wave may cross zero at a single point, so one non-zero height among the eight is enough.
    for (int32 X = 0; X < 8; ++X)
    {
        bAnyWave |= City->GetWaterSurfaceHeight(PointInTile(X, 3, 0.3, 0.7)) != 0.0f;
    }
    EXPECT_TRUE(bAnyWave);
    SetLowPowerMode(true);
    for (int32 X = 0; X < 8; ++X)
    {
        EXPECT_EQ(City->GetWaterSurfaceHeight(PointInTile(X, 3, 0.3, 0.7)), 0.0f);
    }
    // The mode is not part of the fixture, so it is switched back here; the checks above use
    // EXPECT, which lets this line run after a failure too.
    SetLowPowerMode(false);
}

TEST_F(CityActorQueriesTest, BuildingsStandingDemolishedAndAsRubble)
{
    FBox Box;
    ASSERT_TRUE(City->GetBuildingBoundsAtTile(Houses[0].X, Houses[0].Y, Box));
    const FVector Top((Box.Min.X + Box.Max.X) / 2.0, (Box.Min.Y + Box.Max.Y) / 2.0, Box.Max.Z);
    // There is a little slack above the roof: 5 cm over it still counts as inside, 11 cm does not.
    EXPECT_TRUE(City->IsLocationInsideBuilding(Top + FVector(0.0, 0.0, 5.0), 32.0f));
    EXPECT_FALSE(City->IsLocationInsideBuilding(Top + FVector(0.0, 0.0, 11.0), 32.0f));
    // The margin widens x and y only.
    EXPECT_TRUE(City->IsLocationInsideBuilding(FVector(Box.Max.X + 30.0, Top.Y, Top.Z), 32.0f));
    EXPECT_FALSE(City->IsLocationInsideBuilding(FVector(Box.Max.X + 30.0, Top.Y, Top.Z), -5.0f));
    EXPECT_FALSE(City->IsLocationInsideBuilding(FVector(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0), 32.0f));

    const FVector OverShop = PointInTile(Shop.X, Shop.Y, 0.5, 0.5);
    const FVector OverRoad = PointInTile(60, 60, 0.5, 0.5);
    const UPrimitiveComponent* Merged = City->OriginalMeshComponent;
    const UPrimitiveComponent* HouseModel =
        City->BuildingInstanceComponents[RecordAt(Houses[0]).InstanceRefs[0].ModelIndex];
    // A hit on the merged mesh counts only where the tile has a standing building, whereas a hit
    // on a house model's component counts at any location, even over the empty tile (60, 60).
    EXPECT_TRUE(City->IsCityGeometryHit(Merged, OverShop));
    EXPECT_FALSE(City->IsCityGeometryHit(Merged, OverRoad));
    EXPECT_TRUE(City->IsCityGeometryHit(HouseModel, OverRoad));
    EXPECT_FALSE(City->IsCityGeometryHit(City->TerrainMeshComponent, OverShop));
    EXPECT_FALSE(City->IsCityGeometryHit(nullptr, OverShop));
    EXPECT_TRUE(City->IsTerrainComponent(City->TerrainMeshComponent));
    EXPECT_FALSE(City->IsTerrainComponent(Merged));

    std::vector<FIntPoint> Cleared;
    ASSERT_TRUE(City->DemolishBuildingAtTile(Shop.X, Shop.Y, Cleared, true));
    ASSERT_TRUE(City->DemolishBuildingAtTile(Houses[1].X, Houses[1].Y, Cleared, false));
    // Both the origin and the far corner must answer alike, because rubble belongs to the whole
    // footprint.
    for (const FIntPoint& Tile : {Shop, Shop + FIntPoint(1, 1)})
    {
        EXPECT_FALSE(City->HasStandingBuildingAtTile(Tile.X, Tile.Y));
        EXPECT_TRUE(City->HasRubbleAtTile(Tile.X, Tile.Y));
        EXPECT_FALSE(City->GetBuildingBoundsAtTile(Tile.X, Tile.Y, Box));
    }
    EXPECT_FALSE(City->IsCityGeometryHit(Merged, OverShop));
    EXPECT_FALSE(City->HasStandingBuildingAtTile(Houses[1].X, Houses[1].Y));
    EXPECT_FALSE(City->HasRubbleAtTile(Houses[1].X, Houses[1].Y));
    EXPECT_TRUE(City->HasStandingBuildingAtTile(Houses[2].X, Houses[2].Y));
    EXPECT_FALSE(City->HasStandingBuildingAtTile(-1, 0));
    EXPECT_FALSE(City->HasRubbleAtTile(0, 128));
}

TEST_F(CityActorQueriesTest, MapPanelBands)
{
    // A band is the height divided by 64 and rounded down: 63 gives 0, 128 gives 2, 959 gives 14
    // and 960 gives 15. In the first row an index means the same x in the corner grid and the tile
    // grid.
    City->CornerHeightGrid[0] = 63;
    City->CornerHeightGrid[1] = 959;
    City->CornerHeightGrid[2] = 960;
    City->CornerHeightGrid[3] = 128;
    std::vector<uint8> Classes;
    std::vector<uint8> Bands;
    ASSERT_TRUE(City->CopyTileMapForMapPanel(Classes, Bands));
    EXPECT_EQ(Classes, City->TileClassMap);
    ASSERT_EQ(Bands.size(), 16384u);
    EXPECT_EQ(Bands[0], 0);
    EXPECT_EQ(Bands[1], 14);
    EXPECT_EQ(Bands[2], 15);
    EXPECT_EQ(Bands[3], 2);
    City->TileClassMap.clear();
    EXPECT_FALSE(City->CopyTileMapForMapPanel(Classes, Bands));
}
