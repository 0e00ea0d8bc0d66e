// The camera rig: per-mode arm, target and view rotation, smoothed, lifted, raised and pulled in.
#include "Core/Math/MathUtility.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "Replay/Hooks/VertigyroReplayView.h"
#include "World/Components/ShapeComponent.h"
#include "World/Components/WidgetComponent.h"
#include "World/GameFramework/Camera/CameraComponent.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float OrbitNearDistanceCm = 640.0f;
constexpr float RescueNearDistanceCm = 860.0f;
constexpr float OrbitPitchDeg = -18.0f;
constexpr float OrbitTargetHeightCm = 120.0f;
constexpr float RescueTargetHeightCm = 30.0f;
constexpr float ChaseRecenterSpeed = 1.35f;
constexpr float RescueRecenterSpeed = 0.8f;
constexpr float DefaultCockpitFov = 90.0f;
constexpr float DefaultHelicopterFov = 78.0f;

// A rotation followed by a further one in its own frame.
FRotator ComposeInFrame(const FRotator& Outer, const FRotator& Inner)
{
    return FRotator(Outer.Quaternion() * Inner.Quaternion());
}

// Lets UpdateCamera skip the quaternion round trip for the outside views, whose base rotation is
// zero.
bool IsBaseRotationZero(const FRotator& Base)
{
    constexpr double Tolerance = 1e-4;
    return std::fabs(Base.Pitch) <= Tolerance && std::fabs(Base.Yaw) <= Tolerance && std::fabs(Base.Roll) <= Tolerance;
}

// The per-mode shape of the view before the player's look and the smoothing.
struct FCameraShape
{
    float ArmCm = 0.0f;
    float PitchDeg = 0.0f;
    float TargetHeightCm = 0.0f;
    // The arm over the reference length, the speed pull-back left out.
    float FramingRatio = 1.0f;
};
} // namespace

// A non-finite angle becomes 0, so it cannot enter the smoothed rotation and stay there from frame
// to frame.
double AVertigyroHelicopterPawn::NormalizeAngleDeg(double AngleDeg)
{
    return std::isfinite(AngleDeg) ? FRotator::NormalizeAxis(AngleDeg) : 0.0;
}

// Closes the share Speed * DeltaSeconds of the gap, at most all of it: from 0 to 100 at speed 3
// over 0.1 s gives 30. A gap under 1e-4 or a speed of zero or less jumps to the target. So does a
// NaN in Current, because the comparison fails.
float AVertigyroHelicopterPawn::LerpTowards(float Current, float Target, float DeltaSeconds, float Speed)
{
    const float Gap = Target - Current;
    if (Speed > 0.0f && Gap * Gap >= 1e-8f)
    {
        return Current + std::clamp(Speed * DeltaSeconds, 0.0f, 1.0f) * Gap;
    }
    return Target;
}

double AVertigyroHelicopterPawn::LerpTowards(double Current, double Target, double DeltaSeconds, double Speed)
{
    const double Gap = Target - Current;
    if (Speed > 0.0 && Gap * Gap >= 1e-8)
    {
        return Current + std::clamp(Speed * DeltaSeconds, 0.0, 1.0) * Gap;
    }
    return Target;
}

// The smoothed view is not reset here, so a change between outside views glides, while the cockpit
// snaps in UpdateCamera. Setting the current mode again returns early and keeps the player's yaw
// offset.
void AVertigyroHelicopterPawn::SetCameraMode(EVertigyroCameraMode NewMode)
{
    if (NewMode == CameraMode)
    {
        return;
    }
    CameraMode = NewMode;
    if (NewMode == EVertigyroCameraMode::Chase)
    {
        CameraYawOffsetDeg = 0.0f;
    }
    UpdateCrosshairVisibility();
}

void AVertigyroHelicopterPawn::ResetCamera()
{
    // The cleared flag makes the following UpdateCamera snap to the desired view. The anchor is
    // placed first because the camera target is measured from it.
    bCameraViewInitialized = false;
    PlaceCameraAnchor();
    UpdateCamera(0.0f);
}

