/*
 * Runs one ground agent, vehicle or pedestrian, from spawn to removal. The constructor builds a
 * capsule with a mesh and a proxy box under it; BeginPlay or ConfigureAgent then fits them to the
 * agent's kind. Tick counts down the timers written by the steering setters, settles whether the
 * agent is held, carried, knocked down or free, and lets only a free agent make its own move. The
 * setters turn away points with NaN and limit their numbers, so that movement reads bounded
 * values. While aboard, a passenger reports a portrait, and EndPlay settles what is still open.
 */
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "City/Environment/VertigyroEffectExposureSubsystem.h"
#include "Core/Math/MathUtility.h"
#include "Ground/Agent/VertigyroAgentCapsuleComponent.h"
#include "Ground/Faces/VertigyroPassengerCarrier.h"
#include "Ground/Faces/VertigyroPassengerEvents.h"
#include "Profile/Passengers/VertigyroMissionPassengerSlot.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Profile/Settings/VertigyroVehicleMaterialSubsystem.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Render/Materials/Material.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Materials/MaterialInterface.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "World/ActorIterator.h"
#include "World/Components/SceneComponent.h"
#include "World/Components/ShapeComponent.h"
#include "World/World.h"

#include <cmath>

IMPLEMENT_CLASS(AVertigyroGroundAgent);

namespace
{
constexpr float MaxSpeedScale = 1.75f;
constexpr float PassengerReportRetrySeconds = 0.1f;

// Outside numbers count as 0 so a NaN never reaches the clamps and the later queries.
float Finite(float Value)
{
    return FMath::IsFinite(Value) ? Value : 0.0f;
}

// Scales the random number so that 32767 is a full turn; 8192 gives about 1.57. Different phases
// keep agents from swinging in step.
float RandomAnimationPhase()
{
    return static_cast<float>(FMath::Rand()) * (2.0f * static_cast<float>(PI)) / 32767.0f;
}

// Anything that is not a material is not kept.
UMaterialInterface* FindMaterial(const char* Path)
{
    UObject* const Found = LoadObject<UObject>(nullptr, Path);
    return Found && Found->IsA<UMaterial>() ? static_cast<UMaterialInterface*>(Found) : nullptr;
}

// Every agent shares these: looked up by the first agent, and again only when the engine let one
// go, so a spawn does not pay for lookups by path.
struct FSharedAgentAssets
{
    // Weak pointers, so this cache does not keep the assets loaded by itself.
    TWeakObjectPtr<UStaticMesh> Cube;
    TWeakObjectPtr<UMaterialInterface> VertexColor;
    TWeakObjectPtr<UMaterialInterface> Sprite;
    TWeakObjectPtr<UMaterialInterface> FigureHead;
    bool bResolved = false;

    // A pointer is stale when its object has gone, not when it was null from the start. An asset
    // that was never found therefore does not cause a new lookup at every spawn; bResolved covers
    // the first one.
    bool IsStale() const { return Cube.IsStale() || VertexColor.IsStale() || Sprite.IsStale() || FigureHead.IsStale(); }
};

const FSharedAgentAssets& GetSharedAgentAssets()
{
    static FSharedAgentAssets Assets;
    if (!Assets.bResolved || Assets.IsStale())
    {
        Assets.Cube = LoadObject<UStaticMesh>(nullptr, BuiltInAssetPaths::CubeMesh);
        Assets.VertexColor = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::LitVertexColorMaterial);
        Assets.Sprite = FindMaterial(BuiltInAssetPaths::SpriteTextureMaterial);
        Assets.FigureHead = FindMaterial(BuiltInAssetPaths::LitSpriteTextureMaterial);
        Assets.bResolved = true;
    }
    return Assets;
}

// Stops at exactly 0, so the "> 0" tests elsewhere end cleanly: 0.05 seconds left and a frame of
// 0.1 give 0, not -0.05.
float CountDown(float Seconds, float DeltaSeconds)
{
    return Seconds > 0.0f ? FMath::Max(0.0f, Seconds - DeltaSeconds) : Seconds;
}

