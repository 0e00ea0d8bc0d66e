/*
 * Tests the traffic actor's services for missions: finding, holding, boarding and despawning
 * people, claiming and burning cars, the airframe's contact with people, the hospital's paramedic
 * and the pedestrian lure. A fixture rebuilds a small city with a hospital and then fills the
 * actor's people and car lists by hand, with stand-still agents whose positions and flags each
 * test chooses. The tests call the actor directly and then check return values, out parameters,
 * list contents and the per-car states. Since ticking is off and the lists start empty, the order
 * in which a test creates its agents is the list order that ties and removals depend on.
 */
#include "Core/Console/IConsoleManager.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "OriginalData/People/PeopleDf.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Traffic/TrafficCityTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;

// Persons get this event by default; EventId + 1 serves as the other event that queries for this
// one must ignore.
constexpr int32 EventId = 7;
constexpr int32 HospitalX = 60;
constexpr int32 HospitalY = 60;
constexpr int32 OneTimeReactionProgram = 912;

// A person whose programs never run on their own; spawned by the traffic it stands present, as the
// programs' start leaves it.
class AServicePerson : public AVertigyroGroundAgent
{
    DECLARE_CLASS(AServicePerson, AVertigyroGroundAgent)

public:
    void SpawnBehavior() override { Person.Attributes[Attribute::Present] = 1; }
    void StepBehavior(float) override {}
    bool BuildPedestrianFigure() override { return false; }
    // Like the figure above, the mesh is reported as not loaded, so the people of these tests need
    // no model files.
    bool LoadOriginalMeshFromOriginalGameRoot() override { return false; }
};
IMPLEMENT_CLASS(AServicePerson);

// The hospital's roof, laid by the test: the building meshes are not part of this city.
class ARoofedTraffic : public AVertigyroTrafficSystemActor
{
    DECLARE_CLASS(ARoofedTraffic, AVertigyroTrafficSystemActor)

public:
    // The hospital test switches this off to see what happens when there is no roof to post anyone
    // on.
    bool bHasRoof = true;
    FVector Roof = FVector::ZeroVector;

    bool FindBuildingRoofPost(int32 TileX, int32 TileY, FVector& OutPoint, float& OutHalfWidthCm) override
    {
        // Both outputs are written even when the answer is false, so a caller has to go by the
        // return value. Only the hospital's first tile answers true; its other eight do not.
        OutPoint = Roof;
        OutHalfWidthCm = 150.0f;
        return bHasRoof && TileX == HospitalX && TileY == HospitalY;
    }
};
IMPLEMENT_CLASS(ARoofedTraffic);

// Centre of a 400 cm tile on a grid whose world origin lies at the corner of tile 64, with Y
// falling as the row number grows. Tile (40, 40) gives X = 40.5 * 400 - 25600 = -9400 and Y =
// 25600 - 40.5 * 400 = 9400, at a height of 22.
FVector TileCentre(int32 X, int32 Y)
{
    constexpr double Tile = 400.0;
    return FVector((X + 0.5) * Tile - 64.0 * Tile, 64.0 * Tile - (Y + 0.5) * Tile, 22.0);
}

// People and cars on a small city with a hospital, none of them moving on their own.
class VertigyroTrafficMissionServicesTest : public FTrafficCityTest
{
protected:
    void SetUp() override
    {
        // A hospital is three tiles a side.
        for (int32 Y = HospitalY; Y < HospitalY + 3; ++Y)
        {
            for (int32 X = HospitalX; X < HospitalX + 3; ++X)
            {
                Writer.SetBuilding(X, Y, 209);
            }
        }
        // The building tiles are written before the rebuild, so that the city is built with the
        // hospital in it. The cast holds because the class passed in is the one cast to.
        Traffic = static_cast<ARoofedTraffic*>(Rebuild(ARoofedTraffic::StaticClass()));
        ASSERT_NE(Traffic, nullptr);
        Traffic->SetActorTickEnabled(false);
        // People the traffic spawns itself, such as the paramedic, then also stand still, and the
        // tests can treat them like those they place.
        Traffic->GroundAgentClass = AServicePerson::StaticClass();
        // The tests compare list sizes and whole lists, so nobody left from the rebuild may remain
        // in them.
        Traffic->PedestrianAgents.clear();
        Traffic->VehicleAgents.clear();
        Traffic->Roof = TileCentre(HospitalX, HospitalY) + FVector(0.0, 0.0, 900.0);
    }

    // Present, running and free; of the event, posted at a hospital as a hospital worker.
    AServicePerson* Person(const FVector& Location, int32 State = EVertigyroPersonState::HospitalWorker)
    {
        AServicePerson* const Spawned =
            World->SpawnActor<AServicePerson>(AServicePerson::StaticClass(), FTransform(Location));
        // Ownership matters to the traffic: a person without it reports no moves, and a burning
        // car without it is neither listed nor put out. Tests clear the owner to get such
        // strangers.
        Spawned->SetOwner(Traffic);
        Spawned->ConfigureAgent(EVertigyroGroundAgentKind::Pedestrian, "", "", 230.0f);
        ResetPersonForState(Spawned->Person, State);
        // Set after the reset, so that whatever the reset does to the attributes cannot undo it.
        Spawned->Person.Attributes[Attribute::Present] = 1;
        Spawned->bBehaviorRunning = true;
        Spawned->MissionEventId = EventId;
        // Given to everyone whatever the state, because the role query can ask for posted people
        // only. Tests that need an unposted person clear it afterwards.
        Spawned->bHospitalPost = true;
        Traffic->PedestrianAgents.push_back(Spawned);
        return Spawned;
    }

