// The dust the rotor raises when the craft hovers low over something.
#include "Collision/Queries/CollisionQueryParams.h"
#include "Core/Math/MathUtility.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "World/Components/SceneComponent.h"
#include "World/World.h"

namespace
{
constexpr double WashTraceUpCm = 500.0;
constexpr double WashTraceDownCm = 20000.0;
constexpr double WashMaxHeightCm = 125.0;
// Scaled by FixedOne to compare directly with the raw fixed-point rotor speed; a speed of exactly
// 280 raises no dust.
constexpr int32 WashMinRotorSpeed = 280 * FixedOne;
// A 15-bit random value spread over -150..+150 degrees: the right-hand 60 degrees stay clear.
constexpr double WashDegreesPerRandomStep = 0.009155553;
constexpr double WashHalfSpreadDeg = 150.0;
constexpr double WashRadiusCm = 200.0;
} // namespace

// Shows at most one puff per call. The cheap state checks come first, so a craft with its rotor
// below speed costs no trace.
void AVertigyroHelicopterPawn::UpdateRotorWash()
{
    UWorld* World = GetWorld();
    USceneComponent* Root = GetRootComponent();
    if (!bEnableRotorWash || !WaterFXComponent || !FlightState.RotorAtSpeed || !World || !Root)
    {
        return;
    }
    const FVector Location = GetActorLocation();
    FHitResult Hit;
    if (!World->LineTraceSingleByChannel(Hit, Location + FVector(0.0, 0.0, WashTraceUpCm),
                                         Location - FVector(0.0, 0.0, WashTraceDownCm), ECC_Visibility,
                                         RotorWashParams) ||
        !Hit.bBlockingHit)
    {
        return;
    }
    // The height is measured from the actor's origin, not its underside, and a height of exactly
    // 125 cm is already too high.
    if (Location.Z - Hit.ImpactPoint.Z >= WashMaxHeightCm || FlightState.RotorSpeed <= WashMinRotorSpeed)
    {
        return;
    }
    // A random 0 gives -150 degrees, 16384 about 0, and 32767 about +150.
    const double Theta = FMath::DegreesToRadians(FMath::Rand() * WashDegreesPerRandomStep - WashHalfSpreadDeg);
    const FVector Left = -Root->GetRightVector();
    const double Cosine = std::cos(Theta);
    const double Sine = std::sin(Theta);
    // Turns the left vector about the vertical axis. Theta 0 puts the puff straight to the left,
    // and the right side, at 180 degrees, is out of reach. The puff lies 200 cm out, at the height
    // of the surface hit.
    const FVector Turned(Left.X * Cosine - Left.Y * Sine, Left.X * Sine + Left.Y * Cosine, Left.Z);
    ShowRotorWashPuff(FVector(Location.X, Location.Y, Hit.ImpactPoint.Z) + Turned * WashRadiusCm);
}