void AVertigyroHelicopterPawn::UpdateCameraAndClearFlags(float DeltaSeconds)
{
    UpdateCamera(DeltaSeconds);
    if (CameraBoom)
    {
        // UpdateCamera switches both flags on for the outside views, so they have to be cleared
        // after it, not before.
        CameraBoom->bEnableCameraLag = false;
        CameraBoom->bEnableCameraRotationLag = false;
    }
}

void AVertigyroHelicopterPawn::PlaceCameraAnchor()
{
    if (!CameraAnchor)
    {
        return;
    }
    // The capsule's half height is the fallback when there is no body mesh or its bounds are
    // unusable.
    double Height = CollisionComponent ? CollisionComponent->GetUnscaledCapsuleHalfHeight() : 0.0;
    const UPrimitiveComponent* Body =
        bUsingOriginalMesh ? static_cast<const UPrimitiveComponent*>(HeliBodyMeshComponent) : BodyMeshComponent;
    if (Body)
    {
        // An identity transform gives the bounds in the body's own space, so the craft's position
        // and tilt do not change the anchor height.
        const FBoxSphereBounds Bounds = Body->CalcBounds(FTransform());
        const double Top = Bounds.Origin.Z + Bounds.BoxExtent.Z;
        if (Bounds.SphereRadius > 1e-8 && std::isfinite(Top))
        {
            Height = Top;
        }
    }
    CameraAnchor->SetRelativeLocation(FVector(0.0, 0.0, Height));
}

