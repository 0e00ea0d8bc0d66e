// The host slots that act for the person.
//
// Sections: [pace] slot 4 and its sweep; [talk] chat and voices; [missions] riots, medevac and
// outcomes; [carrying] boarding, hand-overs and alighting; [queries] the small slots.
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "Audio/VertigyroSoundSlot.h"
#include "Collision/CollisionShape.h"
#include "Collision/Queries/HitResult.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "Ground/Faces/VertigyroAgentGround.h"
#include "Ground/Faces/VertigyroAgentMissions.h"
#include "Ground/Faces/VertigyroPassengerCarrier.h"
#include "Ground/Faces/VertigyroPawnSpeed.h"
#include "Ground/Faces/VertigyroStationUnitReports.h"
#include "Ground/VertigyroBehaviorTrace.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "World/ActorIterator.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;
namespace State = EVertigyroPersonState;

// Attributes only the actions read.
constexpr int32 ClearedOnWriteOff = 14;
// These are indexes into a person's attribute array, not values of the attributes.
constexpr int32 Pace = 18;
constexpr int32 AlwaysTileRules = 20;
constexpr int32 BumpProgram = 32;
constexpr int32 SkipsStepTests = 40;

// A pace of 6 makes a step of 6 / 12, half an original unit. StepTowardFollowTarget does not use
// this factor and moves the full pace in units.
constexpr float StepPerPace = 1.0f / 12.0f;
constexpr float ElevatedOriginalUnits = 20.0f;
constexpr int32 RoadTileClass = 7;
constexpr int32 BumpedReactionMode = 13;
constexpr float StepSecondsPerTick = 1.25f;
constexpr double MinSweepMove = 0.0001;
// The sweep capsule gives up at most 35 percent of the body height to clear low steps, so a tall
// climb setting cannot shrink it to nothing.
constexpr float MaxSweepClimbOfHeight = 0.35f;
constexpr float AlightFeetOriginalUnits = 6.0f;
// The leash test is a strict "less than" on each axis, so 20 tiles apart still follows and 21 does
// not.
constexpr int32 FollowLeashTiles = 21;
constexpr int32 RiotEventFlag = 0x1000;
constexpr int32 MedevacEventFlag = 0x20;
constexpr int32 HelicopterObjectClass = 2;
constexpr int32 OnGroundCondition = 1;
constexpr int32 MaxGroundedStep = 4;
constexpr int32 DeathOutcome = 10;
constexpr int32 NoNotice = -1;
// One tile is 400 cm here, so a helicopter 1000 cm away is logged as 2.5 tiles.
constexpr double CmToTiles = 0.0025;
constexpr float MaxHelicopterFigure = 65535.0f;
// The lowest float that converts to an int32.
constexpr float LowestFigure = -2147483648.0f;

// The voice groups that hold a slot of their own and loop in it.
bool IsSlottedVoiceGroup(int32 Group)
{
    return Group == 14 || Group == 36 || (Group >= 39 && Group <= 41) || (Group >= 46 && Group <= 54) || Group == 58;
}

// These groups also count as slotted ones, so PlayVoice loops them in the person's slot and takes
// their frequency offset from the pace.
bool IsPaceVoiceGroup(int32 Group)
{
    return Group >= 46 && Group <= 54;
}

// Zero and negative paces stand still, 1 to 6 use the first moving clip, and 7 upwards use the
// second.
const char* GetPaceClip(int32 PaceValue)
{
    if (PaceValue <= 0)
    {
        return "NoMo";
    }
    return PaceValue <= 6 ? "1Wal" : "1Run";
}

// For these states ReportBehaviorOutcome sends pickups, deliveries and deaths to the mission
// system's passenger counting calls instead of a plain event notice.
bool IsPassengerState(int32 PersonState)
{
    return PersonState == State::Rescue || PersonState == State::RooftopVictim || PersonState == State::TransportFare ||
           PersonState == State::MedevacPatient || PersonState == 19;
}

// Translates a behavior outcome into the mission event number to send. Outcome 1 depends on the
// state as well: a transport fare gives 17, a medevac patient 18, and a state without a case gives
// NoNotice. The marker for "nothing to send" has to be -1, because outcome 6 maps to the real
// event number 0.
int32 GetOutcomeNotice(int32 Outcome, int32 PersonState)
{
    switch (Outcome)
    {
    case 0:
    case 8:
        return 19;
    case 1:
        if (PersonState == State::Rescue || PersonState == State::RooftopVictim || PersonState == 19)
        {
            return 16;
        }
        if (PersonState == State::Rioter)
        {
            return 21;
        }
        if (PersonState == State::TransportFare)
        {
            return 17;
        }
        return PersonState == State::MedevacPatient ? 18 : NoNotice;
    case 2:
        return 30;
    case 4:
        return 20;
    case 5:
        return 21;
    case 6:
        return 0;
    case 7:
        return 18;
    case 9:
        return 37;
    case 10:
        return 23;
    case 11:
        return 31;
    default:
        return NoNotice;
    }
}

// Text for the riot log line alone; what is sent to the mission system does not depend on it.
const char* GetRiotOutcomeLabel(int32 Outcome, int32 Notice)
{
    if (Notice == NoNotice)
    {
        return "<no mission event>";
    }
    switch (Outcome)
    {
    case 4:
        return "EVT_RioterDispersed +10/+10";
    case 5:
        return "EVT_RioterCalmed (unpaid)";
    case 10:
        return "EVT_PersonDied (counts as a casualty)";
    default:
        return "other";
    }
}

// IsValid also turns down an actor that is already being destroyed but is still reachable through
// the weak pointer, so callers need just a null test.
AActor* LiveActor(const FWeakObjectPtr& Weak)
{
    AActor* const Actor = Cast<AActor>(Weak.Get());
    return IsValid(Actor) ? Actor : nullptr;
}

AActor* LiveActor(const TWeakObjectPtr<AActor>& Weak)
{
    AActor* const Actor = Weak.Get();
    return IsValid(Actor) ? Actor : nullptr;
}

// A carrier can also be another person, as PickUpSelection attaches people to people. The cast
// then gives null, which is how callers tell a helicopter ride from being carried by hand.
IVertigyroPassengerCarrier* AsHelicopter(AActor* Actor)
{
    return dynamic_cast<IVertigyroPassengerCarrier*>(Actor);
}

// Measures along the larger axis, so a limit on it describes a square and not a circle: an offset
// of 300 by 400 gives 400, not 500.
double LargerAxisDistance(const FVector& A, const FVector& B)
{
    return std::max(std::abs(A.X - B.X), std::abs(A.Y - B.Y));
}

bool IsInList(std::span<const int32> List, int32 Value)
{
    return std::find(List.begin(), List.end(), Value) != List.end();
}

// The on-foot pilot is the one pawn that is judged by its pace but is no helicopter.
bool HasOnFootPilot(const UWorld* World)
{
    if (!World)
    {
        return false;
    }
    for (TActorIterator<APawn> It(World); It; ++It)
    {
        if (dynamic_cast<IVertigyroPawnSpeed*>(*It) && !dynamic_cast<IVertigyroPassengerCarrier*>(*It))
        {
            return true;
        }
    }
    return false;
}
} // namespace

