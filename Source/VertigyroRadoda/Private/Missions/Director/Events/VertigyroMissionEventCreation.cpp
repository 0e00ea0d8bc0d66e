/*
 * Creates mission events and keeps the counters that steer the next search. TryStartEventOfType
 * asks TryPlaceEvent for a tile; that calls CreateEvent, which takes a record and an id, lets
 * SetUpEvent fill in the type's details and then announces the event. A failure travels back as -1
 * and raises PlacementFailures, which PickTileNearPlayer reads to widen its reach.
 * CreateInjuryMedevac skips the search and the set-up because its tile and patient are already
 * known.
 */
#include "Core/Strings/Printf.h"
#include "Missions/Director/VertigyroMissionArithmetic.h"
#include "Missions/Director/VertigyroMissionDirector.h"
#include "Missions/Director/VertigyroRiotTraceClock.h"
#include "Profile/People/VertigyroPeopleRules.h"

#include <algorithm>
#include <limits>

// New events: the type set-ups, the tile each type looks for, and the bookkeeping that makes the
// scheduler widen its search after failures. Where each draw falls is behaviour: saved games
// continue the one generator.

namespace
{
namespace Type = EVertigyroMissionEventType;
namespace Sequence = EVertigyroMissionSequence;
namespace PersonState = EVertigyroPersonState;

// The behaviour classes SpawnEventPerson asks for.
constexpr int32 AnyBehaviorClass = -1;
constexpr int32 CriminalBehaviorClass = 9;

constexpr int32 RiotRoadTileClass = 7; // rioters walk the roads
constexpr int32 MinRioters = 16;
constexpr int32 ExtraRiotAttempts = 16;
constexpr int32 RiotAttemptsBeforeAbandoning = 6;

constexpr int32 CarFireMedevacBase = 64; // one car fire in (64 >> tier) brings a MedEvac
constexpr int32 RobberCarValueBase = 100 << 16;

constexpr int32 InjuryCharge = 250;
constexpr int32 InjuryChargeSound = 30;
constexpr const char* InjuryChargeName = "Civilian injured";

constexpr int32 FireTileTries = 10;
constexpr int32 EventTileTries = 5;
// The test is "more than 19", so twenty failures in a row are allowed before the reroll.
constexpr int32 PlacementFailuresBeforeReroll = 19;

// Codes 209 to 211 carry the rooftop flag too, but are left out as rescue sites.
bool IsRooftopRescueSite(int32 Code)
{
    return FVertigyroMissionDirector::HasRooftopProperty(Code) && !(Code >= 209 && Code <= 211);
}
} // namespace

// A counter of 7 gives id 7 and leaves 8; a counter of -1 or INT32_MAX gives id 0 and leaves 1.
int32 FVertigyroMissionDirector::TakeNextEventId()
{
    // A saved game may carry any counter: -1 is "no event" to every caller, and INT32_MAX + 1 wraps.
    const bool bUsable = NextEventId >= 0 && NextEventId < std::numeric_limits<int32>::max();
    const int32 Id = bUsable ? NextEventId : 0;
    NextEventId = Id + 1;
    return Id;
}

// Returns the counter as it was before the increment. The index isn't checked, so it must be one
// of the Sequence constants. Some types share a counter: boat, train and rooftop rescues all count
// in Rescue, and the four crimes in Crime.
int32 FVertigyroMissionDirector::TakeSequenceNumber(int32 Sequence)
{
    const int32 Number = SequenceCounters[Sequence];
    AddHeld(SequenceCounters[Sequence], 1);
    return Number;
}

// The fallback covers both a city with no hospital and a missing Host. FindOpenTileNear writes a
// result on every path, so the target is set either way.
void FVertigyroMissionDirector::SetMedevacTarget(FVertigyroMissionEvent& Event)
{
    if (!FindNearestHospitalTile(Event.TileX, Event.TileY, Event.TargetX, Event.TargetY))
    {
        FindOpenTileNear(Event.TileX, Event.TileY, Event.TargetX, Event.TargetY);
    }
}

