// The agent's movement and ground contact.
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Audio/AudioComponent.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Actor/UrbanexCityActor.h"
#include "Collision/CollisionShape.h"
#include "Collision/Queries/HitResult.h"
#include "Core/Math/MathUtility.h"
#include "Ground/Faces/VertigyroAgentGround.h"
#include "Ground/Faces/VertigyroPassengerCarrier.h"
#include "World/Components/SceneComponent.h"
#include "World/World.h"

#include <cmath>

namespace
{
// Compared with horizontal distance alone, so a target above or below the agent still counts as
// reached.
constexpr double ArrivalRadiusCm = 75.0;
// Tested per axis, and used both on a displacement in centimetres and on a rate in centimetres per
// second.
constexpr double NegligibleMove = 0.0001;
constexpr double PitchProbeReachCm = 60.0;
constexpr double UnchangedRotationDeg = 1e-6;
constexpr float WalkLoopRadiusCm = 800.0f;
// Classes below this count as water in IsStandingInWater. From here up to LastFlatPeopleTileClass,
// TraceGroundBelow adds no slope headroom to its probe.
constexpr int32 FirstNonWaterTileClass = 10;
constexpr int32 LastFlatPeopleTileClass = 13;
// Index into Person.Attributes. While that attribute is not zero, ContainPedestrianAgainstWalls
// leaves the person alone.
constexpr int32 AttributeBusyWithOtherMotion = 40;

bool IsNegligible(const FVector& V)
{
    return std::abs(V.X) <= NegligibleMove && std::abs(V.Y) <= NegligibleMove && std::abs(V.Z) <= NegligibleMove;
}
} // namespace

// The old ground is told to forget this agent before the base class changes the owner, because
// GetOwningTrafficSystem depends on GetOwner. Setting the same owner again sends no such notice.
void AVertigyroGroundAgent::SetOwner(AActor* NewOwner)
{
    if (const IVertigyroAgentGround* const Previous = GetOwningTrafficSystem(); Previous && NewOwner != GetOwner())
    {
        Previous->ForgetPerson(*this);
    }
    AActor::SetOwner(NewOwner);
    // The cast is done once here, so the per-step lookups avoid it. It gives null for a null owner
    // or one that does not implement the interface, so users of GetOwningTrafficSystem have to
    // test the result.
    OwnerGround = dynamic_cast<const IVertigyroAgentGround*>(GetOwner());
}

const IVertigyroAgentGround* AVertigyroGroundAgent::GetOwningTrafficSystem() const
{
    // The owner is tested again because the cached pointer is refreshed only in SetOwner; once the
    // owner is gone the cached one must not be handed out.
    return GetOwner() ? OwnerGround : nullptr;
}

// Opens a batch: until CommitPendingMove, MoveAgentTo only records its result, and GetMoveLocation
// and GetMoveRotation return the recorded values. Movement, ground snap and wall containment can
// then build on one another while the root moves once at the end. Opening again discards whatever
// was recorded and not committed.
void AVertigyroGroundAgent::BeginPendingMove()
{
    bMovePendingOpen = true;
    bMovePendingChanged = false;
    bMovePendingTurned = false;
}

void AVertigyroGroundAgent::CommitPendingMove()
{
    // The flags are copied and cleared before the move, since MoveAgentTo would otherwise find the
    // batch still open and record the move again instead of moving the root.
    const bool bChanged = bMovePendingOpen && bMovePendingChanged;
    const bool bTurned = bMovePendingTurned;
    bMovePendingOpen = false;
    bMovePendingChanged = false;
    bMovePendingTurned = false;
    if (!bChanged)
    {
        return;
    }
    // PendingRotation holds a usable value only if some move in the batch turned the agent;
    // otherwise the root keeps its rotation.
    if (bTurned)
    {
        MoveAgentTo(PendingLocation, PendingRotation);
    }
    else
    {
        MoveAgentTo(PendingLocation);
    }
}

FVector AVertigyroGroundAgent::GetMoveLocation() const
{
    return bMovePendingChanged ? PendingLocation : GetActorLocation();
}

FRotator AVertigyroGroundAgent::GetMoveRotation() const
{
    return bMovePendingTurned ? PendingRotation : GetActorRotation();
}

