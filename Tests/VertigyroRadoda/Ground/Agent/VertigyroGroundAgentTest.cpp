/*
 * Checks how a ground agent behaves while it runs: its shape and speed limits, control input,
 * pull-over requests, the order of its tick, passenger reports and charges, and replay. A subclass
 * replaces the single steps with log entries, so a test can compare the path through a tick as one
 * line of text. Tests often set fields directly to reach a state, then make one call and look at
 * the log or the fields. Spawning writes log entries too, so the log is cleared before the call
 * that is being tested.
 */
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Engine/World/WorldTestFixture.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "Replay/Hooks/VertigyroReplayNameTable.h"
#include "Replay/Hooks/VertigyroReplaySample.h"
#include "World/Components/SceneComponent.h"
#include "World/Components/ShapeComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Logs which tick steps ran and scripts what the knockdown and figure steps answer.
class ALoggingGroundAgent : public AVertigyroGroundAgent
{
    DECLARE_CLASS(ALoggingGroundAgent, AVertigyroGroundAgent)

public:
    std::vector<std::string> Log;
    bool bKnockdownHandles = false;
    bool bFigureBuilds = false;
    // Returned as the ride figure that the passenger's portrait is chosen from.
    int32 FigureAnswer = 0;
    std::vector<int32> Portraits;

    void SpawnBehavior() override { Log.push_back("spawn"); }
    void StepBehavior(float) override { Log.push_back("behave"); }
    bool BuildPedestrianFigure() override
    {
        Log.push_back("figure");
        // Kept in step with the answer. Both are false unless a test asks otherwise, so replay
        // tests set bFigureBuilt themselves.
        bFigureBuilt = bFigureBuilds;
        return bFigureBuilds;
    }
    bool LoadOriginalMeshFromOriginalGameRoot() override
    {
        Log.push_back("mesh");
        return false;
    }
    bool PlayClipByName(const std::string& Clip) override
    {
        Log.push_back("play " + Clip);
        CurrentClip = Clip;
        // Gives each clip four frames, so code that needs a frame count after a successful play
        // has one.
        ClipFrameCount = 4;
        return true;
    }
    void StepProceduralAnimation(float) override { Log.push_back("animate"); }
    void FollowCarrier() override { Log.push_back("follow"); }
    void StepMovement(float) override
    {
        Log.push_back("move");
        // Moves the agent for real, so the steps that come after movement in the tick see a
        // changed position.
        AddActorWorldOffset(FVector(5.0, 0.0, 0.0));
    }
    void UpdateWalkVoiceLoop(int32 Pace) override { Log.push_back("sound " + std::to_string(Pace)); }
    bool ContainAtRoofPost() override
    {
        Log.push_back("post");
        return false;
    }
    void ContainPedestrianAgainstWalls() override { Log.push_back("walls"); }
    void StepGroundSnap(float) override { Log.push_back("snap"); }
    void StepWaterSubmerge(float) override { Log.push_back("submerge"); }
    bool StepKnockdown(float) override
    {
        Log.push_back("knockdown");
        return bKnockdownHandles;
    }
    void EndKnockdown(bool bRestoreClip) override
    {
        Log.push_back(bRestoreClip ? "end knockdown restoring" : "end knockdown");
        // The phase has to be cleared here because the base version, which is not called, cannot
        // do it.
        KnockdownPhase = EVertigyroKnockdownPhase::None;
    }
    void DetachFromCarrier(bool bSetDown) override
    {
        Log.push_back("detach");
        // The base version still runs, so the agent is truly let go and the tick can go on as for
        // a free one.
        AVertigyroGroundAgent::DetachFromCarrier(bSetDown);
    }
    int32 GetHelicopterFigure() override { return FigureAnswer; }
    void SetPassengerPortrait(int32 State) override { Portraits.push_back(State); }
};

