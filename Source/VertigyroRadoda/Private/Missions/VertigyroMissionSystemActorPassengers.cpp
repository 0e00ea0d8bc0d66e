// Fares, medevac patients and rescue victims: when they count as picked up, delivered or lost, how
// helicopters take them aboard and set them down, and the hand-over of patients at a hospital.
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Faces/VertigyroPassengerCarrier.h"
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Missions/Director/VertigyroMissionNotice.h"
#include "Missions/Faces/VertigyroPatientBearer.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
using EKind = EVertigyroMissionPassengerKind;
namespace Type = EVertigyroMissionEventType;
namespace Notice = EVertigyroMissionNotice;

// The two values below describe people spawned to stand in for seat passengers who had no agent of
// their own.
constexpr int32 OrdinaryPersonState = 0;
constexpr int32 AnyBehaviorClass = -1;
constexpr float SetDownSpreadCm = 185.0f;
constexpr float DropOffHeightUnits = 6.0f;
// Reach is counted per axis, so it covers a square: a target at tile 60, 60 accepts 56 to 64 in
// both X and Y, and 65 fails.
constexpr int32 TransportTargetReachTiles = 4;
constexpr int32 SeatedCarryMode = 0;
constexpr int32 HarnessCarryMode = 1;
// Shares its number range with the passenger kinds, which callers cast to int32 and pass as the
// same argument, so a kind whose value is 1 would skip the height check too.
constexpr int32 NoHeightRule = 1;

// Both upper bounds are exclusive, so 127 is the last valid index, and an unset -1 fails.
bool IsGridTile(int32 X, int32 Y)
{
    return X >= 0 && X < 128 && Y >= 0 && Y < 128;
}

int32 FlagOf(EKind Kind)
{
    return Kind == EKind::Medevac ? Type::MedEvac : Kind == EKind::Rescue ? Type::Rescue : Type::Transport;
}

int32 DeliveryNoticeOf(EKind Kind)
{
    return Kind == EKind::Medevac  ? Notice::PersonMedevaced
           : Kind == EKind::Rescue ? Notice::PersonRescued
                                   : Notice::PersonTransported;
}

// People of one kind who still matter to the event. Fares subtract their own loss counter instead
// of Casualties: 5 passengers with 1 lost leave 4, whatever Casualties says. The result is not
// clamped here.
int32 PeopleOf(const FVertigyroMissionEvent& Event, EKind Kind)
{
    switch (Kind)
    {
    case EKind::Medevac:
        return Event.Patients - Event.Casualties;
    case EKind::Rescue:
        return Event.Victims - Event.Casualties;
    case EKind::Transport:
    default:
        return Event.Passengers - Event.PassengersLost;
    }
}

int32 DeliveredOf(const FVertigyroMissionEvent& Event, EKind Kind)
{
    return Kind == EKind::Medevac ? Event.Medevaced : Kind == EKind::Rescue ? Event.Rescued : Event.Transported;
}

// PickedUp is one counter for the whole event, not one per kind. With 5 passengers, 1 lost and 3
// picked up, 1 is left to fetch; a negative result becomes 0.
int32 ToPickUpOf(const FVertigyroMissionEvent& Event, EKind Kind)
{
    const int32 Left = Kind == EKind::Rescue ? Event.Victims - Event.PickedUp - Event.Casualties
                                             : PeopleOf(Event, Kind) - Event.PickedUp;
    return std::max(Left, 0);
}

// An upper limit for set-downs, not a head count of those aboard, because people who were never
// picked up are included.
int32 ToDeliverOf(const FVertigyroMissionEvent& Event, EKind Kind)
{
    return std::max(PeopleOf(Event, Kind) - DeliveredOf(Event, Kind), 0);
}

// What deliveries and casualties may still be counted; a fare lost on the way also uses it up.
int32 RoomOf(const FVertigyroMissionEvent& Event, EKind Kind)
{
    const int32 Room = PeopleOf(Event, Kind) - DeliveredOf(Event, Kind);
    // PeopleOf has already taken Casualties off for patients and victims, but not for fares, so it
    // is done here. With 4 fares, 1 lost, 1 transported and 1 casualty, the room is 4 - 1 - 1 - 1
    // = 1. It can go negative, so callers clamp it or test for zero and below.
    return Kind == EKind::Transport ? Room - Event.Casualties : Room;
}

bool HasPassengerFlags(const FVertigyroMissionEvent& Event)
{
    return (Event.TypeFlags & (Type::Transport | Type::MedEvac | Type::Rescue)) != 0;
}

// A null actor gives null, so the result of a weak pointer's Get can be passed straight in.
IVertigyroPassengerCarrier* AsCraft(AActor* Actor)
{
    return dynamic_cast<IVertigyroPassengerCarrier*>(Actor);
}

// Tests a cylinder, not a sphere: the ground distance and the height difference have separate
// limits, and both limits are inclusive.
bool IsWithin(const FVector& A, const FVector& B, double HorizontalCm, double VerticalCm)
{
    return FVector::DistSquared2D(A, B) <= HorizontalCm * HorizontalCm && std::abs(A.Z - B.Z) <= VerticalCm;
}

// Turns a negative, infinite or NaN frame time into 0. A single NaN added to a waiting clock would
// stay there and make its threshold comparison fail from then on.
float FrameSeconds(float DeltaSeconds)
{
    return std::isfinite(DeltaSeconds) && DeltaSeconds > 0.0f ? DeltaSeconds : 0.0f;
}

