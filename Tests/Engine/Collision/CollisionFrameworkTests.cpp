/*
 * Puts actors into a small test world, ticks it, and checks where collision leaves them: a camera
 * boom shortened by a wall, a character landing on a slope, and the counters behind a jump. Each
 * test owns its world, so nothing carries over between them. Inside a test the order is fixed:
 * spawn, set up, tick, then read, because the boom and the movement component act on a change
 * during the tick.
 */
#include "../World/WorldTestFixture.h"
#include "CollisionTestPrimitives.h"
#include "World/GameFramework/Camera/CameraComponent.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"
#include "World/GameFramework/Character.h"
#include "World/GameFramework/CharacterMovementComponent.h"

#include <gtest/gtest.h>

namespace
{
class ACollisionTestBoomActor : public AActor
{
    DECLARE_CLASS(ACollisionTestBoomActor, AActor)
    ACollisionTestBoomActor()
    {
        Body = CreateDefaultSubobject<USphereComponent>("Body");
        Body->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
        RootComponent = Body;
        Arm = CreateDefaultSubobject<USpringArmComponent>("Arm");
        Arm->SetupAttachment(Body);
        Arm->TargetArmLength = 500.0f;
        Arm->ProbeSize = 4.0f;
        Camera = CreateDefaultSubobject<UCameraComponent>("Camera");
        // The camera hangs on the boom's socket rather than on its origin, so the camera's
        // location shows how far back the probe got.
        Camera->SetupAttachment(Arm, USpringArmComponent::SocketName);
    }
    USphereComponent* Body = nullptr;
    USpringArmComponent* Arm = nullptr;
    UCameraComponent* Camera = nullptr;
};
} // namespace

IMPLEMENT_CLASS(ACollisionTestBoomActor);

TEST(CollisionFrameworkTest, CameraBoomComesForwardOfWhatBlocksTheCameraChannel)
{
    FTestWorld World;
    // The boom looks along +X, so the camera sits at x = -500 behind its owner.
    ACollisionTestBoomActor* Actor =
        World->SpawnActor<ACollisionTestBoomActor>(FVector(0, 0, 0), FRotator::ZeroRotator);
    World.Tick(1);
    EXPECT_NEAR(Actor->Camera->GetComponentLocation().X, -500.0, 1e-6);
    EXPECT_FALSE(Actor->Arm->IsCollisionFixApplied());

    ACollisionTestBoxActor* Wall =
        World->SpawnActor<ACollisionTestBoxActor>(FVector(-300, 0, 0), FRotator::ZeroRotator);
    // Extents are half sizes: a wall centred at x = -300 with 10 in X has its near face at -290,
    // between the owner and the camera's free place at -500.
    Wall->Box->SetBoxExtent(FVector(10, 200, 200));
    Wall->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    World.Tick(1);
    // The probe of radius 4 stops against the face at x = -290.
    EXPECT_NEAR(Actor->Camera->GetComponentLocation().X, -286.0, 0.2);
    EXPECT_TRUE(Actor->Arm->IsCollisionFixApplied());

    // A wall that ignores the camera channel does not pull the camera in.
    Wall->Box->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
    // The wall stays where it was and only its response changed, so full length must be back after
    // this one tick.
    World.Tick(1);
    EXPECT_NEAR(Actor->Camera->GetComponentLocation().X, -500.0, 1e-6);
}

