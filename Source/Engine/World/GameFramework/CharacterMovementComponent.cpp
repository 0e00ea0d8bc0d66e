/*
 * Moves the updated component by integrating a velocity according to the movement mode. Each tick
 * starts a pending jump, turns the pawn's input into an acceleration, runs the step for the
 * current mode, turns the component and then lets the character update its press. The steps share
 * CalcVelocity for speed, while walking and falling use FindFloor for height. Mode changes go
 * through SetMovementMode, which also handles landing.
 */
#include "World/GameFramework/CharacterMovementComponent.h"

#include "Core/Math/MathUtility.h"
#include "World/Components/PrimitiveComponent.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Character.h"
#include "World/GameFramework/Controller.h"
#include "World/GameFramework/Pawn.h"
#include "World/World.h"

#include <cmath>

IMPLEMENT_CLASS(UPawnMovementComponent);
IMPLEMENT_CLASS(UCharacterMovementComponent);

namespace
{
// The engine's default gravity, cm/s^2.
constexpr float DefaultGravityZ = -980.0f;
} // namespace

UPawnMovementComponent::UPawnMovementComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
}

void UPawnMovementComponent::OnRegister()
{
    Super::OnRegister();
    // A component chosen beforehand is kept; the owner's root is only the fallback.
    if (!UpdatedComponent && GetOwner())
    {
        UpdatedComponent = GetOwner()->GetRootComponent();
    }
}

APawn* UPawnMovementComponent::GetPawnOwner() const
{
    return Cast<APawn>(GetOwner());
}

bool UPawnMovementComponent::IsMoveInputIgnored() const
{
    return false;
}

FVector UPawnMovementComponent::ConsumeInputVector()
{
    APawn* Pawn = GetPawnOwner();
    // An owner that is not a pawn gives no input, so the movement brakes.
    return Pawn ? Pawn->ConsumeMovementInputVector() : FVector::ZeroVector;
}

UCharacterMovementComponent::UCharacterMovementComponent()
{
    PrimaryComponentTick.TickGroup = TG_PrePhysics;
}

void UCharacterMovementComponent::SetMovementMode(EMovementMode NewMovementMode, uint8 NewCustomMode)
{
    // Worked out before MovementMode is overwritten. Any way out of falling counts, flying
    // included, but only walking clears the vertical speed below.
    const bool bLanded = MovementMode == MOVE_Falling && NewMovementMode != MOVE_Falling;
    if (NewMovementMode == MOVE_Walking && MovementMode == MOVE_Falling)
    {
        Velocity.Z = 0.0;
    }
    // Must be stored before ResetJumpState, which restarts the jump counts only if the character
    // no longer falls.
    MovementMode = NewMovementMode;
    CustomMovementMode = NewMovementMode == MOVE_Custom ? NewCustomMode : 0;
    if (bLanded)
    {
        if (ACharacter* const Character = Cast<ACharacter>(GetOwner()))
        {
            Character->ResetJumpState();
        }
    }
}

float UCharacterMovementComponent::GetMaxSpeed() const
{
    switch (MovementMode)
    {
    case MOVE_Walking:
    case MOVE_NavWalking:
    // Falling shares the walking limit, so steering in the air cannot build up more speed than
    // walking.
    case MOVE_Falling:
        return MaxWalkSpeed;
    case MOVE_Flying:
        return MaxFlySpeed;
    default:
        return 0.0f;
    }
}

float UCharacterMovementComponent::GetGravityZ() const
{
    return DefaultGravityZ * GravityScale;
}

bool UCharacterMovementComponent::DoJump()
{
    if (!IsMovingOnGround() || JumpZVelocity <= 0.0f)
    {
        return false;
    }
    // Replaces the vertical speed. With the defaults, 420 against a gravity of 980 peaks after
    // about 0.43 s, roughly 90 cm up.
    Velocity.Z = JumpZVelocity;
    // The tick calls this before it picks a movement step, so the jump already moves as a fall in
    // the same tick.
    SetMovementMode(MOVE_Falling);
    return true;
}