// Takes away a share of the vector: a fraction of 0.25 turns a length of 100 into 75. Lengths up
// to 0.01 become zero, since repeated shares alone would never get there.
FVector MoveTowardZero(const FVector& Value, float Fraction)
{
    const FVector Next = Value - Value * Fraction;
    return Next.Size() <= 0.01 ? FVector::ZeroVector : Next;
}

// The carrier is held as a plain actor, so its passenger role has to be found by a dynamic cast.
// Null means no carrier, one being destroyed, or an actor without that role.
IVertigyroPassengerCarrier* LiveHelicopter(const TWeakObjectPtr<AActor>& Carrier)
{
    AActor* const Actor = Carrier.Get();
    return IsValid(Actor) ? dynamic_cast<IVertigyroPassengerCarrier*>(Actor) : nullptr;
}
} // namespace

AVertigyroGroundAgent::AVertigyroGroundAgent()
{
    PrimaryActorTick.bCanEverTick = true;
    const FSharedAgentAssets& Assets = GetSharedAgentAssets();

    // This capsule type reports moves to the traffic system, and only while it is the agent's
    // root, which is why it becomes RootComponent below.
    CollisionComponent = CreateDefaultSubobject<UVertigyroAgentCapsuleComponent>("CollisionComponent");
    CollisionComponent->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    CollisionComponent->SetCollisionObjectType(ECC_Pawn);
    CollisionComponent->SetCollisionResponseToAllChannels(ECR_Block);
    CollisionComponent->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
    CollisionComponent->SetCollisionResponseToChannel(ECC_GameTraceChannel1, ECR_Ignore);
    CollisionComponent->SetCanEverAffectNavigation(false);
    // Nothing listens to agent overlaps, and every move would pay for them.
    CollisionComponent->SetGenerateOverlapEvents(false);
    RootComponent = CollisionComponent;

    VisualRoot = CreateDefaultSubobject<USceneComponent>("VisualRoot");
    VisualRoot->SetupAttachment(CollisionComponent);

    OriginalMeshComponent = CreateDefaultSubobject<UProceduralMeshComponent>("OriginalMesh");
    OriginalMeshComponent->SetupAttachment(VisualRoot);
    OriginalMeshComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    OriginalMeshComponent->SetCanEverAffectNavigation(false);
    OriginalMeshComponent->SetVisibility(false);
    OriginalMeshComponent->bCastInsetShadow = true;

    ProxyMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>("ProxyMesh");
    ProxyMeshComponent->SetupAttachment(VisualRoot);
    ProxyMeshComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    ProxyMeshComponent->SetCanEverAffectNavigation(false);
    ProxyMeshComponent->SetStaticMesh(Assets.Cube.Get());

    // The headlights come with the first vehicle mesh fitted: most agents are people, and two
    // lights apiece would be a good part of every person's spawn.

    VertexColorMaterial = Assets.VertexColor.Get();
    SpriteMaterial = Assets.Sprite.Get();
    FigureHeadMaterial = Assets.FigureHead.Get();

    PedestrianFigurePool = {"fatman", "2blonde", "Child",  "5.5man", "SUIT",
                            "5man",   "SHADES",  "Blonde", "2woman", "Woman"};
    AnimationPhase = RandomAnimationPhase();
    Person.Random = 0x2A2A;
    // Named once for the process: a spawn would look each name up again.
    static const FName SnapTag("VertigyroGroundAgentSnap");
    static const FName RoadDeckTag("VertigyroVehicleRoadDeck");
    static const FName WalkSurfaceTag("VertigyroWalkSurface");
    static const FName WallContainmentTag("VertigyroPedestrianWallContainment");
    static const FName StepSweepTag("VertigyroPedestrianStepSweep");
    static const FName KnockdownSweepTag("VertigyroKnockdownSweep");
    // Each query ignores this agent, as a trace starting inside its own capsule would otherwise
    // hit itself. The false asks for simple collision instead of a test against every triangle.
    GroundSnapQuery = FCollisionQueryParams(SnapTag, false, this);
    RoadDeckQuery = FCollisionQueryParams(RoadDeckTag, false, this);
    WalkSurfaceQuery = FCollisionQueryParams(WalkSurfaceTag, false, this);
    WallContainmentQuery = FCollisionQueryParams(WallContainmentTag, false, this);
    StepSweepQuery = FCollisionQueryParams(StepSweepTag, false, this);
    KnockdownSweepQuery = FCollisionQueryParams(KnockdownSweepTag, false, this);
    ApplyAgentKindShape();
}