class ARecordingMissionSystem : public AVertigyroMissionSystemActor
{
    DECLARE_CLASS(ARecordingMissionSystem, AVertigyroMissionSystemActor)

public:
    // Keeps event numbers in the order of the charges, so both a missing charge and a double one
    // show in its size.
    std::vector<int32> Penalized;
    void PenalizeEvent(int32 EventId, EVertigyroMissionPassengerKind, int32) override { Penalized.push_back(EventId); }
};

ALoggingGroundAgent* Spawn(FTestWorld& World)
{
    return World->SpawnActor<ALoggingGroundAgent>(ALoggingGroundAgent::StaticClass(), FTransform());
}

// An empty log gives an empty text, which is how the cases say that no step ran.
std::string Joined(const std::vector<std::string>& Log)
{
    std::string Text;
    for (const std::string& Entry : Log)
    {
        Text += (Text.empty() ? "" : ", ") + Entry;
    }
    return Text;
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

IMPLEMENT_CLASS(ALoggingGroundAgent);
IMPLEMENT_CLASS(ARecordingMissionSystem);

// A single agent goes through all the cases, from vehicle to pedestrian, so the capsule has to be
// set anew each time and not only at spawning.
TEST(VertigyroGroundAgent, KindSetsShapeAndClampsSpeed)
{
    FTestWorld World;
    ALoggingGroundAgent* Agent = Spawn(World);
    EXPECT_FLOAT_EQ(Agent->GetCapsuleRadius(), 8.0f);
    EXPECT_FLOAT_EQ(Agent->GetCapsuleHalfHeight(), 22.0f);
    EXPECT_FLOAT_EQ(Agent->MovementSpeedCmPerSec, 420.0f);
    EXPECT_GE(Agent->AnimationPhase, 0.0f);
    EXPECT_LE(Agent->AnimationPhase, 6.2832f);

    struct FCase
    {
        EVertigyroGroundAgentKind Kind;
        const char* Mesh;
        float Speed;
        float ExpectedSpeed;
        float Radius;
        float HalfHeight;
        const char* ExpectedLog;
    };
    // A capsule is never shorter than it is wide, so the vehicle's 20.5 cm half height reads 33.75.
    const FCase Cases[] = {
        {EVertigyroGroundAgentKind::Vehicle, "", 300.0f, 520.0f, 33.75f, 33.75f, ""},
        {EVertigyroGroundAgentKind::Vehicle, "taxi", 900.0f, 900.0f, 33.75f, 33.75f, "mesh"},
        {EVertigyroGroundAgentKind::Pedestrian, "", 600.0f, 520.0f, 8.0f, 22.0f, "figure, spawn"},
        {EVertigyroGroundAgentKind::Pedestrian, "", 0.0f, 130.0f, 8.0f, 22.0f, "figure, spawn"},
        {EVertigyroGroundAgentKind::Pedestrian, "", NaN, 130.0f, 8.0f, 22.0f, "figure, spawn"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Mesh) + " " + std::to_string(Case.Speed));
        Agent->Log.clear();
        Agent->ConfigureAgent(Case.Kind, Case.Mesh, "/data", Case.Speed);
        EXPECT_FLOAT_EQ(Agent->MovementSpeedCmPerSec, Case.ExpectedSpeed);
        EXPECT_FLOAT_EQ(Agent->GetCapsuleRadius(), Case.Radius);
        EXPECT_FLOAT_EQ(Agent->GetCapsuleHalfHeight(), Case.HalfHeight);
        EXPECT_EQ(Joined(Agent->Log), Case.ExpectedLog);
        EXPECT_EQ(Agent->OriginalGameRoot, "/data");
    }

    // A vehicle without a mesh shows only the proxy box, 7.5 cm below the centre.
    Agent->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "/data", 600.0f);
    EXPECT_TRUE(Agent->ProxyMeshComponent->IsVisible());
    EXPECT_FALSE(Agent->OriginalMeshComponent->IsVisible());
    EXPECT_FALSE(Agent->bUsingOriginalMesh);
    EXPECT_EQ(Agent->ProxyMeshComponent->GetRelativeLocation(), FVector(0.0, 0.0, -7.5));
    EXPECT_EQ(Agent->ProxyMeshComponent->GetRelativeScale3D(), FVector(0.7, 0.3125, 0.1375));
    EXPECT_EQ(Agent->GetReplayLabel(), "Vehicle");
    EXPECT_EQ(Agent->GetReplayKind(), 2);
    EXPECT_EQ(Agent->GetReplayRoleId(), -1);
}

