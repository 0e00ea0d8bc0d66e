// Knocked-down people: thrown by a strike, tumbling, settling flat, lying a while and getting up,
// or wading ashore from water.
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Collision/CollisionShape.h"
#include "Collision/Queries/HitResult.h"
#include "Core/Console/AutoConsoleVariable.h"
#include "Core/Math/MathUtility.h"
#include "Ground/Faces/VertigyroAgentGround.h"
#include "OriginalAssets/PrivAnimFigureMesh.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "World/Components/SceneComponent.h"
#include "World/Components/ShapeComponent.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;

// StartKnockdown reads this at the moment of the strike, so a change affects the next throw and
// not a body already in the air. A negative or non-finite setting counts as 0, which leaves no
// launch, and the strike is then refused.
TAutoConsoleVariable<float> CVarKnockdownLaunchScale(
    "Vertigyro.Knockdown.LaunchScale", 0.7f,
    "How hard a strike throws a pedestrian, as a multiplier over the tuned gains. Scales the whole launch - forward, "
    "sideways and up together - so the arc keeps its shape and only its size changes. The strike stays proportional "
    "to the striker's speed at any setting. Shared by cars and the helicopter.");

// Multiplies only the vertical gain, after LaunchScale has been applied. StartKnockdown turns a
// negative or non-finite value into 0.
TAutoConsoleVariable<float> CVarKnockdownUpwardScale(
    "Vertigyro.Knockdown.UpwardScale", 1.0f,
    "How steep a CAR's throw is: a multiplier on the upward part of the launch alone, applied on top of LaunchScale. "
    "Above 1 pops them up and drops them short; below 1 skims them down the road. 0 is a purely horizontal shove "
    "with no air under it at all.");

TAutoConsoleVariable<float> CVarKnockdownHelicopterUpwardScale(
    "Vertigyro.Knockdown.HelicopterUpwardScale", 0.4f,
    "How steep the HELICOPTER's throw is - the airframe's own replacement for UpwardScale, applied on top of "
    "LaunchScale. Separate from the car's because the aircraft is several times a car's speed and the same number "
    "does not suit both.");

// GetHelicopterKnockdownMinSpeed hands this value out. KnockedDownByHelicopter does not compare
// speeds itself, so the caller has to apply the threshold before striking.
TAutoConsoleVariable<float> CVarKnockdownHelicopterMinSpeed(
    "Vertigyro.Knockdown.HelicopterMinSpeed", 0.0f,
    "Ground speed in cm/s below which the helicopter knocks nobody down, however close the airframe gets. This is "
    "what makes landing, hovering and taxiing among people safe; the aircraft has to actually be flying through "
    "them. Horizontal speed only, so a vertical descent onto somebody never launches them.");

// Maps a draw of 0..32767 onto -0.3..0.3.
constexpr float AxisJitterPerDraw = 1.8311106e-5f;
// Subtracted after scaling to centre the range: a draw of 0 gives -0.3, 16384 gives about 0 and
// 32767 gives about 0.3.
constexpr float AxisJitterOffset = 0.3f;
// 1 / 0.18 s: the settle blend is complete after 0.18 s.
constexpr float SettleBlendRate = 5.5555553f;
constexpr float WadeArrivalCm = 75.0f;
// Feet up to this far above the water surface still count as landing in it.
constexpr float WaterLandingMarginCm = 40.0f;
// Tile classes 0 to 9 pass the water test on landing; 10 and above are treated as dry whatever the
// water height.
constexpr int32 FirstNonWaterTileClass = 10;
// Keeps each bounce losing at least 5% of its speed along the normal, even if the restitution
// property is set to 1 or more.
constexpr float MaxRestitution = 0.95f;
constexpr int32 KnockdownVoiceGroup = 31;

// Turns NaN and infinity into 0, so a bad velocity, console value or frame time cannot spread into
// the actor's location or the timers.
float Finite(float Value)
{
    return FMath::IsFinite(Value) ? Value : 0.0f;
}

