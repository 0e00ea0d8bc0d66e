#include "Audio/AudioComponent.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Math/MathUtility.h"
#include "Ground/Behavior/VertigyroPersonBehavior.h"
#include "Traffic/Dispatch/VertigyroUnitMissions.h"
#include "VertigyroRadoda/Audio/AudioTestInstall.h"
#include "VertigyroRadoda/Traffic/Following/TrafficRuleTestWorld.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
const FVector East(259.0, 0.0, 0.0);
// The middle of the fixture's road (tile 12 of row 10) and the next node east.
const FVector RoadMiddle(-20600.0, 21400.0, 0.0);
const FVector NextNode(-20200.0, 21400.0, 0.0);

// Records what the contacts start; the tier is set by the test.
class AContactMissions : public AActor, public IVertigyroUnitMissions
{
    DECLARE_CLASS(AContactMissions, AActor)

public:
    void NotifyEvent(int32, int32, int32, bool) override {}
    bool FindNearestFireTarget(int32, int32, int32, FVertigyroFireTarget&) const override { return false; }
    bool FindNearestTrafficJamEvent(const FIntPoint&, int32, FIntPoint&, int32&) const override { return false; }
    bool ClearTrafficJamEvent(int32) override { return false; }
    bool FindNearestRescueEvent(const FIntPoint&, int32, FIntPoint&, int32&) const override { return false; }
    void SprayFireTruckWater(const FVector&, const FVector&) override {}
    int32 GetCityTier() const override { return Tier; }
    int32 CreateEvent(int32 X, int32 Y, int32 TypeFlags) override
    {
        Events.push_back({X, Y, TypeFlags});
        return static_cast<int32>(Events.size());
    }
    bool StartCarFireForAgent(AVertigyroGroundAgent* Vehicle) override
    {
        Fires.push_back(Vehicle);
        return true;
    }

    struct FEvent
    {
        int32 X;
        int32 Y;
        int32 TypeFlags;
    };
    int32 Tier = 0;
    std::vector<FEvent> Events;
    std::vector<AVertigyroGroundAgent*> Fires;
};
IMPLEMENT_CLASS(AContactMissions);

class VertigyroTrafficContactsTest : public TrafficRuleTestWorld
{
protected:
    // A vehicle on the road heading east for the next node.
    AVertigyroGroundAgent* AddDriving(const FVector& Location)
    {
        AVertigyroGroundAgent* const Vehicle = AddVehicle(Location, East);
        Vehicle->SetMoveTarget(NextNode);
        Vehicle->RouteTargetNode = 3;
        Vehicle->RoutePreviousNode = 2;
        return Vehicle;
    }

    void MakeUnitVehicle(AVertigyroGroundAgent* Vehicle) { Traffic->StationUnits[0].emplace_back().Vehicle = Vehicle; }

    AVertigyroGroundAgent* AddFreePerson(const FVector& Location)
    {
        AVertigyroGroundAgent* const Person = AddPedestrian(Location);
        Person->Person.Attributes[VertigyroBehaviorAttribute::Present] = 1;
        return Person;
    }
};

bool HasStartedRecovery(const AVertigyroTrafficSystemActor& Traffic, const FVertigyroVehicleTrafficState& State)
{
    return State.RecoveryCooldownSeconds == Traffic.VehicleRecoveryCooldownSeconds &&
           State.BypassSecondsLeft == Traffic.VehicleRecoveryBypassDurationSeconds && State.BlockedSeconds == 0.0f;
}
} // namespace

