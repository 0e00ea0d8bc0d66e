/*
 * Flies the review camera from input gathered between ticks. Move and look input is only summed as
 * it arrives; Tick measures real time on its own clock, turns the camera, moves it along the new
 * view and then eases the field of view. Rotation and zoom each have a target that input changes
 * and a current value that follows it, while movement eases a velocity. Smooth mode swaps in
 * slower easing rates.
 */
#include "Replay/VertigyroReplayFreeCamera.h"

#include "Core/Math/MathUtility.h"
#include "Core/Time/PlatformTime.h"
#include "World/GameFramework/Camera/CameraComponent.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVertigyroReplayFreeCamera);

namespace
{
// A value from a broken axis or device counts as no input, so no NaN reaches the transform.
double FiniteOrZero(double Value)
{
    return std::isfinite(Value) ? Value : 0.0;
}
} // namespace

AVertigyroReplayFreeCamera::AVertigyroReplayFreeCamera() : Clock([] { return FPlatformTime::Seconds(); })
{
    PrimaryActorTick.bCanEverTick = true;
    SetTickableWhenPaused(true);

    CameraComponent = CreateDefaultSubobject<UCameraComponent>("FreeCamera");
    RootComponent = CameraComponent;
    CameraComponent->SetFieldOfView(static_cast<float>(DefaultFieldOfViewDegrees));
}

void AVertigyroReplayFreeCamera::AddMoveInput(const FVector& Input)
{
    // Each axis is filtered alone, so a broken one does not cost the others their input.
    PendingMoveInput += FVector(FiniteOrZero(Input.X), FiniteOrZero(Input.Y), FiniteOrZero(Input.Z));
}

void AVertigyroReplayFreeCamera::AddLookInput(double Yaw, double Pitch)
{
    PendingLookInput.X += FiniteOrZero(Yaw);
    PendingLookInput.Y += FiniteOrZero(Pitch);
}

void AVertigyroReplayFreeCamera::Zoom(float Steps)
{
    // Written as a negated comparison so that NaN, which fails every comparison, returns here too.
    if (!(std::fabs(Steps) > 1e-8f) || !std::isfinite(Steps))
    {
        return;
    }
    // One step in from 90 degrees targets 90 * 0.88 = 79.2, and one step out from there returns to
    // 90.
    TargetFieldOfView = std::clamp(TargetFieldOfView * std::pow(1.0 - ZoomStepFraction, static_cast<double>(Steps)),
                                   MinFieldOfViewDegrees, MaxFieldOfViewDegrees);
}

void AVertigyroReplayFreeCamera::SetSmooth(bool bInSmooth)
{
    if (bSmooth == bInSmooth)
    {
        return;
    }
    bSmooth = bInSmooth;
    // Turning smooth mode off resets nothing: the camera catches up with its old target at the
    // faster rates.
    if (bSmooth)
    {
        Velocity = FVector::ZeroVector;
        const FRotator Present = RootComponent ? GetActorRotation() : FRotator::ZeroRotator;
        TargetRotation = Present;
        CurrentRotation = Present;
    }
}

void AVertigyroReplayFreeCamera::PlaceAt(const FVector& Location, const FRotator& Rotation)
{
    // Roll is not checked because it is dropped below.
    if (Location.ContainsNaN() || !std::isfinite(Rotation.Pitch) || !std::isfinite(Rotation.Yaw))
    {
        return;
    }
    const FRotator Level(Rotation.Pitch, Rotation.Yaw, 0.0);
    SetActorLocationAndRotation(Location, Level);
    TargetRotation = Level;
    CurrentRotation = Level;
    Velocity = FVector::ZeroVector;
    PendingMoveInput = FVector::ZeroVector;
    PendingLookInput = FVector2D::ZeroVector;
}