// Returns a unit axis for the quaternion. An axis shorter than 0.01 (squared length under 0.0001)
// has no reliable direction and becomes the Y axis, which also avoids dividing by zero.
FVector NormalisedTumbleAxis(const FVector& Axis)
{
    const double Squared = Axis.SizeSquared();
    if (Squared < 0.0001)
    {
        return FVector(0.0, 1.0, 0.0);
    }
    return Squared == 1.0 ? Axis : Axis / std::sqrt(Squared);
}

FQuat TumbleRotation(const FVector& Axis, float AngleDegrees)
{
    return FQuat(NormalisedTumbleAxis(Axis), FMath::DegreesToRadians(static_cast<double>(AngleDegrees)));
}
} // namespace

float AVertigyroGroundAgent::GetHelicopterKnockdownMinSpeed()
{
    return CVarKnockdownHelicopterMinSpeed.GetValueOnGameThread();
}

// Gate for every knockdown. Requiring phase None means a second strike during a knockdown is
// refused, so it cannot overwrite the saved clip and behaviour flags with the knocked-down ones.
bool AVertigyroGroundAgent::IsFreeAmbientPedestrian()
{
    return AgentKind == EVertigyroGroundAgentKind::Pedestrian && !IsActorBeingDestroyed() && !IsHidden() &&
           KnockdownPhase == EVertigyroKnockdownPhase::None && !bHeldAsBody && !bCarried && !IsValid(Carrier.Get()) &&
           !bFollowing && !bFallTracked && Person.Attributes[Attribute::Present] != 0;
}

bool AVertigyroGroundAgent::KnockedDownByCar(AActor* Striker, const FVector& StrikeVelocity)
{
    return StartKnockdown(Striker, StrikeVelocity, CVarKnockdownUpwardScale.GetValueOnGameThread());
}

bool AVertigyroGroundAgent::KnockedDownByHelicopter(AActor* Striker, const FVector& StrikeVelocity)
{
    // Someone reaching for the helicopter or its rope, held, posted or carrying is left alone.
    const bool bReachingForHelicopter =
        Person.bHasSelection && (Person.bSelectionIsRopeEnd || IsSelectionHelicopter(Person));
    if (bReachingForHelicopter || HoldSeconds > 0.0f || bSpawnedForEvent || bHospitalPost || bPostActive ||
        IsCarryingPerson())
    {
        return false;
    }
    return StartKnockdown(Striker, StrikeVelocity, CVarKnockdownHelicopterUpwardScale.GetValueOnGameThread());
}

