// Where the flight state meets the world: seeding, the ground sample, the swept move and the probes.
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Collision/CollisionShape.h"
#include "Collision/Queries/CollisionQueryParams.h"
#include "Flight/Coupling/FlightGroundSampleRules.h"
#include "Flight/Coupling/FlightWorldCoordinates.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/FixedPoint/FixedPointHelpers.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/Components/SceneComponent.h"
#include "World/Components/ShapeComponent.h"
#include "World/World.h"

namespace
{
constexpr float SurfaceTraceDepthCm = 30000.0f;
constexpr float ForwardProbeLiftCm = 18.0f;
// The tenths-of-a-degree 16.16 attitude to degrees, negated for the model's sense of rotation.
constexpr double ModelAttitudeScale = -655360.0;

// The weak pointer empties itself when the actor is destroyed, and the next call then searches the
// world again. A search that finds nothing stores null, so it is repeated on the next call. World
// must not be null, which the three finders below check first.
template <typename TActorType> TActorType* FindCached(UWorld* World, TWeakObjectPtr<TActorType>& Cache)
{
    if (TActorType* Cached = Cache.Get())
    {
        return Cached;
    }
    const TActorIterator<TActorType> Found(World);
    TActorType* Actor = Found ? *Found : nullptr;
    Cache = Actor;
    return Actor;
}

// Without a capsule the height is 0, so the conversions treat the actor's origin as its underside.
float GetHalfHeight(const UCapsuleComponent* Collider)
{
    return Collider ? Collider->GetScaledCapsuleHalfHeight() : 0.0f;
}
} // namespace

AUrbanexCityActor* AVertigyroHelicopterPawn::FindCityActor() const
{
    return GetWorld() ? FindCached(GetWorld(), CachedCityActor) : nullptr;
}

AVertigyroTrafficSystemActor* AVertigyroHelicopterPawn::FindTrafficSystemActor() const
{
    return GetWorld() ? FindCached(GetWorld(), CachedTrafficSystem) : nullptr;
}

AVertigyroMissionSystemActor* AVertigyroHelicopterPawn::FindMissionSystemActor() const
{
    return GetWorld() ? FindCached(GetWorld(), CachedMissionSystem) : nullptr;
}

// Rebuilds the flight state from where the actor stands. Whoever moves the actor by other means
// than the flight step must call this afterwards, as TeleportTo does, or the next step would carry
// the craft back to the model's old position.
void AVertigyroHelicopterPawn::SeedFlightStateFromActor()
{
    ApplyTuningToFlightState();
    const FFlightWorldFrame Frame(OriginalUnitToCm, GetHalfHeight(CollisionComponent));
    // For an altitude of 10 units, ResetAt is handed 8.8 and its lift of 1.2 brings the craft back
    // to 10, so seeding does not raise it.
    const FFlightStatePosition Position = WorldToFlightState(Frame, GetActorLocation(), GetActorRotation().Yaw);
    // ResetAt settles the craft 1.2 units above what it is given.
    FlightState.ResetAt(Position.X, Position.Y, WrapSub(Position.Altitude, ToFixed(1.2f)));
    // ResetAt receives only a position, so the heading has to be set after it.
    FlightState.Heading = Position.Heading;
    FlightState.bSeeded = true;
}