bool IsHomeRooftopVictim(AVertigyroGroundAgent& Person)
{
    return Person.Person.Attributes[VertigyroBehaviorAttribute::PersonState] == EVertigyroPersonState::RooftopVictim &&
           Person.IsOnHomeTile();
}

// A patient hanging from the craft rather than sitting in it.
bool IsPatientHeldOutside(const AVertigyroTrafficSystemActor& Traffic, const AActor* Craft, int32 EventId)
{
    // Agents already destroyed come back as null from the weak pointer and are skipped. Carried by
    // the craft but not flagged as aboard is what marks a patient as hanging outside.
    return std::any_of(Traffic.PedestrianAgents.begin(), Traffic.PedestrianAgents.end(),
                       [Craft, EventId](const TWeakObjectPtr<AVertigyroGroundAgent>& Weak)
                       {
                           const AVertigyroGroundAgent* const Person = Weak.Get();
                           return Person && Person->Carrier.Get() == Craft && !Person->bAboardAsPassenger &&
                                  Person->MissionEventId == EventId &&
                                  Person->GetMissionPassengerKind() == EKind::Medevac;
                       });
}
} // namespace

// [counting]

int32 AVertigyroMissionSystemActor::CreditDeliveredPassengers(int32 EventId, EKind Kind, int32 Count, bool bNoReward)
{
    const FVertigyroMissionEvent* const Event = Director.FindEvent(EventId);
    // The event must carry the flag of this kind; otherwise its counters for that kind mean
    // nothing and nothing is credited.
    if (!Event || Count < 1 || (Event->TypeFlags & FlagOf(Kind)) == 0)
    {
        return 0;
    }
    // Credits no more than the event has room for: with 5 set down and room for 2, the notice and
    // the return value both say 2. Callers that need every person counted must compare the result
    // with what they asked for.
    const int32 Credited = std::min(Count, std::max(RoomOf(*Event, Kind), 0));
    if (Credited > 0)
    {
        Director.HandleNotice(DeliveryNoticeOf(Kind), EventId, Credited, bNoReward);
    }
    return Credited;
}

// Three flags on the person drive the counting. bPassengerPending means picked up and not yet
// settled, bPassengerBookkeeping means picked up at least once, and bResolutionReported means
// delivered or lost for good. Pending blocks a second count of the same ride.
bool AVertigyroMissionSystemActor::TryCountPassengerPickup(AVertigyroGroundAgent* Person)
{
    if (!Person || Person->MissionEventId == -1 || Person->bResolutionReported || Person->bPassengerPending)
    {
        return false;
    }
    const int32 EventId = Person->MissionEventId;
    const IVertigyroPassengerCarrier* const Craft = AsCraft(Person->Carrier.Get());
    // The agent's own flag is not enough: the craft must also report a passenger of this event and
    // kind in its seats.
    const bool bSeatedHere = Person->bAboardAsPassenger && Craft &&
                             Craft->CountMissionPassengers(EventId, Person->GetMissionPassengerKind()) > 0;
    if ((!bSeatedHere && !Person->bHandedOver) || !IsEventActive(EventId))
    {
        return false;
    }
    // Only the first pick-up of a person pays.
    Director.HandleNotice(Notice::PersonPickedUp, EventId, 1, Person->bPassengerBookkeeping != 0);
    // Set only after the notice above has read it. The first pick-up therefore passes false as the
    // no-reward argument, and a later one passes true.
    Person->bPassengerBookkeeping = 1;
    Person->bPassengerPending = 1;
    return true;
}

// The person must have left the craft before this is called, since anyone aboard or held by a
// passenger carrier is refused. A carrier of another type does not block the count.
bool AVertigyroMissionSystemActor::TryCountPassengerDelivery(AVertigyroGroundAgent* Person)
{
    if (!Person || Person->MissionEventId == -1 || Person->bResolutionReported || !Person->bPassengerPending ||
        Person->bAboardAsPassenger || AsCraft(Person->Carrier.Get()))
    {
        return false;
    }
    // When the event has no room left, the flags stay as they were, so the person is still pending
    // and the call can be repeated.
    if (CreditDeliveredPassengers(Person->MissionEventId, Person->GetMissionPassengerKind(), 1, false) != 1)
    {
        return false;
    }
    Person->bPassengerPending = 0;
    Person->bHandedOver = 0;
    Person->bResolutionReported = 1;
    return true;
}

bool AVertigyroMissionSystemActor::TryCountPassengerCasualty(AVertigyroGroundAgent* Person)
{
    // A null person also ends up as a null event, so the one test below covers both.
    const FVertigyroMissionEvent* const Event = Person ? Director.FindEvent(Person->MissionEventId) : nullptr;
    // Casualties draw on the same room as deliveries. Once everyone is accounted for, a further
    // death is not reported.
    if (!Event || Person->bResolutionReported || RoomOf(*Event, Person->GetMissionPassengerKind()) <= 0)
    {
        return false;
    }
    Director.HandleNotice(Notice::Casualty, Person->MissionEventId, 1, false);
    Person->bPassengerPending = 0;
    Person->bResolutionReported = 1;
    return true;
}