TEST_F(VertigyroTrafficContactsTest, RecoveryStartsAfterTheLimitForItsSituation)
{
    Traffic->VehicleBlockedSecondsBeforeRecovery = 2.0f;
    struct FCase
    {
        const char* Name;
        float Blocked;
        float Commit;
        bool bHeld;
        float Grace;
        float Memory;
        bool bStarts;
    };
    const FCase Cases[] = {
        {"alone, short of twice the limit", 3.9f, 0.0f, false, 0.0f, 0.0f, false},
        {"alone, at twice the limit", 4.0f, 0.0f, false, 0.0f, 0.0f, true},
        {"after a touch, short of the limit", 1.9f, 0.0f, false, 0.0f, 1.0f, false},
        {"after a touch, at the limit", 2.0f, 0.0f, false, 0.0f, 1.0f, true},
        {"held at a light", 10.0f, 0.0f, true, 0.0f, 1.0f, false},
        {"in its grace time", 10.0f, 0.0f, false, 0.5f, 1.0f, false},
        {"committed, short of 0.45 s", 0.44f, 1.0f, false, 0.0f, 0.0f, false},
        {"committed, at 0.45 s", 0.45f, 1.0f, false, 0.0f, 0.0f, true},
        {"committed beats a light", 0.45f, 1.0f, true, 1.0f, 0.0f, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        AVertigyroGroundAgent* const Vehicle = AddDriving(RoadMiddle);
        FVertigyroVehicleTrafficState& State = StateOf(Vehicle);
        State.BlockedSeconds = Case.Blocked;
        State.IntersectionCommitSeconds = Case.Commit;
        State.bHeldAtLight = Case.bHeld ? 1 : 0;
        State.LightGraceSeconds = Case.Grace;
        State.CollisionMemorySeconds = Case.Memory;

        Traffic->UpdateBlockedVehicleRecovery();

        EXPECT_EQ(HasStartedRecovery(*Traffic, State), Case.bStarts);
        EXPECT_EQ(State.BlockedSeconds, Case.bStarts ? 0.0f : Case.Blocked);
        Traffic->VehicleAgents.clear();
    }

    // Half a short limit comes before the junction cap.
    Traffic->VehicleBlockedSecondsBeforeRecovery = 0.5f;
    AVertigyroGroundAgent* const Committed = AddDriving(RoadMiddle);
    StateOf(Committed).IntersectionCommitSeconds = 1.0f;
    StateOf(Committed).BlockedSeconds = 0.25f;
    Traffic->UpdateBlockedVehicleRecovery();
    EXPECT_TRUE(HasStartedRecovery(*Traffic, StateOf(Committed)));
}

TEST_F(VertigyroTrafficContactsTest, ClaimedQueuedCoolingAndDirectionlessVehiclesDoNotRecover)
{
    AVertigyroGroundAgent* const Claimed = AddDriving(RoadMiddle);
    AVertigyroGroundAgent* const Queued = AddDriving(RoadMiddle + FVector(0.0, 2000.0, 0.0));
    AVertigyroGroundAgent* const Cooling = AddDriving(RoadMiddle + FVector(0.0, 4000.0, 0.0));
    // Facing straight up with no velocity and no target: no planar direction at all.
    AVertigyroGroundAgent* const Lost = AddVehicle(RoadMiddle + FVector(0.0, 6000.0, 0.0), FVector::ZeroVector);
    Lost->SetActorRotation(FRotator(90.0, 0.0, 0.0));
    StateOf(Claimed).bJamClaimed = 1;
    StateOf(Queued).bQueuedInJam = 1;
    StateOf(Cooling).RecoveryCooldownSeconds = 0.1f;
    for (AVertigyroGroundAgent* const Vehicle : {Claimed, Queued, Cooling, Lost})
    {
        StateOf(Vehicle).BlockedSeconds = 10.0f;
    }
    const FVector LostWhere = Lost->GetActorLocation();

    Traffic->UpdateBlockedVehicleRecovery();

    for (AVertigyroGroundAgent* const Vehicle : {Claimed, Queued, Cooling, Lost})
    {
        EXPECT_EQ(StateOf(Vehicle).BlockedSeconds, 10.0f);
        EXPECT_EQ(StateOf(Vehicle).BypassSecondsLeft, 0.0f);
    }
    EXPECT_EQ(Lost->GetActorLocation(), LostWhere) << "not backed up either";
    EXPECT_EQ(StateOf(Lost).RecoveryCooldownSeconds, 0.0f) << "tried again next tick";
}

TEST_F(VertigyroTrafficContactsTest, ARecoveryBacksUpPushesBackAndBypassesWithinTheRoad)
{
    // An offset wider than the 300 cm the road allows around the target's node.
    Traffic->VehicleRecoveryBypassOffsetCm = 400.0f;
    struct FCase
    {
        const char* Name;
        uint8 TargetCode;
        double ExpectedOffsetY;
    };
    const FCase Cases[] = {
        {"straight road: clamped to the road", 29, 300.0},
        {"at a bend: the whole offset", 35, 400.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Traffic->RoadNodes[3].BuildingCode = Case.TargetCode;
        AVertigyroGroundAgent* const Vehicle = AddDriving(RoadMiddle);
        // A car close ahead on the right sends it left.
        AddVehicle(RoadMiddle + FVector(150.0, -40.0, 0.0), FVector::ZeroVector);

        ASSERT_TRUE(Traffic->StartVehicleRecovery(Vehicle, StateOf(Vehicle)));

        EXPECT_NEAR(Vehicle->GetActorLocation().X, RoadMiddle.X - Traffic->VehicleRecoveryBackUpDistanceCm, 1e-3);
        EXPECT_NEAR(Vehicle->GetActorLocation().Y, RoadMiddle.Y, 1e-3);
        EXPECT_NEAR(Vehicle->PendingDisplacement.X, -Traffic->VehicleRecoveryReverseImpulseCmPerSec, 1e-3);
        EXPECT_NEAR(Vehicle->GuidanceOffset.X, 0.0, 1e-3);
        EXPECT_NEAR(Vehicle->GuidanceOffset.Y, Case.ExpectedOffsetY, 1e-3);
        EXPECT_FLOAT_EQ(Vehicle->GuidanceSeconds, Traffic->VehicleRecoveryBypassDurationSeconds);
        EXPECT_TRUE(HasStartedRecovery(*Traffic, StateOf(Vehicle)));
        EXPECT_EQ(StateOf(Vehicle).RejoinSecondsLeft, 0.0f);
        Traffic->VehicleAgents.clear();
    }
}

TEST_F(VertigyroTrafficContactsTest, TheBlockerIsTheNearestVehicleInTheBypassLane)
{
    AVertigyroGroundAgent* const Vehicle = AddDriving(RoadMiddle);
    const double Reach = std::max(2.0 * Traffic->VehicleRecoveryBypassOffsetCm, 560.0);
    const double Lane =
        0.75 * Traffic->VehicleRecoveryBypassOffsetCm + 2.0 * static_cast<double>(Vehicle->GetCapsuleRadius());
    AddVehicle(RoadMiddle + FVector(Reach + 5.0, 0.0, 0.0), FVector::ZeroVector);
    AddVehicle(RoadMiddle + FVector(100.0, Lane + 5.0, 0.0), FVector::ZeroVector);
    AVertigyroGroundAgent* const Behind =
        AddVehicle(RoadMiddle + FVector(-Vehicle->GetCapsuleRadius() - 5.0, 0.0, 0.0), FVector::ZeroVector);
    EXPECT_EQ(Traffic->FindBlockingVehicle(Vehicle, FVector(1.0, 0.0, 0.0)), nullptr)
        << "beyond the look-ahead, beside the lane and behind";
    EXPECT_EQ(Traffic->FindBlockingVehicle(Vehicle, FVector::ZeroVector), nullptr);

    AddVehicle(RoadMiddle + FVector(300.0, 0.0, 0.0), FVector::ZeroVector);
    AVertigyroGroundAgent* const NearFirst =
        AddVehicle(RoadMiddle + FVector(200.0, Lane - 5.0, 0.0), FVector::ZeroVector);
    AddVehicle(RoadMiddle + FVector(200.0, -Lane + 5.0, 0.0), FVector::ZeroVector);
    EXPECT_EQ(Traffic->FindBlockingVehicle(Vehicle, FVector(2.0, 0.0, 7.0)), NearFirst)
        << "the nearest ahead, the earlier on ties";
    EXPECT_EQ(Traffic->FindBlockingVehicle(Vehicle, FVector(-1.0, 0.0, 0.0)), Behind) << "ahead when reversing";
}

TEST_F(VertigyroTrafficContactsTest, TheBypassSideAvoidsTheBlockerTheRoadEdgeAndTrafficAndFavoursTheLeft)
{
    const FVector Left(0.0, 1.0, 0.0);
    const FVector Right(0.0, -1.0, 0.0);
    struct FCase
    {
        const char* Name;
        FVector Start;
        // Relative to the vehicle; zero for none.
        FVector Blocker;
        FVector Other;
        FVector Expected;
    };
    const FCase Cases[] = {
        {"blocker leaning left", RoadMiddle, {250.0, 30.0, 0.0}, {}, Right},
        {"blocker leaning right", RoadMiddle, {250.0, -30.0, 0.0}, {}, Left},
        {"blocker dead ahead: a tie", RoadMiddle, {250.0, 0.0, 0.0}, {}, Left},
        {"the right side is off the road", RoadMiddle + FVector(0.0, -150.0, 0.0), {}, {}, Left},
        {"the left side is off the road", RoadMiddle + FVector(0.0, 150.0, 0.0), {}, {}, Right},
        {"a car in the left lane", RoadMiddle, {250.0, 0.0, 0.0}, {252.0, 185.0, 0.0}, Right},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        AVertigyroGroundAgent* const Vehicle = AddDriving(Case.Start);
        const AVertigyroGroundAgent* const Blocker =
            Case.Blocker.IsZero() ? nullptr : AddVehicle(Case.Start + Case.Blocker, FVector::ZeroVector);
        if (!Case.Other.IsZero())
        {
            AddVehicle(Case.Start + Case.Other, FVector::ZeroVector);
        }
        EXPECT_EQ(Traffic->ChooseBypassDirection(Vehicle, Blocker, FVector(3.0, 0.0, 1.0)), Case.Expected);
        Traffic->VehicleAgents.clear();
    }
    AVertigyroGroundAgent* const Vehicle = AddDriving(RoadMiddle);
    EXPECT_EQ(Traffic->ChooseBypassDirection(Vehicle, nullptr, FVector(0.0, 0.0, 1.0)), FVector::ZeroVector);
}

TEST_F(VertigyroTrafficContactsTest, ClampPointToRoadPullsAFarPointBackToTheContainmentDistance)
{
    const FVector Near = NextNode + FVector(0.0, 299.0, 35.0);
    EXPECT_EQ(Traffic->ClampPointToRoad(Near), Near);
    const FVector Far = NextNode + FVector(0.0, 900.0, 35.0);
    const FVector Clamped = Traffic->ClampPointToRoad(Far);
    EXPECT_NEAR(Clamped.X, NextNode.X, 1e-6);
    EXPECT_NEAR(Clamped.Y, NextNode.Y + 300.0, 1e-6);
    EXPECT_EQ(Clamped.Z, 35.0) << "at the point's height";
    Traffic->RoadNodes.clear();
    EXPECT_EQ(Traffic->ClampPointToRoad(Far), Far);
}

TEST_F(VertigyroTrafficContactsTest, AStuckUnitVehicleStartsATrafficJamOnItsTileByTier)
{
    AContactMissions* const Missions = World->SpawnActor<AContactMissions>();
    Traffic->TilePeopleClasses.assign(128 * 128, 0);
    struct FCase
    {
        int32 Tier;
        int32 Span;
    };
    // Tiers outside 0..6 are clamped.
    const FCase Cases[] = {{-3, 64}, {0, 64}, {3, 8}, {5, 2}, {6, 1}, {40, 1}};
    constexpr int32 Tries = 2048;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Tier);
        Missions->Tier = Case.Tier;
        Missions->Events.clear();
        FMath::RandInit(77);
        AVertigyroGroundAgent* const Unit = AddDriving(RoadMiddle);
        MakeUnitVehicle(Unit);
        for (int32 Try = 0; Try < Tries; ++Try)
        {
            Unit->SetActorLocation(RoadMiddle);
            StateOf(Unit).RecoveryCooldownSeconds = 0.0f;
            StateOf(Unit).BlockedSeconds = 10.0f;
            Traffic->UpdateBlockedVehicleRecovery();
        }
        const double Expected = static_cast<double>(Tries) / Case.Span;
        EXPECT_NEAR(static_cast<double>(Missions->Events.size()), Expected, 4.0 * std::sqrt(Expected) + 0.5);
        ASSERT_FALSE(Missions->Events.empty());
        EXPECT_EQ(Missions->Events[0].X, 12);
        EXPECT_EQ(Missions->Events[0].Y, 10);
        EXPECT_EQ(Missions->Events[0].TypeFlags, 0x800);
        Traffic->VehicleAgents.clear();
        Traffic->StationUnits[0].clear();
    }
}

