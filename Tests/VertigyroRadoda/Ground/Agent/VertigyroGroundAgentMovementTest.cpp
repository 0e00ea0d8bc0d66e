#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Engine/Collision/CollisionTestPrimitives.h"
#include "Engine/World/WorldTestFixture.h"
#include "World/ShapeComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Records each landing so a tracked fall can be seen to end once.
class ALandingGroundAgent : public AVertigyroGroundAgent
{
    DECLARE_CLASS(ALandingGroundAgent, AVertigyroGroundAgent)

public:
    std::vector<float> Landings;
    void SpawnBehavior() override {}
    void StepBehavior(float) override {}
    bool BuildPedestrianFigure() override { return false; }
    bool LoadOriginalMeshFromOriginalGameRoot() override { return false; }
    void LandFromFall(float FallHeightCm) override
    {
        Landings.push_back(FallHeightCm);
        bFallTracked = false;
    }
};
IMPLEMENT_CLASS(ALandingGroundAgent);

ALandingGroundAgent* SpawnWalker(FTestWorld& World, const FVector& Location)
{
    return World->SpawnActor<ALandingGroundAgent>(ALandingGroundAgent::StaticClass(), FTransform(Location));
}

void SpawnBlock(FTestWorld& World, const FVector& Center, const FVector& Extent)
{
    ACollisionTestBoxActor* Block = World->SpawnActor<ACollisionTestBoxActor>(Center, FRotator::ZeroRotator);
    Block->Box->SetBoxExtent(Extent);
    Block->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
}

// A floor whose top is at z 0.
void SpawnFloor(FTestWorld& World)
{
    SpawnBlock(World, FVector(0.0, 0.0, -50.0), FVector(5000.0, 5000.0, 50.0));
}
} // namespace

TEST(VertigyroGroundAgentMovement, ArrivalWithinSeventyFiveCentimetresClearsTheTargetUnmoved)
{
    FTestWorld World;
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    Agent->SetMoveTarget(FVector(75.0, 0.0, 0.0));
    Agent->GuidanceSeconds = 2.0f;
    Agent->StepMovement(0.1f);
    EXPECT_FALSE(Agent->bHasMoveTarget);
    EXPECT_EQ(Agent->GuidanceSeconds, 0.0f);
    EXPECT_EQ(Agent->GetActorLocation(), FVector::ZeroVector);
}

TEST(VertigyroGroundAgentMovement, HoldPointIsApproachedAtItsSpeedThenHandsOverInTheSameTick)
{
    FTestWorld World;
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    Agent->SetMoveTarget(FVector(0.0, 1000.0, 0.0));
    Agent->HoldPoint = FVector(200.0, 0.0, 0.0);
    Agent->HoldSeconds = 5.0f;
    Agent->HoldSpeedCmPerSec = 100.0f;
    Agent->StepMovement(1.0f);
    // Rate 9 over a second lands the velocity on the hold speed.
    EXPECT_NEAR(Agent->Velocity.X, 100.0, 0.01);
    EXPECT_NEAR(Agent->GetActorLocation().X, 100.0, 0.01);

    Agent->SetActorLocation(FVector(140.0, 0.0, 0.0));
    Agent->StepMovement(0.1f);
    EXPECT_EQ(Agent->HoldSeconds, 0.0f);
    EXPECT_TRUE(Agent->bHasMoveTarget);
    EXPECT_GT(Agent->Velocity.Y, 0.0) << "heads for the move target in the tick the hold point was reached";
}

TEST(VertigyroGroundAgentMovement, SteerPointOverridesTargetsAndResetsItsMultiplierOnArrival)
{
    FTestWorld World;
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    Agent->SetMoveTarget(FVector(1000.0, 0.0, 0.0));
    Agent->HoldPoint = FVector(0.0, 1000.0, 0.0);
    Agent->HoldSeconds = 5.0f;
    Agent->SteerPoint = FVector(-1000.0, 0.0, 0.0);
    Agent->SteerSeconds = 5.0f;
    Agent->SteerSpeedMultiplier = 0.5f;
    Agent->StepMovement(1.0f);
    EXPECT_NEAR(Agent->Velocity.X, -0.5 * Agent->MovementSpeedCmPerSec, 0.5);
    EXPECT_NEAR(Agent->Velocity.Y, 0.0, 1e-6);

    Agent->SteerPoint = Agent->GetActorLocation() + FVector(50.0, 0.0, 0.0);
    Agent->StepMovement(0.1f);
    EXPECT_EQ(Agent->SteerSeconds, 0.0f);
    EXPECT_EQ(Agent->SteerSpeedMultiplier, 1.0f);
    EXPECT_TRUE(Agent->bHasMoveTarget);
}

TEST(VertigyroGroundAgentMovement, ZeroSpeedScaleSlowsButKeepsTheTarget)
{
    FTestWorld World;
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    Agent->SetMoveTarget(FVector(5000.0, 0.0, 0.0));
    Agent->Velocity = FVector(400.0, 0.0, 0.0);
    Agent->SetSpeedScale(0.0f);
    Agent->StepMovement(0.05f);
    EXPECT_NEAR(Agent->Velocity.X, 400.0 * (1.0 - 0.45), 0.01);
    EXPECT_TRUE(Agent->bHasMoveTarget);
}