// Returns the new id, or -1 when a riot is already active, no record is free or the set-up fails.
int32 FVertigyroMissionDirector::CreateEvent(int32 X, int32 Y, int32 TypeFlags)
{
    if (TypeFlags == Type::Riot)
    {
        // Tested before a record or id is taken, so a refused second riot leaves both untouched
        // and makes no draw.
        const bool bRiotActive = std::any_of(Events.begin(), Events.end(),
                                             [](const FVertigyroMissionEvent& Event)
                                             { return Event.bActive && (Event.TypeFlags & Type::Riot) != 0; });
        if (bRiotActive)
        {
            return -1;
        }
    }
    const int32 Index = AllocateEvent();
    if (Index < 0)
    {
        return -1;
    }
    // The id is needed before the set-up, which passes it to the Host along with the people and
    // vehicles it asks for.
    const int32 Id = TakeNextEventId();
    {
        // These fields must be filled before SetUpEvent, which reads the type, id and tile back
        // from the record. Running is the default state; some set-ups change it to Pending.
        FVertigyroMissionEvent& Event = Events[Index];
        Event.TileX = X;
        Event.TileY = Y;
        Event.bActive = true;
        Event.TypeFlags = TypeFlags;
        Event.Id = Id;
        Event.State = EVertigyroMissionEventState::Running;
    }
    if (!SetUpEvent(Index))
    {
        // Frees the record and gives the id back. A car fire's MedEvac takes the following id, but
        // nothing in that case can fail after it, so this doesn't rewind over the MedEvac's id.
        // Sequence numbers and random draws already used are not given back.
        Events[Index].bActive = false;
        NextEventId = Id;
        return -1;
    }
    AnnounceNewEvent(Index);
    return Id;
}

// Must run after the set-up, because the state chosen there decides which count goes up and how
// long the scheduler waits. A pending event sets the timer to half the usual interval.
void FVertigyroMissionDirector::AnnounceNewEvent(int32 Index)
{
    FVertigyroMissionEvent& Event = Events[Index];
    if (Event.State == EVertigyroMissionEventState::Pending)
    {
        AddHeld(PendingEventCount, 1);
        ScheduleTimer = ScheduleInterval / 2;
    }
    else
    {
        AddHeld(RunningEventCount, 1);
        ScheduleTimer = ScheduleInterval;
    }
    PostHostMessage(EVertigyroMissionMessageKind::Started, &Event, Event.Id, GetTypeMessageId(Event.TypeFlags), 0, 0,
                    false);
    PlayDispatcherCall(Event);
}

