// Carried people, mission persons and the setters the spawning code calls.
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "Ground/Faces/VertigyroAgentGround.h"
#include "Ground/Faces/VertigyroAgentMissions.h"
#include "Ground/Faces/VertigyroPassengerCarrier.h"
#include "Profile/Passengers/VertigyroMissionPassengerSlot.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "World/Components/SceneComponent.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameplayStatics.h"

#include <algorithm>
#include <cstdlib>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;
namespace State = EVertigyroPersonState;

// Moves a ground agent between walking, riding, hanging, being carried and lying dead or injured,
// and prepares it for missions. Attaching gives up the old carrier, claims a helicopter seat where
// one is needed, then turns off motion, collision and ground snapping; detaching restores
// collision and snapping. Carrier, bBoarding and bAboardAsPassenger together describe the ride,
// while Person.Attributes holds the state the behaviour programs read. Clip changes go through
// ShowClip, which also works before a figure exists. The setters at the end store spawn choices
// and push them into a running program or built figure where one exists.
constexpr int32 MaxFigureVariant = 13;
constexpr int32 BoardingVoiceGroup = 60;
constexpr int32 RoughRideVoiceGroup = 58;
constexpr int32 DeathOutcome = 10;
constexpr int32 FollowingPersonState = 16;
constexpr uint16 FollowOdds = 3000;
constexpr float FollowRenderToleranceSeconds = 0.5f;
constexpr int32 FollowReachTiles = 8;
// Ticks of the rider's report after a rough ride, at the behaviour rate.
constexpr float RoughRideReportTicks = 13.0f;
constexpr float LyingRollDegrees = 86.0f;
// Pitch, yaw, roll: the 88 degree roll lays the body on its side across the bearer.
const FRotator CarriedBodyRotation(0.0, 90.0, 88.0);

AActor* LiveActor(const TWeakObjectPtr<AActor>& Weak)
{
    // IsValid also rejects an actor that is still in memory but already marked for destruction, so
    // callers can treat null as "no carrier".
    AActor* const Actor = Weak.Get();
    return IsValid(Actor) ? Actor : nullptr;
}

IVertigyroPassengerCarrier* AsHelicopter(AActor* Actor)
{
    // The cast gives null for a null actor as well as for one without the carrier interface, so
    // callers need only one test.
    return dynamic_cast<IVertigyroPassengerCarrier*>(Actor);
}

// A patient's portrait by its condition.
int32 GetPatientPortrait(int32 Condition)
{
    // 50 and above gives 0, 1 to 49 gives 1, and 0 or less gives 2.
    return Condition >= 50 ? 0 : Condition >= 1 ? 1 : 2;
}
} // namespace

// [carrying]

IVertigyroPassengerCarrier* AVertigyroGroundAgent::GetSeatingHelicopter() const
{
    // Null while hanging or carried by a person, since only a granted seat sets
    // bAboardAsPassenger. Code that gives up a seat has to call this before clearing that flag or
    // Carrier.
    return bAboardAsPassenger ? AsHelicopter(LiveActor(Carrier)) : nullptr;
}

void AVertigyroGroundAgent::ClearAllMotion()
{
    Velocity = FVector::ZeroVector;
    PendingDisplacement = FVector::ZeroVector;
    StepVelocity = FVector::ZeroVector;
    StepSeconds = 0.0f;
    bHasMoveTarget = false;
    GuidanceSeconds = 0.0f;
    HoldSeconds = 0.0f;
    // The multiplier rests at 1, not 0, so that it leaves a later speed unchanged.
    GuidanceSpeedMultiplier = 1.0f;
    HoldSpeedCmPerSec = 0.0f;
}

void AVertigyroGroundAgent::RestVisualRoot()
{
    // Undoes the roll that HoldClip and BecomeMedevacCasualty give an agent without a figure.
    if (VisualRoot)
    {
        VisualRoot->SetRelativeRotation(FRotator::ZeroRotator);
    }
    SetVisualOffset(FVector::ZeroVector);
}

void AVertigyroGroundAgent::SetCarriedCollision(bool bSolid)
{
    SetActorEnableCollision(bSolid);
    if (CollisionComponent)
    {
        CollisionComponent->SetCollisionEnabled(bSolid ? ECollisionEnabled::QueryAndPhysics
                                                       : ECollisionEnabled::NoCollision);
    }
}