    // Listed, with a traffic state unless told otherwise.
    AServicePerson* Vehicle(const FVector& Location, bool bWithState = true)
    {
        AServicePerson* const Spawned =
            World->SpawnActor<AServicePerson>(AServicePerson::StaticClass(), FTransform(Location));
        Spawned->SetOwner(Traffic);
        Spawned->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 259.0f);
        Traffic->VehicleAgents.push_back(Spawned);
        if (bWithState)
        {
            Traffic->FindOrAddVehicleState(Spawned);
        }
        return Spawned;
    }

    // The subscript adds a default state for a car that has none, so merely looking at an unknown
    // car makes it known. Where the absence of a state is the point, count the map's entries
    // instead.
    FVertigyroVehicleTrafficState& State(AVertigyroGroundAgent* Car)
    {
        return Traffic->VehicleStates[TWeakObjectPtr<AVertigyroGroundAgent>(Car)];
    }

    ARoofedTraffic* Traffic = nullptr;
};
} // namespace

// Puts two people round a point for each case and asks one of three queries with a radius of 200.
// The event and role queries take the later of two equally near people and include the radius
// itself; the active query keeps the earlier one and leaves the radius out.
TEST_F(VertigyroTrafficMissionServicesTest, NearestQueriesBreakTiesAndMeetTheRadiusEdgeTheirOwnWay)
{
    using FQuery = std::function<AVertigyroGroundAgent*(AVertigyroTrafficSystemActor&, const FVector&, float)>;
    const FQuery Event = [](AVertigyroTrafficSystemActor& T, const FVector& P, float R)
    { return T.FindNearestFreeEventAgent(EventId, P, R, 50.0f); };
    const FQuery Role = [](AVertigyroTrafficSystemActor& T, const FVector& P, float R)
    { return T.FindNearestFreePersonWithRole(P, EVertigyroPersonState::HospitalWorker, R, true); };
    const FQuery Active = [](AVertigyroTrafficSystemActor& T, const FVector& P, float R)
    { return T.FindNearestActiveAgent(nullptr, P, R); };
    struct FCase
    {
        const char* Name;
        // Held by reference, so the query objects above have to outlive the table.
        const FQuery& Query;
        FVector First;
        FVector Second;
        int32 Expected; // 0 the first listed, 1 the second, -1 none
    };
    // Well outside the radius of 200, so a case using it tests the first person alone.
    const FVector Far(5000.0, 0.0, 0.0);
    // Distances are chosen to be exact: (-80, 60) and (100, 0) both lie 100 away, a true tie. In
    // the height cases the first person is nearer in plan, 10 against 20, so it wins at 50 and
    // loses only once 50.5 rules it out. The last case is 150 away in plan but about 427 in space,
    // so it is found only if height is ignored.
    const FCase Cases[] = {
        {"event: the later on a tie", Event, {120.0, 0.0, 0.0}, {0.0, -120.0, 0.0}, 1},
        {"event: the radius counts", Event, {0.0, 200.0, 0.0}, Far, 0},
        {"event: just past it", Event, {0.0, 200.01, 0.0}, Far, -1},
        {"event: height at the tolerance", Event, {10.0, 0.0, 50.0}, {0.0, 20.0, 0.0}, 0},
        {"event: height past it", Event, {10.0, 0.0, 50.5}, {0.0, 20.0, 0.0}, 1},
        {"role: the later on a tie", Role, {-80.0, 60.0, 0.0}, {100.0, 0.0, 0.0}, 1},
        {"role: the radius counts", Role, {200.0, 0.0, 0.0}, Far, 0},
        {"active: the earlier on a tie", Active, {120.0, 0.0, 0.0}, {0.0, -120.0, 0.0}, 0},
        {"active: the radius does not count", Active, {0.0, 200.0, 0.0}, Far, -1},
        {"active: planar", Active, {0.0, 150.0, 400.0}, Far, 0},
    };
    const FVector Point = TileCentre(40, 40);
    for (const FCase& Case : Cases)
    {
        // People of earlier cases stand round the same point and would otherwise answer for this
        // one.
        Traffic->PedestrianAgents.clear();
        // A braced list is evaluated from left to right, so the first person is also listed first,
        // which the tie cases rely on.
        AServicePerson* const People[] = {Person(Point + Case.First), Person(Point + Case.Second)};
        AVertigyroGroundAgent* const Expected = Case.Expected < 0 ? nullptr : People[Case.Expected];
        EXPECT_EQ(Case.Query(*Traffic, Point, 200.0f), Expected) << Case.Name;
    }
}

// Lines people up at growing distances, the unsuitable ones nearest, so that each query has to
// step over them. From the point outwards stand the destroyed one at 0, the other event's at 10,
// the held at 20, the carried at 30, the carrier at 40, the unposted at 50 and the plain one at
// 200.
TEST_F(VertigyroTrafficMissionServicesTest, FreePeopleOfTheRightKindAreTheOnlyOnesFound)
{
    const FVector Point = TileCentre(40, 40);
    AServicePerson* const Nearest = Person(Point + FVector(200.0, 0.0, 0.0));
    AServicePerson* const OtherEvent = Person(Point + FVector(10.0, 0.0, 0.0), EVertigyroPersonState::Rioter);
    OtherEvent->MissionEventId = EventId + 1;
    AServicePerson* const Held = Person(Point + FVector(20.0, 0.0, 0.0));
    Held->bHeldAsBody = true;
    AServicePerson* const Carried = Person(Point + FVector(30.0, 0.0, 0.0));
    AServicePerson* const Carrying = Person(Point + FVector(40.0, 0.0, 0.0));
    Carried->Carrier = Carrying;
    AServicePerson* const Unposted = Person(Point + FVector(50.0, 0.0, 0.0));
    Unposted->bHospitalPost = false;
    AServicePerson* const Destroyed = Person(Point);
    Destroyed->Destroy();

    // The event query rejects the held and the carried but accepts someone who is carrying, hence
    // the person at 40. The role query below is stricter and passes over the carrier as well.
    EXPECT_EQ(Traffic->FindNearestFreeEventAgent(EventId, Point, 300.0f, 10.0f), Carrying);
    EXPECT_EQ(Traffic->FindNearestFreePersonWithRole(Point, EVertigyroPersonState::HospitalWorker, 300.0f, true),
              Nearest)
        << "the one carrying someone and the unposted one are passed over";
    // With the flag off the post no longer counts, so the unposted person at 50 wins over the one
    // at 200.
    EXPECT_EQ(Traffic->FindNearestFreePersonWithRole(Point, EVertigyroPersonState::HospitalWorker, 300.0f, false),
              Unposted);
    EXPECT_EQ(Traffic->FindNearestFreePersonWithRole(Point, EVertigyroPersonState::FootCop, 300.0f, false), nullptr);
    // Carried stands at 30 and was barred only by its carrier. Once that carrier is destroyed the
    // link no longer counts and it becomes the nearest free person.
    Carrying->Destroy();
    EXPECT_EQ(Traffic->FindNearestFreeEventAgent(EventId, Point, 300.0f, 10.0f), Carried)
        << "a carrier that is gone carries nobody";

    // Carried by the traffic actor itself: by event (-1 any) and passenger kind.
    AServicePerson* const Patient = Person(Point, EVertigyroPersonState::MedevacPatient);
    Patient->Carrier = Traffic;
    Patient->MissionEventId = 3;
    EXPECT_EQ(Traffic->FindAgentCarriedBy(Traffic, -1, EVertigyroMissionPassengerKind::Medevac), Patient);
    EXPECT_EQ(Traffic->FindAgentCarriedBy(Traffic, 3, EVertigyroMissionPassengerKind::Medevac), Patient);
    EXPECT_EQ(Traffic->FindAgentCarriedBy(Traffic, 4, EVertigyroMissionPassengerKind::Medevac), nullptr);
    EXPECT_EQ(Traffic->FindAgentCarriedBy(Traffic, -1, EVertigyroMissionPassengerKind::Transport), nullptr);
    // People nobody carries have an empty carrier too, so a null carrier has to answer nobody
    // instead of matching them.
    EXPECT_EQ(Traffic->FindAgentCarriedBy(nullptr, -1, EVertigyroMissionPassengerKind::Medevac), nullptr);
}

