/*
 * These tests put cars and persons on a small road world and run one traffic rule at a time:
 * ApplyRioterAvoidance for cars, ApplyPedestrianCarEscape and GetDirectionAwayFromRoad for
 * pedestrians. The rules leave their results on the agents, as a speed scale, a steer point with
 * its time, a route step or a guidance offset, and the tests read them there. Since those values
 * outlast a call, the table and loop tests put them back before the next case.
 */
#include "Profile/People/VertigyroPeopleRules.h"

#include "TrafficRuleTestWorld.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float Dt = 0.1f;
const FVector East(259.0, 0.0, 0.0);

using VertigyroTrafficAvoidanceTest = TrafficRuleTestWorld;

// Angles are measured from +x towards +y, so Ray(90, 1500) is (0, 1500, 0) and a negative angle
// lies on the -y side.
FVector Ray(double Degrees, double Length)
{
    const double Radians = Degrees * 3.14159265358979323846 / 180.0;
    return FVector(Length * std::cos(Radians), Length * std::sin(Radians), 0.0);
}

// Both values are needed: a person in the Rioter state with event id -1 is not avoided, as the
// table further down shows.
void MakeRioter(AVertigyroGroundAgent& Person, int32 EventId)
{
    Person.MissionEventId = EventId;
    Person.Person.Attributes[VertigyroBehaviorAttribute::PersonState] = EVertigyroPersonState::Rioter;
}
} // namespace

TEST_F(VertigyroTrafficAvoidanceTest, TheSteerSearchTriesEachSideInTurnPositiveFirst)
{
    // A long step and no extra clearance, so a person far out on one ray blocks that ray alone.
    Traffic->RioterAvoidanceStepCm = 1500.0f;
    Traffic->RioterAvoidanceClearanceCm = 0.0f;
    AVertigyroGroundAgent* const Car = AddVehicle(FVector::ZeroVector, East);
    Car->SetMoveTarget(FVector(5000.0, 0.0, 0.0));
    // The person straight ahead, at 590 cm, is 590 * sin 15, about 153 cm, from the first ray to
    // either side. A car wider than the limit could find that ray blocked by him too, and the
    // expected order would shift.
    ASSERT_LT(Car->GetCapsuleRadius(), 150.0f) << "the rays are set apart for a car's width";
    // The order in which the search is expected to try the headings, in degrees off the way to the
    // target.
    const double Tries[] = {15, -15, 30, -30, 45, -45, 60, -60, 75, -75, 90, -90};
    MakeRioter(*AddPedestrian(FVector(590.0, 0.0, 0.0)), 4);
    // The persons add up: in pass n the first n tries are blocked and try n is the answer. Pass 0
    // gives +15, pass 1 gives -15, and pass 12 leaves no heading at all.
    for (int32 Blocked = 0; Blocked <= 12; ++Blocked)
    {
        if (Blocked > 0)
        {
            MakeRioter(*AddPedestrian(Ray(Tries[Blocked - 1], 1400.0)), 4);
        }
        // The last pass left its slow-down and steer time on the car. Without the reset, pass 12
        // would still see the steer time of pass 11.
        Car->SetSpeedScale(1.0f);
        Car->SteerSeconds = 0.0f;
        Traffic->ApplyRioterAvoidance(Dt);
        EXPECT_FLOAT_EQ(Car->SpeedScale, Traffic->RioterAvoidanceSpeedScale) << Blocked;
        if (Blocked == 12)
        {
            EXPECT_EQ(Car->SteerSeconds, 0.0f) << "no way is free: it only slows";
            continue;
        }
        // The car stands at the origin, so the steer point is the end of the 1500 cm step itself;
        // for -15 degrees that is about (1448.9, -388.2).
        const FVector Expected = Ray(Tries[Blocked], 1500.0);
        EXPECT_NEAR(Car->SteerPoint.X, Expected.X, 0.01) << Tries[Blocked];
        EXPECT_NEAR(Car->SteerPoint.Y, Expected.Y, 0.01) << Tries[Blocked];
        EXPECT_FLOAT_EQ(Car->SteerSeconds, Traffic->RioterAvoidanceStepDurationSeconds) << Tries[Blocked];
    }
}

