/*
 * Checks the searches the traffic actor runs over people and vehicles: compass octants between
 * points, nearest person by code, nearest duty vehicle, and the size and centre of a crowd. Each
 * test gets a rebuilt city whose pedestrian list is emptied and then filled only by the test's own
 * motionless people, so distances and list order are fully known. Attributes, owner, list
 * membership and position are changed directly between queries, and the same query is asked again
 * to see whether the answer follows. The last test carries a crowd centre on into a person's
 * recovery from a knockdown.
 */
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/SceneComponent.h"

#include "Fixtures/Traffic/TrafficCityTest.h"

#include <gtest/gtest.h>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;

// A person that stands still: no figure, no programs of its own.
class AStillPerson : public AVertigyroGroundAgent
{
    // The overrides below keep an agent where a test puts it: stepping does nothing and no figure
    // or mesh is loaded, so no query result depends on animation or game files.
    DECLARE_CLASS(AStillPerson, AVertigyroGroundAgent)

public:
    void SpawnBehavior() override {}
    void StepBehavior(float) override {}
    bool BuildPedestrianFigure() override { return false; }
    bool LoadOriginalMeshFromOriginalGameRoot() override { return false; }
};
IMPLEMENT_CLASS(AStillPerson);

FVector TileCentre(int32 X, int32 Y)
{
    // The city is 128 tiles of 400 cm with the world origin in its middle; tile Y grows toward
    // negative world Y. Tile (40, 40) gives X = 40.5 * 400 - 25600 = -9400 and Y = 25600 - 16200 =
    // 9400.
    constexpr double Tile = 400.0;
    return FVector((X + 0.5) * Tile - 64.0 * Tile, 64.0 * Tile - (Y + 0.5) * Tile, 22.0);
}

class VertigyroTrafficPeopleQueriesTest : public FTrafficCityTest
{
protected:
    void SetUp() override
    {
        Traffic = Rebuild();
        ASSERT_NE(Traffic, nullptr);
        // People left in the list by the rebuild would compete with the test's own. The asker is
        // then added first, so it stands at the front of the list and every nearest search has to
        // pass over it.
        Traffic->PedestrianAgents.clear();
        Asker = Spawn(TileCentre(40, 40), EVertigyroPersonState::Ambient);
    }

    AStillPerson* Spawn(const FVector& Location, int32 State,
                        EVertigyroGroundAgentKind Kind = EVertigyroGroundAgentKind::Pedestrian)
    {
        AStillPerson* const Person = World->SpawnActor<AStillPerson>(AStillPerson::StaticClass(), FTransform(Location));
        // Owner, attributes and the running flag are all set by hand because SpawnBehavior is
        // empty here. The tests later clear these one at a time to make a person drop out of a
        // search.
        Person->SetOwner(Traffic);
        Person->ConfigureAgent(Kind, "", "", 230.0f);
        ResetPersonForState(Person->Person, State);
        Person->Person.Attributes[Attribute::Present] = 1;
        Person->bBehaviorRunning = true;
        // Other kinds stay out of PedestrianAgents, so a vehicle made here is never a candidate in
        // the people scans. The tests hand vehicles to the station units or robber cars
        // themselves.
        if (Kind == EVertigyroGroundAgentKind::Pedestrian)
        {
            Traffic->PedestrianAgents.push_back(Person);
        }
        return Person;
    }

    AVertigyroTrafficSystemActor* Traffic = nullptr;
    AStillPerson* Asker = nullptr;
};
} // namespace

