// The agent's 'AGEN' record: gathered from the agent, read and checked aside, applied whole, and
// its saved references relinked once every agent of the traffic record stands again.
#include "Core/Files/Paths.h"
#include "Core/Math/MathUtility.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Strings/CaseRules.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Agent/VertigyroGroundAgentRecord.h"
#include "Ground/Faces/VertigyroAgentGround.h"
#include "Ground/Faces/VertigyroPassengerCarrier.h"
#include "Ground/Faces/VertigyroUfoSource.h"
#include "Ground/VertigyroBehaviorTrace.h"
#include "OriginalAssets/PrivAnimFigureMesh.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "World/ActorIterator.h"
#include "World/Components/SceneComponent.h"
#include "World/World.h"

#include <algorithm>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;

// A passenger's ride report comes this many behaviour ticks after a load.
constexpr float RestoredReportTicks = 13.0f;
// The person state that never reports from a seat.
constexpr int16 SilentPassengerState = 6;
// More than most records take.
constexpr std::size_t RecordBytesAhead = 2048;

// An empty root stays empty, so that ChooseOriginalGameRoot can tell "no root saved" from a
// relative path, which is resolved against the project folder.
std::string NormaliseRoot(const std::string& Root)
{
    return Root.empty() ? std::string()
                        : FPaths::NormalizeDirectoryName(FPaths::ConvertRelativePathToFull(FPaths::ProjectDir(), Root));
}

// A saved game may come from another machine or be made by hand: its root is taken only when it
// names a folder this installation would look in anyway.
std::string ChooseOriginalGameRoot(const std::string& Saved, const std::string& Resolved)
{
    // The comparison uses normalised full paths without regard to case, but what is returned is
    // the text as saved or as resolved, never the normalised form.
    const std::string Wanted = NormaliseRoot(Saved);
    if (Wanted.empty())
    {
        return Resolved;
    }
    if (EqualsIgnoreCase(Wanted, NormaliseRoot(Resolved)))
    {
        return Saved;
    }
    std::vector<std::string> Candidates;
    GetOriginalGameRootCandidates(Candidates);
    for (const std::string& Candidate : Candidates)
    {
        if (EqualsIgnoreCase(Wanted, NormaliseRoot(Candidate)))
        {
            return Saved;
        }
    }
    // A folder that is neither the resolved root nor a candidate is ignored without an error, and
    // the agent loads from this installation's own root.
    return Resolved;
}

// Only a name some actor already carries can name a restored actor, so a record's text never
// grows the name table.
FName FindSavedName(const std::string& Text)
{
    return FName::FindName(Text);
}

// Gives null when the object is gone or is not an actor; GetRecordName then turns that null into
// the "None" the record stores.
AActor* AsActor(const FWeakObjectPtr& Weak)
{
    return Cast<AActor>(Weak.Get());
}
} // namespace

AActor* AVertigyroGroundAgent::FindByRecordName(const std::unordered_map<FName, AActor*>& Names,
                                                const std::string& Text)
{
    const FName Wanted = FindSavedName(Text);
    // The None test comes first, so an unknown or "None" text gives null even if the map should
    // hold an entry under None.
    const auto Found = Wanted.IsNone() ? Names.end() : Names.find(Wanted);
    return Found != Names.end() ? Found->second : nullptr;
}

// Chooses the name under which an actor is saved: an agent's SaveName, a passenger carrier's
// aircraft identity, otherwise the engine name. An agent or craft whose own name is None also
// falls back to the engine name. Saving and RelinkAfterLoad both use this for the helicopter, so
// the two must keep agreeing or its passengers lose their carrier.
FName AVertigyroGroundAgent::GetRecordName(const AActor* Actor)
{
    if (!Actor)
    {
        return FName();
    }
    FName Name;
    if (const auto* const Agent = Cast<const AVertigyroGroundAgent>(Actor))
    {
        Name = Agent->SaveName;
    }
    else if (const auto* const Craft = dynamic_cast<const IVertigyroPassengerCarrier*>(Actor))
    {
        Name = Craft->GetAircraftIdentity();
    }
    return Name.IsNone() ? Actor->GetFName() : Name;
}