// One car and one person stay in place while their states change, so the outcome depends on those
// states and not on the geometry.
TEST_F(VertigyroTrafficAvoidanceTest, AKnockedDownPersonInTheLaneIsAvoidedLikeARioter)
{
    AVertigyroGroundAgent* const Car = AddVehicle(FVector::ZeroVector, East);
    Car->SetMoveTarget(FVector(5000.0, 0.0, 0.0));
    AVertigyroGroundAgent* const Person = AddPedestrian(FVector(300.0, 0.0, 0.0));
    struct FCase
    {
        const char* Name;
        int32 EventId;
        int32 PersonState;
        bool bKnockedDown;
        bool bClaimed;
        bool bAvoided;
    };
    const FCase Cases[] = {
        {"a rioter of an event", 4, EVertigyroPersonState::Rioter, false, false, true},
        {"knocked down", -1, EVertigyroPersonState::Ambient, true, false, true},
        {"a rioter without an event", -1, EVertigyroPersonState::Rioter, false, false, false},
        {"an ambient person", -1, EVertigyroPersonState::Ambient, false, false, false},
        {"a rioter before a claimed car", 4, EVertigyroPersonState::Rioter, false, true, false},
    };
    for (const FCase& Case : Cases)
    {
        Person->MissionEventId = Case.EventId;
        Person->Person.Attributes[VertigyroBehaviorAttribute::PersonState] = static_cast<int16>(Case.PersonState);
        Person->KnockdownPhase = static_cast<EVertigyroKnockdownPhase>(Case.bKnockedDown ? 1 : 0);
        // A claimed car is left to the jam rules: it is neither slowed nor steered here, even with
        // a rioter of an event in front.
        StateOf(Car).bJamClaimed = Case.bClaimed ? 1 : 0;
        Car->SetSpeedScale(1.0f);
        Car->SteerSeconds = 0.0f;
        Traffic->ApplyRioterAvoidance(Dt);
        EXPECT_EQ(Car->SpeedScale < 1.0f, Case.bAvoided) << Case.Name;
        EXPECT_EQ(Car->SteerSeconds > 0.0f, Case.bAvoided) << Case.Name;
    }
}

// With the route 1-2-3 and node 2 already behind the car, one call moves the route on to 2-3. Had
// the target stayed at node 2, the car would have to turn back for it.
TEST_F(VertigyroTrafficAvoidanceTest, AfterADetourTheRouteGoesOnRatherThanBack)
{
    MakeRioter(*AddPedestrian(FVector(0.0, 3000.0, 0.0)), 4);
    // Bound for node 2 but already past it, heading on east.
    AVertigyroGroundAgent* const Car = AddVehicle(Traffic->RoadNodes[2].WorldPosition + FVector(150.0, 0.0, 0.0), East);
    Car->RoutePreviousNode = 1;
    Car->RouteTargetNode = 2;
    Car->RouteFollowingNode = 3;
    Car->SetMoveTarget(Traffic->RoadNodes[2].WorldPosition);

    Traffic->ApplyRioterAvoidance(Dt);

    EXPECT_EQ(Car->RouteTargetNode, 3);
    EXPECT_EQ(Car->RoutePreviousNode, 2);
}