void AVertigyroGroundAgent::ShowClip(const std::string& Clip)
{
    // Kept even when nothing can be played yet, so the request outlives a figure that is not
    // built.
    DesiredClip = Clip;
    if (bFigureBuilt)
    {
        PlayClipByName(Clip);
    }
}

void AVertigyroGroundAgent::DetachFromAttachParent()
{
    if (GetAttachParentActor())
    {
        DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
    }
}

// Mode 0 seats or carries the agent; any other value hangs it on the carrier. bSkipClearance
// waives only the helicopter's boarding check, not the seat count. bAsBody shows the agent lying
// on another ground agent instead of hiding it.
bool AVertigyroGroundAgent::AttachToCarrier(AActor* NewCarrier, int32 Mode, bool bSkipClearance, bool bAsBody)
{
    if (!NewCarrier || NewCarrier == this)
    {
        return false;
    }
    const bool bHanging = Mode != 0;
    // Asking again for the same carrier in the same mode succeeds without claiming a second seat
    // or replaying the voice. Changing from hanging to seated on the same craft passes through,
    // because bBoarding differs.
    if (NewCarrier == Carrier.Get() && bHanging == bBoarding)
    {
        return true;
    }
    const int32 PersonState = Person.Attributes[Attribute::PersonState];
    IVertigyroPassengerCarrier* const Craft = AsHelicopter(NewCarrier);
    if (Craft)
    {
        // A free seat is required for hanging too, although only the seated mode goes on to take
        // one.
        if (Craft->GetAvailablePassengerSeats() < 1)
        {
            return false;
        }
        if (!bHanging)
        {
            // A hospital worker on active post duty with no mission event boards only when the
            // mission system reports a pending medevac for this craft; without a mission system
            // the answer is no.
            if (bPostActive && bHospitalPost && PersonState == State::HospitalWorker && MissionEventId == -1)
            {
                const IVertigyroAgentMissions* const Missions = FindMissionSystem();
                if (!Missions || !Missions->HasPendingMedevac(NewCarrier))
                {
                    return false;
                }
            }
            if (!bSkipClearance && !Craft->CanBoardMissionPassengers())
            {
                return false;
            }
        }
        else
        {
            const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
            // Hanging is refused when the traffic system already finds a passenger for this craft.
            if (Traffic && Traffic->FindPassengerOf(NewCarrier, this))
            {
                return false;
            }
        }
    }

    // The refusals above return before this point, so they leave the agent with its previous
    // carrier. The old seat is given back first because the lookup depends on the flag and pointer
    // cleared just below.
    if (IVertigyroPassengerCarrier* const Seats = GetSeatingHelicopter())
    {
        Seats->RemovePassenger(MissionEventId, GetMissionPassengerKind(), this);
    }
    bAboardAsPassenger = false;
    DetachFromAttachParent();
    Carrier.Reset();
    bBoarding = false;

    if (Craft && !bHanging)
    {
        // Only a pedestrian patient who is not written off gets a portrait by condition; everyone
        // else starts with 1. It is set before AddPassenger, which receives this agent.
        const bool bPatient = AgentKind == EVertigyroGroundAgentKind::Pedestrian &&
                              PersonState == State::MedevacPatient &&
                              Person.Attributes[Attribute::WrittenOffOrDead] == 0;
        PortraitState = bPatient ? GetPatientPortrait(Person.Attributes[Attribute::MedevacCondition]) : 1;
        PassengerReportSeconds = 0.0f;
        if (Craft->AddPassenger(MissionEventId, GetMissionPassengerKind(), this) < 1)
        {
            return false;
        }
        bAboardAsPassenger = true;
        SetActorHiddenInGame(true);
    }
    else
    {
        // Outside a helicopter seat, the agent disappears only when riding with another ground
        // agent. Someone hanging, or carried as a body, stays visible.
        SetActorHiddenInGame(Cast<AVertigyroGroundAgent>(NewCarrier) && !bHanging && !bAsBody);
    }

    Carrier = NewCarrier;
    bBoarding = bHanging;
    // The voice is limited to boarding the nearest helicopter.
    if (!bHanging && NewCarrier == FindNearestHelicopter())
    {
        PlayVoice(BoardingVoiceGroup, true, false, true);
    }

    bPostActive = false;
    bHeldAsBody = false;
    // A person whose program was stopped resumes it on being picked up, provided there are
    // programs to run.
    if (!bBehaviorRunning && ProgramMap && !ProgramMap->empty() && bUseOriginalBehaviors)
    {
        bBehaviorRunning = true;
    }
    bCarried = true;
    bSnapToGround = false;
    ClearAllMotion();
    SetCarriedCollision(false);

    if (USceneComponent* const Root = NewCarrier->GetRootComponent())
    {
        // Keeping the world transform avoids a jump on attaching; only a carried body is then
        // moved, to the offset its bearer defines.
        AttachToComponent(Root, FAttachmentTransformRules::KeepWorldTransform);
        if (bAsBody && Cast<AVertigyroGroundAgent>(NewCarrier))
        {
            const AVertigyroGroundAgent* const Bearer = Cast<AVertigyroGroundAgent>(NewCarrier);
            SetActorRelativeLocation(Bearer->CarriedPersonRelativeOffsetCm);
            SetActorRelativeRotation(CarriedBodyRotation);
            ShowClip("Dead");
        }
    }

    Person.Attributes[Attribute::Present] = 0;
    // Counts for hanging as well as seated pickups, but only on a helicopter and only for a person
    // tied to a mission event.
    if (Craft && MissionEventId != -1)
    {
        if (IVertigyroAgentMissions* const Missions = FindMissionSystem())
        {
            Missions->TryCountPassengerPickup(this);
        }
    }
    return true;
}