// The order of the steps matters: input changes the stored offsets, the mode turns them into a
// desired view, smoothing follows, and the probes then work on the smoothed view. Without a boom
// or a camera it returns before any stored value changes.
void AVertigyroHelicopterPawn::UpdateCamera(float DeltaSeconds)
{
    if (!CameraBoom || !CameraComponent)
    {
        return;
    }
    const float Dt = DeltaSeconds;
    const EVertigyroCameraMode Mode = CameraMode;
    const bool bCockpit = Mode == EVertigyroCameraMode::Cockpit;
    const int32 ModeIndex = static_cast<int32>(Mode);
    const FVertigyroCameraView& View = CameraViews[ModeIndex];

    // 1. Field of view and the boom's own lag.
    const UVertigyroSettings* Settings = GetVertigyroSettingsForObject(this);
    CameraComponent->SetFieldOfView(bCockpit ? (Settings ? Settings->CockpitFov : DefaultCockpitFov)
                                             : (Settings ? Settings->HelicopterFov : DefaultHelicopterFov));
    CameraBoom->bEnableCameraLag = !bCockpit;
    CameraBoom->bEnableCameraRotationLag = !bCockpit;

    // 2..4. Look, drag and pan input.
    const float ControllerX = Settings ? Settings->ControllerSensitivityX : 1.0f;
    const float ControllerY = Settings ? Settings->ControllerSensitivityY : 1.0f;
    const float MouseX = Settings ? Settings->MouseSensitivityX : 1.0f;
    const float MouseY = Settings ? Settings->MouseSensitivityY : 1.0f;
    float StickYaw = 0.0f;
    float StickPitch = 0.0f;
    // With the modifier held or the radial menu open the stick is read as zero, so it does not
    // hold back the recentering below either.
    if (!bControllerModifierHeld && RadialMenuState == EVertigyroRadialMenuState::None)
    {
        StickYaw = ControllerRightX * ControllerX;
        StickPitch = -ControllerRightY * ControllerY;
    }
    // The cockpit takes no yaw from the player, but pitch input still counts.
    float YawInput = bCockpit ? 0.0f : StickYaw + LookYawAxisInput;
    float PitchInput = StickPitch + LookPitchAxisInput;
    if (bCameraDragHeld)
    {
        if (!bCockpit)
        {
            YawInput += MouseX * MouseLookYawDelta;
        }
        // While panning outside, vertical mouse movement goes to the pan offset below instead of
        // the pitch. The cockpit has no pan, so there it stays pitch.
        if (!bCameraPanHeld || bCockpit)
        {
            PitchInput += MouseY * MouseLookPitchDelta;
        }
        CameraRecenterTimer = CameraRecenterDelaySeconds;
    }
    else
    {
        CameraRecenterTimer = std::max(CameraRecenterTimer - Dt, 0.0f);
    }
    if (!bCockpit && bCameraPanHeld && std::fabs(MouseLookPitchDelta) > 1e-8f)
    {
        // The pan is kept per mode, so coming back to a mode restores its own height.
        CameraPanOffsetCm[ModeIndex] =
            std::clamp(CameraPanOffsetCm[ModeIndex] + MouseLookPitchDelta * MouseY * CameraPanCmPerMouseUnit,
                       -CameraPanMaxOffsetCm, CameraPanMaxOffsetCm);
    }

    // 5..6. The player's look offsets; the cockpit looks straight ahead and pitches the other way.
    CameraYawOffsetDeg = bCockpit ? 0.0f : CameraYawOffsetDeg + YawInput * CameraYawSpeedDegPerSec * Dt;
    // The limits change with the mode: an offset of -60 from the cockpit is cut to -28 on the
    // first outside frame.
    CameraPitchOffsetDeg =
        std::clamp(CameraPitchOffsetDeg + PitchInput * CameraPitchSpeedDegPerSec * (bCockpit ? -Dt : Dt),
                   bCockpit ? -89.0f : -28.0f, 18.0f);
    // Recentering needs the drag released, the delay run out and the yaw input close to zero.
    // Pitch input does not hold it back.
    const bool bAutoRecenter =
        !bCameraDragHeld && CameraRecenterTimer <= 0.0f && std::fabs(StickYaw + LookYawAxisInput) <= 0.01f;

    // 7. Speed and heading of the craft.
    const double HorizontalSpeed = FVector(FlightVelocityCmPerSec.X, FlightVelocityCmPerSec.Y, 0.0).Size();
    // Climbing and sinking do not count. The floor of 1 avoids a division by zero, and flying
    // above the maximum speed still gives 1.
    const float SpeedFraction =
        static_cast<float>(std::clamp(HorizontalSpeed / std::max<double>(MaxForwardSpeedCmPerSec, 1.0), 0.0, 1.0));
    const double CraftYaw = RootComponent ? RootComponent->GetComponentRotation().Yaw : 0.0;

    // 8. Zoom, with the Chase zoom-out while the rope hangs fully lowered.
    const float Zoom = CameraZoomAlpha;
    // Applies while the player's own zoom is fully in. Otherwise the extra zoom eases back to 0
    // instead of dropping at once.
    const bool bRopeZoom =
        Mode == EVertigyroCameraMode::Chase && Zoom <= 1e-4f && RopeStep <= FVertigyroWinchState::LowestStep;
    RopeZoomAlpha =
        LerpTowards(RopeZoomAlpha, bRopeZoom ? FullyLoweredRopeZoomOutAlpha : 0.0f, Dt, RopeAutoZoomLerpSpeed);
    const float Alpha = std::clamp(Mode == EVertigyroCameraMode::Chase ? Zoom + RopeZoomAlpha : Zoom, 0.0f, 1.0f);

    // 9..10. Arm, pitch and target height per mode.
    FCameraShape Shape;
    FRotator BaseRotation = FRotator::ZeroRotator;
    if (bCockpit)
    {
        // The arm stays 0 and the framing ratio 1, so the camera sits at the target point and the
        // attitude comes in through the base rotation.
        BaseRotation = CockpitAttitude;
    }
    else
    {
        const float ModeFar = Mode == EVertigyroCameraMode::Chase   ? ChaseCameraMaxDistance
                              : Mode == EVertigyroCameraMode::Orbit ? OrbitCameraMaxDistance
                                                                    : RescueCameraMaxDistance;
        const float Near = Mode == EVertigyroCameraMode::Chase   ? ChaseCameraMinDistance
                           : Mode == EVertigyroCameraMode::Orbit ? OrbitNearDistanceCm
                                                                 : RescueNearDistanceCm;
        // Far is kept at least 1 cm beyond Near, so a small configured distance cannot turn the
        // zoom round.
        const float Far = std::max(View.MaxZoomDistanceCm > 0.0f ? View.MaxZoomDistanceCm : ModeFar, Near + 1.0f);
        // The arm at 5 percent zoom is the length at which the framing ratio is 1. In Orbit, with
        // Near 640 and Far 2640, it is 740; Alpha 0.5 then gives an arm of 1640 and a ratio of
        // about 2.2.
        const float Reference = Near + 0.05f * (Far - Near);
        const float ZoomedArm = Near + Alpha * (Far - Near);
        Shape.ArmCm = ZoomedArm;
        Shape.FramingRatio = Reference > 1.0f ? ZoomedArm / Reference : 1.0f;
        switch (Mode)
        {
        case EVertigyroCameraMode::Chase:
            // Added after the ratio was taken, so speed lengthens the arm without scaling the
            // target offset.
            Shape.ArmCm += SpeedFraction * ChaseSpeedPullbackCm;
            Shape.PitchDeg = ChaseCameraBasePitch + SpeedFraction * ChaseCameraForwardPitchLiftDeg;
            Shape.TargetHeightCm = ChaseCameraTargetHeightCm + SpeedFraction * ChaseCameraSpeedTargetLiftCm;
            if (bAutoRecenter)
            {
                CameraYawOffsetDeg = LerpTowards(CameraYawOffsetDeg, 0.0f, Dt, ChaseRecenterSpeed);
            }
            break;
        case EVertigyroCameraMode::Orbit:
            // Orbit has no recentering: the yaw offset stays where the player left it.
            Shape.PitchDeg = OrbitPitchDeg;
            Shape.TargetHeightCm = OrbitTargetHeightCm;
            break;
        // Just Rescue arrives here, as the cockpit took the other branch.
        default:
            Shape.PitchDeg = RescueCameraPitch;
            Shape.TargetHeightCm = RescueTargetHeightCm;
            if (bAutoRecenter)
            {
                CameraYawOffsetDeg = LerpTowards(CameraYawOffsetDeg, 0.0f, Dt, RescueRecenterSpeed);
            }
            break;
        }
    }
    const bool bHasBase = !IsBaseRotationZero(BaseRotation);
    const float Framing = View.ZoomVerticalFramingStrength;

    // 11. Target offset in the craft's yaw frame, scaled with the zoom.
    const FRotator YawFrame(0.0, CraftYaw, 0.0);
    const FRotator TranslationFrame = bHasBase ? ComposeInFrame(YawFrame, BaseRotation) : YawFrame;
    FVector Offset = FVector(0.0, 0.0, Shape.TargetHeightCm) + TranslationFrame.RotateVector(View.Translation);
    // Strength 0 leaves the offset unscaled, 1 multiplies it by the ratio, and 2 doubles the
    // departure from 1: a ratio of 1.5 then gives a factor of 2.
    Offset *= (Shape.FramingRatio - 1.0f) * Framing + 1.0f;

    // 12. Desired and neutral rotations.
    const double ViewYaw = View.Rotation.Yaw;
    const double PitchFloor = bCockpit ? -89.0 : -78.0;
    // The limits apply before the configured pitch is added, so that adjustment can go past them.
    // Neutral is the view without the player's look offsets.
    const double NeutralPitch = std::max(std::min<double>(Shape.PitchDeg, 2.0), PitchFloor) + View.Rotation.Pitch;
    // In Orbit the base of -18 with a look offset of -28 gives -46; with +18 it gives 0, still
    // under the upper limit of 2.
    const double LookPitch =
        std::max(std::min<double>(Shape.PitchDeg + CameraPitchOffsetDeg, 2.0), PitchFloor) + View.Rotation.Pitch;
    FRotator Desired(NormalizeAngleDeg(LookPitch), NormalizeAngleDeg(CraftYaw + ViewYaw + CameraYawOffsetDeg),
                     NormalizeAngleDeg(View.Rotation.Roll));
    FRotator Neutral(NormalizeAngleDeg(NeutralPitch), NormalizeAngleDeg(CraftYaw + ViewYaw),
                     NormalizeAngleDeg(View.Rotation.Roll));
    if (bHasBase)
    {
        // Both rotations get the same base, so the difference between them remains the player's
        // look.
        Desired = ComposeInFrame(Desired, BaseRotation);
        Neutral = ComposeInFrame(Neutral, BaseRotation);
    }

    // 13. The offset follows the look, then the vertical pan.
    const FVector Looked = Desired.RotateVector(Neutral.UnrotateVector(Offset));
    Offset += (Looked - Offset) * Framing;
    // The pan runs along the view's own up axis and grows with the zoomed arm.
    Offset += Desired.RotateVector(FVector(0.0, 0.0, Shape.FramingRatio * CameraPanOffsetCm[ModeIndex]));

    // 14. Smoothing; the first view after a reset, and the cockpit, snap.
    if (!bCameraViewInitialized || bCockpit)
    {
        SmoothedCameraArmLengthCm = Shape.ArmCm;
        SmoothedCameraTargetOffset = Offset;
        SmoothedCameraRotation = Desired;
        bCameraViewInitialized = true;
    }
    else
    {
        SmoothedCameraArmLengthCm =
            LerpTowards(SmoothedCameraArmLengthCm, Shape.ArmCm, Dt, CameraViewPositionLerpSpeed);
        SmoothedCameraTargetOffset =
            FMath::VInterpTo(SmoothedCameraTargetOffset, Offset, Dt, CameraViewPositionLerpSpeed);
        SmoothedCameraRotation = FMath::RInterpTo(SmoothedCameraRotation, Desired, Dt, CameraViewRotationLerpSpeed);
    }
    const float Arm = SmoothedCameraArmLengthCm;

    // 15..16. The target point, lifted for the avoidance search.
    const FVector Anchor = CameraAnchor ? CameraAnchor->GetComponentLocation() : GetActorLocation();
    const FVector Target = Anchor + SmoothedCameraTargetOffset;
    if (!bCockpit)
    {
        // A local step from the stored lift, used for the search alone. The stored lift moves once
        // per frame, in step 18, when the final rotation is known.
        const float SearchLift =
            LerpTowards(CameraGroundLiftCm, ProbeCameraGroundLift(Target, Arm, SmoothedCameraRotation), Dt,
                        CameraGroundLiftLerpSpeed);
        const FRotator Delta =
            ComputeCameraAvoidance(Target + FVector(0.0, 0.0, SearchLift), Arm, SmoothedCameraRotation);
        // A result near zero means no swing is needed, so the correction eases out at the return
        // speed; otherwise it eases in at the avoidance speed.
        const bool bSettled = std::fabs(Delta.Pitch) <= 0.01 && std::fabs(Delta.Yaw) <= 0.01;
        const double AvoidanceSpeed = bSettled ? CameraAvoidanceReturnLerpSpeed : CameraAvoidanceLerpSpeed;
        // Dt is cast because a float here beside the double speed would make the choice between
        // the two overloads ambiguous.
        CameraAvoidancePitchDeg =
            LerpTowards(CameraAvoidancePitchDeg, Delta.Pitch, static_cast<double>(Dt), AvoidanceSpeed);
        CameraAvoidanceYawDeg = LerpTowards(CameraAvoidanceYawDeg, Delta.Yaw, static_cast<double>(Dt), AvoidanceSpeed);
    }

    // 17. Final rotation. The cockpit has no boom to swing clear: an avoidance left from an outside
    // view would tilt it until the player switched back.
    const double AvoidancePitch = bCockpit ? 0.0 : CameraAvoidancePitchDeg;
    const double AvoidanceYaw = bCockpit ? 0.0 : CameraAvoidanceYawDeg;
    // The yaw is normalised relative to the craft, so the avoidance is added to the short way
    // round. With a smoothed yaw of 170 and a craft yaw of -170, the difference of 340 becomes -20
    // and the result is -190, the same heading as 170.
    const FRotator Final(std::clamp(SmoothedCameraRotation.Pitch + AvoidancePitch, bCockpit ? -89.0 : -88.0, 60.0),
                         CraftYaw + NormalizeAngleDeg(SmoothedCameraRotation.Yaw - CraftYaw + AvoidanceYaw),
                         SmoothedCameraRotation.Roll);

    // 18. The stored ground lift, probed with the final rotation.
    CameraGroundLiftCm = bCockpit ? 0.0f
                                  : LerpTowards(CameraGroundLiftCm, ProbeCameraGroundLift(Target, Arm, Final), Dt,
                                                CameraGroundLiftLerpSpeed);
    // The lift goes into a copy, so it does not feed into the next frame's offset smoothing.
    FVector FinalOffset = SmoothedCameraTargetOffset;
    FinalOffset.Z += CameraGroundLiftCm;
    const FVector LiftedTarget = Anchor + FinalOffset;

    // 19. Pull in before what blocks the line of sight.
    const FVector CameraPoint = LiftedTarget - Final.Vector() * Arm;
    // The sweep starts at the anchor, not the lifted target, because the pull-in below shortens
    // the whole way from the anchor to the camera.
    const float PullIn = bCockpit ? 1.0f : ProbeCameraPullIn(Anchor, CameraPoint);
    // Moving in and letting go have separate speeds. In the cockpit the fraction eases back to 1.
    CameraPullInFraction = LerpTowards(CameraPullInFraction, PullIn, Dt,
                                       PullIn < CameraPullInFraction ? CameraObstructionPullInLerpSpeed
                                                                     : CameraObstructionReleaseLerpSpeed);

    // 20. Hand the view to the boom.
    CameraBoom->TargetArmLength = CameraPullInFraction * Arm;
    CameraBoom->TargetOffset = FVector::ZeroVector;
    // The socket offset is given in the boom's rotated frame, so the world offset is first turned
    // back by the rotation set below.
    CameraBoom->SocketOffset = Final.UnrotateVector(FinalOffset * CameraPullInFraction);
    CameraBoom->SetWorldRotation(Final);

    // 21. The cannon seen from the cockpit.
    if (CockpitCannonMeshComponent)
    {
        const bool bShowCannon =
            bCockpit && bUsingOriginalCannonMesh && IsToolAvailable(EVertigyroHelicopterTool::WaterCannon);
        CockpitCannonMeshComponent->SetVisibility(bShowCannon);
        if (bShowCannon)
        {
            CockpitCannonMeshComponent->SetRelativeLocation(CockpitCannonViewModelOffsetCm);
            // Neutral leaves out the player's look, so the cannon keeps its direction while the
            // player looks up or down.
            CockpitCannonMeshComponent->SetWorldRotation(Neutral);
        }
    }
}