// Settles a fare or victim who is standing on the ground with no carrier, instead of being
// released by a craft's set-down pass. It needs an earlier pick-up, so people who were never
// fetched do not count as delivered.
bool AVertigyroMissionSystemActor::TryDeliverStandingPassenger(AVertigyroGroundAgent* Person)
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    if (!Person || !Traffic || Person->bResolutionReported || Person->bDead || Person->bAboardAsPassenger ||
        Person->Carrier.Get() || !Person->bPassengerBookkeeping)
    {
        return false;
    }
    const int32 EventId = Person->MissionEventId;
    const FVertigyroMissionEvent* const Event = Director.FindEvent(EventId);
    const EKind Kind = Person->GetMissionPassengerKind();
    if (!Event || Kind == EKind::Medevac)
    {
        return false;
    }
    // The actor location is the capsule's centre, so half its height comes off to measure the
    // ground clearance from the feet.
    const FVector Foot = Person->GetActorLocation() - FVector(0.0, 0.0, Person->GetCapsuleHalfHeight());
    if (!IsDropOffGround(static_cast<int32>(Kind), Foot))
    {
        return false;
    }
    // A victim back on the roof it was fetched from has not been rescued.
    if (Kind == EKind::Rescue && IsHomeRooftopVictim(*Person))
    {
        return false;
    }
    if (Kind == EKind::Transport)
    {
        int32 X = -1;
        int32 Y = -1;
        // The target is checked first, because an event without a valid target tile has nowhere to
        // deliver to and the distance would be meaningless.
        if (!IsGridTile(Event->TargetX, Event->TargetY) || !Traffic->WorldToTile(Person->GetActorLocation(), X, Y) ||
            std::abs(X - Event->TargetX) > TransportTargetReachTiles ||
            std::abs(Y - Event->TargetY) > TransportTargetReachTiles)
        {
            return false;
        }
    }
    // TryCountPassengerDelivery accepts only pending people. For someone picked up earlier whose
    // ride is no longer counted, the pick-up is put back for the length of the attempt.
    const bool bRaised = !Person->bPassengerPending;
    if (bRaised)
    {
        Director.AdjustPickedUp(EventId, 1);
        Person->bPassengerPending = 1;
    }
    if (TryCountPassengerDelivery(Person))
    {
        // Must follow the count, which reads the person's event and kind.
        Person->ResetMissionState();
        return true;
    }
    if (bRaised)
    {
        // Undoes the temporary pick-up, so a refused delivery leaves the event's counter and the
        // person unchanged.
        Director.AdjustPickedUp(EventId, -1);
        Person->bPassengerPending = 0;
    }
    return false;
}

// Takes people off the picked-up counter again. Zero and negative counts are ignored, so the call
// cannot raise it by mistake.
void AVertigyroMissionSystemActor::ReturnPickedUpPassengers(int32 EventId, int32 Count)
{
    if (EventId != -1 && Count > 0)
    {
        Director.AdjustPickedUp(EventId, -Count);
    }
}

// [queries]

void AVertigyroMissionSystemActor::CollectPassengerCraft()
{
    // Keeps the list of passenger-carrying pawns up to date for the tick methods, each of which
    // calls this before using it. The list is rebuilt only when the world's actor version has
    // changed or a listed craft is being destroyed.
    const UWorld* const World = GetWorld();
    // Walking every actor of the city three times a frame costs more than the passengers' steps.
    if (World && World->GetActorsVersion() == PassengerCraftActorsVersion &&
        std::none_of(PassengerCraft.begin(), PassengerCraft.end(),
                     [](const FPassengerCraft& Craft) { return Craft.Actor->IsActorBeingDestroyed(); }))
    {
        return;
    }
    PassengerCraft.clear();
    PassengerCraftActorsVersion = World ? World->GetActorsVersion() : 0;
    if (!World)
    {
        return;
    }
    // World order is kept, because IsCraftAnchorOnDropOffGround takes its height allowance from
    // the first entry.
    for (TActorIterator<APawn> It(World); It; ++It)
    {
        if (IVertigyroPassengerCarrier* const Seats = AsCraft(*It))
        {
            // The actor and its seat interface are stored together, so later passes need no
            // further cast.
            PassengerCraft.push_back({*It, Seats});
        }
    }
}

bool AVertigyroMissionSystemActor::HasPendingMedevac(const AActor* Helicopter) const
{
    if (!Helicopter)
    {
        return false;
    }
    const auto* const Seats = dynamic_cast<const IVertigyroPassengerCarrier*>(Helicopter);
    // A craft that already has a patient answers no, whatever is waiting elsewhere. An actor that
    // has no seats at all still goes on to the event check.
    if (Seats && Seats->HasMissionPassengerOfKind(EKind::Medevac))
    {
        return false;
    }
    return std::any_of(Director.Events.begin(), Director.Events.end(),
                       [](const FVertigyroMissionEvent& Event)
                       {
                           // With 3 patients, 1 casualty and 2 picked up the difference is 0, so
                           // nothing is pending.
                           return Event.bActive && (Event.TypeFlags & Type::MedEvac) != 0 &&
                                  Event.Patients - Event.Casualties - Event.PickedUp > 0;
                       });
}