void AVertigyroGroundAgent::MoveAgentTo(const FVector& Location)
{
    if (bMovePendingOpen)
    {
        // A move without a rotation leaves bMovePendingTurned alone, so a turn recorded earlier in
        // the batch survives a later ground snap and both are committed together.
        PendingLocation = Location;
        bMovePendingChanged = true;
    }
    else if (USceneComponent* const Root = GetRootComponent())
    {
        Root->SetWorldLocation(Location, false);
    }
}

void AVertigyroGroundAgent::MoveAgentTo(const FVector& Location, const FRotator& Rotation)
{
    if (bMovePendingOpen)
    {
        PendingLocation = Location;
        PendingRotation = Rotation;
        bMovePendingChanged = true;
        bMovePendingTurned = true;
    }
    else if (USceneComponent* const Root = GetRootComponent())
    {
        Root->SetWorldLocationAndRotation(Location, Rotation, false);
    }
}

// Keeps a boarding person with its carrier: at the rope end while the carrier offers one,
// otherwise by attaching to the carrier itself. Without a valid carrier, or when not boarding,
// nothing happens.
void AVertigyroGroundAgent::FollowCarrier()
{
    AActor* const Live = Carrier.Get();
    if (!IsValid(Live) || !bBoarding)
    {
        return;
    }
    FVector RopeEnd;
    const IVertigyroPassengerCarrier* const Helicopter = dynamic_cast<const IVertigyroPassengerCarrier*>(Live);
    if (Helicopter && Helicopter->GetRopeEndLocation(RopeEnd))
    {
        // The agent's location is the centre of its capsule, so this puts the top of the capsule
        // at the rope end. With a half height of 90 and the rope end at 500, the centre goes to
        // 410.
        MoveAgentTo(RopeEnd - FVector(0.0, 0.0, GetCapsuleHalfHeight()));
        return;
    }
    AttachToCarrier(Live, 0, true, false);
    // bCarried shows whether the attachment took hold. If it did not, the link to the carrier is
    // dropped.
    if (!bCarried)
    {
        DetachFromCarrier(false);
    }
}