// Checks that the queries go by current positions after any move, whatever they may remember from
// the question before. The walker is moved ahead of each question, and the point shifts by 97 and
// -41 a step, so that it drifts over many tiles.
TEST_F(VertigyroTrafficMissionServicesTest, NearestQueriesSeeThePeopleWhereTheyNowStandAnywhereInTheCity)
{
    // Two at the city's corners spread the crowd; the question walks across the city, the person
    // just inside its radius each time.
    Person(TileCentre(2, 2))->MissionEventId = EventId + 1;
    Person(TileCentre(125, 125))->MissionEventId = EventId + 1;
    const FVector Start = TileCentre(30, 40);
    AServicePerson* const Walker = Person(Start);
    // About 198 from the point, since 140 * 1.4142 = 197.99, which leaves only 2 to spare under
    // the radius of 200.
    const FVector JustInside(-140.0, 140.0, 0.0);
    for (int32 Step = 0; Step < 60; ++Step)
    {
        const FVector Point = Start + FVector(Step * 97.0, Step * -41.0, 0.0);
        Walker->SetActorLocation(Point + JustInside);
        EXPECT_EQ(Traffic->FindNearestFreeEventAgent(EventId, Point, 200.0f, 10.0f), Walker) << "step " << Step;
        EXPECT_EQ(Traffic->FindNearestFreePersonWithRole(Point, EVertigyroPersonState::HospitalWorker, 200.0f, true),
                  Walker)
            << "step " << Step;
        // This puts a hold on the walker, yet the free-person queries of the next step must still
        // find it: a hold, unlike bHeldAsBody, does not make a person unavailable.
        EXPECT_EQ(Traffic->CollectEventAgentsInRadius(EventId, Point, Point, 1, 200.0f, 10.0f, 0.45f, 125.0f), 1)
            << "step " << Step;
        // This point lies another 198 beyond the walker, so a radius of 1 must come back empty.
        EXPECT_EQ(Traffic->FindNearestFreeEventAgent(EventId, Point + JustInside * 2.0, 1.0f, 10.0f), nullptr)
            << "step " << Step << ": not where it stood before";
    }

    // A narrow question first, a wide one around the same point after it.
    const FVector Here = Walker->GetActorLocation();
    // The walker is now 3000 away. The narrow question finds nobody, and the wide one must not be
    // answered from what the narrow one looked at.
    Walker->SetActorLocation(Here + FVector(3000.0, 0.0, 0.0));
    EXPECT_EQ(Traffic->FindNearestFreeEventAgent(EventId, Here, 10.0f, 10.0f), nullptr);
    EXPECT_EQ(Traffic->FindNearestFreeEventAgent(EventId, Here, 3100.0f, 10.0f), Walker);

    // One the traffic does not own tells it of no move: it is found where it stands all the same.
    AServicePerson* const Stranger = Person(Start);
    Stranger->SetOwner(nullptr);
    const FVector Point = TileCentre(90, 20);
    Stranger->SetActorLocation(Point);
    EXPECT_EQ(Traffic->FindNearestFreeEventAgent(EventId, Point, 50.0f, 10.0f), Stranger);
    // The question is asked 30 from the point: the walker is 10 away and the stranger 30, both
    // inside 50. An owned and an unowned person therefore compete by distance alone.
    Walker->SetActorLocation(Point + FVector(20.0, 0.0, 0.0));
    EXPECT_EQ(Traffic->FindNearestFreeEventAgent(EventId, Point + FVector(30.0, 0.0, 0.0), 50.0f, 10.0f), Walker);
}