bool AVertigyroMissionSystemActor::HasEventPassengersAboard(const FVertigyroMissionEvent& Event) const
{
    if (!Event.bActive || Event.TypeFlags == 0)
    {
        return false;
    }
    // Events without a passenger flag have no per-kind counters, so the picked-up counter alone
    // decides.
    if (!HasPassengerFlags(Event))
    {
        return Event.PickedUp > 0;
    }
    // The counters are tried before the walk over all pawns, which is the costly part. A delivery
    // already made answers yes as well, even when nobody is aboard now.
    for (const EKind Kind : {EKind::Transport, EKind::Medevac, EKind::Rescue})
    {
        if ((Event.TypeFlags & FlagOf(Kind)) != 0 && (DeliveredOf(Event, Kind) > 0 || Event.PickedUp > 0))
        {
            return true;
        }
    }
    const UWorld* const World = GetWorld();
    if (!World)
    {
        return false;
    }
    // Walks the world itself because this method is const and cannot refresh the cached craft
    // list.
    for (TActorIterator<APawn> It(World); It; ++It)
    {
        const IVertigyroPassengerCarrier* const Seats = AsCraft(*It);
        for (const EKind Kind : {EKind::Transport, EKind::Medevac, EKind::Rescue})
        {
            if (Seats && (Event.TypeFlags & FlagOf(Kind)) != 0 && Seats->CountMissionPassengers(Event.Id, Kind) > 0)
            {
                return true;
            }
        }
    }
    return false;
}

// Version for callers outside the craft passes: it finds the first passenger craft itself and uses
// its anchor height, or 0 when there is none. The walk is skipped when the rule ignores height.
bool AVertigyroMissionSystemActor::IsDropOffGround(int32 HeightRule, const FVector& WorldLocation) const
{
    float AnchorHeight = 0.0f;
    if (const UWorld* const World = GetWorld(); World && HeightRule != NoHeightRule)
    {
        for (TActorIterator<APawn> It(World); It; ++It)
        {
            if (const IVertigyroPassengerCarrier* const Seats = AsCraft(*It))
            {
                AnchorHeight = Seats->GetPassengerAnchorHeight();
                break;
            }
        }
    }
    return IsDropOffGroundBelow(HeightRule, WorldLocation, AnchorHeight);
}

// Valid ground is a known tile with a known terrain height that is not a road. Unless the rule
// waives it, the point must also be close enough to the terrain.
bool AVertigyroMissionSystemActor::IsDropOffGroundBelow(int32 HeightRule, const FVector& WorldLocation,
                                                        float AnchorHeight) const
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    int32 X = -1;
    int32 Y = -1;
    float Terrain = 0.0f;
    if (!Traffic || !std::isfinite(WorldLocation.X) || !std::isfinite(WorldLocation.Y) ||
        !std::isfinite(WorldLocation.Z) || !Traffic->WorldToTile(WorldLocation, X, Y) ||
        !Traffic->GetTerrainHeightAt(WorldLocation, Terrain) || Traffic->IsRoadTile(X, Y))
    {
        return false;
    }
    if (HeightRule == NoHeightRule)
    {
        return true;
    }
    // The allowance is scaled to world units and the anchor height is added. With a scale of 10
    // and an anchor height of 50 it is 6 * 10 + 50 = 110, so a clearance of 109 passes and 110
    // fails. A point below the terrain passes whenever the limit is 0 or more.
    const double Limit = std::max(DropOffHeightUnits * Traffic->GetOriginalUnitScale() + AnchorHeight, 0.0f);
    return WorldLocation.Z - Terrain < Limit;
}

bool AVertigyroMissionSystemActor::IsCraftAnchorOnDropOffGround(int32 HeightRule,
                                                                const IVertigyroPassengerCarrier& Seats) const
{
    // The height allowance is the world's first helicopter's, which the frame's list starts with.
    const float AnchorHeight = PassengerCraft.empty() ? 0.0f : PassengerCraft.front().Seats->GetPassengerAnchorHeight();
    // The position is this craft's own; only the allowance is shared. The craft list must be
    // current, so CollectPassengerCraft has to run first in the frame.
    return IsDropOffGroundBelow(HeightRule, Seats.GetPassengerAnchorLocation(), AnchorHeight);
}

// [events for agents]

bool AVertigyroMissionSystemActor::StartMedevacForAgent(AVertigyroGroundAgent* Pedestrian)
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    int32 X = -1;
    int32 Y = -1;
    if (!Pedestrian || !Traffic || !Traffic->WorldToTile(Pedestrian->GetActorLocation(), X, Y))
    {
        return false;
    }
    // The event is created before the person is touched, so a refusal, reported as -1, leaves the
    // person unchanged.
    const int32 EventId = Director.CreateInjuryMedevac(X, Y);
    if (EventId == -1)
    {
        return false;
    }
    Pedestrian->MissionEventId = EventId;
    Pedestrian->InitialPersonState = EVertigyroPersonState::MedevacPatient;
    // The person may come from an earlier event. A leftover bResolutionReported would block every
    // later count, and a leftover bPassengerBookkeeping would make the new pick-up pass as
    // unrewarded.
    Pedestrian->bPassengerBookkeeping = 0;
    Pedestrian->bPassengerPending = 0;
    Pedestrian->bResolutionReported = 0;
    Pedestrian->bHandedOver = 0;
    Pedestrian->BecomeMedevacCasualty();
    return true;
}

