/*
 * Checks how the traffic carries vehicles between two portals, first on a hand-laid tunnel of four
 * nodes, then on the bridge of a generated city. A vehicle that enters is hidden and put into a
 * list of transits with the seconds it has left; UpdateTunnelTransits counts these down and sets
 * the vehicle out at the far portal with a new route. In the hand-laid tunnel the portals are not
 * linked to each other, so the pair has to be found by a walk over the tiles. Transits refer to
 * nodes by index, so they depend on the graph staying as it was on entry.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Engine/World/WorldTestFixture.h"

#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// West road (0), entry portal (1), ten tiles on the exit portal (2) and the road beyond (3).
void LayTunnel(AVertigyroTrafficSystemActor& Traffic, uint8 ExitCode, double ExitHeight, bool bBeyondLinked)
{
    struct FPiece
    {
        int32 X;
        uint8 Code;
        double Z;
    };
    const FPiece Pieces[] = {{10, 29, 0.0}, {11, 64, 0.0}, {21, ExitCode, ExitHeight}, {22, 29, 0.0}};
    Traffic.RoadNodes.clear();
    // LayTunnel runs several times on one actor, so the tile map is emptied with the nodes; a
    // left-over tile would lead to an index of the old graph.
    Traffic.RoadNodeByTile.clear();
    for (const FPiece& Piece : Pieces)
    {
        FVertigyroTrafficNode Node;
        Node.TileX = Piece.X;
        Node.TileY = 20;
        Node.BuildingCode = Piece.Code;
        Node.LocalPosition = FVector(Piece.X * 400.0, 0.0, Piece.Z);
        Node.WorldPosition = Node.LocalPosition;
        // The size before the push is the index the node is about to get, so this line has to come
        // first.
        Traffic.RoadNodeByTile[FIntPoint(Piece.X, 20)] = static_cast<int32>(Traffic.RoadNodes.size());
        Traffic.RoadNodes.push_back(Node);
    }
    Traffic.RoadNodes[0].Links = {1};
    Traffic.RoadNodes[1].Links = {0};
    Traffic.RoadNodes[2].Links = bBeyondLinked ? std::vector<int32>{3} : std::vector<int32>{};
    // This link stays even when the exit has none, so the unlinked case breaks only the way from
    // the exit to the road.
    Traffic.RoadNodes[3].Links = {2};
}

// A traffic actor in a world with the ten-tile tunnel laid, and a vehicle at the entry portal.
class VertigyroTrafficTunnelTransitTest : public testing::Test
{
protected:
    VertigyroTrafficTunnelTransitTest() : World(false)
    {
        Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
        LayTunnel(*Traffic, 66, 0.0, true);
        Vehicle = SpawnVehicle(Traffic->RoadNodes[1].WorldPosition + FVector(320.0, 80.0, 35.0));
        Vehicle->SetMoveTarget(FVector(9000.0, 0.0, 0.0));
        Traffic->VehicleStates[Vehicle].bHasLastLocation = 1;
        Traffic->VehicleStates[Vehicle].BlockedSeconds = 1.5f;
    }

    AVertigyroGroundAgent* SpawnVehicle(const FVector& Location)
    {
        // Unlike the end of a transit, this does not enter the vehicle in VehicleAgents; a test
        // that needs it there adds it.
        AVertigyroGroundAgent* Agent = World->SpawnActor<AVertigyroGroundAgent>(Location, FRotator::ZeroRotator);
        Agent->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 259.0f);
        return Agent;
    }

    // 0.8 tile back inside the exit portal's lane point (itself 0.35 tile inside, the portal
    // being a dead end of the road graph), on the lane out, at the height the vehicle went in.
    FVector ExitPoint() const { return FVector(21 * 400.0 - 140.0 - 320.0, 80.0, 35.0); }

    void Step(float Seconds, float DeltaSeconds = 0.1f)
    {
        // The tolerance keeps rounding in the sum from adding a step: 4 s at 0.1 s are 40 updates.
        // A length between two steps is rounded up.
        for (float Done = 0.0f; Done < Seconds - 1e-4f; Done += DeltaSeconds)
        {
            Traffic->UpdateTunnelTransits(DeltaSeconds);
        }
    }

    FTestWorld World;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    AVertigyroGroundAgent* Vehicle = nullptr;
};
} // namespace

TEST(VertigyroTrafficTunnels, FindTunnelExitNeedsAMatchingPortalPair)
{
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
    struct FCase
    {
        const char* Name;
        uint8 ExitCode;
        double ExitHeight;
        bool bBeyondLinked;
        bool bFound;
    };
    // At 400 cm a tile the height cases are 20 cm, which still passes, and 24 cm, which does not.
    // Exit codes 64 and 66 both match the entry's 64, while 63 does not.
    const FCase Cases[] = {
        {"matching pair", 66, 0.0, true, true},
        {"heights within 0.05 tile", 64, 0.05 * 400.0, true, true},
        {"heights 0.06 tile apart", 64, 0.06 * 400.0, true, false},
        {"exit on the other axis", 63, 0.0, true, false},
        {"beyond not linked to the exit", 64, 0.0, false, false},
    };
    for (const FCase& Case : Cases)
    {
        LayTunnel(*Traffic, Case.ExitCode, Case.ExitHeight, Case.bBeyondLinked);
        // 7 is neither a node of this graph nor the -1 for none, so a failed search has to write
        // both results itself.
        int32 Exit = 7;
        int32 Beyond = 7;
        EXPECT_EQ(Traffic->FindTunnelExit(1, 0, Exit, Beyond), Case.bFound) << Case.Name;
        EXPECT_EQ(Exit, Case.bFound ? 2 : -1) << Case.Name;
        EXPECT_EQ(Beyond, Case.bFound ? 3 : -1) << Case.Name;
    }

    LayTunnel(*Traffic, 64, 0.0, true);
    int32 Exit = -1;
    int32 Beyond = -1;
    // A previous node that is not next to the portal.
    EXPECT_FALSE(Traffic->FindTunnelExit(1, 2, Exit, Beyond));
    // A lone portal out towards the edge: the walk leaves the map.
    Traffic->RoadNodes[2].BuildingCode = 29;
    EXPECT_FALSE(Traffic->FindTunnelExit(1, 0, Exit, Beyond));
    // Out-of-range indexes, as a damaged save may carry, are none.
    EXPECT_FALSE(Traffic->FindTunnelExit(99, 0, Exit, Beyond));
    // The graph has four nodes: 99 lies beyond its end and -5 before its start, and neither may be
    // used as an index.
    EXPECT_FALSE(Traffic->FindTunnelExit(1, -5, Exit, Beyond));
}

TEST_F(VertigyroTrafficTunnelTransitTest, TenTilesHoldAVehicleHiddenForTenThirdsOfASecond)
{
    ASSERT_TRUE(Traffic->EnterTunnel(Vehicle, 1, 0));
    ASSERT_EQ(Traffic->TunnelTransits.size(), 1u);
    // Ten tiles in 10/3 s is three tiles a second, the pace the bridge test shows as well.
    EXPECT_FLOAT_EQ(Traffic->TunnelTransits[0].SecondsLeft, 10.0f / 3.0f);
    EXPECT_FLOAT_EQ(Traffic->TunnelTransits[0].HeightOffset, 35.0f);
    EXPECT_TRUE(Vehicle->IsHidden());
    EXPECT_FALSE(Vehicle->GetActorEnableCollision());
    EXPECT_FALSE(Vehicle->IsActorTickEnabled());
    EXPECT_FALSE(Vehicle->HasMoveTarget());
    // A second entry reports success without adding a transit, so a caller that destroys vehicles
    // on failure leaves this one alone.
    EXPECT_TRUE(Traffic->EnterTunnel(Vehicle, 1, 0)) << "already inside";
    EXPECT_EQ(Traffic->TunnelTransits.size(), 1u);

    Traffic->UpdateTunnelTransits(3.3f);
    EXPECT_EQ(Traffic->TunnelTransits.size(), 1u) << "3.3 s is not yet 10/3 s";
    Vehicle->SpeedScale = 0.2f;
    Traffic->UpdateTunnelTransits(0.05f);
    EXPECT_TRUE(Traffic->TunnelTransits.empty());
    // The point is x 8400 less 140 and 320, so 7940, with y at 80 and the 35 cm of height the
    // transit carried.
    EXPECT_NEAR((Vehicle->GetActorLocation() - ExitPoint()).Size(), 0.0, 0.01);
    EXPECT_NEAR(Vehicle->GetActorRotation().Yaw, 0.0, 0.01) << "facing out of the mouth";
    EXPECT_FALSE(Vehicle->IsHidden());
    EXPECT_TRUE(Vehicle->GetActorEnableCollision());
    EXPECT_TRUE(Vehicle->IsActorTickEnabled());
    EXPECT_EQ(Vehicle->SpeedScale, 1.0f);
    EXPECT_EQ(Vehicle->RoutePreviousNode, 2);
    EXPECT_EQ(Vehicle->RouteTargetNode, 3);
    EXPECT_EQ(Vehicle->RouteFollowingNode, 2) << "the road beyond is a dead end";
    EXPECT_TRUE(Vehicle->HasMoveTarget());
    ASSERT_EQ(Traffic->VehicleAgents.size(), 1u);
    EXPECT_EQ(Traffic->VehicleAgents[0].Get(), Vehicle);
    // No speed is measured from the jump through the tunnel.
    EXPECT_EQ(Traffic->VehicleStates[Vehicle].bHasLastLocation, 0);
    EXPECT_EQ(Traffic->VehicleStates[Vehicle].BlockedSeconds, 0.0f);
}

TEST_F(VertigyroTrafficTunnelTransitTest, ABrokenTunnelTakesNoVehicleAndAVanishedExitDestroysIt)
{
    // Portal heights 0.06 tile apart: no tunnel, the caller destroys the vehicle.
    LayTunnel(*Traffic, 66, 0.06 * 400.0, true);
    // The refusal leaves the vehicle visible and adds no transit, as what becomes of it is up to
    // the caller.
    EXPECT_FALSE(Traffic->EnterTunnel(Vehicle, 1, 0));
    EXPECT_TRUE(Traffic->TunnelTransits.empty());
    EXPECT_FALSE(Vehicle->IsHidden());

    // The graph rebuilt smaller while the vehicle was inside, as a save from another city gives.
    LayTunnel(*Traffic, 66, 0.0, true);
    ASSERT_TRUE(Traffic->EnterTunnel(Vehicle, 1, 0));
    // Three nodes remain, so index 3, the road beyond, is out of range. When its time runs out
    // within the 4 s, the vehicle has no place to come out and is destroyed.
    Traffic->RoadNodes.resize(3);
    Step(4.0f);
    EXPECT_TRUE(Traffic->TunnelTransits.empty());
    EXPECT_TRUE(Vehicle->IsActorBeingDestroyed());
}

TEST_F(VertigyroTrafficTunnelTransitTest, ABlockedExitHoldsAVehicleForThirtySecondsAtMost)
{
    struct FCase
    {
        const char* Name;
        int32 MissionEventId;
        bool bComesOut;
    };
    const FCase Cases[] = {{"ambient vehicle gives up its place", -1, false},
                           {"mission vehicle comes out regardless", 4, true}};
    for (const FCase& Case : Cases)
    {
        Vehicle = SpawnVehicle(Traffic->RoadNodes[1].WorldPosition + FVector(320.0, 80.0, 35.0));
        Vehicle->MissionEventId = Case.MissionEventId;
        AVertigyroGroundAgent* Blocker = SpawnVehicle(ExitPoint() + FVector(100.0, 60.0, 0.0));
        Traffic->VehicleAgents.assign(1, Blocker);
        ASSERT_TRUE(Traffic->EnterTunnel(Vehicle, 1, 0)) << Case.Name;
        // 10/3 s inside, then 30 s waiting at the blocked mouth: still inside, still alive.
        Step(10.0f / 3.0f + 29.9f);
        ASSERT_EQ(Traffic->TunnelTransits.size(), 1u) << Case.Name;
        // SecondsLeft runs on below zero and so doubles as the clock of the wait. The step above
        // makes 333 updates, 33.3 s, and leaves 3.33 less 33.3, about -29.97, just inside the 30
        // s.
        EXPECT_LT(Traffic->TunnelTransits[0].SecondsLeft, -29.0f) << Case.Name << ": saves carry the wait";
        // The first of these ten updates passes -30 s: the ambient vehicle is destroyed, the one
        // with a mission event comes out in spite of the blocker.
        Step(1.0f);
        EXPECT_TRUE(Traffic->TunnelTransits.empty()) << Case.Name;
        EXPECT_EQ(Vehicle->IsActorBeingDestroyed(), !Case.bComesOut) << Case.Name;
        EXPECT_EQ(!Vehicle->IsHidden(), Case.bComesOut) << Case.Name;
        Blocker->Destroy();
    }
}

TEST_F(VertigyroTrafficTunnelTransitTest, AUnitVehicleWithoutARouteOnGoesOnFromTheBeyondNode)
{
    FVertigyroStationUnit& Unit = Traffic->StationUnits[1].emplace_back();
    Unit.Vehicle = Vehicle;
    // The unit is at the portal, entry 1 of its path; the node after it, 7, does not exist in this
    // graph of four.
    Unit.Path = {0, 1, 7};
    Unit.PathIndex = 1;
    Unit.TargetTileX = 40;
    Unit.TargetTileY = 20;
    ASSERT_TRUE(Traffic->EnterTunnel(Vehicle, 1, 0));
    Step(4.0f);
    ASSERT_TRUE(Traffic->TunnelTransits.empty());
    // The old path is replaced by one from the exit to the road beyond, with the index on node 3,
    // where the vehicle is heading.
    EXPECT_EQ(Unit.Path, (std::vector<int32>{2, 3}));
    EXPECT_EQ(Unit.PathIndex, 1);
}

// The fixture city's traffic, rebuilt; its bridge row crosses the river between two ramps.
class VertigyroTrafficFixtureCityTunnels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FFixtureCityOptions Options;
        Options.bWriteMeshFiles = false;
        Options.bWriteBitmaps = false;
        const std::string CityPath = WriteFixtureCity(Folder.File("Install"), Options);
        ASSERT_FALSE(CityPath.empty());
        Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
        Traffic->bUseActiveCityActor = false;
        Traffic->CityFile.FilePath = CityPath;
        ASSERT_TRUE(Traffic->RebuildSpawnData()) << Traffic->LastLoadError;
    }

    // The road node on the bridge row, Offset tiles east of the river's first tile; -1 for none.
    int32 NodeAt(int32 Offset) const
    {
        // The river's column depends on the row. From it the offsets run -2 road, -1 west ramp, 0
        // and 1 deck, 2 east ramp, 3 road.
        const int32 Row = FixtureCity::BridgeRow;
        const auto Found = Traffic->RoadNodeByTile.find(FIntPoint(FixtureCity::RiverColumn(Row) + Offset, Row));
        return Found == Traffic->RoadNodeByTile.end() ? -1 : Found->second;
    }

    FTemporaryFolder Folder;
    FTestWorld World{false};
    AVertigyroTrafficSystemActor* Traffic = nullptr;
};

TEST_F(VertigyroTrafficFixtureCityTunnels, TheBridgeRampsCarryAVehicleAcrossTheRiver)
{
    const int32 Before = NodeAt(-2);
    const int32 West = NodeAt(-1);
    const int32 East = NodeAt(2);
    const int32 Beyond = NodeAt(3);
    ASSERT_TRUE(Before >= 0 && West >= 0 && East >= 0 && Beyond >= 0);
    ASSERT_EQ(Traffic->RoadNodes[West].BuildingCode, FixtureCity::WestRampCode);
    ASSERT_EQ(Traffic->RoadNodes[East].BuildingCode, FixtureCity::EastRampCode);

    AVertigyroGroundAgent* Vehicle = World->SpawnActor<AVertigyroGroundAgent>(
        Traffic->RoadNodes[West].WorldPosition + FVector(0.8 * Traffic->EffectiveTileSize, 0.0, 0.0),
        FRotator::ZeroRotator);
    Vehicle->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 259.0f);
    ASSERT_TRUE(Traffic->EnterTunnel(Vehicle, West, Before));
    // Three tiles between the ramps: one second inside.
    EXPECT_FLOAT_EQ(Traffic->TunnelTransits[0].SecondsLeft, 1.0f);
    Traffic->UpdateTunnelTransits(1.0f);
    ASSERT_TRUE(Traffic->TunnelTransits.empty());
    EXPECT_EQ(Vehicle->RoutePreviousNode, East);
    EXPECT_EQ(Vehicle->RouteTargetNode, Beyond);
    const FVector& EastRamp = Traffic->RoadNodes[East].WorldPosition;
    EXPECT_LT(Vehicle->GetActorLocation().X, EastRamp.X) << "inside the east ramp's mouth";
    EXPECT_GT(Vehicle->GetActorLocation().X, Traffic->RoadNodes[West].WorldPosition.X);
    EXPECT_NEAR(Vehicle->GetActorLocation().Z, EastRamp.Z, 0.01);
}

TEST_F(VertigyroTrafficFixtureCityTunnels, AVehicleOnTheBridgeDeckLeavesByARampInsteadOfEnteringIt)
{
    // Spawning may put a vehicle on the deck between the ramps; heading for a ramp from there it
    // must drive out onto the road, not look for a tunnel exit ahead and vanish.
    const int32 Before = NodeAt(-2);
    const int32 West = NodeAt(-1);
    const int32 DeckWest = NodeAt(0);
    const int32 DeckEast = NodeAt(1);
    const int32 East = NodeAt(2);
    const int32 Beyond = NodeAt(3);
    ASSERT_TRUE(Before >= 0 && West >= 0 && DeckWest >= 0 && DeckEast >= 0 && East >= 0 && Beyond >= 0);

    // The second argument is the node the vehicle comes from: a deck node means it is leaving,
    // while a road node outside the ramps, or none at all, means it is not.
    EXPECT_TRUE(Traffic->IsLeavingTunnelSpan(East, DeckEast));
    EXPECT_TRUE(Traffic->IsLeavingTunnelSpan(West, DeckWest));
    EXPECT_FALSE(Traffic->IsLeavingTunnelSpan(West, Before));
    EXPECT_FALSE(Traffic->IsLeavingTunnelSpan(East, Beyond));
    EXPECT_FALSE(Traffic->IsLeavingTunnelSpan(East, -1));

    AVertigyroGroundAgent* Vehicle =
        World->SpawnActor<AVertigyroGroundAgent>(Traffic->RoadNodes[East].WorldPosition, FRotator::ZeroRotator);
    Vehicle->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 259.0f);
    Vehicle->RouteTargetNode = East;
    Vehicle->RoutePreviousNode = DeckEast;
    Traffic->VehicleAgents.push_back(Vehicle);
    Traffic->UpdatePopulationAndRoutes(1.0f / 30.0f);
    // Taken for an entry, the east ramp would be searched eastwards, away from the west one, and
    // the vehicle would be lost for want of an exit.
    EXPECT_EQ(Traffic->PortalWithoutExitDestroyCount, 0);
    EXPECT_TRUE(Traffic->TunnelTransits.empty());
    EXPECT_EQ(Vehicle->RoutePreviousNode, East);
    EXPECT_EQ(Vehicle->RouteTargetNode, Beyond);
}