AVertigyroGroundAgent::~AVertigyroGroundAgent() = default;

// Fits capsule, proxy box and speed to the kind. It runs from the constructor, BeginPlay and
// ConfigureAgent, and repeating it for the same kind changes nothing further.
void AVertigyroGroundAgent::ApplyAgentKindShape()
{
    if (!CollisionComponent || !ProxyMeshComponent)
    {
        return;
    }
    if (AgentKind == EVertigyroGroundAgentKind::Vehicle)
    {
        CollisionComponent->SetCapsuleSize(33.75f, 20.5f);
        ProxyMeshComponent->SetRelativeLocation(FVector(0.0, 0.0, -7.5));
        ProxyMeshComponent->SetRelativeScale3D(FVector(0.7, 0.3125, 0.1375));
        // Vehicles have a lowest speed but no upper limit here: 300 is raised to 520, while 900
        // stays.
        MovementSpeedCmPerSec = FMath::Max(MovementSpeedCmPerSec, 520.0f);
    }
    else
    {
        CollisionComponent->SetCapsuleSize(8.0f, 22.0f);
        ProxyMeshComponent->SetRelativeLocation(FVector::ZeroVector);
        ProxyMeshComponent->SetRelativeScale3D(FVector(0.07, 0.045, 0.44));
        // People are kept between both ends: 50 becomes 130 and 900 becomes 520.
        MovementSpeedCmPerSec = FMath::Clamp(MovementSpeedCmPerSec, 130.0f, 520.0f);
    }
}

// Finishes an agent whose kind is already known. One that still awaits ConfigureAgent gets only
// its material and shape here.
void AVertigyroGroundAgent::BeginPlay()
{
    AActor::BeginPlay();
    if (UVertigyroVehicleMaterialSubsystem* Materials =
            UWorld::GetSubsystem<UVertigyroVehicleMaterialSubsystem>(GetWorld()))
    {
        if (UMaterialInstanceDynamic* Shared = Materials->GetVehicleMaterial(VertexColorMaterial))
        {
            VertexColorMaterial = Shared;
        }
    }
    ApplyAgentKindShape();
    // ConfigureAgent will build the figure or mesh itself; building now would use the default kind
    // and be thrown away.
    if (bAwaitingConfiguration)
    {
        return;
    }
    if (AgentKind == EVertigyroGroundAgentKind::Pedestrian)
    {
        // A failed figure leaves the proxy box; the person still behaves.
        BuildPedestrianFigure();
        // A puppet gets its looks but no behavior, matching Tick, which leaves it alone as well.
        if (!bReplayPuppet)
        {
            SpawnBehavior();
        }
    }
    else if (!MeshTableName.empty())
    {
        LoadOriginalMeshFromOriginalGameRoot();
    }
}

// May also be called on an agent already in use, so behavior is marked as not running and its
// accumulator emptied before the new kind is built.
void AVertigyroGroundAgent::ConfigureAgent(EVertigyroGroundAgentKind NewAgentKind, const std::string& NewMeshTableName,
                                           const std::string& NewOriginalGameRoot, float NewMovementSpeedCmPerSec)
{
    bAwaitingConfiguration = false;
    AgentKind = NewAgentKind;
    MeshTableName = NewMeshTableName;
    OriginalGameRoot = NewOriginalGameRoot;
    // A NaN speed becomes 0 and then 1; ApplyAgentKindShape below lifts that to 520 for a vehicle
    // or 130 for a person.
    MovementSpeedCmPerSec = FMath::Max(Finite(NewMovementSpeedCmPerSec), 1.0f);
    bBehaviorRunning = false;
    BehaviorAccumulator = 0.0f;
    AnimationPhase = RandomAnimationPhase();
    ApplyAgentKindShape();
    if (AgentKind == EVertigyroGroundAgentKind::Pedestrian)
    {
        BuildPedestrianFigure();
        SpawnBehavior();
        return;
    }
    if (!MeshTableName.empty())
    {
        LoadOriginalMeshFromOriginalGameRoot();
        return;
    }
    // A vehicle without a mesh name falls back to the proxy box, so everything left from an
    // earlier mesh is switched off, its headlights included.
    bHeadlightsFitted = false;
    if (HeadlightLeft)
    {
        HeadlightLeft->SetVisibility(false);
    }
    if (HeadlightRight)
    {
        HeadlightRight->SetVisibility(false);
    }
    bUsingOriginalMesh = false;
    bSpriteCard = false;
    bFigureBuilt = false;
    if (OriginalMeshComponent)
    {
        OriginalMeshComponent->SetVisibility(false, true);
    }
    if (ProxyMeshComponent)
    {
        ProxyMeshComponent->SetVisibility(true, true);
    }
}