// Copies the agent's values into the record and turns its actor references into names. A field
// added here also needs its line in ApplyStateRecord, or it is saved and then lost on load.
void AVertigyroGroundAgent::GatherStateRecord(FVertigyroGroundAgentRecord& R) const
{
    R.Version = VertigyroGroundAgentRecord::Version;
    R.AgentKind = static_cast<uint8>(AgentKind);
    R.MeshTableName = MeshTableName;
    R.OriginalGameRoot = OriginalGameRoot;
    R.MovementSpeedCmPerSec = MovementSpeedCmPerSec;
    R.PedestrianFigureName = PedestrianFigureName;
    R.InitialPersonState = InitialPersonState;
    R.InitialBehaviorClass = InitialBehaviorClass;
    R.InitialBehaviorAgitation = InitialBehaviorAgitation;
    R.ForcedBehaviorProgram = ForcedBehaviorProgram;
    R.MissionEventId = MissionEventId;
    R.ActorTransform = GetActorTransform();

    R.MoveTarget = MoveTarget;
    R.Velocity = Velocity;
    R.PendingDisplacement = PendingDisplacement;
    R.FallSpeed = FallSpeed;
    R.SteerPoint = SteerPoint;
    R.GuidanceOffset = GuidanceOffset;
    R.HoldPoint = HoldPoint;
    R.bHasMoveTarget = bHasMoveTarget;
    R.SpeedScale = SpeedScale;
    R.SteerSeconds = SteerSeconds;
    R.GuidanceSeconds = GuidanceSeconds;
    R.HoldSeconds = HoldSeconds;
    R.SteerSpeedMultiplier = SteerSpeedMultiplier;
    R.GuidanceSpeedMultiplier = GuidanceSpeedMultiplier;
    R.AnimationClock = AnimationClock;
    R.AnimationPhase = AnimationPhase;
    R.SpriteVariant = SpriteVariant;
    R.SpriteFrame = SpriteFrame;
    R.AgentReservedValue = AgentReservedValue;
    R.RouteTargetNode = RouteTargetNode;
    R.RoutePreviousNode = RoutePreviousNode;
    R.RouteFollowingNode = RouteFollowingNode;
    R.bSnapToGround = bSnapToGround;
    R.bRobberRole = bRobberRole;
    R.bPursuitVehicle = bPursuitVehicle;
    R.bPursuitTarget = bPursuitTarget;
    R.bStopping = bStopping;
    R.bStopped = bStopped;
    R.RoleEventId = RoleEventId;
    R.SpotlightCounter = SpotlightCounter;
    R.RobberPhase = RobberPhase;
    R.RobberWaitSeconds = RobberWaitSeconds;
    R.StopSpeedScale = StopSpeedScale;
    R.CopsNoticeSeconds = CopsNoticeSeconds;
    R.HideSeconds = HideSeconds;
    R.FleeSeconds = FleeSeconds;
    R.bRobberReturned = bRobberReturned;
    R.RobberReturnCode = RobberReturnCode;
    R.DoorSoundStep = DoorSoundStep;
    R.CurrentClip = CurrentClip;
    R.ClipFrame = ClipFrame;
    R.ClipClock = ClipClock;
    R.HeadVariant = HeadVariant;
    R.HeadImageIndex = HeadImageIndex;
    R.DesiredClip = DesiredClip;
    R.ForcedHeadVariant = ForcedHeadVariant;
    R.HomeTile[0] = HomeTile[0];
    R.HomeTile[1] = HomeTile[1];
    R.PortraitState = PortraitState;
    R.BumpRadiusFactor = BumpRadiusFactor;
    R.BehaviorRunCount = BehaviorRunCount;
    R.BehaviorAccumulator = BehaviorAccumulator;
    R.bBehaviorRunning = bBehaviorRunning;
    R.StepVelocity = StepVelocity;
    R.StepSeconds = StepSeconds;
    R.LastAppliedFacing = LastAppliedFacing;

    // The person's script state is copied by value, so the record stays as it was taken even if
    // the behaviour runs on. SelectedActor is a pointer and is saved further down by name.
    R.Frames = Person.Frames;
    R.Attributes = Person.Attributes;
    R.Random = Person.Random;
    R.PersonClip = Person.CurrentClip;
    R.bPersonEnded = Person.bEnded;
    R.SelectedLocation = Person.SelectedLocation;
    R.bHasSelection = Person.bHasSelection;
    R.bSelectionIsRopeEnd = Person.bSelectionIsRopeEnd;
    R.CurrentReaction = Person.CurrentReaction;
    R.LastReactionValue = LastReactionValue;
    R.LastMegaphoneMessage = LastMegaphoneMessage;

    // A body the pilot holds hangs from his component without a carrier of its own.
    const AActor* CarrierActor = Carrier.Get();
    if (!CarrierActor && bHeldAsBody)
    {
        CarrierActor = GetAttachParentActor();
    }
    // Pointers mean nothing in a saved game, so each reference goes in as text. A reference whose
    // actor no longer exists is written as "None".
    R.CarrierName = GetRecordName(CarrierActor).ToString();
    R.PostTargetName = GetRecordName(PostTarget.Get()).ToString();
    R.ReactionSourceName = GetRecordName(ReactionSource.Get()).ToString();
    R.SelectedActorName = GetRecordName(AsActor(Person.SelectedActor)).ToString();

    R.bUnitReturned = bUnitReturned;
    R.bBoarding = bBoarding;
    R.bAboardAsPassenger = bAboardAsPassenger;
    R.bCarried = bCarried;
    R.bFollowing = bFollowing;
    R.bSpawnedForEvent = bSpawnedForEvent;
    R.bMotionFrozen = bMotionFrozen;
    R.bHeldAsBody = bHeldAsBody;
    // The position in the array is the meaning: ApplyStateRecord reads the same five flags back by
    // index 0 to 4, so reordering here would swap them in existing saves.
    R.MissionFlags = {bPassengerBookkeeping != 0, bPassengerPending != 0, bResolutionReported != 0, bDead != 0,
                      bHandedOver != 0};
    R.bHospitalPost = bHospitalPost;
    R.bPostActive = bPostActive;
    R.PostCentre = PostCentre;
    R.PostRadiusCm = PostRadiusCm;
    R.bFallTracked = bFallTracked;
    R.bFallStartRecorded = bFallStartRecorded;
    R.FallStartZ = FallStartZ;
    R.InjuryFallToleranceCm = InjuryFallToleranceCm;
    R.InjuryEventId = InjuryEventId;

    R.KnockdownPhase = static_cast<uint8>(KnockdownPhase);
    R.KnockdownVelocity = KnockdownVelocity;
    R.KnockdownTimer = KnockdownTimer;
    R.TumbleAxis = TumbleAxis;
    R.TumbleAngle = TumbleAngle;
    R.TumbleRate = TumbleRate;
    R.SettleAngle = SettleAngle;
    R.bLandedInWater = bLandedInWater;
    R.bBehaviorWasRunning = bBehaviorWasRunning;
    R.bFrozenBeforeKnockdown = bFrozenBeforeKnockdown;
    R.SavedClip = SavedClip;
}

