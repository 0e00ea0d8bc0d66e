/*
 * Drives the mission system's passenger code through small scripted scenes: people are counted as
 * picked up, carried by a helicopter or by the pilot, then delivered, lost or injured, and the
 * event's counters and the director's money are compared with the result. The fixture builds a
 * city, empties the event table and finds the tiles that the scenes stand on. Most tests write an
 * event straight into the table, place craft and people by hand and call one tick method with a
 * chosen time step. The last test instead creates events through the mission system and runs its
 * full tick, so boarding, set-down and awards are checked together.
 */
#include "Missions/VertigyroMissionSystemActor.h"

#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// A helicopter that stays where the test puts it, at the clearance and settle time it is given.
class AScriptedPassengerCraft : public AVertigyroHelicopterPawn
{
    DECLARE_CLASS(AScriptedPassengerCraft, AVertigyroHelicopterPawn)

public:
    // With no base tick behind it, the craft keeps the GroundClearanceCm and
    // SecondsWithinAlightClearance that a test writes, even in the test that runs the full mission
    // tick for hundreds of frames.
    void Tick(float) override {}
};
IMPLEMENT_CLASS(AScriptedPassengerCraft);

namespace
{
using EKind = EVertigyroMissionPassengerKind;
namespace Type = EVertigyroMissionEventType;
namespace Attribute = VertigyroBehaviorAttribute;
// Written to ActiveHelicopterTypeIndex by SpawnCraft. The type must have room for at least four,
// since the rescue test has three carried people and one seated passenger aboard at once.
constexpr int32 FourteenSeatType = 3;

class VertigyroMissionPassengersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set ahead of BeginPlay, so the class is in place before the traffic actor can spawn
        // anybody.
        City.Traffic->GroundAgentClass = AVertigyroGroundAgent::StaticClass();
        City.BeginPlay();
        // A table of default events together with zero money and points lets a test compare the
        // director's totals directly; the double pick-up test expects Money to equal exactly one
        // PickedUpCash.
        Missions.Director.Events.assign(FVertigyroMissionDirector::EventTableSize, FVertigyroMissionEvent());
        Missions.Director.Money = 0;
        Missions.Director.Points = 0;
        // A land tile with a free tile beside it, and a road tile.
        for (int32 Y = 10; Y < 118 && (Land.X < 0 || Road.X < 0); ++Y)
        {
            // The scan runs row by row and keeps the first match of each sort, because a
            // coordinate that is no longer negative blocks later writes. Starting at 10 and
            // stopping before 118 leaves a margin for tests that look beside Land: Y - 1 is at
            // least 9, and the standing-fare test's X + 6 is at most 123.
            for (int32 X = 10; X < 118; ++X)
            {
                float Terrain = 0.0f;
                const bool bGround = City.Traffic->GetTerrainHeightAt(City.TileCentre(X, Y), Terrain);
                if (Road.X < 0 && bGround && City.Traffic->IsRoadTile(X, Y))
                {
                    Road = FIntPoint(X, Y);
                }
                // The tile at Y - 1 has to be free of road and water as well, because the
                // waiting-fare and rescue tests put the craft there.
                if (Land.X < 0 && bGround && !City.Traffic->IsRoadTile(X, Y) && !City.Traffic->IsRoadTile(X, Y - 1) &&
                    !City.Traffic->IsWaterTile(X, Y) && !City.Traffic->IsWaterTile(X, Y - 1))
                {
                    Land = FIntPoint(X, Y);
                }
            }
        }
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with the
        // -1 placeholder coordinates.
        ASSERT_GE(Land.X, 0);
        ASSERT_GE(Road.X, 0);
    }

    // Fills a table slot directly, so nobody is spawned for the event and only the target tile is
    // set, not TileX. The head count goes into one field picked by the flags, Transport first,
    // then MedEvac, otherwise Victims: Rescue with Rooftop and 4 people gives Victims = 4. The
    // result is the event's id, which is not its index in the table.
    int32 AddEvent(int32 Flags, FIntPoint Target, int32 People)
    {
        FVertigyroMissionDirector& Director = Missions.Director;
        const int32 Index = Director.AllocateEvent();
        FVertigyroMissionEvent& Event = Director.Events[Index];
        Event.bActive = true;
        Event.Id = Director.NextEventId++;
        Event.TypeFlags = Flags;
        Event.TargetX = Target.X;
        Event.TargetY = Target.Y;
        ((Flags & Type::Transport) ? Event.Passengers
         : (Flags & Type::MedEvac) ? Event.Patients
                                   : Event.Victims) = People;
        return Event.Id;
    }
    // The lookup result is dereferenced at once, so the id must belong to a live event. Where an
    // event is expected to be gone, call Director.FindEvent and compare with nullptr instead.
    FVertigyroMissionEvent& Event(int32 Id) { return *Missions.Director.FindEvent(Id); }

    // Landed with its bottom on the point, settled for alighting.
    AScriptedPassengerCraft* SpawnCraft(const FVector& GroundPoint)
    {
        auto* const Craft = HelicopterFlightWorld::SpawnFlightPawn<AScriptedPassengerCraft>(City.World, GroundPoint);
        // The type index is chosen before the tuning is applied, so that the flight state is built
        // for this type.
        Craft->ActiveHelicopterTypeIndex = FourteenSeatType;
        Craft->ApplyTuningToFlightState();
        // Ten seconds counts as settled; the set-down test lowers this to 0.5 to get a craft that
        // may not unload yet.
        Craft->SecondsWithinAlightClearance = 10.0f;
        Craft->GroundClearanceCm = 0.0f;
        return Craft;
    }
    // An EventId of -1 makes an ordinary person who belongs to no event. The state is stored
    // twice, as the initial state and in the person record, because no behaviour program runs here
    // to copy one to the other. Adding the person to PedestrianAgents is what lets the counting
    // helpers find them.
    AVertigyroGroundAgent* SpawnPerson(const FVector& At, int32 EventId, int32 PersonState)
    {
        auto* const Person = City.World->SpawnActor<AVertigyroGroundAgent>(At, FRotator());
        Person->MissionEventId = EventId;
        Person->InitialPersonState = PersonState;
        Person->Person.Attributes[Attribute::PersonState] = static_cast<int16>(PersonState);
        City.Traffic->PedestrianAgents.emplace_back(Person);
        return Person;
    }
    // Delivered people have their event id reset to -1, and a passenger set down from a seat
    // appears as a new person with that id, so the difference between two calls gives the number
    // released in between. Entries whose actor is gone are skipped.
    int32 CountOrdinaryPeople() const
    {
        int32 Count = 0;
        for (const auto& Weak : City.Traffic->PedestrianAgents)
        {
            Count += Weak.Get() && Weak.Get()->MissionEventId == -1 ? 1 : 0;
        }
        return Count;
    }
    void TickPassengers(float Seconds)
    {
        Missions.TickTransportPassengers(Seconds);
        Missions.TickRescuePassengers(Seconds);
        Missions.TickMedevacHandoffs(Seconds);
    }

    // City must stay declared above Missions: members are initialised in declaration order, and
    // the reference is bound through City.Missions.
    FMissionSystemCity City;
    AVertigyroMissionSystemActor& Missions = *City.Missions;
    FIntPoint Land{-1, -1};
    FIntPoint Road{-1, -1};
};
} // namespace