void AVertigyroGroundAgent::DetachFromCarrier(bool bSetDown)
{
    bool bHasDropPoint = false;
    FVector DropPoint = FVector::ZeroVector;
    // Ride and Seats are read up front because the steps below clear what they are derived from.
    AActor* const Ride = LiveActor(Carrier);
    IVertigyroPassengerCarrier* const Seats = GetSeatingHelicopter();
    if (Seats && bSetDown)
    {
        // The anchor is raised by half the capsule height, so an agent placed by its centre has
        // its feet at the anchor. With bSetDown false the agent stays where it was.
        DropPoint = Seats->GetPassengerAnchorLocation() + FVector(0.0, 0.0, GetCapsuleHalfHeight());
        bHasDropPoint = true;
        if (Ride == FindNearestHelicopter())
        {
            PlayVoice(BoardingVoiceGroup, true, false, true);
        }
    }
    if (Seats)
    {
        Seats->RemovePassenger(MissionEventId, GetMissionPassengerKind(), this);
    }
    bAboardAsPassenger = false;
    DetachFromAttachParent();
    // The move waits until the attachment is gone, so the drop point is not tied to the craft.
    if (bHasDropPoint)
    {
        SetActorLocation(DropPoint);
    }

    Carrier.Reset();
    bBoarding = false;
    bCarried = false;
    bHeldAsBody = false;
    bSnapToGround = true;
    SetActorHiddenInGame(false);
    DesiredClip.clear();
    // Drops pitch and roll, such as the 88 degrees of a carried body, and keeps the heading.
    SetActorRotation(FRotator(0.0, GetActorRotation().Yaw, 0.0));
    SetCarriedCollision(true);
    Person.Attributes[Attribute::Present] = 1;
    KnockdownPhase = EVertigyroKnockdownPhase::None;

    // The release above makes everyone upright and solid, so the dead and the written off are put
    // back into their lying clip last.
    if (bDead)
    {
        HoldClip("Dead", true);
    }
    else if (Person.Attributes[Attribute::WrittenOffOrDead] != 0)
    {
        HoldClip("Inju", false);
    }
}

void AVertigyroGroundAgent::HoldClip(const std::string& Clip, bool bDeadFlag)
{
    bDead = bDeadFlag ? 1 : 0;
    bMotionFrozen = true;
    bHeldAsBody = false;
    ClearAllMotion();
    bBehaviorRunning = false;
    // Someone still seated stays carried, without collision or ground snapping; otherwise the body
    // becomes solid and settles on the ground.
    bCarried = GetSeatingHelicopter() != nullptr;
    bSnapToGround = !bCarried;
    SetCarriedCollision(!bCarried);
    // The programs' clip too, so a figure built later shows the held one.
    Person.CurrentClip = Clip;
    ShowClip(Clip);
    // With no figure to play the clip, tipping the visual root makes the agent look as if it is
    // lying down.
    if (!bFigureBuilt && VisualRoot)
    {
        VisualRoot->SetRelativeRotation(FRotator(0.0, 0.0, LyingRollDegrees));
    }
}

