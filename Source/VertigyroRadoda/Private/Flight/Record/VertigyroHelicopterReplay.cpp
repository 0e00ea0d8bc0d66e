// The helicopter's side of the replay: a pose of the craft, its rotors and its rope each frame.
#include "Flight/Rope/VertigyroRopeGeometry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "Replay/Hooks/VertigyroReplaySample.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint8 HelicopterTrackKind = 3;
// Bits packed into the sample's flag byte. A visible craft with its rotor at speed and its rope
// out gives 2 + 4 = 6. Capture and apply share these values, so changing a bit changes the meaning
// of samples already stored.
constexpr uint8 HiddenFlag = 1 << 0;
constexpr uint8 RotorAtSpeedFlag = 1 << 1;
constexpr uint8 RopeDeployedFlag = 1 << 2;
constexpr uint8 HarnessOnHookFlag = 1 << 3;
// Rotor angles are 16.16 tenths of a degree.
constexpr double RotorAngleUnitsPerDeg = 655360.0;

bool AllFinite(const float* Values, int32 Count)
{
    return std::all_of(Values, Values + Count, [](float Value) { return std::isfinite(Value); });
}

// Takes an array of exactly three floats by reference, so a wrong length does not compile. The
// doubles are narrowed to float.
void StoreTriple(float (&Out)[3], double A, double B, double C)
{
    Out[0] = static_cast<float>(A);
    Out[1] = static_cast<float>(B);
    Out[2] = static_cast<float>(C);
}
} // namespace

uint8 AVertigyroHelicopterPawn::GetReplayKind() const
{
    return HelicopterTrackKind;
}

std::string AVertigyroHelicopterPawn::GetReplayLabel() const
{
    return "Helicopter";
}

// Reads the pose without changing the craft. ApplyReplaySample undoes each conversion, so the
// order of the fields and the units must stay the same in both.
void AVertigyroHelicopterPawn::CaptureReplaySample(FVertigyroReplayNameTable& Names,
                                                   FVertigyroReplaySample& OutSample) const
{
    (void)Names;
    const FVector Location = GetActorLocation();
    const FRotator Rotation = GetActorRotation();
    StoreTriple(OutSample.Location, Location.X, Location.Y, Location.Z);
    StoreTriple(OutSample.Rotation, Rotation.Pitch, Rotation.Yaw, Rotation.Roll);
    // The model only pitches and rolls inside the actor, so the middle value is zero and is not
    // used when the sample is applied.
    StoreTriple(OutSample.VisualRotation, ModelPitchDeg, 0.0, ModelRollDeg);
    // A quarter turn is stored as 90 * 655360 = 58982400 and comes out as 90 degrees.
    OutSample.AuxAngleA = static_cast<float>(FlightState.MainRotorAngle / RotorAngleUnitsPerDeg);
    OutSample.AuxAngleB = static_cast<float>(FlightState.TailRotorAngle / RotorAngleUnitsPerDeg);
    OutSample.Flags = (IsHidden() ? HiddenFlag : 0) | (FlightState.RotorAtSpeed ? RotorAtSpeedFlag : 0) |
                      (bRopeDeployed ? RopeDeployedFlag : 0) | (bHarnessOnHook ? HarnessOnHookFlag : 0);
    // Fitted into one byte: a step of 300 would be stored as 255 instead of wrapping round to 44.
    OutSample.Extra = static_cast<uint8>(std::clamp(RopeStep, 0, 255));
}

void AVertigyroHelicopterPawn::ApplyReplaySample(const FVertigyroReplayNameTable& Names,
                                                 const FVertigyroReplaySample& Sample)
{
    (void)Names;
    // Clips are files players exchange: a damaged pose must not put NaN into the world.
    if (!AllFinite(Sample.Location, 3) || !AllFinite(Sample.Rotation, 3) || !AllFinite(Sample.VisualRotation, 3) ||
        !std::isfinite(Sample.AuxAngleA) || !std::isfinite(Sample.AuxAngleB))
    {
        // All values are tested before the first change, so a refused sample leaves the craft
        // wholly in its previous pose.
        return;
    }
    SetActorHiddenInGame((Sample.Flags & HiddenFlag) != 0);
    // Moved without a sweep and as a teleport, so nothing in the way stops the craft and the jump
    // is not taken for physical motion.
    SetActorLocationAndRotation(FVector(Sample.Location[0], Sample.Location[1], Sample.Location[2]),
                                FRotator(Sample.Rotation[0], Sample.Rotation[1], Sample.Rotation[2]), false, nullptr,
                                ETeleportType::TeleportPhysics);
    ModelPitchDeg = Sample.VisualRotation[0];
    ModelRollDeg = Sample.VisualRotation[2];
    if (ModelPivot)
    {
        ModelPivot->SetRelativeRotation(FRotator(ModelPitchDeg, 0.0, ModelRollDeg));
    }
    for (USceneComponent* Main : {static_cast<USceneComponent*>(MainRotorMeshComponent),
                                  static_cast<USceneComponent*>(HeliMainRotorMeshComponent)})
    {
        if (Main)
        {
            // Both main rotor meshes, where present, get the same angle about the vertical axis;
            // the tail rotors below turn about the pitch axis.
            Main->SetRelativeRotation(FRotator(0.0, Sample.AuxAngleA, 0.0));
        }
    }
    for (USceneComponent* Tail : {static_cast<USceneComponent*>(TailRotorMeshComponent),
                                  static_cast<USceneComponent*>(HeliTailRotorMeshComponent)})
    {
        if (Tail)
        {
            Tail->SetRelativeRotation(FRotator(Sample.AuxAngleB, 0.0, 0.0));
        }
    }
    if (HeliMainRotorMeshComponent && MainRotorDiscSectionIndex >= 0)
    {
        // The rotor disc shows only while the recorded rotor is at speed. A negative index means
        // there is no such section to switch.
        HeliMainRotorMeshComponent->SetMeshSectionVisible(MainRotorDiscSectionIndex,
                                                          (Sample.Flags & RotorAtSpeedFlag) != 0);
    }

    bRopeDeployed = (Sample.Flags & RopeDeployedFlag) != 0;
    bHarnessOnHook = (Sample.Flags & HarnessOnHookFlag) != 0;
    // The stored byte can go up to 255, so it is limited to the last point of the rope.
    RopeStep = std::min<int32>(Sample.Extra, VertigyroRope::LastPoint);
    // Asked for after the craft and its model have been posed, so that the rope hangs from this
    // sample's position.
    const FVector Anchor = GetRopeAnchorWorld();
    RopePoints.resize(VertigyroRope::PointCount);
    for (int32 Index = 0; Index < VertigyroRope::PointCount; ++Index)
    {
        // The sample holds no rope shape, so the rope is laid out hanging straight down. Points up
        // to RopeStep stay at the anchor: with a step of 3, point 3 is at the anchor and point 5
        // two segments below it.
        const double Below = std::max(Index - RopeStep, 0) * VertigyroRope::SegmentCm;
        RopePoints[Index] = Anchor - FVector(0.0, 0.0, Below);
    }
    // The previous values are set to the new pose too, so the jump to this sample does not look
    // like movement of the rope to code that compares them.
    PreviousAnchor = Anchor;
    PreviousRopeEnd = RopePoints.back();
    PreviousRopeEndDirection = VertigyroRope::Down;
    bRopeInitialised = true;
    // Comes last because the points, the step and the rope flags must all be in place before the
    // rope is drawn.
    UpdateRopeVisuals(0.0f);
}