TEST(CollisionFrameworkTest, CharacterFallsOntoAndWalksAlongTheGround)
{
    FTestWorld World;
    ACollisionTestProceduralActor* Ground =
        World->SpawnActor<ACollisionTestProceduralActor>(FVector::ZeroVector, FRotator::ZeroRotator);
    std::vector<FVector> Vertices;
    std::vector<int32> Triangles;
    // A gentle slope rising 10 cm per metre along X.
    MakeCollisionTestGridArrays(
        4, 4, 500.0, FVector(-1000, -1000, 0), [](int32 X, int32) { return 50.0 * X; }, Vertices, Triangles);
    // Column 2 of the grid lies at x = -1000 + 2 * 500 = 0 and has height 50 * 2 = 100. The last
    // argument asks for collision, without which there is nothing to land on.
    Ground->Mesh->CreateMeshSection(0, Vertices, Triangles, {}, {}, {}, {}, true);

    ACharacter* Character = World->SpawnActor<ACharacter>(FVector(0, 0, 400), FRotator::ZeroRotator);
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    Movement->SetMovementMode(MOVE_Falling);
    // Sixty steps of 1/30 s give two seconds for the fall and the change to walking.
    World.Tick(60, 1.0f / 30.0f);
    const float HalfHeight = Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    EXPECT_EQ(Movement->MovementMode, MOVE_Walking);
    // Ground height at x = 0 is 100.
    EXPECT_NEAR(Character->GetActorLocation().Z, 100.0 + HalfHeight, 1e-6);

    Character->AddMovementInput(FVector(1, 0, 0), 1.0f);
    World.Tick(1, 1.0f / 30.0f);
    const FVector Location = Character->GetActorLocation();
    EXPECT_GT(Location.X, 0.0);
    // The ground height is taken straight below the capsule's centre. Resting on its rounded end,
    // a capsule on this 0.1 slope would stand higher by about 0.005 of its radius, far outside the
    // tolerance.
    EXPECT_NEAR(Location.Z, 100.0 + 0.1 * Location.X + HalfHeight, 1e-6);
}

TEST(CollisionFrameworkTest, CharacterJumpsOnceFromTheGroundAndCountsAgainOnLanding)
{
    FTestWorld World;
    ACollisionTestBoxActor* Ground = World->SpawnActor<ACollisionTestBoxActor>(FVector(0, 0, -10), FRotator());
    Ground->Box->SetBoxExtent(FVector(1000, 1000, 10));
    Ground->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    ACharacter* Character = World->SpawnActor<ACharacter>(FVector(0, 0, 88), FRotator::ZeroRotator);
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    // The box's top is at -10 + 10 = 0 and the character starts right above it, so one tick is
    // enough to find it grounded.
    World.Tick(1, 1.0f / 30.0f);
    ASSERT_TRUE(Movement->IsMovingOnGround());

    Character->Jump();
    EXPECT_EQ(Movement->MovementMode, MOVE_Walking) << "the press waits for the movement's tick";
    World.Tick(1, 1.0f / 30.0f);
    EXPECT_TRUE(Movement->IsFalling());
    EXPECT_EQ(Character->JumpCurrentCount, 1);
    EXPECT_EQ(Character->JumpCurrentCountPreJump, 0);
    EXPECT_TRUE(Character->bWasJumping);
    EXPECT_FALSE(Character->bPressedJump) << "no hold time: one impulse";
    // The hold time grows by the length of the tick that used the press.
    EXPECT_FLOAT_EQ(Character->JumpKeyHoldTime, 1.0f / 30.0f);

    // In the air the one jump is spent.
    Character->Jump();
    World.Tick(1, 1.0f / 30.0f);
    EXPECT_EQ(Character->JumpCurrentCount, 1);
    EXPECT_FALSE(Character->CanJump());

    World.Tick(60, 1.0f / 30.0f);
    EXPECT_TRUE(Movement->IsMovingOnGround());
    EXPECT_EQ(Character->JumpCurrentCount, 0);
    EXPECT_FALSE(Character->bWasJumping);
    EXPECT_EQ(Character->JumpForceTimeRemaining, 0.0f);

    // The same 3 is passed with both modes, so only the mode can explain why it is kept once and
    // then reset.
    Movement->SetMovementMode(MOVE_Custom, 3);
    EXPECT_EQ(Movement->CustomMovementMode, 3);
    Movement->SetMovementMode(MOVE_Walking, 3);
    EXPECT_EQ(Movement->CustomMovementMode, 0) << "only a custom mode keeps its sub-mode";
}