// The expected credit is the smaller of the count asked for and the room left, which is people
// minus delivered, lost and casualties, and never less than zero. With 4 victims, 1 rescued and 1
// casualty the room is 2, so asking for 9 credits 2. With 2 people and one each delivered, lost
// and dead the room would be -1, and nothing is credited. A kind that does not match the event's
// flags has no room at all.
TEST_F(VertigyroMissionPassengersTest, CreditsStayWithinTheRoomOfTheEventsOwnKinds)
{
    struct FCase
    {
        int32 Flags;
        EKind Kind;
        int32 People;
        int32 Delivered;
        int32 Lost;
        int32 Casualties;
        int32 Count;
        int32 Credited;
    };
    const FCase Cases[] = {
        {Type::Transport, EKind::Transport, 3, 0, 0, 0, 2, 2},
        {Type::Transport, EKind::Transport, 3, 1, 1, 0, 5, 1},
        {Type::Transport, EKind::Transport, 3, 1, 0, 1, 5, 1},
        {Type::Transport, EKind::Transport, 2, 1, 1, 1, 1, 0},
        {Type::Transport, EKind::Medevac, 3, 0, 0, 0, 1, 0},
        {Type::MedEvac, EKind::Medevac, 2, 1, 0, 0, 4, 1},
        {Type::MedEvac, EKind::Medevac, 2, 0, 0, 0, 0, 0},
        {Type::Rescue | Type::Rooftop, EKind::Rescue, 4, 1, 0, 1, 9, 2},
        {Type::Rescue, EKind::Transport, 4, 0, 0, 0, 1, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << Case.Flags << " kind " << static_cast<int>(Case.Kind)
                                        << " count " << Case.Count);
        const int32 Id = AddEvent(Case.Flags, Land, Case.People);
        // This reference points into the event table, so it is used only until EndEvent at the
        // bottom of the loop.
        FVertigyroMissionEvent& Made = Event(Id);
        Made.Casualties = Case.Casualties;
        Made.PassengersLost = Case.Lost;
        (Case.Kind == EKind::Transport ? Made.Transported
         : Case.Kind == EKind::Medevac ? Made.Medevaced
                                       : Made.Rescued) = Case.Delivered;
        const int32 Money = Missions.Director.Money;
        EXPECT_EQ(Missions.CreditDeliveredPassengers(Id, Case.Kind, Case.Count, false), Case.Credited);
        // Summing all three counters also covers the mismatched kinds: a medevac credit on a
        // transport event must leave every one of them at zero.
        EXPECT_EQ(Made.Transported + Made.Medevaced + Made.Rescued, Case.Delivered + Case.Credited);
        // Money has to rise exactly when somebody was credited; a refused credit pays nothing.
        EXPECT_EQ(Missions.Director.Money > Money, Case.Credited > 0);
        // EndEvent takes a table index, not an id, hence the lookup.
        Missions.Director.EndEvent(Missions.Director.FindEventIndex(Id));
    }
    EXPECT_EQ(Missions.CreditDeliveredPassengers(-1, EKind::Transport, 1, false), 0);
}

// Both methods must lower the count in the same way, so they share one table. Taking 4 from 1
// stops at 0, and an amount of -3 leaves 2 as it is instead of raising it to 5. In the last row
// the call names id -1, and the real event must not change.
TEST_F(VertigyroMissionPassengersTest, PenaltiesAndReturnsLowerThePickUpsNeverBelowZero)
{
    struct FCase
    {
        bool bNoEvent;
        int32 PickedUp;
        int32 Amount;
        int32 Left;
    };
    const FCase Cases[] = {{false, 3, 1, 2}, {false, 1, 4, 0}, {false, 2, 0, 2}, {false, 2, -3, 2}, {true, 2, 1, 2}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "picked up " << Case.PickedUp << " amount " << Case.Amount);
        const int32 Id = AddEvent(Type::Transport, Land, 5);
        Event(Id).PickedUp = Case.PickedUp;
        // The kind is Rescue although the event is a transport: the pick-up count drops whatever
        // kind is passed.
        Missions.PenalizeEvent(Case.bNoEvent ? -1 : Id, EKind::Rescue, Case.Amount);
        EXPECT_EQ(Event(Id).PickedUp, Case.Left);
        // Restores the starting count, so the second method is measured from the same value as the
        // first.
        Event(Id).PickedUp = Case.PickedUp;
        Missions.ReturnPickedUpPassengers(Case.bNoEvent ? -1 : Id, Case.Amount);
        EXPECT_EQ(Event(Id).PickedUp, Case.Left);
    }
}

