/*
 * These tests follow a traffic jam from its claimed vehicle back through the cars behind it, and
 * then the end of the claim. ApplyTrafficJamQueues finds the leader of a vehicle, queues it if the
 * chain of leaders reaches a claimed one, and sets its speed from the gap to its leader.
 * ResolveJamVehicle ends a claim by megaphone, provided the mission actor in the world accepts the
 * notice. Both work on the per-vehicle state that StateOf returns, so the tests prepare that state
 * before a call and read it afterwards.
 */
#include "Traffic/Following/VertigyroTrafficJamNotices.h"

#include "Profile/People/VertigyroReactionEvent.h"

#include "TrafficRuleTestWorld.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float Dt = 0.1f;
const FVector East(259.0, 0.0, 0.0);

// Stands in for the mission system. The traffic actor is given no pointer to it and has to find it
// in the world by its interface, so it must be a spawned actor. bAccepts sets the answer the
// traffic actor gets.
class AJamNoticeListener : public AActor, public IVertigyroTrafficJamNotices
{
    DECLARE_CLASS(AJamNoticeListener, AActor)

public:
    bool NotifyTrafficJamCleared(int32 EventId) override
    {
        LastEventId = EventId;
        return bAccepts;
    }
    bool bAccepts = true;
    int32 LastEventId = -1;
};
IMPLEMENT_CLASS(AJamNoticeListener);

using VertigyroTrafficJamsTest = TrafficRuleTestWorld;
} // namespace

// The queue state is rebuilt in a tick, so flags, leader and stop time left from an earlier jam go
// away once nothing is claimed. The bypass time is not part of that and stays at 1 second.
TEST_F(VertigyroTrafficJamsTest, WithoutAClaimOnlyTheQueueFlagsAndStopTimesAreCleared)
{
    AVertigyroGroundAgent* const Front = AddVehicle(FVector(1000.0, 0.0, 0.0), East);
    AVertigyroGroundAgent* const Back = AddVehicle(FVector(800.0, 0.0, 0.0), East);
    StateOf(Back).bQueuedInJam = 1;
    StateOf(Back).JamLeader = Front;
    StateOf(Back).JamStopSeconds = 3.0f;
    StateOf(Back).BypassSecondsLeft = 1.0f;

    Traffic->ApplyTrafficJamQueues(Dt);

    EXPECT_FALSE(StateOf(Back).bQueuedInJam);
    EXPECT_FALSE(StateOf(Back).JamLeader.IsValid());
    EXPECT_EQ(StateOf(Back).JamStopSeconds, 0.0f);
    EXPECT_EQ(StateOf(Back).BypassSecondsLeft, 1.0f) << "a bypass is cancelled only inside a queue";
    EXPECT_EQ(Back->SpeedScale, 1.0f);
}