void AVertigyroReplayFreeCamera::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);

    const double Now = Clock();
    // The first tick has no earlier stamp to measure from, so it only sets one; input stays
    // pending.
    if (!bHasClockStamp)
    {
        bHasClockStamp = true;
        LastClockStamp = Now;
        return;
    }
    const double FrameSeconds = std::clamp(Now - LastClockStamp, 0.0, MaxFrameSeconds);
    LastClockStamp = Now;
    // Returning before the input is taken keeps it for the next tick.
    if (FrameSeconds == 0.0)
    {
        return;
    }

    // Must run before TakeMoveDirection, which flies along CurrentRotation.
    EaseRotation(FrameSeconds);

    const FVector Desired = TakeMoveDirection() * MoveSpeedCmPerSecond;
    Velocity = FMath::VInterpTo(Velocity, Desired, FrameSeconds, bSmooth ? SmoothVelocityEasing : VelocityEasing);
    // The squared length is compared, so motion below 0.1 cm per second stops instead of creeping
    // on.
    if (Velocity.SizeSquared() >= 0.01)
    {
        SetActorLocation(GetActorLocation() + Velocity * FrameSeconds);
    }
    else
    {
        Velocity = FVector::ZeroVector;
    }

    EaseFieldOfView(FrameSeconds);
}

void AVertigyroReplayFreeCamera::EaseRotation(double FrameSeconds)
{
    // Not scaled by frame time, as look input is an amount already: 10 units turn 22 degrees.
    TargetRotation.Pitch = std::clamp(TargetRotation.Pitch + LookDegreesPerUnit * PendingLookInput.Y,
                                      -PitchLimitDegrees, PitchLimitDegrees);
    TargetRotation.Yaw += LookDegreesPerUnit * PendingLookInput.X;
    TargetRotation.Roll = 0.0;
    PendingLookInput = FVector2D::ZeroVector;

    CurrentRotation = FMath::RInterpTo(CurrentRotation, TargetRotation, FrameSeconds,
                                       bSmooth ? SmoothRotationEasing : RotationEasing);
    SetActorRotation(CurrentRotation);
}

FVector AVertigyroReplayFreeCamera::TakeMoveDirection()
{
    const double Forward = std::clamp(PendingMoveInput.X, -1.0, 1.0);
    const double Right = std::clamp(PendingMoveInput.Y, -1.0, 1.0);
    const double Up = std::clamp(PendingMoveInput.Z, -1.0, 1.0);
    PendingMoveInput = FVector::ZeroVector;

    const double YawRadians = FMath::DegreesToRadians(CurrentRotation.Yaw);
    const FVector ForwardAxis = FRotator(CurrentRotation.Pitch, CurrentRotation.Yaw, 0.0).Vector();
    // Built from yaw alone, so sideways flight stays level at any pitch; yaw 0 gives (0, 1, 0).
    const FVector RightAxis(-std::sin(YawRadians), std::cos(YawRadians), 0.0);
    FVector Direction = ForwardAxis * Forward + RightAxis * Right + FVector(0.0, 0.0, 1.0) * Up;

    // Any deflection, full or partial, flies at full speed.
    const bool bAnyComponent =
        std::fabs(Direction.X) > 1e-4 || std::fabs(Direction.Y) > 1e-4 || std::fabs(Direction.Z) > 1e-4;
    const double LengthSquared = Direction.SizeSquared();
    // Inputs that cancel out leave a zero vector, and dividing by its length would give NaN.
    if (bAnyComponent && LengthSquared > 1e-8)
    {
        Direction /= std::sqrt(LengthSquared);
    }
    return Direction;
}

void AVertigyroReplayFreeCamera::EaseFieldOfView(double FrameSeconds)
{
    // Eased on the logarithm so a zoom feels even at every width.
    const double CurrentLog = std::log(std::max(CurrentFieldOfView, MinFieldOfViewDegrees));
    const double TargetLog = std::log(std::max(TargetFieldOfView, MinFieldOfViewDegrees));
    const double Speed = bSmooth ? SmoothFieldOfViewEasing : FieldOfViewEasing;
    const double Gap = TargetLog - CurrentLog;
    // With easing 9 and a frame of 1/60 second, 0.15 of the gap is closed: from 90 towards 79.2
    // the first frame reaches about 88.3.
    const double EasedLog =
        Gap * Gap >= 1e-8 ? CurrentLog + std::clamp(Speed * FrameSeconds, 0.0, 1.0) * Gap : TargetLog;
    double Eased = std::exp(EasedLog);
    // Ends the long tail of the easing by landing exactly on the target.
    if (std::fabs(Eased - TargetFieldOfView) < 0.05)
    {
        Eased = TargetFieldOfView;
    }
    CurrentFieldOfView = Eased;
    CameraComponent->SetFieldOfView(static_cast<float>(CurrentFieldOfView));
}