// Advances the agent horizontally by one step. A frozen agent stops; a pedestrian run by its
// behaviour follows StepVelocity; an agent with nowhere to go settles; the rest head for a steer
// point, a hold point or the move target, in that order of priority. The steer, guidance and hold
// timers are read here and zeroed on arrival, but not counted down. Height is left to
// StepGroundSnap.
void AVertigyroGroundAgent::StepMovement(float DeltaSeconds)
{
    USceneComponent* const Root = GetRootComponent();
    if (!Root)
    {
        return;
    }
    const double T = DeltaSeconds;
    if (bMotionFrozen)
    {
        // Both are cleared so that no old speed or push carries on when the freeze ends.
        Velocity = FVector::ZeroVector;
        PendingDisplacement = FVector::ZeroVector;
        return;
    }
    bool bHolding = HoldSeconds > 0.0f;
    const bool bSteering = SteerSeconds > 0.0f;
    const bool bGuided = GuidanceSeconds > 0.0f;

    // Steering and holding take precedence over the behaviour's own steps, so a pedestrian under
    // either goes on to the target code below.
    if (AgentKind == EVertigyroGroundAgentKind::Pedestrian && bBehaviorRunning && !bSteering && !bHolding)
    {
        if (StepSeconds > 0.0f)
        {
            Velocity = StepVelocity;
            StepSeconds = FMath::Max(0.0f, StepSeconds - DeltaSeconds);
        }
        else
        {
            Velocity = FVector::ZeroVector;
        }
        // Despite its name PendingDisplacement acts as a speed, added to Velocity and scaled by
        // time. It then fades at rate 8: with a step of 0.05 s it loses 40 percent, so a push of
        // 100 becomes 60.
        const FVector Delta = (PendingDisplacement + Velocity) * T;
        if (!IsNegligible(Delta))
        {
            MoveAgentTo(GetMoveLocation() + Delta);
        }
        PendingDisplacement = FMath::VInterpTo(PendingDisplacement, FVector::ZeroVector, T, 8.0);
        return;
    }

    if (!bHasMoveTarget && !bSteering && !bHolding)
    {
        // Velocity fades here without moving the agent; only the remaining push still changes its
        // location.
        Velocity = FMath::VInterpTo(Velocity, FVector::ZeroVector, T, 6.0);
        PendingDisplacement = FMath::VInterpTo(PendingDisplacement, FVector::ZeroVector, T, 8.0);
        if (!IsNegligible(PendingDisplacement))
        {
            MoveAgentTo(GetMoveLocation() + PendingDisplacement * T);
        }
        return;
    }

    const FVector Here = GetMoveLocation();
    const FVector Guidance = bGuided ? GuidanceOffset : FVector::ZeroVector;
    // The addition binds tighter than the conditional, so the guidance offset shifts the hold
    // point and the move target but not the steer point.
    FVector Target = bSteering ? SteerPoint : (bHolding ? HoldPoint : MoveTarget) + Guidance;
    double Distance = (Target - Here).Size2D();
    // Reaching the hold point ends the hold, and the same step carries on towards the move target
    // if there is one. The local bHolding is cleared too, so that the speed chosen below is no
    // longer the hold speed.
    if (bHolding && !bSteering && Distance <= ArrivalRadiusCm)
    {
        HoldSeconds = 0.0f;
        bHolding = false;
        if (!bHasMoveTarget)
        {
            Velocity = FVector::ZeroVector;
            PendingDisplacement = FVector::ZeroVector;
            return;
        }
        Target = MoveTarget + Guidance;
        Distance = (Target - Here).Size2D();
    }
    if (Distance <= ArrivalRadiusCm)
    {
        // Reaching a steer point ends only the detour, and the next step resumes the hold or the
        // move target. Reaching the move target clears the guidance and hold state with it. Either
        // way the agent stays put for this step.
        if (bSteering)
        {
            SteerSeconds = 0.0f;
            SteerSpeedMultiplier = 1.0f;
        }
        else
        {
            bHasMoveTarget = false;
            Velocity = FVector::ZeroVector;
            GuidanceSeconds = 0.0f;
            HoldSeconds = 0.0f;
            GuidanceSpeedMultiplier = 1.0f;
            HoldSpeedCmPerSec = 0.0f;
        }
        return;
    }

    // Distance is above the arrival radius here, so the division cannot meet zero.
    const FVector Direction = FVector(Target.X - Here.X, Target.Y - Here.Y, 0.0) / Distance;
    const double Multiplier = bSteering ? SteerSpeedMultiplier : (bGuided ? GuidanceSpeedMultiplier : 1.0);
    // The hold speed replaces the normal speed only when it is above zero, and the multipliers
    // apply to either. A hold speed of 200 with a guidance multiplier of 1.5 and a SpeedScale of 1
    // gives 300.
    const double Speed = bHolding && HoldSpeedCmPerSec > 0.0f ? HoldSpeedCmPerSec : MovementSpeedCmPerSec;
    const FVector Desired = Direction * (Speed * Multiplier * SpeedScale);
    const bool bVehicle = AgentKind == EVertigyroGroundAgentKind::Vehicle;
    // Vehicles gain and lose speed more slowly than walkers: in a step of 0.1 s a vehicle closes
    // 30 percent of the gap to the desired velocity, a pedestrian 90 percent.
    Velocity = FMath::VInterpTo(Velocity, Desired, T, bVehicle ? 3.0 : 9.0);
    const FVector Delta = (PendingDisplacement + Velocity) * T;

    const FRotator Current = GetMoveRotation();
    // The agent turns towards its target rather than along its present velocity, and by no more
    // than TurnRateDegPerSec allows: at 180 degrees per second, a step of 0.05 s turns it by at
    // most 9 degrees.
    const FRotator Facing(0.0, FMath::RadiansToDegrees(std::atan2(Direction.Y, Direction.X)), 0.0);
    FRotator NewRotation = FMath::RInterpConstantTo(Current, Facing, T, TurnRateDegPerSec);
    if (bVehicle)
    {
        float Ahead = static_cast<float>(Here.Z);
        float Behind = static_cast<float>(Here.Z);
        double RoadPitch = 0.0;
        // Both probes must find road, otherwise the vehicle eases back to level. They lie 120 cm
        // apart, so a road 12 cm higher ahead than behind gives a pitch of about 5.7 degrees.
        if (GetWalkSurfaceHeight(Here + Direction * PitchProbeReachCm, Ahead) &&
            GetWalkSurfaceHeight(Here - Direction * PitchProbeReachCm, Behind))
        {
            RoadPitch = FMath::RadiansToDegrees(std::atan2(Ahead - Behind, 2.0 * PitchProbeReachCm));
        }
        // Pitch is eased separately from the old value because Facing has zero pitch, and the
        // constant-rate turn above would pull a vehicle on a slope back to level.
        NewRotation.Pitch =
            FMath::RInterpTo(FRotator(Current.Pitch, 0.0, 0.0), FRotator(RoadPitch, 0.0, 0.0), T, 24.0).Pitch;
    }
    // A walker on a straight leg keeps its facing; the root then moves without a new rotation.
    if (NewRotation.Equals(Current, UnchangedRotationDeg))
    {
        MoveAgentTo(Here + Delta);
    }
    else
    {
        MoveAgentTo(Here + Delta, NewRotation);
    }
    PendingDisplacement = FMath::VInterpTo(PendingDisplacement, FVector::ZeroVector, T, 8.0);
}