// Checks the count and the summary text for an event's rioters, and that both outputs are reset
// when there is nothing to report.
TEST_F(VertigyroTrafficMissionServicesTest, TheRiotCensusCountsTheEventsRioters)
{
    std::string Text = "old";
    int32 Standing = -1;
    EXPECT_FALSE(Traffic->DescribeRiotCrowd(-1, Text, Standing));
    EXPECT_EQ(Text, "");
    EXPECT_EQ(Standing, 0);
    // Belongs to the event but is no rioter, so membership alone does not make a crowd.
    Person(TileCentre(30, 30), EVertigyroPersonState::Ambient);
    EXPECT_FALSE(Traffic->DescribeRiotCrowd(EventId, Text, Standing)) << "nobody of the event riots";

    // Values sit on the edges of the bands: 1 is below 3, 3 and 6 are the ends of the middle band,
    // 7 and 10 are in the top one. The mean is 27 / 5 = 5.4.
    const int16 Agitations[] = {1, 3, 6, 7, 10};
    for (const int16 Agitation : Agitations)
    {
        Person(TileCentre(30, 31), EVertigyroPersonState::Rioter)->Person.Attributes[Attribute::Agitation] = Agitation;
    }
    // The last one listed, with agitation 10. It still counts among the standing, in its band and
    // in the mean, and is only reported in addition as not running.
    Traffic->PedestrianAgents.back()->bBehaviorRunning = false;
    AServicePerson* const Elsewhere = Person(TileCentre(30, 32), EVertigyroPersonState::Rioter);
    Elsewhere->MissionEventId = EventId + 1;
    ASSERT_TRUE(Traffic->DescribeRiotCrowd(EventId, Text, Standing));
    EXPECT_EQ(Standing, 5);
    EXPECT_EQ(Text, "5 standing (mean agitation 5.4): 1 below 3 (retiring), 2 at 3-6, 2 at 7+; 1 not running the VM");
}

// A call holds at most the given number of people, nearest first, and writes the hold point, time
// and speed into each. Those at 50 and 100 are taken before the one at 150; someone 300 up fails
// the height tolerance of 100.
TEST_F(VertigyroTrafficMissionServicesTest, EventPersonsAreHeldNearestFirstUpToTheCount)
{
    const FVector Point = TileCentre(40, 40);
    const FVector HoldPoint = TileCentre(41, 40);
    // The farthest of the three is listed first, so taking people in list order would give the
    // wrong two.
    AServicePerson* const Third = Person(Point + FVector(0.0, 150.0, 0.0));
    AServicePerson* const First = Person(Point + FVector(50.0, 0.0, 0.0));
    AServicePerson* const Second = Person(Point + FVector(-100.0, 0.0, 30.0));
    AServicePerson* const High = Person(Point + FVector(0.0, 10.0, 300.0));
    AServicePerson* const OtherEvent = Person(Point);
    OtherEvent->MissionEventId = EventId + 1;

    EXPECT_EQ(Traffic->CollectEventAgentsInRadius(EventId, Point, HoldPoint, 0, 200.0f, 100.0f, 0.45f, 125.0f), 0);
    EXPECT_EQ(First->HoldSeconds, 0.0f);
    EXPECT_EQ(Traffic->CollectEventAgentsInRadius(EventId, Point, HoldPoint, 2, 200.0f, 100.0f, 0.45f, 125.0f), 2);
    for (AServicePerson* const Held : {First, Second})
    {
        EXPECT_EQ(Held->HoldPoint, HoldPoint);
        EXPECT_FLOAT_EQ(Held->HoldSeconds, 0.45f);
        EXPECT_FLOAT_EQ(Held->HoldSpeedCmPerSec, 125.0f);
    }
    for (AServicePerson* const Left : {Third, High, OtherEvent})
    {
        EXPECT_EQ(Left->HoldSeconds, 0.0f);
    }
    // People already held are taken again: the two from before and the third make 3, although 9
    // were allowed.
    EXPECT_EQ(Traffic->CollectEventAgentsInRadius(EventId, Point, HoldPoint, 9, 200.0f, 100.0f, 0.45f, 125.0f), 3);
}

// With no carrier the people taken leave the map; with one they board it and stay listed. Either
// way a person adds to the credit only the first time, which bPassengerBookkeeping remembers.
TEST_F(VertigyroTrafficMissionServicesTest, EventPersonsLeaveOrBoardAndAreCreditedOnce)
{
    const FVector Point = TileCentre(40, 40);
    // Starts at a wrong value to show that the call overwrites the count even when it takes
    // nobody.
    int32 Credited = 99;
    Person(Point);
    EXPECT_EQ(Traffic->CollectEventAgentsNear(EventId, Point, 0, 200.0f, 100.0f, Credited, nullptr, 0), 0);
    EXPECT_EQ(Credited, 0);
    EXPECT_EQ(Traffic->PedestrianAgents.size(), 1u);

    // Taken off the map: the nearest two, one of them credited before; the list pruned in order.
    Traffic->PedestrianAgents.clear();
    AServicePerson* const Stays = Person(Point + FVector(150.0, 0.0, 0.0));
    AServicePerson* const Gone = Person(Point + FVector(400.0, 0.0, 0.0));
    AServicePerson* const Near = Person(Point + FVector(10.0, 0.0, 0.0));
    AServicePerson* const Other = Person(Point + FVector(5.0, 0.0, 0.0));
    Other->MissionEventId = EventId + 1;
    AServicePerson* const Credit = Person(Point + FVector(20.0, 0.0, 0.0));
    Credit->bPassengerBookkeeping = 1;
    Gone->Destroy();
    // Near at 10 and Credit at 20 are taken ahead of Stays at 150, and only Near is new to the
    // credit. The destroyed entry is pruned along with them, which leaves Stays and Other in their
    // old order.
    EXPECT_EQ(Traffic->CollectEventAgentsNear(EventId, Point, 2, 200.0f, 100.0f, Credited, nullptr, 0), 2);
    EXPECT_EQ(Credited, 1);
    EXPECT_TRUE(Near->IsActorBeingDestroyed() || !IsValid(Near));
    EXPECT_EQ(Near->MissionEventId, -1);
    EXPECT_EQ(Near->bPassengerBookkeeping, 1);
    EXPECT_TRUE(Credit->IsActorBeingDestroyed() || !IsValid(Credit));
    const std::vector<TWeakObjectPtr<AVertigyroGroundAgent>> Expected = {Stays, Other};
    EXPECT_EQ(Traffic->PedestrianAgents, Expected);

    // Boarded onto a carrier: the carrier itself is a candidate that cannot board and is passed over.
    AServicePerson* const Carrier = Person(Point);
    AServicePerson* const Boards = Person(Point + FVector(30.0, 0.0, 0.0));
    Boards->bPassengerBookkeeping = 1;
    EXPECT_EQ(Traffic->CollectEventAgentsNear(EventId, Point, 2, 200.0f, 100.0f, Credited, Carrier, 0), 2);
    EXPECT_EQ(Credited, 1) << "Stays is credited, Boards was already";
    EXPECT_EQ(Boards->Carrier.Get(), Carrier);
    EXPECT_EQ(Stays->Carrier.Get(), Carrier);
    EXPECT_EQ(Carrier->Carrier.Get(), nullptr);
    EXPECT_EQ(Traffic->PedestrianAgents.size(), 4u) << "boarded people stay listed";
}