TEST(VertigyroGroundAgent, ControlsClampAndIgnoreNonFiniteInput)
{
    FTestWorld World;
    ALoggingGroundAgent* Agent = Spawn(World);
    // The scale is held between 0 and 1.75.
    Agent->SetSpeedScale(3.0f);
    EXPECT_FLOAT_EQ(Agent->SpeedScale, 1.75f);
    Agent->SetSpeedScale(-1.0f);
    EXPECT_FLOAT_EQ(Agent->SpeedScale, 0.0f);
    Agent->SetSpeedScale(0.5f);
    // A cap can only lower the scale: 1.5 leaves 0.5 alone, and 0.25 replaces it.
    Agent->CapSpeedScale(1.5f);
    EXPECT_FLOAT_EQ(Agent->SpeedScale, 0.5f);
    Agent->CapSpeedScale(0.25f);
    EXPECT_FLOAT_EQ(Agent->SpeedScale, 0.25f);
    // NaN has to be caught separately, since comparing it with either limit is false.
    Agent->SetSpeedScale(NaN);
    EXPECT_FLOAT_EQ(Agent->SpeedScale, 0.0f);

    // The last two arguments are the seconds and the speed multiplier: -4 seconds become 0, and a
    // multiplier of 9 becomes 2.5.
    Agent->SetAvoidanceSteer(FVector(1.0, 2.0, 3.0), -4.0f, 9.0f);
    EXPECT_FLOAT_EQ(Agent->SteerSeconds, 0.0f);
    EXPECT_FLOAT_EQ(Agent->SteerSpeedMultiplier, 2.5f);
    // Guidance works on the ground plane, so the height of 3 is dropped. NaN seconds become 0, and
    // the multiplier is raised to its lower limit of 0.25.
    Agent->SetGuidanceOffset(FVector(1.0, 2.0, 3.0), NaN, 0.0f);
    EXPECT_EQ(Agent->GuidanceOffset, FVector(1.0, 2.0, 0.0));
    EXPECT_FLOAT_EQ(Agent->GuidanceSeconds, 0.0f);
    EXPECT_FLOAT_EQ(Agent->GuidanceSpeedMultiplier, 0.25f);
    // A point that is not finite cancels the whole hold: the time is 0 as well, although a valid
    // one was passed.
    Agent->SetHoldPoint(FVector(NaN, 0.0, 0.0), 2.0f, 5.0f);
    EXPECT_EQ(Agent->HoldPoint, FVector::ZeroVector);
    EXPECT_FLOAT_EQ(Agent->HoldSeconds, 0.0f);

    // Half the way to zero; a remainder under 0.01 cm snaps to zero.
    Agent->Velocity = FVector(100.0, 0.0, 0.0);
    Agent->PendingDisplacement = FVector(0.015, 0.0, 0.0);
    Agent->SpeedScale = 1.0f;
    // The velocity goes from 100 to 50. The displacement goes from 0.015 to 0.0075, which is under
    // the limit and becomes zero.
    Agent->ApplySlowDown(0.5f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(Agent->SpeedScale, 0.5f);
    EXPECT_NEAR(Agent->Velocity.X, 50.0, 1e-6);
    EXPECT_EQ(Agent->PendingDisplacement, FVector::ZeroVector);
    // A negative last argument counts as no time passing, so the velocity stays at 50.
    Agent->ApplySlowDown(0.5f, 1.0f, -3.0f);
    EXPECT_NEAR(Agent->Velocity.X, 50.0, 1e-6);
}

TEST(VertigyroGroundAgent, NearMoveTargetHonoursSteeringAndGuidance)
{
    FTestWorld World;
    ALoggingGroundAgent* Agent = Spawn(World);
    EXPECT_TRUE(Agent->IsNearMoveTarget(0.0f));
    // The target is 500 cm up but 100 cm away on the ground, and only the ground distance counts.
    // A radius equal to the distance is still near.
    Agent->SetMoveTarget(FVector(100.0, 0.0, 500.0));
    EXPECT_TRUE(Agent->IsNearMoveTarget(100.0f));
    EXPECT_FALSE(Agent->IsNearMoveTarget(99.0f));
    // Guidance shifts the target from 100 to 0 on X, right under the agent, so a radius of 1 is
    // enough.
    Agent->SetGuidanceOffset(FVector(-100.0, 0.0, 0.0), 1.0f, 1.0f);
    EXPECT_TRUE(Agent->IsNearMoveTarget(1.0f));
    Agent->SetMoveTarget(FVector::ZeroVector);
    Agent->SetAvoidanceSteer(FVector(50.0, 0.0, 0.0), 1.0f, 1.0f);
    // The target is well within 1000 cm, so the answer comes from the active steering: while it
    // lasts, the agent is not near.
    EXPECT_FALSE(Agent->IsNearMoveTarget(1000.0f));
}

TEST(VertigyroGroundAgent, PullOverRequests)
{
    struct FCase
    {
        const char* Name;
        bool bPursuit;
        bool bRobber;
        uint8 Phase;
        int32 Code;
        int32 Spotlight;
        bool bStopping;
        bool bExpected;
        uint8 ExpectedPhase;
    };
    // The pursuit role is looked at first, so a pursuit vehicle that is also a robber in phase 3
    // accepts and keeps its phase. A robber that accepts goes to phase 5. Code 285 under the
    // spotlight gets through in phase 2 even when the agent is already stopping, but not in phase
    // 3. A refusal leaves the phase as it was.
    const FCase Cases[] = {
        {"pursuit free", true, true, 3, 0, 0, false, true, 3},
        {"pursuit already stopping", true, false, 0, 0, 0, true, false, 0},
        {"neither role", false, false, 1, 285, 5, false, false, 1},
        {"robber phase 3 refuses even 285", false, true, 3, 285, 5, false, false, 3},
        {"robber phase 4", false, true, 4, 0, 0, false, false, 4},
        {"robber 285 under the spotlight while stopping", false, true, 2, 285, 1, true, true, 5},
        {"robber 285 without the spotlight", false, true, 2, 285, 0, false, false, 2},
        {"robber phase 1 free", false, true, 1, 0, 0, false, true, 5},
        {"robber phase 5 stopping", false, true, 5, 0, 0, true, false, 5},
        {"robber phase 0", false, true, 0, 0, 0, false, false, 0},
    };
    FTestWorld World;
    ALoggingGroundAgent* Agent = Spawn(World);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Clears what the case before left behind; the fields of this case have to be set after
        // it.
        Agent->ClearPursuitState();
        Agent->bPursuitVehicle = Case.bPursuit;
        Agent->bRobberRole = Case.bRobber;
        Agent->RobberPhase = Case.Phase;
        Agent->SpotlightCounter = Case.Spotlight;
        Agent->bStopping = Case.bStopping;
        // Neither 0 nor 1, so the stop scale below can be seen to come from the agent's current
        // speed scale.
        Agent->SpeedScale = 0.6f;
        EXPECT_EQ(Agent->RequestPullOver(Case.Code), Case.bExpected);
        EXPECT_EQ(Agent->RobberPhase, Case.ExpectedPhase);
        if (Case.bExpected)
        {
            EXPECT_TRUE(Agent->bStopping);
            EXPECT_FLOAT_EQ(Agent->StopSpeedScale, 0.6f);
        }
    }
    // Becoming a pursuit vehicle sets the stop scale to the upper limit of 1.75 instead of the
    // current 0.6.
    Agent->MakePursuitVehicle();
    EXPECT_FLOAT_EQ(Agent->StopSpeedScale, 1.75f);
    EXPECT_TRUE(Agent->bPursuitTarget);
}