// Returns false when the event can't start, and CreateEvent then undoes the record. The switch
// compares the whole TypeFlags value, so a combination of flags ends in the default case.
bool FVertigyroMissionDirector::SetUpEvent(int32 Index)
{
    // The record is reached by index: a car fire's MedEvac is created in the middle of its set-up.
    FVertigyroMissionEvent& Event = Events[Index];
    const int32 Id = Event.Id;
    const int32 X = Event.TileX;
    const int32 Y = Event.TileY;
    // Without a Host this returns false, so every event that must place at least one person fails.
    // Plane crashes, train crashes and burglars go ahead without one, because they test for a Host
    // that refuses, not for a missing one.
    const auto SpawnPerson = [this, Id](int32 Role, int32 BehaviorClass, int32 AtX, int32 AtY)
    { return Host != nullptr && Host->SpawnEventPerson(Role, BehaviorClass, AtX, AtY, Id); };
    // The number of people that came of Attempts calls.
    const auto SpawnSome = [&SpawnPerson](int32 Attempts, int32 Role, int32 AtX, int32 AtY)
    {
        int32 Spawned = 0;
        for (int32 Attempt = 0; Attempt < Attempts; ++Attempt)
        {
            Spawned += SpawnPerson(Role, AnyBehaviorClass, AtX, AtY) ? 1 : 0;
        }
        return Spawned;
    };

    switch (Event.TypeFlags)
    {
    case Type::BuildingFire:
    {
        // Numbered before the set-up: a fire that cannot start still uses up its number.
        Event.Name = Printf("Building Fire #%d", TakeSequenceNumber(Sequence::BuildingFire));
        const int32 Record = AllocateBuildingFire(X, Y);
        if (Record < 0)
        {
            return false;
        }
        if (!IgniteBuilding(Record, X, Y, Id, true))
        {
            // Releases the fire record taken just above; otherwise it would stay marked active
            // with nothing burning.
            BuildingFires[Record].bActive = false;
            return false;
        }
        return true;
    }
    case Type::PlaneCrash:
        Event.Name = Printf("Plane Crash #%d", TakeSequenceNumber(Sequence::PlaneCrash));
        if (Host != nullptr && !Host->StartPlaneCrash(Id))
        {
            return false;
        }
        // AnnounceNewEvent reads this state and counts the event as pending, not running.
        Event.State = EVertigyroMissionEventState::Pending;
        return true;
    case Type::Train: // a train crash
        Event.Name = Printf("Train Crash #%d", TakeSequenceNumber(Sequence::TrainCrash));
        if (Host != nullptr && !Host->StartTrainCrash(Id))
        {
            return false;
        }
        Event.State = EVertigyroMissionEventState::Pending;
        return true;
    case Type::MedEvac:
        // With a tier of 3 a non-negative draw gives 1 to 3 attempts. An attempt may place nobody,
        // so Patients holds the people who really appeared, and zero cancels the event.
        Event.Patients = SpawnSome(DrawRandom() % DrawTier() + 1, PersonState::MedevacPatient, X, Y);
        if (Event.Patients == 0)
        {
            return false;
        }
        SetMedevacTarget(Event);
        // Numbered after the last possible failure, so unlike a building fire, a MedEvac that
        // can't start uses up no number.
        Event.Name = Printf("MedEvac #%d", TakeSequenceNumber(Sequence::MedEvac));
        return true;
    case Type::Transport:
    {
        // The Host writes the free tile into the event, and from here on the passengers and the
        // destination search use that tile instead of X and Y.
        if (Host == nullptr || !Host->FindFreeTileNear(X, Y, Event.TileX, Event.TileY))
        {
            return false;
        }
        // One more possible attempt than for a MedEvac: a tier of 3 gives 1 to 4.
        const int32 Attempts = DrawRandom() % (DrawTier() + 1) + 1;
        Event.Passengers = SpawnSome(Attempts, PersonState::TransportFare, Event.TileX, Event.TileY);
        if (Event.Passengers == 0)
        {
            return false;
        }
        FindOpenTileNear(Event.TileX, Event.TileY, Event.TargetX, Event.TargetY);
        Event.Name = Printf("Transport #%d", TakeSequenceNumber(Sequence::Transport));
        return true;
    }
    case Type::BoatRescue:
        if (Host == nullptr || !Host->StartBoatRescue(Id, RescueTime, X, Y, Event.TileX, Event.TileY))
        {
            return false;
        }
        // The serial comes from the counter shared by the rescues, while the name shows the event
        // id, so the two numbers can differ.
        Event.TypeSerial = TakeSequenceNumber(Sequence::Rescue);
        Event.Name = Printf("Boat Rescue %d", Id);
        return true;
    case Type::TrainRescue:
        if (Host == nullptr || !Host->StartTrainRescue(Id, RescueTime, Event.TileX, Event.TileY))
        {
            return false;
        }
        Event.TypeSerial = TakeSequenceNumber(Sequence::Rescue);
        Event.Name = Printf("Train Rescue %d", Id);
        return true;
    case Type::Robber:
    case Type::Arsonist:
    case Type::Mugger:
    {
        const int32 Role = Event.TypeFlags == Type::Robber     ? PersonState::Robber
                           : Event.TypeFlags == Type::Arsonist ? PersonState::Arsonist
                                                               : PersonState::Mugger;
        // No retry here: if the one criminal can't be placed, the event fails and TryPlaceEvent
        // looks for another tile.
        if (!SpawnPerson(Role, CriminalBehaviorClass, X, Y))
        {
            return false;
        }
        Event.CriminalCount = 1;
        Event.Caught = 0;
        Event.TypeSerial = TakeSequenceNumber(Sequence::Crime);
        const char* Format = Event.TypeFlags == Type::Robber     ? "Robber %d"
                             : Event.TypeFlags == Type::Arsonist ? "Arsonist %d"
                                                                 : "Mugger %d";
        Event.Name = Printf(Format, Id);
        return true;
    }
    case Type::Burglar:
    {
        // Drawn before the Host is asked, so the random sequence moves on by one even when no car
        // can be spawned.
        const int32 CarValue = RobberCarValueBase + DrawRandom();
        if (Host != nullptr && !Host->SpawnRobberCar(Id, X, Y, CarValue))
        {
            return false;
        }
        Event.CriminalCount = 1;
        Event.Caught = 0;
        Event.TypeSerial = TakeSequenceNumber(Sequence::Crime);
        Event.Name = Printf("Burglar %d", Id);
        return true;
    }
    case Type::CarFireEvent:
    {
        // The picked vehicle's tile replaces the one the search chose, so the fire is where the
        // car is.
        if (Host == nullptr || !Host->PickCarFireVehicle(Id, Event.TileX, Event.TileY))
        {
            return false;
        }
        Event.CarsBurning = 1;
        const int32 CarX = Event.TileX;
        const int32 CarY = Event.TileY;
        // At tier 2 the divisor is 64 >> 2 = 16, so a draw of 32 brings a MedEvac and 33 doesn't.
        // MaxTier has to stay at 6 or below: 64 >> 7 is 0 and would divide by zero.
        if (DrawRandom() % (CarFireMedevacBase >> DrawTier()) == 0)
        {
            // The result is ignored: the car fire stands even if no patient can be placed. The
            // MedEvac is announced before the car fire, whose own announcement waits for this
            // set-up to return.
            CreateEvent(CarX, CarY, Type::MedEvac);
        }
        Events[Index].Name = Printf("Car Fire #%d", TakeSequenceNumber(Sequence::CarFire));
        return true;
    }
    case Type::TrafficJam:
        if (Host == nullptr || !Host->ClaimJamVehicle(Id, Event.TileX, Event.TileY))
        {
            return false;
        }
        HandleNotice(EVertigyroMissionNotice::JamCarAdded, Id, 1, false);
        // Set after the notice, so the event is Pending when AnnounceNewEvent looks at it,
        // whatever the notice did to the state.
        Event.State = EVertigyroMissionEventState::Pending;
        Event.Name = Printf("Traffic Jam #%d", TakeSequenceNumber(Sequence::TrafficJam));
        return true;
    case Type::Riot:
        return SetUpRiot(Index);
    case Type::RooftopRescue:
        Event.Victims = SpawnSome(DrawRandom() % DrawTier() + 1, PersonState::RooftopVictim, X, Y);
        if (Event.Victims == 0)
        {
            return false;
        }
        Event.TypeSerial = TakeSequenceNumber(Sequence::Rescue);
        Event.Name = Printf("Rooftop Rescue %d", Id);
        return true;
    case Type::Ufo:
        Event.Name = "UFO";
        return true;
    default:
        return false;
    }
}