void AVertigyroGroundAgent::KillPerson()
{
    // A second call does nothing, so the death outcome is not reported twice from here.
    if (Person.Attributes[Attribute::WrittenOffOrDead] != 0)
    {
        return;
    }
    Person.Attributes[Attribute::WrittenOffOrDead] = 1;
    // With the flag already set, detaching may choose "Inju"; the HoldClip call below replaces it
    // with "Dead" and sets bDead.
    DetachFromCarrier(false);
    ReportBehaviorOutcome(Person, DeathOutcome);
    HoldClip("Dead", true);
}

void AVertigyroGroundAgent::UpdateWhileAboard()
{
    IVertigyroPassengerCarrier* const Seats = GetSeatingHelicopter();
    if (!Seats || Person.Attributes[Attribute::WrittenOffOrDead] != 0)
    {
        return;
    }
    if (AgentKind == EVertigyroGroundAgentKind::Vehicle ||
        Person.Attributes[Attribute::PersonState] != State::MedevacPatient)
    {
        SetPassengerPortrait(2);
        // The report lasts 13 behaviour ticks: at 10 ticks per second that is 1.3 seconds. The
        // floor of 1 avoids division by zero and caps it at 13 seconds.
        PassengerReportSeconds = RoughRideReportTicks / std::max(BehaviorTickRate, 1.0f);
        return;
    }
    // Each call costs a patient the city tier plus one. At tier 2, a condition of 51 drops to 48
    // and the portrait goes from 0 to 1. The loss stops at 0 and does not itself kill the patient.
    const int32 Loss = std::max(GetCityTier(), 0) + 1;
    auto& Condition = Person.Attributes[Attribute::MedevacCondition];
    Condition = static_cast<int16>(std::max(Condition - Loss, 0));
    SetPassengerPortrait(GetPatientPortrait(Condition));
    PlayVoice(RoughRideVoiceGroup, true, true, false);
}

void AVertigyroGroundAgent::AttachAsHeldBody(USceneComponent* Component, const FVector& RelLocation,
                                             const FRotator& RelRotation)
{
    if (!Component)
    {
        return;
    }
    bMotionFrozen = true;
    bHeldAsBody = true;
    bBehaviorRunning = false;
    ClearAllMotion();
    bSnapToGround = false;
    SetCarriedCollision(false);
    // Snapping first puts the body at the component's origin, so the relative offsets that follow
    // are measured from there.
    AttachToComponent(Component, FAttachmentTransformRules::SnapToTargetNotIncludingScale);
    SetActorRelativeLocation(RelLocation);
    SetActorRelativeRotation(RelRotation);
    ShowClip("Dead");
    Person.Attributes[Attribute::Present] = 0;
}

void AVertigyroGroundAgent::ReleaseHeldBody(const FVector& Location)
{
    DetachFromAttachParent();
    bHeldAsBody = false;
    Person.Attributes[Attribute::Present] = 1;
    SetCarriedCollision(true);
    // Has to come before BecomeMedevacCasualty, which may tip the visual root again; the other
    // order would stand the casualty upright.
    RestVisualRoot();
    SetActorLocation(Location);
    bSnapToGround = true;
    BecomeMedevacCasualty();
    KnockdownPhase = EVertigyroKnockdownPhase::None;
}

// [mission persons]

void AVertigyroGroundAgent::BecomeMedevacCasualty()
{
    bDead = 0;
    bMotionFrozen = true;
    ClearAllMotion();
    // Only a running program is switched to the patient state. A body released by ReleaseHeldBody
    // normally has its program stopped by AttachAsHeldBody, so it just shows the "Dead" clip.
    if (bBehaviorRunning && ProgramMap && !ProgramMap->empty())
    {
        DesiredClip.clear();
        ResetPersonForState(Person, State::MedevacPatient);
        // A condition left at zero starts at full 100; any other value is kept.
        if (Person.Attributes[Attribute::MedevacCondition] == 0)
        {
            Person.Attributes[Attribute::MedevacCondition] = 100;
        }
    }
    else
    {
        ShowClip("Dead");
    }
    if (!bFigureBuilt && VisualRoot)
    {
        VisualRoot->SetRelativeRotation(FRotator(0.0, 0.0, LyingRollDegrees));
    }
}