TEST_F(VertigyroTrafficPeopleQueriesTest, OctantsLeanStraightOnlyBelowHalfTheOtherAxis)
{
    struct FOctantCase
    {
        FVector Delta;
        int32 Expected;
    };
    // Octants run from 0 at +x through 2 at +y, 4 at -x and 6 at -y, with the odd ones diagonal.
    // The lean is strict: 5 against 10 is not below half and stays diagonal, 4.9 is and becomes
    // straight. A zero step fails both comparisons and falls to diagonal 1.
    const FOctantCase Cases[] = {
        {{10.0, 5.0, 0.0}, 1},   {{10.0, 4.9, 0.0}, 0},   {{0.0, 0.0, 0.0}, 1},    {{-10.0, 4.9, 0.0}, 4},
        {{4.9, 10.0, 0.0}, 2},   {{-4.9, -10.0, 0.0}, 6}, {{-10.0, 10.0, 0.0}, 3}, {{-10.0, -10.0, 0.0}, 5},
        {{10.0, -10.0, 0.0}, 7}, {{0.0, -1.0, 0.0}, 6},
    };
    const FVector From(123.0, -456.0, 7.0);
    for (const FOctantCase& Case : Cases)
    {
        EXPECT_EQ(Traffic->GetCityOctantBetween(From, From + Case.Delta), Case.Expected)
            << Case.Delta.X << "," << Case.Delta.Y;
    }
    // A city turned a quarter (local x along world y) and stretched twice along its local y:
    // the world step (-10, 20) is (20, 10) in the city, (20, 5) once the stretch is undone.
    Traffic->CityTransform = FTransform(FRotator(0.0, 90.0, 0.0), FVector(500.0, 0.0, 0.0), FVector(1.0, 1.0, 1.0));
    // (20, 10) sits exactly on the half and is diagonal; with the stretch undone, (20, 5) falls
    // below it and is straight. The city's translation has no effect, since only the difference of
    // the points counts.
    EXPECT_EQ(Traffic->GetCityOctantBetween(From, From + FVector(-10.0, 20.0, 0.0)), 1);
    Traffic->CityTransform = FTransform(FRotator(0.0, 90.0, 0.0), FVector(500.0, 0.0, 0.0), FVector(1.0, 2.0, 1.0));
    EXPECT_EQ(Traffic->GetCityOctantBetween(From, From + FVector(-10.0, 20.0, 0.0)), 0);
}

TEST_F(VertigyroTrafficPeopleQueriesTest, NearestAgentWithCodesSkipsWhomTheProgramsCannotSee)
{
    const FVector Here = Asker->GetActorLocation();
    // Three decoys stand closer than any valid criminal, at 100, 110 and 120 cm. Each fails for a
    // single reason: the unseen attribute, the cleared Present attribute, or a behavior that isn't
    // running.
    AStillPerson* const HiddenCriminal = Spawn(Here + FVector(100.0, 0.0, 0.0), EVertigyroPersonState::Robber);
    HiddenCriminal->Person.Attributes[Attribute::UnseenAsCriminal] = 1;
    AStillPerson* const Absent = Spawn(Here + FVector(110.0, 0.0, 0.0), EVertigyroPersonState::Mugger);
    Absent->Person.Attributes[Attribute::Present] = 0;
    AStillPerson* const Idle = Spawn(Here + FVector(120.0, 0.0, 0.0), EVertigyroPersonState::Arsonist);
    Idle->bBehaviorRunning = false;
    // |dx| + |dy| + |dz| = 300 both: the first listed wins.
    AStillPerson* const Criminal = Spawn(Here + FVector(0.0, 200.0, 100.0), EVertigyroPersonState::Burglar);
    AStillPerson* const Twin = Spawn(Here + FVector(300.0, 0.0, 0.0), EVertigyroPersonState::Robber);
    AStillPerson* const Cop = Spawn(Here + FVector(0.0, -700.0, 0.0), EVertigyroPersonState::FootCop);
    AStillPerson* const Patient = Spawn(Here + FVector(-900.0, 0.0, 0.0), EVertigyroPersonState::MedevacPatient);
    (void)Twin;

    // A -2 leaves that code out of the search, so the first calls filter by group alone and the
    // next by state alone.
    EXPECT_EQ(Traffic->FindNearestAgentWithCodes(Asker, CriminalGroup, -2), Criminal);
    EXPECT_EQ(Traffic->FindNearestAgentWithCodes(Asker, PoliceGroup, -2), Cop);
    EXPECT_EQ(Traffic->FindNearestAgentWithCodes(Asker, -2, EVertigyroPersonState::MedevacPatient), Patient);
    EXPECT_EQ(Traffic->FindNearestAgentWithCodes(Asker, -2, EVertigyroPersonState::Robber), HiddenCriminal)
        << "only a criminal search looks at attribute 23";
    EXPECT_EQ(Traffic->FindNearestAgentWithCodes(Asker, -2, EVertigyroPersonState::Ambient), nullptr)
        << "the asker itself is skipped";
    // The foot cop matches the group but not the state, so a match on the group alone isn't enough
    // when both codes are given.
    EXPECT_EQ(Traffic->FindNearestAgentWithCodes(Asker, PoliceGroup, EVertigyroPersonState::AerialCop), nullptr);
}

