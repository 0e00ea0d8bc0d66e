// Ground agents moving on the fixture city after its traffic rebuild: 1,400 pedestrians walking
// the pavements beside its buildings and 600 vehicles driving its roads and bridge deck, 600 frames
// of their own tick with the figures' animation off. Reported as microseconds per agent-frame for
// each kind, and the allocations of the frames after the first two.

#include "Support/CountingAllocator.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
// Ticks a crowd of pedestrians and vehicles by hand on a small generated city and reports the cost
// of each kind apart. FMovementCity builds the city and the road graph, then SpawnWalkers and
// SpawnVehicles place agents on nodes that have links. Each frame ticks all walkers, then all
// vehicles, and only then calls Retarget, so choosing new targets never enters the timing or the
// allocation count. IsReady has to hold before anything is spawned.
constexpr int32 PedestrianCount = 1400;
constexpr int32 VehicleCount = 600;
constexpr int32 FrameCount = 600;
constexpr int32 WarmUpFrames = 2;
constexpr float FrameSeconds = 1.0f / 60.0f;
// From a road's centre line to the pavement beside the next tile's building.
constexpr double PavementOffsetCm = 165.0;

struct FWalker
{
    AVertigyroGroundAgent* Agent = nullptr;
    FVector Ends[2];
    // Index into Ends of the point being walked to. It starts at 1 because the walker is spawned
    // at Ends[0].
    int32 Heading = 1;
};

// Owns the world and the lists of agents in it. The raw pointers refer to actors spawned in World,
// so they are good only as long as this object lives.
class FMovementCity
{
public:
    FMovementCity()
    {
        const std::string Root = Folder.File("Original");
        City = SpawnRebuiltCityActor(*World.World, WriteFixtureCity(Root), Root);
        Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
        Traffic->SourceCityActor = City;
        Traffic->RebuildSpawnData();
        World->BeginPlay();
        for (int32 Node = 0; Node < static_cast<int32>(Traffic->RoadNodes.size()); ++Node)
        {
            // Spawning takes Links.front(), which needs at least one link, so isolated nodes are
            // left out here.
            if (!Traffic->RoadNodes[Node].Links.empty())
            {
                LinkedNodes.push_back(Node);
            }
        }
        // The bridge's pieces first, so some vehicles cross the deck.
        std::stable_partition(LinkedNodes.begin(), LinkedNodes.end(),
                              [this](int32 Node)
                              { return Traffic->RoadNodes[Node].BuildingCode == FixtureCity::BridgeCode; });
    }

    // An empty LinkedNodes would make the spawners take a remainder by zero, so the benchmark
    // checks this first.
    bool IsReady() const { return City && City->LastLoadError.empty() && !LinkedNodes.empty(); }

    // Makes one agent of either kind, owned by the traffic actor, with the figure switches off
    // before ConfigureAgent runs. It has no move target yet; the caller sets one.
    AVertigyroGroundAgent* Spawn(EVertigyroGroundAgentKind Kind, const FVector& Location, float Speed)
    {
        FActorSpawnParameters Parameters;
        Parameters.Owner = Traffic;
        AVertigyroGroundAgent* Agent = World->SpawnActor<AVertigyroGroundAgent>(
            AVertigyroGroundAgent::StaticClass(), Location, FRotator::ZeroRotator, Parameters);
        Agent->bUseOriginalFigures = false;
        Agent->bEnableJankyAnimation = false;
        Agent->ConfigureAgent(Kind, "", "", Speed);
        // The bench ticks each kind itself.
        Agent->SetActorTickEnabled(false);
        Agent->SnapToGroundImmediate();
        return Agent;
    }

    void SpawnWalkers()
    {
        for (int32 Index = 0; Index < PedestrianCount; ++Index)
        {
            // Indices wrap round the nodes. With 500 linked nodes, walkers 0, 500 and 1000 all
            // start at node 0, and Index / 500 puts them 0, 50 and 100 cm back along the street.
            const FVertigyroTrafficNode& From = Traffic->RoadNodes[LinkedNodes[Index % LinkedNodes.size()]];
            const FVertigyroTrafficNode& To = Traffic->RoadNodes[From.Links.front()];
            const FVector Along = (To.WorldPosition - From.WorldPosition).GetSafeNormal2D();
            const double Side = Index % 2 == 0 ? PavementOffsetCm : -PavementOffsetCm;
            // Walkers sharing a street start a little apart.
            const double Behind = -50.0 * static_cast<double>(Index / LinkedNodes.size());
            // Swapping X and Y and negating one turns the street's direction a quarter turn. For a
            // street along (1, 0) the sideways part is (0, 165) for even walkers and (0, -165) for
            // odd ones. Both ends get the same offset, so the path stays parallel to the road.
            const FVector Offset = FVector(-Along.Y, Along.X, 0.0) * Side + Along * Behind;
            FWalker Walker;
            Walker.Ends[0] = From.WorldPosition + Offset;
            Walker.Ends[1] = To.WorldPosition + Offset;
            // The remainder by five spreads the speeds over 130, 160, 190, 220 and 250.
            Walker.Agent = Spawn(EVertigyroGroundAgentKind::Pedestrian, Walker.Ends[0] + FVector(0.0, 0.0, 40.0),
                                 130.0f + static_cast<float>(Index % 5) * 30.0f);
            Walker.Agent->SetMoveTarget(Walker.Ends[1]);
            Walkers.push_back(Walker);
        }
    }