void AVertigyroGroundAgent::StartTrackedFall(int32 EventId, float ToleranceCm)
{
    bFallTracked = true;
    bFallStartRecorded = false;
    InjuryEventId = EventId;
    const USceneComponent* const Root = GetRootComponent();
    // The height is taken now, while bFallStartRecorded stays false. The tolerance is held to at
    // least 1 cm.
    FallStartZ = Root ? static_cast<float>(Root->GetComponentLocation().Z) : 0.0f;
    InjuryFallToleranceCm = std::max(ToleranceCm, 1.0f);
    bMotionFrozen = false;
    bHeldAsBody = false;
    bSnapToGround = true;
    bBehaviorRunning = false;
    Velocity = FVector::ZeroVector;
    PendingDisplacement = FVector::ZeroVector;
    StepVelocity = FVector::ZeroVector;
    StepSeconds = 0.0f;
    KnockdownPhase = EVertigyroKnockdownPhase::None;
    SetCarriedCollision(true);
    RestVisualRoot();
    ShowClip("Inju");
}

bool AVertigyroGroundAgent::NeutralizeByStrike()
{
    // Vehicles, existing patients and anyone held, seated or attached to a live carrier are left
    // alone, and false tells the caller so.
    if (AgentKind == EVertigyroGroundAgentKind::Vehicle ||
        Person.Attributes[Attribute::PersonState] == State::MedevacPatient || bHeldAsBody || bAboardAsPassenger ||
        LiveActor(Carrier))
    {
        return false;
    }
    // An event that already had its resolution reported gets no second outcome, yet the call still
    // calms the person and returns true.
    if (MissionEventId != -1 && bResolutionReported == 0)
    {
        ReportBehaviorOutcome(Person, DeathOutcome);
    }
    Person.Attributes[Attribute::Agitation] = 0;
    return true;
}

// Resets flags, collision and pose only. Carrier and any attachment are untouched;
// DetachFromCarrier handles those.
void AVertigyroGroundAgent::ResetCarriedState()
{
    bSpawnedForEvent = false;
    bMotionFrozen = false;
    bDead = 0;
    bHeldAsBody = false;
    Person.Attributes[Attribute::Present] = 1;
    bSnapToGround = true;
    DesiredClip.clear();
    SetCarriedCollision(true);
    RestVisualRoot();
}

void AVertigyroGroundAgent::ResetMissionState()
{
    MissionEventId = -1;
    InitialPersonState = 0;
    bPassengerBookkeeping = 0;
    bPassengerPending = 0;
    bHandedOver = 0;
    bCarried = false;
    // Zero cancels a pending timed destruction, so a reused agent does not vanish.
    SetLifeSpan(0.0f);
    SetActorHiddenInGame(false);
    ResetCarriedState();
    // Runs last because it starts behaviour afresh for pedestrians, which should see the cleared
    // event and state. Vehicles return from it unchanged.
    ClearMissionMotion();
}

void AVertigyroGroundAgent::ClearMissionMotion()
{
    if (AgentKind != EVertigyroGroundAgentKind::Pedestrian)
    {
        return;
    }
    bMotionFrozen = false;
    bHeldAsBody = false;
    bSpawnedForEvent = false;
    ClearAllMotion();
    SpawnBehavior();
}

bool AVertigyroGroundAgent::BindTargetNearPlayer(USceneComponent* Target)
{
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    if (!Target || !GetWorld() || !Traffic || !bBehaviorRunning || AgentKind != EVertigyroGroundAgentKind::Pedestrian ||
        bFollowing)
    {
        return false;
    }
    // Ambient people skip the draw. Anyone else must draw exactly 0 out of 3000, so repeated calls
    // rarely succeed for them.
    if (Person.Attributes[Attribute::PersonState] != State::Ambient && Person.RandomBelow(FollowOdds) != 0)
    {
        return false;
    }
    if (bHeldAsBody || bMotionFrozen || bFallTracked || bDead || bAboardAsPassenger || bHospitalPost ||
        LiveActor(Carrier) || !WasRecentlyRendered(FollowRenderToleranceSeconds))
    {
        return false;
    }
    const APawn* const Player = UGameplayStatics::GetPlayerPawn(this, 0);
    int32 X = -1;
    int32 Y = -1;
    int32 PlayerX = -1;
    int32 PlayerY = -1;
    // The reach is a square, checked per axis: 8 tiles away on both axes still passes, 9 on either
    // fails. A position that has no tile fails too.
    if (!Player || !GetAgentTile(X, Y) || !Traffic->WorldToTile(Player->GetActorLocation(), PlayerX, PlayerY) ||
        std::abs(PlayerX - X) > FollowReachTiles || std::abs(PlayerY - Y) > FollowReachTiles)
    {
        return false;
    }
    FollowTarget = Target;
    bFollowing = true;
    bSnapToGround = false;
    StepVelocity = FVector::ZeroVector;
    StepSeconds = 0.0f;
    InitialPersonState = FollowingPersonState;
    RestartForcedProgram();
    ResetPersonForState(Person, FollowingPersonState);
    return true;
}