// The count follows the person on and off the craft, going 1, 0, 1, while the payment is tied to
// the person and is made on the first boarding only.
TEST_F(VertigyroMissionPassengersTest, APersonPickedUpTwiceCountsTwiceAndPaysOnce)
{
    const int32 Id = AddEvent(Type::Transport, Land, 1);
    AScriptedPassengerCraft* const Craft = SpawnCraft(City.TileCentre(Land.X, Land.Y));
    AVertigyroGroundAgent* const Fare =
        SpawnPerson(Craft->GetPassengerAnchorLocation(), Id, EVertigyroPersonState::TransportFare);

    // Attaching to the craft is enough to count the pick-up; the test makes no counting call of
    // its own before the checks below.
    ASSERT_TRUE(Fare->AttachToCarrier(Craft, 0, true, false));
    EXPECT_EQ(Event(Id).PickedUp, 1);
    EXPECT_EQ(Missions.Director.Money, Missions.Director.Tuning.PickedUpCash);
    EXPECT_FALSE(Missions.TryCountPassengerPickup(Fare)) << "counted while already picked up";

    ASSERT_TRUE(Craft->UnloadPassenger(0));
    EXPECT_EQ(Event(Id).PickedUp, 0) << "the drop returns the pick-up";
    ASSERT_TRUE(Fare->AttachToCarrier(Craft, 0, true, false));
    EXPECT_EQ(Event(Id).PickedUp, 1);
    EXPECT_EQ(Missions.Director.Money, Missions.Director.Tuning.PickedUpCash) << "the second pick-up paid";

    // Neither seated nor handed over, a person does not count.
    AVertigyroGroundAgent* const Walker = SpawnPerson(City.TileCentre(Land.X, Land.Y), Id, 4);
    EXPECT_FALSE(Missions.TryCountPassengerPickup(Walker));
    // Setting the flag by hand turns the same refused person into one who counts, which shows that
    // the hand-over alone decides here. The event has one passenger and already one pick-up, so
    // pick-ups are not capped by the head count.
    Walker->bHandedOver = 1;
    EXPECT_TRUE(Missions.TryCountPassengerPickup(Walker));
}

// Follows the room for two patients as it is used up: one delivery and one death fill it, so a
// third person can no longer be counted as a casualty.
TEST_F(VertigyroMissionPassengersTest, DeliveriesAndCasualtiesResolveAPersonOnce)
{
    const int32 Id = AddEvent(Type::MedEvac, Land, 2);
    AVertigyroGroundAgent* const Patient = SpawnPerson(City.TileCentre(Land.X, Land.Y), Id, 6);
    EXPECT_FALSE(Missions.TryCountPassengerDelivery(Patient)) << "delivered before being picked up";
    // These two flags put the patient into the state of somebody already picked up, without
    // needing a carrier.
    Patient->bPassengerPending = 1;
    Patient->bHandedOver = 1;
    EXPECT_TRUE(Missions.TryCountPassengerDelivery(Patient));
    EXPECT_EQ(Event(Id).Medevaced, 1);
    // The delivery sets the resolved mark and clears both pick-up flags. That mark is what makes
    // the casualty call below refuse the same person.
    EXPECT_TRUE(Patient->bResolutionReported && !Patient->bPassengerPending && !Patient->bHandedOver);
    EXPECT_FALSE(Missions.TryCountPassengerCasualty(Patient)) << "a resolved person died again";

    AVertigyroGroundAgent* const Other = SpawnPerson(City.TileCentre(Land.X, Land.Y), Id, 6);
    EXPECT_TRUE(Missions.TryCountPassengerCasualty(Other));
    EXPECT_EQ(Event(Id).Casualties, 1);
    AVertigyroGroundAgent* const Third = SpawnPerson(City.TileCentre(Land.X, Land.Y), Id, 6);
    EXPECT_FALSE(Missions.TryCountPassengerCasualty(Third)) << "more casualties than the event has room for";
    EXPECT_FALSE(Missions.TryCountPassengerPickup(nullptr));
}

TEST_F(VertigyroMissionPassengersTest, DropOffGroundRefusesRoadsAndHeightsAboveSixUnitsPlusTheAnchor)
{
    // A real craft is needed only because the anchor height in the limit is read from it. It is
    // parked 5000 units to the side, away from the tested points.
    const AScriptedPassengerCraft* const First =
        SpawnCraft(City.TileCentre(Land.X, Land.Y) + FVector(0.0, 5000.0, 0.0));
    const double Limit = 6.0 * City.Traffic->GetOriginalUnitScale() + First->GetPassengerAnchorHeight();
    const double Nan = std::numeric_limits<double>::quiet_NaN();
    struct FCase
    {
        FIntPoint Tile;
        double Above;
        int32 Rule;
        bool bGround;
    };
    // Rule 0 accepts a point just below the limit's reach and refuses one unit above it, while
    // rule 1 still accepts 900 above. Rule 1 drops only the height limit: a road, a point off the
    // map and a NaN height are refused under it too.
    const FCase Cases[] = {
        {Land, 10.0, 0, true},          {Land, Limit - 1.0, 2, true}, {Land, Limit + 1.0, 0, false},
        {Land, Limit + 900.0, 1, true}, {Road, 10.0, 0, false},       {Road, 10.0, 1, false},
        {{200, 5}, 10.0, 1, false},     {Land, Nan, 1, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "tile " << Case.Tile.X << "," << Case.Tile.Y << " above " << Case.Above
                                        << " rule " << Case.Rule);
        // Tile 200 lies beyond the 128 columns, so it is replaced by a point far outside the city
        // rather than passed to TileCentre.
        FVector Point = Case.Tile.X < 128 ? City.TileCentre(Case.Tile.X, Case.Tile.Y) : FVector(-1.0e7, 0.0, 0.0);
        Point.Z += Case.Above;
        EXPECT_EQ(Missions.IsDropOffGround(Case.Rule, Point), Case.bGround);
    }
}