// The order left behind is part of the result, because nearest queries break ties by it. From A,
// B, C, D, E the walk drops E, moves D into the gap of the destroyed C, keeps B for its other
// event, then moves D into A's place, which leaves D, B. D belongs to the event but survives
// because B carries it. Only A and E are counted.
TEST_F(VertigyroTrafficMissionServicesTest, DespawningWalksBackAndFillsEachGapWithTheLastEntry)
{
    EXPECT_EQ(Traffic->DespawnEventAgents(-1), 0);
    AServicePerson* const A = Person(TileCentre(30, 30));
    AServicePerson* const B = Person(TileCentre(31, 30));
    B->MissionEventId = EventId + 1;
    AServicePerson* const C = Person(TileCentre(32, 30));
    AServicePerson* const D = Person(TileCentre(33, 30));
    D->Carrier = B;
    AServicePerson* const E = Person(TileCentre(34, 30));
    C->Destroy();
    EXPECT_EQ(Traffic->DespawnEventAgents(EventId), 2);
    const std::vector<TWeakObjectPtr<AVertigyroGroundAgent>> Expected = {D, B};
    EXPECT_EQ(Traffic->PedestrianAgents, Expected);
    EXPECT_TRUE(!IsValid(A) || A->IsActorBeingDestroyed());
    EXPECT_TRUE(!IsValid(E) || E->IsActorBeingDestroyed());
}

// Follows cars through fires, jam claims and release. A random draw considers only cars that have
// a state, while a pending car set by hand is taken even without one.
TEST_F(VertigyroTrafficMissionServicesTest, CarFiresAndJamsClaimOnlyCarsTheTrafficKnows)
{
    AServicePerson* const Unknown = Vehicle(TileCentre(20, 20), false);
    AServicePerson* const Near = Vehicle(TileCentre(21, 20));
    // The grid ends 25600 from the origin, so this car is far off it and has no tile of its own.
    AServicePerson* const Outside = Vehicle(FVector(1.0e6, 0.0, 0.0));
    int32 X = -1;
    int32 Y = -1;

    // A pending car already burning is refused and forgotten; so is a pedestrian.
    State(Near).bBurning = 1;
    Traffic->SetPendingEventVehicle(Near);
    EXPECT_FALSE(Traffic->PickVehicleForEvent(EventId, X, Y));
    EXPECT_FALSE(Traffic->PendingEventVehicle.IsValid());
    Traffic->SetPendingEventVehicle(Person(TileCentre(20, 21)));
    EXPECT_FALSE(Traffic->PickVehicleForEvent(EventId, X, Y));
    EXPECT_FALSE(Traffic->PendingEventVehicle.IsValid());
    State(Near).bBurning = 0;

    // Drawn: never the car without a state; the pending one whatever its state.
    ASSERT_TRUE(Traffic->PickVehicleForEvent(EventId, X, Y));
    ASSERT_TRUE(Traffic->PickVehicleForEvent(EventId, X, Y));
    EXPECT_FALSE(Traffic->PickVehicleForEvent(EventId, X, Y)) << "both known cars burn";
    // Counted, not read through State, which would create the very entry that must be missing. It
    // also has to come before the pending pick below, which gives the car its state.
    EXPECT_EQ(Traffic->VehicleStates.count(TWeakObjectPtr<AVertigyroGroundAgent>(Unknown)), 0u);
    Traffic->SetPendingEventVehicle(Unknown);
    ASSERT_TRUE(Traffic->PickVehicleForEvent(EventId + 1, X, Y));
    EXPECT_EQ(FIntPoint(X, Y), FIntPoint(20, 20));
    EXPECT_EQ(State(Unknown).bBurning, 1);
    EXPECT_EQ(State(Unknown).bJamClaimed, 1);
    EXPECT_EQ(State(Unknown).ClaimEventId, EventId + 1);
    EXPECT_EQ(State(Outside).ClaimEventId, EventId);

    // Jams: only unclaimed cars; a car off the grid answers the grid's centre.
    for (AServicePerson* const Car : {Unknown, Near, Outside})
    {
        State(Car) = FVertigyroVehicleTrafficState();
    }
    // With the other two claimed only Outside is left, so the random choice has one possible
    // result and its tile can be checked.
    State(Near).bJamClaimed = 1;
    State(Unknown).bJamClaimed = 1;
    ASSERT_TRUE(Traffic->ClaimRandomVehicleForEvent(EventId, X, Y));
    EXPECT_EQ(FIntPoint(X, Y), FIntPoint(64, 64));
    EXPECT_EQ(State(Outside).ClaimEventId, EventId);
    EXPECT_FALSE(Traffic->ClaimRandomVehicleForEvent(EventId, X, Y));

    // Releasing an event's claims keeps its fires burning and others' claims.
    State(Outside).bBurning = 1;
    // Gives Near's claim to the other event, so that the release has one claim to drop and one to
    // leave alone.
    State(Near).ClaimEventId = EventId + 1;
    Traffic->ReleaseEventVehicleClaims(EventId);
    EXPECT_EQ(State(Outside).bJamClaimed, 0);
    EXPECT_EQ(State(Outside).ClaimEventId, -1);
    EXPECT_EQ(State(Outside).bBurning, 1);
    EXPECT_EQ(State(Near).bJamClaimed, 1);
}