// Gives the height at which the agent's centre rests, not the ground itself: ground plus half
// height plus 1 cm, so ground at 100 and a half height of 90 give 191. Vehicles use the road
// surface; pedestrians use a downward trace, with the terrain height as fallback. On failure
// OutGroundPoint is left untouched.
bool AVertigyroGroundAgent::TraceGroundBelow(FVector& OutGroundPoint)
{
    UWorld* const World = GetWorld();
    if (!World || !CollisionComponent)
    {
        return false;
    }
    const FVector Here = GetMoveLocation();
    const double HalfHeight = GetCapsuleHalfHeight();
    const double Feet = Here.Z - HalfHeight;
    if (AgentKind == EVertigyroGroundAgentKind::Vehicle)
    {
        float Height = 0.0f;
        if (!GetWalkSurfaceHeight(Here, Height))
        {
            return false;
        }
        OutGroundPoint = FVector(Here.X, Here.Y, Height + HalfHeight + 1.0);
        return true;
    }
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    float Terrain = 0.0f;
    const bool bTerrain = Traffic && Traffic->GetTerrainHeightAt(Here, Terrain);
    double StartZ = Here.Z + GroundProbeUpCm;
    if (bTerrain)
    {
        const int32 TileClass = Traffic->GetPeopleTileClassAt(Here);
        const bool bFlatClass = TileClass >= FirstNonWaterTileClass && TileClass <= LastFlatPeopleTileClass;
        const double Headroom = bFlatClass ? 0.0 : PedestrianGroundProbeSlopeHeadroomCm;
        // Starting from the higher of feet and terrain lets a person on a roof find the roof, and
        // one who has sunk below the terrain still be traced from above it. With feet at 500,
        // terrain at 100, a start margin of 50 and no headroom, the trace starts at 550.
        StartZ = FMath::Max(Feet + PedestrianGroundProbeStartAboveTerrainCm,
                            Terrain + PedestrianGroundProbeStartAboveTerrainCm + Headroom);
    }
    // Measured from the lower of feet and start, so that the trace reaches below both.
    const double EndZ = FMath::Min(Feet, StartZ) - GroundProbeDistanceCm;
    const FVector Start(Here.X, Here.Y, StartZ);
    const FVector End(Here.X, Here.Y, EndZ);
    const uint64 Revision = World->GetTraceChannelRevision(ECC_Camera);
    FGroundTraceMemo& Memo = GroundTraceMemo;
    // A person standing still would repeat the same trace, so the last result is reused while both
    // end points match exactly and the channel's revision is unchanged. A revision of zero forces
    // a new trace. Misses are remembered as well as hits.
    if (Revision == 0 || Revision != Memo.Revision || Start != Memo.Start || End != Memo.End)
    {
        FVector Impact = FVector::ZeroVector;
        const bool bBlocked = World->LineTraceBlockingPointByChannel(Impact, Start, End, ECC_Camera, GroundSnapQuery);
        Memo = FGroundTraceMemo{Start, End, Revision, bBlocked, Impact.Z};
    }
    if (Memo.bBlockingHit)
    {
        OutGroundPoint = FVector(Here.X, Here.Y, Memo.ImpactZ + HalfHeight + 1.0);
        return true;
    }
    if (bTerrain)
    {
        OutGroundPoint = FVector(Here.X, Here.Y, Terrain + HalfHeight + 1.0);
        return true;
    }
    return false;
}