TEST_F(VertigyroMissionPassengersTest, ATransportSetsDownOnlyOnGroundAfterSettlingAndOnlyWhatIsOwed)
{
    struct FCase
    {
        const char* Name;
        bool bRoad;
        double Lift;
        float Settled;
        int32 Aboard;
        int32 AlreadyDelivered;
        int32 Delivered;
    };
    // Just above the height limit, yet within the set-down reach, so only the ground test refuses it.
    const double TooHigh = 6.0 * City.Traffic->GetOriginalUnitScale() + 20.0;
    // Three passengers are aboard in every row, and each refusing row changes one condition from
    // the landed case. In the second row 2 of 3 are already delivered, so only 1 gets off and 2
    // stay seated.
    const FCase Cases[] = {
        {"landed", false, 0.0, 10.0f, 3, 0, 3},
        {"three aboard, one owed", false, 0.0, 10.0f, 3, 2, 1},
        {"on a road", true, 0.0, 10.0f, 3, 0, 0},
        {"hovering unsettled", false, 0.0, 0.5f, 3, 0, 0},
        {"above six units", false, TooHigh, 10.0f, 3, 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const FIntPoint Target = Case.bRoad ? Road : Land;
        const int32 Id = AddEvent(Type::Transport, Target, 3);
        Event(Id).Transported = Case.AlreadyDelivered;
        AScriptedPassengerCraft* const Craft = SpawnCraft(City.TileCentre(Target.X, Target.Y));
        Craft->AddActorWorldOffset(FVector(0.0, 0.0, Case.Lift));
        // Guards the meaning of the lifted case: if the craft were beyond the vertical transfer
        // reach, it would be refused for that reason and the ground test would go unchecked.
        ASSERT_LT(Craft->GetActorLocation().Z - City.TileCentre(Target.X, Target.Y).Z,
                  Missions.PassengerTransferMaxVerticalDeltaCm);
        Craft->SecondsWithinAlightClearance = Case.Settled;
        // A null person adds seated passengers that exist only as a number on the craft, with no
        // agent behind them.
        Craft->AddMissionPassengersInternal(Case.Aboard, Id, EKind::Transport, nullptr);
        const int32 Ordinary = CountOrdinaryPeople();

        Missions.TickTransportPassengers(0.1f);
        EXPECT_EQ(Event(Id).Transported - Case.AlreadyDelivered, Case.Delivered);
        EXPECT_EQ(Craft->CountMissionPassengers(Id, EKind::Transport), Case.Aboard - Case.Delivered);
        // Everyone who leaves a seat must turn up in the street as an ordinary person, so the
        // count taken before the tick has to grow by the number delivered.
        EXPECT_EQ(CountOrdinaryPeople() - Ordinary, Case.Delivered);
        // The cases reuse the same tiles, so the craft and its event are removed before the next
        // one starts.
        Craft->Destroy();
        Missions.Director.EndEvent(Missions.Director.FindEventIndex(Id));
    }
}

// Three people are aboard for an event that owes two: one carried agent and one seat on the first
// craft, one seat on the second. The first craft covers both places, which leaves the second
// craft's seat as the one passenger remaining.
TEST_F(VertigyroMissionPassengersTest, PeopleCarriedAboardAreDetachedAndDeliveredBeforeTheSeats)
{
    const int32 Id = AddEvent(Type::Transport, Land, 2);
    AScriptedPassengerCraft* const Craft = SpawnCraft(City.TileCentre(Land.X, Land.Y));
    AVertigyroGroundAgent* const Fare = SpawnPerson(Craft->GetPassengerAnchorLocation(), Id, 4);
    ASSERT_TRUE(Fare->AttachToCarrier(Craft, 0, true, false));
    Craft->AddMissionPassengersInternal(1, Id, EKind::Transport, nullptr);
    // A second helicopter at the same target sets down nobody in the same frame.
    AScriptedPassengerCraft* const Second = SpawnCraft(City.TileCentre(Land.X, Land.Y) + FVector(300.0, 0.0, 0.0));
    Second->AddMissionPassengersInternal(1, Id, EKind::Transport, nullptr);

    Missions.TickTransportPassengers(0.1f);
    EXPECT_EQ(Event(Id).Transported, 2);
    EXPECT_EQ(
        Craft->CountMissionPassengers(Id, EKind::Transport) + Second->CountMissionPassengers(Id, EKind::Transport), 1);
    // Delivery has to cut every link: no carrier, no event and no aboard flag, so the former fare
    // is an ordinary person afterwards.
    EXPECT_EQ(Fare->Carrier.Get(), nullptr);
    EXPECT_EQ(Fare->MissionEventId, -1);
    EXPECT_FALSE(Fare->bAboardAsPassenger);
}

TEST_F(VertigyroMissionPassengersTest, WaitingFaresAreGuidedAfterTwentySecondsAndBoardAtTouch)
{
    const int32 Id = AddEvent(Type::Transport, Land, 2);
    AScriptedPassengerCraft* const Craft = SpawnCraft(City.TileCentre(Land.X, Land.Y - 1));
    const FVector Anchor = Craft->GetPassengerAnchorLocation();
    AVertigyroGroundAgent* const Fare = SpawnPerson(Anchor + FVector(250.0, 0.0, 0.0), Id, 4);
    // 199 steps of 0.1 s make 19.9 s, just short of the 20 s wait. The later step of 0.2 s reaches
    // about 20.1 s, which leaves a margin for the rounding that builds up over so many float
    // additions.
    for (int32 Frame = 0; Frame < 199; ++Frame)
    {
        Missions.TickTransportPassengers(0.1f);
    }
    // A NaN step must be ignored; added to the timer it would turn the sum into NaN, and no later
    // comparison with 20 s could succeed.
    Missions.TickTransportPassengers(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Fare->HoldSeconds, 0.0f) << "guided before 20 s";
    Missions.TickTransportPassengers(0.2f);
    EXPECT_FLOAT_EQ(Fare->HoldSeconds, 0.45f);
    EXPECT_TRUE(Fare->HoldPoint.Equals(Anchor));
    // At 250 units from the anchor the fare is guided towards it but not yet close enough to
    // board; at 60 units, below, the touch is enough.
    EXPECT_EQ(Fare->Carrier.Get(), nullptr);

    Fare->SetActorLocation(Anchor + FVector(60.0, 0.0, 0.0));
    Missions.TickTransportPassengers(0.1f);
    EXPECT_EQ(Fare->Carrier.Get(), Craft);
    EXPECT_EQ(Event(Id).PickedUp, 1);
    // Boarding restarts the event's wait, so any fare still left on the ground begins a new 20 s.
    EXPECT_FLOAT_EQ(Missions.BoardingTimers[Id], 0.0f);
    Missions.Director.EndEvent(Missions.Director.FindEventIndex(Id));
    // Timers are kept by event id and are dropped on the first tick after their event has ended.
    Missions.TickTransportPassengers(0.1f);
    EXPECT_FALSE(Missions.BoardingTimers.contains(Id));
}

TEST_F(VertigyroMissionPassengersTest, ThePilotOnFootTakesOnePatientAFrameWithFreeHands)
{
    const int32 Id = AddEvent(Type::MedEvac, Land, 2);
    const FVector At = City.TileCentre(Land.X, Land.Y);
    City.Pilot->SetActorLocation(At + FVector(0.0, 0.0, 90.0));
    // Spawned before the closer patient on purpose. At 40 units against 30, taking the first in
    // the list would give the wrong person, so the check proves the choice is made by distance.
    AVertigyroGroundAgent* const Near = SpawnPerson(At + FVector(40.0, 0.0, 0.0), Id, 6);
    AVertigyroGroundAgent* const Nearer = SpawnPerson(At + FVector(0.0, 30.0, 0.0), Id, 6);
    SpawnPerson(At + FVector(200.0, 0.0, 0.0), Id, 6);

    // The tick must respect this cooldown but is not relied on to count it down; the test clears
    // it by hand.
    City.Pilot->RepickupCooldownSeconds = 0.5f;
    Missions.TickTransportPassengers(0.1f);
    EXPECT_FALSE(City.Pilot->CarriedPerson.IsValid()) << "taken during the cooldown";
    City.Pilot->RepickupCooldownSeconds = 0.0f;
    Missions.TickTransportPassengers(0.1f);
    EXPECT_EQ(City.Pilot->CarriedPerson.Get(), Nearer);
    // With a patient already in the pilot's arms, another tick must neither swap nor add one,
    // though Near is still within range.
    Missions.TickTransportPassengers(0.1f);
    EXPECT_EQ(City.Pilot->CarriedPerson.Get(), Nearer);
    EXPECT_FALSE(Near->bHeldAsBody);
}

TEST_F(VertigyroMissionPassengersTest, PatientsKeptAboardAtTheHospitalAreHandedOverAfterFortyFiveSeconds)
{
    const int32 Id = AddEvent(Type::MedEvac, Land, 3);
    Event(Id).PickedUp = 3;
    const FVector Hospital = City.TileCentre(Land.X, Land.Y);
    AScriptedPassengerCraft* const Craft = SpawnCraft(Hospital + FVector(500.0, 0.0, 0.0));
    Craft->AddMissionPassengersInternal(3, Id, EKind::Medevac, nullptr);
    // With 2 of 3 patients picked up one is still waiting, so the pilot has a pending medevac. The
    // answer also depends on who asks: a craft with a patient aboard and a null pawn both get
    // false.
    Event(Id).PickedUp = 2;
    EXPECT_TRUE(Missions.HasPendingMedevac(City.Pilot));
    EXPECT_FALSE(Missions.HasPendingMedevac(Craft)) << "the craft already holds a patient";
    EXPECT_FALSE(Missions.HasPendingMedevac(nullptr));
    Event(Id).PickedUp = 3;
    EXPECT_FALSE(Missions.HasPendingMedevac(City.Pilot)) << "waiting while every patient is picked up";

    // No paramedic: no hand-over however long it waits.
    for (int32 Second = 0; Second < 60; ++Second)
    {
        Missions.TickMedevacHandoffs(1.0f);
    }
    EXPECT_TRUE(Missions.MedevacHandoffs.empty());
    EXPECT_EQ(Event(Id).Medevaced, 0);

    // The hospital worker is what starts the clock. The 60 s spent without one opened no record,
    // so none of that time counts.
    SpawnPerson(Hospital + FVector(0.0, 300.0, 0.0), -1, EVertigyroPersonState::HospitalWorker);
    for (int32 Second = 0; Second < 30; ++Second)
    {
        Missions.TickMedevacHandoffs(1.0f);
    }
    ASSERT_EQ(Missions.MedevacHandoffs.size(), 1u);
    // One patient leaving after 30 s changes the number aboard, and the next tick stores the new
    // count of 2 and starts again from 0 s. The full 45 s has to pass with an unchanged load.
    Craft->RemoveMissionPassengersInternal(1, Id, EKind::Medevac, nullptr);
    Missions.TickMedevacHandoffs(1.0f);
    EXPECT_EQ(Missions.MedevacHandoffs[0].PassengerCount, 2);
    EXPECT_EQ(Missions.MedevacHandoffs[0].Seconds, 0.0f);
    // 44 steps bring the record to 44 s. The infinite step must add nothing, otherwise it would
    // complete the wait at once; the final 1 s step reaches 45 s and hands over both patients
    // together.
    for (int32 Second = 0; Second < 44; ++Second)
    {
        Missions.TickMedevacHandoffs(1.0f);
    }
    Missions.TickMedevacHandoffs(std::numeric_limits<float>::infinity());
    EXPECT_EQ(Event(Id).Medevaced, 0) << "handed over before 45 s after the last leaving";
    Missions.TickMedevacHandoffs(1.0f);
    EXPECT_EQ(Event(Id).Medevaced, 2);
    EXPECT_EQ(Craft->CountMissionPassengers(Id, EKind::Medevac), 0);
    EXPECT_TRUE(Missions.MedevacHandoffs.empty());

    // A destroyed craft ends its record.
    Craft->AddMissionPassengersInternal(1, Id, EKind::Medevac, nullptr);
    Missions.TickMedevacHandoffs(1.0f);
    ASSERT_EQ(Missions.MedevacHandoffs.size(), 1u);
    Craft->Destroy();
    Missions.TickMedevacHandoffs(1.0f);
    EXPECT_TRUE(Missions.MedevacHandoffs.empty());
}

// An injury moves a person from one event to another: the transport books a lost passenger, and a
// new medevac takes the person over. In this test Fare is the transport's event id, not a person.
TEST_F(VertigyroMissionPassengersTest, AnInjuryLosesTheFareAndStartsAMedevacForThePerson)
{
    const int32 Fare = AddEvent(Type::Transport, Land, 1);
    AVertigyroGroundAgent* const Person = SpawnPerson(City.TileCentre(Land.X, Land.Y), Fare, 4);
    Person->bPassengerPending = 1;
    ASSERT_TRUE(Missions.StartInjuryEventForAgent(Person, Fare));
    EXPECT_EQ(Event(Fare).PassengersLost, 1);
    const int32 Medevac = Person->MissionEventId;
    ASSERT_NE(Medevac, Fare);
    EXPECT_EQ(Event(Medevac).TypeFlags & Type::MedEvac, Type::MedEvac);
    // The new event lies on the tile where the person stands.
    EXPECT_EQ(Event(Medevac).TileX, Land.X);
    EXPECT_EQ(Person->InitialPersonState, EVertigyroPersonState::MedevacPatient);
    // The pending pick-up belonged to the transport, so it must not carry over and count for the
    // medevac.
    EXPECT_FALSE(Person->bPassengerPending);

    // A null person is refused before anything is booked, so the transport's loss stays at 1.
    EXPECT_FALSE(Missions.StartInjuryEventForAgent(nullptr, Fare));
    EXPECT_EQ(Event(Fare).PassengersLost, 1);
    AVertigyroGroundAgent* const Outside = SpawnPerson(FVector(-1.0e7, 0.0, 0.0), -1, 0);
    // There is no tile for a medevac this far outside the city, and a refused start must leave the
    // person without an event.
    EXPECT_FALSE(Missions.StartMedevacForAgent(Outside));
    EXPECT_EQ(Outside->MissionEventId, -1);
}

// Four tiles from the target is still near enough and six is not. A full event refuses even at
// zero distance, since its only place is already taken.
TEST_F(VertigyroMissionPassengersTest, AStandingFareIsDeliveredOnlyNearItsTarget)
{
    struct FCase
    {
        int32 TilesAway;
        bool bFull;
        bool bDelivered;
    };
    for (const FCase Case :
         {FCase{0, false, true}, FCase{4, false, true}, FCase{6, false, false}, FCase{0, true, false}})
    {
        SCOPED_TRACE(testing::Message() << Case.TilesAway << " tiles away" << (Case.bFull ? ", all delivered" : ""));
        const int32 Id = AddEvent(Type::Transport, FIntPoint(Land.X + Case.TilesAway, Land.Y), 1);
        Event(Id).Transported = Case.bFull ? 1 : 0;
        AVertigyroGroundAgent* const Fare = SpawnPerson(City.TileCentre(Land.X, Land.Y), Id, 4);
        // An actor's location is the centre of its capsule, so it is raised by half the height to
        // stand on the ground.
        Fare->SetActorLocation(Fare->GetActorLocation() + FVector(0.0, 0.0, Fare->GetCapsuleHalfHeight()));
        Fare->bPassengerBookkeeping = 1;
        EXPECT_EQ(Missions.TryDeliverStandingPassenger(Fare), Case.bDelivered);
        // The conditional binds more loosely than the logical or, so this expects 1 when the fare
        // was delivered now or the event was full beforehand, and 0 otherwise.
        EXPECT_EQ(Event(Id).Transported, Case.bDelivered || Case.bFull ? 1 : 0);
        // Delivering somebody who was never aboard first books a pick-up and then the delivery.
        // When the delivery is refused that pick-up has to be taken back, so PickedUp is 1 only on
        // success.
        EXPECT_EQ(Event(Id).PickedUp, Case.bDelivered ? 1 : 0) << "the trial pick-up was not undone";
        EXPECT_EQ(Fare->MissionEventId, Case.bDelivered ? -1 : Id);
    }
}

// A seat answers for an event only if its kind fits the event's flags. A building fire has nobody
// seated here, so its pick-up count alone changes the answer.
TEST_F(VertigyroMissionPassengersTest, MarkersSeeAnEventsPeopleAboardOrDelivered)
{
    const int32 Id = AddEvent(Type::Rescue, Land, 2);
    EXPECT_FALSE(Missions.HasEventPassengersAboard(Event(Id)));
    AScriptedPassengerCraft* const Craft = SpawnCraft(City.TileCentre(Land.X, Land.Y));
    Craft->AddMissionPassengersInternal(1, Id, EKind::Transport, nullptr);
    EXPECT_FALSE(Missions.HasEventPassengersAboard(Event(Id))) << "a seat of another kind";
    Craft->AddMissionPassengersInternal(1, Id, EKind::Rescue, nullptr);
    EXPECT_TRUE(Missions.HasEventPassengersAboard(Event(Id)));
    const int32 Fire = AddEvent(Type::BuildingFire, Land, 0);
    EXPECT_FALSE(Missions.HasEventPassengersAboard(Event(Fire)));
    Event(Fire).PickedUp = 1;
    EXPECT_TRUE(Missions.HasEventPassengersAboard(Event(Fire)));
}

TEST_F(VertigyroMissionPassengersTest, RescuesTakeOneOnTheHarnessAndSetDownOnlyAwayFromTheRoof)
{
    const int32 Id = AddEvent(Type::Rescue | Type::Rooftop, Land, 4);
    const FVector Roof = City.TileCentre(Land.X, Land.Y);
    AScriptedPassengerCraft* const Craft = SpawnCraft(Roof + FVector(0.0, 0.0, 1500.0));
    Craft->GroundClearanceCm = 1500.0f;
    Craft->bRopeDeployed = true;
    Craft->bHarnessOnHook = true;
    // The rope runs from the craft to its last point, 100 above the roof, which is where the
    // harness hangs. The craft itself is 1500 up, too high for boarding by touch.
    Craft->RopePoints = {Craft->GetActorLocation(), Roof + FVector(0.0, 0.0, 100.0)};
    float Radius = 0.0f;
    float HalfHeight = 0.0f;
    Craft->GetCarrierCapsuleSize(Radius, HalfHeight);
    // Within the harness's reach of the rope end and the landed craft's touch.
    const double Reach = std::min(Radius + Missions.RescueBoardTouchMarginCm, Missions.RescueHarnessReachCm);
    std::vector<AVertigyroGroundAgent*> Victims;
    // All three stand within 0.8 of the reach, so distance excludes nobody and only the one-person
    // rule can explain a single boarding. The first stands directly below the rope end and is the
    // one taken.
    for (const double Offset : {0.0, 0.4 * Reach, 0.8 * Reach})
    {
        Victims.push_back(SpawnPerson(Roof + FVector(Offset, 0.0, 50.0), Id, EVertigyroPersonState::RooftopVictim));
        Victims.back()->SetOwner(City.Traffic);
        Victims.back()->HomeTile[0] = Land.X;
        Victims.back()->HomeTile[1] = Land.Y;
    }
    const auto CountCarried = [&]
    {
        return std::count_if(Victims.begin(), Victims.end(),
                             [&](const AVertigyroGroundAgent* Victim) { return Victim->Carrier.Get() == Craft; });
    };
    Missions.TickRescuePassengers(0.1f);
    EXPECT_EQ(CountCarried(), 1) << "the harness takes one person";
    EXPECT_EQ(Victims[0]->Carrier.Get(), Craft);

    // Landed on the roof, the rest board by touch and nobody is set down on the roof they wait on.
    Victims[0]->DetachFromCarrier(false);
    Craft->bRopeDeployed = false;
    Craft->bHarnessOnHook = false;
    Craft->SetActorLocation(Roof + FVector(0.0, 0.0, 25.0));
    Craft->GroundClearanceCm = 0.0f;
    Craft->AddMissionPassengersInternal(1, Id, EKind::Rescue, nullptr);
    Missions.TickRescuePassengers(0.1f);
    EXPECT_EQ(CountCarried(), 3);
    // Four boardings have taken place, but the detached victim's first pick-up was returned, and
    // the seat added directly does not count. That leaves 3 picked up with 4 aboard.
    EXPECT_EQ(Event(Id).PickedUp, 3);
    EXPECT_EQ(Event(Id).Rescued, 0);

    // SetUp made sure that this neighbouring tile is free, so it serves as ground away from the
    // roof.
    const FVector Away = City.TileCentre(Land.X, Land.Y - 1);
    Craft->SetActorLocation(Away + FVector(0.0, 0.0, 25.0));
    const int32 Ordinary = CountOrdinaryPeople();
    Missions.TickRescuePassengers(0.1f);
    // The three carried victims and the one seat make up all 4 people of the event, and a single
    // tick sets every one of them down.
    EXPECT_EQ(Event(Id).Rescued, 4);
    EXPECT_EQ(CountCarried(), 0);
    EXPECT_EQ(Craft->CountMissionPassengers(Id, EKind::Rescue), 0);
    EXPECT_EQ(CountOrdinaryPeople() - Ordinary, 4) << "three released and one set down for the seat";
}

TEST_F(VertigyroMissionPassengersTest, ATransportAMedevacAndARooftopRescueFlownToTheirEndsPayTheirAwards)
{
    Missions.StartFreeRoam(0);
    FVertigyroMissionDirector& Director = Missions.Director;
    const FVertigyroMissionTuning& Tuning = Director.Tuning;
    AScriptedPassengerCraft* const Craft = SpawnCraft(City.TileCentre(Land.X, Land.Y));
    // Height of a landed craft's origin above the ground, measured once and reused by LandAt for
    // every later landing.
    const double Lift = Craft->GetActorLocation().Z - City.TileCentre(Land.X, Land.Y).Z;
    const auto Frames = [&](int32 Count)
    {
        for (int32 Frame = 0; Frame < Count; ++Frame)
        {
            Missions.Tick(0.1f);
        }
    };
    // Flown there and landed with the passenger door on the point.
    const auto LandAt = [&](const FVector& Point)
    {
        // The horizontal offset of the door is subtracted so that the door, not the origin, ends
        // up on the point: a door 80 to the right of the origin moves the craft 80 to the left.
        // The height uses Lift alone.
        const FVector Door = Craft->GetPassengerAnchorLocation() - Craft->GetActorLocation();
        Craft->SetActorLocation(FVector(Point.X - Door.X, Point.Y - Door.Y, Point.Z + Lift));
    };
    // The event's people on the ground. The fixture has no behaviour programs, so their person
    // record takes their state here, as a program's first step would.
    const auto PeopleOf = [&](int32 EventId)
    {
        // The list is a copy, so callers can run frames while looping over it even though those
        // frames change who is carried and who is in PedestrianAgents.
        std::vector<AVertigyroGroundAgent*> People;
        for (const auto& Weak : City.Traffic->PedestrianAgents)
        {
            AVertigyroGroundAgent* const Person = Weak.Get();
            if (Person && Person->MissionEventId == EventId && !Person->Carrier.IsValid())
            {
                Person->Person.Attributes[Attribute::PersonState] = static_cast<int16>(Person->InitialPersonState);
                People.push_back(Person);
            }
        }
        return People;
    };
    // Tries the tile itself, then the four straight neighbours at 1, 2 and 3 tiles, and leaves the
    // craft at the first place where rule 0 allows a drop-off. Step (1, 0) in ring 2 means two
    // tiles along X. In ring 0 all steps fall on the same tile. On failure the craft stays at the
    // last place tried.
    const auto LandOnGroundNear = [&](FIntPoint Tile)
    {
        for (int32 Ring = 0; Ring < 4; ++Ring)
        {
            for (const FIntPoint Step :
                 {FIntPoint(0, 0), FIntPoint(1, 0), FIntPoint(0, 1), FIntPoint(-1, 0), FIntPoint(0, -1)})
            {
                const FVector Point = City.TileCentre(Tile.X + Step.X * Ring, Tile.Y + Step.Y * Ring);
                LandAt(Point);
                if (Missions.IsDropOffGround(0, Craft->GetPassengerAnchorLocation()))
                {
                    return true;
                }
            }
        }
        return false;
    };

    // A fare boards by the door and leaves at its drop-off.
    const FIntPoint Shop = City.FindTileWithCode(113);
    const int32 Transport = Missions.CreateEvent(Shop.X, Shop.Y, Type::Transport);
    ASSERT_NE(Transport, -1);
    // Read now, because the event is gone by the time the awards are worked out.
    const int32 Fares = Event(Transport).Passengers;
    for (AVertigyroGroundAgent* const Fare : PeopleOf(Transport))
    {
        LandAt(Fare->GetActorLocation());
        Frames(1);
    }
    ASSERT_EQ(Craft->CountMissionPassengers(Transport, EKind::Transport), Fares);
    ASSERT_TRUE(LandOnGroundNear(FIntPoint(Event(Transport).TargetX, Event(Transport).TargetY)));
    // Taken after boarding, so the cash paid for the pick-ups stays out of the difference and only
    // the delivery awards are compared.
    const int32 MoneyBefore = Director.Money;
    const int32 PointsBefore = Director.Points;
    Frames(2);
    EXPECT_EQ(Director.FindEvent(Transport), nullptr) << "the transport did not end";
    EXPECT_EQ(Director.Points - PointsBefore, Fares * Tuning.TransportPoints);
    // Each fare is worth both cash rates, so two fares would bring twice the sum of
    // TransportedCash and TransportCash.
    EXPECT_EQ(Director.Money - MoneyBefore, Fares * (Tuning.TransportedCash + Tuning.TransportCash));

    // The pilot on foot carries a patient into the craft, which waits at the hospital for the paramedic.
    const int32 Medevac = Missions.CreateEvent(Shop.X, Shop.Y, Type::MedEvac);
    ASSERT_NE(Medevac, -1);
    ASSERT_EQ(Event(Medevac).Patients, 1);
    AVertigyroGroundAgent* const Patient = PeopleOf(Medevac).at(0);
    // The craft stops 300 units away from the patient, so that the pilot picks the patient up
    // rather than the craft taking them by touch.
    LandAt(Patient->GetActorLocation() + FVector(0.0, 300.0, 0.0));
    City.Pilot->SetActorLocation(Patient->GetActorLocation() + FVector(0.0, 0.0, 90.0));
    Frames(1);
    ASSERT_EQ(City.Pilot->CarriedPerson.Get(), Patient);
    ASSERT_TRUE(City.Pilot->BoardCarriedPersonInto(Craft));
    EXPECT_EQ(Event(Medevac).PickedUp, 1);
    const FIntPoint Hospital(Event(Medevac).TargetX, Event(Medevac).TargetY);
    ASSERT_TRUE(LandOnGroundNear(Hospital));
    if (City.Traffic->GetTileBuildingCode(Hospital.X, Hospital.Y) != 209)
    {
        // Without a hospital building nobody is posted there; one stands by instead.
        SpawnPerson(City.TileCentre(Hospital.X, Hospital.Y), -1, EVertigyroPersonState::HospitalWorker);
    }
    const int32 MoneyBeforeHospital = Director.Money;
    const int32 PointsBeforeHospital = Director.Points;
    // 440 frames of 0.1 s are 44 s, one short of the 45 s wait, so the event must still exist. The
    // next 20 frames bring it to 46 s, past the hand-over.
    Frames(440);
    EXPECT_NE(Director.FindEvent(Medevac), nullptr) << "handed over before 45 s";
    Frames(20);
    EXPECT_EQ(Director.FindEvent(Medevac), nullptr) << "the medevac did not end";
    EXPECT_EQ(Patient->Carrier.Get(), nullptr);
    EXPECT_EQ(Director.Points - PointsBeforeHospital, Tuning.MedevacPoints);
    EXPECT_EQ(Director.Money - MoneyBeforeHospital, Tuning.MedevacedCash + Tuning.MedevacCash);

    // A victim boards on the shop's roof and is set down on the ground.
    const int32 Rescue = Missions.CreateEvent(Shop.X, Shop.Y, Type::Rescue | Type::Rooftop);
    ASSERT_NE(Rescue, -1);
    const int32 Victims = Event(Rescue).Victims;
    for (AVertigyroGroundAgent* const Victim : PeopleOf(Rescue))
    {
        // The point carries the victim's own height, so the craft comes down at roof level and not
        // on the street below.
        LandAt(Victim->GetActorLocation());
        Frames(1);
    }
    ASSERT_EQ(Event(Rescue).PickedUp, Victims);
    EXPECT_EQ(Event(Rescue).Rescued, 0) << "set down on the roof";
    // The craft leaves for the free land tile found by SetUp, since victims are not set down on
    // the roof they came from.
    ASSERT_TRUE(LandOnGroundNear(Land));
    const int32 MoneyBeforeRescue = Director.Money;
    const int32 PointsBeforeRescue = Director.Points;
    Frames(2);
    EXPECT_EQ(Director.FindEvent(Rescue), nullptr) << "the rescue did not end";
    EXPECT_EQ(Director.Points - PointsBeforeRescue, Victims * Tuning.RescuePoints);
    EXPECT_EQ(Director.Money - MoneyBeforeRescue, Victims * (Tuning.RescuedCash + Tuning.RescueCash));
}