void AVertigyroGroundAgent::AssignMissionRole(int32 EventId, int32 Duration)
{
    MissionEventId = EventId;
    RoleEventId = EventId;
    bRobberRole = true;
    bPursuitTarget = true;
    bStopping = false;
    bStopped = false;
    SpotlightCounter = 0;
    RobberPhase = 0;
    RobberWaitSeconds = 0.0f;
    FleeSeconds = 0.0f;
    DoorSoundStep = 0;
    bRobberReturned = false;
    RobberReturnCode = 0;
    // Duration is in 1/65536ths of a second: 131072 becomes 2.0 seconds.
    HideSeconds = static_cast<float>(Duration) / 65536.0f;
}

EVertigyroMissionPassengerKind AVertigyroGroundAgent::GetMissionPassengerKind() const
{
    // Worked out from the current state at every call. Boarding and leaving both pass this kind to
    // the helicopter, so a state change while seated changes what RemovePassenger is given.
    switch (Person.Attributes[Attribute::PersonState])
    {
    case State::TransportFare:
        return EVertigyroMissionPassengerKind::Transport;
    case State::MedevacPatient:
        return EVertigyroMissionPassengerKind::Medevac;
    default:
        return EVertigyroMissionPassengerKind::Rescue;
    }
}

int32 AVertigyroGroundAgent::GetPersonAgitation() const
{
    return Person.Attributes[Attribute::Agitation];
}

bool AVertigyroGroundAgent::IsRioterWithMissionEvent() const
{
    return AgentKind == EVertigyroGroundAgentKind::Pedestrian && MissionEventId != -1 &&
           Person.Attributes[Attribute::PersonState] == State::Rioter;
}

// [setters]

void AVertigyroGroundAgent::SetInitialBehaviorClass(int32 NewInitialBehaviorClass)
{
    // Clamped so the class stays a valid index. The new figure name takes effect at the next
    // figure build; a figure already showing is not rebuilt here.
    InitialBehaviorClass = std::clamp(NewInitialBehaviorClass, 0, BehaviorClassCount - 1);
    PedestrianFigureName = GetPersonFigureName(InitialBehaviorClass);
    if (bBehaviorRunning)
    {
        Person.Attributes[VertigyroBehaviorAttribute::BehaviorClass] = static_cast<int16>(InitialBehaviorClass);
    }
}

void AVertigyroGroundAgent::SetForcedBehaviorProgram(int32 ProgramId)
{
    // Zero and negative ids all become -1, meaning no forced program.
    ForcedBehaviorProgram = ProgramId < 1 ? -1 : ProgramId;
    if (bBehaviorRunning)
    {
        RestartForcedProgram();
    }
}

void AVertigyroGroundAgent::SetFigureVariant(int32 NewHeadVariant)
{
    HeadVariant = std::clamp(NewHeadVariant, 0, MaxFigureVariant);
    // Stored as forced so that BuildPedestrianFigure keeps it instead of deriving a variant from
    // the agent's name. Both paths stay within 0 to 13.
    ForcedHeadVariant = HeadVariant;
    if (bFigureBuilt)
    {
        // The variant is part of the shared look's key, so replaying the current clip fetches
        // sections in the new colours. It also restarts the clip at frame 0.
        PlayClipByName(CurrentClip.empty() ? "NoMo" : CurrentClip);
    }
}

void AVertigyroGroundAgent::SetHospitalPost(const FVector& Centre, float RadiusCm)
{
    bHospitalPost = true;
    PostCentre = Centre;
    PostRadiusCm = std::max(RadiusCm, 0.0f);
    // A zero or negative radius records the post but leaves it inactive.
    bPostActive = RadiusCm > 0.0f;
}

void AVertigyroGroundAgent::SetRoofPost(const FVector& Centre, float RadiusCm)
{
    SetHospitalPost(Centre, RadiusCm);
    // Shares the centre, radius and active flag with a hospital post; clearing this flag is what
    // keeps hospital rules from applying.
    bHospitalPost = false;
}

void AVertigyroGroundAgent::SetHospitalPostFlag(bool bNewHospitalPost)
{
    bHospitalPost = bNewHospitalPost;
    // Turning the flag off also ends the post, while turning it on does not activate one; that
    // takes SetHospitalPost with a positive radius.
    if (!bNewHospitalPost)
    {
        bPostActive = false;
    }
}