// Finds the height of the surface at Point, which may lie away from the agent. InOutHeight is
// written only on success, so the caller's starting value survives a failure.
bool AVertigyroGroundAgent::GetWalkSurfaceHeight(const FVector& Point, float& InOutHeight)
{
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    UWorld* const World = GetWorld();
    const FVector Here = GetMoveLocation();
    if (AgentKind == EVertigyroGroundAgentKind::Vehicle)
    {
        float Road = 0.0f;
        bool bElevated = false;
        if (!Traffic || !Traffic->GetRoadSurfaceHeight(this, Point, Road, bElevated))
        {
            return false;
        }
        InOutHeight = Road;
        // On an elevated road the reported height is only a first estimate, and a trace looks for
        // the deck mesh actually there.
        if (bElevated && World)
        {
            FHitResult Hit;
            const FVector Start(Point.X, Point.Y, Here.Z + GroundProbeUpCm);
            const FVector End(Point.X, Point.Y, Road - GroundProbeDistanceCm);
            if (World->LineTraceSingleByChannel(Hit, Start, End, ECC_Camera, RoadDeckQuery) && Hit.bBlockingHit)
            {
                const AUrbanexCityActor* const City = Traffic->GetCityActor();
                const bool bCityOwn = City && City->IsCityGeometryHit(Hit.GetComponent(), Hit.ImpactPoint);
                const double Offset = Hit.ImpactPoint.Z - Road;
                // A hit counts as the deck if it is not the city's own geometry and lies between
                // 10 cm below the reported road and the allowed offset above it. With the road at
                // 800, a hit at 785 is rejected and 800 stays.
                if (!bCityOwn && Offset >= -10.0 && Offset <= VehicleElevatedRoadMeshMaxOffsetCm)
                {
                    InOutHeight = static_cast<float>(Hit.ImpactPoint.Z);
                }
            }
        }
        return true;
    }
    if (!World)
    {
        return false;
    }
    const double Unit = Traffic ? Traffic->GetOriginalUnitScale() : 1.0;
    const double Feet = Here.Z - GetCapsuleHalfHeight();
    // The trace starts one climbable step plus a margin above the feet, so a roof or ledge higher
    // than that is not taken as the walking surface. The clamps keep negative settings from
    // putting the start below the feet.
    const double Top =
        Feet + FMath::Max(0.0, Unit * MaxStepClimbOriginalUnits) + FMath::Max(0.0f, PedestrianWalkProbeCeilingMarginCm);
    FVector Impact;
    if (World->LineTraceBlockingPointByChannel(Impact, FVector(Point.X, Point.Y, Top),
                                               FVector(Point.X, Point.Y, Feet - GroundProbeDistanceCm), ECC_Camera,
                                               WalkSurfaceQuery))
    {
        InOutHeight = static_cast<float>(Impact.Z);
        return true;
    }
    float Terrain = 0.0f;
    if (Traffic && Traffic->GetTerrainHeightAt(Point, Terrain))
    {
        InOutHeight = Terrain;
        return true;
    }
    return false;
}