// Collects raw findings from the city tiles, a downward trace and the mission system, then leaves
// it to ComposeFlightGroundSample to weigh them. A source that is absent leaves its findings at
// their defaults, and without a world only the craft's own values go in.
FVertigyroGroundSample AVertigyroHelicopterPawn::SampleGroundUnderCraft() const
{
    const FVector Location = GetActorLocation();
    const float Half = GetHalfHeight(CollisionComponent);
    FFlightGroundFindings Findings;
    Findings.CraftZ = static_cast<float>(Location.Z);
    Findings.UnitCm = FFlightWorldFrame(OriginalUnitToCm, Half).UnitCm;
    Findings.LandingFlatNormalZ = LandingFlatNormalZ;
    Findings.bCollectiveDownHeld = bCollectiveDownKeyHeld || bPadCollectiveDown;
    UWorld* World = GetWorld();
    if (!World)
    {
        return ComposeFlightGroundSample(Findings);
    }
    if (const AUrbanexCityActor* City = FindCityActor())
    {
        float Height = 0.0f;
        uint8 TileClass = 0;
        FIntPoint Tile(-1, -1);
        if (City->SampleGroundAtLocation(Location, Height, TileClass, &Tile))
        {
            Findings.bCitySample = true;
            Findings.CityHeight = Height;
            // A water tile code alone is not enough: a tile with a building still standing on it
            // is not reported as water.
            Findings.bCityWater = IsTileCodeBelowTen(TileClass) && !City->HasStandingBuildingAtTile(Tile.X, Tile.Y);
        }
    }
    FHitResult Hit;
    // Starts at the top of the capsule rather than its centre, so a surface that already reaches
    // into the lower half of the craft is still met from above.
    if (LineTraceSkippingPawns(Location + FVector(0.0, 0.0, Half), Location - FVector(0.0, 0.0, SurfaceTraceDepthCm),
                               SurfaceTraceParams, Hit))
    {
        Findings.bSurfaceHit = true;
        Findings.SurfaceHitZ = static_cast<float>(Hit.ImpactPoint.Z);
        Findings.SurfaceNormalZ = static_cast<float>(Hit.ImpactNormal.Z);
    }
    // The loop is only a way to reach the first mission system, and the break ends it there. With
    // none in the world the default height above fire stays.
    for (TActorIterator<AVertigyroMissionSystemActor> Missions(World); Missions; ++Missions)
    {
        Findings.HeightAboveFire = (*Missions)->GetHeightAboveNearestFlame(Location);
        break;
    }
    return ComposeFlightGroundSample(Findings);
}

// Carries the model's position into the world, lets contacts act on the model, then reads the
// actor's position back. Contacts are added to LastFlightEvents, so StepFlight must clear that
// record before Step and copy it only after this call.
void AVertigyroHelicopterPawn::ApplyFlightStateToActor()
{
    USceneComponent* Root = GetRootComponent();
    if (!Root)
    {
        return;
    }
    const FFlightWorldFrame Frame(OriginalUnitToCm, GetHalfHeight(CollisionComponent));
    FVector Target = FlightStateToWorld(Frame, FlightState.X, FlightState.Y, FlightState.Altitude);
    // The heading is in tenths of a degree in 16.16, so 90 degrees is 900 * 65536 = 58982400, and
    // dividing by 655360 gives 90. Only yaw turns the root; pitch and roll go to the model angles
    // below, so the capsule stays upright.
    const FRotator Rotation(0.0, FlightState.Heading / 655360.0, 0.0);
    FHitResult Hit;
    // The sweep serves to find contacts. After a blocking hit the move without a sweep further
    // down decides the final position.
    Root->SetWorldLocationAndRotation(Target, Rotation, true, &Hit);
    // A crashing craft is pushed out along the hit normal and its target worked out anew.
    // Otherwise only a steep face does damage: with a limit of 0.7, a wall with normal Z 0 hurts
    // and a floor with normal Z 1 does not. A control lockout still running suppresses the damage.
    if (Hit.IsValidBlockingHit())
    {
        if (FlightState.Mode == EVertigyroFlightMode::Crashing)
        {
            const FIntPoint Push = CrashPushOutDelta(Hit.Normal);
            FlightState.PushOutWhileCrashing(Push.X, Push.Y, LastFlightEvents);
            bImpactPending = true;
            ImpactLocation = Hit.ImpactPoint;
            Target = FlightStateToWorld(Frame, FlightState.X, FlightState.Y, FlightState.Altitude);
        }
        else if (Hit.Normal.Z < LandingFlatNormalZ && FlightState.ControlLockout <= 0)
        {
            FlightState.ApplyCollisionDamage(LastFlightEvents);
            bImpactPending = true;
            ImpactLocation = Hit.ImpactPoint;
        }
        // Finishes the move without a sweep, since the swept one stopped at the obstacle. Without
        // this a craft touching the ground would be held at the contact point instead of following
        // the model.
        Root->SetWorldLocationAndRotation(Target, Rotation, false, nullptr, ETeleportType::TeleportPhysics);
    }
    if (AVertigyroTrafficSystemActor* Traffic = FindTrafficSystemActor())
    {
        // Runs after the last move, so people are tested against the airframe's final place for
        // this step.
        Traffic->ReactPeopleTouchingAirframe(this);
        Traffic->KnockDownPeopleHitByAirframe(this);
    }
    // Reading the position back keeps model and actor in agreement before the next step. The yaw
    // passed in is a dummy, because the heading is not read back.
    const FFlightStatePosition Position = WorldToFlightState(Frame, GetActorLocation(), 0.0);
    FlightState.Y = Position.Y;
    FlightState.X = Position.X;
    FlightState.Altitude = Position.Altitude;
    // A model pitch of 10 degrees is stored as 100 * 65536 = 6553600 and comes out here as -10.
    ModelPitchDeg = static_cast<float>(FlightState.PitchCommand / ModelAttitudeScale);
    ModelRollDeg = static_cast<float>(FlightState.Roll / ModelAttitudeScale);
    FlightVelocityCmPerSec =
        FlightVelocityToWorld(Frame, FlightState.VelocityX, FlightState.VelocityY, FlightState.VerticalSpeed);
}

