// The camera's collision probes: ground lift, path test, obstacle avoidance and pull-in.
#include "City/Actor/UrbanexCityActor.h"
#include "Collision/CollisionShape.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32 AvoidanceRefinements = 4;

// The camera sits behind the target, against the view direction, so a downward pitch puts it above
// the target.
FVector CameraPointFor(const FVector& Target, float ArmLengthCm, const FRotator& Rotation)
{
    return Target - Rotation.Vector() * ArmLengthCm;
}

// Uses the outside view's final pitch limits, so the search does not settle on a pitch that
// UpdateCamera would cut off.
FRotator WithPitch(const FRotator& Rotation, double PitchDeg)
{
    return FRotator(std::clamp(PitchDeg, -88.0, 60.0), Rotation.Yaw, Rotation.Roll);
}
} // namespace

// Traces a vertical line through the place the camera would take and returns how far to raise it,
// in cm. It also stores whether ground was found and the height above it; that height keeps its
// old value when there is none.
float AVertigyroHelicopterPawn::ProbeCameraGroundLift(const FVector& Target, float ArmLengthCm,
                                                      const FRotator& Rotation)
{
    const UWorld* World = GetWorld();
    if (!World || ArmLengthCm <= 1e-8f)
    {
        return 0.0f;
    }
    const FVector Camera = CameraPointFor(Target, ArmLengthCm, Rotation);
    FHitResult Hit;
    const FCollisionQueryParams& Params = CameraGroundProbeParams;
    // The trace starts above the camera, so ground it has already sunk into is still found.
    bCameraGroundFound =
        World->LineTraceSingleByChannel(Hit, Camera + FVector(0.0, 0.0, CameraGroundProbeUpCm),
                                        Camera - FVector(0.0, 0.0, CameraGroundProbeDownCm), ECC_Camera, Params) &&
        Hit.bBlockingHit;
    if (bCameraGroundFound && Hit.ImpactPoint.Z > Camera.Z)
    {
        // An overhang above the camera is a building to fly past, not ground to stand on.
        const AUrbanexCityActor* City = FindCityActor();
        bCameraGroundFound = !(City && City->IsCityGeometryHit(Hit.GetComponent(), Hit.ImpactPoint));
    }
    if (!bCameraGroundFound)
    {
        return 0.0f;
    }
    // Measured from the clearance level, so it is negative when the camera is closer to the ground
    // than the clearance.
    const double Height = Camera.Z - (Hit.ImpactPoint.Z + CameraGroundClearanceCm);
    CameraHeightAboveGroundCm = static_cast<float>(Height);
    const double Full = std::max<double>(CameraGroundLiftFullDistanceCm, 0.0);
    // Range stays at least 1 cm above Full, which keeps the division below from reaching zero.
    const double Range = std::max<double>(CameraGroundLiftProbeRangeCm, Full + 1.0);
    // The lift fades in as the camera sinks. With Full 100, Range 500 and a height of 300 the
    // share is 0.5, and a lift height of 200 gives 100 cm. Below the clearance level, -Height is
    // the least lift that brings the camera back up to it.
    const double Share = std::clamp((Range - Height) / (Range - Full), 0.0, 1.0);
    return static_cast<float>(std::max({Share * CameraGroundLiftHeightCm, -Height, 0.0}));
}

// Sweeps the boom's probe sphere from the anchor to the camera, then a padded sphere along the
// outer half. Leaving the padding out of the inner half keeps things close to the craft from
// counting as obstacles by the padding alone.
bool AVertigyroHelicopterPawn::IsCameraPathClear(const FVector& Target, float ArmLengthCm,
                                                 const FRotator& Rotation) const
{
    const UWorld* World = GetWorld();
    // Without a world, boom or arm there is nothing to test, and a clear path leaves the view
    // unchanged.
    if (!World || !CameraBoom || ArmLengthCm <= 1e-8f)
    {
        return true;
    }
    const FVector Camera = CameraPointFor(Target, ArmLengthCm, Rotation);
    const FVector Anchor = CameraAnchor ? CameraAnchor->GetComponentLocation() : GetActorLocation();
    const FCollisionQueryParams& Params = CameraAvoidanceProbeParams;
    const float ProbeRadius = std::max(CameraBoom->ProbeSize, 1.0f);
    if (World->SweepTestByChannel(Anchor, Camera, FQuat::Identity, ECC_Camera, FCollisionShape::MakeSphere(ProbeRadius),
                                  Params))
    {
        return false;
    }
    const float Padding = CameraObstructionPaddingCm;
    if (Padding <= 1e-8f)
    {
        return true;
    }
    return !World->SweepTestByChannel((Anchor + Camera) * 0.5, Camera, FQuat::Identity, ECC_Camera,
                                      FCollisionShape::MakeSphere(Padding + CameraBoom->ProbeSize), Params);
}