// Puts the agent on the ground, or lets a pedestrian fall towards it. It works from
// GetMoveLocation, so inside a batch it sees the horizontal step already taken.
void AVertigyroGroundAgent::StepGroundSnap(float DeltaSeconds)
{
    // The start height is noted once, before this step lowers the agent, so that the landing can
    // measure the whole drop.
    if (bFallTracked && !bFallStartRecorded)
    {
        bFallStartRecorded = true;
        FallStartZ = static_cast<float>(GetMoveLocation().Z);
    }
    const double Gravity = FMath::Max(0.0f, GravityCmPerSec2);
    const double T = FMath::Max(0.0f, DeltaSeconds);
    const bool bPedestrian = AgentKind == EVertigyroGroundAgentKind::Pedestrian;
    FVector Ground;
    const bool bGround = TraceGroundBelow(Ground);
    const FVector Here = GetMoveLocation();
    const auto Land = [this](double GroundZ)
    {
        if (bFallTracked)
        {
            // The landing may move or carry the person itself; it starts from where the fall ended.
            CommitPendingMove();
            // Both heights are those of the agent's centre, so their difference is the distance
            // fallen: from 691 down to a resting height of 191 is 500. Ground above the starting
            // point counts as no fall.
            LandFromFall(static_cast<float>(FMath::Max(0.0, FallStartZ - GroundZ)));
        }
    };
    if (bGround && bPedestrian && Here.Z > Ground.Z + 1.0)
    {
        // The speed is updated before the position. With gravity 980 and a step of 0.1 s, the
        // first step reaches -98 and lowers the person by 9.8 cm. A step that would pass the
        // ground ends exactly on it.
        FallSpeed -= static_cast<float>(Gravity * T);
        double NewZ = Here.Z + FallSpeed * T;
        if (NewZ <= Ground.Z)
        {
            FallSpeed = 0.0f;
            NewZ = Ground.Z;
        }
        MoveAgentTo(FVector(Here.X, Here.Y, NewZ));
        if (NewZ <= Ground.Z + 1.0)
        {
            Land(Ground.Z);
        }
        return;
    }
    // A vehicle is set on the road at once from whatever height. A pedestrian gets here when at
    // most 1 cm above its resting height or below it, which also lifts one who has sunk in.
    if (bGround)
    {
        FallSpeed = 0.0f;
        MoveAgentTo(Ground);
        Land(Ground.Z);
        return;
    }
    // A vehicle with no road beneath it keeps its height instead of falling.
    if (!bPedestrian)
    {
        return;
    }
    FallSpeed -= static_cast<float>(Gravity * T);
    const FVector Fallen(Here.X, Here.Y, Here.Z + FallSpeed * T);
    MoveAgentTo(Fallen);
    // A fall with nothing below would grow without limit; the world's floor ends it.
    UWorld* const World = GetWorld();
    // The hidden check makes this happen once; otherwise the falling person would have its life
    // span set anew every step.
    if (World && !IsHidden() && Fallen.Z - GetCapsuleHalfHeight() < World->KillZ)
    {
        SetActorHiddenInGame(true);
        SetLifeSpan(1.0f);
    }
}