TEST_F(VertigyroTrafficContactsTest, OnlyAUnitVehicleWithAMissionSystemDrawsForAnEvent)
{
    Traffic->TilePeopleClasses.assign(128 * 128, 0);
    FMath::RandInit(5);
    const int32 FirstDraw = FMath::Rand();
    const auto Stick = [this](AVertigyroGroundAgent* Vehicle)
    {
        StateOf(Vehicle).RecoveryCooldownSeconds = 0.0f;
        StateOf(Vehicle).BlockedSeconds = 10.0f;
        Traffic->UpdateBlockedVehicleRecovery();
    };

    AVertigyroGroundAgent* const Unit = AddDriving(RoadMiddle);
    MakeUnitVehicle(Unit);
    FMath::RandInit(5);
    Stick(Unit);
    EXPECT_EQ(FMath::Rand(), FirstDraw) << "no mission system: no draw";
    EXPECT_TRUE(HasStartedRecovery(*Traffic, StateOf(Unit))) << "but it recovers";

    World->SpawnActor<AContactMissions>()->Tier = 6;
    Traffic->StationUnits[0].clear();
    FMath::RandInit(5);
    Stick(Unit);
    EXPECT_EQ(FMath::Rand(), FirstDraw) << "a civilian car draws nothing";
}