// From the gap on, the scale grows with the square of the part of the slow distance covered: half
// of it gives 0.5 * 0.5 = 0.25. At the gap or inside it the follower stands.
TEST_F(VertigyroTrafficJamsTest, AQueuedVehicleStopsAtTheGapAndDrivesOnAtTheGapPlusTheSlowDistance)
{
    AVertigyroGroundAgent* const Claimed = AddVehicle(FVector(2000.0, 0.0, 0.0), East);
    AVertigyroGroundAgent* const Follower = AddVehicle(FVector(0.0, 0.0, 0.0), East);
    AVertigyroGroundAgent* const Free = AddVehicle(FVector(0.0, 1200.0, 0.0), East);
    StateOf(Claimed).bJamClaimed = 1;
    // Both radii and five original units (of 64 a tile) make the gap.
    const double Gap = Claimed->GetCapsuleRadius() + Follower->GetCapsuleRadius() + 5.0 * 400.0 / 64.0;
    const double Slow = Traffic->TrafficJamQueueSlowDistanceCm;
    struct FCase
    {
        const char* Name;
        double Ahead;
        float ExpectedScale;
    };
    const FCase Cases[] = {
        {"inside the gap", Gap - 10.0, 0.0f},
        {"at the gap", Gap, 0.0f},
        {"half the slow distance on", Gap + 0.5 * Slow, 0.25f},
        {"at the gap and the slow distance", Gap + Slow, 1.0f},
        {"beyond it", Gap + Slow + 100.0, 1.0f},
    };
    for (const FCase& Case : Cases)
    {
        Follower->SetActorLocation(FVector(2000.0 - Case.Ahead, 0.0, 0.0));
        Follower->SetSpeedScale(1.0f);
        // The rule stops the claimed car too, so its scale is raised again to show that the stop
        // happens in this call.
        Claimed->SetSpeedScale(1.0f);
        // Starting from 1 second tells the two outcomes apart: a standing vehicle goes on to 1.1,
        // a moving one falls back to 0.
        StateOf(Follower).JamStopSeconds = 1.0f;
        StateOf(Follower).BypassSecondsLeft = 2.0f;
        // A sideways offset as a running bypass would leave it. Joining the queue has to remove it
        // together with the bypass time, or the car would go on swinging out of the lane.
        Follower->SetGuidanceOffset(FVector(0.0, 90.0, 0.0), 2.0f, 1.1f);
        Traffic->ApplyTrafficJamQueues(Dt);

        EXPECT_TRUE(StateOf(Follower).bQueuedInJam) << Case.Name;
        EXPECT_EQ(StateOf(Follower).JamLeader.Get(), Claimed) << Case.Name;
        EXPECT_NEAR(Follower->SpeedScale, Case.ExpectedScale, 1e-4) << Case.Name;
        EXPECT_FLOAT_EQ(StateOf(Follower).JamStopSeconds, Case.ExpectedScale > 0.0f ? 0.0f : 1.0f + Dt) << Case.Name;
        EXPECT_EQ(StateOf(Follower).BypassSecondsLeft, 0.0f) << Case.Name << ": the bypass gives way to the queue";
        EXPECT_TRUE(Follower->GuidanceOffset.IsZero()) << Case.Name;
        EXPECT_EQ(Claimed->SpeedScale, 0.0f) << Case.Name;
        EXPECT_FALSE(StateOf(Free).bQueuedInJam) << Case.Name << ": another lane is not in the queue";
        EXPECT_EQ(Free->SpeedScale, 1.0f) << Case.Name;
    }
}

// The first case is the pattern; the others change the heading, the height or the distance, and
// any one of these is enough to keep the vehicle out of the queue.
TEST_F(VertigyroTrafficJamsTest, LeadersNeedTheSameWayTheSameLevelAndAHeading)
{
    AVertigyroGroundAgent* const Claimed = AddVehicle(FVector(1000.0, 0.0, 0.0), East);
    StateOf(Claimed).bJamClaimed = 1;
    struct FCase
    {
        const char* Name;
        FVector Location;
        FVector Velocity;
        bool bQueued;
    };
    const FCase Cases[] = {
        {"behind in the lane", FVector(700.0, 0.0, 0.0), East, true},
        {"oncoming", FVector(700.0, 0.0, 0.0), -East, false},
        {"on a deck above", FVector(700.0, 0.0, 300.0), East, false},
        {"beyond the look-ahead", FVector(1000.0 - 621.0, 0.0, 0.0), East, false},
        {"standing without a facing", FVector(700.0, 0.0, 0.0), FVector::ZeroVector, false},
    };
    for (const FCase& Case : Cases)
    {
        AVertigyroGroundAgent* const Other = AddVehicle(Case.Location, Case.Velocity);
        if (Case.Velocity.IsZero())
        {
            // Pitched straight up, the vehicle's facing has no part along the ground, and it has
            // no velocity either, so no heading can be derived.
            Other->SetActorRotation(FRotator(90.0, 0.0, 0.0));
        }
        // A vehicle outside the queue has its stop time cleared, which would not show if it
        // started at 0.
        StateOf(Other).JamStopSeconds = 2.0f;
        Traffic->ApplyTrafficJamQueues(Dt);
        EXPECT_EQ(static_cast<bool>(StateOf(Other).bQueuedInJam), Case.bQueued) << Case.Name;
        if (!Case.bQueued)
        {
            EXPECT_EQ(StateOf(Other).JamStopSeconds, 0.0f) << Case.Name;
        }
        Other->Destroy();
        // The vehicle was the last one added, so this removes its own entry from the list. Both
        // steps are needed before the next case, or the list would keep an entry for a destroyed
        // vehicle.
        Traffic->VehicleAgents.pop_back();
    }
}

