// The helicopter's passenger list and the drop of one passenger beside the craft.
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

#include <algorithm>

namespace
{
// The person a dropped passenger becomes when nobody was aboard in that seat.
int32 GetDroppedPersonState(EVertigyroMissionPassengerKind Kind)
{
    switch (Kind)
    {
    case EVertigyroMissionPassengerKind::Medevac:
        return EVertigyroPersonState::MedevacPatient;
    case EVertigyroMissionPassengerKind::Rescue:
        return EVertigyroPersonState::Rescue;
    case EVertigyroMissionPassengerKind::Transport:
    default:
        return EVertigyroPersonState::TransportFare;
    }
}

bool IsOfEvent(const FVertigyroMissionPassengerSlot& Slot, int32 EventId, EVertigyroMissionPassengerKind Kind)
{
    return Slot.EventId == EventId && Slot.Kind == Kind;
}
} // namespace

// Has to follow each change to the slot list. The flight state keeps its own passenger count, and
// the selection may point at a seat that has gone.
void AVertigyroHelicopterPawn::OnPassengerListChanged()
{
    FlightState.Passengers = static_cast<int32>(MissionPassengerSlots.size());
    ClampPassengerSelection();
}

// Pending names match seats by index, so both lists lose the same entry; otherwise later names
// would bind to the wrong seat. The name list may be the shorter one. Callers report the change
// themselves, which lets a batch of removals end in a single update.
void AVertigyroHelicopterPawn::ErasePassengerSlot(size_t Index)
{
    MissionPassengerSlots.erase(MissionPassengerSlots.begin() + static_cast<std::ptrdiff_t>(Index));
    if (Index < PendingPassengerNames.size())
    {
        PendingPassengerNames.erase(PendingPassengerNames.begin() + static_cast<std::ptrdiff_t>(Index));
    }
}

// Adds plain transport passengers that have no person attached and carry the event id -1.
int32 AVertigyroHelicopterPawn::AddMissionPassengers(int32 Count)
{
    return AddMissionPassengersInternal(Count, -1, EVertigyroMissionPassengerKind::Transport, nullptr);
}

// Fills as many free seats as it can and returns that number: asking for 4 with 3 seats free adds
// 3. Each new seat is a copy of the same slot, including its Person, so callers must use the
// returned count and not the one they asked for.
int32 AVertigyroHelicopterPawn::AddMissionPassengersInternal(int32 Count, int32 EventId,
                                                             EVertigyroMissionPassengerKind Kind, AActor* Person)
{
    const int32 Added = std::clamp(Count, 0, GetAvailablePassengerSeats());
    if (Added < 1)
    {
        return 0;
    }
    FVertigyroMissionPassengerSlot Slot;
    Slot.EventId = EventId;
    Slot.Kind = Kind;
    Slot.Person = Person;
    // The cast fails for a null person or another kind of actor, and the slot then keeps its
    // default head and portrait.
    if (const AVertigyroGroundAgent* const Agent = Cast<AVertigyroGroundAgent>(Person))
    {
        Slot.HeadImageIndex = Agent->HeadImageIndex;
        Slot.PortraitState = Agent->PortraitState;
    }
    MissionPassengerSlots.insert(MissionPassengerSlots.end(), static_cast<size_t>(Added), Slot);
    OnPassengerListChanged();
    return Added;
}

// Takes passengers from the end of the list, whatever their event or kind, and returns how many
// went. The pending names are cut to the same length so that no name outlives its seat.
int32 AVertigyroHelicopterPawn::RemoveMissionPassengers(int32 Count)
{
    const int32 Removed = std::clamp(Count, 0, static_cast<int32>(MissionPassengerSlots.size()));
    if (Removed < 1)
    {
        return 0;
    }
    const size_t Kept = MissionPassengerSlots.size() - static_cast<size_t>(Removed);
    MissionPassengerSlots.resize(Kept);
    if (PendingPassengerNames.size() > Kept)
    {
        PendingPassengerNames.resize(Kept);
    }
    OnPassengerListChanged();
    return Removed;
}

// Frees up to Count seats and returns how many it freed. The seat of the given Person goes first,
// whatever its event and kind; after that only seats of the given event and kind are taken.
int32 AVertigyroHelicopterPawn::RemoveMissionPassengersInternal(int32 Count, int32 EventId,
                                                                EVertigyroMissionPassengerKind Kind, AActor* Person)
{
    if (Count < 1)
    {
        return 0;
    }
    int32 Removed = 0;
    const auto RemoveAt = [this, &Removed](size_t Index)
    {
        ErasePassengerSlot(Index);
        ++Removed;
    };
    if (Person)
    {
        const auto Seat =
            std::find_if(MissionPassengerSlots.begin(), MissionPassengerSlots.end(),
                         [Person](const FVertigyroMissionPassengerSlot& Slot) { return Slot.Person.Get() == Person; });
        if (Seat != MissionPassengerSlots.end())
        {
            RemoveAt(static_cast<size_t>(Seat - MissionPassengerSlots.begin()));
        }
    }
    // Seats whose person is gone go before seats of people still aboard.
    for (const bool bOnlyGone : {true, false})
    {
        // Runs from the end so that an erase shifts only seats already visited. The check on
        // Removed also lets the second pass do nothing once Count is reached. With Count 2 and one
        // matching seat whose person is gone, the first pass frees that one and the second frees
        // the last other match.
        for (size_t Index = MissionPassengerSlots.size(); Index-- > 0 && Removed < Count;)
        {
            // This reference becomes invalid once the seat is erased, so the slot must not be read
            // after RemoveAt.
            const FVertigyroMissionPassengerSlot& Slot = MissionPassengerSlots[Index];
            if (IsOfEvent(Slot, EventId, Kind) && (!bOnlyGone || !Slot.Person.IsValid()))
            {
                RemoveAt(Index);
            }
        }
    }
    if (Removed > 0)
    {
        OnPassengerListChanged();
    }
    return Removed;
}