void AVertigyroGroundAgent::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    StopWalkVoiceLoop();
    StopVoice();
    // Has to happen before Carrier is reset below, since settling finds the helicopter through it.
    if (bAboardAsPassenger)
    {
        SettleAboardPassenger();
    }
    if (GetAttachParentActor())
    {
        DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
    }
    Carrier.Reset();
    bBoarding = false;
    // The low power delegate is not owned by this agent, so a binding left behind would still
    // refer to it after its end.
    if (LowPowerListener.IsValid())
    {
        GetLowPowerModeChangedDelegate().Remove(LowPowerListener);
    }
    LowPowerListener.Reset();
    AActor::EndPlay(EndPlayReason);
}

// Closes the account of a passenger who goes away while aboard: the helicopter gives up the seat,
// and an unresolved mission passenger is announced as owed.
void AVertigyroGroundAgent::SettleAboardPassenger()
{
    const EVertigyroMissionPassengerKind Kind = GetMissionPassengerKind();
    // Worked out before RemovePassenger, so that nothing done there can change the answer. An
    // event id of -1 means no mission is waiting for this person.
    const bool bOwed = bPassengerPending && !bResolutionReported && MissionEventId != -1;
    if (IVertigyroPassengerCarrier* const Helicopter = LiveHelicopter(Carrier))
    {
        Helicopter->RemovePassenger(MissionEventId, Kind, this);
    }
    bAboardAsPassenger = false;
    if (bOwed)
    {
        if (const UVertigyroPassengerEvents* const Events = UVertigyroPassengerEvents::Get(this))
        {
            Events->OnPassengerOwed.Broadcast(MissionEventId);
        }
        // Cleared so that the same passenger cannot be announced as owed a second time.
        bPassengerPending = 0;
    }
}

// Decides each frame who controls the body. Being held comes first, then a live carrier, then a
// knockdown, and only then the agent's own behavior and movement.
void AVertigyroGroundAgent::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    if (bReplayPuppet)
    {
        return;
    }
    const FScopedReplayEventSource EventSource(this);
    if (SpriteMaterialInstance)
    {
        UVertigyroEffectExposureSubsystem::ApplyEmissiveNits(SpriteMaterialInstance, GetWorld(), true);
    }
    StepPassengerReport(DeltaSeconds);
    SteerSeconds = CountDown(SteerSeconds, DeltaSeconds);
    GuidanceSeconds = CountDown(GuidanceSeconds, DeltaSeconds);
    HoldSeconds = CountDown(HoldSeconds, DeltaSeconds);

    // False for a carrier that is being destroyed, even though the pointer may still lead to it.
    const bool bLiveCarrier = IsValid(Carrier.Get());
    // Holding or carrying takes the body over, so a running knockdown ends first; otherwise both
    // would set its position.
    if (KnockdownPhase != EVertigyroKnockdownPhase::None && (bHeldAsBody || bCarried || bLiveCarrier))
    {
        EndKnockdown(false);
    }
    // A held body neither behaves nor walks, and pushes gathered so far are dropped so they do not
    // burst out on release. Water and animation still run at the end.
    if (bHeldAsBody)
    {
        Velocity = FVector::ZeroVector;
        PendingDisplacement = FVector::ZeroVector;
        StopWalkVoiceLoop();
    }
    else if (bCarried && bLiveCarrier)
    {
        Velocity = FVector::ZeroVector;
        PendingDisplacement = FVector::ZeroVector;
        StopWalkVoiceLoop();
        // The agent is brought to its carrier first, so behavior, water and animation work from
        // this frame's position.
        FollowCarrier();
        StepBehavior(DeltaSeconds);
        StepWaterSubmerge(DeltaSeconds);
        StepProceduralAnimation(DeltaSeconds);
        return;
    }
    else
    {
        // Still marked as carried, but the carrier is gone. The agent is detached and goes on as a
        // free one in the same frame.
        if (bCarried)
        {
            DetachFromCarrier(false);
        }
        // While a knockdown runs it owns the body, so behavior, walking and the usual animation
        // are left out.
        if (StepKnockdown(DeltaSeconds))
        {
            StepWaterSubmerge(DeltaSeconds);
            return;
        }
        StepBehavior(DeltaSeconds);
        // Read after StepBehavior, so the comparison below sees only what StepMovement added.
        const FVector Before = GetActorLocation();
        // Opens the move that CommitPendingMove closes. Between them the order matters: walls are
        // tested where the step led, and the ground is sought where the walls left the agent.
        BeginPendingMove();
        StepMovement(DeltaSeconds);
        if (AgentKind == EVertigyroGroundAgentKind::Pedestrian)
        {
            const bool bMoved = (GetMoveLocation() - Before).Size2D() > 0.01;
            // Someone who moved passes at least 1, so 0 is left to mean standing still.
            UpdateWalkVoiceLoop(bMoved ? FMath::Max<int32>(Person.Attributes[18], 1) : 0);
        }
        ContainAtRoofPost();
        ContainPedestrianAgainstWalls();
        if (bSnapToGround)
        {
            StepGroundSnap(DeltaSeconds);
        }
        CommitPendingMove();
    }
    StepWaterSubmerge(DeltaSeconds);
    StepProceduralAnimation(DeltaSeconds);
}