// Gathers the rioters round the event's tile, which must be a road tile. Without a Host the tile
// code reads as 0, which is class 2, so no riot starts.
bool FVertigyroMissionDirector::SetUpRiot(int32 Index)
{
    FVertigyroMissionEvent& Event = Events[Index];
    if (GetTileCodeCategory(TileCode(Event.TileX, Event.TileY)) != RiotRoadTileClass)
    {
        return false;
    }
    // Tier 3 gives 16 to 23 and tier 4 gives 16, 18 and so on up to 30. Tier 2 multiplies by zero
    // and tier 1 by -1, so the maximum holds both at 16. The draw is made at every tier.
    const int32 Wanted = std::max((DrawRandom() & 7) * (DrawTier() - 2) + MinRioters, MinRioters);
    const int32 Attempts = Wanted + ExtraRiotAttempts;
    int32 Placed = 0;
    for (int32 Attempt = 1; Attempt <= Attempts && Placed < Wanted; ++Attempt)
    {
        if (Host != nullptr &&
            Host->SpawnEventPerson(PersonState::Rioter, AnyBehaviorClass, Event.TileX, Event.TileY, Event.Id))
        {
            ++Placed;
        }
        // Six misses in a row from the start mark the tile as hopeless and save the remaining
        // attempts, at least 26. A single success among the first six lets the loop run to its
        // limit.
        if (Placed == 0 && Attempt == RiotAttemptsBeforeAbandoning)
        {
            return false;
        }
    }
    // A riot may fall short of Wanted but not of the minimum: with 20 wanted, 36 attempts that
    // place 17 make a riot of 17, while 15 cancel it.
    if (Placed < MinRioters)
    {
        return false;
    }
    Event.RiotSize = Placed;
    EnterRiotTraceEvent(Event.Id);
    Event.CriminalCount = 0; // counts the nag periods from here
    if (Host != nullptr)
    {
        Host->FindRiotCentre(Event.Id, Event.TileX, Event.TileY);
    }
    Event.TypeSerial = TakeSequenceNumber(Sequence::Riot);
    Event.Name = Printf("Riot %d", Event.Id);
    return true;
}