int32 AVertigyroHelicopterPawn::CountMissionPassengers(int32 EventId, EVertigyroMissionPassengerKind Kind) const
{
    return static_cast<int32>(std::count_if(MissionPassengerSlots.begin(), MissionPassengerSlots.end(),
                                            [EventId, Kind](const FVertigyroMissionPassengerSlot& Slot)
                                            { return IsOfEvent(Slot, EventId, Kind); }));
}

bool AVertigyroHelicopterPawn::HasMissionPassengerOfKind(EVertigyroMissionPassengerKind Kind) const
{
    return std::any_of(MissionPassengerSlots.begin(), MissionPassengerSlots.end(),
                       [Kind](const FVertigyroMissionPassengerSlot& Slot) { return Slot.Kind == Kind; });
}

// Never negative, even when more people are aboard than the current type has seats, so it can
// serve as an upper bound for a clamp.
int32 AVertigyroHelicopterPawn::GetAvailablePassengerSeats() const
{
    return std::max(FlightState.Params.Seats - static_cast<int32>(MissionPassengerSlots.size()), 0);
}

// Reattaches a person to the seat that waits for it by name, using the actor's own name when none
// is given. Only indices present in both lists are searched.
void AVertigyroHelicopterPawn::BindPassengerActor(AActor* Person, FName Name)
{
    if (!Person || MissionPassengerSlots.empty())
    {
        return;
    }
    const FName Wanted = Name == NAME_None ? Person->GetFName() : Name;
    const size_t Count = std::min(PendingPassengerNames.size(), MissionPassengerSlots.size());
    for (size_t Index = 0; Index < Count; ++Index)
    {
        if (PendingPassengerNames[Index] == Wanted)
        {
            MissionPassengerSlots[Index].Person = Person;
            // Clearing the name marks the seat as bound, so a later call cannot match it again.
            PendingPassengerNames[Index] = NAME_None;
            return;
        }
    }
}

// Returns whether the person has a seat, not whether the portrait changed. The selection is
// clamped again only on a real change.
bool AVertigyroHelicopterPawn::SetPassengerPortraitState(AActor* Person, int32 State)
{
    const auto Seat =
        std::find_if(MissionPassengerSlots.begin(), MissionPassengerSlots.end(),
                     [Person](const FVertigyroMissionPassengerSlot& Slot) { return Slot.Person.Get() == Person; });
    // The test for a null Person matters even after the search, because a seat without a person
    // would match null.
    if (!Person || Seat == MissionPassengerSlots.end())
    {
        return false;
    }
    if (Seat->PortraitState != State)
    {
        Seat->PortraitState = State;
        ClampPassengerSelection();
    }
    return true;
}

// Puts one passenger down beside the craft and charges the mission for it. A person who exists is
// detached and moved; otherwise a pedestrian is created to stand in for the seat. False means
// nobody was dropped and no penalty was given.
bool AVertigyroHelicopterPawn::UnloadPassenger(int32 SlotIndex)
{
    AVertigyroTrafficSystemActor* const Traffic = GetWorld() ? FindTrafficSystemActor() : nullptr;
    if (!IsValidPassengerSlot(SlotIndex) || !Traffic)
    {
        return false;
    }
    // Copied on purpose: the seat is erased further down, but its event and kind are still needed
    // for the fall and the penalty.
    const FVertigyroMissionPassengerSlot Slot = MissionPassengerSlots[static_cast<size_t>(SlotIndex)];
    // Worked out while the passenger is still listed, because the number aboard decides the side
    // and row.
    const FVector DropPoint = GetPassengerDropLocation(SlotIndex);
    AVertigyroGroundAgent* Person = Cast<AVertigyroGroundAgent>(Slot.Person.Get());
    if (!Person)
    {
        // The seat may hold no live person although one is being carried, so the traffic actor is
        // asked for a match by event and kind.
        Person = Traffic->FindAgentCarriedBy(this, Slot.EventId, Slot.Kind);
    }
    if (Person)
    {
        // The person's own detach frees its seat through the internal remove.
        Person->DetachFromCarrier(false);
        // Follows the detach, so the person is no longer tied to the craft when placed. The fall
        // is started last, from the drop point.
        Person->SetActorLocation(DropPoint, false, nullptr, ETeleportType::TeleportPhysics);
        Person->bPassengerPending = 0;
        Person->StartTrackedFall(Slot.EventId, PassengerFallInjuryDistanceCm);
    }
    else
    {
        AVertigyroGroundAgent* const Dropped = Traffic->SpawnPedestrianAt(
            DropPoint, Slot.EventId, GetDroppedPersonState(Slot.Kind), -1, PassengerFallInjuryDistanceCm);
        // The seat is erased only after the pedestrian exists, so a failed spawn leaves the
        // passenger aboard.
        if (!Dropped)
        {
            return false;
        }
        Dropped->bPassengerBookkeeping = 1;
        Dropped->bPassengerPending = 0;
        ErasePassengerSlot(static_cast<size_t>(SlotIndex));
    }
    // Needed for the branch that erases the seat directly, since ErasePassengerSlot does not
    // update the count or the selection.
    OnPassengerListChanged();
    if (AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor())
    {
        Missions->PenalizeEvent(Slot.EventId, Slot.Kind, 1);
    }
    return true;
}