// Covers listing the burning cars and putting them out around a point. Distance is measured in
// space, height included, and cars the traffic does not own are left out of both.
TEST_F(VertigyroTrafficMissionServicesTest, BurningCarsAreListedAndPutOutWithinTheRadius)
{
    const FVector Point = TileCentre(20, 20);
    // 300 sideways and 400 up make exactly 500, the radius used below, and this car is still put
    // out. The next one, at 400.5 up, is about 500.4 away and keeps burning.
    AServicePerson* const Edge = Vehicle(Point + FVector(0.0, 300.0, 400.0));
    AServicePerson* const Beyond = Vehicle(Point + FVector(0.0, 300.0, 400.5));
    AServicePerson* const Calm = Vehicle(Point);
    AServicePerson* const Foreign = Vehicle(Point);
    Foreign->SetOwner(nullptr);
    for (AServicePerson* const Car : {Edge, Beyond, Foreign})
    {
        State(Car).bBurning = 1;
        State(Car).bJamClaimed = 1;
        State(Car).ClaimEventId = Car == Edge ? 4 : 5;
    }
    // Slowed beforehand, so that the return to 1 after the fire is out can be seen.
    Edge->SpeedScale = 0.2f;

    // One entry is already there, to show that the call appends and does not clear the caller's
    // list.
    std::vector<FVertigyroBurningVehicle> Burning = {{1, 2, FVector::ZeroVector}};
    Traffic->CollectBurningVehicles(Burning);
    ASSERT_EQ(Burning.size(), 3u) << "appended; the calm car and the foreign one are left out";
    EXPECT_EQ(Burning[0].TaggedId, 1);
    for (const FVertigyroBurningVehicle& Entry : std::vector(Burning.begin() + 1, Burning.end()))
    {
        AServicePerson* const Car = Entry.EventId == 4 ? Edge : Beyond;
        // Keeps the low 30 bits of the index and sets bit 30, so index 5 becomes 0x40000005. The
        // sign bit stays clear and the id is positive.
        EXPECT_EQ(Entry.TaggedId, (Car->GetUniqueIndex() & 0x3FFFFFFF) | 0x40000000);
        EXPECT_EQ(Entry.Location, Car->GetActorLocation());
    }

    std::vector<int32> Events = {9};
    Traffic->ExtinguishVehiclesNear(Point, 500.0f, Events);
    // Only the event of a car actually put out is appended. The calm car stands on the point
    // itself and reports nothing.
    EXPECT_EQ(Events, (std::vector<int32>{9, 4}));
    EXPECT_EQ(State(Edge).bBurning, 0);
    EXPECT_EQ(State(Edge).bJamClaimed, 0);
    EXPECT_EQ(State(Edge).ClaimEventId, -1);
    EXPECT_EQ(Edge->SpeedScale, 1.0f);
    EXPECT_EQ(State(Beyond).bBurning, 1);
    EXPECT_EQ(State(Foreign).bBurning, 1);
    EXPECT_EQ(State(Calm).ClaimEventId, -1);
}

// The list holds a destroyed car of the event, another event's car and then two that match, so the
// answer must skip two entries and stop at the third.
TEST_F(VertigyroTrafficMissionServicesTest, TheRobberCarOfAnEventIsItsFirstLiveOne)
{
    AServicePerson* const Gone = Vehicle(TileCentre(20, 20));
    AServicePerson* const Other = Vehicle(TileCentre(21, 20));
    AServicePerson* const Robber = Vehicle(TileCentre(22, 20));
    AServicePerson* const Later = Vehicle(TileCentre(23, 20));
    Gone->RoleEventId = Robber->RoleEventId = Later->RoleEventId = EventId;
    Other->RoleEventId = EventId + 1;
    Robber->SpotlightCounter = 17;
    Robber->RobberPhase = 3;
    Gone->Destroy();
    Traffic->RobberCars = {Gone, Other, Robber, Later};
    FVector Location;
    int32 Counter = -1;
    bool bOut = false;
    ASSERT_TRUE(Traffic->GetRobberCarInfo(EventId, Location, Counter, bOut));
    EXPECT_EQ(Location, Robber->GetActorLocation());
    EXPECT_EQ(Counter, 17);
    EXPECT_TRUE(bOut);
    // Phase 3 set the flag above; phase 2 has to clear it, although the variable still holds true
    // from the earlier call.
    Robber->RobberPhase = 2;
    ASSERT_TRUE(Traffic->GetRobberCarInfo(EventId, Location, Counter, bOut));
    EXPECT_FALSE(bOut);
    EXPECT_FALSE(Traffic->GetRobberCarInfo(EventId + 2, Location, Counter, bOut));
}