bool AVertigyroMissionSystemActor::StartInjuryEventForAgent(AVertigyroGroundAgent* Person, int32 PreviousEventId)
{
    // The old event is told of its loss before the person's event number is overwritten. That
    // notice stands even if no medevac can be started afterwards.
    if (Person && PreviousEventId != -1)
    {
        Director.HandleNotice(Notice::PassengerLost, PreviousEventId, 1, false);
    }
    return StartMedevacForAgent(Person);
}

// [the frame]

void AVertigyroMissionSystemActor::GiveNearestPatientToPilot(AVertigyroTrafficSystemActor& Traffic)
{
    // Hands a patient to a player on foot. It reads PassengerNotes, so TickTransportPassengers
    // must have filled them in this frame.
    APawn* const Pawn = UGameplayStatics::GetPlayerPawn(this, 0);
    IVertigyroPatientBearer* const Pilot = dynamic_cast<IVertigyroPatientBearer*>(Pawn);
    if (!Pilot || !Pilot->CanTakePatient())
    {
        return;
    }
    const FVector Location = Pawn->GetActorLocation();
    // Events are tried in list order, and the first with a free patient in reach wins. Nearest
    // applies within one event, not across all of them.
    for (const FPassengerEventNote& Note : PassengerNotes)
    {
        if (!Note.bMedevac || Note.ToPickUp <= 0)
        {
            continue;
        }
        if (AVertigyroGroundAgent* const Patient = Traffic.FindNearestFreeEventAgent(
                Note.EventId, Location, MedevacOnFootPickupRadiusCm, PassengerTransferMaxVerticalDeltaCm))
        {
            Pilot->TakeCarriedPerson(Patient);
            // One patient per frame is enough, and the pilot's ability to take another was tested
            // only once above.
            return;
        }
    }
}

int32 AVertigyroMissionSystemActor::ReleaseCarriedPassengers(AVertigyroTrafficSystemActor& Traffic,
                                                             const FPassengerCraft& Craft, int32 EventId, EKind Kind,
                                                             int32 Limit, bool bStopAtHomeVictim, bool& bOutStopped)
{
    bOutStopped = false;
    int32 Released = 0;
    // Limit caps the people let go, not the deliveries credited: each release counts even if the
    // event had no room for it.
    while (Released < Limit)
    {
        AVertigyroGroundAgent* const Person = Traffic.FindAgentCarriedBy(Craft.Actor, EventId, Kind);
        if (!Person)
        {
            break;
        }
        // Stops at the first such victim found, so people behind it in the search stay aboard as
        // well. The caller learns of it through bOutStopped.
        if (bStopAtHomeVictim && IsHomeRooftopVictim(*Person))
        {
            bOutStopped = true;
            break;
        }
        // The order of these three calls matters. Counting refuses anyone still aboard, so the
        // detach comes first, and counting needs the mission data, so the reset comes last.
        Person->DetachFromCarrier(true);
        TryCountPassengerDelivery(Person);
        Person->ResetMissionState();
        ++Released;
        if (Person->Carrier.Get() == Craft.Actor)
        {
            // Still held: asking again would find the same person.
            break;
        }
    }
    return Released;
}

int32 AVertigyroMissionSystemActor::CreditSeatsAtAnchor(AVertigyroTrafficSystemActor& Traffic,
                                                        const FPassengerCraft& Craft, int32 EventId, EKind Kind,
                                                        int32 Count, bool bSpawnPeople)
{
    // Empties seats for passengers who have no agent to release. The craft may remove fewer than
    // asked, so everything below works with the number really removed.
    const int32 Removed = Count > 0 ? Craft.Seats->RemoveMissionPassengersInternal(Count, EventId, Kind, nullptr) : 0;
    if (Removed < 1)
    {
        return 0;
    }
    CreditDeliveredPassengers(EventId, Kind, Removed, false);
    if (bSpawnPeople)
    {
        // The newcomers get event -1 and the ordinary state, so they belong to no mission and
        // cannot be collected or counted again.
        Traffic.SpawnEventPersonsAround(Removed, Craft.Seats->GetPassengerAnchorLocation(), -1, OrdinaryPersonState,
                                        AnyBehaviorClass, SetDownSpreadCm);
    }
    return Removed;
}

// Lets at most one craft per event set down fares in a frame, and returns whether one did.
bool AVertigyroMissionSystemActor::SetDownTransportPassengers(AVertigyroTrafficSystemActor& Traffic,
                                                              const FPassengerEventNote& Note)
{
    FVector Target;
    if (!IsGridTile(Note.Target.X, Note.Target.Y) || !Traffic.TileToWorld(Note.Target.X, Note.Target.Y, Target))
    {
        return false;
    }
    for (const FPassengerCraft& Craft : BoardingCraft)
    {
        const int32 Seated = Craft.Seats->CountMissionPassengers(Note.EventId, EKind::Transport);
        if (!IsWithin(Craft.Actor->GetActorLocation(), Target, PassengerDropoffRadiusCm,
                      PassengerTransferMaxVerticalDeltaCm) ||
            !Craft.Seats->CanTransferMissionPassengers() || !Craft.Seats->HasSettledForAlighting() || Seated < 1)
        {
            continue;
        }
        // With 4 seated and 3 left to deliver, 3 get out and 1 stays seated.
        const int32 Count = std::min(Seated, Note.ToDeliver);
        if (Count < 1 || !IsCraftAnchorOnDropOffGround(static_cast<int32>(EKind::Transport), *Craft.Seats))
        {
            // The first settled craft near the target decides for this frame; if its anchor is
            // over unsuitable ground, no other craft is tried.
            return false;
        }
        bool bStopped = false;
        const int32 Released =
            ReleaseCarriedPassengers(Traffic, Craft, Note.EventId, EKind::Transport, Count, false, bStopped);
        // Passengers with agents have left first, and the rest come straight out of the seats.
        // With Count 3 and 2 released, 1 seat is emptied and 1 person is spawned.
        CreditSeatsAtAnchor(Traffic, Craft, Note.EventId, EKind::Transport, Count - Released, true);
        return true;
    }
    return false;
}