// Gathers the agent into a record and writes it to OutBytes. On success the array holds exactly
// the record; on a writer error it is empty and the result is false, so a half-written record
// never reaches the caller.
bool AVertigyroGroundAgent::CaptureState(std::vector<uint8>& OutBytes) const
{
    FVertigyroGroundAgentRecord Record;
    GatherStateRecord(Record);
    // Sized ahead, so the writer copies each item in place instead of growing the array for it;
    // a longer record still grows.
    OutBytes.assign(RecordBytesAhead, 0);
    FMemoryWriter Writer(OutBytes, true);
    WriteGroundAgentRecord(Writer, Record);
    if (Writer.IsError())
    {
        OutBytes.clear();
        return false;
    }
    // Cuts off the unused part of the zeros laid out ahead: a record of 900 bytes leaves an array
    // of 900, not 2048. Without this the zeros would follow the last item as trailing data.
    OutBytes.resize(static_cast<std::size_t>(Writer.Tell()));
    return true;
}

// Parses into a local record first and applies it only when no fault came back. A refused record
// therefore leaves the agent as it was, apart from LastStateRecordError, which keeps the reason
// until a later restore succeeds.
bool AVertigyroGroundAgent::RestoreState(const std::vector<uint8>& Bytes)
{
    FVertigyroGroundAgentRecord Record;
    std::string Fault = ParseGroundAgentRecord(Bytes, Record);
    if (!Fault.empty())
    {
        UE_LOG(LogVertigyroPeople, Warning, "Saved agent '%s' refused: %s", GetName().c_str(), Fault.c_str());
        // Moved only after the log line above has used the text.
        LastStateRecordError = std::move(Fault);
        return false;
    }
    ApplyStateRecord(Record);
    LastStateRecordError.clear();
    return true;
}