// Searches pitch alone, in steps, for the first angle with a clear path and returns the change to
// add. A clear starting view gives zero, which UpdateCamera takes as the sign to ease back.
FRotator AVertigyroHelicopterPawn::ComputeCameraAvoidance(const FVector& Target, float ArmLengthCm,
                                                          const FRotator& Rotation) const
{
    if (IsCameraPathClear(Target, ArmLengthCm, Rotation))
    {
        return FRotator::ZeroRotator;
    }
    const double BasePitch = Rotation.Pitch;
    const double LowerZ = CameraPointFor(Target, ArmLengthCm, WithPitch(Rotation, BasePitch - 1.0)).Z;
    const double HigherZ = CameraPointFor(Target, ArmLengthCm, WithPitch(Rotation, BasePitch + 1.0)).Z;
    // Compares the camera height one degree either way and searches towards the higher one. At a
    // pitch of -20, the camera is higher at -21, so the direction is -1.
    const double Direction = LowerZ > HigherZ ? -1.0 : 1.0;
    const double Step = std::clamp<double>(CameraAvoidanceSearchStepDeg, 1.0, 15.0);
    const double Limit = std::clamp<double>(CameraAvoidanceMaxAngleDeg, 0.0, 85.0);
    const auto IsClearAt = [&](double Angle)
    { return IsCameraPathClear(Target, ArmLengthCm, WithPitch(Rotation, BasePitch + Direction * Angle)); };

    // Stands when no tested angle is clear: the view then swings by the full limit.
    double Chosen = Limit;
    for (double Angle = Step; Angle <= Limit; Angle += Step)
    {
        if (!IsClearAt(Angle))
        {
            continue;
        }
        // The angle one step back was blocked, or is the blocked starting view, so the edge lies
        // between the two. Four halvings narrow a step of 8 degrees to 0.5, and Clear holds an
        // angle that tested clear throughout.
        double Blocked = Angle - Step;
        double Clear = Angle;
        for (int32 Refinement = 0; Refinement < AvoidanceRefinements; ++Refinement)
        {
            const double Middle = (Blocked + Clear) * 0.5;
            (IsClearAt(Middle) ? Clear : Blocked) = Middle;
        }
        Chosen = Clear;
        break;
    }
    // The change is taken after the pitch limit: from -80 with a chosen swing of -20, the pitch
    // stops at -88 and the result is -8.
    const double NewPitch = WithPitch(Rotation, BasePitch + Direction * Chosen).Pitch;
    return FRotator(NormalizeAngleDeg(NewPitch - BasePitch), 0.0, 0.0);
}

// Returns the share of the way from anchor to camera that can be used, 1 when nothing blocks it.
float AVertigyroHelicopterPawn::ProbeCameraPullIn(const FVector& Anchor, const FVector& Camera) const
{
    const UWorld* World = GetWorld();
    const double Length = FVector::Dist(Anchor, Camera);
    if (!World || !CameraBoom || Length <= 1e-8)
    {
        return 1.0f;
    }
    const FCollisionQueryParams& Params = CameraPullInProbeParams;
    FHitResult Hit;
    double Distance = 0.0;
    if (World->SweepSingleByChannel(Hit, Anchor, Camera, FQuat::Identity, ECC_Camera,
                                    FCollisionShape::MakeSphere(std::max(CameraBoom->ProbeSize, 1.0f)), Params))
    {
        Distance = Hit.Distance;
    }
    else if (World->SweepSingleByChannel(
                 Hit, (Anchor + Camera) * 0.5, Camera, FQuat::Identity, ECC_Camera,
                 FCollisionShape::MakeSphere(std::max(CameraObstructionPaddingCm, 0.0f) + CameraBoom->ProbeSize),
                 Params))
    {
        // This sweep began at the midpoint, so the first half is added back to measure from the
        // anchor.
        Distance = Length * 0.5 + Hit.Distance;
    }
    else
    {
        return 1.0f;
    }
    // Stops 2 cm short of the hit but not under the minimum distance. Over a length of 1000, a hit
    // at 402 gives 0.4; with a minimum of 150, a hit at 100 gives 0.15. The clamp covers a minimum
    // longer than the whole way.
    return static_cast<float>(
        std::clamp(std::max<double>(CameraMinObstructedDistanceCm, Distance - 2.0) / Length, 0.0, 1.0));
}
