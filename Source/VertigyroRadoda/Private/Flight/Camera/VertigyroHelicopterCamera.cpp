// The camera rig, the crosshair and the model parts each mode shows.
#include "Flight/VertigyroHelicopterPawn.h"

void AVertigyroHelicopterPawn::LoadCameraViewsFromConfig() {}

void AVertigyroHelicopterPawn::LoadCockpitViewFromConfig() {}

void AVertigyroHelicopterPawn::PlaceCameraAnchor() {}

void AVertigyroHelicopterPawn::UpdateCamera(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroHelicopterPawn::UpdateCrosshairPosition() {}

void AVertigyroHelicopterPawn::UpdateModelParts(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroHelicopterPawn::ResetCamera() {}