TEST_F(VertigyroTrafficContactsTest, VehiclesOnOneSpotAreSeparatedAlongTheFirstHeadingElsePlusY)
{
    struct FCase
    {
        const char* Name;
        FVector FirstVelocity;
        FVector Normal;
    };
    const FCase Cases[] = {
        {"along the first's heading", FVector(0.0, -300.0, 0.0), FVector(0.0, -1.0, 0.0)},
        {"without a heading", FVector::ZeroVector, FVector(0.0, 1.0, 0.0)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        AVertigyroGroundAgent* const First = AddVehicle(RoadMiddle, Case.FirstVelocity);
        AVertigyroGroundAgent* const Second = AddVehicle(RoadMiddle, FVector::ZeroVector);
        if (Case.FirstVelocity.IsZero())
        {
            First->SetActorRotation(FRotator(90.0, 0.0, 0.0));
        }
        const double Gap = First->GetCapsuleRadius() + Second->GetCapsuleRadius() + Traffic->VehicleOverlapPaddingCm;
        const double Half = (Gap + 1.0) * 0.5;

        Traffic->ResolveVehicleOverlaps();

        const FVector FirstMoved = First->GetActorLocation() - RoadMiddle;
        const FVector SecondMoved = Second->GetActorLocation() - RoadMiddle;
        EXPECT_NEAR(FirstMoved.X, -Case.Normal.X * Half, 1e-3);
        EXPECT_NEAR(FirstMoved.Y, -Case.Normal.Y * Half, 1e-3);
        EXPECT_NEAR(SecondMoved.X, Case.Normal.X * Half, 1e-3);
        EXPECT_NEAR(SecondMoved.Y, Case.Normal.Y * Half, 1e-3);
        EXPECT_NEAR(Second->PendingDisplacement.Y, Case.Normal.Y * Traffic->VehicleBumpImpulseCmPerSec, 1e-3);
        EXPECT_EQ(First->SpeedScale, 0.25f);
        EXPECT_EQ(Second->SpeedScale, 0.25f);
        EXPECT_EQ(StateOf(Second).CollisionMemorySeconds, Traffic->VehicleCollisionMemorySeconds);
        Traffic->VehicleAgents.clear();
    }
}

TEST_F(VertigyroTrafficContactsTest, AQueuedFollowerIsPushedBackByTheWholeOverlapAndNeitherIsBumped)
{
    for (const bool bFollowerFirst : {true, false})
    {
        SCOPED_TRACE(bFollowerFirst ? "follower first in the list" : "leader first in the list");
        AVertigyroGroundAgent* A = AddVehicle(RoadMiddle, East);
        AVertigyroGroundAgent* B = AddVehicle(RoadMiddle + FVector(50.0, 0.0, 0.0), East);
        AVertigyroGroundAgent* const Follower = bFollowerFirst ? A : B;
        AVertigyroGroundAgent* const Leader = bFollowerFirst ? B : A;
        Follower->SetActorLocation(RoadMiddle);
        Leader->SetActorLocation(RoadMiddle + FVector(50.0, 0.0, 0.0));
        StateOf(Leader).bJamClaimed = 1;
        StateOf(Follower).bQueuedInJam = 1;
        StateOf(Follower).JamLeader = Leader;
        const double Gap = A->GetCapsuleRadius() + B->GetCapsuleRadius() + Traffic->VehicleOverlapPaddingCm;

        Traffic->ResolveVehicleOverlaps();

        EXPECT_EQ(Leader->GetActorLocation(), RoadMiddle + FVector(50.0, 0.0, 0.0));
        EXPECT_NEAR(Follower->GetActorLocation().X, RoadMiddle.X - (Gap - 50.0 + 1.0), 1e-3);
        EXPECT_TRUE(Follower->PendingDisplacement.IsZero());
        EXPECT_TRUE(Leader->PendingDisplacement.IsZero());
        Traffic->VehicleAgents.clear();
    }
}

TEST_F(VertigyroTrafficContactsTest, AFreshContactOfAUnitWithACivilianCarRollsForAFireOnTheCivilian)
{
    AContactMissions* const Missions = World->SpawnActor<AContactMissions>();
    Missions->Tier = 9;
    AVertigyroGroundAgent* const Unit = AddVehicle(RoadMiddle, East);
    AVertigyroGroundAgent* const Civilian = AddVehicle(RoadMiddle + FVector(20.0, 0.0, 0.0), East);
    MakeUnitVehicle(Unit);
    StateOf(Unit).RecoveryCooldownSeconds = 1.0f;

    Traffic->ResolveVehicleOverlaps();
    ASSERT_EQ(Missions->Fires.size(), 1u);
    EXPECT_EQ(Missions->Fires[0], Civilian);
    EXPECT_EQ(StateOf(Unit).RejoinSecondsLeft, Traffic->VehicleRecoveryRejoinDurationSeconds)
        << "a touch during a recovery keeps it rejoining";
    EXPECT_EQ(StateOf(Civilian).RejoinSecondsLeft, 0.0f);

    // Within the memory the same pair touches again: no second roll.
    Civilian->SetActorLocation(Unit->GetActorLocation() + FVector(20.0, 0.0, 0.0));
    Civilian->PendingDisplacement = FVector::ZeroVector;
    Traffic->ResolveVehicleOverlaps();
    EXPECT_EQ(Missions->Fires.size(), 1u);
    EXPECT_FALSE(Civilian->PendingDisplacement.IsZero()) << "still bumped";

    // Two units, or two civilians, roll nothing.
    MakeUnitVehicle(Civilian);
    StateOf(Unit).CollisionMemorySeconds = 0.0f;
    StateOf(Civilian).CollisionMemorySeconds = 0.0f;
    Civilian->SetActorLocation(Unit->GetActorLocation() + FVector(20.0, 0.0, 0.0));
    Traffic->ResolveVehicleOverlaps();
    Traffic->StationUnits[0].clear();
    StateOf(Unit).CollisionMemorySeconds = 0.0f;
    StateOf(Civilian).CollisionMemorySeconds = 0.0f;
    Civilian->SetActorLocation(Unit->GetActorLocation() + FVector(20.0, 0.0, 0.0));
    Traffic->ResolveVehicleOverlaps();
    EXPECT_EQ(Missions->Fires.size(), 1u);
}

TEST_F(VertigyroTrafficContactsTest, CarFireSpansFollowTheTier)
{
    AContactMissions* const Missions = World->SpawnActor<AContactMissions>();
    AVertigyroGroundAgent* const Unit = AddVehicle(RoadMiddle, East);
    AVertigyroGroundAgent* const Civilian = AddVehicle(RoadMiddle, East);
    MakeUnitVehicle(Unit);
    struct FCase
    {
        int32 Tier;
        int32 Span;
    };
    const FCase Cases[] = {{0, 512}, {6, 8}, {8, 2}, {9, 1}, {12, 1}};
    constexpr int32 Tries = 4096;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Tier);
        Missions->Tier = Case.Tier;
        Missions->Fires.clear();
        FMath::RandInit(31);
        for (int32 Try = 0; Try < Tries; ++Try)
        {
            Unit->SetActorLocation(RoadMiddle);
            Civilian->SetActorLocation(RoadMiddle + FVector(10.0, 0.0, 0.0));
            StateOf(Unit).CollisionMemorySeconds = 0.0f;
            StateOf(Civilian).CollisionMemorySeconds = 0.0f;
            Traffic->ResolveVehicleOverlaps();
        }
        const double Expected = static_cast<double>(Tries) / Case.Span;
        EXPECT_NEAR(static_cast<double>(Missions->Fires.size()), Expected, 4.0 * std::sqrt(Expected) + 0.5);
    }
}