// Sets the portrait of a passenger aboard once the report delay has run out. Most passengers get
// it once, as the timer reaches zero; a medevac patient gets it on every later frame, so that it
// follows the patient's condition.
void AVertigyroGroundAgent::StepPassengerReport(float DeltaSeconds)
{
    if (PassengerReportSeconds > 0.0f)
    {
        PassengerReportSeconds = FMath::Max(0.0f, PassengerReportSeconds - DeltaSeconds);
        if (PassengerReportSeconds <= 0.0f && bAboardAsPassenger)
        {
            const int32 PersonState = Person.Attributes[VertigyroBehaviorAttribute::PersonState];
            if (!LiveHelicopter(Carrier))
            {
                // The carrier cannot take a report yet, so the timer is started again for 0.1
                // seconds; left at zero, this branch would not be entered again.
                PassengerReportSeconds = PassengerReportRetrySeconds;
            }
            else if (!(AgentKind == EVertigyroGroundAgentKind::Pedestrian &&
                       PersonState == EVertigyroPersonState::MedevacPatient) &&
                     Person.Attributes[VertigyroBehaviorAttribute::WrittenOffOrDead] == 0)
            {
                const int32 Ride = GetHelicopterFigure();
                // A figure of 125 gives portrait 1, 126 to 250 give 0, and 251 or more gives 2.
                SetPassengerPortrait(Ride < 126 ? 1 : Ride < 251 ? 0 : 2);
            }
        }
    }
    if (PassengerReportSeconds <= 0.0f && bAboardAsPassenger && AgentKind == EVertigyroGroundAgentKind::Pedestrian &&
        Person.Attributes[VertigyroBehaviorAttribute::PersonState] == EVertigyroPersonState::MedevacPatient &&
        Person.Attributes[VertigyroBehaviorAttribute::WrittenOffOrDead] == 0 && LiveHelicopter(Carrier))
    {
        const int32 Condition = Person.Attributes[VertigyroBehaviorAttribute::MedevacCondition];
        // A condition of 0 gives portrait 2, 1 to 49 give 1, and 50 or more gives 0.
        SetPassengerPortrait(Condition < 1 ? 2 : Condition < 50 ? 1 : 0);
    }
}

// A new target ends any hold, but a running avoidance steer or guidance offset goes on until its
// own time is up.
void AVertigyroGroundAgent::SetMoveTarget(const FVector& NewTargetLocation)
{
    if (NewTargetLocation.ContainsNaN())
    {
        return;
    }
    MoveTarget = NewTargetLocation;
    HoldSeconds = 0.0f;
    HoldSpeedCmPerSec = 0.0f;
    bHasMoveTarget = true;
}

