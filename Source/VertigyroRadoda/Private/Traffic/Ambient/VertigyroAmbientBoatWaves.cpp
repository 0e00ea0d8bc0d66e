/*
 * Poses boats on the moving water and keeps the rescue boat's riders in their seats.
 * ProbeBoatWaves samples the surface and returns a raised location and a tilt without touching the
 * boat; SetBoatTransform applies a pose to the mesh alone. The simulated Boat.Location therefore
 * stays free of wave motion, and CarryRescueBoatRiders seats people from that location and the
 * flat heading.
 */
#include "City/Actor/UrbanexCityActor.h"
#include "Core/Math/MathUtility.h"
#include "Core/Math/Quat.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <algorithm>
#include <cmath>

namespace
{
const FVector UpAxis(0.0, 0.0, 1.0);

// The heading made horizontal and unit; false when it has no horizontal direction.
bool FlatHeading(const FVector& Heading, FVector& OutFlat)
{
    OutFlat = FVector(Heading.X, Heading.Y, 0.0).GetSafeNormal();
    return !OutFlat.IsNearlyZero(0.0001);
}
} // namespace

void AVertigyroAmbientVehiclesActor::ProbeBoatWaves(const FVector& Location, const FVector& Heading,
                                                    FVector& OutVisualLocation, FRotator& OutVisualRotation) const
{
    OutVisualLocation = Location;
    OutVisualRotation = FRotator::ZeroRotator;
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem();
    const AUrbanexCityActor* const City = Traffic ? Traffic->GetCityActor() : nullptr;
    if (!City)
    {
        return;
    }
    const float Offset = City->GetWaterSurfaceHeight(Location);
    OutVisualLocation.Z += Offset;
    // Both readings must be about zero for the water to count as flat; a zero offset alone still
    // gets its slope probed.
    if (std::abs(Offset) <= 1e-8f && std::abs(City->SampleWaterGrid(Location)) <= 1e-8f)
    {
        return;
    }
    FVector Forward;
    if (!FlatHeading(Heading, Forward))
    {
        return;
    }
    // At least 1 cm, so the two samples of a pair stay apart.
    const double Span = std::max(BoatWaveProbeSpanCm, 1.0f);
    const FVector Right = FVector::CrossProduct(UpAxis, Forward);
    // Slope angle from one sample ahead and one behind: with a span of 50 cm and a 10 cm
    // difference, atan2(10, 100) gives about 5.7 degrees.
    const auto Tilt = [&](const FVector& Axis)
    {
        const double Rise =
            City->GetWaterSurfaceHeight(Location + Axis * Span) - City->GetWaterSurfaceHeight(Location - Axis * Span);
        return FMath::RadiansToDegrees(std::atan2(Rise, 2.0 * Span));
    };
    OutVisualRotation.Pitch = Tilt(Forward);
    OutVisualRotation.Roll = Tilt(Right);
}

void AVertigyroAmbientVehiclesActor::SetBoatTransform(FVertigyroAmbientBoat& Boat, const FVector& Location,
                                                      const FRotator& WaveRotation)
{
    if (!Boat.Mesh)
    {
        return;
    }
    const FRotator Facing = Boat.Heading.IsNearlyZero(0.0001) ? FRotator::ZeroRotator : Boat.Heading.Rotation();
    // The order matters: the wave tilt acts in the boat's own frame, and the facing then turns the
    // result.
    FQuat Rotation = FQuat(Facing) * FQuat(WaveRotation);
    if (IsRescueBoat(Boat))
    {
        // The rescue boat's mesh lies upside down in the original files.
        Rotation = Rotation * FQuat(FRotator(0.0, 0.0, 180.0));
    }
    Boat.Mesh->SetWorldLocationAndRotation(Location, Rotation);
    // Placing a boat also shows it, so a deactivated boat must not be passed in.
    if (!Boat.Mesh->IsVisible())
    {
        Boat.Mesh->SetVisibility(true);
    }
}

void AVertigyroAmbientVehiclesActor::CarryRescueBoatRiders(FVertigyroAmbientBoat& Boat)
{
    FVector Forward;
    if (!Boat.bActive || !IsRescueBoat(Boat) || RescueBoatRiders.empty() || !FlatHeading(Boat.Heading, Forward))
    {
        return;
    }
    const FVector Right = FVector::CrossProduct(UpAxis, Forward);
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (int32 Index = static_cast<int32>(RescueBoatRiders.size()) - 1; Index >= 0; --Index)
    {
        const FVertigyroAmbientBoatRider& Rider = RescueBoatRiders[Index];
        AVertigyroGroundAgent* const Agent = Rider.Agent.Get();
        // These riders lose their seat for good: gone, being destroyed, already reported or no
        // longer part of an event.
        if (!Agent || Agent->IsActorBeingDestroyed() || Agent->bResolutionReported || Agent->MissionEventId == -1)
        {
            RescueBoatRiders.erase(RescueBoatRiders.begin() + Index);
            continue;
        }
        // Someone else is moving this person for now; the seat entry stays, so the rider is placed
        // again if released aboard.
        if (Agent->bHeldAsBody || Agent->Carrier.IsValid())
        {
            continue;
        }
        Agent->SetActorLocation(Boat.Location + Forward * Rider.ForwardCm + Right * Rider.SideCm +
                                FVector(0.0, 0.0, Rider.UpCm + Agent->GetCapsuleHalfHeight()));
    }
}