TEST_F(VertigyroTrafficContactsTest, FastVehiclesKnockDownFreePeopleTheyPassedThroughThisFrame)
{
    constexpr float Dt = 0.1f;
    // The car covers 200 cm this frame, so the samples reach 100 and 200 cm back along its way.
    const FVector Fast(2000.0, 0.0, 0.0);
    AVertigyroGroundAgent* const Car = AddVehicle(RoadMiddle, Fast);
    AVertigyroGroundAgent* const Probe = AddFreePerson(RoadMiddle);
    FBox Box;
    ASSERT_TRUE(Car->GetVisualBoundsInOwnFrame(Box));
    const double Reach = Probe->GetCapsuleRadius();
    const double Rear = -Box.Min.X;
    struct FCase
    {
        const char* Name;
        FVector Velocity;
        FVector PersonOffset;
        bool bKnocked;
    };
    const FCase Cases[] = {
        {"passed through this frame", Fast, {-(Rear + Reach + 150.0), 0.0, 0.0}, true},
        {"under it", Fast, {0.0, 0.0, 0.0}, true},
        {"just beyond the frame's sweep", Fast, {-(Rear + Reach + 210.0), 0.0, 0.0}, false},
        {"beside its path", Fast, {0.0, Box.Max.Y + Reach + 50.0, 0.0}, false},
        {"on a deck far above", Fast, {0.0, 0.0, 1000.0}, false},
        {"slower than the least speed", FVector(90.0, 0.0, 0.0), {0.0, 0.0, 0.0}, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Traffic->PedestrianAgents.clear();
        Car->Velocity = Case.Velocity;
        AVertigyroGroundAgent* const Person = AddFreePerson(RoadMiddle + Case.PersonOffset);
        ASSERT_TRUE(Person->IsFreeAmbientPedestrian());

        Traffic->KnockDownPedestriansHitByVehicles(Dt);

        EXPECT_EQ(Person->IsKnockedDown(), Case.bKnocked);
        Person->Destroy();
    }
    EXPECT_FALSE(Probe->IsKnockedDown()) << "off the list";
}

TEST_F(VertigyroTrafficContactsTest, KnockdownsMeasureTheCarByItsTurnedBoxAndAreOffWhenSwitchedOff)
{
    // Turned to face north: a person beside its nose is clear of its sides.
    AVertigyroGroundAgent* const Car = AddVehicle(RoadMiddle, FVector(0.0, 2000.0, 0.0));
    Car->SetActorRotation(FRotator(0.0, 90.0, 0.0));
    FBox Box;
    ASSERT_TRUE(Car->GetVisualBoundsInOwnFrame(Box));
    AVertigyroGroundAgent* const Person = AddFreePerson(RoadMiddle);

    Traffic->bVehiclesKnockDownPedestrians = false;
    Traffic->KnockDownPedestriansHitByVehicles(0.1f);
    EXPECT_FALSE(Person->IsKnockedDown()) << "switched off";
    Traffic->bVehiclesKnockDownPedestrians = true;
    Traffic->KnockDownPedestriansHitByVehicles(0.0f);
    EXPECT_FALSE(Person->IsKnockedDown()) << "no time passed";

    // Just outside the car's half width, which now lies along x.
    Person->SetActorLocation(RoadMiddle + FVector(Box.Max.Y + Person->GetCapsuleRadius() + 2.0, 0.0, 0.0));
    Traffic->KnockDownPedestriansHitByVehicles(0.1f);
    EXPECT_FALSE(Person->IsKnockedDown()) << "beside the turned car";
    Person->SetActorLocation(RoadMiddle + FVector(Box.Max.Y + Person->GetCapsuleRadius() - 2.0, 0.0, 0.0));
    Traffic->KnockDownPedestriansHitByVehicles(0.1f);
    EXPECT_TRUE(Person->IsKnockedDown());
}

// The horns on the null audio back end of an install that has them.
class VertigyroTrafficHornsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* const Name : {"HORN1.WAV", "HORN2.WAV", "HORN3.WAV", "ACCEL2.WAV"})
        {
            Install.WriteSound(Name);
        }
        HornWorld = std::make_unique<FTestWorld>(false);
        Audio = UVertigyroAudioSubsystem::Get(HornWorld->World);
        ASSERT_TRUE(Audio && Audio->IsReady());
        // Nothing ends by itself; the test stops what it has counted.
        Audio->SetClockForTesting([] { return 1.0; });
        Traffic = (*HornWorld)->SpawnActor<AVertigyroTrafficSystemActor>();
    }

    AVertigyroGroundAgent* AddNearVehicle(const FVector& Location)
    {
        AVertigyroGroundAgent* const Vehicle = (*HornWorld)->SpawnActor<AVertigyroGroundAgent>();
        Vehicle->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 259.0f);
        Vehicle->SetActorLocation(Location);
        Traffic->VehicleAgents.push_back(Vehicle);
        Traffic->FindOrAddVehicleState(Vehicle);
        return Vehicle;
    }

    int32 HornSlotOf(AVertigyroGroundAgent* Vehicle) const
    {
        return 39 + static_cast<int32>(std::hash<TWeakObjectPtr<AVertigyroGroundAgent>>()(Vehicle) % 3);
    }

    // Ticks of the horns on which the slot started.
    int32 CountPlays(int32 Slot, int32 Ticks)
    {
        int32 Plays = 0;
        for (int32 Tick = 0; Tick < Ticks; ++Tick)
        {
            Traffic->PlayTrafficJamHorns();
            if (Audio->IsSlotPlaying(Slot))
            {
                ++Plays;
                Audio->StopSlot(Slot);
            }
        }
        return Plays;
    }

    FAudioTestInstall Install;
    std::unique_ptr<FTestWorld> HornWorld;
    UVertigyroAudioSubsystem* Audio = nullptr;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
};

