/*
 * Checks that a spring arm holds its camera at arm's length behind the target and, with lag on,
 * lets it catch up over several ticks. The camera hangs on the arm's socket, so the test only
 * moves the actor and ticks the world.
 */
#include "World/GameFramework/Camera/CameraComponent.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"
#include "WorldTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class ASpringArmTestActor : public AActor
{
    DECLARE_CLASS(ASpringArmTestActor, AActor)
    ASpringArmTestActor()
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        Arm = CreateDefaultSubobject<USpringArmComponent>("Arm");
        Arm->SetupAttachment(RootComponent);
        Arm->TargetArmLength = 500.0f;
        // Off, so that nothing but the length and the lag decides the distance.
        Arm->bDoCollisionTest = false;
        Camera = CreateDefaultSubobject<UCameraComponent>("Camera");
        Camera->SetupAttachment(Arm, USpringArmComponent::SocketName);
    }
    USpringArmComponent* Arm = nullptr;
    UCameraComponent* Camera = nullptr;
};
} // namespace

IMPLEMENT_CLASS(ASpringArmTestActor);

TEST(SpringArmComponentTest, CameraSitsBehindTheArmAndLagsItsTarget)
{
    FTestWorld World;
    ASpringArmTestActor* Actor = World->SpawnActor<ASpringArmTestActor>(FVector(0, 0, 0), FRotator(0, 90, 0));
    ASSERT_NE(Actor, nullptr);
    // Yaw 90 faces along Y, so 500 behind the origin is (0, -500, 0).
    EXPECT_TRUE(Actor->Camera->GetComponentLocation().Equals(FVector(0, -500, 0), 1e-6));
    EXPECT_NEAR(Actor->Camera->GetComponentRotation().Yaw, 90.0, 1e-6);

    Actor->Arm->bEnableCameraLag = true;
    Actor->Arm->CameraLagSpeed = 10.0f;
    Actor->SetActorLocation(FVector(0, 1000, 0));
    World.Tick(1, 1.0f / 60.0f);
    // One step of the engine's exponential chase: a sixth of the way (speed 10 over 1/60 s).
    const double Expected = 1000.0 * (10.0 / 60.0) - 500.0;
    EXPECT_NEAR(Actor->Camera->GetComponentLocation().Y, Expected, 1e-3);

    World.Tick(200, 1.0f / 60.0f);
    // After 200 more steps the gap has all but vanished: 1000 - 500 = 500.
    EXPECT_NEAR(Actor->Camera->GetComponentLocation().Y, 500.0, 1e-2);
}
