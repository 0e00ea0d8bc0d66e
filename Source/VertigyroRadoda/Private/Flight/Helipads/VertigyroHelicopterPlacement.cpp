// Putting a craft down: teleport onto a point, reset in place, respawn on a pad after a crash.
#include "City/Model/Tiles/HangarSite.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The flight state keeps a landed craft 1.2 units above the ground; a hair less keeps it touching.
constexpr double LandedLiftUnits = 1.199997;
// Bounds with a radius this small belong to a component without geometry and are ignored rather
// than treated as a point.
constexpr double MinBoundsRadius = 1e-8;

bool IsFinite(const FVector& V)
{
    return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}
} // namespace

// Sets the craft down with Location as the ground point. At 100 cm per unit and a half height of
// 90, the actor's centre ends up about 210 cm above it. Actor rotation and position must both be
// final before the seeding, which reads them, and the probe comes last for the same reason.
void AVertigyroHelicopterPawn::TeleportTo(const FVector& Location, float YawDegrees)
{
    SetActorRotation(FRotator(0.0, YawDegrees, 0.0));
    const double HalfHeight = CollisionComponent ? CollisionComponent->GetScaledCapsuleHalfHeight() : 0.0;
    const FVector Target(Location.X, Location.Y, Location.Z + OriginalUnitToCm * LandedLiftUnits + HalfHeight);
    // Moves without a sweep, so nothing between the old and new place can stop the craft.
    SetActorLocation(Target, false, nullptr, ETeleportType::TeleportPhysics);
    FlightVelocityCmPerSec = FVector::ZeroVector;
    ModelPitchDeg = 0.0f;
    ModelRollDeg = 0.0f;
    bIsLanded = true;
    SeedFlightStateFromActor();
    RunGroundProbe();
}

// Refuels, repairs and empties the craft and returns winch, rope, tools and held input to their
// starting state. The position is kept; only pitch and roll are levelled.
void AVertigyroHelicopterPawn::ResetAircraft()
{
    CurrentFuelGallons = HelicopterTuning.FuelGallons;
    CurrentDamage = 0.0f;
    FlightVelocityCmPerSec = FVector::ZeroVector;
    ModelPitchDeg = 0.0f;
    ModelRollDeg = 0.0f;
    WinchState.Step = 17;
    WinchState.bBucketStowed = true;
    WinchState.bHarnessStowed = true;
    WinchState.Command = 0;
    WinchState.HookKind = 0;
    WinchState.PendingCommand = 0;
    WinchDirectionInput = 0;
    bWinchHarnessInput = false;
    RopeStep = 17;
    bEngineRunning = false;
    // Held keys are forgotten too; otherwise a collective key still marked as down would begin a
    // new engine start on the next step.
    bCollectiveUpKeyHeld = false;
    bCollectiveDownKeyHeld = false;
    ReleaseHeldPadInput();
    EngineStartTimer = 0.0f;
    EngineShutdownTimer = 0.0f;
    EngineStartHoldAlpha = 0.0f;
    EngineShutdownHoldAlpha = 0.0f;
    BucketWaterPounds = 0;
    BucketWaterFraction = 0.0f;
    bHarnessOnHook = false;
    bPersonOnHarness = false;
    bRopeDeployed = false;
    bRopeInitialised = false;
    bWaterCannonHeld = false;
    bPrimaryToolHeld = false;
    bPrimaryToolUsePending = false;
    RadialMenuState = EVertigyroRadialMenuState::None;
    SelectedPassengerIndex = -1;
    RefreshToolStatus();
    LastWinchDirection = 0;
    bLastWinchHarness = false;
    ToolCooldownSeconds = 0.0f;
    // Unlike TeleportTo this makes no claim that the craft stands on the ground; StepFlight sets
    // the flag anew from the flight state.
    bIsLanded = false;
    SetActorRotation(FRotator(0.0, GetActorRotation().Yaw, 0.0));
    // Must follow the levelling above, since the heading and position are taken from the actor.
    SeedFlightStateFromActor();
    RunGroundProbe();
}

// Moves the craft to a free helipad. It returns false without touching the craft when there is no
// traffic system or no free pad, so callers reseed the flight state beforehand.
bool AVertigyroHelicopterPawn::CrashRespawn()
{
    const AVertigyroTrafficSystemActor* const Traffic = Cast<AVertigyroTrafficSystemActor>(
        UGameplayStatics::GetActorOfClass(this, AVertigyroTrafficSystemActor::StaticClass()));
    if (!Traffic)
    {
        return false;
    }
    // Compared with squared distances, which spares a root. With a clearance of 1000, a craft 600
    // and 800 away is at exactly 1000 and still takes the pad.
    const double ClearanceSquared = static_cast<double>(CrashRespawnPadClearanceCm) * CrashRespawnPadClearanceCm;
    const auto IsTaken = [this, Traffic, ClearanceSquared](int32 Slot)
    {
        FVector Pad;
        if (!Traffic->GetHelipadLocation(Slot, Pad))
        {
            // A slot without a location counts as taken, so the search passes over it.
            return true;
        }
        for (TActorIterator<AVertigyroHelicopterPawn> It(GetWorld()); It; ++It)
        {
            // The crashed craft must not count, or it would block the very pad it came down on.
            if (*It == this)
            {
                continue;
            }
            const FVector Other = (*It)->GetActorLocation();
            // Height is left out, so a craft hovering over a pad occupies it as well.
            const double X = Other.X - Pad.X;
            const double Y = Other.Y - Pad.Y;
            if (X * X + Y * Y <= ClearanceSquared)
            {
                return true;
            }
        }
        return false;
    };
    // The same test is passed for both arguments. A negative slot means that no pad is free.
    const int32 Slot = FindFreePadSlot(IsTaken, IsTaken);
    FVector Pad;
    if (Slot < 0 || !Traffic->GetHelipadLocation(Slot, Pad))
    {
        return false;
    }
    TeleportTo(Pad, 0.0f);
    CrashFallSeconds = 0.0f;
    return true;
}