TEST_F(VertigyroTrafficHornsTest, ClaimedCarsHonkOneTickInSixteenAndQueuedOnesAfterFiveSecondsOneInSixtyFour)
{
    AVertigyroGroundAgent* const Vehicle = AddNearVehicle(FVector(500.0, 0.0, 0.0));
    FVertigyroVehicleTrafficState& State = Traffic->VehicleStates[Vehicle];
    const int32 Slot = HornSlotOf(Vehicle);
    struct FCase
    {
        const char* Name;
        bool bClaimed;
        bool bQueued;
        float Stood;
        double Span;
    };
    const FCase Cases[] = {
        {"claimed", true, false, 0.0f, 16.0},
        {"queued for six seconds", false, true, 6.0f, 64.0},
        {"queued for four seconds", false, true, 4.0f, 0.0},
    };
    constexpr int32 Ticks = 8192;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FMath::RandInit(3);
        State.bJamClaimed = Case.bClaimed ? 1 : 0;
        State.bQueuedInJam = Case.bQueued ? 1 : 0;
        State.JamStopSeconds = Case.Stood;
        const double Expected = Case.Span > 0.0 ? Ticks / Case.Span : 0.0;
        EXPECT_NEAR(CountPlays(Slot, Ticks), Expected, 4.0 * std::sqrt(Expected) + 0.5);
        EXPECT_TRUE(State.bJamHornState);
        for (int32 Other = 39; Other <= 42; ++Other)
        {
            EXPECT_TRUE(Other == Slot || !Audio->IsSlotPlaying(Other)) << Other;
        }
    }
}

