/*
 * These tests cover the rules that lower a vehicle's speed scale for what lies ahead: another
 * vehicle, a junction or bend, or the pilot on the road. A rule starts from the scale it finds, so
 * the tables set it to 1 before a case and compare the result with a worked value. Vehicle
 * following comes in a simple and a full form, and in both a hold at a light is handed from leader
 * to follower through bHeldAtLight. As vehicles are handled in list order, the order in which a
 * test adds them decides how far a hold gets in one tick.
 */
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"

#include "TrafficRuleTestWorld.h"

#include <cmath>

namespace
{
constexpr float Dt = 0.1f;
const FVector East(259.0, 0.0, 0.0);

using VertigyroTrafficFollowingTest = TrafficRuleTestWorld;

// The false picks the simple form, which goes with the plain set of distances.
void FollowSimply(AVertigyroTrafficSystemActor& Traffic)
{
    Traffic.ApplyVehicleFollowing(Traffic.VehicleFollowLookAheadCm, Traffic.VehicleStopDistanceCm,
                                  Traffic.VehicleSlowDistanceCm, false, Dt);
}

// The true picks the full form, which goes with the Normal set of distances and adds the light
// queue, the junction commit and the claimed cars.
void FollowFully(AVertigyroTrafficSystemActor& Traffic)
{
    Traffic.ApplyVehicleFollowing(Traffic.NormalVehicleFollowLookAheadCm, Traffic.NormalVehicleStopDistanceCm,
                                  Traffic.NormalVehicleSlowDistanceCm, true, Dt);
}
} // namespace