// [pace]

bool AVertigyroGroundAgent::AnimateStep(FVertigyroPersonBehavior& Behavior)
{
    // Plans one walking step: it looks for a direction whose target point passes the tests below,
    // then leaves a velocity and a duration for the movement code. True means stepping, standing
    // by choice or having arrived; false means that no direction worked, with the reason in
    // PaceLastStepResult.
    auto& Attributes = Behavior.Attributes;
    const int32 PaceValue = std::max<int32>(Attributes[Pace], 0);
    const char* const PaceClip = GetPaceClip(PaceValue);
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    if (!Traffic)
    {
        Behavior.CurrentClip = PaceClip;
        return true;
    }
    // Standing still counts as success, so it does not trigger the blocked or bumped handling. Any
    // step left from an earlier call is cleared.
    if (PaceValue == 0)
    {
        Behavior.CurrentClip = PaceClip;
        StepVelocity = FVector::ZeroVector;
        StepSeconds = 0.0f;
        return true;
    }

    const float Unit = Traffic->GetOriginalUnitScale();
    const float StepLength = static_cast<float>(PaceValue) * Unit * StepPerPace;
    const float Climb = std::max(Unit * MaxStepClimbOriginalUnits, 0.0f);
    const FVector Here = GetActorLocation();
    const float HalfHeight = GetCapsuleHalfHeight();
    const float Radius = GetCapsuleRadius();
    const double Feet = Here.Z - HalfHeight;
    // With the attribute set, the search starts at the current facing and turns one octant at a
    // time through all eight. Otherwise only the facing itself is tried.
    const int32 Tries = Attributes[Attribute::TriesAllDirections] != 0 ? 8 : 1;
    const int32 HereClass = GetPeopleTileClassHere();
    int32 TileX = -1;
    int32 TileY = -1;
    Traffic->WorldToTile(Here, TileX, TileY);
    float Terrain = 0.0f;
    // Someone more than 20 original units above the terrain, as on a raised structure, is not held
    // back by water tiles underneath.
    const bool bElevated = Traffic->GetTerrainHeightAt(Here, Terrain) && Feet - Terrain > ElevatedOriginalUnits * Unit;

    const int32 PersonState = Attributes[Attribute::PersonState];
    // Tile class rules bind people who are in no mission and have none of the exempt roles. The
    // AlwaysTileRules attribute overrides all of these exemptions.
    const bool bClassCheck =
        Attributes[AlwaysTileRules] != 0 ||
        (MissionEventId == -1 && PersonState != State::HospitalWorker && PersonState != State::AerialCop &&
         PersonState != State::FootCop && PersonState != 14 && !bHospitalPost && Attributes[SkipsStepTests] == 0);
    const int32 BehaviorClass = Attributes[Attribute::BehaviorClass];
    // Idle wandering stays within a fraction of the post radius, while a directed walk may use all
    // of it. With a radius of 400, a fraction of 0.5 and a capsule radius of 30, the limit is 170
    // when wandering and 370 when going somewhere.
    const float PostFraction = PaceGotoStep != 0 ? 1.0f : std::clamp(HospitalRoofPostIdleWanderFraction, 0.0f, 1.0f);
    const double PostLimit = std::max<double>(PostFraction * PostRadiusCm - Radius, 1.0);
    // The reach for bumping is two thirds of the capsule radius times the tuning factor, and at
    // least 1 cm. A capsule of 30 with a factor of 1 gives 20.
    const float BumpRadius = std::max(2.0f * BumpRadiusFactor * Radius / 3.0f, 1.0f);

    // Failure codes: 1 is a rise or an obstacle, 2 a drop, 3 a refusal by post, tile or lack of
    // ground, and 5 another person. Each failed try overwrites the code, so the last direction
    // decides what is reported.
    int32 Result = 3;
    AVertigyroGroundAgent* Bumped = nullptr;
    for (int32 Try = 0; Try < Tries; ++Try)
    {
        // The mask wraps the octant: a facing of 6 tries 6, 7, 0, 1 and so on.
        const int32 Direction = (Attributes[Attribute::Facing] + Try) & 7;
        FVector Target;
        int32 TargetClass = -1;
        if (!Traffic->GetOctantOffsetPoint(Here, Direction, StepLength, Target, TargetClass))
        {
            Result = 3;
            continue;
        }
        if (bPostActive && PostRadiusCm > 0.0f)
        {
            const double TargetDistance = LargerAxisDistance(Target, PostCentre);
            // A target beyond the limit is refused unless it brings the person closer to the post.
            // With a limit of 170, someone at 300 may step to 290 but not to 310, so a person who
            // ended up outside can still walk back.
            if (TargetDistance > PostLimit && LargerAxisDistance(Here, PostCentre) <= TargetDistance)
            {
                Result = 3;
                continue;
            }
        }
        // Arrival is tested before the tile, bump and sweep tests, so a selection that stands in
        // the way counts as reached and not as an obstacle. The person turns towards it and takes
        // no step.
        if (PaceGotoStep != 0 && IsTouchingSelection(Behavior, Target))
        {
            PaceArrivedAtSelection = 1;
            Attributes[Attribute::Facing] = static_cast<int16>(Direction);
            Behavior.CurrentClip = PaceClip;
            StepVelocity = FVector::ZeroVector;
            StepSeconds = 0.0f;
            return true;
        }
        int32 TargetX = -1;
        int32 TargetY = -1;
        Traffic->WorldToTile(Target, TargetX, TargetY);
        // Water and class rules apply only when the step enters another tile. A person who already
        // stands on a forbidden tile can therefore still move about within it, and a nonzero
        // PaceByte skips the rules altogether.
        if (PaceByte == 0 && (TargetX != TileX || TargetY != TileY))
        {
            if (!bElevated && Traffic->IsWaterTile(TargetX, TargetY))
            {
                Result = 3;
                continue;
            }
            if (bClassCheck)
            {
                // Road tiles have a rule of their own: they can be entered from another road tile
                // or when jaywalking is allowed, and the behavior class's list is not consulted.
                // Every other class must be in that list or be an extra walkable class.
                const bool bAllowed = TargetClass == RoadTileClass
                                          ? HereClass == RoadTileClass || bJaywalkAllowed
                                          : IsInList(GetAllowedTileClasses(BehaviorClass), TargetClass) ||
                                                IsExtraWalkableTileClass(BehaviorClass, TargetClass);
                if (!bAllowed)
                {
                    Result = 3;
                    continue;
                }
            }
        }
        // Only the last try's failure is reported, so an earlier try may fail on its cheapest test
        // first: a bumped direction then costs no ground sample or sweep.
        const bool bLastTry = Try + 1 == Tries;
        if (!bLastTry && Traffic->FindNearestActiveAgent(this, Target, BumpRadius))
        {
            Result = 5;
            continue;
        }
        float Ground = static_cast<float>(Feet);
        if (!GetWalkSurfaceHeight(Target, Ground))
        {
            Result = 3;
            continue;
        }
        if (Attributes[SkipsStepTests] == 0)
        {
            // The limit works both ways. With a climb of 30, ground 40 above the feet gives 1 and
            // ground 40 below gives 2, and these choose different clips at the end.
            if (std::abs(Ground - Feet) > Climb)
            {
                Result = Ground > Feet ? 1 : 2;
                continue;
            }
            if (SweepPedestrianStep(Here, Target, Ground))
            {
                Result = 1;
                continue;
            }
        }
        // On the last try the bump test comes after the ground and sweep tests, so a person is
        // reported as bumped only when nothing else stopped the step. With a single try this is
        // the sole bump test.
        if (bLastTry)
        {
            if (AVertigyroGroundAgent* const Other = Traffic->FindNearestActiveAgent(this, Target, BumpRadius))
            {
                Result = 5;
                Bumped = Other;
                continue;
            }
        }

        // The floor of 1 keeps the division for StepSeconds valid when the rate is tuned to zero.
        const float Rate = std::max(BehaviorTickRate, 1.0f);
        Attributes[Attribute::Facing] = static_cast<int16>(Direction);
        Behavior.CurrentClip = PaceClip;
        PaceLastStepResult = 0;
        // The offset times the tick rate gives the speed that covers it in one tick: 5 cm at 20
        // ticks a second is 100 cm per second. Height is left out, so the step velocity is purely
        // horizontal.
        StepVelocity = FVector((Target.X - Here.X) * Rate, (Target.Y - Here.Y) * Rate, 0.0);
        StepSeconds = StepSecondsPerTick / Rate;
        return true;
    }

    // No direction worked. The old step must be cleared here, or the person would keep moving on
    // the velocity of an earlier call.
    StepVelocity = FVector::ZeroVector;
    StepSeconds = 0.0f;
    PaceLastStepResult = Result;
    // Bumped is set by the last try alone, so people met in earlier directions get no reaction.
    // The other person receives this one's BumpProgram attribute as the event value.
    if (Result == 5 && Bumped)
    {
        FVertigyroReactionEvent Event;
        Event.Mode = BumpedReactionMode;
        Event.Source = this;
        Event.Location = Bumped->GetActorLocation();
        Event.Value = Attributes[BumpProgram];
        Bumped->ReactToEvent(Event);
        // The chat picks the clip itself, so this path returns before the blocked clips below can
        // replace it.
        ChatWithAgent(Behavior, Bumped);
        return false;
    }
    Behavior.CurrentClip = Result == 1 ? "FaCl" : Result == 2 ? "Whoa" : "NoMo";
    return false;
}