// Overwrites the agent with a record that has already passed ParseGroundAgentRecord; the casts to
// enum types here make no check of their own. The order matters: configuration, then the saved
// values, then the clip and pose built from them. Actor references are left empty, with only their
// names kept, until RelinkAfterLoad.
void AVertigyroGroundAgent::ApplyStateRecord(const FVertigyroGroundAgentRecord& R)
{
    // Set before ConfigureAgent, so that whatever it reads of these is already the saved value and
    // not the fresh agent's.
    InitialPersonState = R.InitialPersonState;
    InitialBehaviorClass = R.InitialBehaviorClass;
    InitialBehaviorAgitation = R.InitialBehaviorAgitation;
    ForcedBehaviorProgram = R.ForcedBehaviorProgram;
    MissionEventId = R.MissionEventId;

    PedestrianFigureName = R.PedestrianFigureName;
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    // The traffic system's root comes first; the agent's own is used when there is no owning
    // system or it has resolved none.
    std::string ResolvedRoot = Traffic ? Traffic->GetResolvedOriginalGameRoot() : std::string();
    if (ResolvedRoot.empty())
    {
        ResolvedRoot = OriginalGameRoot;
    }
    ConfigureAgent(static_cast<EVertigyroGroundAgentKind>(R.AgentKind), R.MeshTableName,
                   ChooseOriginalGameRoot(R.OriginalGameRoot, ResolvedRoot), R.MovementSpeedCmPerSec);
    SetActorTransform(R.ActorTransform, false, nullptr, ETeleportType::TeleportPhysics);

    // From here on the saved values are assigned after ConfigureAgent and the teleport, so
    // anything those two set in these fields is overwritten by what was saved. Moving this block
    // up would let configuration win.
    MoveTarget = R.MoveTarget;
    Velocity = R.Velocity;
    PendingDisplacement = R.PendingDisplacement;
    FallSpeed = R.FallSpeed;
    SteerPoint = R.SteerPoint;
    GuidanceOffset = R.GuidanceOffset;
    HoldPoint = R.HoldPoint;
    bHasMoveTarget = R.bHasMoveTarget;
    SpeedScale = R.SpeedScale;
    SteerSeconds = R.SteerSeconds;
    GuidanceSeconds = R.GuidanceSeconds;
    HoldSeconds = R.HoldSeconds;
    SteerSpeedMultiplier = R.SteerSpeedMultiplier;
    GuidanceSpeedMultiplier = R.GuidanceSpeedMultiplier;
    AnimationClock = R.AnimationClock;
    AnimationPhase = R.AnimationPhase;
    SpriteVariant = R.SpriteVariant;
    SpriteFrame = R.SpriteFrame;
    AgentReservedValue = R.AgentReservedValue;
    RouteTargetNode = R.RouteTargetNode;
    RoutePreviousNode = R.RoutePreviousNode;
    RouteFollowingNode = R.RouteFollowingNode;
    bSnapToGround = R.bSnapToGround;
    bRobberRole = R.bRobberRole;
    bPursuitVehicle = R.bPursuitVehicle;
    bPursuitTarget = R.bPursuitTarget;
    bStopping = R.bStopping;
    bStopped = R.bStopped;
    RoleEventId = R.RoleEventId;
    SpotlightCounter = R.SpotlightCounter;
    RobberPhase = R.RobberPhase;
    RobberWaitSeconds = R.RobberWaitSeconds;
    StopSpeedScale = R.StopSpeedScale;
    CopsNoticeSeconds = R.CopsNoticeSeconds;
    HideSeconds = R.HideSeconds;
    FleeSeconds = R.FleeSeconds;
    bRobberReturned = R.bRobberReturned;
    RobberReturnCode = R.RobberReturnCode;
    DoorSoundStep = R.DoorSoundStep;
    // This only sets the name; the clip itself is started near the end, once the person, the flags
    // and the knockdown values are in place.
    CurrentClip = R.CurrentClip;
    ClipFrame = R.ClipFrame;
    ClipClock = R.ClipClock;
    HeadVariant = R.HeadVariant;
    HeadImageIndex = R.HeadImageIndex;
    DesiredClip = R.DesiredClip;
    ForcedHeadVariant = R.ForcedHeadVariant;
    HomeTile[0] = R.HomeTile[0];
    HomeTile[1] = R.HomeTile[1];
    PortraitState = R.PortraitState;
    BumpRadiusFactor = R.BumpRadiusFactor;
    BehaviorRunCount = R.BehaviorRunCount;
    BehaviorAccumulator = R.BehaviorAccumulator;
    bBehaviorRunning = R.bBehaviorRunning;
    StepVelocity = R.StepVelocity;
    StepSeconds = R.StepSeconds;
    LastAppliedFacing = R.LastAppliedFacing;

    Person.Frames = R.Frames;
    Person.Attributes = R.Attributes;
    Person.Random = R.Random;
    Person.CurrentClip = R.PersonClip;
    Person.bEnded = R.bPersonEnded;
    Person.SelectedLocation = R.SelectedLocation;
    Person.bHasSelection = R.bHasSelection;
    Person.bSelectionIsRopeEnd = R.bSelectionIsRopeEnd;
    Person.CurrentReaction = R.CurrentReaction;
    LastReactionValue = R.LastReactionValue;
    LastMegaphoneMessage = R.LastMegaphoneMessage;

    // Kept as names because the actors they mean may not have been restored yet. A text the name
    // table does not know becomes None, which RelinkAfterLoad resolves to no actor.
    SavedCarrierName = FindSavedName(R.CarrierName);
    SavedPostTargetName = FindSavedName(R.PostTargetName);
    SavedReactionSourceName = FindSavedName(R.ReactionSourceName);
    SavedSelectedActorName = FindSavedName(R.SelectedActorName);

    bUnitReturned = R.bUnitReturned;
    bBoarding = R.bBoarding;
    bAboardAsPassenger = R.bAboardAsPassenger;
    bCarried = R.bCarried;
    bFollowing = R.bFollowing;
    bSpawnedForEvent = R.bSpawnedForEvent;
    bMotionFrozen = R.bMotionFrozen;
    bHeldAsBody = R.bHeldAsBody;
    // The indexes follow the order in which GatherStateRecord fills MissionFlags.
    bPassengerBookkeeping = R.MissionFlags[0] ? 1 : 0;
    bPassengerPending = R.MissionFlags[1] ? 1 : 0;
    bResolutionReported = R.MissionFlags[2] ? 1 : 0;
    bDead = R.MissionFlags[3] ? 1 : 0;
    bHandedOver = R.MissionFlags[4] ? 1 : 0;
    bHospitalPost = R.bHospitalPost;
    bPostActive = R.bPostActive;
    PostCentre = R.PostCentre;
    PostRadiusCm = R.PostRadiusCm;
    bFallTracked = R.bFallTracked;
    bFallStartRecorded = R.bFallStartRecorded;
    FallStartZ = R.FallStartZ;
    InjuryFallToleranceCm = R.InjuryFallToleranceCm;
    InjuryEventId = R.InjuryEventId;

    // These four are taken whatever the version; where a record lacks them, the defaults of the
    // struct come through: phase 0, false and an empty clip.
    KnockdownPhase = static_cast<EVertigyroKnockdownPhase>(R.KnockdownPhase);
    bBehaviorWasRunning = R.bBehaviorWasRunning;
    bFrozenBeforeKnockdown = R.bFrozenBeforeKnockdown;
    SavedClip = R.SavedClip;
    // An older record has no knockdown: the fresh agent's own values stand.
    if (R.Version >= 5)
    {
        KnockdownVelocity = R.KnockdownVelocity;
        KnockdownTimer = R.KnockdownTimer;
        TumbleAxis = R.TumbleAxis;
        TumbleAngle = R.TumbleAngle;
        TumbleRate = R.TumbleRate;
        SettleAngle = R.SettleAngle;
        bLandedInWater = R.bLandedInWater;
    }

    // Works on the agent's fields just restored, so it has to stay below their assignments.
    const bool bReports =
        bAboardAsPassenger && PortraitState == 2 && Person.Attributes[Attribute::PersonState] != SilentPassengerState;
    // Turns ticks into seconds: at 10 ticks a second the report comes after 1.3 seconds. The floor
    // of 1 keeps a rate of zero from dividing by zero and limits the wait to 13 seconds. Zero is
    // set when no report is due.
    PassengerReportSeconds = bReports ? RestoredReportTicks / std::max(BehaviorTickRate, 1.0f) : 0.0f;

    // Drops whatever the agent pointed at before the load, so no old actor can be used between now
    // and RelinkAfterLoad.
    Person.SelectedActor.Reset();
    Carrier.Reset();
    PostTarget.Reset();
    ReactionSource.Reset();
    FollowTarget.Reset();

    RefreshFigureHead();

    // With no clip asked for, the saved current clip is started again and put back to the frame
    // and clock it had. Both are copied first, since PlayClipByName works on the same agent and
    // may change them.
    if (DesiredClip.empty() && !CurrentClip.empty())
    {
        const int32 SavedFrame = ClipFrame;
        const float SavedClock = ClipClock;
        const bool bPlayed = PlayClipByName(CurrentClip);
        ClipClock = SavedClock;
        // The clip found now may be shorter than the one saved: frame 12 of a clip with 8 frames
        // becomes 7, and a clip without frames gives 0.
        ClipFrame = std::clamp(SavedFrame, 0, std::max(ClipFrameCount - 1, 0));
        if (bPlayed && ClipFrameCount > 0)
        {
            // Shows the restored frame at once, so the figure does not stand in another frame
            // until the animation next advances.
            ShowFigureFrameSections(OriginalMeshComponent, ClipFrameCount, ClipFrame, true);
        }
    }
    else if (!DesiredClip.empty() && bFigureBuilt)
    {
        // A clip still being asked for takes precedence over the saved current one, and its saved
        // frame and clock are not put back afterwards. Without a built figure nothing is played
        // here and DesiredClip stays set.
        PlayClipByName(DesiredClip);
    }

    // Comes last, when the phase, angles and clip that a knockdown depends on have all been
    // restored.
    ShowKnockdownPose();
}

