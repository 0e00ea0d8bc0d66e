/*
 * Checks how a ground agent moves: steering, snapping and falling, containment by walls and a roof
 * post, vehicle pitch, boarding, sinking in water and the walking loop. The tests mostly write the
 * agent's state directly, call one step function with a chosen time step and compare the result
 * with numbers worked out by hand; the last test runs a whole Tick to see several steps combined.
 * A subclass with empty behavior keeps targets from being changed behind a test's back and records
 * landings. Road and terrain heights come from a traffic system built on a small written city,
 * which the agent reaches through its owner. Actor locations are capsule centres, so a person
 * standing on ground at z 0 rests at its half height plus 1 cm.
 */
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Audio/AudioComponent.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Actor/UrbanexCityActor.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/ShapeComponent.h"

#include "Engine/Collision/CollisionTestPrimitives.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"
#include "VertigyroRadoda/Audio/AudioTestInstall.h"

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
    // Empty behavior hooks leave targets, speeds and timers as the test set them, even when the
    // whole Tick runs.
    void SpawnBehavior() override {}
    void StepBehavior(float) override {}
    // Returning false from both figure builders lets the agent exist without any mesh data; the
    // movement tests need only its capsule and visual root.
    bool BuildPedestrianFigure() override { return false; }
    bool LoadOriginalMeshFromOriginalGameRoot() override { return false; }
    void LandFromFall(float FallHeightCm) override
    {
        Landings.push_back(FallHeightCm);
        // The base version is not called, so the flag has to be cleared here. Left set, the same
        // fall would still count as tracked after touchdown and could be recorded again.
        bFallTracked = false;
    }
    // A carrier that will not seat the person.
    bool bRefuseSeat = false;
    bool AttachToCarrier(AActor* NewCarrier, int32 Mode, bool bSkipClearance, bool bAsBody) override
    {
        // The refusal is tested first, so a refused call never reaches the base class and leaves
        // the carrier state for the caller to clean up.
        return !bRefuseSeat && AVertigyroGroundAgent::AttachToCarrier(NewCarrier, Mode, bSkipClearance, bAsBody);
    }
};
IMPLEMENT_CLASS(ALandingGroundAgent);

// Counts the moves of the component it is attached to.
class UMoveCountingComponent : public USceneComponent
{
    DECLARE_CLASS(UMoveCountingComponent, USceneComponent)

public:
    int32 Moves = 0;
    // A transform update of a parent is passed on to its attached children, so attaching this to
    // an agent's root counts how often the root moved, including moves that a later step would
    // override.
    void OnUpdateTransform(ETeleportType Teleport) override
    {
        USceneComponent::OnUpdateTransform(Teleport);
        ++Moves;
    }
};
IMPLEMENT_CLASS(UMoveCountingComponent);

// Location is where the capsule's centre goes, not the feet. At the zero vector the lower half of
// the capsule is below z 0, so tests that need a standing person move it up afterwards.
ALandingGroundAgent* SpawnWalker(FTestWorld& World, const FVector& Location)
{
    return World->SpawnActor<ALandingGroundAgent>(ALandingGroundAgent::StaticClass(), FTransform(Location));
}

// Extent is the half size on each axis: a centre at z -50 with an extent of 50 spans -100 to 0.
// The BlockAll profile makes the box answer both ground traces and wall sweeps.
void SpawnBlock(FTestWorld& World, const FVector& Center, const FVector& Extent,
                const FRotator& Rotation = FRotator::ZeroRotator)
{
    ACollisionTestBoxActor* Block = World->SpawnActor<ACollisionTestBoxActor>(Center, Rotation);
    Block->Box->SetBoxExtent(Extent);
    Block->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
}

// A floor whose top is at z 0.
void SpawnFloor(FTestWorld& World)
{
    SpawnBlock(World, FVector(0.0, 0.0, -50.0), FVector(5000.0, 5000.0, 50.0));
}

// Centre of a 400 cm tile on a grid whose origin lies at the corner of tile 64, 64. Y runs against
// the tile index: tile 20, 20 gives X = 20.5 * 400 - 25600 = -17400 and Y = 25600 - 8200 = 17400.
FVector TileCentre(int32 X, int32 Y, double Z)
{
    constexpr double T = 400.0;
    return FVector((X + 0.5) * T - 64.0 * T, 64.0 * T - (Y + 0.5) * T, Z);
}