// Turns the striker's horizontal velocity into a launch, saves what the agent was doing, stops it
// and enters Airborne. StepKnockdown then drives the phases, and EndKnockdown puts the saved state
// back. Returns false, with nothing changed, if the agent is not free or the launch comes out as
// zero.
bool AVertigyroGroundAgent::StartKnockdown(AActor* Striker, const FVector& StrikeVelocity, float UpwardScale)
{
    if (!IsFreeAmbientPedestrian())
    {
        return false;
    }
    // The launch is worked in single precision throughout.
    const float StrikeX = Finite(static_cast<float>(StrikeVelocity.X));
    const float StrikeY = Finite(static_cast<float>(StrikeVelocity.Y));
    // Only horizontal speed counts; the vertical part of the strike is ignored. At 0.0001 or less
    // there is no direction to normalise, so Launch stays zero.
    const float Length = std::sqrt(StrikeX * StrikeX + StrikeY * StrikeY);
    FVector Launch = FVector::ZeroVector;
    if (Length > 0.0001f)
    {
        const float Scale = std::max(Finite(CVarKnockdownLaunchScale.GetValueOnGameThread()), 0.0f);
        const float ForwardX = StrikeX / Length;
        const float ForwardY = StrikeY / Length;
        const float LeftX = -ForwardY;
        const float LeftY = ForwardX;
        const FVector Here = GetActorLocation();
        const FVector From = IsValid(Striker) ? Striker->GetActorLocation() : Here;
        // Signed distance of the person from the striker's line of travel. For a strike along +X
        // with the person 50 cm further along +Y, Left is (0, 1), Across is 50 and Side is +1, so
        // the sideways push leads away from the striker's path. Without a valid striker Across is
        // 0 and Side defaults to +1.
        const float Across = static_cast<float>(Here.X - From.X) * LeftX + static_cast<float>(Here.Y - From.Y) * LeftY;
        const float Side = Across >= 0.0f ? 1.0f : -1.0f;
        const float Forward = std::max(Scale * KnockdownForwardGain, 0.0f) * Length;
        const float Lateral = std::max(Scale * KnockdownLateralGain, 0.0f) * Length * Side;
        const float Up = std::max(Scale * KnockdownVerticalGain * std::max(Finite(UpwardScale), 0.0f), 0.0f) * Length;
        Launch = FVector(Forward * ForwardX + Lateral * LeftX, Forward * ForwardY + Lateral * LeftY, Up);
    }
    // This test must stay ahead of the assignments below, so that a refused strike leaves the
    // agent walking as before.
    if (Launch.GetAbsMax() <= 0.0001)
    {
        return false;
    }

    // These three saves must come before the lines that overwrite the same fields. EndKnockdown
    // reads them to resume the behaviour, the frozen state and the clip.
    bBehaviorWasRunning = bBehaviorRunning;
    bFrozenBeforeKnockdown = bMotionFrozen;
    SavedClip = DesiredClip;
    bMotionFrozen = false;
    bBehaviorRunning = false;
    // Drops leftover steps, targets, guidance and holds, so that none of the earlier walking is
    // carried into the flight.
    StepVelocity = FVector::ZeroVector;
    StepSeconds = 0.0f;
    Velocity = FVector::ZeroVector;
    PendingDisplacement = FVector::ZeroVector;
    FallSpeed = 0.0f;
    bHasMoveTarget = false;
    GuidanceSpeedMultiplier = 1.0f;
    GuidanceSeconds = 0.0f;
    HoldSeconds = 0.0f;
    HoldSpeedCmPerSec = 0.0f;
    SteerSeconds = 0.0f;
    StopWalkVoiceLoop();
    bHasLastSafeLocation = false;
    ReactionSource = Striker;

    KnockdownVelocity = Launch;
    bLandedInWater = false;

    // Rotating the horizontal launch by 90 degrees gives the axis for an end-over-end tumble: a
    // launch along +X gives (0, 1, 0). A launch with almost no horizontal part keeps the default Y
    // axis.
    const float AcrossX = static_cast<float>(-Launch.Y);
    const float AcrossY = static_cast<float>(Launch.X);
    const float AcrossSquared = AcrossX * AcrossX + AcrossY * AcrossY;
    FVector Perpendicular(0.0, 1.0, 0.0);
    if (AcrossSquared >= 1e-8f)
    {
        const float AcrossLength = std::sqrt(AcrossSquared);
        Perpendicular = FVector(AcrossX / AcrossLength, AcrossY / AcrossLength, 0.0);
    }
    // Tilts the axis by up to 0.3 on X and Y so that bodies do not all tumble alike. Z stays 0,
    // which keeps the axis horizontal.
    const float JitterY = static_cast<float>(FMath::Rand()) * AxisJitterPerDraw - AxisJitterOffset;
    const float JitterX = static_cast<float>(FMath::Rand()) * AxisJitterPerDraw - AxisJitterOffset;
    const FVector Axis(Perpendicular.X + JitterX, Perpendicular.Y + JitterY, 0.0);
    TumbleAxis = Axis.SizeSquared() < 0.0001 ? FVector(0.0, 1.0, 0.0) : Axis.GetSafeNormal();

    TumbleAngle = 0.0f;
    SettleAngle = 90.0f;
    const float Spin = FMath::Rand() < 16384 ? -1.0f : 1.0f;
    // Harder throws spin faster, because the rate grows with the full launch speed, upward part
    // included. With a gain of 0.5, a launch of 500 cm/s turns 250 degrees a second, in a
    // direction picked by the draw above.
    TumbleRate = static_cast<float>(Launch.Size()) * std::max(KnockdownSpinDegreesPerSecondPerSpeed, 0.0f) * Spin;

    // DesiredClip is set even when no figure is built; only the playback depends on the figure.
    DesiredClip = "Whoa";
    if (bFigureBuilt)
    {
        PlayClipByName("Whoa");
    }
    PlayVoice(KnockdownVoiceGroup, true, false, true);
    EnterKnockdownPhase(EVertigyroKnockdownPhase::Airborne);
    return true;
}

