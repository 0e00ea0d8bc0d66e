/*
 * Drives a traffic actor by hand, without a city, and checks what a pass leaves behind in the
 * agents, the counters and the vehicle states. Tests call either the whole tick or one of its
 * steps, so a failure points at a narrow rule. Agents reach the traffic through two lists of weak
 * pointers, while vehicle states sit in a map keyed by the agent. Inside a test the order of calls
 * matters, as later steps build on the timers and lists that earlier ones left.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Engine/World/WorldTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using ERule = EVertigyroTrafficTickRule;

class VertigyroTrafficTickTest : public testing::Test
{
protected:
    // World comes before Traffic because members are initialised in the order they are declared,
    // and the initialiser of Traffic spawns into it.
    FTestWorld World;
    // A traffic actor without a city, ticked by hand.
    AVertigyroTrafficSystemActor* Traffic = [this]
    {
        AVertigyroTrafficSystemActor* const Actor = World->SpawnActor<AVertigyroTrafficSystemActor>();
        // With its own tick off, a World.Tick in a test ages the actors without also running the
        // traffic.
        Actor->SetActorTickEnabled(false);
        return Actor;
    }();

    // An agent of the traffic that stands still unless the test moves it.
    AVertigyroGroundAgent* Spawn(EVertigyroGroundAgentKind Kind, const FVector& Location)
    {
        FActorSpawnParameters Parameters;
        Parameters.Owner = Traffic;
        AVertigyroGroundAgent* const Agent = World->SpawnActor<AVertigyroGroundAgent>(
            AVertigyroGroundAgent::StaticClass(), Location, FRotator::ZeroRotator, Parameters);
        Agent->ConfigureAgent(Kind, "", "", 300.0f);
        Agent->SetActorTickEnabled(false);
        (Kind == EVertigyroGroundAgentKind::Vehicle ? Traffic->VehicleAgents : Traffic->PedestrianAgents)
            .push_back(Agent);
        return Agent;
    }
    AVertigyroGroundAgent* Vehicle(const FVector& Location = FVector::ZeroVector)
    {
        return Spawn(EVertigyroGroundAgentKind::Vehicle, Location);
    }
    // The map's index operator adds a default state when the agent has none, so a call can create
    // an entry as well as read one.
    FVertigyroVehicleTrafficState& StateOf(AVertigyroGroundAgent* Agent)
    {
        return Traffic->VehicleStates[TWeakObjectPtr<AVertigyroGroundAgent>(Agent)];
    }
};
} // namespace

TEST_F(VertigyroTrafficTickTest, PursuitCheckRunsUntilHeldThenEverySixtyFourthTick)
{
    const auto Checked = [this] { return (Traffic->LastTickRules & static_cast<uint32>(ERule::PursuitCheck)) != 0; };
    Traffic->Tick(0.1f);
    EXPECT_TRUE(Checked());
    EXPECT_EQ(Traffic->PursuitCheckCounter, 0);

    Traffic->bPursuitVehicleHeld = 1;
    // The first tick sees 63 before its increment and skips the check; the second sees 64, a
    // multiple of 64, and runs it, which leaves the counter at 65.
    Traffic->PursuitCheckCounter = 63;
    Traffic->Tick(0.1f);
    EXPECT_FALSE(Checked());
    Traffic->Tick(0.1f);
    EXPECT_TRUE(Checked()) << "the value before the increment was 64";
    EXPECT_EQ(Traffic->PursuitCheckCounter, 65);
    // The check's answer is not stored while one is held.
    EXPECT_TRUE(Traffic->bPursuitVehicleHeld);
}

TEST_F(VertigyroTrafficTickTest, TickResetsEverySpeedScaleAndACityWithoutRoadsHasNothingToDo)
{
    AVertigyroGroundAgent* const Car = Vehicle();
    AVertigyroGroundAgent* const Walker = Spawn(EVertigyroGroundAgentKind::Pedestrian, FVector(50.0, 0.0, 0.0));
    Car->SetSpeedScale(0.0f);
    Walker->SetSpeedScale(0.2f);
    // Its target reached, the route step would lead on, but without road nodes there is nowhere to go.
    Car->SetMoveTarget(FVector(50.0, 0.0, 0.0));
    Traffic->Tick(0.1f);
    EXPECT_EQ(Car->SpeedScale, 1.0f);
    EXPECT_EQ(Walker->SpeedScale, 1.0f);
    // The target is 50 cm off, inside the 90 cm at which a route steps on; with RoadNodes empty
    // the step finds no node and the target is cleared.
    EXPECT_FALSE(Car->HasMoveTarget());
    EXPECT_EQ(Traffic->ActiveVehicleCount, 1);
    EXPECT_EQ(Traffic->ActivePedestrianCount, 1);
}

TEST_F(VertigyroTrafficTickTest, DespawnKeepsEventPostAndHospitalAgentsAndFillsGapsFromTheEnd)
{
    const double Radius = 12.0 * 400.0;
    AVertigyroGroundAgent* const Near = Spawn(EVertigyroGroundAgentKind::Pedestrian, FVector(Radius - 1.0, 0, 0));
    AVertigyroGroundAgent* const Far = Spawn(EVertigyroGroundAgentKind::Pedestrian, FVector(0, Radius + 1.0, 0));
    AVertigyroGroundAgent* const Event = Spawn(EVertigyroGroundAgentKind::Pedestrian, FVector(9e4, 0, 0));
    AVertigyroGroundAgent* const Gone = Spawn(EVertigyroGroundAgentKind::Pedestrian, FVector::ZeroVector);
    AVertigyroGroundAgent* const Hospital = Spawn(EVertigyroGroundAgentKind::Pedestrian, FVector(9e4, 0, 0));
    AVertigyroGroundAgent* const Posted = Spawn(EVertigyroGroundAgentKind::Pedestrian, FVector(9e4, 0, 0));
    AVertigyroGroundAgent* const Lost = Spawn(EVertigyroGroundAgentKind::Pedestrian, FVector(9e4, 0, 0));
    // Each of the three marks alone keeps an agent that stands 90000 cm out; Lost stands there
    // without one and goes.
    Event->MissionEventId = 3;
    Hospital->bHospitalPost = true;
    Posted->PostTarget = Near;
    // Gone stood at the centre, well within the radius, so it leaves the list because its actor is
    // destroyed, not for its distance.
    Gone->Destroy();

    // The centre is raised 5000 cm to show that height is left out: measured in space, Near would
    // be about 6930 cm away and would go.
    Traffic->DespawnDistantAgents(Traffic->PedestrianAgents, FVector(0.0, 0.0, 5000.0));
    // From the end: Lost goes, Gone's place takes Posted, Far's place takes Hospital.
    const std::vector<TWeakObjectPtr<AVertigyroGroundAgent>> Expected = {Near, Hospital, Event, Posted};
    // The list starts as Near, Far, Event, Gone, Hospital, Posted, Lost. Walking from the end
    // means that an agent moved into a gap has already been looked at, so none is skipped; the
    // order of the list is not kept.
    EXPECT_EQ(Traffic->PedestrianAgents, Expected);
    EXPECT_TRUE(Far->IsHidden());
    EXPECT_TRUE(Lost->IsHidden());
    EXPECT_FALSE(Near->IsHidden());
    const TWeakObjectPtr<AVertigyroGroundAgent> Despawned(Far);
    World.Tick(11, 0.1f);
    EXPECT_FALSE(Despawned.IsValid()) << "a despawned agent is gone after its life span";

    // Vehicles go by their own radius, far beyond the pedestrians'.
    AVertigyroGroundAgent* const Car = Vehicle(FVector(Traffic->DespawnRadiusCm - 1.0, 0.0, 0.0));
    AVertigyroGroundAgent* const FarCar = Vehicle(FVector(Traffic->DespawnRadiusCm + 1.0, 0.0, 0.0));
    Traffic->DespawnDistantAgents(Traffic->VehicleAgents, FVector::ZeroVector);
    ASSERT_EQ(Traffic->VehicleAgents.size(), 1u);
    EXPECT_EQ(Traffic->VehicleAgents[0].Get(), Car);
    EXPECT_TRUE(FarCar->IsHidden());
}

TEST_F(VertigyroTrafficTickTest, SpawnThinkStopsAtTheFirstFailureAndCountsTunnelsAgainstTheCap)
{
    // Without a city every vehicle attempt fails: the first ends the think.
    Traffic->SpawnThinkSeconds = 0.05f;
    Traffic->UpdatePopulationAndRoutes(0.04f);
    EXPECT_EQ(Traffic->LastSpawnThinkVehicleAttempts, 0) << "before the interval nothing is tried";
    EXPECT_FLOAT_EQ(Traffic->SpawnThinkSeconds, 0.09f);
    Traffic->UpdatePopulationAndRoutes(0.06f);
    // The timer goes back to zero and the surplus is dropped. The 0.1 s of each later population
    // update in this test is enough for a think of its own.
    EXPECT_EQ(Traffic->SpawnThinkSeconds, 0.0f);
    EXPECT_EQ(Traffic->LastSpawnThinkVehicleAttempts, 1);
    EXPECT_EQ(Traffic->LastSpawnThinkPedestrianCalls, 1);

    // One vehicle inside a tunnel fills a cap of one; its state survives the upkeep's prune.
    AVertigyroGroundAgent* const Hidden = Vehicle();
    Traffic->UpdateVehicleTrafficStates(0.1f);
    StateOf(Hidden).BlockedSeconds = 1.5f;
    Traffic->TunnelTransits.push_back({Hidden, -1, -1, 100.0f, 0.0f});
    Traffic->MaxVehicleAgents = 1;
    Traffic->UpdatePopulationAndRoutes(0.1f);
    // The update takes a vehicle in transit out of VehicleAgents, yet it still counts towards the
    // cap, so no spawn is tried.
    EXPECT_TRUE(Traffic->VehicleAgents.empty());
    EXPECT_EQ(Traffic->LastSpawnThinkVehicleAttempts, 0);
    Traffic->UpdateVehicleTrafficStates(0.1f);
    // The entry is counted before StateOf is used, since StateOf would add a missing one and hide
    // the loss.
    ASSERT_EQ(Traffic->VehicleStates.count(TWeakObjectPtr<AVertigyroGroundAgent>(Hidden)), 1u);
    // Had the upkeep still worked on the hidden vehicle, its 1.5 s would have fallen to 1.3, as it
    // has no move target.
    EXPECT_EQ(StateOf(Hidden).BlockedSeconds, 1.5f);

    // Pedestrians: under both caps, where event persons do not count against the ambient one.
    Traffic->OriginalAmbientRandomCap = 1;
    Spawn(EVertigyroGroundAgentKind::Pedestrian, FVector::ZeroVector)->MissionEventId = 4;
    Traffic->UpdatePopulationAndRoutes(0.1f);
    EXPECT_EQ(Traffic->LastSpawnThinkPedestrianCalls, 1);
    Spawn(EVertigyroGroundAgentKind::Pedestrian, FVector::ZeroVector);
    Traffic->UpdatePopulationAndRoutes(0.1f);
    EXPECT_EQ(Traffic->LastSpawnThinkPedestrianCalls, 0);
    Traffic->OriginalAmbientRandomCap = 55;
    // With room under the ambient cap, the two pedestrians fill the total cap of 2, where the
    // event person counts as well.
    Traffic->MaxPedestrianAgents = 2;
    Traffic->UpdatePopulationAndRoutes(0.1f);
    EXPECT_EQ(Traffic->LastSpawnThinkPedestrianCalls, 0);
}

TEST_F(VertigyroTrafficTickTest, RoutesStepNearTheTargetAndPortalsWithoutAnExitDestroy)
{
    // A road along x: 0 - 1 - 2, then a lone tunnel portal (3) with nothing beyond.
    for (int32 Index = 0; Index < 4; ++Index)
    {
        FVertigyroTrafficNode Node;
        Node.TileX = 10 + Index;
        Node.TileY = 20;
        Node.BuildingCode = Index == 3 ? 64 : 29;
        Node.LocalPosition = FVector(Index * 400.0, 0.0, 0.0);
        Node.WorldPosition = Node.LocalPosition;
        // The neighbours come out as -1 for the first node and 4 for the last, so the two ends get
        // their links again below.
        Node.Links = {Index - 1, Index + 1};
        Traffic->RoadNodes.push_back(Node);
    }
    Traffic->RoadNodes[0].Links = {1};
    Traffic->RoadNodes[3].Links = {2};
    const auto Place = [this](const FVector& Location, int32 Target, int32 Previous, const FVector& MoveTarget)
    {
        AVertigyroGroundAgent* const Car = Vehicle(Location);
        Car->RouteTargetNode = Target;
        Car->RoutePreviousNode = Previous;
        Car->SetMoveTarget(MoveTarget);
        return Car;
    };
    // The target lies at 400 cm, so from 310 it is 90 cm away and the route steps on; from 300 it
    // is 100 cm away and the route stays.
    AVertigyroGroundAgent* const Arriving = Place(FVector(310.0, 0.0, 0.0), 1, 0, FVector(400.0, 0.0, 0.0));
    AVertigyroGroundAgent* const OnTheWay = Place(FVector(300.0, 0.0, 0.0), 1, 0, FVector(400.0, 0.0, 0.0));
    // AtPortal is 100 cm past the portal at 1200 and Through 321 cm, just over the 320 cm that 0.8
    // of a tile makes. Both carry the origin as move target, too far off to count as reached.
    AVertigyroGroundAgent* const AtPortal = Place(FVector(1300.0, 0.0, 0.0), 3, 2, FVector(0.0, 0.0, 0.0));
    AVertigyroGroundAgent* const Through = Place(FVector(1200.0 + 321.0, 0.0, 0.0), 3, 2, FVector::ZeroVector);

    const TWeakObjectPtr<AVertigyroGroundAgent> ThroughWeak(Through);
    Traffic->UpdatePopulationAndRoutes(0.01f);
    EXPECT_EQ(Arriving->RouteTargetNode, 2) << "within 90 cm the route takes its next step";
    EXPECT_EQ(OnTheWay->RouteTargetNode, 1);
    EXPECT_EQ(AtPortal->MoveTarget, Traffic->GetVehicleTargetPoint(Traffic->RoadNodes, 3, 2, -1, -1));
    EXPECT_FALSE(ThroughWeak.IsValid()) << "0.8 tile past a portal without an exit";
    EXPECT_EQ(Traffic->PortalWithoutExitDestroyCount, 1);
}

TEST_F(VertigyroTrafficTickTest, UpkeepFloorsTimersMeasuresSpeedAndPrunesLostVehicles)
{
    AVertigyroGroundAgent* const Car = Vehicle();
    Car->SetMoveTarget(FVector(5000.0, 0.0, 0.0));
    Traffic->UpdateVehicleTrafficStates(0.5f);
    FVertigyroVehicleTrafficState& State = StateOf(Car);
    EXPECT_TRUE(State.bHasLastLocation);
    EXPECT_EQ(State.BlockedSeconds, 0.0f) << "the first upkeep only records";
    EXPECT_EQ(State.ClaimEventId, -1);

    // Apart from the cooldown, each timer set here is shorter than the 0.5 s step and must not go
    // below 0. The bypass running out is what lifts the rejoin from 0.1 s to its full length.
    State.bHeldAtLight = 1;
    State.CollisionMemorySeconds = 0.2f;
    State.RecoveryCooldownSeconds = 3.0f;
    State.LightGraceSeconds = 0.1f;
    State.BypassSecondsLeft = 0.3f;
    State.RejoinSecondsLeft = 0.1f;
    State.IntersectionCommitSeconds = 0.4f;
    Traffic->UpdateVehicleTrafficStates(0.5f);
    EXPECT_FALSE(State.bHeldAtLight);
    EXPECT_EQ(State.CollisionMemorySeconds, 0.0f);
    EXPECT_EQ(State.RecoveryCooldownSeconds, 2.5f);
    EXPECT_EQ(State.LightGraceSeconds, 0.0f);
    EXPECT_EQ(State.BypassSecondsLeft, 0.0f);
    EXPECT_EQ(State.RejoinSecondsLeft, Traffic->VehicleRecoveryRejoinDurationSeconds) << "a bypass just ended";
    EXPECT_EQ(State.IntersectionCommitSeconds, 0.0f);
    EXPECT_EQ(State.BlockedSeconds, 0.5f) << "standing with a move target";

    Traffic->UpdateVehicleTrafficStates(0.5f);
    EXPECT_EQ(State.RejoinSecondsLeft, Traffic->VehicleRecoveryRejoinDurationSeconds - 0.5f)
        << "only the tick the bypass ends raises the rejoin";
    EXPECT_EQ(State.BlockedSeconds, 1.0f);
    // 30 cm in 0.2 s is 150 cm/s, over the 45 cm/s threshold: the blocked time decays twice as fast.
    Car->SetActorLocation(FVector(30.0, 0.0, 0.0));
    Traffic->UpdateVehicleTrafficStates(0.2f);
    EXPECT_FLOAT_EQ(State.BlockedSeconds, 0.6f);
    Car->SetActorLocation(FVector(38.0, 0.0, 0.0));
    Traffic->UpdateVehicleTrafficStates(0.2f);
    EXPECT_FLOAT_EQ(State.BlockedSeconds, 0.8f) << "40 cm/s counts as blocked";
    // Without a frame time the agent's velocity is the speed.
    Car->Velocity = FVector(0.0, 100.0, 0.0);
    Traffic->UpdateVehicleTrafficStates(0.0f);
    EXPECT_FLOAT_EQ(State.BlockedSeconds, 0.8f);
    Car->ClearMoveTarget();
    Traffic->UpdateVehicleTrafficStates(0.1f);
    // The vehicle has not moved since the last upkeep, yet the time falls by twice 0.1 s, as
    // standing counts only with a target.
    EXPECT_FLOAT_EQ(State.BlockedSeconds, 0.6f) << "without a move target nothing is blocked";
    EXPECT_EQ(State.LastLocation, FVector(38.0, 0.0, 0.0));

    // A vehicle gone from the world, and one that is not the traffic's, lose their states.
    AVertigyroGroundAgent* const Stranger = World->SpawnActor<AVertigyroGroundAgent>();
    Stranger->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 300.0f);
    StateOf(Stranger);
    Traffic->VehicleAgents.clear();
    Car->Destroy();
    // This erases the entry State refers to, so State must not be read after it.
    Traffic->UpdateVehicleTrafficStates(0.1f);
    EXPECT_TRUE(Traffic->VehicleStates.empty());
}