// Persons round a parked helicopter: just inside and just outside their capsule's reach of its
// airframe, and one beside it that is not free.
TEST_F(VertigyroTrafficMissionServicesTest, TheAirframeThrowsFreePeopleAndStartlesCriminalsItTouches)
{
    const FVector Ground = TileCentre(40, 40);
    AVertigyroHelicopterPawn* const Helicopter = HelicopterFlightWorld::SpawnFlightPawn(World, Ground);
    const FVector Centre = Helicopter->GetActorLocation();
    // Finds the Y of the airframe's surface on the low side by measuring from a point 3000 out. If
    // the distance there is 2880, the surface lies 120 from the centre.
    const double Side = Centre.Y - 3000.0 + Helicopter->GetDistanceToAirframeCm(Centre - FVector(0, 3000, 0), false);
    auto Programs = std::make_shared<FBehaviorProgramSet>();
    (*Programs)[OneTimeReactionProgram].Id = OneTimeReactionProgram;
    const auto Beside = [&](double Gap, int32 State)
    {
        AServicePerson* const Spawned = Person(FVector(Centre.X, 0.0, Centre.Z), State);
        // Placed only after spawning, because the radius is read from the person's own capsule. A
        // gap of -0.5 makes the capsule overlap the airframe by half a centimetre, and 1.0 leaves
        // it a centimetre clear.
        Spawned->SetActorLocation(FVector(Centre.X, Side - Spawned->GetCapsuleRadius() - Gap, Centre.Z));
        Spawned->MissionEventId = -1;
        Spawned->bHospitalPost = false;
        Spawned->ProgramMap = Programs;
        return Spawned;
    };
    // Measured first, a person farther out must not vouch for the one beside the airframe.
    Beside(500.0, EVertigyroPersonState::Ambient);
    AServicePerson* const Touching = Beside(-0.5, EVertigyroPersonState::Ambient);
    AServicePerson* const Clear = Beside(1.0, EVertigyroPersonState::Ambient);
    AServicePerson* const Reacted = Beside(-0.5, EVertigyroPersonState::Ambient);
    Reacted->bReactedOnce = true;
    // Guards the setup: the capsule has to be wider than the gaps used, so that a touch comes from
    // its reach and not from its centre being in the airframe.
    ASSERT_GT(Touching->GetCapsuleRadius(), 1.0f);

    IConsoleVariable* const MinSpeedVariable =
        IConsoleManager::Get().FindConsoleVariable("Vertigyro.Knockdown.HelicopterMinSpeed");
    ASSERT_NE(MinSpeedVariable, nullptr);
    // The variable is shared by the whole process, so the old value is kept and put back before
    // the test goes on.
    const float OldMinSpeed = MinSpeedVariable->GetFloat();
    MinSpeedVariable->Set(300.0f);
    const float MinSpeed = AVertigyroGroundAgent::GetHelicopterKnockdownMinSpeed();
    // If the minimum reads 300 this is 299.7 across, with a fall of 5000 that must not make up for
    // the missing speed.
    Helicopter->FlightVelocityCmPerSec = FVector(0.0, MinSpeed * 0.999, -5000.0);
    EXPECT_EQ(Traffic->KnockDownPeopleHitByAirframe(Helicopter), 0) << "below the speed, whatever the fall";
    Helicopter->FlightVelocityCmPerSec = FVector(0.0, MinSpeed, 0.0);
    // Exactly the minimum is enough. Only Touching is thrown: Clear is a centimetre short and
    // Reacted has already had its one reaction.
    EXPECT_EQ(Traffic->KnockDownPeopleHitByAirframe(Helicopter), 1) << "at the speed";
    EXPECT_NE(Touching->KnockdownPhase, EVertigyroKnockdownPhase::None);
    EXPECT_EQ(Clear->KnockdownPhase, EVertigyroKnockdownPhase::None);
    EXPECT_EQ(Reacted->KnockdownPhase, EVertigyroKnockdownPhase::None);
    EXPECT_EQ(Traffic->KnockDownPeopleHitByAirframe(Traffic), 0) << "not a helicopter";
    MinSpeedVariable->Set(OldMinSpeed);

    // Criminals (10..13) touching it are startled once each; the speed does not matter.
    Helicopter->FlightVelocityCmPerSec = FVector::ZeroVector;
    // The people of the first half still stand at the airframe and must not take part in the
    // second.
    Traffic->PedestrianAgents.clear();
    AServicePerson* const Robber = Beside(-0.5, EVertigyroPersonState::Robber);
    AServicePerson* const Unseen = Beside(-0.5, 13);
    Unseen->Person.Attributes[Attribute::UnseenAsCriminal] = 1;
    AServicePerson* const Idle = Beside(-0.5, 10);
    Idle->bBehaviorRunning = false;
    AServicePerson* const Absent = Beside(-0.5, 11);
    Absent->Person.Attributes[Attribute::Present] = 0;
    Beside(-0.5, 9);
    Beside(1.0, 12);
    // Only the robber qualifies. The others fail on one point each: marked unseen, not running,
    // not present, state 9 outside the range, or state 12 but a centimetre away.
    EXPECT_EQ(Traffic->ReactPeopleTouchingAirframe(Helicopter), 1);
    EXPECT_TRUE(Robber->bReactedOnce);
    EXPECT_EQ(Traffic->ReactPeopleTouchingAirframe(Helicopter), 0) << "once per person";
}

// Follows one hospital through spawning, the 40 second delay, the reuse of an idle worker and a
// missing roof. A worker is sent off by giving it an event, after which the hospital counts as
// needing another.
TEST_F(VertigyroTrafficMissionServicesTest, AHospitalKeepsOneParamedicSpawnedAtMostOncePerDelay)
{
    const FVector Hospital = TileCentre(HospitalX, HospitalY);
    // The world is not advanced during the test, so the time stored at a spawn can be compared
    // exactly with this one.
    const double Now = World->GetTimeSeconds();
    // The hospital covers columns 60 to 62, so column 63 is the first beyond it.
    EXPECT_EQ(Traffic->SpawnHospitalParamedic(HospitalX + 3, HospitalY), nullptr) << "not a hospital";
    EXPECT_EQ(Traffic->SpawnHospitalParamedic(-1, HospitalY), nullptr);

    AVertigyroGroundAgent* const Spawned = Traffic->SpawnHospitalParamedic(HospitalX, HospitalY);
    ASSERT_NE(Spawned, nullptr);
    EXPECT_EQ(Spawned->InitialPersonState, EVertigyroPersonState::HospitalWorker);
    EXPECT_EQ(Spawned->InitialBehaviorClass, 12);
    EXPECT_TRUE(Spawned->bHospitalPost);
    EXPECT_TRUE(Spawned->bPostActive);
    EXPECT_EQ(Spawned->PostCentre, Traffic->Roof);
    EXPECT_FLOAT_EQ(Spawned->PostRadiusCm, 150.0f);
    EXPECT_EQ(Traffic->HospitalParamedicTimes[FIntPoint(HospitalX, HospitalY)], Now);

    // Gone on a call: within the delay none comes, however far the stored time lies behind.
    Spawned->MissionEventId = 3;
    EXPECT_EQ(Traffic->SpawnHospitalParamedic(HospitalX, HospitalY), nullptr);
    // 39.9 seconds have passed, just short of the delay; the 40.0 tried further down is just
    // enough.
    Traffic->HospitalParamedicTimes[FIntPoint(HospitalX, HospitalY)] = Now - 39.9;
    EXPECT_EQ(Traffic->SpawnHospitalParamedic(HospitalX, HospitalY), nullptr);
    EXPECT_EQ(Traffic->PedestrianAgents.size(), 1u);

    // An idle one in the search area is posted again at once; without a roof only by the flag.
    AServicePerson* const Idle = Person(Hospital + FVector(0.0, -1200.0, 0.0));
    Idle->InitialPersonState = EVertigyroPersonState::HospitalWorker;
    Idle->MissionEventId = -1;
    Idle->bHospitalPost = false;
    Idle->PostCentre = Hospital;
    Traffic->bHasRoof = false;
    // The stored time is still only 39.9 seconds old, so reusing an idle worker does not wait for
    // the delay. With no roof point only the post flag is set, and the post centre stays as it
    // was.
    EXPECT_EQ(Traffic->SpawnHospitalParamedic(HospitalX, HospitalY), Idle);
    EXPECT_TRUE(Idle->bHospitalPost);
    EXPECT_FALSE(Idle->bPostActive);
    EXPECT_EQ(Idle->PostCentre, Hospital);
    Idle->SetActorLocation(Hospital + FVector(0.0, -1200.5, 0.0));
    EXPECT_EQ(Traffic->SpawnHospitalParamedic(HospitalX, HospitalY), nullptr) << "beyond the building's three tiles";

    // Past the delay, or a stored time ahead of the clock, another comes (the roof back).
    Traffic->bHasRoof = true;
    for (const double Stored : {Now - 40.0, Now + 5.0})
    {
        Traffic->HospitalParamedicTimes[FIntPoint(HospitalX, HospitalY)] = Stored;
        AVertigyroGroundAgent* const Another = Traffic->SpawnHospitalParamedic(HospitalX, HospitalY);
        ASSERT_NE(Another, nullptr) << Stored;
        // Sent on a call so that the next pass needs a fresh spawn; left idle, this one could be
        // posted again and the second stored time would go untested.
        Another->MissionEventId = 3;
    }
    Traffic->bHasRoof = false;
    // With no time stored the delay cannot be the reason for the empty answer, which leaves the
    // missing roof.
    Traffic->HospitalParamedicTimes.clear();
    EXPECT_EQ(Traffic->SpawnHospitalParamedic(HospitalX, HospitalY), nullptr) << "no roof to spawn on";
}