// Stops the agent and ends guidance and hold. An avoidance steer is left running, and until it
// ends IsNearMoveTarget still answers false.
void AVertigyroGroundAgent::ClearMoveTarget()
{
    bHasMoveTarget = false;
    Velocity = FVector::ZeroVector;
    GuidanceSeconds = 0.0f;
    HoldSeconds = 0.0f;
    GuidanceSpeedMultiplier = 1.0f;
    HoldSpeedCmPerSec = 0.0f;
}

// Measures on the ground plane only, so a height difference does not count. While avoiding
// something the agent has not arrived, however close it is.
bool AVertigyroGroundAgent::IsNearMoveTarget(float DistanceCm) const
{
    if (SteerSeconds > 0.0f)
    {
        return false;
    }
    if (!bHasMoveTarget)
    {
        // No target counts as arrived, so a caller waiting for arrival is not kept waiting.
        return true;
    }
    // With an offset running, the agent heads for the shifted point, so arrival is measured there
    // too.
    const FVector Target = GuidanceSeconds > 0.0f ? MoveTarget + GuidanceOffset : MoveTarget;
    return (Target - GetActorLocation()).Size2D() <= DistanceCm;
}

bool AVertigyroGroundAgent::SnapToGroundImmediate()
{
    FVector Ground;
    if (!TraceGroundBelow(Ground))
    {
        // Without ground below, the agent stays where it is and the caller learns of it.
        return false;
    }
    SetActorLocation(Ground, false);
    return true;
}

// Replaces the scale, up or down. NaN counts as 0, which stops the agent instead of spoiling its
// position.
void AVertigyroGroundAgent::SetSpeedScale(float Scale)
{
    SpeedScale = FMath::Clamp(Finite(Scale), 0.0f, MaxSpeedScale);
}

// Can only lower the scale: from 1.0, a cap of 1.5 changes nothing and a cap of 0.4 gives 0.4.
void AVertigyroGroundAgent::CapSpeedScale(float Scale)
{
    SpeedScale = FMath::Min(SpeedScale, FMath::Clamp(Finite(Scale), 0.0f, MaxSpeedScale));
}

// Caps the speed scale and also brakes what is already in motion. With scale 0.4, strength 2 and
// 0.5 seconds the rate is 0.6 * 2 = 1.2 and the fraction 0.6, so a velocity of 100 drops to 40. A
// scale of 1 or more gives rate 0 and so no braking.
void AVertigyroGroundAgent::ApplySlowDown(float Scale, float Seconds, float Strength)
{
    CapSpeedScale(Scale);
    const float Clamped = FMath::Clamp(Finite(Scale), 0.0f, MaxSpeedScale);
    const float Rate = FMath::Clamp(1.0f - Clamped, 0.0f, 1.0f) * FMath::Max(Finite(Strength), 0.0f);
    Seconds = Finite(Seconds);
    if (Rate > 0.0f && Seconds > 0.0f)
    {
        const float Fraction = FMath::Clamp(Seconds * Rate, 0.0f, 1.0f);
        Velocity = MoveTowardZero(Velocity, Fraction);
        PendingDisplacement = MoveTowardZero(PendingDisplacement, Fraction);
    }
}

// Replaces any steer still running; Tick counts its seconds down, and 0 seconds ends it at once.
// The speed factor stays within 0.25..2.5, so even a NaN still leaves some motion.
void AVertigyroGroundAgent::SetAvoidanceSteer(const FVector& Point, float Seconds, float SpeedMultiplier)
{
    if (Point.ContainsNaN())
    {
        return;
    }
    SteerPoint = Point;
    SteerSeconds = FMath::Max(Finite(Seconds), 0.0f);
    SteerSpeedMultiplier = FMath::Clamp(Finite(SpeedMultiplier), 0.25f, 2.5f);
}