// Stops a pedestrian from passing through walls by sweeping a capsule from the last accepted
// location to the present one. It has to run after the movement it checks.
void AVertigyroGroundAgent::ContainPedestrianAgainstWalls()
{
    if (AgentKind != EVertigyroGroundAgentKind::Pedestrian || !bUseGeometryStepSweep || !CollisionComponent)
    {
        return;
    }
    UWorld* const World = GetWorld();
    if (!World)
    {
        return;
    }
    if (bHeldAsBody || bCarried || IsValid(Carrier.Get()) || Person.Attributes[AttributeBusyWithOtherMotion] != 0)
    {
        // Forgetting the location while something else moves the person prevents a sweep from the
        // pick-up point to the release point. The first call afterwards only records where the
        // person stands.
        bHasLastSafeLocation = false;
        return;
    }
    FVector Here = GetMoveLocation();
    if (!bHasLastSafeLocation)
    {
        LastSafeLocation = Here;
        bHasLastSafeLocation = true;
        return;
    }
    const double Moved = (Here - LastSafeLocation).Size2D();
    // The safe location is not updated for so small a move, so slow creeping adds up until it
    // passes half a centimetre and is swept.
    if (Moved <= 0.5)
    {
        return;
    }
    // A longer jump is taken as a deliberate placement: it is not swept, and the new location
    // becomes the safe one.
    if (Moved < FMath::Max(0.5f, WallContainmentMaxStepCm))
    {
        const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
        const double Unit = Traffic ? Traffic->GetOriginalUnitScale() : 1.0;
        const double HalfHeight = GetCapsuleHalfHeight();
        const double FullHeight = 2.0 * HalfHeight;
        // The sweep leaves out the part of the body that could step over an obstacle, at most 35
        // percent of the height. With a height of 180 and a climb of 40, the capsule has a half
        // height of 70 and covers 40 to 180 above the feet.
        const double Step = FMath::Min(FMath::Max(0.0, Unit * MaxStepClimbOriginalUnits), 0.35 * FullHeight);
        const double Radius = FMath::Max(
            1.0, static_cast<double>(GetCapsuleRadius() * FMath::Clamp(PedestrianStepSweepRadiusScale, 0.1f, 1.0f)));
        // A capsule cannot be shorter than its two round ends, so its half height is kept at or
        // above the radius.
        const double SweepHalfHeight = FMath::Max(FMath::Max(FullHeight - Step, 1.0) / 2.0, Radius);
        const double SweepZ = Here.Z - HalfHeight + Step + SweepHalfHeight;
        FHitResult Hit;
        if (World->SweepSingleByChannel(
                Hit, FVector(LastSafeLocation.X, LastSafeLocation.Y, SweepZ), FVector(Here.X, Here.Y, SweepZ),
                FQuat::Identity, ECC_Camera,
                FCollisionShape::MakeCapsule(static_cast<float>(Radius), static_cast<float>(SweepHalfHeight)),
                WallContainmentQuery) &&
            Hit.IsValidBlockingHit())
        {
            // The person stops where the swept capsule touched, at its present height. The
            // behaviour's step is cancelled too, as it would push into the wall again on the next
            // step.
            Here = FVector(Hit.Location.X, Hit.Location.Y, Here.Z);
            MoveAgentTo(Here);
            Velocity.X = 0.0;
            Velocity.Y = 0.0;
            PendingDisplacement = FVector::ZeroVector;
            StepVelocity = FVector::ZeroVector;
            StepSeconds = 0.0f;
        }
    }
    LastSafeLocation = Here;
}

// Keeps a person inside a square around its post and lifts it back after a fall. Returns true only
// when it moved the person. PostCentre.Z is compared with the feet, so it is the height of the
// floor.
bool AVertigyroGroundAgent::ContainAtRoofPost()
{
    if (!bPostActive || bHeldAsBody || bCarried || IsValid(Carrier.Get()) || PostRadiusCm <= 0.0f)
    {
        return false;
    }
    const FVector Here = GetMoveLocation();
    // Someone this far away has left the post, so the post is given up rather than the person
    // pulled back.
    if ((Here - PostCentre).Size2D() > 2.0 * PostRadiusCm)
    {
        bPostActive = false;
        return false;
    }
    // Taking off the capsule radius keeps the whole body inside: a post radius of 300 and a
    // capsule radius of 40 let the centre move 260 along each axis.
    const double HalfSize = FMath::Max(1.0f, PostRadiusCm - GetCapsuleRadius());
    const double HalfHeight = GetCapsuleHalfHeight();
    FVector Corrected(FMath::Clamp(Here.X, PostCentre.X - HalfSize, PostCentre.X + HalfSize),
                      FMath::Clamp(Here.Y, PostCentre.Y - HalfSize, PostCentre.Y + HalfSize), Here.Z);
    if (Here.Z - HalfHeight < PostCentre.Z - HospitalRoofPostFallToleranceCm)
    {
        Corrected.Z = PostCentre.Z + HalfHeight + 1.0;
    }
    const FVector Change = Corrected - Here;
    if (std::abs(Change.X) <= 0.5 && std::abs(Change.Y) <= 0.5 && std::abs(Change.Z) <= 0.5)
    {
        return false;
    }
    // Falling and walking speeds are dropped, as they would carry the person straight out again.
    FallSpeed = 0.0f;
    StepVelocity = FVector::ZeroVector;
    StepSeconds = 0.0f;
    Velocity = FVector::ZeroVector;
    PendingDisplacement = FVector::ZeroVector;
    MoveAgentTo(Corrected);
    return true;
}