// Tells whether solid geometry blocks the step, with true meaning blocked. It slides an upright
// capsule from start to end at one fixed height, lifted by the allowed climb so that low kerbs
// pass beneath it. When the sweep is switched off, or there is no world or collision component,
// nothing blocks.
bool AVertigyroGroundAgent::SweepPedestrianStep(const FVector& Start, const FVector& End, float GroundHeight) const
{
    const UWorld* const World = GetWorld();
    if (!bUseGeometryStepSweep || !World || !CollisionComponent)
    {
        return false;
    }
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    const float Unit = Traffic ? Traffic->GetOriginalUnitScale() : 1.0f;
    const float HalfHeight = GetCapsuleHalfHeight();
    const float Height = std::max(2.0f * HalfHeight, 0.0f);
    // For a body 180 tall the lift is held to 63, even if the climb setting allows more.
    const float Climb = std::clamp(Unit * MaxStepClimbOriginalUnits, 0.0f, MaxSweepClimbOfHeight * Height);
    const float Radius =
        std::max(std::clamp(PedestrianStepSweepRadiusScale, 0.1f, 1.0f) * std::max(GetCapsuleRadius(), 0.0f), 1.0f);
    // With a height of 180 and a climb of 30, Half is 75, so the capsule spans from 30 to 180
    // above its base. It is held to at least Radius because a capsule's half height includes its
    // round ends.
    const float Half = std::max(std::max(Height - Climb, 1.0f) * 0.5f, Radius);
    const double Feet = Start.Z - HalfHeight;
    // The base is the higher of the present feet and the ground at the target, so stepping up onto
    // a kerb does not make the kerb itself an obstacle.
    const double Centre = std::max<double>(Feet, GroundHeight) + Climb + Half;
    if (std::abs(End.X - Start.X) <= MinSweepMove && std::abs(End.Y - Start.Y) <= MinSweepMove)
    {
        return false;
    }
    FHitResult Hit;
    const bool bHit = World->SweepSingleByChannel(Hit, FVector(Start.X, Start.Y, Centre), FVector(End.X, End.Y, Centre),
                                                  FQuat::Identity, ECC_Camera,
                                                  FCollisionShape::MakeCapsule(Radius, Half), StepSweepQuery);
    // A sweep that begins inside geometry is not counted as blocked, since otherwise a person who
    // already overlaps a wall could not walk out of it.
    return bHit && Hit.bBlockingHit && !Hit.bStartPenetrating;
}

// [talk]

void AVertigyroGroundAgent::ChatWithAgent(FVertigyroPersonBehavior& Behavior, AActor* Other)
{
    // RandomBelow(9) indexes this table, so its length and that argument must change together.
    static constexpr int32 ChatVoices[9] = {10, 1, 4, 11, 2, 18, 6, 7, 3};
    if (!Other)
    {
        return;
    }
    const AVertigyroGroundAgent* const Agent = Cast<AVertigyroGroundAgent>(Other);
    // Anything but a pedestrian, a vehicle for example, gets a startled clip and a fixed voice,
    // and the person does not turn to face it.
    if (!Agent || Agent->AgentKind != EVertigyroGroundAgentKind::Pedestrian)
    {
        Behavior.CurrentClip = "Whoa";
        PlayVoice(42, true, false, false);
        return;
    }
    int32 Direction = 0;
    // When no direction can be found, the person keeps the present facing and still chats.
    if (GetDirectionToPoint(Other->GetActorLocation(), Direction))
    {
        Behavior.Attributes[Attribute::Facing] = static_cast<int16>(Direction);
    }
    Behavior.CurrentClip = Behavior.RandomBelow(2) == 0 ? "2Gab" : "HipH";
    PlayVoice(ChatVoices[Behavior.RandomBelow(9)], true, false, false);
}

void AVertigyroGroundAgent::ChatWithReactionSource(FVertigyroPersonBehavior& Behavior)
{
    ChatWithAgent(Behavior, ReactionSource.Get());
}