// Agents owned by a traffic system read from a small city file (flat land at 200 cm), with no
// city actor unless a test names one.
class VertigyroGroundAgentOnCityTest : public testing::Test
{
protected:
    static constexpr int32 RaisedX = 20;
    static constexpr int32 RaisedY = 20;
    // Written into the tile as a building code. The vehicle tests rely on the traffic rules
    // treating it as an elevated road, which RaisedRoadHeight checks each time it is used.
    static constexpr uint8 RaisedRoadCode = 31;

    // The file has to be saved before the traffic system is rebuilt from it. A failed ASSERT here
    // also keeps the test body from running, so tests can use Traffic without a null check.
    void SetUp() override
    {
        Writer.SetBuilding(RaisedX, RaisedY, RaisedRoadCode);
        const std::string Path = Folder.File("cities/test.ux2");
        ASSERT_TRUE(Writer.SaveToFile(Path));
        Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
        // Must be off before RebuildSpawnData so the spawn data comes from the written file rather
        // than from a city actor. The deck test turns it on again later, once it has a city to
        // name.
        Traffic->bUseActiveCityActor = false;
        Traffic->CityFile.FilePath = Path;
        ASSERT_TRUE(Traffic->RebuildSpawnData()) << Traffic->LastLoadError;
    }

    ALandingGroundAgent* SpawnOwned(EVertigyroGroundAgentKind Kind, const FVector& Location)
    {
        ALandingGroundAgent* Agent = SpawnWalker(World, Location);
        // The owner link is how the agent finds the traffic system whose road and terrain heights
        // it uses; an agent spawned by SpawnWalker alone has none.
        Agent->SetOwner(Traffic);
        Agent->ConfigureAgent(Kind, "", "", 520.0f);
        return Agent;
    }

    // The road height under the raised piece, as the traffic rules give it.
    float RaisedRoadHeight(const AVertigyroGroundAgent& Vehicle) const
    {
        float Height = 0.0f;
        bool bElevated = false;
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void. On failure the height may stay 0, and the test is already
        // marked as failed.
        EXPECT_TRUE(Traffic->GetRoadSurfaceHeight(&Vehicle, TileCentre(RaisedX, RaisedY, 0.0), Height, bElevated));
        EXPECT_TRUE(bElevated);
        return Height;
    }

    // Members are destroyed in reverse order: the world and its agents go first, then the scope
    // that keeps Traffic, and the folder holding the city file last. Reordering them would let
    // agents outlive their owner.
    FTemporaryFolder Folder;
    FCityFileWriter Writer;
    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    FTestWorld World;
};
} // namespace

TEST(VertigyroGroundAgentMovement, ArrivalWithinSeventyFiveCentimetresClearsTheTargetUnmoved)
{
    FTestWorld World;
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    // Exactly on the arrival limit, so this also pins the comparison as inclusive: 75 cm counts as
    // arrived.
    Agent->SetMoveTarget(FVector(75.0, 0.0, 0.0));
    Agent->GuidanceSeconds = 2.0f;
    Agent->StepMovement(0.1f);
    EXPECT_FALSE(Agent->bHasMoveTarget);
    // Arrival ends the guidance countdown too, although almost all of its 2 seconds were left
    // after a step of 0.1.
    EXPECT_EQ(Agent->GuidanceSeconds, 0.0f);
    EXPECT_EQ(Agent->GetActorLocation(), FVector::ZeroVector);
}