bool AVertigyroMissionSystemActor::BoardTransportPassengers(AVertigyroTrafficSystemActor& Traffic,
                                                            const FPassengerEventNote& Note, float Seconds)
{
    // One clock per event: it runs while any listed craft has one of its people near.
    bool bWaiting = false;
    for (FPassengerCraft& Craft : BoardingCraft)
    {
        // Requires a free seat as well as a person in range, so a full craft neither runs the
        // clock nor takes part below.
        Craft.bPeopleNear =
            Craft.Seats->GetAvailablePassengerSeats() > 0 &&
            Traffic.FindNearestFreeEventAgent(Note.EventId, Craft.Actor->GetActorLocation(), PassengerPickupRadiusCm,
                                              PassengerTransferMaxVerticalDeltaCm) != nullptr;
        bWaiting = bWaiting || Craft.bPeopleNear;
    }
    // Looked up without inserting, so events with nobody near a craft do not gain an entry.
    const auto Timer = BoardingTimers.find(Note.EventId);
    if (!bWaiting)
    {
        if (Timer != BoardingTimers.end())
        {
            Timer->second = 0.0f;
        }
        return false;
    }
    // The reference points into the map, so nothing may erase this entry while the loop below
    // still uses it.
    float& Waited = Timer != BoardingTimers.end() ? Timer->second : BoardingTimers[Note.EventId];
    Waited += Seconds;
    for (const FPassengerCraft& Craft : BoardingCraft)
    {
        // Nobody within the pick-up radius is within touch either.
        const int32 Room = std::min(Note.ToPickUp, Craft.Seats->GetAvailablePassengerSeats());
        if (Room < 1 || !Craft.bPeopleNear)
        {
            continue;
        }
        const FVector Location = Craft.Actor->GetActorLocation();
        const FVector Anchor = Craft.Seats->GetPassengerAnchorLocation();
        // After a long enough wait, people in the whole pick-up radius are involved, not just
        // those within touch of the anchor. This repeats each frame until someone boards or nobody
        // is near.
        if (Waited >= PassengerBoardRecoverySeconds)
        {
            Traffic.CollectEventAgentsInRadius(Note.EventId, Location, Anchor, Room, PassengerPickupRadiusCm,
                                               PassengerTransferMaxVerticalDeltaCm, PassengerBoardGuidanceSeconds,
                                               125.0f);
        }
        int32 Credited = 0;
        if (Traffic.CollectEventAgentsNear(Note.EventId, Anchor, Room, PassengerBoardTouchRadiusCm,
                                           PassengerTransferMaxVerticalDeltaCm, Credited, Craft.Actor,
                                           SeatedCarryMode) > 0)
        {
            // The first craft to take someone ends the pass and restarts the shared clock, so one
            // craft per event boards in a frame.
            Waited = 0.0f;
            return true;
        }
    }
    return false;
}

void AVertigyroMissionSystemActor::TickTransportPassengers(float DeltaSeconds)
{
    AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    if (!Traffic || !GetWorld())
    {
        return;
    }
    const float Seconds = FrameSeconds(DeltaSeconds);
    // The order below is a chain: the craft list feeds the boarding list, the notes feed the pilot
    // hand-over, and both feed the set-down and boarding passes.
    CollectPassengerCraft();
    BoardingCraft.clear();
    std::copy_if(PassengerCraft.begin(), PassengerCraft.end(), std::back_inserter(BoardingCraft),
                 [](const FPassengerCraft& Craft) { return Craft.Seats->CanBoardMissionPassengers(); });
    // The notes are plain copies of each event's numbers. The passes below can send notices and
    // change counters without holding references into the event list, and they all work from the
    // figures at this point.
    PassengerNotes.clear();
    for (const FVertigyroMissionEvent& Event : Director.Events)
    {
        const bool bTransport = (Event.TypeFlags & Type::Transport) != 0;
        const bool bMedevac = (Event.TypeFlags & Type::MedEvac) != 0;
        if (!Event.bActive || (!bTransport && !bMedevac))
        {
            continue;
        }
        // An event flagged for both kinds gets its figures from the fares.
        const EKind Kind = bTransport ? EKind::Transport : EKind::Medevac;
        PassengerNotes.push_back({Event.Id, FIntPoint(Event.TargetX, Event.TargetY), ToPickUpOf(Event, Kind),
                                  ToDeliverOf(Event, Kind), bTransport, bMedevac});
    }
    GiveNearestPatientToPilot(*Traffic);
    for (const FPassengerEventNote& Note : PassengerNotes)
    {
        if (!Note.bTransport)
        {
            continue;
        }
        // Setting down comes before boarding, so seats emptied here are free for those still
        // waiting. The boarding limit is still the one noted before the set-down.
        SetDownTransportPassengers(*Traffic, Note);
        if (Note.ToPickUp > 0)
        {
            BoardTransportPassengers(*Traffic, Note, Seconds);
        }
    }
    // Clocks of finished events are dropped so that the map does not keep growing.
    std::erase_if(BoardingTimers, [this](const auto& Entry) { return !IsEventActive(Entry.first); });
}