// Plays a voice in one of two ways. Ordinary groups go out once at the person's position with no
// slot held; slotted groups, and the person's own group, loop in a slot that stays with the person
// until StopVoice. A negative group stops the held voice.
void AVertigyroGroundAgent::PlayVoice(int32 VoiceGroup, bool bAllocate, bool bPlain, bool bForce)
{
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this);
    if (!Audio)
    {
        return;
    }
    if (VoiceGroup < 0)
    {
        StopVoice();
        return;
    }
    // Voices that are neither plain nor forced need a pilot on foot in the world or this person
    // aboard a helicopter. The two flags are tested first because HasOnFootPilot may walk through
    // all pawns.
    if (!bPlain && !bForce && !HasOnFootPilot(GetWorld()) && !IsAboardHelicopter())
    {
        return;
    }
    auto& Attributes = Person.Attributes;
    const int32 OwnGroup = Attributes[Attribute::VoiceGroup];
    // The offset rises by 500 for each pace: pace 1 gives 0, pace 6 gives 2500 and pace 0 gives
    // -500.
    const int32 PaceOffset = Attributes[Pace] * 500 - 500;
    if (!IsSlottedVoiceGroup(VoiceGroup) && VoiceGroup != OwnGroup)
    {
        const int32 Offset = IsPaceVoiceGroup(VoiceGroup) ? PaceOffset : Attributes[Attribute::VoiceFrequencyOffsetHz];
        Audio->PlayVoiceGroupInSlot(-1, VoiceGroup, GetActorLocation(), Offset, bPlain, 0);
        return;
    }
    // Without bAllocate, a person who holds no slot stays silent here. With it, a slot is
    // requested once and then reused by later calls.
    if (VoiceSlot == -1)
    {
        VoiceSlot = bAllocate ? Audio->AllocateVoiceSlot() : -1;
        if (VoiceSlot == -1)
        {
            return;
        }
        // A fresh slot holds no group yet, so the test for a voice already playing fails and the
        // loop is started.
        VoiceGroupInSlot = -1;
    }
    const int32 Condition = Attributes[Attribute::MedevacCondition];
    // Asking again for the loop that is already playing must not restart it, or the sound would
    // stutter. It is retuned at most, and only for the person's own group.
    if (VoiceGroupInSlot == VoiceGroup && Audio->IsSlotPlaying(VoiceSlot))
    {
        if (VoiceGroup == OwnGroup)
        {
            const int32 Clamped = std::clamp(Condition, 0, 100);
            Attributes[Attribute::MedevacCondition] = static_cast<int16>(Clamped);
            // In group 58 the pitch follows the condition: 50 gives (50 + 30) * 100 = 8000. In
            // other groups it follows the pace: 6 gives (6 + 21) * 500 = 13500. The clamped
            // condition has already been written back to the attributes.
            const int32 Frequency = VoiceGroup == 58 ? (Clamped + 30) * 100 : (Attributes[Pace] + 21) * 500;
            Audio->SetSlotFrequency(VoiceSlot, std::max(Frequency, 0));
        }
        return;
    }
    int32 Offset = Attributes[Attribute::VoiceFrequencyOffsetHz];
    if (VoiceGroup == 14 || VoiceGroup == 40 || VoiceGroup == 41 || IsPaceVoiceGroup(VoiceGroup))
    {
        Offset = PaceOffset;
    }
    else if (VoiceGroup == 58)
    {
        // A condition of 100 starts the loop at its own frequency, 50 lowers it by 5000, and 0 or
        // less lowers it by the full 10000.
        Offset = Condition < 0 ? -10000 : std::min(Condition, 100) * 100 - 10000;
    }
    VoiceGroupInSlot = VoiceGroup;
    VoiceFlag = bPlain ? 1 : 0;
    if (!Audio->PlayVoiceGroupInSlot(VoiceSlot, VoiceGroup, GetActorLocation(), Offset, bPlain, VertigyroSoundFlagLoop))
    {
        // Forgetting the group after a failed start lets the next call try again. The slot itself
        // stays held.
        VoiceGroupInSlot = -1;
    }
}

// Does nothing when no slot is held, so it can be called repeatedly. The fields are reset even if
// the audio subsystem is already gone.
void AVertigyroGroundAgent::StopVoice()
{
    if (VoiceSlot == -1)
    {
        return;
    }
    if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
    {
        Audio->ReleaseVoiceSlot(VoiceSlot);
    }
    VoiceSlot = -1;
    VoiceGroupInSlot = -1;
    VoiceFlag = 0;
}

// [missions]

bool AVertigyroGroundAgent::JoinActiveRiot(FVertigyroPersonBehavior& Behavior)
{
    IVertigyroAgentMissions* const Missions = FindMissionSystem();
    // Without a mission system the id is -1, so the test below also guards the later use of
    // Missions.
    const int32 RiotId = Missions ? Missions->FindEventIdWithFlags(RiotEventFlag) : -1;
    if (RiotId == -1 || bHeldAsBody || bMotionFrozen || bAboardAsPassenger || bHospitalPost || LiveActor(Carrier) ||
        MissionEventId != -1)
    {
        return false;
    }
    Missions->NotifyEvent(11, RiotId, 1, false);
    // From here on the person belongs to the riot event. The bookkeeping left from an earlier
    // mission is cleared with it, because a leftover bResolutionReported would make later checks
    // treat this rioter as already settled.
    MissionEventId = RiotId;
    InitialPersonState = State::Rioter;
    bPassengerBookkeeping = 0;
    bPassengerPending = 0;
    bResolutionReported = 0;
    bDead = 0;
    bHandedOver = 0;
    ResetPersonForState(Behavior, State::Rioter);
    // Written after the reset, so that this value stands whatever the reset puts there.
    Behavior.Attributes[Attribute::UnseenAsCriminal] = 0;
    return true;
}

int32 AVertigyroGroundAgent::CountActiveMedevacEvents()
{
    const IVertigyroAgentMissions* const Missions = FindMissionSystem();
    return Missions ? Missions->CountEventsWithFlags(MedevacEventFlag) : 0;
}

bool AVertigyroGroundAgent::BecomeMedevacPatient(FVertigyroPersonBehavior& Behavior)
{
    IVertigyroAgentMissions* const Missions = FindMissionSystem();
    // Refuses people who are carried, held, frozen, on hospital duty or already patients, as well
    // as those whose behavior is not running.
    if (!Missions || !bBehaviorRunning || bHeldAsBody || bMotionFrozen || bAboardAsPassenger || bHospitalPost ||
        LiveActor(Carrier) || Behavior.Attributes[Attribute::PersonState] == State::MedevacPatient)
    {
        return false;
    }
    // An unsettled mission is closed as a death before the medevac starts. The report reads the
    // present event id and person state, so it has to come before anything that changes them.
    if (MissionEventId != -1 && bResolutionReported == 0)
    {
        ReportBehaviorOutcome(Behavior, DeathOutcome);
    }
    Behavior.Attributes[Attribute::Agitation] = 0;
    return Missions->StartMedevacForAgent(this);
}