TEST(VertigyroGroundAgent, TickRunsOneBranchInOrder)
{
    struct FCase
    {
        const char* Name;
        EVertigyroGroundAgentKind Kind;
        bool bPuppet;
        bool bHeld;
        bool bCarried;
        bool bLiveCarrier;
        bool bKnockedDown;
        bool bKnockdownHandles;
        const char* Expected;
    };
    // The first state that applies decides the path. A puppet does nothing, even when held and
    // knocked down. A held body ends its knockdown and skips behaviour and movement. A carried
    // agent follows its carrier and still behaves. If the carrier is gone, the agent is detached
    // and goes on as a free one in the same tick, where a knockdown that handles the tick leaves
    // out everything up to the water step, and the animation too.
    const FCase Cases[] = {
        {"puppet", EVertigyroGroundAgentKind::Pedestrian, true, true, false, false, true, false, ""},
        {"held", EVertigyroGroundAgentKind::Pedestrian, false, true, false, false, true, false,
         "end knockdown, submerge, animate"},
        {"carried", EVertigyroGroundAgentKind::Pedestrian, false, false, true, true, false, false,
         "follow, behave, submerge, animate"},
        {"carrier gone", EVertigyroGroundAgentKind::Pedestrian, false, false, true, false, false, true,
         "detach, knockdown, submerge"},
        {"free pedestrian", EVertigyroGroundAgentKind::Pedestrian, false, false, false, false, false, false,
         "knockdown, behave, move, sound 1, post, walls, snap, submerge, animate"},
        {"free vehicle", EVertigyroGroundAgentKind::Vehicle, false, false, false, false, false, false,
         "knockdown, behave, move, post, walls, snap, submerge, animate"},
    };
    FTestWorld World;
    AActor* Helicopter = World->SpawnActor<AActor>(AActor::StaticClass(), FTransform());
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        ALoggingGroundAgent* Agent = Spawn(World);
        Agent->AgentKind = Case.Kind;
        Agent->bReplayPuppet = Case.bPuppet;
        Agent->bHeldAsBody = Case.bHeld;
        Agent->bCarried = Case.bCarried;
        if (Case.bLiveCarrier)
        {
            Agent->Carrier = Helicopter;
        }
        Agent->KnockdownPhase = static_cast<EVertigyroKnockdownPhase>(Case.bKnockedDown ? 1 : 0);
        Agent->bKnockdownHandles = Case.bKnockdownHandles;
        // Not zero, so that the held case can show that the tick stops the agent.
        Agent->Velocity = FVector(3.0, 0.0, 0.0);
        Agent->Log.clear();
        Agent->Tick(0.1f);
        EXPECT_EQ(Joined(Agent->Log), Case.Expected);
        // The puppet case is held too, but its tick ends before the velocity is touched.
        if (Case.bHeld && !Case.bPuppet)
        {
            EXPECT_EQ(Agent->Velocity, FVector::ZeroVector);
        }
    }
}