// The side is chosen from where the person stands against both the road and the car's line. In the
// third case he is 10 cm north of the road but 50 cm south of the car's line, and still steps
// north.
TEST_F(VertigyroTrafficAvoidanceTest, APedestrianSideStepsOffTheRoadAndOutOfTheCarsLine)
{
    const FVector Node = Traffic->RoadNodes[2].WorldPosition;
    AVertigyroGroundAgent* const Person = AddPedestrian(Node);
    AVertigyroGroundAgent* const Car = AddVehicle(Node, East);
    struct FCase
    {
        const char* Name;
        FVector PersonOffset;
        FVector CarOffset;
        // 1 is a step to +y, -1 a step to -y, and 0 means that no offset and no guidance time are
        // given.
        double ExpectedSideY;
    };
    // Walking east along the road: the side-steps are north (+y) and south.
    const FCase Cases[] = {
        {"north of the road and of the car", FVector(0.0, 40.0, 0.0), FVector(-300.0, 0.0, 0.0), 1.0},
        {"south of both", FVector(0.0, -40.0, 0.0), FVector(-300.0, 0.0, 0.0), -1.0},
        // The car's line says south, the road says north, and the road weighs more.
        {"north of the road, south of the car", FVector(0.0, 10.0, 0.0), FVector(-300.0, 60.0, 0.0), 1.0},
        {"the car already past", FVector(0.0, 40.0, 0.0), FVector(100.0, 0.0, 0.0), 0.0},
    };
    for (const FCase& Case : Cases)
    {
        Person->SetActorLocation(Node + Case.PersonOffset);
        Person->SetMoveTarget(Node + Case.PersonOffset + FVector(800.0, 0.0, 0.0));
        // Clears the step of the case before; the last case expects none and would otherwise find
        // the old one.
        Person->SetGuidanceOffset(FVector::ZeroVector, 0.0f, 1.0f);
        Car->SetActorLocation(Node + Case.CarOffset);
        Traffic->ApplyPedestrianCarEscape();
        EXPECT_NEAR(Person->GuidanceOffset.X, 0.0, 1e-6) << Case.Name;
        EXPECT_NEAR(Person->GuidanceOffset.Y, Case.ExpectedSideY * Traffic->PedestrianRoadEscapeDistanceCm, 1e-4)
            << Case.Name;
        EXPECT_FLOAT_EQ(Person->GuidanceSeconds,
                        Case.ExpectedSideY == 0.0 ? 0.0f : Traffic->PedestrianAvoidanceDurationSeconds)
            << Case.Name;
    }
}

TEST_F(VertigyroTrafficAvoidanceTest, AwayFromTheRoadTakesTheRoadOfThePersonsWayBeforeTheNearestNode)
{
    // Node 2 is nearest, but the person's way runs by the tiles of nodes 3 and 4.
    const FVector Node2 = Traffic->RoadNodes[2].WorldPosition;
    AVertigyroGroundAgent* const Person = AddPedestrian(Node2 + FVector(100.0, 100.0, 0.0));
    Traffic->PedestrianNodes.resize(2);
    Traffic->PedestrianNodes[0].TileX = 14;
    Traffic->PedestrianNodes[0].TileY = 10;
    Traffic->PedestrianNodes[1].TileX = 13;
    Traffic->PedestrianNodes[1].TileY = 10;
    FVector Away;
    ASSERT_TRUE(Traffic->GetDirectionAwayFromRoad(Person, Away));
    EXPECT_NEAR(Away.X, FVector(100.0, 100.0, 0.0).GetSafeNormal().X, 1e-6) << "node 2 without a way";

    // These index PedestrianNodes, whose tiles lead to the road nodes. The direction now has to
    // point away from road node 3, although node 2 is still the nearest.
    Person->RouteTargetNode = 0;
    Person->RoutePreviousNode = 1;
    ASSERT_TRUE(Traffic->GetDirectionAwayFromRoad(Person, Away));
    const FVector Expected = (Person->GetActorLocation() - Traffic->RoadNodes[3].WorldPosition).GetSafeNormal2D();
    EXPECT_NEAR(Away.X, Expected.X, 1e-6);
    EXPECT_NEAR(Away.Y, Expected.Y, 1e-6);
    EXPECT_EQ(Away.Z, 0.0);

    // The distance to the node is zero, so no direction can be made. Away still holds the last
    // result, which is why it is also checked for having been cleared.
    Person->SetActorLocation(Traffic->RoadNodes[3].WorldPosition);
    EXPECT_FALSE(Traffic->GetDirectionAwayFromRoad(Person, Away)) << "standing on the node: no way away";
    EXPECT_TRUE(Away.IsZero());
}