// The lure first draws below 16250 and stops unless that gives zero; then it draws below 2 for
// each listed entry, and a zero makes that person follow. The test searches for random states
// leading down each path and replays the same draws to know what to expect.
TEST_F(VertigyroTrafficMissionServicesTest, TheLureDrawsOnceUnlessItsFirstDrawIsZeroThenOncePerEntry)
{
    AVertigyroHelicopterPawn* const Player = HelicopterFlightWorld::SpawnFlightPawn(World, TileCentre(31, 31));
    World->SpawnActor<APlayerController>()->Possess(Player);
    USceneComponent* const Target = Traffic->GetRootComponent();
    // Walkers seen near the player, the middle one gone.
    const auto Walker = [&](int32 X)
    {
        AServicePerson* const Spawned = Person(TileCentre(X, 30), EVertigyroPersonState::Ambient);
        Spawned->MissionEventId = -1;
        Spawned->bHospitalPost = false;
        // Marks the walker as drawn on screen just now, which the lure needs along with the player
        // nearby.
        Spawned->LastRenderTime = World->GetTimeSeconds();
        return Spawned;
    };
    AServicePerson* const First = Walker(30);
    // Destroyed but still listed, so it keeps its place between the other two.
    Walker(31)->Destroy();
    AServicePerson* const Last = Walker(32);

    // The states after a first draw of zero whose entry draws tell a skipped gone entry apart.
    uint16 Busy = 0;
    uint16 Lucky = 0;
    uint16 Draws[3] = {};
    // Zero is left out because in Lucky and Busy it means not found yet. The loop ends at the
    // first lucky state, so Draws then holds the draws belonging to it.
    for (uint32 State = 1; State <= 0xFFFF && Lucky == 0; ++State)
    {
        uint16 Probe = static_cast<uint16>(State);
        if (RandomBelow(Probe, 16250) != 0)
        {
            // Keeps the first state whose opening draw is not zero, for the path on which nobody
            // is lured.
            Busy = Busy != 0 ? Busy : static_cast<uint16>(State);
            continue;
        }
        for (uint16& Draw : Draws)
        {
            Draw = RandomBelow(Probe, 2);
        }
        // If the gone entry took no draw, the last walker would receive the second draw in place
        // of the third. Requiring the two to differ makes that mistake visible: with 0, 1, 0 the
        // last walker follows, but it would stay put if the entry were skipped.
        Lucky = Draws[1] != Draws[2] ? static_cast<uint16>(State) : 0;
    }
    ASSERT_NE(Lucky, 0);

    Traffic->TrafficLfsr = Busy;
    EXPECT_EQ(Traffic->LurePedestriansToActor(Target), 0);
    // Advancing a copy by one draw gives the state the traffic must end in, so an extra draw would
    // show even though nobody is lured either way.
    uint16 Expected = Busy;
    RandomBelow(Expected, 16250);
    EXPECT_EQ(Traffic->TrafficLfsr, Expected) << "one draw only";
    EXPECT_FALSE(First->bFollowing);
    Traffic->TrafficLfsr = Busy;
    EXPECT_EQ(Traffic->LurePedestriansToActor(nullptr), 0);
    EXPECT_EQ(Traffic->TrafficLfsr, Busy) << "no target, no draw";

    Traffic->TrafficLfsr = Lucky;
    // The middle draw is left out of the sum, since its entry is gone and cannot follow whatever
    // it drew.
    EXPECT_EQ(Traffic->LurePedestriansToActor(Target), (Draws[0] == 0 ? 1 : 0) + (Draws[2] == 0 ? 1 : 0));
    EXPECT_EQ(First->bFollowing, Draws[0] == 0);
    EXPECT_EQ(Last->bFollowing, Draws[2] == 0) << "the gone entry took its own draw";
    EXPECT_EQ(Last->FollowTarget.Get(), Draws[2] == 0 ? Target : nullptr);
}