// Second half of a load: turns the names kept by ApplyStateRecord into actors. It must run once
// all agents of the traffic record exist and are in NameMap, because a name not found there simply
// becomes no actor.
void AVertigyroGroundAgent::RelinkAfterLoad(const std::unordered_map<FName, AActor*>& NameMap, AActor* Helicopter)
{
    const FName HelicopterName = GetRecordName(Helicopter);
    // None is refused first, so an empty reference never matches a helicopter or map entry that
    // has no name. The helicopter is tried before the map and so is found even when the map does
    // not list it.
    const auto Resolve = [&](FName Name) -> AActor*
    {
        if (Name.IsNone())
        {
            return nullptr;
        }
        if (Helicopter && Name == HelicopterName)
        {
            return Helicopter;
        }
        const auto Found = NameMap.find(Name);
        return Found != NameMap.end() ? Found->second : nullptr;
    };

    PostTarget = Resolve(SavedPostTargetName);
    ReactionSource = Resolve(SavedReactionSourceName);
    Person.SelectedActor = Resolve(SavedSelectedActorName);

    // The target followed is not in the record, so it is asked for anew. The search ends at the
    // first actor that is a UFO source, even if that one has no target to give.
    if (bFollowing)
    {
        FollowTarget.Reset();
        if (UWorld* const World = GetWorld())
        {
            for (TActorIterator<AActor> It(World); It; ++It)
            {
                if (const auto* const Ufos = dynamic_cast<const IVertigyroUfoSource*>(*It))
                {
                    FollowTarget = Ufos->FindUfoFollowTarget();
                    break;
                }
            }
        }
        // Without a valid target the agent stops following instead of keeping the flag with
        // nothing behind it.
        bFollowing = FollowTarget.IsValid();
    }

    AActor* const NewCarrier = Resolve(SavedCarrierName);
    Carrier = NewCarrier;
    // With no carrier the agent keeps the transform, collision and ground snapping it already has;
    // the rest of this method is for carried agents alone.
    if (!NewCarrier)
    {
        return;
    }
    // Any earlier attachment is released before the new one is made, whichever of the two ways
    // below is taken.
    DetachFromAttachParent();
    SetCarriedCollision(false);
    // Overrides the value restored from the record: a carried agent must not be pulled down to the
    // ground beneath its carrier.
    bSnapToGround = false;
    Person.Attributes[Attribute::Present] = 0;

    IVertigyroPassengerCarrier* const Craft = dynamic_cast<IVertigyroPassengerCarrier*>(NewCarrier);
    // Carried by a craft but not as a passenger inside it: the agent stays visible and
    // FollowCarrier places it, with no attachment made here.
    if (Craft && !bAboardAsPassenger)
    {
        SetActorHiddenInGame(false);
        FollowCarrier();
        return;
    }
    if (USceneComponent* const Root = NewCarrier->GetRootComponent())
    {
        // Reached by a passenger aboard a craft and by an agent held by another kind of actor.
        // Keeping the world transform leaves the agent at its restored place, and from then on it
        // moves with the carrier.
        AttachToComponent(Root, FAttachmentTransformRules::KeepWorldTransform);
    }
    // Hidden inside a craft, visible when the carrier is any other actor.
    SetActorHiddenInGame(Craft != nullptr);
    if (Craft)
    {
        // The craft is told which actor belongs to this SaveName, so the link exists on both
        // sides; setting Carrier alone would only give the agent's half.
        Craft->BindPassengerActor(this, SaveName);
    }
}
