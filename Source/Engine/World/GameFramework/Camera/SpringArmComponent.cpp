/*
 * Works out where the far end of a camera arm sits and publishes it as a socket. On each tick
 * UpdateDesiredArmLocation takes the aim from GetTargetRotation, lags rotation and origin, adds
 * the arm and its offsets, and sweeps for obstacles. The result is kept relative to the component,
 * and GetSocketTransform only converts that stored pose, so it is as fresh as the last update. The
 * Previous fields carry the lagged state from one update to the next.
 */
#include "World/GameFramework/Camera/SpringArmComponent.h"

#include "Core/Math/MathUtility.h"
#include "World/GameFramework/Pawn.h"
#include "World/World.h"

IMPLEMENT_CLASS(USpringArmComponent);

const FName USpringArmComponent::SocketName("SpringEndpoint");

namespace
{
// Covers the fraction InterpSpeed * DeltaTime of the remaining turn. Speed 10 over 1/60 s covers a
// sixth of it. The clamp to 1 makes a long frame land on the target instead of passing it, and a
// speed of 0 or less means no lag at all.
FQuat QInterpTo(const FQuat& Current, const FQuat& Target, float DeltaTime, float InterpSpeed)
{
    if (InterpSpeed <= 0.0f)
    {
        return Target;
    }
    if (Current.Equals(Target))
    {
        return Target;
    }
    return FQuat::Slerp(Current, Target, FMath::Clamp(InterpSpeed * DeltaTime, 0.0f, 1.0f));
}
} // namespace

USpringArmComponent::USpringArmComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    // Character movement ticks in TG_PrePhysics, so the arm follows the location reached in this
    // frame, not the last one.
    PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

void USpringArmComponent::OnRegister()
{
    Super::OnRegister();
    // A negative length is raised to 0 here only; a later assignment to TargetArmLength is used as
    // it stands.
    TargetArmLength = std::max(TargetArmLength, 0.0f);
    PreviousDesiredLoc = GetComponentLocation();
    PreviousArmOrigin = PreviousDesiredLoc;
    PreviousDesiredRot = GetComponentRotation();
    // With every flag off the update snaps to the target and stores the unlagged origin and
    // rotation, so the first lagged tick starts from here and not from the world origin. DeltaTime
    // is not used on this path.
    UpdateDesiredArmLocation(false, false, false, 0.0f);
}

void USpringArmComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                        FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    UpdateDesiredArmLocation(bDoCollisionTest, bEnableCameraLag, bEnableCameraRotationLag, DeltaTime);
}

FRotator USpringArmComponent::GetTargetRotation() const
{
    FRotator DesiredRot = GetComponentRotation();
    if (bUsePawnControlRotation)
    {
        // An owner that is not a pawn leaves the component's own rotation in place.
        if (const APawn* OwningPawn = Cast<APawn>(GetOwner()))
        {
            DesiredRot = OwningPawn->GetViewRotation();
        }
    }
    // An axis that is not inherited takes the component's relative angle as its final value. With
    // a control yaw of 90, a relative yaw of 0 and bInheritYaw off, the arm aims at yaw 0.
    if (!IsUsingAbsoluteRotation())
    {
        const FRotator LocalRelativeRotation = GetRelativeRotation();
        if (!bInheritPitch)
        {
            DesiredRot.Pitch = LocalRelativeRotation.Pitch;
        }
        if (!bInheritYaw)
        {
            DesiredRot.Yaw = LocalRelativeRotation.Yaw;
        }
        if (!bInheritRoll)
        {
            DesiredRot.Roll = LocalRelativeRotation.Roll;
        }
    }
    return DesiredRot;
}

