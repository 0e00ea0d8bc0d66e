/*
 * Checks that demolishing a building keeps its record, the tile mask, the shared instance lists
 * and the instance count in step. A building is found from any tile of its footprint, its model
 * instance is removed by moving the last instance into the gap, and rubble may be added as an
 * instance of its own. The demolished origins can then be read out, and after a rebuild they can
 * be applied again.
 */
#include "Render/Mesh/InstancedStaticMeshComponent.h"

#include "VertigyroRadoda/City/Actor/CityObjectTestCity.h"

using namespace ObjectTestCity;

namespace
{
class CityBuildingDemolitionTest : public FCityObjectTest
{
};
} // namespace

TEST_F(CityBuildingDemolitionTest, AnyTileDemolishesTheWholeBuildingOnce)
{
    // The stale entry shows that the output list is replaced, not appended to.
    std::vector<FIntPoint> Cleared = {{1, 1}};
    ASSERT_TRUE(City->DemolishBuildingAtTile(Shop.X + 1, Shop.Y + 1, Cleared, false));
    const std::vector<FIntPoint> Expected = {{10, 10}, {11, 10}, {10, 11}, {11, 11}};
    EXPECT_EQ(Cleared, Expected);
    // The record outlives the demolition: its tiles still lead to it, and bDemolished is what
    // makes a second attempt fail.
    const FCityBuildingRecord& Record = RecordAt(Shop);
    EXPECT_TRUE(Record.bDemolished);
    EXPECT_TRUE(Record.InstanceRefs.empty());
    EXPECT_EQ(Record.RubbleRef.ModelIndex, -1);
    for (const FIntPoint& Tile : Expected)
    {
        EXPECT_EQ(City->BuildingTileMask[Tile.X + 128 * Tile.Y], 0);
    }
    EXPECT_EQ(City->LastBuildingInstanceCount, 3);

    for (const FIntPoint Tile : Expected)
    {
        EXPECT_FALSE(City->DemolishBuildingAtTile(Tile.X, Tile.Y, Cleared, true));
        // A refused call empties the list as well, so the caller never sees the tiles of an
        // earlier success.
        EXPECT_TRUE(Cleared.empty());
    }
    // Two tiles off the map, an empty one, and a building that got no record because its object is
    // missing.
    for (const FIntPoint Tile : {FIntPoint(-1, 0), FIntPoint(0, 128), FIntPoint(0, 0), MissingBuilding})
    {
        EXPECT_FALSE(City->DemolishBuildingAtTile(Tile.X, Tile.Y, Cleared, true)) << Tile.X << ", " << Tile.Y;
    }
    std::vector<FIntPoint> Origins;
    City->GetDemolishedBuildingTiles(Origins);
    EXPECT_EQ(Origins, std::vector<FIntPoint>{Shop});
}

TEST_F(CityBuildingDemolitionTest, RemovingAnInstanceRepairsTheOneThatMovedIntoItsPlace)
{
    // The three houses share one model and start as its instances 0, 1 and 2, which makes the
    // index changes below easy to follow.
    const int32 HouseModel = RecordAt(Houses[0]).InstanceRefs[0].ModelIndex;
    UInstancedStaticMeshComponent* const Houses3 = City->BuildingInstanceComponents[HouseModel];
    const FVector LastLocation = RecordAt(Houses[2]).Location;

    // The first house's instance is not the last: the third house's moves into its index.
    std::vector<FIntPoint> Cleared;
    ASSERT_TRUE(City->DemolishBuildingAtTile(Houses[0].X, Houses[0].Y, Cleared, true));
    EXPECT_EQ(RecordAt(Houses[2]).InstanceRefs[0].InstanceIndex, 0);
    EXPECT_EQ(RecordAt(Houses[1]).InstanceRefs[0].InstanceIndex, 1);
    FTransform Moved;
    ASSERT_TRUE(Houses3->GetInstanceTransform(0, Moved));
    EXPECT_EQ(Moved.GetTranslation(), LastLocation);
    // Taken as a copy, so the values remain at hand for the removal further down.
    const FCityInstanceRef FirstRubble = RecordAt(Houses[0]).RubbleRef;
    EXPECT_EQ(FirstRubble.ModelIndex, City->RubbleModelIndices[0]);
    EXPECT_EQ(FirstRubble.InstanceIndex, 0);

    // The second house's instance is now the last: nothing moves.
    ASSERT_TRUE(City->DemolishBuildingAtTile(Houses[1].X, Houses[1].Y, Cleared, true));
    EXPECT_EQ(RecordAt(Houses[2]).InstanceRefs[0].InstanceIndex, 0);
    EXPECT_EQ(Houses3->GetInstanceCount(), 1);
    EXPECT_EQ(RecordAt(Houses[1]).RubbleRef.InstanceIndex, 1);

    // Removing the first rubble moves the second house's rubble into its place.
    FCityInstanceRef Ref = FirstRubble;
    City->RemoveBuildingInstance(Ref);
    EXPECT_EQ(Ref.ModelIndex, -1);
    EXPECT_EQ(RecordAt(Houses[1]).RubbleRef.InstanceIndex, 0);
    EXPECT_EQ(City->BuildingInstanceComponents[FirstRubble.ModelIndex]->GetInstanceCount(), 1);
    // Rubble counts as an instance. Both demolitions swapped a house for rubble and left the count
    // at 4; removing one rubble makes it 3: the shop, the third house and the second house's
    // rubble.
    EXPECT_EQ(City->LastBuildingInstanceCount, 3);

    // A reference outside the owner lists removes nothing.
    for (FCityInstanceRef Bad : {FCityInstanceRef{HouseModel, 1}, FCityInstanceRef{99, 0}, FCityInstanceRef{-1, 0}})
    {
        City->RemoveBuildingInstance(Bad);
        EXPECT_EQ(Bad.ModelIndex, -1);
    }
    EXPECT_EQ(City->LastBuildingInstanceCount, 3);
}

TEST_F(CityBuildingDemolitionTest, ASavedListIsRestoredAfterARebuildSkippingWhatIsNotABuilding)
{
    std::vector<FIntPoint> Cleared;
    ASSERT_TRUE(City->DemolishBuildingAtTile(Houses[2].X, Houses[2].Y, Cleared, false));
    ASSERT_TRUE(City->DemolishBuildingAtTile(Shop.X, Shop.Y, Cleared, false));
    std::vector<FIntPoint> Saved;
    City->GetDemolishedBuildingTiles(Saved);
    // Record order, not demolition order.
    EXPECT_EQ(Saved, (std::vector<FIntPoint>{Shop, Houses[2]}));

    City->RebuildCity();
    EXPECT_EQ(City->LastBuildingInstanceCount, 4);
    // An empty tile in the middle and one off the map at the end: neither may stop the entries
    // around it, and neither adds to the cleared tiles.
    Saved.insert(Saved.begin() + 1, FIntPoint(0, 0));
    Saved.push_back(FIntPoint(300, 5));
    City->DemolishBuildingsFromList(Saved, Cleared);
    const std::vector<FIntPoint> Expected = {{10, 10}, {11, 10}, {10, 11}, {11, 11}, Houses[2]};
    EXPECT_EQ(Cleared, Expected);
    // Restored demolitions leave rubble.
    EXPECT_EQ(RecordAt(Shop).RubbleRef.ModelIndex, City->RubbleModelIndices[1]);
    EXPECT_EQ(RecordAt(Houses[2]).RubbleRef.ModelIndex, City->RubbleModelIndices[0]);
    EXPECT_FALSE(RecordAt(Houses[0]).bDemolished);
}