// The scans keep their own copy of where people stand: it must follow every move, a person carried
// along, one leaving the traffic, and any change of the list.
TEST_F(VertigyroTrafficPeopleQueriesTest, ScansSeePeopleWhereTheyStandNow)
{
    const FVector Here = Asker->GetActorLocation();
    // Walker, Other and the asker share the Ambient state, so this answer depends on distance and
    // list membership alone.
    const auto Nearest = [&] { return Traffic->FindNearestAgentWithCodes(Asker, -2, EVertigyroPersonState::Ambient); };
    AStillPerson* const Walker = Spawn(Here + FVector(300.0, 0.0, 0.0), EVertigyroPersonState::Ambient);
    AStillPerson* const Other = Spawn(Here + FVector(600.0, 0.0, 0.0), EVertigyroPersonState::Ambient);
    EXPECT_EQ(Nearest(), Walker);
    EXPECT_EQ(Traffic->FindNearestActiveAgent(Asker, Here + FVector(600.0, 0.0, 0.0), 50.0f), Other);

    Other->SetActorLocation(Here + FVector(100.0, 0.0, 0.0));
    EXPECT_EQ(Nearest(), Other) << "a move after a scan";
    EXPECT_EQ(Traffic->FindNearestActiveAgent(Asker, Here + FVector(600.0, 0.0, 0.0), 50.0f), nullptr);

    // The carrier is a vehicle and therefore not in the scanned list; only its passenger can be
    // found.
    AStillPerson* const Carrier =
        Spawn(Here + FVector(900.0, 0.0, 0.0), EVertigyroPersonState::Ambient, EVertigyroGroundAgentKind::Vehicle);
    Walker->GetRootComponent()->AttachToComponent(Carrier->GetRootComponent(),
                                                  FAttachmentTransformRules::KeepWorldTransform);
    // The carrier goes from 900 to 650, which takes the attached walker from 300 to 50 without any
    // call on the walker itself. A copy refreshed only by a person's own moves would still hold
    // 300.
    Carrier->SetActorLocation(Here + FVector(650.0, 0.0, 0.0));
    EXPECT_EQ(Traffic->FindNearestActiveAgent(Asker, Here + FVector(50.0, 0.0, 0.0), 10.0f), Walker)
        << "carried 250 cm along by its carrier's move";

    // The walker loses its owner but stays in the list. Its later move must still reach the scan,
    // or the stale place at 50 cm would beat Other at 100.
    Walker->SetOwner(nullptr);
    Walker->GetRootComponent()->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    Walker->SetActorLocation(Here + FVector(0.0, 0.0, 5000.0));
    EXPECT_EQ(Nearest(), Other) << "moved away after leaving the traffic";

    // Assigning the list directly drops the walker and names Other twice, so both entries have to
    // follow one person's move. An entry left at 100 cm would wrongly beat the newcomer at 700.
    Traffic->PedestrianAgents = {Other, Asker, Other};
    EXPECT_EQ(Nearest(), Other) << "a changed list";
    Other->SetActorLocation(Here + FVector(0.0, 0.0, 5000.0));
    AStillPerson* const Newcomer = Spawn(Here + FVector(700.0, 0.0, 0.0), EVertigyroPersonState::Ambient);
    EXPECT_EQ(Nearest(), Newcomer) << "a person listed twice moved away";
    Other->SetActorLocation(Here + FVector(0.0, -20.0, 0.0));
    EXPECT_EQ(Nearest(), Other);
    // Erasing the first entry shifts the remaining ones, so a person's remembered index is no
    // longer right. Other's last entry must still be updated, or its old place 20 cm away would
    // win.
    Traffic->PedestrianAgents.erase(Traffic->PedestrianAgents.begin());
    Other->SetActorLocation(Here + FVector(0.0, 0.0, 5000.0));
    EXPECT_EQ(Nearest(), Newcomer) << "the list's last copy of the person moved away";
}