void UCharacterMovementComponent::Launch(const FVector& LaunchVelocity, bool bXYOverride, bool bZOverride)
{
    FVector NewVelocity = LaunchVelocity;
    if (!bXYOverride)
    {
        NewVelocity.X += Velocity.X;
        NewVelocity.Y += Velocity.Y;
    }
    if (!bZOverride)
    {
        NewVelocity.Z += Velocity.Z;
    }
    Velocity = NewVelocity;
    // Falling is needed even for a launch from the ground, since walking would zero the vertical
    // speed. PhysFalling ignores the floor while the speed is upward, so the launch can lift off.
    SetMovementMode(MOVE_Falling);
}

bool UCharacterMovementComponent::FindFloor(const FVector& Location, double& OutFloorZ) const
{
    // Collision glue: a line from the centre down past the feet by a step, on the updated
    // component's own channel and responses; the floor height is where the centre then stands.
    const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(UpdatedComponent);
    const UWorld* World = GetWorld();
    if (!Primitive || !World)
    {
        return false;
    }
    float Radius = 0.0f;
    float HalfHeight = 0.0f;
    Primitive->CalcBoundingCylinder(Radius, HalfHeight);
    FHitResult Hit;
    // With a half height of 88 and the default step of 45, the line reaches 133 below the centre.
    // A floor at height 0 then gives 88 as the height for the centre.
    if (!World->LineTraceSingleByChannel(Hit, Location, Location - FVector(0.0, 0.0, HalfHeight + MaxStepHeight),
                                         Primitive->GetCollisionObjectType(),
                                         FCollisionQueryParams(SCENE_QUERY_STAT(CharacterFloor), false, GetOwner()),
                                         FCollisionResponseParams(Primitive->GetCollisionResponseToChannels())))
    {
        return false;
    }
    OutFloorZ = Hit.ImpactPoint.Z + HalfHeight;
    return true;
}

void UCharacterMovementComponent::CalcVelocity(float DeltaTime, float Friction, float BrakingDeceleration,
                                               const FVector& Acceleration)
{
    const float MaxSpeed = GetMaxSpeed();
    const bool bZeroAcceleration = Acceleration.IsNearlyZero();
    if (bZeroAcceleration)
    {
        // Brake: friction plus a constant deceleration, never reversing.
        const FVector OldVelocity = Velocity;
        const FVector RevAccel =
            BrakingDeceleration > 0.0f ? -OldVelocity.GetSafeNormal() * BrakingDeceleration : FVector::ZeroVector;
        // At speed 600 with friction 8, braking 2048 and a step of 1/60 s, the loss is (4800 +
        // 2048) / 60, about 114, which leaves 486.
        Velocity = Velocity + (-Velocity * Friction + RevAccel) * DeltaTime;
        // A step that would turn the velocity round stops it instead: 30 would become about -8
        // with the same numbers, so it ends at 0. Without this the component would jitter around
        // rest.
        if ((Velocity | OldVelocity) <= 0.0)
        {
            Velocity = FVector::ZeroVector;
        }
        return;
    }
    const FVector AccelDir = Acceleration.GetSafeNormal();
    const double VelSize = Velocity.Size();
    // Friction turns the velocity towards the input without adding speed. Friction 8 over 1/60 s
    // blends in 13 percent of the new direction, and friction 0, as in a fall, keeps the old one.
    // The cap at 1 prevents overshoot on long frames.
    Velocity = Velocity - (Velocity - AccelDir * VelSize) * std::min(DeltaTime * Friction, 1.0f);
    Velocity += Acceleration * DeltaTime;
    // The limit applies only with input. While braking, a speed above the maximum fades out
    // instead of being cut.
    Velocity = Velocity.GetClampedToMaxSize(MaxSpeed);
}

void UCharacterMovementComponent::PhysWalking(float DeltaTime, const FVector& Acceleration)
{
    // Walking is flat: input and velocity lose their vertical part, and the height comes only from
    // the floor found at the new location.
    const FVector FlatAcceleration(Acceleration.X, Acceleration.Y, 0.0);
    Velocity.Z = 0.0;
    CalcVelocity(DeltaTime, GroundFriction, BrakingDecelerationWalking, FlatAcceleration);
    FVector NewLocation = UpdatedComponent->GetComponentLocation() + Velocity * DeltaTime;
    double FloorZ = 0.0;
    if (FindFloor(NewLocation, FloorZ))
    {
        NewLocation.Z = FloorZ;
    }
    UpdatedComponent->SetWorldLocation(NewLocation);
}

