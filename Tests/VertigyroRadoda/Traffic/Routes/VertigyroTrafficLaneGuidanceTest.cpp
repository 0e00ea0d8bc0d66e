/*
 * These tests check how the traffic actor steers a vehicle along its lane between two road nodes.
 * A fixture lays a straight road, enters one vehicle in the actor's list by hand and gives it a
 * route; each test then places the vehicle, sets its light or rejoin state and asks for guidance.
 * Two tests run the whole step and read the hold point and hold time it leaves on the vehicle,
 * while the last asks for the guidance point directly.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Engine/World/WorldTestFixture.h"

#include "Fixtures/Traffic/HandLaidRoads.h"

#include <gtest/gtest.h>

namespace
{
constexpr double T = 400.0;

// Five pieces along x (10..14 on row 10), dead ends at both ends; a vehicle bound from node 2 to
// node 3 with node 4 to follow.
class VertigyroTrafficLaneGuidanceTest : public testing::Test
{
protected:
    VertigyroTrafficLaneGuidanceTest() : World(false)
    {
        Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
        // Each entry gives column, row, piece code and the indices of linked pieces. Links are
        // written from both ends, so adding or moving a piece means renumbering its neighbours'
        // lists too.
        LayRoadPiecesInto(
            *Traffic,
            {{10, 10, 29, {1}}, {11, 10, 29, {0, 2}}, {12, 10, 29, {1, 3}}, {13, 10, 29, {2, 4}}, {14, 10, 29, {3}}});
        Vehicle = World->SpawnActor<AVertigyroGroundAgent>();
        Vehicle->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 259.0f);
        // ApplyLaneGuidance is passed only a time step, so the vehicle has to reach it through the
        // actor's own state.
        Traffic->VehicleAgents.push_back(Vehicle);
        Route(3, 2, 4);
    }

    void Route(int32 Target, int32 Previous, int32 Following)
    {
        // Target is also used as an index below and must name a laid piece. Previous and Following
        // are merely stored, which lets a test pass 77.
        Vehicle->RouteTargetNode = Target;
        Vehicle->RoutePreviousNode = Previous;
        Vehicle->RouteFollowingNode = Following;
        Vehicle->SetMoveTarget(Traffic->RoadNodes[Target].WorldPosition);
    }

    // The lane of the eastbound segment starts 0.2 tile to the north of node 2.
    FVector LaneStart() const { return Traffic->RoadNodes[2].WorldPosition + FVector(0.0, 0.2 * T, 0.0); }

    FTestWorld World;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    AVertigyroGroundAgent* Vehicle = nullptr;
};
} // namespace

TEST_F(VertigyroTrafficLaneGuidanceTest, GuidanceLooksAheadOnTheLaneAndComesBackSteeplyFromOffTheRoad)
{
    struct FCase
    {
        const char* Name;
        double Lateral;
        uint8 FollowingCode;
        double ExpectedAhead;
        bool bOffsetCleared;
    };
    // 260 cm ahead on the lane; more than 300 cm off it, 0.45 of that (117 cm) and the bypass given
    // up; near a bend the look stays long and the bypass runs on.
    const FCase Cases[] = {
        {"on the lane", 0.0, 29, 260.0, false},
        {"inside the containment distance", -290.0, 29, 260.0, false},
        {"off the road", -350.0, 29, 117.0, true},
        {"off the road before a bend", -350.0, 35, 260.0, false},
    };
    for (const FCase& Case : Cases)
    {
        Traffic->RoadNodes[4].BuildingCode = Case.FollowingCode;
        // Rejoin time and offset are set again for each case, because a case that gives up the
        // bypass leaves both at zero.
        Traffic->VehicleStates[Vehicle].RejoinSecondsLeft = 1.5f;
        Vehicle->SetGuidanceOffset(FVector(0.0, 90.0, 0.0), 2.0f, 1.1f);
        Vehicle->SetActorLocation(LaneStart() + FVector(100.0, Case.Lateral, 0.0));
        Traffic->ApplyLaneGuidance(0.5f);

        // For the vehicle off the road the hold point lies 117 cm ahead and 350 cm to the side,
        // hence the steep return. On the lane it lies 260 cm straight ahead.
        EXPECT_NEAR(Vehicle->HoldPoint.X, LaneStart().X + 100.0 + Case.ExpectedAhead, 0.01) << Case.Name;
        EXPECT_NEAR(Vehicle->HoldPoint.Y, LaneStart().Y, 0.01) << Case.Name;
        EXPECT_FLOAT_EQ(Vehicle->HoldSeconds, 1.0f) << Case.Name << ": twice the step beats 0.35 s";
        EXPECT_EQ(Vehicle->GuidanceOffset.IsZero(), Case.bOffsetCleared) << Case.Name;
        // A kept bypass still has its full 1.5 s after a 0.5 s step, so guidance itself must not
        // count this timer down.
        EXPECT_EQ(Traffic->VehicleStates[Vehicle].RejoinSecondsLeft, Case.bOffsetCleared ? 0.0f : 1.5f) << Case.Name;
    }
}

TEST_F(VertigyroTrafficLaneGuidanceTest, VehiclesHeldAtALightOrWithoutARouteAreLeftAlone)
{
    struct FCase
    {
        const char* Name;
        uint8 bHeld;
        float Grace;
        float Commit;
        int32 Previous;
        bool bGuided;
    };
    // The third row has both the held flag and a grace running, yet is guided: a running commit
    // time outranks them.
    const FCase Cases[] = {
        {"held", 1, 0.0f, 0.0f, 2, false},
        {"in its grace", 0, 0.5f, 0.0f, 2, false},
        {"let through the junction", 1, 0.5f, 1.0f, 2, true},
        {"free", 0, 0.0f, 0.0f, 2, true},
        {"previous node outside the graph", 0, 0.0f, 0.0f, 77, false},
    };
    for (const FCase& Case : Cases)
    {
        FVertigyroVehicleTrafficState& State = Traffic->VehicleStates[Vehicle];
        State.bHeldAtLight = Case.bHeld;
        State.LightGraceSeconds = Case.Grace;
        State.IntersectionCommitSeconds = Case.Commit;
        Route(3, Case.Previous, 4);
        Vehicle->SetActorLocation(LaneStart());
        Traffic->ApplyLaneGuidance(0.1f);
        // HoldSeconds is not reset between rows, so the last row, which follows two guided ones,
        // also shows that no old hold survives.
        EXPECT_EQ(Vehicle->HoldSeconds > 0.0f, Case.bGuided) << Case.Name;
    }
    Route(3, 2, 4);
    Vehicle->ClearMoveTarget();
    // With the hold and the traffic state cleared and the route valid again, the lacking move
    // target is the one reason left for no guidance.
    Vehicle->HoldSeconds = 0.0f;
    Traffic->VehicleStates[Vehicle] = {};
    Traffic->ApplyLaneGuidance(0.1f);
    EXPECT_EQ(Vehicle->HoldSeconds, 0.0f) << "without a move target";
}

TEST_F(VertigyroTrafficLaneGuidanceTest, AVehicleTurnedBackAtADeadEndFirstCrossesToItsLane)
{
    // Back from the east dead end: its lane starts 0.35 tile past the end, 0.2 tile south.
    Route(3, 4, 2);
    const FVector Start = Traffic->RoadNodes[4].WorldPosition + FVector(0.35 * T, -0.2 * T, 0.0);
    FVector Point;
    float Lateral = -1.0f;
    bool bAtBend = false;
    Vehicle->SetActorLocation(Traffic->RoadNodes[4].WorldPosition + FVector(0.0, 0.2 * T, 0.0));
    ASSERT_TRUE(Traffic->ComputeLaneGuidancePoint(Vehicle, Point, Lateral, bAtBend));
    // The vehicle stands on the eastbound side, so the point is the start of the westbound lane
    // itself: 140 cm past the node and 80 cm to the other side.
    EXPECT_NEAR((Point - Start).Size(), 0.0, 0.01);
    // Lateral began at -1, so a zero proves that the call wrote it.
    EXPECT_EQ(Lateral, 0.0f);
    EXPECT_TRUE(bAtBend);

    // Once on its own lane it is guided along it.
    Vehicle->SetActorLocation(Start + FVector(-50.0, 0.0, 0.0));
    ASSERT_TRUE(Traffic->ComputeLaneGuidancePoint(Vehicle, Point, Lateral, bAtBend));
    // The vehicle is 50 cm into the westbound lane and looks 260 cm ahead, which makes 310 cm from
    // the lane start.
    EXPECT_NEAR(Point.X, Start.X - 310.0, 0.01);
    EXPECT_FALSE(bAtBend);
}