TEST(VertigyroGroundAgentMovement, HoldPointIsApproachedAtItsSpeedThenHandsOverInTheSameTick)
{
    FTestWorld World;
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    // The move target lies along Y and the hold point along X, so the velocity's axis tells which
    // of the two is being followed.
    Agent->SetMoveTarget(FVector(0.0, 1000.0, 0.0));
    Agent->HoldPoint = FVector(200.0, 0.0, 0.0);
    Agent->HoldSeconds = 5.0f;
    Agent->HoldSpeedCmPerSec = 100.0f;
    Agent->StepMovement(1.0f);
    // Rate 9 over a second lands the velocity on the hold speed.
    EXPECT_NEAR(Agent->Velocity.X, 100.0, 0.01);
    EXPECT_NEAR(Agent->GetActorLocation().X, 100.0, 0.01);

    // 60 cm short of the hold point, which is close enough to count as reached. The step has to
    // drop the hold and go on to the move target without losing a tick.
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
    // Three goals in three directions: move target at +X, hold point at +Y, steer point at -X. A
    // velocity along -X with no Y part shows that the steer point alone is followed.
    Agent->SetMoveTarget(FVector(1000.0, 0.0, 0.0));
    Agent->HoldPoint = FVector(0.0, 1000.0, 0.0);
    Agent->HoldSeconds = 5.0f;
    Agent->SteerPoint = FVector(-1000.0, 0.0, 0.0);
    Agent->SteerSeconds = 5.0f;
    Agent->SteerSpeedMultiplier = 0.5f;
    Agent->StepMovement(1.0f);
    // A full second lets the velocity reach its goal, so it equals half the movement speed with no
    // easing left over.
    EXPECT_NEAR(Agent->Velocity.X, -0.5 * Agent->MovementSpeedCmPerSec, 0.5);
    EXPECT_NEAR(Agent->Velocity.Y, 0.0, 1e-6);

    Agent->SteerPoint = Agent->GetActorLocation() + FVector(50.0, 0.0, 0.0);
    Agent->StepMovement(0.1f);
    EXPECT_EQ(Agent->SteerSeconds, 0.0f);
    // The multiplier has to go back to 1 with the steer, or the walk to the remaining move target
    // would continue at half speed.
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
    // The wanted velocity is zero, and easing at rate 9 over 0.05 s covers 0.45 of the way to it:
    // 400 falls to 220. The agent is slowing and not stopped, so its target must survive.
    EXPECT_NEAR(Agent->Velocity.X, 400.0 * (1.0 - 0.45), 0.01);
    EXPECT_TRUE(Agent->bHasMoveTarget);
}

TEST(VertigyroGroundAgentMovement, FrozenAndUntargetedAgentsOnlyDriftByTheirPush)
{
    FTestWorld World;
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    // No target is set, so two effects can be told apart by axis: the leftover velocity decays
    // along X from 300 to 120 without moving the agent, while the push moves it along Y.
    Agent->Velocity = FVector(300.0, 0.0, 0.0);
    Agent->PendingDisplacement = FVector(0.0, 100.0, 0.0);
    Agent->StepMovement(0.1f);
    EXPECT_NEAR(Agent->Velocity.X, 300.0 * 0.4, 0.01);
    EXPECT_NEAR(Agent->GetActorLocation().X, 0.0, 1e-9) << "the decaying velocity does not move it";
    EXPECT_GT(Agent->GetActorLocation().Y, 0.0);

    // Freezing differs from having no target: velocity and any push still pending are dropped at
    // once, so nothing is left to be released when the freeze ends.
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
    // Speed is raised before the position is moved: 980 cm/s² over 0.1 s gives 98 cm/s, and 98 *
    // 0.1 = 9.8 cm already in the first tick. Moving first would give 0.
    EXPECT_NEAR(Agent->GetActorLocation().Z, Standing + 30.0 - 9.8, 1e-3);
    EXPECT_TRUE(Agent->Landings.empty());
    // More ticks than the fall needs: 9.8 and then 19.6 cm leave 0.6 of the 30. The remaining
    // ticks stand on the floor and show that the landing is not recorded a second time.
    for (int32 Tick = 0; Tick < 20; ++Tick)
    {
        Agent->StepGroundSnap(0.1f);
    }
    EXPECT_NEAR(Agent->GetActorLocation().Z, Standing, 1e-4);
    ASSERT_FALSE(Agent->Landings.empty());
    EXPECT_EQ(Agent->Landings.size(), 1u);
    // The reported height is the whole drop from where the fall began, not the distance covered in
    // the last tick.
    EXPECT_NEAR(Agent->Landings.front(), 30.0, 1e-3);
}