// Passes a behavior's result on to the mission system. Passenger pickups, deliveries and
// casualties use the counting calls, outcomes 2 and 6 are placed on the person's tile, and the
// rest go out as plain event notices. People without a mission event report nothing.
void AVertigyroGroundAgent::ReportBehaviorOutcome(FVertigyroPersonBehavior& Behavior, int32 Outcome)
{
    if (MissionEventId == -1)
    {
        return;
    }
    const int32 PersonState = Behavior.Attributes[Attribute::PersonState];
    const int32 Notice = GetOutcomeNotice(Outcome, PersonState);
    IVertigyroAgentMissions* const Missions = FindMissionSystem();

    const bool bRiotLine = AgentKind == EVertigyroGroundAgentKind::Pedestrian && PersonState == State::Rioter &&
                           Missions && Missions->AreRiotLogsEnabled();
    const FVertigyroTraceGate RiotGate = GetLogOnlyTraceGate(bRiotLine);
    // The search for the nearest helicopter exists just for the log line, so it runs only when the
    // gate is open.
    if (RiotGate.IsOpen())
    {
        const AActor* const Helicopter = FindNearestHelicopter();
        const double Tiles = Helicopter ? std::hypot(Helicopter->GetActorLocation().X - GetActorLocation().X,
                                                     Helicopter->GetActorLocation().Y - GetActorLocation().Y) *
                                              CmToTiles
                                        : -1.0;
        const FVertigyroBehaviorFrame* const Top = Behavior.TopFrame();
        WritePeopleTraceLine(
            RiotGate, "OUTCOME event %d rioter '%s' outcome %d -> %s (agitation %d, heli %.1f tiles, BHAV %d)",
            MissionEventId, GetName().c_str(), Outcome, GetRiotOutcomeLabel(Outcome, Notice),
            static_cast<int32>(Behavior.Attributes[Attribute::Agitation]), Tiles, Top ? Top->ProgramId : -1);
    }
    if (Notice == NoNotice || !Missions)
    {
        return;
    }
    // For people outside the passenger states, outcomes 0 and 8 do not stop here; they fall
    // through to the plain notice 19 at the end.
    if (IsPassengerState(PersonState) && (Outcome == 0 || Outcome == 8))
    {
        Missions->TryCountPassengerPickup(this);
        return;
    }
    // Outcome 7 counts as a delivery in any state, whereas outcome 1 does so only for passengers.
    // A rioter with outcome 1 goes on to send notice 21.
    if ((Outcome == 1 && IsPassengerState(PersonState)) || Outcome == 7)
    {
        Missions->TryCountPassengerDelivery(this);
        return;
    }
    if (Outcome == DeathOutcome && IsPassengerState(PersonState))
    {
        Missions->TryCountPassengerCasualty(this);
        return;
    }
    if (Outcome == 2 || Outcome == 6)
    {
        int32 X = -1;
        int32 Y = -1;
        // These two notices need a map position, so nothing is sent when the person's tile cannot
        // be found.
        if (GetAgentTile(X, Y))
        {
            Missions->ApplyEventNotice(Notice, MissionEventId, X, Y, 0, true);
        }
        return;
    }
    // The mark is set before the notice goes out. BecomeMedevacPatient and UnloadSelection read it
    // to avoid reporting a person whose case is already settled.
    if (Outcome == 4 || Outcome == 5 || Outcome == 9)
    {
        bResolutionReported = 1;
    }
    const FVertigyroTraceGate Gate = GetHostTraceGate(PersonState);
    if (Gate.IsOpen())
    {
        std::string Label;
        GetTraceLabel(Label);
        WritePeopleTraceLine(Gate, "%-18s OUTCOME %d -> mission event %d on record %d%s", Label.c_str(), Outcome,
                             Notice, MissionEventId, bResolutionReported != 0 ? " (resolution reported)" : "");
    }
    Missions->NotifyEvent(Notice, MissionEventId, 1, false);
}

// Starts a program on the selected person and not on this one. It is refused if the selection is
// no person, its behavior is not running, it lacks the program, or its own PushReaction declines.
bool AVertigyroGroundAgent::PushBehaviorProgram(FVertigyroPersonBehavior& Behavior, uint16 ProgramId)
{
    AActor* const Target = LiveActor(Behavior.SelectedActor);
    AVertigyroGroundAgent* const Agent = Cast<AVertigyroGroundAgent>(Target);
    bool bAccepted = false;
    if (Agent && Agent->bBehaviorRunning && Agent->HasBehaviorProgram(ProgramId))
    {
        bAccepted = Agent->Person.PushReaction(ProgramId, Agent->bAboardAsPassenger);
    }
    const FVertigyroTraceGate Gate = GetHostTraceGate(Behavior.Attributes[Attribute::PersonState]);
    if (Gate.IsOpen())
    {
        std::string Label;
        GetTraceLabel(Label);
        WritePeopleTraceLine(Gate, "%-18s PUSH   BHAV %d onto '%s' -> %s", Label.c_str(), static_cast<int32>(ProgramId),
                             Agent ? Agent->GetName().c_str() : "<not a person>", bAccepted ? "accepted" : "REFUSED");
    }
    return bAccepted;
}

void AVertigyroGroundAgent::ThrowObject(FVertigyroPersonBehavior& Behavior, bool bFaceFirst, bool bFirebomb)
{
    if (bFaceFirst)
    {
        FaceSelection(Behavior);
    }
    Behavior.CurrentClip = "Thro";
    // The mission system is looked up for firebombs alone, and the point handed to it is the
    // thrower's own position. Other throws are just the clip.
    if (IVertigyroAgentMissions* const Missions = bFirebomb ? FindMissionSystem() : nullptr)
    {
        Missions->FirebombAtWorldPoint(GetActorLocation());
    }
}

bool AVertigyroGroundAgent::Die(FVertigyroPersonBehavior& Behavior)
{
    // A medevac patient with a mission who dies inside a helicopter stays aboard as a body. Anyone
    // else is taken off the carrier before the death is reported.
    const bool bStaysAboard = Behavior.Attributes[Attribute::PersonState] == State::MedevacPatient &&
                              MissionEventId != -1 && bAboardAsPassenger && AsHelicopter(LiveActor(Carrier));
    if (!bStaysAboard)
    {
        DetachFromCarrier(true);
    }
    ReportBehaviorOutcome(Behavior, DeathOutcome);
    HoldClip("Dead", true);
    return true;
}

// Works in two stages: the first call leaves the person injured, and a further call, which finds
// WrittenOffOrDead already set, makes them dead.
void AVertigyroGroundAgent::WriteOff(FVertigyroPersonBehavior& Behavior)
{
    auto& Attributes = Behavior.Attributes;
    // Both values are read before ResetPersonForState can overwrite the attributes. Present is put
    // back afterwards, and the earlier mark decides between injured and dead.
    const int16 Present = Attributes[Attribute::Present];
    const bool bAgain = Attributes[Attribute::WrittenOffOrDead] != 0;
    // A person with a role who is not being carried is put on the ground and loses role and
    // mission. While a carrier holds them they keep both, so the ride can still be settled.
    if (Attributes[Attribute::PersonState] != State::Ambient && !LiveActor(Carrier))
    {
        FVector Ground;
        // If no ground is found below, the person stays at the present position.
        if (TraceGroundBelow(Ground))
        {
            SetActorLocation(Ground);
        }
        ResetPersonForState(Behavior, State::Ambient);
        MissionEventId = -1;
        Attributes[ClearedOnWriteOff] = 0;
    }
    else if (Attributes[Attribute::PersonState] == State::Ambient)
    {
        ResetPersonForState(Behavior, State::Ambient);
    }
    Attributes[Attribute::WrittenOffOrDead] = 1;
    Attributes[Attribute::Present] = Present;
    Behavior.bWrittenOff = true;
    StopVoice();
    if (!bAgain)
    {
        HoldClip("Inju", false);
        return;
    }
    Attributes[Attribute::Head] = 10;
    // The portrait state is stored for everyone but reaches the helicopter only for a passenger
    // aboard one.
    SetPassengerPortrait(2);
    HoldClip("Dead", true);
}