// Beyond the stop distance the scale is 0.12 + 0.88 * t, with t the part covered of the 285 cm
// between stop and full speed. At 287.5 cm t is 0.5 and the scale 0.56. At or inside the stop
// distance it is a flat 0.18, which is more than the 0.123 just beyond it. A held leader overrides
// this and brings the follower to 0.
TEST_F(VertigyroTrafficFollowingTest, TheSimpleFormCreepsCloseAndNeverDropsBelowItsFloorUnlessTheLeaderIsHeld)
{
    // Stop at 145 cm, full speed from 430 cm.
    AVertigyroGroundAgent* const Leader = AddVehicle(FVector(1000.0, 0.0, 0.0), East);
    AVertigyroGroundAgent* const Follower = AddVehicle(FVector::ZeroVector, East);
    struct FCase
    {
        const char* Name;
        double Ahead;
        bool bLeaderHeld;
        float ExpectedScale;
    };
    const FCase Cases[] = {
        {"close", 100.0, false, 0.18f},
        {"at the stop distance", 145.0, false, 0.18f},
        {"just beyond it", 146.0, false, 0.12f + 0.88f / 285.0f},
        {"half way", 287.5, false, 0.56f},
        {"at the slow distance", 430.0, false, 1.0f},
        {"close behind a held leader", 100.0, true, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        Follower->SetActorLocation(FVector(1000.0 - Case.Ahead, 0.0, 0.0));
        Follower->SetSpeedScale(1.0f);
        // A hold is passed on to the follower, so its flag is cleared first; the check below then
        // sees what this one call did.
        StateOf(Follower).bHeldAtLight = 0;
        StateOf(Leader).bHeldAtLight = Case.bLeaderHeld ? 1 : 0;
        FollowSimply(*Traffic);
        EXPECT_NEAR(Follower->SpeedScale, Case.ExpectedScale, 1e-4) << Case.Name;
        EXPECT_EQ(static_cast<bool>(StateOf(Follower).bHeldAtLight), Case.bLeaderHeld) << Case.Name;
        EXPECT_EQ(Leader->SpeedScale, 1.0f) << Case.Name << ": nothing is ahead of the leader";
    }
}

// In the first tick Third is handled before Second has taken over the hold from Front, so it
// merely eases off. The second tick finds Second held and stops Third as well.
TEST_F(VertigyroTrafficFollowingTest, TheFullFormStopsAtTheLightQueueDistanceAndPassesTheHoldBackOneVehicleATick)
{
    const double Stop = Traffic->TrafficLightQueueStopDistanceCm;
    // Listed rear first, so each tick the hold reaches one vehicle further back.
    AVertigyroGroundAgent* const Third = AddVehicle(FVector(1000.0 - 2.0 * Stop, 0.0, 0.0), East);
    AVertigyroGroundAgent* const Second = AddVehicle(FVector(1000.0 - Stop, 0.0, 0.0), East);
    AVertigyroGroundAgent* const Front = AddVehicle(FVector(1000.0, 0.0, 0.0), East);
    StateOf(Front).bHeldAtLight = 1;

    FollowFully(*Traffic);
    EXPECT_EQ(Second->SpeedScale, 0.0f);
    EXPECT_TRUE(StateOf(Second).bHeldAtLight);
    // 0.22 is the lowest scale of the full form beyond its ordinary stop distance, so a larger
    // value shows that Third was not stopped by that rule either.
    EXPECT_GT(Third->SpeedScale, 0.22f) << "its leader was not held yet";
    EXPECT_FALSE(StateOf(Third).bHeldAtLight);

    FollowFully(*Traffic);
    EXPECT_EQ(Third->SpeedScale, 0.0f);
    EXPECT_TRUE(StateOf(Third).bHeldAtLight);
}

// The cars are 200 cm apart along the road and 160 cm across it, with opposite headings. If a hold
// passed between them, Oncoming would take it from Waiting and hand it back once the light let
// Waiting go, and neither could start again.
TEST_F(VertigyroTrafficFollowingTest, TwoCarsFacingEachOtherAcrossALightDoNotHoldEachOtherForEver)
{
    // In the two lanes of one road, each ahead of the other and within the light queue's width.
    AVertigyroGroundAgent* const Waiting = AddVehicle(FVector(1000.0, 80.0, 0.0), -East);
    AVertigyroGroundAgent* const Oncoming = AddVehicle(FVector(800.0, -80.0, 0.0), East);
    StateOf(Waiting).bHeldAtLight = 1;

    // Several ticks, so that a hold would have time to travel if it could.
    for (int32 Tick = 0; Tick < 3; ++Tick)
    {
        FollowFully(*Traffic);
    }

    EXPECT_FALSE(StateOf(Oncoming).bHeldAtLight);
    EXPECT_EQ(StateOf(Oncoming).LightGraceSeconds, 0.0f);
    // Stands for the light letting the car go; the next tick must not set the flag again from the
    // oncoming car.
    StateOf(Waiting).bHeldAtLight = 0;
    FollowFully(*Traffic);
    EXPECT_FALSE(StateOf(Waiting).bHeldAtLight) << "the light let it go, and nothing holds it again";
}

// Between 128 and 305 cm the scale is t to the power 0.72, but at least 0.22. At 129 cm t is
// 1/177, whose power is about 0.02, so the floor applies; at 216.5 cm t is 0.5 and the scale about
// 0.61. A car still committed to a junction is not slowed even 100 cm behind its leader, and a
// claimed car stands though its leader is 2000 cm away.
TEST_F(VertigyroTrafficFollowingTest, TheFullFormEasesOffAndLeavesJunctionCrossersAndClaimedCarsToTheirOwnRules)
{
    AddVehicle(FVector(1000.0, 0.0, 0.0), East); // the leader
    AVertigyroGroundAgent* const Follower = AddVehicle(FVector::ZeroVector, East);
    // Stop at the 128 cm minimum, full speed from 305 cm.
    struct FCase
    {
        const char* Name;
        double Ahead;
        float CommitSeconds;
        bool bClaimed;
        float ExpectedScale;
    };
    const FCase Cases[] = {
        {"close", 100.0, 0.0f, false, 0.18f},
        {"just beyond the stop distance", 129.0, 0.0f, false, 0.22f},
        {"half way", 216.5, 0.0f, false, static_cast<float>(std::pow(0.5, 0.72))},
        {"crossing a junction", 100.0, 1.0f, false, 1.0f},
        {"claimed", 2000.0, 0.0f, true, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        Follower->SetActorLocation(FVector(1000.0 - Case.Ahead, 0.0, 0.0));
        Follower->SetSpeedScale(1.0f);
        StateOf(Follower).IntersectionCommitSeconds = Case.CommitSeconds;
        StateOf(Follower).bJamClaimed = Case.bClaimed ? 1 : 0;
        FollowFully(*Traffic);
        EXPECT_NEAR(Follower->SpeedScale, Case.ExpectedScale, 1e-4) << Case.Name;
    }
}

// The scale rises from a floor at the lane point to 1 at the edge of the reach, as floor + (1 -
// floor) * (distance / reach) to the power 0.65. Half the reach out, the power is about 0.64, so
// with a floor of F the car still drives at F + 0.64 * (1 - F). The floor depends on the way
// through the node: cruise for straight over a junction, turn for a turn or bend.
TEST_F(VertigyroTrafficFollowingTest, JunctionsAndBendsSlowToTheirFloorsAtTheLanePoint)
{
    // A T at node 1: straight on to node 2 or left up to node 5; node 6 a bend.
    LayRoadPiecesInto(*Traffic, {{10, 10, 29, {1}},
                                 {11, 10, 40, {0, 2, 5}},
                                 {12, 10, 29, {1}},
                                 {13, 10, 29, {4}},
                                 {14, 10, 29, {3, 6}},
                                 {11, 11, 30, {1}},
                                 {15, 10, 35, {4}}});
    AVertigyroGroundAgent* const Car = AddVehicle(FVector::ZeroVector, East);
    const double Reach = Traffic->VehicleIntersectionSlowDistanceCm;
    struct FCase
    {
        const char* Name;
        int32 Previous;
        int32 Target;
        int32 Following;
        // Turns the way out by this many degrees off the way in (in the local frame only).
        double BendDegrees;
        double Distance;
        // 1 stands for a node that does not slow the car at any distance.
        float Floor;
    };
    const float Cruise = Traffic->VehicleIntersectionCruiseSpeedScale;
    const float Turn = Traffic->VehicleIntersectionTurnSpeedScale;
    // The cosine of 19 degrees is about 0.946 and that of 20.5 degrees about 0.937, one on either
    // side of the 0.94 limit. The bend at node 6 has no following node, so there is no way out to
    // measure an angle from, and it still counts as a turn.
    const FCase Cases[] = {
        {"straight over the junction, at the lane point", 0, 1, 2, 0.0, 0.01, Cruise},
        {"straight over the junction, half the reach out", 0, 1, 2, 0.0, 0.5 * Reach, Cruise},
        {"turning at the junction", 0, 1, 5, 0.0, 0.5 * Reach, Turn},
        {"into a bend", 4, 6, -1, 0.0, 0.5 * Reach, Turn},
        {"a gentle curve, cosine above 0.94", 3, 4, 6, 19.0, 0.5 * Reach, 1.0f},
        {"a curve, cosine below 0.94", 3, 4, 6, 20.5, 0.5 * Reach, Turn},
        {"beyond the reach", 0, 1, 2, 0.0, Reach + 10.0, 1.0f},
        {"a plain straight", 2, 3, 4, 0.0, 0.5 * Reach, 1.0f},
    };
    const FVector Node6 = Traffic->RoadNodes[6].LocalPosition;
    for (const FCase& Case : Cases)
    {
        const double Radians = Case.BendDegrees * 3.14159265358979323846 / 180.0;
        // Node 6 is set 400 cm from node 4 at the wanted angle, so the way 3-4-6 bends by that
        // angle.
        Traffic->RoadNodes[6].LocalPosition =
            Traffic->RoadNodes[4].LocalPosition + FVector(400.0 * std::cos(Radians), 400.0 * std::sin(Radians), 0.0);
        // The saved position comes back for the cases without an angle, so that a curve does not
        // leak into a later one.
        if (Case.BendDegrees == 0.0)
        {
            Traffic->RoadNodes[6].LocalPosition = Node6;
        }
        Car->RoutePreviousNode = Case.Previous;
        Car->RouteTargetNode = Case.Target;
        Car->RouteFollowingNode = Case.Following;
        // No node comes before the previous one, hence the -1. The line between the two lane
        // points is the way the car drives in.
        const FVector From = Traffic->GetLanePoint(Traffic->RoadNodes, Case.Previous, -1, Case.Target, true);
        const FVector To = Traffic->GetLanePoint(Traffic->RoadNodes, Case.Target, Case.Previous, Case.Following, true);
        Car->SetMoveTarget(To);
        // Sets the car back from its target along that line, so the distance the rule measures is
        // the one in the table.
        Car->SetActorLocation(To - (To - From).GetSafeNormal2D() * Case.Distance);
        Car->SetSpeedScale(1.0f);
        Traffic->ApplyIntersectionSlowDown(Dt);
        // The ratio is capped at 1, so beyond the reach the formula gives exactly 1 whatever the
        // floor.
        const double Expected = Case.Floor + (1.0 - Case.Floor) * std::pow(std::min(Case.Distance / Reach, 1.0), 0.65);
        EXPECT_NEAR(Car->SpeedScale, Case.Floor == 1.0f ? 1.0 : Expected, 1e-4) << Case.Name;
    }
}

// The car is blocked by a pilot ahead of it up to and including 700 cm, less than 210 cm to the
// side, and up to and including 600 cm high. The table has a value on each side of these limits:
// 209 cm to the side blocks, 210 does not.
TEST_F(VertigyroTrafficFollowingTest, ThePilotInTheLaneStopsTheCarFacingHimButAHoveringHelicopterDoesNot)
{
    APawn* const Pilot = World->SpawnActor<APawn>();
    // A bare pawn has no root component, and without one it has no location to set. Possessing it
    // makes it the player's pawn, which the rule looks for.
    USceneComponent* const Root = NewObject<USceneComponent>(Pilot, "Root");
    Pilot->SetRootComponent(Root);
    Root->RegisterComponent();
    World->SpawnActor<APlayerController>()->Possess(Pilot);
    // Facing east while rolling back: the facing counts, not the velocity.
    AVertigyroGroundAgent* const Car = AddVehicle(FVector::ZeroVector, -East);
    struct FCase
    {
        const char* Name;
        FVector Pilot;
        bool bBlocked;
    };
    const FCase Cases[] = {
        {"in front", FVector(300.0, 0.0, 0.0), true},
        {"at the look-ahead", FVector(700.0, 0.0, 0.0), true},
        {"beyond it", FVector(701.0, 0.0, 0.0), false},
        {"behind", FVector(-10.0, 0.0, 0.0), false},
        {"inside half the lane width", FVector(300.0, 209.0, 0.0), true},
        {"at half the lane width", FVector(300.0, 210.0, 0.0), false},
        {"hovering 600 cm up", FVector(300.0, 0.0, 600.0), true},
        {"hovering higher", FVector(300.0, 0.0, 601.0), false},
    };
    for (const FCase& Case : Cases)
    {
        Pilot->SetActorLocation(Case.Pilot);
        Car->SetSpeedScale(1.0f);
        Traffic->ApplyPlayerRoadBlock();
        EXPECT_EQ(Car->SpeedScale, Case.bBlocked ? 0.0f : 1.0f) << Case.Name;
    }
}