TEST_F(VertigyroTrafficHornsTest, TheFirstTickOutOfAJamPlaysTheAcceleration)
{
    AVertigyroGroundAgent* const Vehicle = AddNearVehicle(FVector(500.0, 0.0, 0.0));
    FVertigyroVehicleTrafficState& State = Traffic->VehicleStates[Vehicle];
    State.bJamClaimed = 1;
    Traffic->PlayTrafficJamHorns();
    Audio->StopAll();
    State.bJamClaimed = 0;

    Traffic->PlayTrafficJamHorns();
    EXPECT_TRUE(Audio->IsSlotPlaying(42));
    EXPECT_FALSE(State.bJamHornState);
    Audio->StopSlot(42);
    Traffic->PlayTrafficJamHorns();
    EXPECT_FALSE(Audio->IsSlotPlaying(42)) << "only the first tick";
}

TEST_F(VertigyroTrafficHornsTest, AHornThatPlaysIsNotTakenOverByAnotherCarOnTheSameSlot)
{
    // Among four cars two share one of the three horns.
    std::vector<AVertigyroGroundAgent*> Cars;
    AVertigyroGroundAgent* First = nullptr;
    AVertigyroGroundAgent* Second = nullptr;
    for (int32 Index = 0; Index < 4 && !Second; ++Index)
    {
        Cars.push_back(AddNearVehicle(FVector(300.0 * Index, 0.0, 0.0)));
        for (AVertigyroGroundAgent* const Earlier : Cars)
        {
            if (Earlier != Cars.back() && HornSlotOf(Earlier) == HornSlotOf(Cars.back()))
            {
                First = Earlier;
                Second = Cars.back();
                break;
            }
        }
    }
    ASSERT_TRUE(Second);
    Traffic->VehicleAgents = {First, Second};
    Traffic->VehicleStates[First].bJamClaimed = 1;
    Traffic->VehicleStates[Second].bJamClaimed = 1;
    const int32 Slot = HornSlotOf(First);
    FMath::RandInit(11);
    for (int32 Tick = 0; Tick < 400 && !Audio->IsSlotPlaying(Slot); ++Tick)
    {
        Traffic->PlayTrafficJamHorns();
    }
    ASSERT_TRUE(Audio->IsSlotPlaying(Slot));
    const FVector Where = Audio->GetSlotComponent(Slot)->GetComponentLocation();

    int32 TicksMoved = 0;
    for (int32 Tick = 0; Tick < 400; ++Tick)
    {
        Traffic->PlayTrafficJamHorns();
        TicksMoved += Audio->GetSlotComponent(Slot)->GetComponentLocation() == Where ? 0 : 1;
    }
    EXPECT_EQ(TicksMoved, 0);
}