void AVertigyroGroundAgent::ReportStationUnitReturned(int32 Code)
{
    bUnitReturned = true;
    // The owner hears of the return only if it implements the reports interface; the flag is set
    // either way.
    if (auto* const Reports = dynamic_cast<IVertigyroStationUnitReports*>(GetOwner()))
    {
        Reports->OnStationUnitReturned(this, Code);
    }
}

// [carrying]

bool AVertigyroGroundAgent::IsWithinHandoffReach(const AActor* Helicopter) const
{
    if (!Helicopter)
    {
        return false;
    }
    // Someone already carried by this helicopter is within reach by definition, so no distance is
    // measured.
    if (Helicopter == Carrier.Get())
    {
        return true;
    }
    const IVertigyroPassengerCarrier* const Craft = dynamic_cast<const IVertigyroPassengerCarrier*>(Helicopter);
    if (!Craft)
    {
        return false;
    }
    const FVector Here = GetActorLocation();
    // The capsule radius is added so that reach counts from the edge of the body: a setting of 150
    // with a radius of 30 allows 180 from the centre.
    const double Reach = std::max(HelicopterHandoffReachCm, 0.0f) + std::max(GetCapsuleRadius(), 1.0f);
    if (Craft->GetDistanceToAirframeCm(Here, false) > Reach)
    {
        return false;
    }
    float Radius = 0.0f;
    float HalfHeight = 0.0f;
    Helicopter->GetSimpleCollisionCylinder(Radius, HalfHeight);
    // Height is judged from the bottom of the helicopter's collision cylinder to the person's
    // feet, in either direction. A helicopter hovering too high fails even when it is straight
    // overhead.
    const double Underside = Helicopter->GetActorLocation().Z - HalfHeight;
    const double Feet = Here.Z - GetCapsuleHalfHeight();
    return std::abs(Underside - Feet) <= std::max(HelicopterHandoffMaxVerticalCm, 0.0f);
}

bool AVertigyroGroundAgent::IsHeldByCarrier(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    // A held body counts as held even when it has no live carrier.
    return LiveActor(Carrier) || bHeldAsBody;
}

// Decides whether the person may get off at this spot. For a passenger fully aboard, the
// helicopter and the mission's drop-off rules decide; anyone else must have the feet close to the
// ground. Water rules out both.
bool AVertigyroGroundAgent::CanAlightHere()
{
    AActor* const Helicopter = LiveActor(Carrier);
    IVertigyroPassengerCarrier* const Craft = AsHelicopter(Helicopter);
    const bool bAboard = bAboardAsPassenger && !bBoarding && Craft;
    if (bAboard)
    {
        if (!Craft->CanTransferMissionPassengers())
        {
            return false;
        }
        if (const IVertigyroAgentMissions* const Missions = FindMissionSystem())
        {
            const int32 PersonState = Person.Attributes[Attribute::PersonState];
            // The drop-off kind is 0 for a fare, 1 for a medevac patient and 2 for everybody else.
            const int32 Kind = PersonState == State::TransportFare ? 0 : PersonState == State::MedevacPatient ? 1 : 2;
            if (!Missions->IsDropOffGround(Kind, Craft->GetPassengerAnchorLocation()))
            {
                return false;
            }
        }
    }
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    if (!Traffic)
    {
        return true;
    }
    int32 X = -1;
    int32 Y = -1;
    // An unknown tile does not refuse; only a tile known to be water does.
    if (GetAgentTile(X, Y) && Traffic->IsWaterTile(X, Y))
    {
        return false;
    }
    // The ground height test is skipped for passengers aboard, whose own position is that of a
    // seat and says little about the landing.
    if (bAboard)
    {
        return true;
    }
    const FVector Here = GetActorLocation();
    const double Feet = Here.Z - GetCapsuleHalfHeight();
    float Ground = static_cast<float>(Feet);
    // Terrain height is the fallback where no walkable surface is found; with neither, there is
    // nowhere to stand.
    if (!GetWalkSurfaceHeight(Here, Ground) && !Traffic->GetTerrainHeightAt(Here, Ground))
    {
        return false;
    }
    // Feet below the ground give a negative gap, which passes. Only hanging 6 original units or
    // more above it refuses.
    return Feet - Ground < AlightFeetOriginalUnits * Traffic->GetOriginalUnitScale();
}

bool AVertigyroGroundAgent::AlightHere()
{
    if (!CanAlightHere())
    {
        return false;
    }
    // A person with no carrier has nothing to detach from, and alighting still succeeds.
    if (LiveActor(Carrier) || bCarried)
    {
        DetachFromCarrier(true);
    }
    return true;
}

bool AVertigyroGroundAgent::BoardSelection(FVertigyroPersonBehavior& Behavior)
{
    AActor* const Selected = LiveActor(Behavior.SelectedActor);
    if (!Selected)
    {
        return false;
    }
    // A passenger already seated in this helicopter cannot board it again by its rope, which would
    // undo the finished boarding.
    if (Behavior.bSelectionIsRopeEnd && Selected == Carrier.Get() && !bBoarding && bAboardAsPassenger)
    {
        return false;
    }
    return AttachToCarrier(Selected, Behavior.bSelectionIsRopeEnd ? 1 : 0, false, false);
}

bool AVertigyroGroundAgent::PickUpSelection(FVertigyroPersonBehavior& Behavior)
{
    AVertigyroGroundAgent* const Selected = Cast<AVertigyroGroundAgent>(LiveActor(Behavior.SelectedActor));
    if (!Selected || Selected == this)
    {
        return false;
    }
    AActor* const Ride = LiveActor(Selected->Carrier);
    // Reach matters only when the person is to be taken out of a helicopter. Someone on the
    // ground, or carried by another person, is picked up without this test.
    if (AsHelicopter(Ride) && !IsWithinHandoffReach(Ride))
    {
        return false;
    }
    // The person is moved to the carrier's position before being attached to it.
    Selected->SetActorLocation(GetActorLocation());
    return Selected->AttachToCarrier(this, 0, false, true);
}