void AVertigyroGroundAgent::SetGuidanceOffset(const FVector& Offset, float Seconds, float SpeedMultiplier)
{
    if (Offset.ContainsNaN())
    {
        return;
    }
    // The height is dropped, so an offset moves the target sideways but never above or below its
    // own level.
    GuidanceOffset = FVector(Offset.X, Offset.Y, 0.0);
    GuidanceSeconds = FMath::Max(Finite(Seconds), 0.0f);
    GuidanceSpeedMultiplier = FMath::Clamp(Finite(SpeedMultiplier), 0.25f, 2.5f);
}

void AVertigyroGroundAgent::SetHoldPoint(const FVector& Point, float Seconds, float Speed)
{
    if (Point.ContainsNaN())
    {
        return;
    }
    HoldPoint = Point;
    HoldSeconds = FMath::Max(Finite(Seconds), 0.0f);
    HoldSpeedCmPerSec = FMath::Max(Finite(Speed), 0.0f);
}

// Adds up, so several pushes before the next move all count. Height is ignored, as it belongs to
// the ground snap.
void AVertigyroGroundAgent::AddPlanarDisplacement(const FVector& Offset)
{
    if (Offset.ContainsNaN())
    {
        return;
    }
    PendingDisplacement.X += Offset.X;
    PendingDisplacement.Y += Offset.Y;
}

// Moves the actor at once, unlike AddPlanarDisplacement, and then settles it on the ground with a
// time step of zero.
void AVertigyroGroundAgent::AddWorldOffsetAndSettle(const FVector& Offset)
{
    if (Offset.ContainsNaN() || Offset.GetAbsMax() <= 0.0001)
    {
        return;
    }
    AddActorWorldOffset(Offset, false);
    if (bSnapToGround)
    {
        StepGroundSnap(0.0f);
    }
}

// Starts a fresh pursuit: both stop flags are cleared, so the next RequestPullOver is accepted.
void AVertigyroGroundAgent::MakePursuitVehicle()
{
    bPursuitVehicle = true;
    bPursuitTarget = true;
    bStopping = false;
    bStopped = false;
    SpotlightCounter = 0;
    StopSpeedScale = MaxSpeedScale;
    CopsNoticeSeconds = 0.0f;
}

void AVertigyroGroundAgent::ClearPursuitState()
{
    bPursuitVehicle = false;
    bPursuitTarget = false;
    bStopping = false;
    bStopped = false;
    SpotlightCounter = 0;
    StopSpeedScale = 1.0f;
    CopsNoticeSeconds = 0.0f;
}

// Answers whether the agent agrees to stop. A pursuit vehicle agrees unless it is already stopping
// or stopped; a robber's answer depends on its phase; everyone else refuses.
bool AVertigyroGroundAgent::RequestPullOver(int32 Code)
{
    const bool bFree = !bStopping && !bStopped;
    if (bPursuitVehicle)
    {
        if (!bFree)
        {
            return false;
        }
        // Keeps the speed scale from the moment of the request.
        StopSpeedScale = SpeedScale;
        bStopping = true;
        return true;
    }
    if (!bRobberRole)
    {
        return false;
    }
    const auto RobberAccepts = [&]
    {
        if (RobberPhase == 3 || RobberPhase == 4)
        {
            return false;
        }
        // Code 285 with a nonzero spotlight counter is accepted even from a robber already
        // stopping, and in phases such as 2 that refuse other codes. Phases 3 and 4 have been
        // turned away before this.
        if (Code == 285 && SpotlightCounter != 0)
        {
            return true;
        }
        return (RobberPhase == 1 || RobberPhase == 5) && bFree;
    };
    if (!RobberAccepts())
    {
        return false;
    }
    StopSpeedScale = SpeedScale;
    bStopping = true;
    RobberPhase = 5;
    return true;
}

float AVertigyroGroundAgent::GetCapsuleRadius() const
{
    if (!CollisionComponent)
    {
        return 0.0f;
    }
    const FVector Scale = CollisionComponent->GetComponentScale();
    // The smaller of the two horizontal scales counts: a radius of 8 under scales 2 and 1 stays 8.
    return CollisionComponent->GetUnscaledCapsuleRadius() * static_cast<float>(FMath::Min(Scale.X, Scale.Y));
}

float AVertigyroGroundAgent::GetCapsuleHalfHeight() const
{
    if (!CollisionComponent)
    {
        return 0.0f;
    }
    return CollisionComponent->GetUnscaledCapsuleHalfHeight() *
           static_cast<float>(CollisionComponent->GetComponentScale().Z);
}