// Switches phase, restarts the timer so that each time limit counts from the phase's own start,
// and does the entry work. Entering WadeToShore without a reachable shore tile ends the knockdown
// at once, so KnockdownPhase may already be None when this returns.
void AVertigyroGroundAgent::EnterKnockdownPhase(EVertigyroKnockdownPhase Phase)
{
    KnockdownPhase = Phase;
    KnockdownTimer = 0.0f;
    switch (Phase)
    {
    case EVertigyroKnockdownPhase::Settle:
        KnockdownVelocity = FVector::ZeroVector;
        // The odd multiple of 90 nearest the tumble: on the back or the front.
        SettleAngle = std::floor((TumbleAngle - 90.0f) / 180.0f + 0.5f) * 180.0f + 90.0f;
        break;
    case EVertigyroKnockdownPhase::Prone:
        KnockdownVelocity = FVector::ZeroVector;
        // Takes the tumble rotation and the sink off the visual root before the next clip plays,
        // so that the clip is not shown turned over by the settle pose.
        ResetKnockdownPose();
        DesiredClip = "Inju";
        if (bFigureBuilt)
        {
            PlayClipByName("Inju");
        }
        break;
    case EVertigyroKnockdownPhase::WadeToShore:
    {
        KnockdownVelocity = FVector::ZeroVector;
        ResetKnockdownPose();
        DesiredClip.clear();
        const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
        int32 TileX = -1;
        int32 TileY = -1;
        int32 ShoreX = -1;
        int32 ShoreY = -1;
        FVector Shore;
        // Each call feeds the next: the agent's tile, then a free tile near it, then that tile's
        // world position. The order of the && chain matters, and Shore is used only if all of them
        // succeed.
        if (Traffic && Traffic->WorldToTile(GetActorLocation(), TileX, TileY) &&
            Traffic->FindFreeTileNear(TileX, TileY, ShoreX, ShoreY) && Traffic->TileToWorld(ShoreX, ShoreY, Shore))
        {
            HoldSeconds = 0.0f;
            MoveTarget = Shore;
            HoldSpeedCmPerSec = 0.0f;
            bHasMoveTarget = true;
        }
        else
        {
            // With nowhere to wade to, the agent gets up where it is instead of waiting for a
            // target that was never set.
            EndKnockdown(true);
        }
        break;
    }
    default:
        break;
    }
}