// Gives the box of the body mesh alone, without rotors, in the space of the body's parent. The
// return value is false and the box invalid when there is no body or its bounds are empty or not
// finite.
bool AVertigyroHelicopterPawn::GetAirframeBounds(FBox& OutBox) const
{
    OutBox = FBox();
    const USceneComponent* const Body =
        bUsingOriginalMesh ? static_cast<const USceneComponent*>(HeliBodyMeshComponent) : BodyMeshComponent;
    if (!Body)
    {
        return false;
    }
    FAirframeBoxCache& Cache = AirframeBoxCache;
    const FBoxSphereBounds& World = Body->GetBounds();
    // The cached box holds only while component, world bounds and relative transform are exactly
    // the same. Moving the craft changes the world bounds and so forces a new calculation, while
    // repeated queries on a parked craft reuse the box.
    const bool bCached = Cache.Body == Body && Cache.WorldBounds.Origin == World.Origin &&
                         Cache.WorldBounds.BoxExtent == World.BoxExtent &&
                         Cache.WorldBounds.SphereRadius == World.SphereRadius &&
                         Cache.Relative.Equals(Body->GetRelativeTransform(), 0.0);
    if (!bCached)
    {
        Cache.Body = Body;
        Cache.WorldBounds = World;
        Cache.Relative = Body->GetRelativeTransform();
        // Cleared first, so an unusable result is cached as an invalid box and is not worked out
        // again on each call.
        Cache.Box = FBox();
        const FBoxSphereBounds Bounds = Body->CalcBounds(Cache.Relative);
        if (Bounds.SphereRadius > MinBoundsRadius && IsFinite(Bounds.Origin) && IsFinite(Bounds.BoxExtent))
        {
            Cache.Box = FBox(Bounds.Origin - Bounds.BoxExtent, Bounds.Origin + Bounds.BoxExtent);
        }
    }
    OutBox = Cache.Box;
    return OutBox.bIsValid;
}

// Distance to the body's box, or to the capsule's radius when there is no box. A point inside
// gives 0 either way.
float AVertigyroHelicopterPawn::GetDistanceToAirframeCm(const FVector& WorldLocation, bool bHorizontalOnly) const
{
    // A box test would let a NaN point through as inside.
    if (!IsFinite(WorldLocation))
    {
        // Infinity fails every test for being near enough.
        return std::numeric_limits<float>::infinity();
    }
    const USceneComponent* const Pivot = ModelPivot ? ModelPivot : GetRootComponent();
    if (FBox Box; Pivot && GetAirframeBounds(Box))
    {
        FVector Local = Pivot->GetComponentTransform().InverseTransformPosition(WorldLocation);
        if (bHorizontalOnly)
        {
            // Moving the point into the box's height range removes the vertical part of the
            // distance: a point 300 cm straight above the roof gives 0.
            Local.Z = std::clamp(Local.Z, Box.Min.Z, Box.Max.Z);
        }
        return static_cast<float>(std::sqrt(Box.ComputeSquaredDistanceToPoint(Local)));
    }
    FVector Offset = WorldLocation - GetActorLocation();
    if (bHorizontalOnly)
    {
        Offset.Z = 0.0;
    }
    double Radius = 0.0;
    if (CollisionComponent)
    {
        const FVector Scale = CollisionComponent->GetComponentScale();
        // The smaller horizontal scale is used for the radius. At a radius of 150, a point 400 cm
        // away gives 250 and one 100 cm away gives 0.
        Radius = CollisionComponent->GetUnscaledCapsuleRadius() * std::min(Scale.X, Scale.Y);
    }
    return static_cast<float>(std::max(0.0, Offset.Size() - Radius));
}

// Encloses body and both rotors in one box along the world axes, worked out afresh on each call.
// Missing or empty parts are skipped, so callers must check bIsValid in case none contributed.
FBox AVertigyroHelicopterPawn::GetAirframeWorldBounds() const
{
    FBox Box;
    const USceneComponent* const Body =
        bUsingOriginalMesh ? static_cast<const USceneComponent*>(HeliBodyMeshComponent) : BodyMeshComponent;
    for (const USceneComponent* Part : {Body, static_cast<const USceneComponent*>(HeliMainRotorMeshComponent),
                                        static_cast<const USceneComponent*>(HeliTailRotorMeshComponent)})
    {
        if (!Part)
        {
            continue;
        }
        const FBoxSphereBounds Bounds = Part->CalcBounds(Part->GetComponentTransform());
        if (Bounds.SphereRadius > MinBoundsRadius && IsFinite(Bounds.Origin) && IsFinite(Bounds.BoxExtent))
        {
            Box += FBox(Bounds.Origin - Bounds.BoxExtent, Bounds.Origin + Bounds.BoxExtent);
        }
    }
    return Box;
}

// The last rope point is the free end. OutLocation is left untouched when the rope is not out or
// has no points.
bool AVertigyroHelicopterPawn::GetRopeEndLocation(FVector& OutLocation) const
{
    if (!bRopeDeployed || RopePoints.empty())
    {
        return false;
    }
    OutLocation = RopePoints.back();
    return true;
}
