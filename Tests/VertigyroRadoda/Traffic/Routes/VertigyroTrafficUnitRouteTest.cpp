/*
 * Checks how the traffic actor steers a station unit's vehicle along its saved path on three
 * linked road nodes, including entries and indices that lead nowhere.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Engine/World/WorldTestFixture.h"

#include "Fixtures/Traffic/HandLaidRoads.h"

#include <gtest/gtest.h>

TEST(VertigyroTrafficUnitRoute, TheVehicleGoesToTheFirstValidPathNodeFromItsIndex)
{
    FTestWorld World(false);
    AVertigyroTrafficSystemActor* Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    LayRoadPiecesInto(*Traffic, {{10, 10, 29, {1}}, {11, 10, 29, {0, 2}}, {12, 10, 29, {1}}});
    AVertigyroGroundAgent* Vehicle = World->SpawnActor<AVertigyroGroundAgent>();
    FVertigyroStationUnit Unit;
    Unit.Vehicle = Vehicle;
    // A saved path with an entry outside the graph.
    Unit.Path = {0, 99, 1, 2};
    Unit.PathIndex = 1;
    Traffic->AdvanceUnitRoute(Unit);
    EXPECT_EQ(Unit.PathIndex, 2);
    EXPECT_EQ(Vehicle->RouteTargetNode, 1);
    // Previous is the raw path entry before the chosen one, so the skipped 99 is handed on even
    // though it is no node.
    EXPECT_EQ(Vehicle->RoutePreviousNode, 99);
    EXPECT_EQ(Vehicle->RouteFollowingNode, 2);
    ASSERT_TRUE(Vehicle->HasMoveTarget());
    EXPECT_EQ(Vehicle->MoveTarget, Traffic->GetVehicleTargetPoint(Traffic->RoadNodes, 1, -1, -1, 2));

    Unit.PathIndex = 3;
    Traffic->AdvanceUnitRoute(Unit);
    EXPECT_EQ(Vehicle->RouteFollowingNode, -1) << "the last entry has none after it";

    for (const int32 Index : {4, -1})
    {
        // A target is set first, so its absence afterwards shows that an index past the end or
        // below 0 clears it.
        Vehicle->SetMoveTarget(FVector::ZeroVector);
        Unit.PathIndex = Index;
        Traffic->AdvanceUnitRoute(Unit);
        EXPECT_FALSE(Vehicle->HasMoveTarget()) << Index;
    }
}