// Advances the current phase by one tick. Returns true while the knockdown holds the agent
// (Airborne, Settle, Prone), and false when there is no knockdown, when it has just ended or when
// the agent is wading towards its move target.
bool AVertigyroGroundAgent::StepKnockdown(float DeltaSeconds)
{
    if (KnockdownPhase == EVertigyroKnockdownPhase::None)
    {
        return false;
    }
    DeltaSeconds = Finite(DeltaSeconds);
    UpdateVoiceLocation();
    KnockdownTimer += DeltaSeconds;

    EVertigyroKnockdownPhase Next = EVertigyroKnockdownPhase::None;
    switch (KnockdownPhase)
    {
    case EVertigyroKnockdownPhase::Airborne:
        StepKnockdownFlight(DeltaSeconds);
        if (bFigureBuilt && ClipFrameCount > 1)
        {
            // ClipClock counts in frames, not seconds, and the modulo loops the clip. At 10 frames
            // a second, 0.35 s gives 3.5, so frame 3 is shown. Sections are switched only when the
            // frame number changes.
            ClipClock += std::max(FigureFrameRate, 0.1f) * DeltaSeconds;
            const int32 Frame = static_cast<int32>(std::floor(ClipClock)) % ClipFrameCount;
            if (Frame != ClipFrame)
            {
                ClipFrame = Frame;
                ShowFigureFrameSections(OriginalMeshComponent, ClipFrameCount, ClipFrame, FrameSections > 1);
            }
        }
        // The phase is tested again because StepKnockdownFlight may have entered Settle in this
        // same tick. The time limit stops a body that never comes to rest; as no landing was
        // recorded for it, the water check is made here.
        if (KnockdownPhase == EVertigyroKnockdownPhase::Airborne && KnockdownTimer >= KnockdownMaxFlightSeconds)
        {
            bLandedInWater = IsStandingInWater();
            EnterKnockdownPhase(EVertigyroKnockdownPhase::Settle);
        }
        return true;
    case EVertigyroKnockdownPhase::Settle:
        // A negative duration counts as 0 and skips the phase. A duration under 0.18 s cuts the
        // blend off before the body is flat.
        if (KnockdownTimer < std::max(KnockdownSettleSeconds, 0.0f))
        {
            const float Blend = std::clamp(KnockdownTimer * SettleBlendRate, 0.0f, 1.0f);
            // Starts from the frozen TumbleAngle, so there is no jump on leaving the air. A body
            // stopped at 200 degrees has SettleAngle 270; after 0.09 s Blend is 0.5 and it shows
            // 235. The nearest flat angle is at most 90 degrees away.
            const float Angle = (SettleAngle - TumbleAngle) * Blend + TumbleAngle;
            SetVisualRotation(TumbleRotation(TumbleAxis, Angle), Blend);
            if (bSnapToGround)
            {
                StepGroundSnap(DeltaSeconds);
            }
            return true;
        }
        Next = bLandedInWater ? EVertigyroKnockdownPhase::WadeToShore : EVertigyroKnockdownPhase::Prone;
        break;
    case EVertigyroKnockdownPhase::Prone:
        if (KnockdownTimer < std::max(KnockdownProneSeconds, 0.0f))
        {
            if (bSnapToGround)
            {
                StepGroundSnap(DeltaSeconds);
            }
            return true;
        }
        Next = bLandedInWater ? EVertigyroKnockdownPhase::WadeToShore : EVertigyroKnockdownPhase::None;
        break;
    case EVertigyroKnockdownPhase::WadeToShore:
        // Wading ends on leaving the water, on coming within 75 cm of the target, or on running
        // out of time, so an unreachable shore cannot keep the agent in this phase.
        if (!IsStandingInWater() || IsNearMoveTarget(WadeArrivalCm) || KnockdownTimer >= KnockdownMaxWadeSeconds)
        {
            EndKnockdown(true);
        }
        return false;
    default:
        return false;
    }

    if (Next == EVertigyroKnockdownPhase::None)
    {
        EndKnockdown(true);
        return false;
    }
    EnterKnockdownPhase(Next);
    // Prone still holds the agent, so it reports true. After a switch to WadeToShore the result is
    // false.
    return Next == EVertigyroKnockdownPhase::Prone;
}