void AVertigyroMissionSystemActor::TickRescuePassengers(float DeltaSeconds)
{
    (void)DeltaSeconds;
    AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    if (!Traffic || !GetWorld())
    {
        return;
    }
    CollectPassengerCraft();
    for (const FVertigyroMissionEvent& Event : Director.Events)
    {
        if (!Event.bActive || (Event.TypeFlags & Type::Rescue) == 0)
        {
            continue;
        }
        const int32 EventId = Event.Id;
        // Reduced as each craft takes people, so a second craft does not collect more than are
        // left. The delivery figure stays fixed for the whole pass.
        int32 Waiting = ToPickUpOf(Event, EKind::Rescue);
        const int32 ToDeliver = ToDeliverOf(Event, EKind::Rescue);
        // Goes through every craft, not just those ready for boarding, because a harness can pick
        // up while the craft itself cannot board.
        for (const FPassengerCraft& Craft : PassengerCraft)
        {
            const int32 Free = Craft.Seats->GetAvailablePassengerSeats();
            if (Waiting > 0 && Free > 0)
            {
                FVector RopeEnd;
                int32 Credited = 0;
                // The harness takes one person per frame, within reach of the rope's end. Without
                // a rope position, the craft falls back to boarding into its seats.
                if (Craft.Seats->IsRescueHarnessOnWinch() && Craft.Seats->GetRopeEndLocation(RopeEnd))
                {
                    Waiting -=
                        Traffic->CollectEventAgentsNear(EventId, RopeEnd, 1, RescueHarnessReachCm, RescueHarnessReachCm,
                                                        Credited, Craft.Actor, HarnessCarryMode);
                }
                else if (Craft.Seats->CanBoardMissionPassengers())
                {
                    // The touch zone is the craft's own capsule plus a margin on each side, so
                    // larger craft reach further.
                    float Radius = 0.0f;
                    float HalfHeight = 0.0f;
                    Craft.Seats->GetCarrierCapsuleSize(Radius, HalfHeight);
                    Waiting -= Traffic->CollectEventAgentsNear(
                        EventId, Craft.Actor->GetActorLocation(), std::min(Waiting, Free),
                        Radius + RescueBoardTouchMarginCm, HalfHeight + RescueBoardTouchMarginCm, Credited, Craft.Actor,
                        SeatedCarryMode);
                }
            }
            // Nobody of the event in its seats or on its harness: nothing to set down.
            if (ToDeliver <= 0 || !Craft.Seats->CanTransferMissionPassengers() ||
                !Craft.Seats->HasSettledForAlighting() ||
                (Craft.Seats->CountMissionPassengers(EventId, EKind::Rescue) < 1 &&
                 !Craft.Seats->IsRescueHarnessOnWinch()) ||
                !IsCraftAnchorOnDropOffGround(static_cast<int32>(EKind::Rescue), *Craft.Seats))
            {
                continue;
            }
            bool bStopped = false;
            // A person on the harness is not in the seat count, which is why the check above also
            // lets a craft with its harness out through.
            int32 Delivered =
                ReleaseCarriedPassengers(*Traffic, Craft, EventId, EKind::Rescue, ToDeliver, true, bStopped);
            // A victim still on its own roof means the craft has not left the rescue yet.
            if (!bStopped)
            {
                // Asks for every remaining seat rather than the delivery figure; the credit is
                // still capped by the event's room.
                Delivered += CreditSeatsAtAnchor(*Traffic, Craft, EventId, EKind::Rescue,
                                                 Craft.Seats->CountMissionPassengers(EventId, EKind::Rescue), true);
            }
            // The delivery figure was worked out before this craft unloaded, so other craft wait
            // for the next frame and a fresh figure.
            if (Delivered > 0)
            {
                break;
            }
        }
    }
}