// Wraps one placement attempt in the failure bookkeeping. The counter grows by one per failed
// call, not per tile tried, and a success clears it and asks for a new category.
int32 FVertigyroMissionDirector::TryStartEventOfType(int32 TypeFlags)
{
    // Calls made with 0 to 19 failures keep the category. The call that finds 20 clears the
    // counter first, so its own search is back to the narrowest reach; if it fails too, the
    // counter reads 1 and the reroll flag stays set.
    if (PlacementFailures > PlacementFailuresBeforeReroll)
    {
        PlacementFailures = 0;
        bRerollCategory = 1;
    }
    else
    {
        bRerollCategory = 0;
    }
    const int32 Id = TryPlaceEvent(TypeFlags);
    if (Id == -1)
    {
        AddHeld(PlacementFailures, 1);
        return -1;
    }
    bRerollCategory = 1;
    PlacementFailures = 0;
    return Id;
}

// Picks tiles until one suits the type and returns the new id or -1. The cases differ in what they
// check before CreateEvent and in whether a failed set-up is followed by another tile.
int32 FVertigyroMissionDirector::TryPlaceEvent(int32 TypeFlags)
{
    int32 X = 0;
    int32 Y = 0;
    switch (TypeFlags)
    {
    case Type::BuildingFire:
        for (int32 Try = 0; Try < FireTileTries; ++Try)
        {
            PickTileNearPlayer(X, Y);
            // Rejected tiles take no draw: the size test comes last.
            if (IsEventTileCode(TileCode(X, Y)) && !IsNearFlame(X, Y) && AcceptsFireTile(X, Y))
            {
                // The first suitable tile decides: if the fire can't be set up there, the search
                // ends and no other tile is tried.
                return CreateEvent(X, Y, TypeFlags);
            }
        }
        return -1;
    case Type::PlaneCrash:
    case Type::Train: // a train crash
    case Type::Ufo:
        // These types are placed without a tile search; -1 marks that no tile was chosen.
        return CreateEvent(-1, -1, TypeFlags);
    case Type::Rescue:
    case Type::BoatRescue:
    case Type::TrainRescue:
    case Type::CarFireEvent:
    case Type::TrafficJam:
    case Type::Riot:
    case Type::Burglar:
        // The tile code isn't tested here. The set-up makes its own checks, and for most of these
        // types the tile is only a starting point that the Host replaces.
        for (int32 Try = 0; Try < EventTileTries; ++Try)
        {
            PickTileNearPlayer(X, Y);
            const int32 Id = CreateEvent(X, Y, TypeFlags);
            if (Id != -1)
            {
                return Id;
            }
        }
        return -1;
    case Type::MedEvac:
    case Type::Transport:
    case Type::Robber:
    case Type::Arsonist:
    case Type::Mugger:
        for (int32 Try = 0; Try < EventTileTries; ++Try)
        {
            PickTileNearPlayer(X, Y);
            // Tested before CreateEvent, so an unsuitable tile costs a try but no record, id or
            // spawn attempt.
            if (IsPersonTileCode(TileCode(X, Y)))
            {
                const int32 Id = CreateEvent(X, Y, TypeFlags);
                if (Id != -1)
                {
                    return Id;
                }
            }
        }
        return -1;
    case Type::RooftopRescue:
        for (int32 Try = 0; Try < EventTileTries; ++Try)
        {
            PickTileNearPlayer(X, Y);
            if (IsRooftopRescueSite(TileCode(X, Y)))
            {
                // As with a building fire, the first suitable roof ends the search even when no
                // victim can be placed on it.
                return CreateEvent(X, Y, TypeFlags);
            }
        }
        return -1;
    default:
        return -1;
    }
}

