/*
 * Checks the light rules at a single crossing: which vehicles are held, where they queue, how they
 * slow down and which are left out. The fixture builds the road by hand and turns off the ticks of
 * the traffic actor and the cars, so cars stay where they are put while world time moves. A test
 * sets the time with AdvanceTo, which decides the colour, places cars with Approach, runs one pass
 * with Lights and reads the outcome from the cars and their entries in VehicleStates.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Engine/World/WorldTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// A crossing J at tile (11, 20), at the origin, with road pieces on its four sides: W (10, 20)
// to its west, N (11, 19) towards +y, E (12, 20) and S (11, 21).
enum ENode : int32
{
    // The values are used directly as indices into RoadNodes, so they must keep the order of
    // Pieces in the fixture. Approach also relies on J to S being one unbroken range.
    J = 0,
    W = 1,
    N = 2,
    E = 3,
    S = 4,
};

class VertigyroTrafficLightsTest : public testing::Test
{
protected:
    VertigyroTrafficLightsTest()
    {
        // Without this, AdvanceTo would run the traffic on the way to the wanted time, and the
        // passes would no longer be only those a test asks for.
        Traffic->SetActorTickEnabled(false);
        struct FPiece
        {
            int32 X;
            int32 Y;
            uint8 Code;
        };
        const FPiece Pieces[] = {{11, 20, 43}, {10, 20, 29}, {11, 19, 30}, {12, 20, 29}, {11, 21, 30}};
        for (const FPiece& Piece : Pieces)
        {
            FVertigyroTrafficNode Node;
            Node.TileX = Piece.X;
            Node.TileY = Piece.Y;
            Node.BuildingCode = Piece.Code;
            // World y runs against tile y: N at tile row 19 lands at (20 - 19) * 400 = +400 cm, S
            // at row 21 at -400 cm.
            Node.LocalPosition = FVector((Piece.X - 11) * 400.0, (20 - Piece.Y) * 400.0, 0.0);
            Node.WorldPosition = Node.LocalPosition;
            // Right for the four sides; J gets its real links after the loop.
            Node.Links = {J};
            Traffic->RoadNodes.push_back(Node);
        }
        Traffic->RoadNodes[J].Links = {W, N, E, S};
        // The stop reference of the approach from W sits in its lane, 80 cm to the side of J.
        StopFromWest = Traffic->GetLanePoint(Traffic->RoadNodes, J, W, -1, true);
    }

    // A vehicle from Previous to Target standing DistanceCm before J's stop reference.
    AVertigyroGroundAgent* Approach(double DistanceCm, int32 Previous = W, int32 Target = J)
    {
        AVertigyroGroundAgent* const Car = World->SpawnActor<AVertigyroGroundAgent>();
        Car->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 300.0f);
        // Keeps the car in place, so the distance given still holds after AdvanceTo has ticked the
        // world.
        Car->SetActorTickEnabled(false);
        // Route fields a save may carry out of range are placed as if coming from W.
        const int32 From = Previous >= J && Previous <= S ? Previous : W;
        const FVector Stop = Traffic->GetLanePoint(Traffic->RoadNodes, J, From, -1, true);
        // Neighbouring nodes are 400 cm apart, so from one of the four sides this is a unit vector
        // towards J: from W it is (400, 0, 0) / 400 = (1, 0, 0).
        const FVector Along = (Traffic->RoadNodes[J].WorldPosition - Traffic->RoadNodes[From].WorldPosition) / 400.0;
        Car->SetActorLocation(Stop - Along * DistanceCm);
        Car->RoutePreviousNode = Previous;
        Car->RouteTargetNode = Target;
        // The target lies 100 cm past the stop reference, so the car counts as still under way to
        // it; a car without a move target gets no light treatment.
        Car->SetMoveTarget(Stop + Along * 100.0);
        Traffic->VehicleAgents.push_back(Car);
        return Car;
    }
    // Null when the traffic system has no state for the car, which some tests use as proof that
    // the car was passed over.
    FVertigyroVehicleTrafficState* StateOf(AVertigyroGroundAgent* Car)
    {
        const auto Found = Traffic->VehicleStates.find(TWeakObjectPtr<AVertigyroGroundAgent>(Car));
        return Found == Traffic->VehicleStates.end() ? nullptr : &Found->second;
    }
    // False both for a car that is not held and for one without a state, so a test that must tell
    // these apart asks StateOf as well.
    bool IsHeld(AVertigyroGroundAgent* Car)
    {
        const FVertigyroVehicleTrafficState* const State = StateOf(Car);
        return State && State->bHeldAtLight;
    }
    // World time moves on by whole frames; the lights read it.
    void AdvanceTo(double Seconds)
    {
        // Steps are at most 0.25 s, and the small margin keeps a rounding remainder from causing
        // one more tiny frame. Time only goes forward, so successive calls need rising times; an
        // earlier one does nothing.
        while (World->GetTimeSeconds() < Seconds - 1e-6)
        {
            World->Tick(static_cast<float>(std::min(0.25, Seconds - World->GetTimeSeconds())));
        }
    }
    // Runs the two steps by hand without moving world time, so the colour seen is the one at the
    // last AdvanceTo.
    void Lights()
    {
        Traffic->UpdateVehicleTrafficStates(0.1f);
        Traffic->ApplyTrafficLights(0.1f);
    }

    FTestWorld World;
    AVertigyroTrafficSystemActor* Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    FVector StopFromWest;
};
} // namespace

TEST_F(VertigyroTrafficLightsTest, ColoursFollowThePhaseTheStaggerAndTheAxis)
{
    struct FCase
    {
        const char* Name;
        double Seconds;
        float PhaseSeconds;
        bool bStagger;
        int32 From;
        bool bRed;
    };
    // J's stagger 17 * 11 + 31 * 20 = 807 is odd: it flips every colour.
    const FCase Cases[] = {
        {"even phase, along x: green", 1.0, 5.0f, false, W, false},
        {"even phase, along y: red", 1.0, 5.0f, false, N, true},
        {"odd phase, along x: red", 6.0, 5.0f, false, W, true},
        {"odd phase, along y: green", 6.0, 5.0f, false, S, false},
        {"even phase staggered, along x: red", 11.0, 5.0f, true, E, true},
        {"odd phase staggered, along y: red", 16.0, 5.0f, true, N, true},
        {"odd phase staggered, along x: green", 16.5, 5.0f, true, W, false},
        {"phase 0.2 runs as 0.5: k = 34, even", 17.1, 0.2f, false, W, false},
        {"phase 0.5: k = 35, odd", 17.6, 0.5f, false, W, true},
    };
    for (const FCase& Case : Cases)
    {
        // The phase number is the time divided by the phase length, rounded down; even means green
        // along x. At 6 s with 5 s phases it is 1, so x is red. At 17.1 s a phase of 0.2 s would
        // give 85, odd and red; the expected green shows that 0.5 s is used, giving 34.
        AdvanceTo(Case.Seconds);
        Traffic->TrafficLightPhaseSeconds = Case.PhaseSeconds;
        Traffic->bStaggerTrafficLightPhases = Case.bStagger;
        // Takes the last case's car off the list, so that it cannot stand in the queue ahead of
        // the new one.
        Traffic->VehicleAgents.clear();
        AVertigyroGroundAgent* const Car = Approach(600.0, Case.From);
        Lights();
        EXPECT_EQ(IsHeld(Car), Case.bRed) << Case.Name;
        ASSERT_NE(StateOf(Car), nullptr) << Case.Name;
        // Green commits the car to cross, red must not: the two outcomes exclude each other.
        EXPECT_EQ(StateOf(Car)->IntersectionCommitSeconds > 0.0f, !Case.bRed) << Case.Name;
    }
}

TEST_F(VertigyroTrafficLightsTest, RedQueuesSlotsBehindTheStopLineAndLetsTheFirst90CmThrough)
{
    Traffic->bStaggerTrafficLightPhases = false;
    AdvanceTo(6.0); // odd phase: along x is red
    AVertigyroGroundAgent* const AtLine = Approach(90.0);
    // The cars are listed out of order on purpose: slots go by distance to the crossing, not by
    // place in VehicleAgents.
    AVertigyroGroundAgent* const Third = Approach(1600.0);
    AVertigyroGroundAgent* const First = Approach(91.0);
    AVertigyroGroundAgent* const Second = Approach(1300.0);
    AVertigyroGroundAgent* const BeyondReach = Approach(2246.0);
    Lights();
    EXPECT_FALSE(IsHeld(AtLine));
    EXPECT_EQ(StateOf(AtLine)->IntersectionCommitSeconds, Traffic->TrafficLightIntersectionCommitDurationSeconds);
    // The stop line is 205 cm before the reference and the slots are 255 cm apart, so the reach is
    // 205 + 8 * 255 = 2245 cm. One centimetre more and the car is neither held nor committed.
    EXPECT_FALSE(IsHeld(BeyondReach)) << "the queue reaches 8 slots past the stop line: 2245 cm";
    EXPECT_EQ(StateOf(BeyondReach)->IntersectionCommitSeconds, 0.0f);
    EXPECT_EQ(Traffic->LightQueueEntries.size(), 3u);
    // Slots at stop + k * spacing: 205, 460, 715 cm before the stop reference.
    const struct
    {
        AVertigyroGroundAgent* Car;
        double HoldCm;
    } Slots[] = {{First, 205.0}, {Second, 460.0}, {Third, 715.0}};
    for (const auto& Slot : Slots)
    {
        EXPECT_TRUE(IsHeld(Slot.Car));
        EXPECT_EQ(StateOf(Slot.Car)->LightGraceSeconds, Traffic->TrafficLightLineGraceDurationSeconds);
        // Cars from W drive towards +x, so a slot before the reference has a smaller x. First
        // stands at 91 cm and still gets the slot at 205 cm, behind where it is.
        EXPECT_NEAR(Slot.Car->HoldPoint.X, StopFromWest.X - Slot.HoldCm, 1e-6);
        EXPECT_NEAR(Slot.Car->HoldPoint.Y, StopFromWest.Y, 1e-6);
        EXPECT_EQ(Slot.Car->HoldSeconds, Traffic->VehicleLaneGuidanceDurationSeconds);
        EXPECT_TRUE(AVertigyroTrafficSystemActor::IsHeldAtLight(*StateOf(Slot.Car)));
    }

    // At green the whole queue goes, committed through the junction.
    AdvanceTo(10.0);
    Lights();
    for (const auto& Slot : Slots)
    {
        EXPECT_FALSE(AVertigyroTrafficSystemActor::IsHeldAtLight(*StateOf(Slot.Car)));
        EXPECT_EQ(StateOf(Slot.Car)->LightGraceSeconds, 0.0f);
    }
}

TEST_F(VertigyroTrafficLightsTest, QueuedVehiclesSlowDownTowardsTheirSlot)
{
    Traffic->bStaggerTrafficLightPhases = false;
    AdvanceTo(6.0);
    // A lone vehicle's slot is 205 cm before the stop line; the slowing starts 430 cm before it.
    const struct
    {
        double RemainingCm;
        float Scale;
    } Cases[] = {{-20.0, 0.0f}, {0.0, 0.0f}, {215.0, std::pow(0.5f, 1.45f)}, {430.0, 1.0f}, {600.0, 1.0f}};
    // The scale is (remaining / 430) to the power 1.45, kept within 0 and 1: halfway, at 215 cm,
    // it is about 0.366. A car 20 cm past its slot gets 0 and not a negative speed.
    for (const auto& Case : Cases)
    {
        Traffic->VehicleAgents.clear();
        AVertigyroGroundAgent* const Car = Approach(205.0 + Case.RemainingCm);
        Lights();
        EXPECT_NEAR(Car->SpeedScale, Case.Scale, 1e-5) << Case.RemainingCm;
    }
}

TEST_F(VertigyroTrafficLightsTest, JamsMissingRoutesAndLeavingAJunctionStayOutOfTheQueues)
{
    Traffic->bStaggerTrafficLightPhases = false;
    AdvanceTo(6.0);
    AVertigyroGroundAgent* const Jammed = Approach(400.0);
    Traffic->UpdateVehicleTrafficStates(0.1f);
    // The flag is set between the two steps, which is why this test does not use Lights.
    StateOf(Jammed)->bQueuedInJam = 1;
    AVertigyroGroundAgent* const NoPrevious = Approach(400.0, -1);
    AVertigyroGroundAgent* const SavedOutOfRange = Approach(400.0, W, 99);
    AVertigyroGroundAgent* const NoMoveTarget = Approach(400.0);
    NoMoveTarget->ClearMoveTarget();
    // Bound from J to E: it is leaving the junction, red or not.
    AVertigyroGroundAgent* const Leaving = Approach(400.0, J, E);
    // The states step is not run again, so the cars added since have no state unless this pass
    // makes one. A null state below therefore means that the lights skipped the car.
    Traffic->ApplyTrafficLights(0.1f);
    EXPECT_TRUE(Traffic->LightQueueEntries.empty());
    EXPECT_FALSE(StateOf(Jammed)->bHeldAtLight);
    EXPECT_EQ(StateOf(Jammed)->IntersectionCommitSeconds, 0.0f);
    EXPECT_EQ(StateOf(NoPrevious), nullptr);
    EXPECT_EQ(StateOf(SavedOutOfRange), nullptr);
    EXPECT_EQ(StateOf(NoMoveTarget), nullptr);
    ASSERT_NE(StateOf(Leaving), nullptr);
    EXPECT_GT(StateOf(Leaving)->IntersectionCommitSeconds, 0.0f);
}

TEST_F(VertigyroTrafficLightsTest, OnlyTheModernizedRulesInNormalFlowStopVehiclesAtRedLights)
{
    Traffic->bStaggerTrafficLightPhases = false;
    AdvanceTo(1.0); // even phase: along y is red
    const struct
    {
        EVertigyroTrafficAiMode Ai;
        EVertigyroTrafficFlowMode Flow;
        bool bLights;
    } Cases[] = {
        {EVertigyroTrafficAiMode::Original, EVertigyroTrafficFlowMode::Normal, false},
        {EVertigyroTrafficAiMode::Original, EVertigyroTrafficFlowMode::TrafficJam, false},
        {EVertigyroTrafficAiMode::Modernized, EVertigyroTrafficFlowMode::Normal, true},
        {EVertigyroTrafficAiMode::Modernized, EVertigyroTrafficFlowMode::TrafficJam, false},
    };
    for (const auto& Case : Cases)
    {
        const std::string Name =
            std::to_string(static_cast<int>(Case.Ai)) + " " + std::to_string(static_cast<int>(Case.Flow));
        Traffic->TrafficAiMode = Case.Ai;
        Traffic->TrafficFlowMode = Case.Flow;
        Traffic->VehicleAgents.clear();
        // States go as well as cars, so a hold from one case cannot carry over into the next.
        Traffic->VehicleStates.clear();
        // Halfway into the slowing before its slot, 205 cm before the stop line.
        AVertigyroGroundAgent* const Car = Approach(205.0 + 215.0, N);
        // Runs the actor's whole tick and not the two steps of Lights, so that the AI and flow
        // modes decide whether the lights apply.
        Traffic->Tick(0.1f);
        EXPECT_EQ(IsHeld(Car), Case.bLights) << Name;
        if (Case.bLights)
        {
            EXPECT_NEAR(Car->SpeedScale, std::pow(0.5f, 1.45f), 1e-5) << Name;
        }
    }
}

TEST_F(VertigyroTrafficLightsTest, APausedGameFreezesTheLights)
{
    Traffic->bStaggerTrafficLightPhases = false;
    // A tenth of a second before the change at 5 s, so x is still green.
    AdvanceTo(4.9);
    AVertigyroGroundAgent* const Car = Approach(600.0);
    Lights();
    ASSERT_FALSE(IsHeld(Car));
    World->SetPaused(true);
    World.Tick(40, 0.25f);
    Lights();
    EXPECT_FALSE(IsHeld(Car)) << "ten paused seconds later the phase has not moved on";
    World->SetPaused(false);
    // One frame takes the clock to 4.9 + 0.25 = 5.15 s, phase 1, and x turns red.
    World.Tick(1, 0.25f);
    Lights();
    EXPECT_TRUE(IsHeld(Car));
}