TEST(VertigyroGroundAgentMovement, APersonStandingStillFollowsItsGroundWhenTheGroundChanges)
{
    FTestWorld World;
    ACollisionTestBoxActor* Step = World->SpawnActor<ACollisionTestBoxActor>(FVector(0.0, 0.0, -50.0), FRotator());
    Step->Box->SetBoxExtent(FVector(200.0, 200.0, 50.0));
    Step->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    const double Standing = Agent->GetCapsuleHalfHeight() + 1.0;
    // Several ticks at rest first, so that the later changes reach an agent that has already
    // settled. A ground result carried over from these ticks must not outlive a change of the
    // ground.
    for (int32 Tick = 0; Tick < 3; ++Tick)
    {
        Agent->StepGroundSnap(0.1f);
        EXPECT_NEAR(Agent->GetActorLocation().Z, Standing, 1e-4);
    }
    // Lowered a centimetre at a time: the person stays on it, each step snapped from one.
    for (int32 Drop = 1; Drop <= 3; ++Drop)
    {
        Step->SetActorLocation(FVector(0.0, 0.0, -50.0 - Drop));
        Agent->StepGroundSnap(0.1f);
        EXPECT_NEAR(Agent->GetActorLocation().Z, Standing - Drop, 1e-4) << Drop;
    }
    // The box stays where it is and only stops answering the camera channel, which the ground
    // trace depends on. The person has to notice this as well and start falling, by more than half
    // a centimetre in one tick.
    Step->Box->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
    Agent->StepGroundSnap(0.1f);
    EXPECT_LT(Agent->GetActorLocation().Z, Standing - 3.0 - 0.5);
}

TEST(VertigyroGroundAgentMovement, FallWithNoGroundEndsAtTheWorldFloor)
{
    FTestWorld World;
    World->KillZ = -100.0f;
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    // The loop stops as soon as the agent is hidden; 100 ticks is only a bound so that a fall that
    // never ends fails the test instead of hanging it.
    for (int32 Tick = 0; Tick < 100 && !Agent->IsHidden(); ++Tick)
    {
        Agent->StepGroundSnap(0.1f);
    }
    EXPECT_TRUE(Agent->IsHidden());
    // The limit is compared with the feet, so the half height is taken off the centre before
    // checking against -100.
    EXPECT_LT(Agent->GetActorLocation().Z - Agent->GetCapsuleHalfHeight(), -100.0);
}

TEST(VertigyroGroundAgentMovement, WallStopsAWalkerButAJumpIsNotSwept)
{
    FTestWorld World;
    SpawnFloor(World);
    // The wall fills X from 90 to 110 and reaches up to z 400, so a walker cannot pass over it.
    SpawnBlock(World, FVector(100.0, 0.0, 200.0), FVector(10.0, 500.0, 200.0));
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector(0.0, 0.0, 100.0));
    // The first call has no earlier position to sweep from; it records the present one as the
    // start for the next call.
    Agent->ContainPedestrianAgainstWalls();
    ASSERT_TRUE(Agent->bHasLastSafeLocation);

    Agent->SetActorLocation(FVector(150.0, 0.0, 100.0));
    Agent->StepSeconds = 1.0f;
    // 200 cm/s over one second can account for the 150 cm move, so the step counts as walking and
    // is swept. The small downward speed is there to show that only the horizontal part is
    // cleared.
    Agent->Velocity = FVector(200.0, 0.0, -5.0);
    Agent->ContainPedestrianAgainstWalls();
    EXPECT_LT(Agent->GetActorLocation().X, 90.0);
    // The step's time is used up by the wall, so nothing later in the same tick can move the
    // walker on with it.
    EXPECT_EQ(Agent->StepSeconds, 0.0f);
    EXPECT_EQ(Agent->Velocity, FVector(0.0, 0.0, -5.0));

    // More than 310 cm from where the walker was stopped and with no horizontal velocity, so this
    // is taken as a placement. The new spot is kept and becomes the start of the next sweep, even
    // though the wall lies between.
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
    // The capsule's rim, not its centre, has to stay inside the post's radius.
    const double Edge = Agent->PostRadiusCm - Agent->GetCapsuleRadius();

    Agent->SetActorLocation(FVector(150.0, 0.0, 0.0));
    Agent->ContainAtRoofPost();
    EXPECT_NEAR(Agent->GetActorLocation().X, Edge, 1e-4);
    EXPECT_TRUE(Agent->bPostActive);

    // Too far out to be pulled back: the post is given up and the agent left where it is. The
    // limit lies somewhere between the 150 cm above, which is still corrected, and this 210.
    Agent->SetActorLocation(FVector(210.0, 0.0, 0.0));
    Agent->ContainAtRoofPost();
    EXPECT_FALSE(Agent->bPostActive);
    EXPECT_EQ(Agent->GetActorLocation().X, 210.0);
}