// Fills the record directly instead of going through SetUpEvent, so no person is spawned and no
// draw is made. Nothing can fail once the record is taken, which is why there is no rollback. The
// event pays no reward.
int32 FVertigyroMissionDirector::CreateInjuryMedevac(int32 X, int32 Y)
{
    const int32 Index = AllocateEvent();
    if (Index < 0)
    {
        return -1;
    }
    FVertigyroMissionEvent& Event = Events[Index];
    Event.TileX = X;
    Event.TileY = Y;
    Event.bActive = true;
    Event.TypeFlags = Type::MedEvac;
    Event.Id = TakeNextEventId();
    Event.State = EVertigyroMissionEventState::Running;
    Event.Patients = 1;
    Event.bNoReward = true;

    // The one charge that may take the money below zero.
    AddHeld(Money, -InjuryCharge);
    // The money has already been taken above; without a Host only the message and the sound are
    // left out.
    if (Host != nullptr)
    {
        FVertigyroMissionMessage Charge;
        Charge.Kind = EVertigyroMissionMessageKind::Charge;
        Charge.EventId = Event.Id;
        Charge.Value2 = -InjuryCharge;
        Charge.EventFlags = Type::MedEvac;
        Charge.EventName = InjuryChargeName;
        Charge.bNegative = true;
        Host->PostMessage(Charge);
        Host->PlaySound(InjuryChargeSound);
    }

    Event.Name = Printf("MedEvac #%d", TakeSequenceNumber(Sequence::MedEvac));
    // Needs the tile set above, and comes before the announcement so that the event already has
    // its target when the Started message goes out.
    SetMedevacTarget(Event);
    AnnounceNewEvent(Index);
    return Event.Id;
}

// Goes through TryStartEventOfType, so a fire that finds no place counts as a placement failure
// and widens the next search.
int32 FVertigyroMissionDirector::StartRandomBuildingFire()
{
    GrowEventTable();
    return TryStartEventOfType(Type::BuildingFire);
}

int32 FVertigyroMissionDirector::StartRandomCarFire()
{
    GrowEventTable();
    return TryStartEventOfType(Type::CarFireEvent);
}