TEST_F(VertigyroTrafficPeopleQueriesTest, ServiceVehiclesAreUnitsOutOnDutyOrRobberCars)
{
    const FVector Here = Asker->GetActorLocation();
    AStillPerson* const Parked =
        Spawn(Here + FVector(50.0, 0.0, 0.0), EVertigyroPersonState::Ambient, EVertigyroGroundAgentKind::Vehicle);
    AStillPerson* const Far =
        Spawn(Here + FVector(900.0, 0.0, 0.0), EVertigyroPersonState::Ambient, EVertigyroGroundAgentKind::Vehicle);
    AStillPerson* const Near =
        Spawn(Here + FVector(0.0, 400.0, 0.0), EVertigyroPersonState::Ambient, EVertigyroGroundAgentKind::Vehicle);
    AStillPerson* const Robber =
        Spawn(Here + FVector(0.0, 0.0, 30.0), EVertigyroPersonState::Ambient, EVertigyroGroundAgentKind::Vehicle);
    std::vector<FVertigyroStationUnit>& Ambulances = Traffic->StationUnits[2];
    ASSERT_GE(Ambulances.size(), 3u);
    // The free unit is the closest ambulance at 50 cm but isn't on duty. The returning one at 400
    // beats the one on scene at 900.
    Ambulances[0].Vehicle = Parked;
    Ambulances[0].State = EVertigyroDispatchUnitState::Free;
    Ambulances[1].Vehicle = Far;
    Ambulances[1].State = EVertigyroDispatchUnitState::OnScene;
    Ambulances[2].Vehicle = Near;
    Ambulances[2].State = EVertigyroDispatchUnitState::Returning;
    // Robber cars form a list of their own, reached through kind 3. This one is only 30 cm away,
    // yet must not turn up in a search for ambulances.
    Traffic->RobberCars = {Robber};

    EXPECT_EQ(Traffic->FindNearestServiceVehicle(Here, 2), Near);
    EXPECT_EQ(Traffic->FindNearestServiceVehicle(Here, 1), nullptr);
    EXPECT_EQ(Traffic->FindNearestServiceVehicle(Here, 3), Robber);
    EXPECT_EQ(Traffic->FindNearestServiceVehicle(Here, 4), nullptr);
    EXPECT_EQ(Traffic->FindNearestServiceVehicle(Here, -1), nullptr);
    // With the nearest vehicle destroyed while its unit still has the Returning state, the search
    // has to move on to the next one on duty.
    Near->Destroy();
    EXPECT_EQ(Traffic->FindNearestServiceVehicle(Here, 2), Far);
}