bool AVertigyroGroundAgent::IsStandingInWater() const
{
    if (AgentKind != EVertigyroGroundAgentKind::Pedestrian)
    {
        return false;
    }
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    const AUrbanexCityActor* const City = Traffic ? Traffic->GetCityActor() : nullptr;
    if (!City)
    {
        return false;
    }
    const FVector Here = GetMoveLocation();
    float Height = 0.0f;
    uint8 TileClass = 0;
    // The height test keeps someone on a bridge over water dry. With the surface at 100, feet at
    // 130 are in the water and feet at 150 are not.
    return City->SampleGroundAtLocation(Here, Height, TileClass) && TileClass < FirstNonWaterTileClass &&
           Height + 40.0 >= Here.Z - GetCapsuleHalfHeight();
}

void AVertigyroGroundAgent::StepWaterSubmerge(float DeltaSeconds)
{
    // The fraction of the full sinking done in this step: 0.1 s out of 0.5 s gives 0.2, so it
    // takes five steps. A setting near zero sinks or raises the person in one step.
    const float Step = WaterSubmergeLerpSeconds > 0.0001f ? DeltaSeconds / WaterSubmergeLerpSeconds : 1.0f;
    SubmergeAlpha = FMath::Clamp(SubmergeAlpha + (IsStandingInWater() ? Step : -Step), 0.0f, 1.0f);
    float Depth = 0.0f;
    if (SubmergeAlpha > 0.0f)
    {
        const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
        const AUrbanexCityActor* const City = Traffic ? Traffic->GetCityActor() : nullptr;
        const float Wave = City ? City->GetWaterSurfaceHeight(GetMoveLocation()) : 0.0f;
        // With a wave height of 5 and a half height of 90 the full depth is -85, and half way
        // through it is -42.5. Only the visual is lowered; the root stays where it is.
        Depth = (Wave - GetCapsuleHalfHeight()) * SubmergeAlpha;
    }
    if (std::abs(Depth - SubmergeDepthCm) > 1e-8f)
    {
        SubmergeDepthCm = Depth;
        SetVisualOffset(VisualOffset);
    }
}

// The caller's offset and the water depth are stored separately and added here, so neither
// overwrites the other. An offset containing NaN is ignored and the previous one stays.
void AVertigyroGroundAgent::SetVisualOffset(const FVector& Offset)
{
    if (Offset.ContainsNaN())
    {
        return;
    }
    VisualOffset = Offset;
    if (VisualRoot)
    {
        VisualRoot->SetRelativeLocation(VisualOffset + FVector(0.0, 0.0, SubmergeDepthCm));
    }
}

// Plays a voice loop while the person walks within earshot, and stops it when the pace is zero or
// less, the listener is too far away or there is no audio subsystem.
void AVertigyroGroundAgent::UpdateWalkVoiceLoop(int32 Pace)
{
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this);
    const bool bNear =
        Audio && Pace > 0 && FVector::Dist(Audio->GetListenerLocation(), GetMoveLocation()) <= WalkLoopRadiusCm;
    if (!bNear)
    {
        StopWalkVoiceLoop();
        return;
    }
    // The playback frequency rises by 500 for each unit of pace, so a pace of 3 gives 12000.
    const int32 Frequency = Pace * 500 + 10500;
    const int32 Group = Person.Attributes[VertigyroBehaviorAttribute::VoiceGroup];
    UAudioComponent* const Loop = WalkVoiceLoop.Get();
    if (Loop && Loop->IsPlaying())
    {
        // A loop already playing only has its pitch changed, since starting it anew each step
        // would restart the sound.
        Audio->ApplyVoicePitch(Loop, Group, Frequency);
        return;
    }
    WalkVoiceLoop = Audio->PlayAttachedVoiceLoop(Group, GetRootComponent(), Frequency, WalkLoopRadiusCm, 1.0f);
}

void AVertigyroGroundAgent::StopWalkVoiceLoop()
{
    if (UAudioComponent* Loop = WalkVoiceLoop.Get())
    {
        if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
        {
            Audio->StopAttachedVoiceLoop(Loop);
        }
        else
        {
            // With no subsystem to ask, the component is stopped directly. The reference is
            // cleared in either case.
            Loop->Stop();
        }
    }
    WalkVoiceLoop.Reset();
}