// One step of ballistic flight: gravity and spin, a sweep against obstacles, the move, then the
// landing test. It leaves the body Airborne after a bounce and enters Settle on water or once the
// body is slow enough.
void AVertigyroGroundAgent::StepKnockdownFlight(float DeltaSeconds)
{
    // Written as a negated comparison so that a NaN time step is rejected along with zero and
    // negative ones.
    if (!GetRootComponent() || !(DeltaSeconds > 0.0f))
    {
        return;
    }
    // Gravity is applied before the move, so the step uses the new velocity. With gravity 980 and
    // a 0.02 s step, an upward 200 cm/s becomes 180.4 and the body rises about 3.6 cm.
    KnockdownVelocity.Z -= std::max(GravityCmPerSec2, 0.0f) * DeltaSeconds;
    TumbleAngle += DeltaSeconds * TumbleRate;
    SetVisualRotation(TumbleRotation(TumbleAxis, TumbleAngle), 0.0f);

    const FVector Start = GetActorLocation();
    FVector End = Start + KnockdownVelocity * DeltaSeconds;
    UWorld* const World = GetWorld();
    if (World && CollisionComponent)
    {
        FHitResult Hit;
        // The sphere has the capsule's radius, but at least 1 cm. Hits that start in penetration
        // are ignored, so a body that begins the step overlapping something can still fly out of
        // it.
        if (World->SweepSingleByChannel(Hit, Start, End, FQuat::Identity, ECC_Camera,
                                        FCollisionShape::MakeSphere(std::max(GetCapsuleRadius(), 1.0f)),
                                        KnockdownSweepQuery) &&
            Hit.bBlockingHit && !Hit.bStartPenetrating)
        {
            // Stopping half a centimetre off the surface keeps the next sweep from starting in
            // contact with it.
            End = Hit.Location + Hit.ImpactNormal * 0.5;
            KnockdownVelocity =
                BounceVelocity(KnockdownVelocity, Hit.ImpactNormal, KnockdownRestitution, KnockdownTangentialFriction);
        }
    }
    SetActorLocation(End, false);

    FVector Ground;
    // Ground.Z is the height of the actor's centre when it stands on the ground, not of the
    // surface itself. If it is below End.Z the body is still in the air.
    if (!TraceGroundBelow(Ground) || Ground.Z < End.Z)
    {
        return;
    }
    SetActorLocation(FVector(End.X, End.Y, Ground.Z), false);
    FallSpeed = 0.0f;
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    const AUrbanexCityActor* const City = Traffic ? Traffic->GetCityActor() : nullptr;
    float WaterHeight = 0.0f;
    uint8 TileClass = 0;
    // Subtracting the half height gives the feet. With water at 100, a half height of 90 and
    // Ground.Z 225, the feet are at 135, within the limit of 140, so this is a water landing. A
    // deck well above the surface fails the test and is bounced on.
    if (City && City->SampleGroundAtLocation(Ground, WaterHeight, TileClass) && TileClass < FirstNonWaterTileClass &&
        Ground.Z - GetCapsuleHalfHeight() <= WaterHeight + WaterLandingMarginCm)
    {
        // Set before entering Settle, because the end of that phase reads it to choose between
        // wading and lying prone. A water landing does not bounce.
        bLandedInWater = true;
        EnterKnockdownPhase(EVertigyroKnockdownPhase::Settle);
        return;
    }
    KnockdownVelocity =
        BounceVelocity(KnockdownVelocity, FVector(0.0, 0.0, 1.0), KnockdownRestitution, KnockdownTangentialFriction);
    // Speed is tested after the bounce, so a fast landing gets further hops until restitution and
    // friction have used it up.
    if (KnockdownVelocity.Size() <= std::max(KnockdownRestSpeedCmPerSec, 0.0f))
    {
        EnterKnockdownPhase(EVertigyroKnockdownPhase::Settle);
    }
}

// Splits the velocity into a part along the surface, reduced by friction, and a part into it,
// reversed and scaled by restitution. For (300, 0, -400) on flat ground with restitution 0.3 and
// friction 0.4 the result is (180, 0, 120).
FVector AVertigyroGroundAgent::BounceVelocity(const FVector& Velocity, const FVector& Normal, float Restitution,
                                              float Friction)
{
    const FVector Unit = Normal.SizeSquared() < 1e-8 ? FVector::ZeroVector : Normal.GetSafeNormal();
    const float Into = static_cast<float>(FVector::DotProduct(Velocity, Unit));
    // A velocity already leading away from the surface is returned unchanged; reflecting it would
    // push the body back in. The same goes for a normal too short to give a direction.
    if (Unit.GetAbsMax() <= 0.0001 || !(Into < 0.0f))
    {
        return Velocity;
    }
    const FVector Tangent = (Velocity - Unit * Into) * (1.0f - std::clamp(Friction, 0.0f, 1.0f));
    return Tangent + Unit * (-std::clamp(Restitution, 0.0f, MaxRestitution) * Into);
}

// Turns and lowers only the visual root; the actor and its capsule stay upright. SinkBlend 1
// lowers it by half height minus radius: with 90 and 35 that is 55 cm, which brings the centre of
// a lying body to 35 cm above the ground.
void AVertigyroGroundAgent::SetVisualRotation(const FQuat& Rotation, float SinkBlend)
{
    const float Sink = std::max(GetCapsuleHalfHeight() - GetCapsuleRadius(), 0.0f) * std::clamp(SinkBlend, 0.0f, 1.0f);
    VisualOffset = FVector(0.0, 0.0, -Sink);
    // One move of the visual root for both, as a flying body turns every tick.
    if (VisualRoot)
    {
        VisualRoot->SetRelativeTransform(
            FTransform(Rotation, VisualOffset + FVector(0.0, 0.0, SubmergeDepthCm), VisualRoot->GetRelativeScale3D()));
    }
}