TEST_F(VertigyroGroundAgentOnCityTest, VehiclePitchEasesTowardTheDeckUnderItsProbes)
{
    struct FCase
    {
        const char* Name;
        double DeckPitchDeg;
        double ExpectedPitchDeg;
    };
    // A ramp rising 30 cm over the 120 cm between the probes.
    const double Ramp = FMath::RadiansToDegrees(std::atan2(30.0, 120.0));
    for (const FCase& Case : {FCase{"flat", 0.0, 0.0}, FCase{"ramp", Ramp, Ramp}})
    {
        SCOPED_TRACE(Case.Name);
        // A world for each case, so the flat deck is gone before the ramp is probed. The traffic
        // system is shared, since only its road heights are used.
        FTestWorld CaseWorld;
        ALandingGroundAgent* Vehicle = SpawnWalker(CaseWorld, TileCentre(RaisedX, RaisedY, 0.0));
        Vehicle->SetOwner(Traffic);
        Vehicle->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 520.0f);
        const float Road = RaisedRoadHeight(*Vehicle);
        SpawnBlock(CaseWorld, TileCentre(RaisedX, RaisedY, Road + 50.0), FVector(300.0, 300.0, 5.0),
                   FRotator(Case.DeckPitchDeg, 0.0, 0.0));
        // 100 cm above the road puts the vehicle over the deck, whose centre is at 50, so probes
        // going down meet the deck before the road.
        Vehicle->SetActorLocation(TileCentre(RaisedX, RaisedY, Road + 100.0));
        // Ten tiles along +X, the direction in which the deck's pitch rises. With the vehicle
        // facing that way, its own pitch should equal the deck's.
        Vehicle->SetMoveTarget(TileCentre(RaisedX + 10, RaisedY, Road));
        // Held in place, so the probes stay on the deck.
        Vehicle->SetSpeedScale(0.0f);

        Vehicle->StepMovement(0.01f);
        // 24 * 0.01 s covers 0.24 of the way, so the ramp gives about 3.37 degrees after one tick.
        // The 60 ticks that follow leave 0.76 to the power 61 of the angle, far below the
        // tolerance.
        EXPECT_NEAR(Vehicle->GetActorRotation().Pitch, 0.24 * Case.ExpectedPitchDeg, 0.01) << "eased at rate 24";
        for (int32 Tick = 0; Tick < 60; ++Tick)
        {
            Vehicle->StepMovement(0.01f);
        }
        EXPECT_NEAR(Vehicle->GetActorRotation().Pitch, Case.ExpectedPitchDeg, 0.01);
    }
}

TEST_F(VertigyroGroundAgentOnCityTest, ADeckCountsUnderAVehicleButTheCitysOwnBuildingDoesNot)
{
    ALandingGroundAgent* Vehicle = SpawnOwned(EVertigyroGroundAgentKind::Vehicle, TileCentre(RaisedX, RaisedY, 0.0));
    const float Road = RaisedRoadHeight(*Vehicle);
    // High enough to be above both the deck and the building added later, so a trace downwards can
    // meet either.
    Vehicle->SetActorLocation(TileCentre(RaisedX, RaisedY, Road + 300.0));
    const FVector Here = Vehicle->GetActorLocation();
    float Height = -1.0f;
    ASSERT_TRUE(Vehicle->GetWalkSurfaceHeight(Here, Height));
    EXPECT_FLOAT_EQ(Height, Road) << "nothing to hit: the road height";

    // Centred at 95 with a half thickness of 5, so its top is 100 cm above the road.
    SpawnBlock(World, TileCentre(RaisedX, RaisedY, Road + 95.0), FVector(300.0, 300.0, 5.0));
    ASSERT_TRUE(Vehicle->GetWalkSurfaceHeight(Here, Height));
    EXPECT_NEAR(Height, Road + 100.0, 1e-3);
    // Higher above the road than a deck may lie, the hit is something else.
    Vehicle->VehicleElevatedRoadMeshMaxOffsetCm = 50.0f;
    ASSERT_TRUE(Vehicle->GetWalkSurfaceHeight(Here, Height));
    EXPECT_FLOAT_EQ(Height, Road);
    Vehicle->VehicleElevatedRoadMeshMaxOffsetCm = 600.0f;

    // A building of the city above the deck hides it.
    AUrbanexCityActor* City = World->SpawnActor<AUrbanexCityActor>();
    // With the city named but still without buildings, the deck must keep counting; the later
    // change can then only come from the building.
    Traffic->bUseActiveCityActor = true;
    Traffic->SourceCityActor = City;
    ASSERT_TRUE(Vehicle->GetWalkSurfaceHeight(Here, Height));
    EXPECT_NEAR(Height, Road + 100.0, 1e-3) << "the deck is not the city's geometry";
    UInstancedStaticMeshComponent* Buildings = NewObject<UInstancedStaticMeshComponent>(City);
    Buildings->SetStaticMesh(MakeCollisionTestBoxStaticMesh(City, FVector(50.0)));
    Buildings->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    Buildings->RegisterComponent();
    Buildings->AddInstance(FTransform(FRotator::ZeroRotator, TileCentre(RaisedX, RaisedY, Road + 150.0)), true);
    // The list is what marks the component as the city's own geometry. Merely having the city as
    // its outer object would not show which hits to reject.
    City->BuildingInstanceComponents.push_back(Buildings);
    ASSERT_TRUE(Vehicle->GetWalkSurfaceHeight(Here, Height));
    EXPECT_FLOAT_EQ(Height, Road);
}