TEST_F(VertigyroTrafficPeopleQueriesTest, CrowdProbeCountsCalmPeopleButAnswersOnlyForAnAgitatedCrowd)
{
    // The range is a square measured in tiles: Near is one tile off on both axes, Edge sits on the
    // corner two tiles off on both, and the third rioter, three tiles east, is outside radius 2.
    AStillPerson* const Near = Spawn(TileCentre(41, 39), EVertigyroPersonState::Rioter);
    AStillPerson* const Edge = Spawn(TileCentre(38, 42), EVertigyroPersonState::Rioter);
    Spawn(TileCentre(43, 40), EVertigyroPersonState::Rioter);
    int32 Count = -1;
    int32 Mean = -1;
    FVector Centre;
    EXPECT_FALSE(Traffic->ProbeCrowdNearAgent(Asker, -1, Count, Mean, Centre));
    EXPECT_EQ(Count, 0);

    EXPECT_FALSE(Traffic->ProbeCrowdNearAgent(Asker, 2, Count, Mean, Centre));
    EXPECT_EQ(Count, 2) << "a calm crowd is still counted";
    EXPECT_EQ(Mean, 0);
    EXPECT_EQ(Centre, FVector::ZeroVector);

    // A sum of 7 over two people gives a mean of 3. The centre is the plain average of both
    // positions, not weighted by agitation as in the event crowd below.
    Near->Person.Attributes[Attribute::Agitation] = 4;
    Edge->Person.Attributes[Attribute::Agitation] = 3;
    EXPECT_TRUE(Traffic->ProbeCrowdNearAgent(Asker, 2, Count, Mean, Centre));
    EXPECT_EQ(Count, 2);
    EXPECT_EQ(Mean, 3) << "7 / 2 by integer division";
    EXPECT_EQ(Centre, (Near->GetActorLocation() + Edge->GetActorLocation()) / 2.0);
}

TEST_F(VertigyroTrafficPeopleQueriesTest, TheCrowdCentreWeighsTheEventsRiotersByAgitationAndTurnsAGetUpToIt)
{
    FVector Centre;
    EXPECT_FALSE(Traffic->GetEventCrowdCentre(-1, nullptr, Centre));
    EXPECT_FALSE(Traffic->GetEventCrowdCentre(3, nullptr, Centre)) << "no rioters";
    const auto Rioter = [this](const FVector& Location, int32 EventId, int32 Agitation)
    {
        AStillPerson* const Person = Spawn(Location, EVertigyroPersonState::Rioter);
        Person->MissionEventId = EventId;
        Person->Person.Attributes[Attribute::Agitation] = static_cast<int16>(Agitation);
        return Person;
    };
    AStillPerson* const Calm = Rioter(TileCentre(40, 44), 3, 0);
    Rioter(TileCentre(44, 44), 3, 3);
    Rioter(TileCentre(10, 10), 8, 9);
    Spawn(TileCentre(30, 30), EVertigyroPersonState::Ambient)->MissionEventId = 3;
    ASSERT_TRUE(Traffic->GetEventCrowdCentre(3, nullptr, Centre));
    // The calm rioter weighs 1 and the agitated one 3, so X = (-9400 - 3 * 7800) / 4 = -8200.
    // Counting the rioter of event 8 or the ambient person would pull the centre away from this.
    const FVector Expected = (TileCentre(40, 44) * 1.0 + TileCentre(44, 44) * 3.0) / 4.0;
    EXPECT_NEAR(Centre.X, Expected.X, 1e-6) << "weights at least 1; other events and non-rioters left out";
    EXPECT_NEAR(Centre.Y, Expected.Y, 1e-6);
    ASSERT_TRUE(Traffic->GetEventCrowdCentre(3, Calm, Centre));
    EXPECT_NEAR(Centre.X, TileCentre(44, 44).X, 1e-6) << "the asking rioter is left out";

    // A rioter getting up south of its crowd faces north, toward it.
    AStillPerson* const Thrown = Rioter(TileCentre(42, 48), 3, 5);
    Thrown->LastAppliedFacing = 4;
    // The start value 0 differs from the expected direction, so a 2 afterwards can only come from
    // getting up. From tile (42, 48) the centre lies 400 cm along x and 1600 along y, which is
    // direction 2.
    Thrown->Person.Attributes[Attribute::Facing] = 0;
    Thrown->EndKnockdown(true);
    int32 Toward = -1;
    ASSERT_TRUE(Thrown->GetDirectionToPoint(Expected, Toward));
    EXPECT_EQ(Thrown->Person.Attributes[Attribute::Facing], Toward);
    EXPECT_EQ(Toward, 2);
    EXPECT_EQ(Thrown->LastAppliedFacing, -1);
}