bool AVertigyroGroundAgent::UnloadSelection(FVertigyroPersonBehavior& Behavior)
{
    AVertigyroGroundAgent* const Selected = Cast<AVertigyroGroundAgent>(LiveActor(Behavior.SelectedActor));
    if (!Selected)
    {
        return false;
    }
    AActor* const Ride = LiveActor(Selected->Carrier);
    // A selection that is not in a helicopter needs no unloading, yet the delivery below is still
    // counted and the call succeeds.
    if (AsHelicopter(Ride))
    {
        if (!IsWithinHandoffReach(Ride))
        {
            return false;
        }
        Selected->DetachFromCarrier(true);
    }
    // Only a hospital worker's unloading counts as a delivery, and only while the patient's
    // mission is unsettled.
    if (Behavior.Attributes[Attribute::PersonState] == State::HospitalWorker && Selected->MissionEventId != -1 &&
        Selected->bResolutionReported == 0)
    {
        if (IVertigyroAgentMissions* const Missions = FindMissionSystem())
        {
            Missions->TryCountPassengerDelivery(Selected);
        }
    }
    return true;
}

// Gets rid of the first person this one carries. With bRelease they are let go on the spot;
// without it they are attached straight to the selection, which must then exist.
bool AVertigyroGroundAgent::ReleaseCarriedPerson(FVertigyroPersonBehavior& Behavior, bool bRelease)
{
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    AActor* const Selected = LiveActor(Behavior.SelectedActor);
    if (!Traffic || (!bRelease && !Selected))
    {
        return false;
    }
    AVertigyroGroundAgent* const Carried = Traffic->FindFirstCarriedAgent(this);
    if (!Carried)
    {
        // Nothing is carried, so a release also drops the selection, while a failed hand-over
        // leaves it alone.
        if (bRelease)
        {
            Behavior.ClearSelection();
        }
        return false;
    }
    if (!bRelease)
    {
        // When the selection refuses the person, the call ends before the selection is changed.
        if (!Carried->AttachToCarrier(Selected, Behavior.bSelectionIsRopeEnd ? 1 : 0, false, false))
        {
            return false;
        }
    }
    else
    {
        Carried->DetachFromCarrier(true);
        // A hand-over is recorded only when a hospital worker lets go of a medevac patient while
        // the post target is selected.
        if (Selected && Selected == PostTarget.Get() &&
            Behavior.Attributes[Attribute::PersonState] == State::HospitalWorker &&
            Carried->Person.Attributes[Attribute::PersonState] == State::MedevacPatient)
        {
            Carried->bHandedOver = 1;
        }
        // A body disappears from view at once, but the actor lives on for 0.25 seconds, so it is
        // still valid for the selection made below.
        if (Carried->bDead != 0)
        {
            Carried->SetActorHiddenInGame(true);
            Carried->SetLifeSpan(0.25f);
        }
    }
    // The selection moves to the person just let go, so the behavior's next steps act on them.
    Behavior.SelectedActor = Carried;
    Behavior.SelectedLocation = Carried->GetActorLocation();
    Behavior.bHasSelection = true;
    Behavior.bSelectionIsRopeEnd = false;
    return true;
}

bool AVertigyroGroundAgent::IsCarryingPerson()
{
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    return Traffic && Traffic->FindFirstCarriedAgent(this);
}

bool AVertigyroGroundAgent::CompleteBoarding(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    AActor* const Helicopter = LiveActor(Carrier);
    const IVertigyroPassengerCarrier* const Craft = AsHelicopter(Helicopter);
    // While the rope is still out the boarding stays unfinished, though the call reports success.
    // Once it is in, the person is attached again, this time as a seated passenger.
    if (Craft && bBoarding && !Craft->IsRopeDeployed())
    {
        return AttachToCarrier(Helicopter, 0, true, false);
    }
    return true;
}

bool AVertigyroGroundAgent::IsAboardHelicopter()
{
    // Someone still on the way in does not count as aboard, which also keeps IsAboardHelicopter
    // from opening the voice test in PlayVoice too early.
    return AsHelicopter(LiveActor(Carrier)) && !bBoarding;
}

bool AVertigyroGroundAgent::IsBoarding()
{
    return LiveActor(Carrier) && bBoarding;
}

// Moves straight towards the followed component, with no ground or collision tests. True means the
// chase goes on; reaching the target, losing it or straying too far from the player all end it
// with false.
bool AVertigyroGroundAgent::StepTowardFollowTarget(FVertigyroPersonBehavior& Behavior)
{
    // Ending a chase also hides the person and clears Present. The bFollowing test keeps this from
    // touching someone who was not following.
    const auto ClearFollowTarget = [this, &Behavior]
    {
        if (bFollowing)
        {
            bFollowing = false;
            FollowTarget.Reset();
            Behavior.Attributes[Attribute::Present] = 0;
            SetActorHiddenInGame(true);
        }
    };
    const USceneComponent* const Target = FollowTarget.Get();
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    if (!IsValid(Target) || !Traffic)
    {
        ClearFollowTarget();
        return false;
    }
    const float Step =
        static_cast<float>(std::max<int32>(Behavior.Attributes[Pace], 0)) * Traffic->GetOriginalUnitScale();
    // Written as a negated comparison so that a step that is not a number ends the chase too.
    if (!(Step > 0.0f))
    {
        ClearFollowTarget();
        return false;
    }
    const FVector Here = GetActorLocation();
    const FVector Toward = Target->GetComponentLocation() - Here;
    const double Remaining = Toward.Size();
    // The guard avoids dividing by zero when the person is already on the target, and the smaller
    // of step and distance prevents overshooting.
    if (Remaining > 0.0001)
    {
        SetActorLocation(Here + Toward / Remaining * std::min<double>(std::max(Step, 0.01f), Remaining));
    }
    // Remaining was measured before the move. With a step of 24 and 10 left, the move has just
    // reached the target and the chase ends; with exactly 24 left it ends on the next call.
    if (Remaining < Step)
    {
        ClearFollowTarget();
        return false;
    }
    const APawn* const Player = UGameplayStatics::GetPlayerPawn(this, 0);
    int32 PlayerX = -1;
    int32 PlayerY = -1;
    int32 X = -1;
    int32 Y = -1;
    if (Player && Traffic->WorldToTile(Player->GetActorLocation(), PlayerX, PlayerY) && GetAgentTile(X, Y) &&
        std::abs(PlayerX - X) < FollowLeashTiles && std::abs(PlayerY - Y) < FollowLeashTiles)
    {
        return true;
    }
    ClearFollowTarget();
    return false;
}

bool AVertigyroGroundAgent::SelectRescuedPassenger(FVertigyroPersonBehavior& Behavior)
{
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    AVertigyroGroundAgent* const Rescued =
        Traffic ? Traffic->FindRescuedAgentCarriedBy(FindNearestHelicopter()) : nullptr;
    // A failed search clears the selection, so later steps cannot act on an older one.
    if (!Rescued)
    {
        Behavior.ClearSelection();
        return false;
    }
    Behavior.SelectedActor = Rescued;
    Behavior.SelectedLocation = Rescued->GetActorLocation();
    Behavior.bHasSelection = true;
    Behavior.bSelectionIsRopeEnd = false;
    return true;
}

