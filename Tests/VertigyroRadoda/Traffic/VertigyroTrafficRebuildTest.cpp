/*
 * Checks what RebuildSpawnData makes of a city: road and pedestrian nodes, links, tile heights,
 * station sites and the state left after a failure. The fixture tests write a small city file tile
 * by tile and have an actor read it without a city actor, so each expected number follows from the
 * few tiles set. The later tests use a test world, where the traffic actor is handed a file, takes
 * the spawned city actor as its source, or is created by starting the game mode. City data and
 * settings go in before the rebuild, because the node and tile arrays queried afterwards are
 * filled there.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Mesh/CityDeckPlane.h"
#include "City/Model/Tiles/HangarSite.h"
#include "Game/Loading/VertigyroLoadingScreen.h"
#include "Game/Loading/VertigyroLoadingSubsystem.h"
#include "Game/VertigyroGameMode.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "OriginalData/City/CityFile.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "World/GameplayStatics.h"

#include "Engine/World/WorldTestFixture.h"

#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Traffic/FixtureCityTrafficGraph.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Tile size in centimetres of a default actor; the test that sets TileSize to 200 does not use the
// helpers below.
constexpr double T = 400.0;

// Local x of a column's centre: column 5 gives 5.5 * 400 - 25600 = -23400.
double CentreX(double X)
{
    return (X + 0.5) * T - 64.0 * T;
}
// Rows grow towards negative y, so the sign is the reverse of CentreX: row 5 gives 25600 - 2200 =
// 23400.
double CentreY(double Y)
{
    return 64.0 * T - (Y + 0.5) * T;
}

// Holds one city writer for each test. Tiles must be set on Writer before Rebuild is called, since
// the actor sees only the file saved at that moment.
class VertigyroTrafficRebuildTest : public testing::Test
{
protected:
    // Rebuilds a traffic actor of its own from the writer's city, without a city actor.
    AVertigyroTrafficSystemActor* Rebuild()
    {
        // The path is the same for each call, so a second Rebuild in one test would write over the
        // first city.
        const std::string Path = Folder.File("cities/test.ux2");
        // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in
        // a function that returns a pointer.
        EXPECT_TRUE(Writer.SaveToFile(Path));
        AVertigyroTrafficSystemActor* Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
        Traffic->bUseActiveCityActor = false;
        Traffic->CityFile.FilePath = Path;
        EXPECT_TRUE(Traffic->RebuildSpawnData()) << Traffic->LastLoadError;
        return Traffic;
    }

    // Gives null for a tile without a road node. The pointer leads into the actor's RoadNodes
    // vector, so it must not be kept across another rebuild.
    static const FVertigyroTrafficNode* RoadNodeAt(const AVertigyroTrafficSystemActor& Traffic, int32 X, int32 Y)
    {
        const auto Found = Traffic.RoadNodeByTile.find(FIntPoint(X, Y));
        return Found == Traffic.RoadNodeByTile.end() ? nullptr : &Traffic.RoadNodes[Found->second];
    }

    FTemporaryFolder Folder;
    FCityFileWriter Writer;
    FRootObjectScope Roots;
};
} // namespace

TEST_F(VertigyroTrafficRebuildTest, RoadNodesSitOnTheirPiecesAndLinkWhereBothPiecesJoin)
{
    Writer.SetBuilding(5, 5, 29);
    Writer.SetBuilding(7, 5, 35);
    Writer.SetBuilding(9, 5, 73);
    // A T junction open up, down and west, with a piece to its east it does not join.
    Writer.SetBuilding(20, 10, 39);
    Writer.SetBuilding(19, 10, 29);
    Writer.SetBuilding(20, 9, 30);
    Writer.SetBuilding(20, 11, 30);
    Writer.SetBuilding(21, 10, 29);
    // Side by side but pointing past each other.
    Writer.SetBuilding(30, 30, 29);
    Writer.SetBuilding(31, 30, 30);
    AVertigyroTrafficSystemActor* Traffic = Rebuild();
    // Each of the ten road tiles set above yields one node, whether or not it links to another.
    EXPECT_EQ(Traffic->RoadNodeCount, 10);
    // Land level 0 with H = 200 puts the ground at 200.
    const FVertigyroTrafficNode* Straight = RoadNodeAt(*Traffic, 5, 5);
    ASSERT_NE(Straight, nullptr);
    // Nodes stand 10 cm above the surface: 200 + 10 = 210.
    EXPECT_EQ(Straight->LocalPosition, FVector(CentreX(5), CentreY(5), 210.0));
    const FVertigyroTrafficNode* Bend = RoadNodeAt(*Traffic, 7, 5);
    ASSERT_NE(Bend, nullptr);
    // This bend's node is moved a quarter of a tile, 100 cm, from the tile's centre on both axes.
    EXPECT_EQ(Bend->LocalPosition, FVector(CentreX(7) - 100.0, CentreY(5) - 100.0, 210.0));
    const FVertigyroTrafficNode* Raised = RoadNodeAt(*Traffic, 9, 5);
    ASSERT_NE(Raised, nullptr);
    // Code 73 stands one height step above the ground: 200 + 200 + 10.
    EXPECT_EQ(Raised->LocalPosition.Z, 410.0);

    const FVertigyroTrafficNode* Junction = RoadNodeAt(*Traffic, 20, 10);
    ASSERT_NE(Junction, nullptr);
    // Links holds indexes into RoadNodes, and the order is checked too: up, down, then west. The
    // piece at (21, 10) is missing because the junction has no opening to the east.
    const std::vector<int32> Expected = {Traffic->RoadNodeByTile.at({20, 9}), Traffic->RoadNodeByTile.at({20, 11}),
                                         Traffic->RoadNodeByTile.at({19, 10})};
    EXPECT_EQ(Junction->Links, Expected);
    EXPECT_TRUE(RoadNodeAt(*Traffic, 21, 10)->Links.empty());
    // The piece at (30, 30) runs east to west and its neighbour north to south, so only one of the
    // two opens on their shared edge. One open side is not enough for a link.
    EXPECT_TRUE(RoadNodeAt(*Traffic, 30, 30)->Links.empty());
    EXPECT_TRUE(RoadNodeAt(*Traffic, 31, 30)->Links.empty());
}

TEST_F(VertigyroTrafficRebuildTest, OneBuildingOnePedestrianNodeAtItsFootprintsCentre)
{
    constexpr uint8 Works = 180;
    constexpr uint8 Shop = 150;
    // The building class decides the footprint's side, so the block sizes below are right only
    // while these two codes keep classes 3 and 2.
    ASSERT_EQ(GetBuildingCodeClass(Works), 3);
    ASSERT_EQ(GetBuildingCodeClass(Shop), 2);
    for (int32 J = 0; J < 3; ++J)
    {
        for (int32 I = 0; I < 3; ++I)
        {
            Writer.SetBuilding(10 + I, 20 + J, Works);
        }
    }
    for (int32 J = 0; J < 2; ++J)
    {
        for (int32 I = 0; I < 2; ++I)
        {
            Writer.SetBuilding(40 + I, 60 + J, Shop);
        }
    }
    AVertigyroTrafficSystemActor* Traffic = Rebuild();
    // Looked up by the block's top left tile; the loop below shows that all nine tiles lead to the
    // same node.
    const int32 WorksNode = Traffic->PedestrianNodeByTile.at({10, 20});
    const FVertigyroTrafficNode& Node = Traffic->PedestrianNodes[WorksNode];
    EXPECT_EQ(Node.FootprintSide, 3);
    // The middle tile of the block starting at (10, 20) is (11, 21).
    EXPECT_EQ(Node.LocalPosition, FVector(CentreX(11), CentreY(21), 210.0));
    for (int32 J = 0; J < 3; ++J)
    {
        for (int32 I = 0; I < 3; ++I)
        {
            EXPECT_EQ(Traffic->PedestrianNodeByTile.at({10 + I, 20 + J}), WorksNode);
        }
    }
    // Looked up by the tile furthest from the block's first one, which must still find the shared
    // node.
    const FVertigyroTrafficNode& ShopNode = Traffic->PedestrianNodes[Traffic->PedestrianNodeByTile.at({41, 61})];
    // A 2 x 2 node stands on the corner its four tiles share.
    EXPECT_EQ(ShopNode.LocalPosition.X, 41.0 * T - 64.0 * T);
    EXPECT_EQ(ShopNode.LocalPosition.Y, 64.0 * T - 61.0 * T);
    // Thirteen building tiles give two nodes, one for each building.
    EXPECT_EQ(Traffic->PedestrianNodeCount, 2);
}

TEST_F(VertigyroTrafficRebuildTest, WaterTilesStandAtTheirWaterLevelAndLandAtItsOwn)
{
    // The last two arguments are the land level and the water level. Tile (51, 50) gets the same
    // levels as (50, 50) but no water terrain, which separates the effect of the two calls.
    Writer.SetAltitude(50, 50, 2, 5);
    Writer.SetTerrain(50, 50, 16);
    Writer.SetAltitude(51, 50, 2, 5);
    Writer.SetAltitude(52, 50, 2, 0);
    Writer.SetTerrain(52, 50, 13);
    AVertigyroTrafficSystemActor* Traffic = Rebuild();
    const auto At = [](int32 X, int32 Y) { return X + Y * CityTilesPerSide; };
    // A level stands at (level + 1) * 200: water level 5 gives 1200 here, and land level 2 gives
    // 600 on the next tile.
    EXPECT_EQ(Traffic->TileHeights[At(50, 50)], 1200.0f);
    EXPECT_EQ(Traffic->TileHeights[At(51, 50)], 600.0f);
    // Land level 2 alone would give 600; terrain 13 puts the tile one step of 200 higher.
    EXPECT_EQ(Traffic->TileHeights[At(52, 50)], 800.0f);
    EXPECT_EQ(Traffic->TileSurfaceClasses[At(50, 50)], 5);
    EXPECT_EQ(Traffic->TileSurfaceClasses[At(52, 50)], 32);
    EXPECT_EQ(Traffic->TileSurfaceClasses[At(0, 0)], 48);
    EXPECT_TRUE(Traffic->IsWaterTile(50, 50));
    // A water level above the land does not make a tile water; the terrain code does.
    EXPECT_FALSE(Traffic->IsWaterTile(51, 50));
}

TEST_F(VertigyroTrafficRebuildTest, StationsTakeTheirFirstRoadFromTheStartSideWithinFourTiles)
{
    // Fills the 3 x 3 tiles whose top left corner is (X, Y), so the station's centre is (X + 1, Y
    // + 1).
    const auto Block = [this](int32 X, int32 Y, uint8 Code)
    {
        for (int32 J = 0; J < 3; ++J)
        {
            for (int32 I = 0; I < 3; ++I)
            {
                Writer.SetBuilding(X + I, Y + J, Code);
            }
        }
    };
    // Fire station centre (61, 81): start side (61 + 81) mod 4 = 2, so the road below wins.
    Block(60, 80, 211);
    // This road and the next are both two tiles from the centre, so distance cannot decide between
    // them, only the side the search starts from.
    Writer.SetBuilding(61, 79, 29);
    Writer.SetBuilding(61, 83, 29);
    // Police centre (81, 81): a raised road at distance 2 and a road at 5 are no site roads.
    Block(80, 80, 210);
    Writer.SetBuilding(81, 83, 73);
    Writer.SetBuilding(81, 86, 29);
    AVertigyroTrafficSystemActor* Traffic = Rebuild();
    // Index 0 holds the fire stations and index 1 the police stations. The assertion stops the
    // test before an empty list would be indexed.
    ASSERT_EQ(Traffic->StationSites[0].size(), 1u);
    const FVertigyroStationSite& Site = Traffic->StationSites[0][0];
    EXPECT_EQ(Site.CentreX, 61);
    EXPECT_EQ(Site.CentreY, 81);
    EXPECT_EQ(Site.RoadTileX, 61);
    EXPECT_EQ(Site.RoadTileY, 83);
    EXPECT_EQ(Site.Side, 2);
    // A station without a usable road is left out of the list altogether.
    EXPECT_TRUE(Traffic->StationSites[1].empty());
    for (const std::vector<FVertigyroStationUnit>& Units : Traffic->StationUnits)
    {
        // Both services get five unit slots, including the police, who have no site in this city.
        // A slot that no station fills is Free with StationIndex -1.
        ASSERT_EQ(Units.size(), 5u);
        EXPECT_EQ(Units[4].State, EVertigyroDispatchUnitState::Free);
        EXPECT_EQ(Units[4].StationIndex, -1);
    }
}

TEST_F(VertigyroTrafficRebuildTest, RoadHeightFollowsTheRouteThenTheTileThenTheTerrain)
{
    Writer.SetBuilding(5, 5, 29);
    Writer.SetBuilding(9, 5, 73);
    Writer.SetBuilding(12, 5, 31);
    Writer.SetAltitude(0, 0, 3, 0);
    AVertigyroTrafficSystemActor* Traffic = Rebuild();
    AVertigyroGroundAgent* Vehicle = Roots.Keep(NewObject<AVertigyroGroundAgent>());
    // Routes are stored as indexes into RoadNodes, so they can only be set after the rebuild.
    Vehicle->RoutePreviousNode = Traffic->RoadNodeByTile.at({5, 5});
    Vehicle->RouteTargetNode = Traffic->RoadNodeByTile.at({9, 5});
    float Height = 0.0f;
    // Starts as true so that the false expected below must have been written by the call.
    bool bElevated = true;
    // Half way between nodes at 210 and 410, less the 10 cm lift.
    ASSERT_TRUE(Traffic->GetRoadSurfaceHeight(Vehicle, FVector(CentreX(7), CentreY(5), 0.0), Height, bElevated));
    // Tile 7 lies midway between tiles 5 and 9: (210 + 410) / 2 - 10 = 300.
    EXPECT_FLOAT_EQ(Height, 300.0f);
    EXPECT_FALSE(bElevated);
    // Beyond the target the line is clamped.
    ASSERT_TRUE(Traffic->GetRoadSurfaceHeight(Vehicle, FVector(CentreX(11), CentreY(5), 0.0), Height, bElevated));
    // Carrying the slope on to tile 11 would give 500; the clamped answer is the target's 410 less
    // the lift.
    EXPECT_FLOAT_EQ(Height, 400.0f);

    // Without a target there is no route line to follow, so the node of the tile under the point
    // answers.
    Vehicle->RouteTargetNode = -1;
    ASSERT_TRUE(Traffic->GetRoadSurfaceHeight(Vehicle, FVector(CentreX(12), CentreY(5), 0.0), Height, bElevated));
    EXPECT_FLOAT_EQ(Height, 200.0f);
    // The height is the same as for flat road, so bElevated comes from the piece with code 31, not
    // from the height.
    EXPECT_TRUE(bElevated);

    // An index beyond the end of RoadNodes must be passed over, not read.
    Vehicle->RoutePreviousNode = 999;
    ASSERT_TRUE(Traffic->GetRoadSurfaceHeight(Vehicle, FVector(CentreX(9), CentreY(5), 0.0), Height, bElevated));
    EXPECT_FLOAT_EQ(Height, 400.0f) << "the tile's own node";
    // Without a node the terrain answers, with no lift to take off.
    ASSERT_TRUE(Traffic->GetRoadSurfaceHeight(Vehicle, FVector(CentreX(0), CentreY(0), 0.0), Height, bElevated));
    // Land level 3 gives (3 + 1) * 200 = 800.
    EXPECT_FLOAT_EQ(Height, 800.0f);
    // x = -30000 is west of the map's edge at -25600, so no source can answer.
    EXPECT_FALSE(Traffic->GetRoadSurfaceHeight(Vehicle, FVector(-30000.0, 0.0, 0.0), Height, bElevated));
}

TEST_F(VertigyroTrafficRebuildTest, RebuildsReportTheirSourceSeedAndFailures)
{
    FTestWorld World(false);
    UVertigyroLoadingSubsystem* Loading = World.GameInstance->GetSubsystem<UVertigyroLoadingSubsystem>();
    // The rebuild reports its progress to this screen, so it has to be in place before the first
    // rebuild for the step to be checked.
    Loading->LoadingScreen = std::make_shared<SVertigyroLoadingScreen>();
    Writer.SetBuilding(5, 5, 29);
    const std::string Path = Folder.File("cities/test.ux2");
    ASSERT_TRUE(Writer.SaveToFile(Path));

    AVertigyroTrafficSystemActor* Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    Traffic->bUseActiveCityActor = false;
    Traffic->CityFile.FilePath = Path;
    // The low sixteen bits of 65536 are all zero. A shift register holding only zeros would stay
    // at zero, so the expected start value is 1; 1996 is taken as it stands further down.
    Traffic->RandomSeed = 65536;
    Traffic->TileSize = 200.0f;
    ASSERT_TRUE(Traffic->RebuildSpawnData()) << Traffic->LastLoadError;
    EXPECT_EQ(Loading->LoadingScreen->LoadingStep.load(), 9);
    EXPECT_EQ(Traffic->LastCitySource, "Traffic actor fallback settings");
    EXPECT_EQ(Traffic->TrafficLfsr, 1);
    EXPECT_EQ(Traffic->EffectiveTileSize, 200.0f);
    // The step is half the tile size while the lift stays at 10 cm: 100 + 10 = 110.
    EXPECT_EQ(Traffic->RoadNodes[0].LocalPosition.Z, 110.0) << "the height step follows the tile size";

    // A second rebuild takes the old city's agents with it.
    AVertigyroGroundAgent* Car = World->SpawnActor<AVertigyroGroundAgent>();
    AVertigyroGroundAgent* Walker = World->SpawnActor<AVertigyroGroundAgent>();
    AVertigyroGroundAgent* Hidden = World->SpawnActor<AVertigyroGroundAgent>();
    AVertigyroGroundAgent* Unit = World->SpawnActor<AVertigyroGroundAgent>();
    // Agents can be held in four places, and the rebuild has to clear each of them. The police
    // slot used here exists because the first rebuild has already made the unit slots.
    Traffic->VehicleAgents.push_back(Car);
    Traffic->PedestrianAgents.push_back(Walker);
    Traffic->TunnelTransits.push_back({Hidden});
    Traffic->StationUnits[1][0].Vehicle = Unit;
    Traffic->RandomSeed = 1996;
    ASSERT_TRUE(Traffic->RebuildSpawnData());
    EXPECT_EQ(Traffic->TrafficLfsr, 1996);
    for (AVertigyroGroundAgent* Agent : {Car, Walker, Hidden, Unit})
    {
        EXPECT_TRUE(Agent->IsActorBeingDestroyed());
    }
    EXPECT_TRUE(Traffic->VehicleAgents.empty());
    EXPECT_TRUE(Traffic->TunnelTransits.empty());

    // A failure after a success leaves every query answering outside.
    Traffic->CityFile.FilePath = "";
    // The empty path fails after the earlier city has been dropped, so the actor is left without a
    // city, not with the previous one.
    EXPECT_FALSE(Traffic->RebuildSpawnData());
    EXPECT_EQ(Traffic->LastLoadError, "Traffic system city path is empty.");
    EXPECT_EQ(Traffic->RoadNodeCount, 1) << "the count keeps the last build's value";
    // RoadNodeCount still says 1 here, so loops over the nodes must take the size of RoadNodes,
    // not the count.
    EXPECT_TRUE(Traffic->RoadNodes.empty());
    EXPECT_TRUE(Traffic->TileZoneCodes.empty());
    EXPECT_TRUE(Traffic->TileHeights.empty());
    EXPECT_TRUE(Traffic->StationUnits[0].empty());
    // One past the last tile on both axes, which marks a site that lies nowhere on the map.
    EXPECT_EQ(Traffic->HangarSiteTile, FIntPoint(128, 128));
    FVector Point;
    // Holds whether the call refuses or answers with height 0. Point is read only after a true
    // result, because it has no value before that.
    EXPECT_FALSE(Traffic->TileToWorld(3, 3, Point) && Point.Z != 0.0);
    EXPECT_FALSE(Traffic->GetHelipadLocation(0, Point));

    // Four bytes are too few for a city, so this failure comes from reading the file. The new
    // message must replace the one about the empty path.
    Folder.WriteFile("cities/broken.ux2", "FORM");
    Traffic->CityFile.FilePath = Folder.File("cities/broken.ux2");
    EXPECT_FALSE(Traffic->RebuildSpawnData());
    EXPECT_FALSE(Traffic->LastLoadError.empty());
    EXPECT_NE(Traffic->LastLoadError, "Traffic system city path is empty.");
}

TEST(VertigyroTrafficFixtureCity, BuildsFromTheCityActorWithBridgeNodesOverTheDeck)
{
    FTemporaryFolder Folder;
    const std::string Root = Folder.File("Install");
    const std::string CityPath = WriteFixtureCity(Root);
    ASSERT_FALSE(CityPath.empty());
    FTestWorld World(false);
    AUrbanexCityActor* City = SpawnRebuiltCityActor(*World.World, CityPath, Root);
    ASSERT_EQ(City->LastLoadError, "");
    AVertigyroTrafficSystemActor* Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    ASSERT_TRUE(Traffic->RebuildSpawnData()) << Traffic->LastLoadError;
    // The first rebuild works from the city actor's own decks; the planes are replaced only
    // afterwards.
    EXPECT_EQ(Traffic->RoadNodeCount, FixtureCityTrafficGraph::RoadNodeCount);
    EXPECT_EQ(Traffic->PedestrianNodeCount, FixtureCityTrafficGraph::PedestrianNodeCount);
    EXPECT_EQ(HashTrafficGraphs(*Traffic), FixtureCityTrafficGraph::NodeHash);

    // Flat decks of known heights over the first bridge piece and the west ramp.
    const int32 Row = FixtureCity::BridgeRow;
    const int32 Column = FixtureCity::RiverColumn(Row);
    FCityFileData Data;
    std::string Error;
    ASSERT_TRUE(FCityFileData::Read(CityPath, Data, Error)) << Error;
    int32 RampColumn = Column;
    // Walks west from the river along the bridge's row until it meets the ramp. If there were none
    // it would stop at column 0, and the later comparison with the portal's TileX would show it.
    while (RampColumn > 0 && Data.Tiles[RampColumn + Row * CityTilesPerSide].BuildingCode != FixtureCity::WestRampCode)
    {
        --RampColumn;
    }
    // The planes are indexed like the tiles, so the size is checked before two of them are
    // overwritten.
    ASSERT_EQ(City->DeckPlanes.size(), static_cast<std::size_t>(CityTileCount));
    for (const auto& [Tile, Height] : {std::pair{Column, 1234.0f}, std::pair{RampColumn, 777.0f}})
    {
        FCityDeckPlane& Plane = City->DeckPlanes[Tile + Row * CityTilesPerSide];
        // Resetting the plane first clears whatever slope the city gave it, so Height alone
        // decides the deck.
        Plane = FCityDeckPlane{};
        Plane.Height = Height;
        Plane.bValid = 1;
    }
    // Node heights are worked out during the rebuild, so changed planes have no effect on the
    // nodes until it runs again.
    ASSERT_TRUE(Traffic->RebuildSpawnData()) << Traffic->LastLoadError;
    EXPECT_EQ(Traffic->LastCitySource, "City actor '" + City->GetName() + "'");
    EXPECT_FALSE(IsTileOutsideMap(Traffic->HangarSiteTile));
    FVector Pad;
    // Index 11 is accepted and 12 refused, which fixes the upper end of the valid pads.
    EXPECT_TRUE(Traffic->GetHelipadLocation(11, Pad));
    EXPECT_FALSE(Traffic->GetHelipadLocation(12, Pad));

    // The bridge's pieces stand 10 cm over the city's deck.
    const auto Found = Traffic->RoadNodeByTile.find(FIntPoint(Column, Row));
    ASSERT_NE(Found, Traffic->RoadNodeByTile.end());
    const FVertigyroTrafficNode& Bridge = Traffic->RoadNodes[Found->second];
    EXPECT_EQ(Bridge.BuildingCode, FixtureCity::BridgeCode);
    const float Deck = 1234.0f;
    EXPECT_NEAR(Bridge.WorldPosition.Z, Deck + 10.0, 1e-3);
    float Height = 0.0f;
    bool bElevated = false;
    // A null vehicle is accepted: with no route to follow, the node on the tile answers, and 1244
    // less the lift is the deck's 1234.
    ASSERT_TRUE(Traffic->GetRoadSurfaceHeight(nullptr, Bridge.WorldPosition, Height, bElevated));
    EXPECT_FLOAT_EQ(Height, Deck);

    // Bound for a tunnel portal, the portal's deck decides wherever the vehicle is.
    const auto Portal =
        std::find_if(Traffic->RoadNodes.begin(), Traffic->RoadNodes.end(),
                     [](const FVertigyroTrafficNode& Node) { return Node.BuildingCode == FixtureCity::WestRampCode; });
    ASSERT_NE(Portal, Traffic->RoadNodes.end());
    ASSERT_EQ(Portal->TileX, RampColumn);
    const float PortalDeck = 777.0f;
    AVertigyroGroundAgent* Vehicle = World->SpawnActor<AVertigyroGroundAgent>();
    // The distance from the start of RoadNodes is the index that RouteTargetNode expects.
    Vehicle->RouteTargetNode = static_cast<int32>(Portal - Traffic->RoadNodes.begin());
    FVector Elsewhere;
    // Tile (2, 2) is away from the ramp, so getting 777 shows that the point's own tile and
    // terrain are ignored.
    ASSERT_TRUE(Traffic->TileToWorld(2, 2, Elsewhere));
    ASSERT_TRUE(Traffic->GetRoadSurfaceHeight(Vehicle, Elsewhere, Height, bElevated));
    EXPECT_FLOAT_EQ(Height, PortalDeck);
}

TEST(VertigyroTrafficFixtureCity, ACityStartThroughTheGameModeBuildsTheTrafficOfItsCity)
{
    FTemporaryFolder Folder;
    const std::string Root = Folder.File("Install");
    const std::string CityPath = WriteFixtureCity(Root);
    ASSERT_FALSE(CityPath.empty());
    FTestWorld World(false);
    ASSERT_EQ(SpawnRebuiltCityActor(*World.World, CityPath, Root)->LastLoadError, "");
    // The test spawns no traffic actor itself. The city must already stand in the world, and the
    // traffic actor is looked up only after BeginPlay and a tick.
    World->SpawnActor<AVertigyroGameMode>();
    World->BeginPlay();
    World.Tick(1, 0.0f);

    AVertigyroTrafficSystemActor* const Traffic = Cast<AVertigyroTrafficSystemActor>(
        UGameplayStatics::GetActorOfClass(World.World, AVertigyroTrafficSystemActor::StaticClass()));
    ASSERT_NE(Traffic, nullptr);
    EXPECT_EQ(Traffic->RoadNodeCount, FixtureCityTrafficGraph::RoadNodeCount);
    // The same hash as in the test above, so both ways of starting build the same graph.
    EXPECT_EQ(HashTrafficGraphs(*Traffic), FixtureCityTrafficGraph::NodeHash);
    FVector Pad;
    EXPECT_TRUE(Traffic->GetHelipadLocation(0, Pad));
}