TEST_F(VertigyroGroundAgentOnCityTest, APedestrianOverNothingStandsOnItsTileHeight)
{
    ALandingGroundAgent* Walker = SpawnOwned(EVertigyroGroundAgentKind::Pedestrian, TileCentre(40, 40, 900.0));
    float Terrain = 0.0f;
    ASSERT_TRUE(Traffic->GetTerrainHeightAt(Walker->GetActorLocation(), Terrain));
    // Land at 200 cm plus the half height plus the 1 cm gap. TraceGroundBelow answers with this
    // standing centre, while GetWalkSurfaceHeight answers with the bare surface; mixing them up
    // shifts an agent by half its height.
    const double Standing = Terrain + Walker->GetCapsuleHalfHeight() + 1.0;
    FVector Ground;
    ASSERT_TRUE(Walker->TraceGroundBelow(Ground));
    EXPECT_NEAR(Ground.Z, Standing, 1e-3);
    float Height = 0.0f;
    ASSERT_TRUE(Walker->GetWalkSurfaceHeight(Walker->GetActorLocation(), Height));
    EXPECT_FLOAT_EQ(Height, Terrain);

    // A tracked fall from there lands once, with its height.
    Walker->bFallTracked = true;
    for (int32 Tick = 0; Tick < 40; ++Tick)
    {
        Walker->StepGroundSnap(0.1f);
    }
    EXPECT_NEAR(Walker->GetActorLocation().Z, Standing, 1e-3);
    ASSERT_EQ(Walker->Landings.size(), 1u);
    EXPECT_NEAR(Walker->Landings.front(), 900.0 - Standing, 1e-2) << "from centre to standing centre";
}

TEST(VertigyroGroundAgentMovement, BoardingHangsUnderTheRopeElseIsSeatedElseLetGo)
{
    FTestWorld World;
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    AVertigyroHelicopterPawn* Helicopter = World->SpawnActor<AVertigyroHelicopterPawn>();
    Agent->Carrier = Helicopter;
    Agent->bBoarding = true;

    Helicopter->bRopeDeployed = true;
    Helicopter->RopePoints = {FVector(100.0, 200.0, 900.0), FVector(100.0, 200.0, 500.0)};
    Agent->FollowCarrier();
    // The last rope point is the lower end, and the person hangs with the top of the capsule
    // there, so the centre is a half height below 500.
    EXPECT_EQ(Agent->GetActorLocation(), FVector(100.0, 200.0, 500.0 - Agent->GetCapsuleHalfHeight()));
    EXPECT_FALSE(Agent->bCarried);

    Helicopter->bRopeDeployed = false;
    Agent->FollowCarrier();
    EXPECT_TRUE(Agent->bCarried) << "seated once the rope no longer answers";
    EXPECT_EQ(Agent->Carrier.Get(), Helicopter);

    // Puts the agent back into boarding with the carrier still set and the rope still up, so the
    // next call tries the seat again, this time refused. The carrier must then be cleared, or the
    // agent would go on following it.
    Agent->bCarried = false;
    Agent->bBoarding = true;
    Agent->bRefuseSeat = true;
    Agent->FollowCarrier();
    EXPECT_FALSE(Agent->bCarried);
    EXPECT_EQ(Agent->Carrier.Get(), nullptr);
}

