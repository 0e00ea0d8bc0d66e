/*
 * Checks the helicopter pawn's passenger list: adding and removing seats, binding people after a
 * load, and dropping one person overboard. The slot vector is the central state. The flight
 * state's passenger count, the selected index and the pending names have to follow it, so tests
 * change the list through the pawn and then compare these with what is left. Small actor
 * subclasses stand in for a carried person and for the mission system, and record the calls they
 * receive. The drop tests also use scripted traffic, which finds carried people or spawns new
 * ones.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "World/World.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Traffic/ScriptedServiceTraffic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A person who leaves its seat as the people code does: through the carrier's remove.
class ASeatedTestPerson : public AVertigyroGroundAgent
{
    DECLARE_CLASS(ASeatedTestPerson, AVertigyroGroundAgent)

public:
    // Not owned. While it is null, detaching skips the removal and does just the base class's
    // work.
    AVertigyroHelicopterPawn* Seat = nullptr;
    int32 DetachCount = 0;

    // The seat is given up before the base class detaches, so the passenger list shrinks while
    // UnloadPassenger is still running. The kind is fixed at Medevac, matching the slots in which
    // the tests seat this class.
    void DetachFromCarrier(bool bSetDown) override
    {
        ++DetachCount;
        if (Seat)
        {
            Seat->RemovePassenger(MissionEventId, EVertigyroMissionPassengerKind::Medevac, this);
        }
        AVertigyroGroundAgent::DetachFromCarrier(bSetDown);
    }
};
IMPLEMENT_CLASS(ASeatedTestPerson);

class APassengerPenaltyMissionSystem : public AVertigyroMissionSystemActor
{
    DECLARE_CLASS(APassengerPenaltyMissionSystem, AVertigyroMissionSystemActor)

public:
    std::vector<int32> Penalized;
    // Records the event and leaves out the base call, so no real penalty is applied. The list
    // keeps repeats, which would expose a drop charged twice.
    void PenalizeEvent(int32 EventId, EVertigyroMissionPassengerKind, int32) override { Penalized.push_back(EventId); }
};
IMPLEMENT_CLASS(APassengerPenaltyMissionSystem);

namespace
{
// These are type indices, not seat counts: type 4 has two seats and type 3 has fourteen.
constexpr int32 TwoSeatType = 4;
constexpr int32 FourteenSeatType = 3;
using enum EVertigyroMissionPassengerKind;

class VertigyroHelicopterPassengersTest : public testing::Test
{
protected:
    void SetUp() override { UseType(TwoSeatType); }
    void UseType(int32 Type)
    {
        // The index has to be set first, because applying the tuning is what brings the seat count
        // of the chosen type into the flight state.
        Pawn->ActiveHelicopterTypeIndex = Type;
        Pawn->ApplyTuningToFlightState();
    }
    // The label is stored as the head image index, a field that survives moves within the list, so
    // a test can tell which slots remain.
    FVertigyroMissionPassengerSlot Slot(int32 EventId, EVertigyroMissionPassengerKind Kind, int32 Label,
                                        AActor* Person = nullptr) const
    {
        FVertigyroMissionPassengerSlot Made;
        Made.EventId = EventId;
        Made.Kind = Kind;
        Made.HeadImageIndex = Label;
        Made.Person = Person;
        return Made;
    }
    // Aboard as the list's own operations would have left it.
    void Seat(std::vector<FVertigyroMissionPassengerSlot> Slots)
    {
        // The slots are replaced without a look at the seat limit, so three can sit in a two-seat
        // craft. The notification must come after the assignment, or the mirrored count would
        // describe the old list.
        Pawn->MissionPassengerSlots = std::move(Slots);
        Pawn->OnPassengerListChanged();
    }
    // The slots by their labels, in order.
    std::vector<int32> Labels() const
    {
        std::vector<int32> Out;
        for (const FVertigyroMissionPassengerSlot& Seat : Pawn->MissionPassengerSlots)
        {
            Out.push_back(Seat.HeadImageIndex);
        }
        return Out;
    }
    // Without a name the world picks one. A given name matters to the binding test, which looks a
    // person up by its object name.
    AVertigyroGroundAgent* SpawnPerson(const char* Name = nullptr)
    {
        FActorSpawnParameters Parameters;
        if (Name)
        {
            Parameters.Name = Name;
        }
        return World->SpawnActor<AVertigyroGroundAgent>(FVector::ZeroVector, FRotator::ZeroRotator, Parameters);
    }

    // The world must be declared ahead of the pawn that its initialiser spawns into it.
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, FVector::ZeroVector);
};
} // namespace

TEST_F(VertigyroHelicopterPassengersTest, AddingTakesOnlyFreeSeatsAndMirrorsTheCount)
{
    struct FCase
    {
        int32 Type;
        int32 Aboard;
        int32 Count;
        int32 Added;
    };
    // The number added is the request cut to the free seats, and zero or negative requests add
    // none. With 3 of 14 seats taken, a request for 20 adds 11.
    const FCase Cases[] = {
        {TwoSeatType, 0, 3, 2},  {TwoSeatType, 2, 1, 0},        {TwoSeatType, 1, 1, 1},        {TwoSeatType, 0, 0, 0},
        {TwoSeatType, 0, -2, 0}, {FourteenSeatType, 3, 20, 11}, {FourteenSeatType, 0, 14, 14},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << Case.Type << ", aboard " << Case.Aboard << ", add "
                                        << Case.Count);
        UseType(Case.Type);
        Seat(std::vector<FVertigyroMissionPassengerSlot>(Case.Aboard, Slot(7, Rescue, 9)));
        EXPECT_EQ(Pawn->AddMissionPassengers(Case.Count), Case.Added);
        ASSERT_EQ(Pawn->MissionPassengerSlots.size(), static_cast<size_t>(Case.Aboard + Case.Added));
        EXPECT_EQ(Pawn->FlightState.Passengers, Case.Aboard + Case.Added);
        EXPECT_EQ(Pawn->GetAvailablePassengerSeats(), Pawn->FlightState.Params.Seats - Case.Aboard - Case.Added);
        // New slots go behind those already aboard, so checking starts at the old count. Each one
        // starts as a transport passenger with no event and no person.
        for (int32 Index = Case.Aboard; Index < Case.Aboard + Case.Added; ++Index)
        {
            const FVertigyroMissionPassengerSlot& Added = Pawn->MissionPassengerSlots[Index];
            EXPECT_EQ(Added.EventId, -1);
            EXPECT_EQ(Added.Kind, Transport);
            EXPECT_EQ(Added.HeadImageIndex, 0);
            EXPECT_EQ(Added.PortraitState, 1);
            EXPECT_FALSE(Added.Person.IsValid());
        }
    }
    // Twenty slots against two seats would give -18 free, so the result has to be held at zero.
    // Those aboard are not thrown out to make the numbers fit.
    Pawn->MissionPassengerSlots.assign(20, Slot(7, Rescue, 9));
    UseType(TwoSeatType);
    EXPECT_EQ(Pawn->GetAvailablePassengerSeats(), 0) << "more aboard than seats after a type switch";
}

TEST_F(VertigyroHelicopterPassengersTest, APersonBoardsWithItsPortraitAndTheSelectionFollows)
{
    AVertigyroGroundAgent* const Person = SpawnPerson();
    Person->HeadImageIndex = 7;
    Person->PortraitState = 2;
    // An index past the end, to show that adding a passenger also brings the selection back into
    // range.
    Pawn->SelectedPassengerIndex = 5;
    EXPECT_EQ(Pawn->AddMissionPassengersInternal(1, 12, Medevac, Person), 1);
    // A fatal check, because the lines below index slot 0.
    ASSERT_EQ(Pawn->MissionPassengerSlots.size(), 1u);
    const FVertigyroMissionPassengerSlot& Seat = Pawn->MissionPassengerSlots[0];
    EXPECT_EQ(Seat.EventId, 12);
    EXPECT_EQ(Seat.Kind, Medevac);
    EXPECT_EQ(Seat.HeadImageIndex, 7);
    EXPECT_EQ(Seat.PortraitState, 2);
    EXPECT_EQ(Seat.Person.Get(), Person);
    EXPECT_EQ(Pawn->SelectedPassengerIndex, 0) << "clamped to the one seat";
    EXPECT_EQ(Pawn->CountMissionPassengers(12, Medevac), 1);
    EXPECT_EQ(Pawn->CountMissionPassengers(12, Rescue), 0);

    // The slot is found by its person. A stranger or a null person matches no slot and yields
    // false, even though slots without a person can exist.
    EXPECT_TRUE(Pawn->SetPassengerPortraitState(Person, 0));
    EXPECT_EQ(Pawn->MissionPassengerSlots[0].PortraitState, 0);
    EXPECT_FALSE(Pawn->SetPassengerPortraitState(SpawnPerson(), 1)) << "not aboard";
    EXPECT_FALSE(Pawn->SetPassengerPortraitState(nullptr, 1));
}

TEST_F(VertigyroHelicopterPassengersTest, RemovingTakesTheLastSlots)
{
    struct FCase
    {
        int32 Count;
        int32 Removed;
        std::vector<int32> Left;
    };
    // The count is cut to what is aboard: 9 removes 3, and 0 or -1 removes nothing. Taking 2 off
    // the end leaves label 1.
    const FCase Cases[] = {
        {2, 2, {1}}, {3, 3, {}}, {9, 3, {}}, {0, 0, {1, 2, 3}}, {-1, 0, {1, 2, 3}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Count);
        Seat({Slot(1, Rescue, 1), Slot(2, Rescue, 2), Slot(3, Rescue, 3)});
        // One name for each slot. A name left behind after a removal would later bind a person to
        // the wrong seat.
        Pawn->PendingPassengerNames = {FName("A"), FName("B"), FName("C")};
        Pawn->SelectedPassengerIndex = 2;
        EXPECT_EQ(Pawn->RemoveMissionPassengers(Case.Count), Case.Removed);
        EXPECT_EQ(Labels(), Case.Left);
        EXPECT_EQ(Pawn->PendingPassengerNames.size(), Case.Left.size()) << "the names stay parallel";
        EXPECT_EQ(Pawn->FlightState.Passengers, static_cast<int32>(Case.Left.size()));
        // The selection starts on the last of three slots. With one slot left it drops to 0, with
        // none left it becomes -1, and when nothing is removed it stays at 2.
        EXPECT_EQ(Pawn->SelectedPassengerIndex, Case.Left.empty() ? -1 : std::min(2, int32(Case.Left.size()) - 1));
    }
}

TEST_F(VertigyroHelicopterPassengersTest, TheInternalRemoveTakesThePersonThenTheGoneThenTheLiveFromTheEnd)
{
    AVertigyroGroundAgent* const First = SpawnPerson();
    AVertigyroGroundAgent* const Third = SpawnPerson();
    // The weak pointer outlives the actor and turns invalid on Destroy, which gives a slot whose
    // person existed once but has gone.
    const TWeakObjectPtr<AActor> Gone = SpawnPerson();
    Gone->Destroy();
    ASSERT_FALSE(Gone.IsValid());
    const auto Board = [&]
    {
        // 2 has nobody, 4's person has gone, 5 belongs to another event.
        Seat({Slot(5, Rescue, 1, First), Slot(5, Rescue, 2), Slot(5, Rescue, 3, Third), Slot(5, Rescue, 4),
              Slot(6, Rescue, 5)});
        // Index 3 is label 4. The dead reference is put in afterwards because the Slot helper
        // takes a plain actor pointer.
        Pawn->MissionPassengerSlots[3].Person = Gone;
    };

    struct FCase
    {
        const char* Name;
        int32 Count;
        int32 EventId;
        EVertigyroMissionPassengerKind Kind;
        AActor* Person;
        std::vector<int32> Left;
    };
    // Slots must match event and kind. The named person's slot goes first, then slots without a
    // living person from the end, then living ones from the end. Asking for 3 of event 5 removes
    // labels 4, 2 and 3, leaving 1 and 5. Asking for 2 with Third named removes 3 and then 4. An
    // unseated person does not block the removal: one slot of the event goes in its place, here
    // label 4.
    const FCase Cases[] = {
        {"the person's own slot counts as one", 1, 5, Rescue, First, {2, 3, 4, 5}},
        {"gone persons first, from the end", 2, 5, Rescue, nullptr, {1, 3, 5}},
        {"then the live ones, from the end", 3, 5, Rescue, nullptr, {1, 5}},
        {"the person, then a gone one", 2, 5, Rescue, Third, {1, 2, 5}},
        {"everything of the event", 9, 5, Rescue, nullptr, {5}},
        {"a person of no slot takes the event's", 1, 5, Rescue, SpawnPerson(), {1, 2, 3, 5}},
        {"another kind is left alone", 3, 5, Medevac, nullptr, {1, 2, 3, 4, 5}},
        {"no count, nothing", 0, 5, Rescue, First, {1, 2, 3, 4, 5}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The list is rebuilt for each case, since the case before has emptied part of it.
        Board();
        const int32 Removed = Pawn->RemoveMissionPassengersInternal(Case.Count, Case.EventId, Case.Kind, Case.Person);
        EXPECT_EQ(Labels(), Case.Left);
        EXPECT_EQ(Removed, 5 - static_cast<int32>(Case.Left.size()));
        EXPECT_EQ(Pawn->FlightState.Passengers, static_cast<int32>(Case.Left.size()));
    }
}

TEST_F(VertigyroHelicopterPassengersTest, APersonMadeAfterALoadTakesTheFirstPendingSlotOfItsName)
{
    Pawn->MissionPassengerSlots = {Slot(1, Rescue, 1), Slot(2, Transport, 2), Slot(3, Medevac, 3)};
    // After a load the slots know their people by name alone. Entry n belongs to slot n, and a
    // name may occur twice.
    Pawn->PendingPassengerNames = {FName("Ann"), FName("Bob"), FName("Ann")};
    AVertigyroGroundAgent* const Ann = SpawnPerson();
    AVertigyroGroundAgent* const Twin = SpawnPerson();
    AVertigyroGroundAgent* const Bob = SpawnPerson("Bob");

    // A match fills the slot and clears its name to none. That is why the second Ann skips slot 0
    // and lands in slot 2.
    Pawn->BindPassengerActor(Ann, FName("Ann"));
    Pawn->BindPassengerActor(Twin, FName("Ann"));
    // Passing no name makes the pawn fall back to the object's own name, which was set to Bob at
    // the spawn.
    Pawn->BindPassengerActor(Bob, NAME_None);
    EXPECT_EQ(Pawn->MissionPassengerSlots[0].Person.Get(), Ann);
    EXPECT_EQ(Pawn->MissionPassengerSlots[1].Person.Get(), Bob) << "by its object name";
    EXPECT_EQ(Pawn->MissionPassengerSlots[2].Person.Get(), Twin);
    EXPECT_EQ(Pawn->PendingPassengerNames, std::vector<FName>(3, NAME_None));

    // Two requests that must bind nobody: a name that is not pending, and a pending name without a
    // person. The second must not use up the name, or the real person could no longer be seated.
    Pawn->PendingPassengerNames = {FName("Cid")};
    Pawn->BindPassengerActor(SpawnPerson(), FName("Dee"));
    Pawn->BindPassengerActor(nullptr, FName("Cid"));
    EXPECT_EQ(Pawn->PendingPassengerNames[0], FName("Cid")) << "no match, no person: nothing bound";
    EXPECT_EQ(Pawn->MissionPassengerSlots[0].Person.Get(), Ann);
}

TEST_F(VertigyroHelicopterPassengersTest, DroppingAPersonAboardSetsItDownBesideTheCraftAndCostsTheEvent)
{
    AScriptedServiceTraffic* const Traffic = SpawnScriptedServiceTraffic(World.World);
    APassengerPenaltyMissionSystem* const Missions = World->SpawnActor<APassengerPenaltyMissionSystem>();
    ASeatedTestPerson* const Person = World->SpawnActor<ASeatedTestPerson>();
    Person->Seat = Pawn;
    Person->MissionEventId = 9;
    // Set beforehand so that the later check for 0 proves the drop cleared it.
    Person->bPassengerPending = 1;
    Pawn->SetActorLocation(FVector(1000.0, 2000.0, 500.0));
    // The slots are assigned without the notification, so the passenger count of 1 checked below
    // has to come from the drop itself.
    Pawn->MissionPassengerSlots = {Slot(9, Medevac, 1, Person), Slot(-1, Transport, 2)};

    ASSERT_TRUE(Pawn->UnloadPassenger(0));
    // Exactly one detach, and the list afterwards holds just the other passenger: the slot removed
    // by the detach must not cost a second one.
    EXPECT_EQ(Person->DetachCount, 1);
    // Two aboard: the first steps out on the left, 175 to the side, 35 back and 55 down.
    EXPECT_TRUE(Person->GetActorLocation().Equals(FVector(1000.0 - 35.0, 2000.0 - 175.0, 500.0 - 55.0), 1e-3))
        << Person->GetActorLocation().ToString();
    EXPECT_EQ(Person->bPassengerPending, 0);
    // The dropped person is now watched for a fall, with injuries booked to event 9 and a
    // tolerance of 900 cm.
    EXPECT_TRUE(Person->bFallTracked);
    EXPECT_EQ(Person->InjuryEventId, 9);
    EXPECT_FLOAT_EQ(Person->InjuryFallToleranceCm, 900.0f);
    EXPECT_EQ(Labels(), std::vector<int32>{2});
    EXPECT_EQ(Pawn->FlightState.Passengers, 1);
    EXPECT_EQ(Missions->Penalized, std::vector<int32>{9});
    EXPECT_TRUE(Traffic->Calls.empty()) << "the slot's own person needs no search";

    // A seat whose person the slot lost: the traffic knows who rides with that event.
    ASeatedTestPerson* const Found = World->SpawnActor<ASeatedTestPerson>();
    Found->Seat = Pawn;
    Found->MissionEventId = 4;
    // The slot below is built without a person, so the pawn has to ask the traffic, which answers
    // with Found.
    Traffic->CarriedAnswer = Found;
    Pawn->MissionPassengerSlots = {Slot(4, Medevac, 1)};
    ASSERT_TRUE(Pawn->UnloadPassenger(0));
    EXPECT_EQ(Traffic->Calls, std::vector<std::string>{"carried by " + Pawn->GetName() + " 4 1"});
    EXPECT_EQ(Found->DetachCount, 1);
    EXPECT_TRUE(Pawn->MissionPassengerSlots.empty());
    EXPECT_EQ(Pawn->FlightState.Passengers, 0);
    // Penalties add up over both drops, once for each event, so the searched-for person costs as
    // much as one known to the slot.
    EXPECT_EQ(Missions->Penalized, (std::vector<int32>{9, 4}));
}

TEST_F(VertigyroHelicopterPassengersTest, DroppingASeatWithNobodyInItSpawnsThePersonItStoodFor)
{
    AScriptedServiceTraffic* const Traffic = SpawnScriptedServiceTraffic(World.World);
    struct FCase
    {
        EVertigyroMissionPassengerKind Kind;
        int32 PersonState;
    };
    // The seat's kind decides the state in which the new person starts. No carried answer is set
    // here, so the pawn has to spawn somebody.
    const FCase Cases[] = {
        {Medevac, EVertigyroPersonState::MedevacPatient},
        {Rescue, EVertigyroPersonState::Rescue},
        {Transport, EVertigyroPersonState::TransportFare},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(static_cast<int>(Case.Kind));
        Pawn->MissionPassengerSlots = {Slot(3, Case.Kind, 1), Slot(3, Case.Kind, 2), Slot(3, Case.Kind, 3)};
        // Agents from earlier cases stay in the traffic's list, so the test compares growth by one
        // and then takes the last entry.
        const size_t Before = Traffic->PedestrianAgents.size();
        ASSERT_TRUE(Pawn->UnloadPassenger(2));
        ASSERT_EQ(Traffic->PedestrianAgents.size(), Before + 1);
        const AVertigyroGroundAgent* const Dropped = Traffic->PedestrianAgents.back().Get();
        ASSERT_NE(Dropped, nullptr);
        EXPECT_EQ(Dropped->InitialPersonState, Case.PersonState);
        EXPECT_EQ(Dropped->MissionEventId, 3);
        // The new person inherits the seat's event and is marked for passenger bookkeeping, but is
        // no longer pending because it is already outside.
        EXPECT_EQ(Dropped->bPassengerBookkeeping, 1);
        EXPECT_EQ(Dropped->bPassengerPending, 0);
        EXPECT_FLOAT_EQ(Dropped->InjuryFallToleranceCm, 900.0f);
        // Three aboard: the third is the first on the right.
        EXPECT_TRUE(Dropped->GetActorLocation().Equals(FVector(-35.0, 175.0, -55.0) + Pawn->GetActorLocation(), 1e-3));
        // No person detaches here to give up the seat, so the unload has to remove the slot on its
        // own.
        EXPECT_EQ(Labels(), (std::vector<int32>{1, 2}));
    }

    // Without a class to spawn, the drop fails and both remaining slots must stay, or a passenger
    // would vanish without anyone appearing on the ground.
    Traffic->GroundAgentClass = nullptr;
    EXPECT_FALSE(Pawn->UnloadPassenger(0)) << "nobody could be spawned";
    EXPECT_EQ(Labels(), (std::vector<int32>{1, 2}));
}

TEST_F(VertigyroHelicopterPassengersTest, NoSlotOrNoTrafficDropsNobody)
{
    Pawn->MissionPassengerSlots = {Slot(3, Rescue, 1)};
    // The slot itself is valid, so this refusal comes from the absent traffic alone.
    EXPECT_FALSE(Pawn->UnloadPassenger(0)) << "no traffic system";
    // From here traffic exists, so the next two refusals rest on the index: -1 lies before the
    // list, and 1 equals its size.
    SpawnScriptedServiceTraffic(World.World);
    EXPECT_FALSE(Pawn->UnloadPassenger(-1));
    EXPECT_FALSE(Pawn->UnloadPassenger(1));
    EXPECT_EQ(Labels(), std::vector<int32>{1});
}
