// The model's attitude and rotors, and which of its parts each camera mode shows.
#include "Core/Math/MathUtility.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"

#include <algorithm>

namespace
{
// Rotor angles are tenths of a degree.
double RotorAngleDeg(int32 FixedTenths)
{
    // A stored value of 900 comes out as 90 degrees.
    return FixedToFloat(FixedTenths) * 0.1;
}

// A negative section index stands for a mesh without a disc section, so the call then changes
// nothing, just as it does for a null rotor.
void ShowRotorDisc(UProceduralMeshComponent* Rotor, int32 SectionIndex, bool bShow)
{
    if (Rotor && SectionIndex >= 0)
    {
        Rotor->SetMeshSectionVisible(SectionIndex, bShow);
    }
}

void SetVisible(USceneComponent* Component, bool bVisible)
{
    if (Component)
    {
        Component->SetVisibility(bVisible);
    }
}
} // namespace

// Reads the attitude, rotor angles and camera mode as they stand and pushes them to the
// components. DeltaSeconds matters only to the smoothed cockpit attitude; the rest is set
// outright.
void AVertigyroHelicopterPawn::UpdateModelParts(float DeltaSeconds)
{
    const float MaxDeg = CockpitAttitudeMaxDeg;
    // The cockpit takes a scaled share of the model's tilt, with no yaw. With a strength of 0.5
    // and a limit of 10, a 30 degree pitch becomes 15 and is then held to 10.
    const FRotator AttitudeTarget(std::clamp(CockpitAttitudeFollowStrength * ModelPitchDeg, -MaxDeg, MaxDeg), 0.0,
                                  std::clamp(CockpitAttitudeFollowStrength * ModelRollDeg, -MaxDeg, MaxDeg));
    // The first update jumps straight to the target, so the view does not swing in from a default
    // rotation.
    CockpitAttitude = bCockpitAttitudeInitialized
                          ? FMath::RInterpTo(CockpitAttitude, AttitudeTarget, DeltaSeconds, CockpitAttitudeLerpSpeed)
                          : AttitudeTarget;
    bCockpitAttitudeInitialized = true;

    if (ModelPivot)
    {
        // Pitch and roll only: yaw stays 0 relative to the parent, so this part never adds a
        // heading of its own.
        ModelPivot->SetRelativeRotation(FRotator(ModelPitchDeg, 0.0, ModelRollDeg));
    }
    const double MainAngle = RotorAngleDeg(FlightState.MainRotorAngle);
    const double TailAngle = RotorAngleDeg(FlightState.TailRotorAngle);
    // Both the placeholder and the original rotor are turned, whichever is showing, so a change of
    // mesh does not reveal an old angle.
    for (USceneComponent* Main : {static_cast<USceneComponent*>(MainRotorMeshComponent),
                                  static_cast<USceneComponent*>(HeliMainRotorMeshComponent)})
    {
        if (Main)
        {
            Main->SetRelativeRotation(FRotator(0.0, MainAngle, 0.0));
        }
    }
    for (USceneComponent* Tail : {static_cast<USceneComponent*>(TailRotorMeshComponent),
                                  static_cast<USceneComponent*>(HeliTailRotorMeshComponent)})
    {
        if (Tail)
        {
            Tail->SetRelativeRotation(FRotator(TailAngle, 0.0, 0.0));
        }
    }
    ShowRotorDisc(HeliMainRotorMeshComponent, MainRotorDiscSectionIndex, FlightState.RotorAtSpeed);
    ShowRotorDisc(HeliTailRotorMeshComponent, TailRotorDiscSectionIndex, FlightState.RotorAtSpeed);

    const bool bHasTailRotor = !FlightState.Params.NoTailRotor;
    const bool bCockpit = CameraMode == EVertigyroCameraMode::Cockpit;
    // Unlike the main rotor, the tail rotor's visibility does not depend on the camera mode.
    SetVisible(TailRotorMeshComponent, bHasTailRotor && !bUsingOriginalMesh);
    SetVisible(HeliBodyMeshComponent, bUsingOriginalMesh && !bCockpit);
    const bool bShowPlaceholderBody = !bUsingOriginalMesh && !bCockpit;
    SetVisible(BodyMeshComponent, bShowPlaceholderBody);
    // The placeholder's rotor belongs to its body: left on, its 11 m blade would spin over the
    // original model and sweep across the cockpit view.
    SetVisible(MainRotorMeshComponent, bShowPlaceholderBody);
    const bool bOutsideOriginal = !bCockpit && bUsingOriginalMesh;
    // An attached tool needs three things to show: an outside view of the original model, its own
    // original mesh, and the tool being available.
    SetVisible(HeliCannonMeshComponent,
               bOutsideOriginal && bUsingOriginalCannonMesh && IsToolAvailable(EVertigyroHelicopterTool::WaterCannon));
    SetVisible(HeliBracketMeshComponent, bOutsideOriginal && bUsingOriginalBracketMesh &&
                                             IsToolAvailable(EVertigyroHelicopterTool::RescueHarness));
    SetVisible(HeliTailRotorMeshComponent, bUsingOriginalMesh && bShowSeparateTailRotor && bHasTailRotor);
    // The searchlight follows in the frame's own step, after the model.
}