void UCharacterMovementComponent::PhysFalling(float DeltaTime, const FVector& Acceleration)
{
    // With the default AirControl of 0.05, full input gives about 102 cm/s^2 instead of 2048.
    const FVector AirAcceleration(Acceleration.X * AirControl, Acceleration.Y * AirControl, 0.0);
    const double OldVelocityZ = Velocity.Z;
    FVector Horizontal(Velocity.X, Velocity.Y, 0.0);
    // The vertical speed is taken out while CalcVelocity runs; otherwise its limit and braking
    // would also slow the fall. It is put back with gravity added.
    Velocity = Horizontal;
    CalcVelocity(DeltaTime, 0.0f, BrakingDecelerationFalling, AirAcceleration);
    Velocity.Z = OldVelocityZ + GetGravityZ() * DeltaTime;
    FVector NewLocation = UpdatedComponent->GetComponentLocation() + Velocity * DeltaTime;
    double FloorZ = 0.0;
    // Only a descent can land, or a jump would be pulled back to the floor as it starts. The
    // height test is needed because FindFloor also reports floors below the feet: with a standing
    // height of 88, a centre at 100 keeps falling and one at 85 is set to 88.
    if (Velocity.Z <= 0.0 && FindFloor(NewLocation, FloorZ) && NewLocation.Z <= FloorZ)
    {
        NewLocation.Z = FloorZ;
        UpdatedComponent->SetWorldLocation(NewLocation);
        SetMovementMode(DefaultLandMovementMode);
        return;
    }
    UpdatedComponent->SetWorldLocation(NewLocation);
}

void UCharacterMovementComponent::PhysFlying(float DeltaTime, const FVector& Acceleration)
{
    // Uses the full 3D input and adds no gravity; friction and braking are the walking values.
    CalcVelocity(DeltaTime, GroundFriction, BrakingDecelerationWalking, Acceleration);
    UpdatedComponent->AddWorldOffset(Velocity * DeltaTime);
}

void UCharacterMovementComponent::OrientToMovement(float DeltaTime)
{
    // Below 0.01 cm/s the direction of travel means nothing, so the current yaw is kept.
    if (!bOrientRotationToMovement || Velocity.SizeSquared2D() < 1e-4)
    {
        return;
    }
    const FRotator Current = UpdatedComponent->GetComponentRotation();
    const double TargetYaw = Velocity.Rotation().Yaw;
    const double MaxStep = std::fabs(RotationRate.Yaw) * DeltaTime;
    // Normalizing takes the short way round. From yaw 170 to -170 the difference is 20, and at 360
    // degrees per second over 1/60 s the step is held to 6, giving 176.
    const double Delta = FRotator::NormalizeAxis(TargetYaw - Current.Yaw);
    const double Step = std::clamp(Delta, -MaxStep, MaxStep);
    UpdatedComponent->SetWorldRotation(FRotator(Current.Pitch, Current.Yaw + Step, Current.Roll));
}

void UCharacterMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                                FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    // Returning here leaves both the input and a pending jump press for the next tick that has
    // time to use them.
    if (!UpdatedComponent || DeltaTime <= 0.0f)
    {
        return;
    }
    ACharacter* const Character = Cast<ACharacter>(GetOwner());
    if (Character)
    {
        Character->CheckJumpInput(DeltaTime);
    }
    // Limits diagonal input, so (1, 1) accelerates no harder than (1, 0). Shorter input keeps its
    // length and scales the acceleration.
    const FVector Input = ConsumeInputVector().GetClampedToMaxSize(1.0);
    const FVector Acceleration = Input * MaxAcceleration;
    switch (MovementMode)
    {
    case MOVE_Walking:
    case MOVE_NavWalking:
        PhysWalking(DeltaTime, Acceleration);
        break;
    case MOVE_Falling:
        PhysFalling(DeltaTime, Acceleration);
        break;
    case MOVE_Flying:
        PhysFlying(DeltaTime, Acceleration);
        break;
    // The other modes move nothing here, but their input is still consumed and the jump press
    // still times out.
    default:
        break;
    }
    OrientToMovement(DeltaTime);
    if (Character)
    {
        Character->ClearJumpInput(DeltaTime);
    }
}