TEST(VertigyroGroundAgentMovement, SubmergingSinksByHalfTheHeightAtTheLerpRate)
{
    FTemporaryFolder Folder;
    const std::string Root = Folder.File("Install");
    FTestWorld World(false);
    AUrbanexCityActor* City = SpawnRebuiltCityActor(*World.World, WriteFixtureCity(Root, {false, false}), Root);
    ASSERT_EQ(City->LastLoadError, "");
    AVertigyroTrafficSystemActor* Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    Traffic->SourceCityActor = City;
    ASSERT_TRUE(Traffic->RebuildSpawnData()) << Traffic->LastLoadError;
    // World position (200, -24200), a tile of the fixture city's sea.
    const FVector Sea = TileCentre(64, 124, 0.0);
    float SeaHeight = 0.0f;
    uint8 SeaClass = 0;
    ASSERT_TRUE(City->SampleGroundAtLocation(Sea, SeaHeight, SeaClass));
    ASSERT_LT(SeaClass, 10);

    ALandingGroundAgent* Swimmer = SpawnWalker(World, FVector::ZeroVector);
    Swimmer->SetOwner(Traffic);
    const double HalfHeight = Swimmer->GetCapsuleHalfHeight();
    // Feet 30 cm above the sampled height, inside the 40 cm that counts as standing in water; the
    // 50 cm used further down is outside it.
    Swimmer->SetActorLocation(FVector(Sea.X, Sea.Y, SeaHeight + 30.0 + HalfHeight));
    ASSERT_TRUE(Swimmer->IsStandingInWater()) << "feet within 40 cm of the water";
    // An offset of its own for the figure, to show that sinking is added to it and that leaving
    // the water brings back 5 and not 0.
    Swimmer->SetVisualOffset(FVector(0.0, 0.0, 5.0));
    Swimmer->StepWaterSubmerge(0.1f);
    EXPECT_FLOAT_EQ(Swimmer->SubmergeAlpha, 0.4f);
    const float Wave = City->GetWaterSurfaceHeight(Swimmer->GetActorLocation());
    // The depth is negative when the half height exceeds the water height, which lowers the
    // figure. It is the full depth scaled by the alpha, so 0.4 of it after the first 0.1 s.
    EXPECT_NEAR(Swimmer->SubmergeDepthCm, (Wave - HalfHeight) * 0.4, 1e-3);
    EXPECT_NEAR(Swimmer->VisualRoot->GetRelativeLocation().Z, 5.0 + Swimmer->SubmergeDepthCm, 1e-4);

    // A lerp time of zero has to mean finished at once, not a division by zero.
    Swimmer->WaterSubmergeLerpSeconds = 0.0f;
    Swimmer->StepWaterSubmerge(0.1f);
    EXPECT_FLOAT_EQ(Swimmer->SubmergeAlpha, 1.0f) << "sunk fully in one tick";
    EXPECT_NEAR(Swimmer->SubmergeDepthCm, Wave - HalfHeight, 1e-3);

    Swimmer->SetActorLocation(FVector(Sea.X, Sea.Y, SeaHeight + 50.0 + HalfHeight));
    EXPECT_FALSE(Swimmer->IsStandingInWater());
    Swimmer->StepWaterSubmerge(0.1f);
    // Leaving the water clears the depth in a single tick, with no easing back up.
    EXPECT_EQ(Swimmer->SubmergeDepthCm, 0.0f);
    EXPECT_NEAR(Swimmer->VisualRoot->GetRelativeLocation().Z, 5.0, 1e-6);
}