void AVertigyroGroundAgent::SetPassengerPortrait(int32 NewPortraitState)
{
    PortraitState = std::clamp(NewPortraitState, 0, 2);
    if (IVertigyroPassengerCarrier* const Craft = bAboardAsPassenger ? AsHelicopter(LiveActor(Carrier)) : nullptr)
    {
        Craft->SetPassengerPortraitState(this, PortraitState);
    }
}

bool AVertigyroGroundAgent::SelectPostTarget(FVertigyroPersonBehavior& Behavior)
{
    if (AActor* const Post = LiveActor(PostTarget))
    {
        Behavior.SelectedActor = Post;
        Behavior.SelectedLocation = Post->GetActorLocation();
        Behavior.bHasSelection = true;
        Behavior.bSelectionIsRopeEnd = false;
        return true;
    }
    // A hospital worker on post duty without a mission waits until a medevac is pending for the
    // nearest helicopter. Without this test they would go for any helicopter in range.
    if (Behavior.Attributes[Attribute::PersonState] == State::HospitalWorker && bHospitalPost && bPostActive &&
        MissionEventId == -1)
    {
        const AActor* const Helicopter = FindNearestHelicopter();
        const IVertigyroAgentMissions* const Missions = FindMissionSystem();
        if (!Helicopter || !Missions || !Missions->HasPendingMedevac(Helicopter))
        {
            Behavior.ClearSelection();
            return false;
        }
    }
    int32 Distance = 0;
    // Everyone else without a live post target picks the nearest helicopter; the distance is not
    // needed here.
    return SelectNearestObject(Behavior, HelicopterObjectClass, Distance);
}

// [queries]

bool AVertigyroGroundAgent::TestHelicopterCondition(FVertigyroPersonBehavior& Behavior, int32 Condition)
{
    if (Condition != OnGroundCondition)
    {
        return false;
    }
    const FVertigyroBehaviorFrame* const Top = Behavior.TopFrame();
    // An aerial cop who is not being held gets false at record 9 of program 1053, whatever the
    // helicopter is doing.
    if (Behavior.Attributes[Attribute::PersonState] == State::AerialCop && !IsHeldByCarrier(Behavior) && Top &&
        Top->ProgramId == 1053 && Top->RecordIndex == 9)
    {
        return false;
    }
    const IVertigyroPassengerCarrier* const Craft = AsHelicopter(FindNearestHelicopter());
    if (!Craft)
    {
        return false;
    }
    // Rounded ties to even under the default rounding mode, then halved downward.
    const int32 K = static_cast<int32>(std::nearbyint(Craft->GetGroundClearance() * 0.32f - 0.5f)) >> 1;
    // A clearance of 30 gives 9.1, rounded to 9 and halved to 4, which is grounded. A clearance of
    // 33 gives 10.06, then 10, then 5, which is not.
    return std::abs(K) <= MaxGroundedStep;
}

int32 AVertigyroGroundAgent::GetSelectionSeatCount(FVertigyroPersonBehavior& Behavior)
{
    AActor* const Selected = LiveActor(Behavior.SelectedActor);
    if (!Selected)
    {
        return -1;
    }
    // Seats are read from the nearest helicopter only. A selected vehicle answers with a fixed
    // figure, and anything else gives -1.
    if (Selected == FindNearestHelicopter())
    {
        if (const IVertigyroPassengerCarrier* const Craft = AsHelicopter(Selected))
        {
            return Craft->GetAvailablePassengerSeats();
        }
    }
    const AVertigyroGroundAgent* const Vehicle = Cast<AVertigyroGroundAgent>(Selected);
    return Vehicle && Vehicle->AgentKind == EVertigyroGroundAgentKind::Vehicle ? 5921 : -1;
}

int32 AVertigyroGroundAgent::GetBuildingCodeHere()
{
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    int32 X = -1;
    int32 Y = -1;
    return Traffic && GetAgentTile(X, Y) ? Traffic->GetTileBuildingCode(X, Y) : -1;
}

bool AVertigyroGroundAgent::IsOnListedTileClass()
{
    const int32 TileClass = GetPeopleTileClassHere();
    return TileClass == RoadTileClass || (TileClass >= 10 && TileClass <= 13);
}

bool AVertigyroGroundAgent::IsOnHomeTile()
{
    int32 X = -1;
    int32 Y = -1;
    // A first coordinate of -1 means that no home tile is set, so nowhere counts as home.
    return HomeTile[0] != -1 && GetAgentTile(X, Y) && X == HomeTile[0] && Y == HomeTile[1];
}

int32 AVertigyroGroundAgent::GetHelicopterFigure()
{
    const IVertigyroPassengerCarrier* const Craft = AsHelicopter(FindNearestHelicopter());
    if (!Craft)
    {
        return 0;
    }
    const FVertigyroRideFigureTerms Terms = Craft->GetRideFigureTerms();
    const float HealthLeft = static_cast<float>(Terms.HealthLeft);
    // Health below 0.5 is replaced by a divisor of 1, which avoids a division by zero. With a
    // maximum damage of 200, 50 health left and a ride value of 100, the figure is 200 / 50 * 100
    // = 400.
    const float Ratio = static_cast<float>(Terms.MaxDamage) / (HealthLeft < 0.5f ? 1.0f : HealthLeft);
    // Capped above as the figure always was; held above the lowest integer so a broken tuning
    // cannot make the conversion undefined.
    const float Figure = std::clamp(Ratio * static_cast<float>(Terms.RideValue), LowestFigure, MaxHelicopterFigure);
    return static_cast<int32>(Figure);
}

bool AVertigyroGroundAgent::IsSelectionHelicopter(FVertigyroPersonBehavior& Behavior)
{
    AActor* const Selected = LiveActor(Behavior.SelectedActor);
    // A helicopter that is not the nearest one gives false.
    return Selected && Selected == FindNearestHelicopter();
}

bool AVertigyroGroundAgent::IsNearSelection(FVertigyroPersonBehavior& Behavior, int32 Limit)
{
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    if (!Traffic || !Behavior.bHasSelection)
    {
        return false;
    }
    const FVector Gap = Behavior.SelectedLocation - GetActorLocation();
    // Adds up the gaps on all three axes instead of taking a straight line. Gaps of 30, 40 and 10
    // at a scale of 4 make 20 units, which is not below a limit of 20. The gap is taken to the
    // stored location, not to where the selected actor is now.
    const double Units =
        (std::abs(Gap.X) + std::abs(Gap.Y) + std::abs(Gap.Z)) / std::max(Traffic->GetOriginalUnitScale(), 1.0f);
    return Units < Limit;
}

int32 AVertigyroGroundAgent::GetCityTier()
{
    const IVertigyroAgentMissions* const Missions = FindMissionSystem();
    // Without a mission system the city counts as tier 1.
    return Missions ? Missions->GetCityTier() : 1;
}

bool AVertigyroGroundAgent::AnyPersonInState(int32 PersonState)
{
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    return Traffic && Traffic->HasAgentWithRole(static_cast<int16>(PersonState));
}

void AVertigyroGroundAgent::RecordUnknownOpcode(int32 Opcode)
{
    ReportedOpcodes.insert(Opcode);
}