// Works in three steps: remember the hospital of each active medevac, open a record when a craft
// with patients is near a paramedic there, then run each record's clock until the patients are
// handed over.
void AVertigyroMissionSystemActor::TickMedevacHandoffs(float DeltaSeconds)
{
    AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    if (!Traffic || !GetWorld())
    {
        return;
    }
    const float Seconds = FrameSeconds(DeltaSeconds);
    for (const FVertigyroMissionEvent& Event : Director.Events)
    {
        if (Event.bActive && (Event.TypeFlags & Type::MedEvac) != 0 && IsGridTile(Event.TargetX, Event.TargetY))
        {
            // Remembered separately so that patients still aboard have a destination after their
            // event ends. Assigning again follows a target that has changed.
            MedevacHospitals.insert_or_assign(Event.Id, FIntPoint(Event.TargetX, Event.TargetY));
        }
    }
    CollectPassengerCraft();
    BoardingCraft.clear();
    // The same buffer as in TickTransportPassengers but with a different test, so it must be
    // refilled here and not reused.
    std::copy_if(PassengerCraft.begin(), PassengerCraft.end(), std::back_inserter(BoardingCraft),
                 [](const FPassengerCraft& Craft) { return Craft.Seats->CanTransferMissionPassengers(); });
    const auto HasRecord = [this](int32 EventId)
    {
        return std::any_of(MedevacHandoffs.begin(), MedevacHandoffs.end(),
                           [EventId](const FVertigyroMedevacHandoff& Record) { return Record.EventId == EventId; });
    };
    for (auto It = MedevacHospitals.begin(); It != MedevacHospitals.end();)
    {
        const int32 EventId = It->first;
        const bool bCarried = std::any_of(PassengerCraft.begin(), PassengerCraft.end(),
                                          [EventId](const FPassengerCraft& Craft)
                                          { return Craft.Seats->CountMissionPassengers(EventId, EKind::Medevac) > 0; });
        const bool bRecorded = HasRecord(EventId);
        // An entry outlives its event while patients are in a craft or a record is open; erasing
        // it sooner would end the hand-over below.
        if (!IsEventActive(EventId) && !bCarried && !bRecorded)
        {
            It = MedevacHospitals.erase(It);
            continue;
        }
        // The tile is copied before the iterator moves on, so the early exits below can simply
        // continue.
        const FIntPoint Tile = It->second;
        ++It;
        FVector Hospital;
        if (!Traffic->TileToWorld(Tile.X, Tile.Y, Hospital))
        {
            continue;
        }
        Traffic->SpawnHospitalParamedic(Tile.X, Tile.Y);
        if (bRecorded)
        {
            continue;
        }
        for (const FPassengerCraft& Craft : BoardingCraft)
        {
            const int32 Aboard = Craft.Seats->CountMissionPassengers(EventId, EKind::Medevac);
            if (Aboard < 1 || FVector::DistSquared2D(Craft.Actor->GetActorLocation(), Hospital) >
                                  static_cast<double>(MedevacHospitalHandoffRadiusCm) * MedevacHospitalHandoffRadiusCm)
            {
                continue;
            }
            // Without a free paramedic no record is opened, and the search is repeated next frame.
            AVertigyroGroundAgent* const Paramedic = Traffic->FindNearestFreePersonWithRole(
                Hospital, EVertigyroPersonState::HospitalWorker, MedevacHospitalHandoffRadiusCm, false);
            if (Paramedic)
            {
                MedevacHandoffs.push_back({EventId, Craft.Actor, Paramedic, Aboard, 0.0f});
            }
            // The first craft in reach with patients is the one considered, which keeps it to one
            // record per event.
            break;
        }
    }
    // Runs backwards so that erasing a record does not shift those still to be visited. Records
    // opened above are handled in this same frame.
    for (size_t Index = MedevacHandoffs.size(); Index-- > 0;)
    {
        FVertigyroMedevacHandoff& Record = MedevacHandoffs[Index];
        AActor* const Actor = Record.Helicopter.Get();
        IVertigyroPassengerCarrier* const Seats = AsCraft(Actor);
        const int32 Aboard = Seats ? Seats->CountMissionPassengers(Record.EventId, EKind::Medevac) : 0;
        // A record lapses when the hospital entry, the craft or the paramedic is gone, when the
        // craft can no longer transfer, or when no patient is left aboard.
        const bool bKeep = MedevacHospitals.contains(Record.EventId) && Seats && Record.Ambulance.IsValid() &&
                           Seats->CanTransferMissionPassengers() && Aboard > 0;
        bool bHandedOver = false;
        if (bKeep)
        {
            const bool bHeld = IsPatientHeldOutside(*Traffic, Actor, Record.EventId);
            // A falling count restarts the wait: going from 3 to 2 aboard stores 2 and sets the
            // clock to 0.
            if (Aboard < Record.PassengerCount)
            {
                Record.PassengerCount = Aboard;
                Record.Seconds = 0.0f;
            }
            else
            {
                // A patient hanging outside holds the clock at 0, so the full wait begins once
                // nobody is outside.
                Record.Seconds = bHeld ? 0.0f : Record.Seconds + Seconds;
            }
            // Height does not matter here, but the anchor must still be over a known tile that is
            // not a road.
            if (Record.Seconds >= MedevacBehaviorRecoverySeconds && !bHeld &&
                IsCraftAnchorOnDropOffGround(NoHeightRule, *Seats))
            {
                // The patients still sitting inside leave with the paramedic.
                const FPassengerCraft Craft{Actor, Seats};
                bool bStopped = false;
                ReleaseCarriedPassengers(*Traffic, Craft, Record.EventId, EKind::Medevac, Aboard, false, bStopped);
                // Counted again after the release, since some of those aboard may just have left
                // as agents. No people are spawned for these seats.
                CreditSeatsAtAnchor(*Traffic, Craft, Record.EventId, EKind::Medevac,
                                    Seats->CountMissionPassengers(Record.EventId, EKind::Medevac), false);
                bHandedOver = true;
            }
        }
        if (!bKeep || bHandedOver)
        {
            MedevacHandoffs.erase(MedevacHandoffs.begin() + static_cast<std::ptrdiff_t>(Index));
        }
    }
}

void AVertigyroMissionSystemActor::ClearMedevacHandoffs()
{
    // Only the open records go. The remembered hospitals stay, so the next tick can open new
    // records, with their clocks back at 0.
    MedevacHandoffs.clear();
}