TEST(VertigyroGroundAgentMovement, WalkingLoopPlaysNearTheListenerAtThePacesPitch)
{
    FAudioTestInstall Install;
    Install.WriteSound("people/xFtShoes.wav", 22050);
    FTestWorld World;
    UVertigyroAudioSubsystem* Audio = UVertigyroAudioSubsystem::Get(World.World);
    ASSERT_NE(Audio, nullptr);
    ALandingGroundAgent* Walker = SpawnWalker(World, FVector(700.0, 0.0, 0.0));
    Walker->Person.Attributes[VertigyroBehaviorAttribute::VoiceGroup] = 14;
    Audio->SetListener(FVector::ZeroVector, FRotator::ZeroRotator);

    Walker->UpdateWalkVoiceLoop(1);
    UAudioComponent* Loop = Walker->WalkVoiceLoop.Get();
    ASSERT_NE(Loop, nullptr);
    EXPECT_TRUE(Loop->IsPlaying());
    EXPECT_EQ(Loop->GetAttachParent(), Walker->GetRootComponent());
    const float SlowPitch = Loop->PitchMultiplier;

    Walker->UpdateWalkVoiceLoop(3);
    EXPECT_EQ(Walker->WalkVoiceLoop.Get(), Loop) << "re-pitched, not restarted";
    EXPECT_GT(Loop->PitchMultiplier, SlowPitch);
    // The pitch follows the pace: 12000 for pace 3 against 11000 for pace 1, a ratio of about
    // 1.09. Comparing the ratio keeps the sound's own sample rate out of the check.
    EXPECT_FLOAT_EQ(Loop->PitchMultiplier / SlowPitch, 12000.0f / 11000.0f);

    // The second point is as near as before on the ground, but 500 cm up makes it sqrt(700² +
    // 500²), about 860 cm, so height counts towards the 800 cm range.
    for (const FVector& Far : {FVector(900.0, 0.0, 0.0), FVector(700.0, 0.0, 500.0)})
    {
        Walker->SetActorLocation(Far);
        Walker->UpdateWalkVoiceLoop(1);
        EXPECT_EQ(Walker->WalkVoiceLoop.Get(), nullptr) << "beyond 800 cm";
        EXPECT_FALSE(Loop->IsPlaying());
        Walker->SetActorLocation(FVector(700.0, 0.0, 0.0));
        Walker->UpdateWalkVoiceLoop(1);
        // Once stopped, the loop is dropped and coming back in range has to start one again, so
        // the pointer is fetched anew for the next round.
        Loop = Walker->WalkVoiceLoop.Get();
        ASSERT_NE(Loop, nullptr);
    }
    Walker->UpdateWalkVoiceLoop(0);
    EXPECT_EQ(Walker->WalkVoiceLoop.Get(), nullptr) << "standing still";
    EXPECT_TRUE(Audio->GetAttachedVoiceLoops().empty());
}

TEST(VertigyroGroundAgentMovement, ATickMovesTheRootOnceToWhereAllItsStepsLeftIt)
{
    FTestWorld World;
    SpawnFloor(World);
    ALandingGroundAgent* Agent = SpawnWalker(World, FVector::ZeroVector);
    Agent->SetActorLocation(FVector(0.0, 0.0, Agent->GetCapsuleHalfHeight() + 1.5));
    // Keeps the world from ticking the agent, so the explicit Tick below is the only one.
    Agent->SetActorTickEnabled(false);
    Agent->bPostActive = true;
    Agent->PostRadiusCm = 100.0f;
    Agent->MovementSpeedCmPerSec = 1500.0f;
    // Already at full speed towards the target, so easing changes nothing and the walk is exactly
    // 1500 * 0.1 = 150 cm, past the post's edge but near enough to be pulled back.
    Agent->Velocity = FVector(1500.0, 0.0, 0.0);
    Agent->SetMoveTarget(FVector(1000.0, 0.0, 0.0));
    UMoveCountingComponent* Counter = NewObject<UMoveCountingComponent>(Agent);
    Counter->SetupAttachment(Agent->GetRootComponent());
    Counter->RegisterComponent();
    // Attaching and registering may update the transform themselves, so the count starts from
    // here.
    Counter->Moves = 0;
    Agent->Tick(0.1f);
    // Walked 150 cm, pulled back to the post's edge and snapped onto the floor, in one move.
    EXPECT_EQ(Counter->Moves, 1);
    EXPECT_NEAR(Agent->GetActorLocation().X, Agent->PostRadiusCm - Agent->GetCapsuleRadius(), 1e-4);
    EXPECT_NEAR(Agent->GetActorLocation().Z, Agent->GetCapsuleHalfHeight() + 1.0, 1e-4);
}