// Measures the gap under the capsule. The trace starts at the centre, so half the height is added
// to its length and taken off the result: with a half height of 100, a hit at 130 leaves 30 and a
// hit at 90 leaves 0.
void AVertigyroHelicopterPawn::RunGroundProbe()
{
    // Set before any early return, so finding nothing reads as the full probe distance and not as
    // contact.
    GroundClearanceCm = LandingProbeDistance;
    GroundProbeHit = FHitResult();
    if (!GetWorld() || !CollisionComponent)
    {
        return;
    }
    const float Half = GetHalfHeight(CollisionComponent);
    const FVector Start = GetActorLocation();
    if (LineTraceSkippingPawns(Start, Start - FVector(0.0, 0.0, Half + LandingProbeDistance), GroundProbeParams,
                               GroundProbeHit))
    {
        GroundClearanceCm = std::max(GroundProbeHit.Distance - Half, 0.0f);
    }
}

// Sweeps a sphere ahead of the craft. The distance stored is how far the sphere's centre travels,
// so a wall met head-on lies one probe radius further from the start. With nothing in the way it
// stays at the full probe distance.
void AVertigyroHelicopterPawn::RunForwardProbe()
{
    ForwardObstacleDistanceCm = CollisionProbeDistance;
    ForwardProbeHit = FHitResult();
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    const FVector Start = GetActorLocation() + FVector(0.0, 0.0, ForwardProbeLiftCm);
    // The root carries only yaw, so this direction stays level even while the visible model is
    // pitched.
    const FVector Forward = GetRootComponent() ? GetRootComponent()->GetForwardVector() : GetActorForwardVector();
    if (World->SweepSingleByChannel(ForwardProbeHit, Start, Start + Forward * CollisionProbeDistance, FQuat::Identity,
                                    ECC_Visibility, FCollisionShape::MakeSphere(CollisionProbeRadius),
                                    ForwardProbeParams) &&
        ForwardProbeHit.bBlockingHit)
    {
        ForwardObstacleDistanceCm = ForwardProbeHit.Distance;
    }
}

// Tile may be (-1, -1) when the city could not name one; it is passed on unchanged.
void AVertigyroHelicopterPawn::ShowCrashPointEffect(const FVector& Location, FIntPoint Tile)
{
    if (WaterFXComponent)
    {
        WaterFXComponent->SpawnPointEffect(Location, Tile.X, Tile.Y);
    }
}

void AVertigyroHelicopterPawn::ShowImpactSpark(const FVector& Location)
{
    if (WaterFXComponent)
    {
        WaterFXComponent->SpawnCategory7Effect(Location, 1, -1, -1, false);
    }
}

void AVertigyroHelicopterPawn::ShowRotorWashPuff(const FVector& Location)
{
    if (WaterFXComponent)
    {
        WaterFXComponent->SpawnCategory8Effect(Location, 8, -1, -1);
    }
}