bool AVertigyroGroundAgent::IsMedevacPerson() const
{
    return AgentKind == EVertigyroGroundAgentKind::Pedestrian &&
           Person.Attributes[VertigyroBehaviorAttribute::PersonState] == EVertigyroPersonState::MedevacPatient;
}

// Reports the world box of whichever mesh is in use, the original or the proxy. On false, OutBox
// is left untouched.
bool AVertigyroGroundAgent::GetVisualBounds(FBox& OutBox) const
{
    const USceneComponent* const Visual =
        bUsingOriginalMesh ? static_cast<const USceneComponent*>(OriginalMeshComponent) : ProxyMeshComponent;
    if (!Visual)
    {
        return false;
    }
    const FBoxSphereBounds& Bounds = Visual->GetBounds();
    // Written as a negated comparison so that a NaN radius fails as well; "<=" would let it
    // through.
    if (!(Bounds.SphereRadius > 1e-8) || Bounds.BoxExtent.ContainsNaN())
    {
        return false;
    }
    OutBox = FBox(Bounds.Origin - Bounds.BoxExtent, Bounds.Origin + Bounds.BoxExtent);
    return true;
}

// The world box serves only as a test that the mesh has usable bounds; the result is calculated
// anew.
bool AVertigyroGroundAgent::GetVisualBoundsInOwnFrame(FBox& OutBox) const
{
    FBox WorldBox;
    const USceneComponent* const Visual =
        bUsingOriginalMesh ? static_cast<const USceneComponent*>(OriginalMeshComponent) : ProxyMeshComponent;
    if (!Visual || !GetVisualBounds(WorldBox))
    {
        return false;
    }
    // Uses the mesh's transform relative to the actor, so the box does not swell or shrink as the
    // agent turns in the world.
    const FBoxSphereBounds Local =
        Visual->CalcBounds(Visual->GetComponentTransform().GetRelativeTransform(GetActorTransform()));
    OutBox = FBox(Local.Origin - Local.BoxExtent, Local.Origin + Local.BoxExtent);
    return OutBox.bIsValid && !Local.BoxExtent.ContainsNaN();
}

// Brings the point into the box's own frame, undoing translation, rotation and scale in that
// order, and measures there. The distance is therefore in unscaled units: under a scale of 2, a
// world gap of 10 gives 5. A point inside gives 0, and so does an invalid box.
float AVertigyroGroundAgent::DistanceToOrientedBox(const FBox& Box, const FTransform& Transform, const FVector& Point)
{
    if (!Box.bIsValid)
    {
        return 0.0f;
    }
    FVector Local = Transform.GetRotation().UnrotateVector(Point - Transform.GetTranslation());
    const FVector& Scale = Transform.GetScale3D();
    // A flattened axis would divide by almost zero, so its coordinate becomes 0 instead of
    // infinity.
    const auto Divide = [](double Value, double AxisScale)
    { return std::fabs(AxisScale) <= 1e-8 ? 0.0 : Value / AxisScale; };
    Local = FVector(Divide(Local.X, Scale.X), Divide(Local.Y, Scale.Y), Divide(Local.Z, Scale.Z));
    // The gap on one axis: for a range of -10..10, 14 gives 4, -13 gives 3 and 5 gives 0.
    const auto Outside = [](double Value, double Low, double High) {
        return Value < Low ? Low - Value : Value > High ? Value - High : 0.0;
    };
    const FVector Gap(Outside(Local.X, Box.Min.X, Box.Max.X), Outside(Local.Y, Box.Min.Y, Box.Max.Y),
                      Outside(Local.Z, Box.Min.Z, Box.Max.Z));
    return static_cast<float>(Gap.Size());
}

void AVertigyroGroundAgent::LoadFigureHeadMaterial()
{
    // Goes through the shared assets, so a lookup by path happens only when they are unresolved or
    // stale. The result may be null.
    FigureHeadMaterial = GetSharedAgentAssets().FigureHead.Get();
}

void AVertigyroGroundAgent::LoadSpriteMaterial()
{
    SpriteMaterial = GetSharedAgentAssets().Sprite.Get();
}