TEST(VertigyroGroundAgentMovement, FrozenAndUntargetedAgentsOnlyDriftByTheirPush)
{
    FTestWorld World;
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    Agent->Velocity = FVector(300.0, 0.0, 0.0);
    Agent->PendingDisplacement = FVector(0.0, 100.0, 0.0);
    Agent->StepMovement(0.1f);
    EXPECT_NEAR(Agent->Velocity.X, 300.0 * 0.4, 0.01);
    EXPECT_NEAR(Agent->GetActorLocation().X, 0.0, 1e-9) << "the decaying velocity does not move it";
    EXPECT_GT(Agent->GetActorLocation().Y, 0.0);

    Agent->bMotionFrozen = true;
    const FVector Before = Agent->GetActorLocation();
    Agent->StepMovement(0.1f);
    EXPECT_EQ(Agent->Velocity, FVector::ZeroVector);
    EXPECT_EQ(Agent->PendingDisplacement, FVector::ZeroVector);
    EXPECT_EQ(Agent->GetActorLocation(), Before);
}

TEST(VertigyroGroundAgentMovement, SnapFallsFromThirtyCentimetresAndSnapsFromOne)
{
    FTestWorld World;
    SpawnFloor(World);
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    const double Standing = Agent->GetCapsuleHalfHeight() + 1.0;

    Agent->SetActorLocation(FVector(0.0, 0.0, Standing + 1.0));
    Agent->StepGroundSnap(0.1f);
    EXPECT_NEAR(Agent->GetActorLocation().Z, Standing, 1e-4);

    Agent->SetActorLocation(FVector(0.0, 0.0, Standing + 30.0));
    Agent->bFallTracked = true;
    Agent->StepGroundSnap(0.1f);
    EXPECT_NEAR(Agent->GetActorLocation().Z, Standing + 30.0 - 9.8, 1e-3);
    EXPECT_TRUE(Agent->Landings.empty());
    for (int32 Tick = 0; Tick < 20; ++Tick)
    {
        Agent->StepGroundSnap(0.1f);
    }
    EXPECT_NEAR(Agent->GetActorLocation().Z, Standing, 1e-4);
    ASSERT_FALSE(Agent->Landings.empty());
    EXPECT_EQ(Agent->Landings.size(), 1u);
    EXPECT_NEAR(Agent->Landings.front(), 30.0, 1e-3);
}

TEST(VertigyroGroundAgentMovement, FallWithNoGroundEndsAtTheWorldFloor)
{
    FTestWorld World;
    World->KillZ = -100.0f;
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    for (int32 Tick = 0; Tick < 100 && !Agent->IsHidden(); ++Tick)
    {
        Agent->StepGroundSnap(0.1f);
    }
    EXPECT_TRUE(Agent->IsHidden());
    EXPECT_LT(Agent->GetActorLocation().Z - Agent->GetCapsuleHalfHeight(), -100.0);
}

TEST(VertigyroGroundAgentMovement, WallStopsAWalkerButAJumpIsNotSwept)
{
    FTestWorld World;
    SpawnFloor(World);
    SpawnBlock(World, FVector(100.0, 0.0, 200.0), FVector(10.0, 500.0, 200.0));
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector(0.0, 0.0, 100.0));
    Agent->ContainPedestrianAgainstWalls();
    ASSERT_TRUE(Agent->bHasLastSafeLocation);

    Agent->SetActorLocation(FVector(150.0, 0.0, 100.0));
    Agent->StepSeconds = 1.0f;
    Agent->Velocity = FVector(200.0, 0.0, -5.0);
    Agent->ContainPedestrianAgainstWalls();
    EXPECT_LT(Agent->GetActorLocation().X, 90.0);
    EXPECT_EQ(Agent->StepSeconds, 0.0f);
    EXPECT_EQ(Agent->Velocity, FVector(0.0, 0.0, -5.0));

    Agent->SetActorLocation(FVector(400.0, 0.0, 100.0));
    Agent->ContainPedestrianAgainstWalls();
    EXPECT_EQ(Agent->GetActorLocation().X, 400.0);
    EXPECT_EQ(Agent->LastSafeLocation.X, 400.0);
}

TEST(VertigyroGroundAgentMovement, RoofPostPullsBackThenLetsGo)
{
    FTestWorld World;
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    Agent->bPostActive = true;
    Agent->PostRadiusCm = 100.0f;
    const double Edge = Agent->PostRadiusCm - Agent->GetCapsuleRadius();

    Agent->SetActorLocation(FVector(150.0, 0.0, 0.0));
    Agent->ContainAtRoofPost();
    EXPECT_NEAR(Agent->GetActorLocation().X, Edge, 1e-4);
    EXPECT_TRUE(Agent->bPostActive);

    Agent->SetActorLocation(FVector(210.0, 0.0, 0.0));
    Agent->ContainAtRoofPost();
    EXPECT_FALSE(Agent->bPostActive);
    EXPECT_EQ(Agent->GetActorLocation().X, 210.0);
}