// Applies the pose again from the stored angles. In Settle it shows the finished flat pose rather
// than the current blend; in other phases it changes nothing.
void AVertigyroGroundAgent::ShowKnockdownPose()
{
    if (KnockdownPhase == EVertigyroKnockdownPhase::Airborne)
    {
        SetVisualRotation(TumbleRotation(TumbleAxis, TumbleAngle), 0.0f);
    }
    else if (KnockdownPhase == EVertigyroKnockdownPhase::Settle)
    {
        SetVisualRotation(TumbleRotation(TumbleAxis, SettleAngle), 1.0f);
    }
}

void AVertigyroGroundAgent::ResetKnockdownPose()
{
    SetVisualRotation(FQuat::Identity, 0.0f);
    const FRotator Rotation = GetActorRotation();
    // Yaw is kept, so the agent stays turned the way it was, and the actor is only touched if it
    // is really tilted.
    if (std::abs(Rotation.Pitch) > 1e-8 || std::abs(Rotation.Roll) > 1e-8)
    {
        SetActorRotation(FRotator(0.0, Rotation.Yaw, 0.0));
    }
}

// Counterpart of StartKnockdown: clears the knockdown state and restores the frozen flag, the clip
// and the behaviour. With bRestoreClip false DesiredClip is left alone, but the saved clip is
// still dropped.
void AVertigyroGroundAgent::EndKnockdown(bool bRestoreClip)
{
    KnockdownPhase = EVertigyroKnockdownPhase::None;
    KnockdownTimer = 0.0f;
    KnockdownVelocity = FVector::ZeroVector;
    TumbleAngle = 0.0f;
    TumbleRate = 0.0f;
    SettleAngle = 90.0f;
    bLandedInWater = false;
    ResetKnockdownPose();

    bHasMoveTarget = false;
    Velocity = FVector::ZeroVector;
    GuidanceSeconds = 0.0f;
    HoldSeconds = 0.0f;
    GuidanceSpeedMultiplier = 1.0f;
    HoldSpeedCmPerSec = 0.0f;
    bMotionFrozen = bFrozenBeforeKnockdown;

    if (bRestoreClip)
    {
        DesiredClip = SavedClip;
        if (!SavedClip.empty() && bFigureBuilt)
        {
            PlayClipByName(SavedClip);
        }
    }
    SavedClip.clear();

    if (bBehaviorWasRunning)
    {
        // An interrupted program resumes where it stood if its frames and the program map are
        // still there; otherwise a new behaviour is spawned.
        if (ProgramMap && bUseOriginalBehaviors && !Person.Frames.empty())
        {
            bBehaviorRunning = true;
        }
        else
        {
            SpawnBehavior();
        }
    }
    bBehaviorWasRunning = false;
    bFrozenBeforeKnockdown = false;

    // A rioter picks itself up facing its crowd again.
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    FVector Centre;
    int32 Direction = 0;
    // bBehaviorRunning is read after the restart above, so a rioter turns only if its behaviour
    // did resume. The crowd centre must be found before a direction to it can be worked out.
    if (AgentKind == EVertigyroGroundAgentKind::Pedestrian && MissionEventId != -1 &&
        Person.Attributes[Attribute::PersonState] == EVertigyroPersonState::Rioter && bBehaviorRunning && Traffic &&
        Traffic->GetEventCrowdCentre(MissionEventId, this, Centre) && GetDirectionToPoint(Centre, Direction))
    {
        // -1 matches none of the facings 0 to 7, so the remembered facing cannot equal the new
        // one.
        LastAppliedFacing = -1;
        Person.Attributes[Attribute::Facing] = static_cast<int16>(Direction & 7);
    }
}