// Rescue and Cockpit can show the crosshair on any craft, Chase and Orbit just where
// IsVuvedeHelicopter() holds. A missing replay view counts as no free camera. Has to be called
// again when one of these conditions changes; SetCameraMode does so for the mode.
void AVertigyroHelicopterPawn::UpdateCrosshairVisibility()
{
    if (!CrosshairComponent)
    {
        return;
    }
    const IVertigyroReplayView* const Replay = UWorld::FindSubsystemFace<IVertigyroReplayView>(this);
    const bool bFreeCamera = Replay && Replay->IsFreeCameraActive();
    const bool bAimedView = CameraMode == EVertigyroCameraMode::Rescue || CameraMode == EVertigyroCameraMode::Cockpit;
    const bool bWeaponView = IsVuvedeHelicopter() &&
                             (CameraMode == EVertigyroCameraMode::Chase || CameraMode == EVertigyroCameraMode::Orbit);
    CrosshairComponent->SetVisibility(AreHudWidgetsBuilt() && !IsHudHidden() && !bFreeCamera &&
                                      (bAimedView || bWeaponView));
}

void AVertigyroHelicopterPawn::UpdateCrosshairPosition()
{
    if (!CrosshairComponent)
    {
        return;
    }
    // At least 1 cm, so the crosshair does not fall on the launch origin.
    const double Distance = std::max(CrosshairWorldOffsetCm, 1.0f);
    FVector Location = GetActorLocation();
    if (CameraMode == EVertigyroCameraMode::Rescue)
    {
        // Rescue aims straight down in world space, whatever the craft's tilt.
        Location.Z -= Distance;
    }
    else if (CameraMode == EVertigyroCameraMode::Cockpit || IsVuvedeHelicopter())
    {
        // The crosshair lies on the tool's launch line. Other craft in Chase or Orbit skip this
        // and keep it at the actor's location, where the visibility rule hides it.
        FVector Origin;
        FVector Direction;
        GetToolLaunchTransform(Origin, Direction);
        Location = Origin + Direction * Distance;
    }
    CrosshairComponent->SetWorldLocation(Location);
}