TEST(VertigyroGroundAgent, PuppetNeverStartsItsBehaviour)
{
    FTestWorld World;
    // The flag has to be set before FinishSpawning, because that is where an ordinary pedestrian
    // logs "figure, spawn". A flag set later could not hold back the behaviour.
    ALoggingGroundAgent* Agent =
        World->SpawnActorDeferred<ALoggingGroundAgent>(ALoggingGroundAgent::StaticClass(), FTransform());
    Agent->bReplayPuppet = true;
    Agent->FinishSpawning(FTransform());
    EXPECT_EQ(Joined(Agent->Log), "figure");
}

TEST(VertigyroGroundAgent, PassengerPortraitFollowsTheRide)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Helicopter =
        World->SpawnActor<AVertigyroHelicopterPawn>(AVertigyroHelicopterPawn::StaticClass(), FTransform());
    ALoggingGroundAgent* Agent = Spawn(World);
    Agent->bAboardAsPassenger = true;
    Agent->Carrier = Helicopter;
    Agent->Person.Attributes[VertigyroBehaviorAttribute::PersonState] = 4;
    // The values sit on both sides of each limit: up to 125 gives portrait 1, 126 to 250 gives 0,
    // and from 251 on it is 2.
    for (const auto& [Ride, Portrait] : {std::pair{125, 1}, {126, 0}, {250, 0}, {251, 2}})
    {
        Agent->FigureAnswer = Ride;
        Agent->Portraits.clear();
        // Shorter than the tick of 0.1, so the report falls due within this one call.
        Agent->PassengerReportSeconds = 0.05f;
        Agent->Tick(0.1f);
        // Braces make a list with one element, so this also checks that there is exactly one
        // report. Parentheses would make Portrait elements of zero.
        EXPECT_EQ(Agent->Portraits, std::vector<int32>{Portrait}) << Ride;
    }

    // A medevac patient reports its condition on every tick at zero.
    Agent->Person.Attributes[VertigyroBehaviorAttribute::PersonState] = 6;
    // Condition 0 gives portrait 2, 1 to 49 gives 1, and 50 gives 0. The waiting time is not set
    // again between the passes, since this state reports without a new wait.
    for (const auto& [Condition, Portrait] : {std::pair{0, 2}, {1, 1}, {49, 1}, {50, 0}})
    {
        Agent->Person.Attributes[VertigyroBehaviorAttribute::MedevacCondition] = static_cast<int16>(Condition);
        Agent->Portraits.clear();
        Agent->Tick(0.1f);
        EXPECT_EQ(Agent->Portraits, std::vector<int32>{Portrait}) << Condition;
    }

    // Without a live helicopter the report waits another tenth of a second.
    Agent->Person.Attributes[VertigyroBehaviorAttribute::PersonState] = 4;
    Agent->Carrier.Reset();
    Agent->PassengerReportSeconds = 0.05f;
    Agent->Portraits.clear();
    Agent->Tick(0.1f);
    EXPECT_TRUE(Agent->Portraits.empty());
    EXPECT_FLOAT_EQ(Agent->PassengerReportSeconds, 0.1f);
}