void USpringArmComponent::UpdateDesiredArmLocation(bool bDoTrace, bool bDoLocationLag, bool bDoRotationLag,
                                                   float DeltaTime)
{
    FRotator DesiredRot = GetTargetRotation();
    if (bDoRotationLag)
    {
        // A long frame is split so that the lag depends less on frame rate. For a 30 degree turn
        // in 0.05 s at speed 10, one step would cover 15 degrees. Three steps of 1/60 s chase
        // targets at 10, 20 and 30 degrees and end near 8.9.
        if (bUseCameraLagSubstepping && DeltaTime > CameraLagMaxTimeStep && CameraRotationLagSpeed > 0.0f)
        {
            // Turn rate per second, assuming an even turn over the frame. Normalizing picks the
            // short way round: from yaw 170 to -170 is +20 degrees, not -340.
            const FRotator ArmRotStep = (DesiredRot - PreviousDesiredRot).GetNormalized() * (1.0 / DeltaTime);
            FRotator LerpTarget = PreviousDesiredRot;
            float RemainingTime = DeltaTime;
            // The tolerance keeps a rounding remainder from adding one more tiny step.
            while (RemainingTime > KINDA_SMALL_NUMBER)
            {
                const float LerpAmount = std::min(CameraLagMaxTimeStep, RemainingTime);
                LerpTarget += ArmRotStep * LerpAmount;
                RemainingTime -= LerpAmount;
                DesiredRot = FRotator(
                    QInterpTo(FQuat(PreviousDesiredRot), FQuat(LerpTarget), LerpAmount, CameraRotationLagSpeed));
                PreviousDesiredRot = DesiredRot;
            }
        }
        else
        {
            DesiredRot =
                FRotator(QInterpTo(FQuat(PreviousDesiredRot), FQuat(DesiredRot), DeltaTime, CameraRotationLagSpeed));
        }
    }
    // Stored without lag as well, so switching lag on later starts from the current rotation.
    PreviousDesiredRot = DesiredRot;

    // The origin lags, not the camera, so turning around the target has no positional lag.
    const FVector ArmOrigin = GetComponentLocation() + TargetOffset;
    FVector DesiredLoc = ArmOrigin;
    if (bDoLocationLag)
    {
        if (bUseCameraLagSubstepping && DeltaTime > CameraLagMaxTimeStep && CameraLagSpeed > 0.0f)
        {
            // Same scheme as the rotation: the target moves evenly from the lagged position to the
            // arm origin, reaching it in the last sub-step.
            const FVector ArmMovementStep = (DesiredLoc - PreviousDesiredLoc) * (1.0 / DeltaTime);
            FVector LerpTarget = PreviousDesiredLoc;
            float RemainingTime = DeltaTime;
            while (RemainingTime > KINDA_SMALL_NUMBER)
            {
                const float LerpAmount = std::min(CameraLagMaxTimeStep, RemainingTime);
                LerpTarget += ArmMovementStep * LerpAmount;
                RemainingTime -= LerpAmount;
                DesiredLoc = FMath::VInterpTo(PreviousDesiredLoc, LerpTarget, LerpAmount, CameraLagSpeed);
                PreviousDesiredLoc = DesiredLoc;
            }
        }
        else
        {
            DesiredLoc = FMath::VInterpTo(PreviousDesiredLoc, DesiredLoc, DeltaTime, CameraLagSpeed);
        }
        // Keeps the lagged origin within a sphere around the real one: with a limit of 100, a lag
        // of 250 is cut to 100 in the same direction. The cut value is what the next update
        // continues from.
        if (CameraLagMaxDistance > 0.0f)
        {
            const FVector FromOrigin = DesiredLoc - ArmOrigin;
            if (FromOrigin.SizeSquared() > static_cast<double>(CameraLagMaxDistance) * CameraLagMaxDistance)
            {
                DesiredLoc = ArmOrigin + FromOrigin.GetClampedToMaxSize(CameraLagMaxDistance);
            }
        }
    }
    PreviousArmOrigin = ArmOrigin;
    // Saved before the arm and socket offset are added; saving the camera end instead would feed
    // the arm's length into the next update's lag.
    PreviousDesiredLoc = DesiredLoc;

    // The arm runs backwards along the aim: at yaw 0 and length 300 the end lies 300 below the
    // origin's X. SocketOffset turns with the arm, while TargetOffset was added in world axes.
    DesiredLoc -= DesiredRot.Vector() * TargetArmLength;
    DesiredLoc += DesiredRot.RotateVector(SocketOffset);

    // Collision glue: the camera comes forward to where the probe stops.
    FVector ResultLoc = DesiredLoc;
    bIsCameraFixed = false;
    // Recorded before the sweep, so callers can compare the wanted position with the corrected
    // one.
    UnfixedCameraPosition = DesiredLoc;
    FHitResult Hit;
    // The sweep starts at the unlagged origin, so it covers the way from the real target to the
    // camera even while the arm trails behind. An arm of length 0 is not swept, even with a
    // SocketOffset.
    if (bDoTrace && TargetArmLength != 0.0f && GetWorld() &&
        GetWorld()->SweepSingleByChannel(Hit, ArmOrigin, DesiredLoc, FQuat::Identity, ProbeChannel,
                                         FCollisionShape::MakeSphere(ProbeSize),
                                         FCollisionQueryParams(SCENE_QUERY_STAT(SpringArm), false, GetOwner())))
    {
        ResultLoc = Hit.Location;
        bIsCameraFixed = true;
    }

    const FTransform WorldCamTM(DesiredRot, ResultLoc);
    // Kept relative to the component, so the socket moves along with it between updates.
    const FTransform RelCamTM = WorldCamTM.GetRelativeTransform(GetComponentTransform());
    RelativeSocketLocation = RelCamTM.GetLocation();
    RelativeSocketRotation = RelCamTM.GetRotation();

    // The socket can move while the component stands still, so the children are told to recompute
    // their world transforms.
    for (USceneComponent* Child : GetAttachChildren())
    {
        Child->UpdateComponentToWorld();
    }
}

bool USpringArmComponent::DoesSocketExist(FName InSocketName) const
{
    return InSocketName == SocketName;
}

FTransform USpringArmComponent::GetSocketTransform(FName InSocketName, ERelativeTransformSpace TransformSpace) const
{
    if (InSocketName != SocketName)
    {
        return Super::GetSocketTransform(InSocketName, TransformSpace);
    }
    const FTransform RelativeTransform(RelativeSocketRotation, RelativeSocketLocation);
    switch (TransformSpace)
    {
    case ERelativeTransformSpace::Component:
        return RelativeTransform;
    case ERelativeTransformSpace::Actor:
        if (const AActor* Owner = GetOwner())
        {
            // Goes through world space, because the component need not be the actor's root. With
            // no owner, the world transform is returned instead.
            return (RelativeTransform * GetComponentTransform()).GetRelativeTransform(Owner->GetActorTransform());
        }
        return RelativeTransform * GetComponentTransform();
    case ERelativeTransformSpace::World:
    default:
        return RelativeTransform * GetComponentTransform();
    }
}