    void SpawnVehicles()
    {
        for (int32 Index = 0; Index < VehicleCount; ++Index)
        {
            // Taken from the front of the list, where the bridge's nodes were moved, so the deck
            // gets its vehicles first.
            const int32 Node = LinkedNodes[Index % LinkedNodes.size()];
            const FVertigyroTrafficNode& From = Traffic->RoadNodes[Node];
            AVertigyroGroundAgent* Vehicle =
                Spawn(EVertigyroGroundAgentKind::Vehicle, From.WorldPosition + FVector(0.0, 0.0, 40.0), 900.0f);
            // Retarget needs both ends of the current stretch: the node left behind and the node
            // ahead.
            Vehicle->RoutePreviousNode = Node;
            Vehicle->RouteTargetNode = From.Links.front();
            Vehicle->SetMoveTarget(Traffic->RoadNodes[Vehicle->RouteTargetNode].WorldPosition);
            Vehicles.push_back(Vehicle);
        }
    }

    // What the traffic rules would do on arrival, outside the timed ticks.
    void Retarget()
    {
        for (FWalker& Walker : Walkers)
        {
            // An agent without a target counts as arrived. Walkers just swap ends, 1 - Heading
            // turning 1 into 0 and back.
            if (!Walker.Agent->HasMoveTarget())
            {
                Walker.Heading = 1 - Walker.Heading;
                Walker.Agent->SetMoveTarget(Walker.Ends[Walker.Heading]);
            }
        }
        for (AVertigyroGroundAgent* Vehicle : Vehicles)
        {
            if (Vehicle->HasMoveTarget())
            {
                continue;
            }
            const std::vector<int32>& Links = Traffic->RoadNodes[Vehicle->RouteTargetNode].Links;
            // Falls back to the node it came from, so a vehicle turns round at a dead end. Coming
            // from node 4 to a node with links {4, 9} it goes on to 9; with only {4} it returns to
            // 4.
            int32 Next = Vehicle->RoutePreviousNode;
            for (const int32 Link : Links)
            {
                if (Link != Vehicle->RoutePreviousNode)
                {
                    Next = Link;
                    break;
                }
            }
            // The old target must be saved as the previous node before it is overwritten.
            Vehicle->RoutePreviousNode = Vehicle->RouteTargetNode;
            Vehicle->RouteTargetNode = Next;
            Vehicle->SetMoveTarget(Traffic->RoadNodes[Next].WorldPosition);
        }
    }

    // Declared before World, so it is destroyed after it and the city's files outlast the actors.
    FTemporaryFolder Folder;
    FTestWorld World{false};
    AUrbanexCityActor* City = nullptr;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    std::vector<int32> LinkedNodes;
    std::vector<FWalker> Walkers;
    std::vector<AVertigyroGroundAgent*> Vehicles;
};

// AgentOf turns an element of the range into its agent, so the same loop serves both the walker
// structs and the plain vehicle pointers. Returns the wall time of the whole pass in seconds.
template <typename TRange, typename TAgentOf> double TickSeconds(const TRange& Range, TAgentOf AgentOf)
{
    const auto Start = std::chrono::steady_clock::now();
    for (const auto& Each : Range)
    {
        AgentOf(Each)->Tick(FrameSeconds);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_GroundAgentMovement(benchmark::State& State)
{
    for (auto _ : State)
    {
        // Built inside the benchmark loop, so the library's own time column includes making the
        // city and the agents. Only the counters below describe the ticks alone.
        FMovementCity Scene;
        if (!Scene.IsReady())
        {
            State.SkipWithError("the fixture city did not build");
            return;
        }
        Scene.SpawnWalkers();
        Scene.SpawnVehicles();

        const auto WalkerAgent = [](const FWalker& Walker) { return Walker.Agent; };
        const auto VehicleAgent = [](AVertigyroGroundAgent* Vehicle) { return Vehicle; };
        // The first frame only records where the walkers stand; their first sweeps are in the second.
        for (int32 Frame = 0; Frame < WarmUpFrames; ++Frame)
        {
            TickSeconds(Scene.Walkers, WalkerAgent);
            TickSeconds(Scene.Vehicles, VehicleAgent);
            Scene.Retarget();
        }

        double WalkerSeconds = 0.0;
        double VehicleSeconds = 0.0;
        int64 Allocations = 0;
        for (int32 Frame = WarmUpFrames; Frame < FrameCount; ++Frame)
        {
            // Read around both passes, so the total covers pedestrians and vehicles together but
            // leaves out Retarget.
            const int64 Before = GAllocationCount.load();
            WalkerSeconds += TickSeconds(Scene.Walkers, WalkerAgent);
            VehicleSeconds += TickSeconds(Scene.Vehicles, VehicleAgent);
            Allocations += GAllocationCount.load() - Before;
            Scene.Retarget();
        }
        const double Frames = FrameCount - WarmUpFrames;
        // 598 measured frames of 1,400 pedestrians make 837,200 agent-frames, so one second of
        // walker time would show as about 1.19 us.
        State.counters["us_per_pedestrian_frame"] = WalkerSeconds * 1e6 / (Frames * PedestrianCount);
        State.counters["us_per_vehicle_frame"] = VehicleSeconds * 1e6 / (Frames * VehicleCount);
        State.counters["allocations_after_warm_up"] = static_cast<double>(Allocations);
    }
}
} // namespace

BENCHMARK(BM_GroundAgentMovement)->Unit(benchmark::kMillisecond)->Iterations(1);