// A charge needs all of these: aboard, pending, not yet resolved, and an event number other than
// -1. The last three cases each take away one of them.
TEST(VertigyroGroundAgent, OwedPassengerIsChargedOnce)
{
    FTestWorld World;
    ARecordingMissionSystem* Missions =
        World->SpawnActor<ARecordingMissionSystem>(ARecordingMissionSystem::StaticClass(), FTransform());
    struct FCase
    {
        const char* Name;
        bool bAboard;
        uint8 Pending;
        uint8 Resolved;
        int32 EventId;
        size_t ExpectedCharges;
    };
    const FCase Cases[] = {
        {"owed", true, 1, 0, 7, 1},
        {"resolved", true, 1, 1, 7, 0},
        {"no event", true, 1, 0, -1, 0},
        {"not aboard", false, 1, 0, 7, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Missions->Penalized.clear();
        ALoggingGroundAgent* Agent = Spawn(World);
        Agent->bAboardAsPassenger = Case.bAboard;
        Agent->bPassengerPending = Case.Pending;
        Agent->bResolutionReported = Case.Resolved;
        Agent->MissionEventId = Case.EventId;
        Agent->Destroy();
        EXPECT_EQ(Missions->Penalized.size(), Case.ExpectedCharges);
        EXPECT_FALSE(Agent->bAboardAsPassenger);
        // Destroy has already ended play once. The second call finds the agent no longer aboard,
        // so it adds no charge.
        Agent->EndPlay(EEndPlayReason::Destroyed);
        EXPECT_EQ(Missions->Penalized.size(), Case.ExpectedCharges);
    }
}

TEST(VertigyroGroundAgent, ReplaySamplesRoundTrip)
{
    FTestWorld World;
    ALoggingGroundAgent* Source = Spawn(World);
    Source->SetActorLocationAndRotation(FVector(10.0, 20.0, 30.0), FRotator(1.0, 90.0, 2.0));
    Source->VisualRoot->SetRelativeRotation(FRotator(5.0, 0.0, 7.0));
    Source->VisualRoot->SetRelativeLocation(FVector(0.0, 0.0, -4.0));
    Source->bFigureBuilt = true;
    Source->CurrentClip = "WaLk";
    Source->ClipFrame = 2;

    // A sample holds the clip as an index into this table, so it can be read only with the table
    // it was captured with.
    FVertigyroReplayNameTable Names;
    FVertigyroReplaySample Sample;
    Source->CaptureReplaySample(Names, Sample);
    EXPECT_EQ(Names.Get(Sample.NameIndex).value_or(""), "WaLk");
    EXPECT_EQ(Sample.SubIndex, 2);
    EXPECT_EQ(Sample.Flags, 0);

    ALoggingGroundAgent* Puppet = Spawn(World);
    Puppet->bFigureBuilt = true;
    Puppet->CurrentClip = "walk";
    Puppet->ClipFrameCount = 3;
    // Called before the log is cleared, so the empty log below speaks only for the sample.
    Puppet->BeginReplayPuppet();
    EXPECT_FALSE(Puppet->IsActorTickEnabled());
    Puppet->Log.clear();
    // Beyond the puppet's clip of three frames, so it is held to the last one, index 2.
    Sample.SubIndex = 9;
    Puppet->ApplyReplaySample(Names, Sample);
    EXPECT_TRUE(Puppet->Log.empty()) << "clips differing only in case are the same clip";
    EXPECT_EQ(Puppet->ClipFrame, 2);
    EXPECT_TRUE(Puppet->GetActorLocation().Equals(FVector(10.0, 20.0, 30.0), 1e-3));
    EXPECT_NEAR(Puppet->VisualRoot->GetRelativeRotation().Roll, 7.0, 1e-3);
    EXPECT_NEAR(Puppet->VisualRoot->GetRelativeLocation().Z, -4.0, 1e-3);

    // A name that differs in more than case has to start the clip, and does so once.
    Sample.NameIndex = Names.Intern("Run");
    Puppet->ApplyReplaySample(Names, Sample);
    EXPECT_EQ(Joined(Puppet->Log), "play Run");

    // A damaged pose is not applied; a hidden sample only hides.
    FVertigyroReplaySample Damaged = Sample;
    Damaged.Location[0] = NaN;
    Puppet->ApplyReplaySample(Names, Damaged);
    EXPECT_TRUE(Puppet->GetActorLocation().Equals(FVector(10.0, 20.0, 30.0), 1e-3));
    // Its own location is not used: the puppet disappears where it stood, at (10, 20, 30).
    FVertigyroReplaySample Hidden;
    Hidden.Flags = 1;
    Puppet->ApplyReplaySample(Names, Hidden);
    EXPECT_TRUE(Puppet->IsHidden());
    EXPECT_TRUE(Puppet->GetActorLocation().Equals(FVector(10.0, 20.0, 30.0), 1e-3));

    Puppet->Log.clear();
    // Called by hand although ticking is switched off, which shows that the tick itself also turns
    // a puppet away.
    Puppet->Tick(0.1f);
    EXPECT_TRUE(Puppet->Log.empty());
}

// Agents keep the rotator and the clip's index between samples; neither may outlive what it
// was worked out from.
TEST(VertigyroGroundAgent, ReplaySamplesFollowTheTurnTheClipAndTheTake)
{
    FTestWorld World;
    ALoggingGroundAgent* Agent = Spawn(World);
    Agent->bFigureBuilt = true;
    Agent->CurrentClip = "WaLk";
    // The agent is the same for all captures, so whatever it keeps between them is put to the
    // test; only the sample is new.
    const auto Capture = [Agent](FVertigyroReplayNameTable& Names)
    {
        FVertigyroReplaySample Sample;
        Agent->CaptureReplaySample(Names, Sample);
        return Sample;
    };

    FVertigyroReplayNameTable Take;
    Agent->SetActorRotation(FRotator(0.0, 30.0, 0.0));
    EXPECT_EQ(Capture(Take).Rotation[1], static_cast<float>(Agent->GetActorRotation().Yaw));
    // All three angles change after a capture, so a rotator kept from the first turn would still
    // give a yaw of 30.
    Agent->SetActorRotation(FRotator(10.0, -120.0, 5.0));
    const FVertigyroReplaySample Turned = Capture(Take);
    const FRotator Rotation = Agent->GetActorRotation();
    EXPECT_EQ(Turned.Rotation[0], static_cast<float>(Rotation.Pitch));
    EXPECT_EQ(Turned.Rotation[1], static_cast<float>(Rotation.Yaw));
    EXPECT_EQ(Turned.Rotation[2], static_cast<float>(Rotation.Roll));

    Agent->CurrentClip = "Run";
    EXPECT_EQ(Take.Get(Capture(Take).NameIndex).value_or(""), "Run");

    // The next take's table, reset or another one, gives out its indices afresh.
    Take.Reset();
    // Takes the first place in the emptied table, which "WaLk" held before, so the indices of the
    // last take no longer fit.
    Take.Intern("Wave");
    EXPECT_EQ(Take.Get(Capture(Take).NameIndex).value_or(""), "Run");
    FVertigyroReplayNameTable Other;
    Other.Intern("Fall");
    // "Run" was the second name in Take, and "Sit" is the second one here. An index carried over
    // from the other table would read as "Sit".
    Other.Intern("Sit");
    EXPECT_EQ(Other.Get(Capture(Other).NameIndex).value_or(""), "Run");
}

TEST(VertigyroGroundAgent, DistanceToOrientedBox)
{
    const FBox Box(FVector(-1.0, -1.0, -1.0), FVector(1.0, 1.0, 1.0));
    // A turn, a shift and an uneven scale together, so the order in which they are undone matters.
    const FTransform Moved(FRotator(0.0, 90.0, 0.0), FVector(100.0, 0.0, 0.0), FVector(2.0, 1.0, 0.0));
    // A default box holds no volume and gives 0, however far away the point is.
    EXPECT_FLOAT_EQ(AVertigyroGroundAgent::DistanceToOrientedBox(FBox(), FTransform(), FVector(50.0, 0.0, 0.0)), 0.0f);
    EXPECT_FLOAT_EQ(AVertigyroGroundAgent::DistanceToOrientedBox(Box, FTransform(), FVector(0.5, 0.0, 0.0)), 0.0f);
    // The point is 3 past the box on X and 4 on Y, so the distance is the hypotenuse, 5.
    EXPECT_NEAR(AVertigyroGroundAgent::DistanceToOrientedBox(Box, FTransform(), FVector(4.0, 5.0, 0.0)), 5.0, 1e-5);
    // World y becomes local x after undoing the yaw, then halves by the x scale; the zero z scale
    // puts any height on the box.
    EXPECT_NEAR(AVertigyroGroundAgent::DistanceToOrientedBox(Box, Moved, FVector(100.0, 6.0, 50.0)), 2.0, 1e-5);
}
