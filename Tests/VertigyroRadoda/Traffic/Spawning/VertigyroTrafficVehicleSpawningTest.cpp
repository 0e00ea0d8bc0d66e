/*
 * Checks where the traffic system puts a new vehicle, in what order it takes its random numbers,
 * and what happens to agents whose meshes cannot be loaded. The fixture writes road nodes straight
 * into the actor and seeds its random stream. A test then replays the expected draws on a second
 * stream from the same seed and compares the vehicle as well as the seed both streams end on, so
 * one draw more or fewer in the spawning code fails here. The mesh tests instead load a generated
 * city from a temporary folder.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace
{
constexpr int32 Seed = 1996;

struct FPiece
{
    double X;
    uint8 Code;
    // Indices into RoadNodes, not tiles; they match the order of the pieces only when the node
    // array was empty before Lay.
    std::initializer_list<int32> Links;
};

// Pieces along the x axis at the given distances from the origin, where the focus stands.
class VertigyroTrafficVehicleSpawningTest : public testing::Test
{
protected:
    VertigyroTrafficVehicleSpawningTest()
    {
        // Spawning is deferred so that the switches below are in place before FinishSpawning
        // starts the actor; with them the actor neither spawns by itself nor needs mesh files.
        Traffic = World->SpawnActorDeferred<AVertigyroTrafficSystemActor>(AVertigyroTrafficSystemActor::StaticClass(),
                                                                          FTransform::Identity);
        Traffic->bSpawnOnBeginPlay = false;
        Traffic->bUseActiveCityActor = false;
        Traffic->bRequireOriginalPopulationMeshes = false;
        Traffic->FinishSpawning(FTransform::Identity);
        Traffic->MinSpawnDistanceCm = 1000.0f;
        Traffic->SpawnRadiusCm = 5000.0f;
        // Seeded last, so that draws made while the actor started cannot shift the stream the
        // tests replay.
        Traffic->TrafficRandom.Initialize(Seed);
    }

    // Appends to the nodes already there, so a test that lays a second road clears RoadNodes
    // first. The tiles run 10, 11, 12 and so on whatever the distances are; WorldPosition alone
    // carries the distance from the focus.
    void Lay(std::initializer_list<FPiece> Pieces)
    {
        int32 Index = 0;
        for (const FPiece& Piece : Pieces)
        {
            FVertigyroTrafficNode Node;
            Node.TileX = 10 + Index++;
            Node.TileY = 10;
            Node.BuildingCode = Piece.Code;
            Node.WorldPosition = Node.LocalPosition = FVector(Piece.X, 0.0, 0.0);
            Node.Links.assign(Piece.Links.begin(), Piece.Links.end());
            Traffic->RoadNodes.push_back(Node);
        }
    }

    // Gives null for no vehicle and also for two or more, so a non-null result proves that exactly
    // one was spawned.
    AVertigyroGroundAgent* OnlyVehicle() const
    {
        return Traffic->VehicleAgents.size() == 1 ? Traffic->VehicleAgents[0].Get() : nullptr;
    }

    // Must stay above Traffic: the world has to exist before the constructor body spawns the actor
    // into it.
    FTestWorld World;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
};

// The stream after Draws fractions from the seed.
int32 SeedAfter(int32 Draws)
{
    FRandomStream Twin(Seed);
    for (int32 Draw = 0; Draw < Draws; ++Draw)
    {
        // The value is thrown away; only the step of the seed matters.
        Twin.GetFraction();
    }
    return Twin.GetCurrentSeed();
}
} // namespace

TEST_F(VertigyroTrafficVehicleSpawningTest, NodesOutsideTheRadiusFailAtOnceAfterOneRoundOfDraws)
{
    // Both pieces lie past the 5000 cm radius, so no draw can yield a candidate.
    Lay({{6000.0, 29, {1}}, {7000.0, 29, {0}}});
    EXPECT_FALSE(Traffic->TrySpawnVehicle(FVector::ZeroVector));
    // The spawn gives up after the first 80 draws: going on to a second candidate would leave the
    // seed at 160 draws or more.
    EXPECT_EQ(Traffic->TrafficRandom.GetCurrentSeed(), SeedAfter(80));
    EXPECT_TRUE(Traffic->VehicleAgents.empty());
}

TEST_F(VertigyroTrafficVehicleSpawningTest, AllTooNearTakesTheNearestDrawnNode)
{
    // Two pieces, one nearer, both inside the minimum distance; 80 draws see both.
    Lay({{600.0, 29, {1}}, {300.0, 29, {0}}});
    ASSERT_TRUE(Traffic->TrySpawnVehicle(FVector::ZeroVector));
    ASSERT_NE(OnlyVehicle(), nullptr);
    // The vehicle starts at node 1, 300 cm away, and not at node 0 at 600 cm. Its only link leads
    // to node 0, which becomes the target.
    EXPECT_EQ(OnlyVehicle()->RoutePreviousNode, 1);
    EXPECT_EQ(OnlyVehicle()->RouteTargetNode, 0);
    EXPECT_EQ(OnlyVehicle()->GetOwner(), Traffic) << "agents find their traffic system through the owner";
}

TEST_F(VertigyroTrafficVehicleSpawningTest, TheBandIsInclusiveAndTheDrawsComeInTheirOrder)
{
    // Both band edges qualify; the piece between them would too. The junction (3) gives the
    // next and following choices draws of their own.
    Lay({{1000.0, 29, {3}}, {5000.0, 29, {3}}, {200.0, 29, {3}}, {3000.0, 43, {0, 1, 2}}});
    Traffic->VehicleMeshNames = {"A", "B", "C"};
    // Vehicles never go below 520 cm/s, so the drawn speed shows only above it.
    Traffic->VehicleSpeedCmPerSec = 800.0f;
    FRandomStream Twin(Seed);
    // Replays the search for a start node. A fraction of 0.6 gives 0.6 * 4 = 2.4, so index 2, the
    // piece at 200 cm: it is under the 1000 cm minimum, so the draw is spent and another follows.
    // Indices 0, 1 and 3 end the search.
    int32 Candidate = -1;
    while (Candidate == -1)
    {
        const int32 Index = static_cast<int32>(double(Twin.GetFraction()) * 4);
        Candidate = Index == 2 ? -1 : Index;
    }
    // The real chooser runs on the twin stream, so it uses up as many draws here as in the spawn,
    // whatever that number is. The order of these four statements is the order under test: next
    // node, speed, mesh, following node.
    const int32 Next = Traffic->ChooseNextRoadNode(Traffic->RoadNodes, Candidate, -1, Twin, false);
    // The whole number runs from 36 to 47, so at 800 cm/s the speed falls between about 694 and
    // 906 cm/s, clear of the 520 floor.
    const float Speed = (static_cast<int32>(Twin.GetFraction() * 12) + 36) / 41.5f * Traffic->VehicleSpeedCmPerSec;
    const std::string Mesh = Traffic->VehicleMeshNames[Twin.RandRange(0, 2)];
    const int32 Following = Traffic->ChooseNextRoadNode(Traffic->RoadNodes, Next, Candidate, Twin, false);

    ASSERT_TRUE(Traffic->TrySpawnVehicle(FVector::ZeroVector));
    AVertigyroGroundAgent* const Vehicle = OnlyVehicle();
    ASSERT_NE(Vehicle, nullptr);
    EXPECT_EQ(Vehicle->RoutePreviousNode, Candidate);
    EXPECT_EQ(Vehicle->RouteTargetNode, Next);
    EXPECT_EQ(Vehicle->RouteFollowingNode, Following);
    EXPECT_FLOAT_EQ(Vehicle->MovementSpeedCmPerSec, Speed);
    EXPECT_EQ(Vehicle->MeshTableName, Mesh);
    // Equal seeds show that the spawn took no draws beyond the ones replayed above.
    EXPECT_EQ(Traffic->TrafficRandom.GetCurrentSeed(), Twin.GetCurrentSeed());
    EXPECT_EQ(Vehicle->GetAgentKind(), EVertigyroGroundAgentKind::Vehicle);
}

TEST_F(VertigyroTrafficVehicleSpawningTest, PortalsAndCrowdedLanesAreRejectedForEighteenCandidates)
{
    Lay({{2000.0, 64, {}}});
    EXPECT_FALSE(Traffic->TrySpawnVehicle(FVector::ZeroVector));
    // The portal is the only node and lies within the band, so each of the 18 candidates costs a
    // single draw before its code rules it out.
    EXPECT_EQ(Traffic->TrafficRandom.GetCurrentSeed(), SeedAfter(18)) << "one draw finds the portal each time";

    // A lone piece: no next, so the heading is a random yaw; a vehicle standing on its lane point
    // keeps every candidate out.
    Traffic->RoadNodes.clear();
    Lay({{2000.0, 29, {}}});
    const FVector Lane = Traffic->GetLanePoint(Traffic->RoadNodes, 0, -1, -1, true);
    // Stands 140 cm from the lane point, which is 0.35 of a 400 cm tile and still counts as too
    // close; the 150 cm used further down is just clear of it.
    auto* const Blocker = World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(),
                                                                   FTransform(Lane + FVector(140.0, 0.0, 0.0)));
    // Entered by hand, since the test spawns the blocker itself and not through the traffic
    // system.
    Traffic->VehicleAgents.emplace_back(Blocker);
    Traffic->TrafficRandom.Initialize(Seed);
    EXPECT_FALSE(Traffic->TrySpawnVehicle(FVector::ZeroVector)) << "within 0.35 of a tile";
    EXPECT_EQ(Traffic->VehicleAgents.size(), 1u);

    Blocker->SetActorLocation(Lane + FVector(150.0, 0.0, 0.0));
    Traffic->TrafficRandom.Initialize(Seed);
    // The first fraction picks the lone node and the second becomes the yaw; with no links there
    // is nothing to draw for a next node.
    FRandomStream Twin(Seed);
    Twin.GetFraction();
    const double Yaw = Twin.GetFraction() * 360.0;
    ASSERT_TRUE(Traffic->TrySpawnVehicle(FVector::ZeroVector));
    ASSERT_EQ(Traffic->VehicleAgents.size(), 2u);
    const AVertigyroGroundAgent* const Vehicle = Traffic->VehicleAgents[1].Get();
    // Compared as a normalized difference, so that 359.9999 and -0.0001 degrees count as the same
    // heading.
    EXPECT_NEAR(FRotator::NormalizeAxis(Vehicle->GetActorRotation().Yaw - Yaw), 0.0, 1e-3);
    EXPECT_EQ(Vehicle->RouteTargetNode, 0) << "the route advanced at once finds no way on";
}

TEST(VertigyroTrafficPopulationMeshes, RequiredOriginalMeshesComeFromTheInstallOrTheAgentGoes)
{
    FTemporaryFolder Folder;
    const std::string Root = Folder.File("Original");
    const std::string CityPath = WriteFixtureCity(Root);
    ASSERT_FALSE(CityPath.empty());
    FTestWorld World;
    auto* const Traffic = World->SpawnActorDeferred<AVertigyroTrafficSystemActor>(
        AVertigyroTrafficSystemActor::StaticClass(), FTransform::Identity);
    Traffic->bUseActiveCityActor = false;
    Traffic->CityFile.FilePath = CityPath;
    Traffic->OriginalGameRoot.Path = Root;
    Traffic->FinishSpawning(FTransform::Identity);
    // Relies on the default: this test never sets the switch, and the failing spawns at its end
    // depend on it being on.
    ASSERT_TRUE(Traffic->bRequireOriginalPopulationMeshes);
    ASSERT_FALSE(Traffic->RoadNodes.empty()) << Traffic->LastLoadError;
    // The focus is the position of a road node, so without a minimum distance that node itself can
    // be chosen.
    Traffic->MinSpawnDistanceCm = 0.0f;
    const FVector Focus = Traffic->RoadNodes[0].WorldPosition;

    ASSERT_TRUE(Traffic->TrySpawnVehicle(Focus));
    EXPECT_TRUE(Traffic->VehicleAgents[0]->IsUsingOriginalMesh()) << Traffic->VehicleAgents[0]->LastMeshLoadError;
    // Class 0 is the fixture install's one figure.
    AVertigyroGroundAgent* const Person = Traffic->SpawnPedestrianAt(Focus, -1, 0, 0, 900.0f);
    ASSERT_NE(Person, nullptr);
    EXPECT_TRUE(Person->IsUsingOriginalMesh()) << Person->LastMeshLoadError;

    // An install without the meshes: the agents are destroyed at once and the spawns fail.
    Traffic->ResolvedOriginalGameRoot = Folder.File("Empty");
    EXPECT_FALSE(Traffic->TrySpawnVehicle(Focus));
    EXPECT_EQ(Traffic->SpawnPedestrianAt(Focus, -1, 0, 0, 900.0f), nullptr);
    EXPECT_EQ(Traffic->VehicleAgents.size(), 1u);
    EXPECT_EQ(Traffic->PedestrianAgents.size(), 1u);
    // Counts agents in the world itself, since the traffic lists alone would not reveal one left
    // behind by a failed spawn. Agents already being destroyed may still be iterated and count as
    // 0; the two left are the vehicle and the person from the first half.
    int32 Live = 0;
    for (TActorIterator<AVertigyroGroundAgent> It(World.World); It; ++It)
    {
        Live += (*It)->IsActorBeingDestroyed() ? 0 : 1;
    }
    EXPECT_EQ(Live, 2);
}

TEST(VertigyroTrafficPopulationMeshes, AnInstallSetAfterASearchFoundNoneIsUsedByTheNextSpawn)
{
    FTemporaryFolder Folder;
    const std::string Root = Folder.File("Original");
    const std::string CityPath = WriteFixtureCity(Root);
    ASSERT_FALSE(CityPath.empty());
    FTestWorld World;
    auto* const Traffic = World->SpawnActorDeferred<AVertigyroTrafficSystemActor>(
        AVertigyroTrafficSystemActor::StaticClass(), FTransform::Identity);
    Traffic->bUseActiveCityActor = false;
    Traffic->CityFile.FilePath = CityPath;
    Traffic->OriginalGameRoot.Path = Folder.File("Missing");
    // With meshes optional, the first pedestrian survives without one, and the test can go on to
    // the second spawn.
    Traffic->bRequireOriginalPopulationMeshes = false;
    Traffic->FinishSpawning(FTransform::Identity);
    ASSERT_FALSE(Traffic->RoadNodes.empty()) << Traffic->LastLoadError;
    const FVector Focus = Traffic->RoadNodes[0].WorldPosition;

    const AVertigyroGroundAgent* const Before = Traffic->SpawnPedestrianAt(Focus, -1, 0, 0, 900.0f);
    ASSERT_NE(Before, nullptr);
    EXPECT_FALSE(Before->IsUsingOriginalMesh());
    EXPECT_EQ(Traffic->GetSpawnOriginalGameRoot(), "");

    // Only the setting changes, with no reset or reload, so the next spawn has to search again by
    // itself.
    Traffic->OriginalGameRoot.Path = Root;
    const AVertigyroGroundAgent* const After = Traffic->SpawnPedestrianAt(Focus, -1, 0, 0, 900.0f);
    ASSERT_NE(After, nullptr);
    EXPECT_TRUE(After->IsUsingOriginalMesh()) << After->LastMeshLoadError;
}