// Neighbours are 45 degrees apart on a circle of 500 cm radius, so about 383 cm from each other. A
// walk along the leaders comes back to where it began and has to notice that, or it would not end.
// Vehicle 7 follows vehicle 0, the claimed one, and through it the vehicles 1 to 6 are in the
// queue as well.
TEST_F(VertigyroTrafficJamsTest, ARingOfLeadersEndsTheWalkAndQueuesEveryoneOnIt)
{
    // Eight vehicles round a circle, each headed at the next: every leader chain closes on itself.
    constexpr int32 Count = 8;
    std::vector<AVertigyroGroundAgent*> Ring;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        const double Angle = 2.0 * std::numbers::pi * Index / Count;
        const double NextAngle = 2.0 * std::numbers::pi * (Index + 1) / Count;
        const FVector At(500.0 * std::cos(Angle), 500.0 * std::sin(Angle), 0.0);
        const FVector Next(500.0 * std::cos(NextAngle), 500.0 * std::sin(NextAngle), 0.0);
        Ring.push_back(AddVehicle(At, (Next - At).GetSafeNormal() * 259.0));
    }
    StateOf(Ring[0]).bJamClaimed = 1;

    Traffic->ApplyTrafficJamQueues(Dt);

    // The claimed vehicle heads the jam and is not queued in it, although it has a leader on the
    // ring.
    EXPECT_FALSE(StateOf(Ring[0]).bQueuedInJam);
    for (int32 Index = 1; Index < Count; ++Index)
    {
        EXPECT_TRUE(StateOf(Ring[Index]).bQueuedInJam) << Index;
        EXPECT_EQ(StateOf(Ring[Index]).JamLeader.Get(), Ring[(Index + 1) % Count]) << Index;
    }
}

// The first case meets every condition; each later one breaks a single condition and must leave
// the claim and its event id as they were.
TEST_F(VertigyroTrafficJamsTest, TheMegaphoneEndsAClaimOnlyWithTheFirstMessageAndNeverForABurningCar)
{
    AJamNoticeListener* const Missions = World->SpawnActor<AJamNoticeListener>();
    AVertigyroGroundAgent* const Car = AddVehicle(FVector::ZeroVector, East);
    AVertigyroGroundAgent* const Person = AddPedestrian(FVector(0.0, 300.0, 0.0));
    struct FCase
    {
        const char* Name;
        int32 Mode;
        int32 Message;
        bool bBurning;
        int32 EventId;
        bool bAccepts;
        bool bResolved;
    };
    const FCase Cases[] = {
        {"report the traffic", EVertigyroReactionMode::Megaphone, 0, false, 7, true, true},
        {"another message", EVertigyroReactionMode::Megaphone, 1, false, 7, true, false},
        {"another tool", EVertigyroReactionMode::TearGas, 0, false, 7, true, false},
        {"a burning car", EVertigyroReactionMode::Megaphone, 0, true, 7, true, false},
        {"no event", EVertigyroReactionMode::Megaphone, 0, false, -1, true, false},
        {"the mission refuses", EVertigyroReactionMode::Megaphone, 0, false, 7, false, false},
    };
    for (const FCase& Case : Cases)
    {
        FVertigyroVehicleTrafficState& State = StateOf(Car);
        // A successful case ends the claim and sets the event id to -1, so both are set up again
        // for every case.
        State.bJamClaimed = 1;
        State.bBurning = Case.bBurning ? 1 : 0;
        State.ClaimEventId = Case.EventId;
        Missions->bAccepts = Case.bAccepts;
        FVertigyroReactionEvent Event;
        Event.Mode = Case.Mode;
        Event.Value = Case.Message;

        EXPECT_EQ(Traffic->ResolveJamVehicle(Car, Event), Case.bResolved) << Case.Name;
        EXPECT_EQ(static_cast<bool>(State.bJamClaimed), !Case.bResolved) << Case.Name;
        EXPECT_EQ(State.ClaimEventId, Case.bResolved ? -1 : Case.EventId) << Case.Name;
    }
    FVertigyroReactionEvent Report;
    Report.Mode = EVertigyroReactionMode::Megaphone;
    EXPECT_FALSE(Traffic->ResolveJamVehicle(Person, Report)) << "a person is no vehicle";
    // Drops what the cases left behind, the burning flag among it, so that the missing mission
    // actor is the one reason left to refuse.
    StateOf(Car) = {};
    StateOf(Car).bJamClaimed = 1;
    StateOf(Car).ClaimEventId = 9;
    Missions->Destroy();
    // Finishes the destruction, so that the search for a mission actor finds nothing. The claim
    // has to stay, as nobody has accepted its end.
    PurgeDestroyedObjects();
    EXPECT_FALSE(Traffic->ResolveJamVehicle(Car, Report)) << "without a mission system";
    EXPECT_TRUE(StateOf(Car).bJamClaimed);
}
