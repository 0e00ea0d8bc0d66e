// The fixture city's road graph with 1,000 vehicles spread over its roads: a forced route step for
// every vehicle per tick, a lane guidance point for every vehicle per tick, and the nearest-node
// scan, reported per vehicle and per node in nanoseconds with the allocations they made.
// Targets (release): a route step under 300 ns, a guidance point under 200 ns, the scan under 1 ns
// a node, and no allocation in any of them.
#include "Support/CountingAllocator.h"
#include "Support/PerItemTiming.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int32 VehicleCount = 1000;

struct FRoutesFixture
{
    FTemporaryFolder Folder;
    FTestWorld World{false};
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    std::vector<AVertigyroGroundAgent*> Vehicles;

    FRoutesFixture()
    {
        FFixtureCityOptions Options;
        Options.bWriteMeshFiles = false;
        Options.bWriteBitmaps = false;
        Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
        Traffic->bUseActiveCityActor = false;
        Traffic->CityFile.FilePath = WriteFixtureCity(Folder.File("Original"), Options);
        Traffic->RebuildSpawnData();
        const std::vector<FVertigyroTrafficNode>& Nodes = Traffic->RoadNodes;
        std::mt19937 Random(40);
        std::uniform_int_distribution<size_t> AnyNode(0, Nodes.empty() ? 0 : Nodes.size() - 1);
        for (int32 I = 0; I < VehicleCount && !Nodes.empty(); ++I)
        {
            const int32 From = static_cast<int32>(AnyNode(Random));
            AVertigyroGroundAgent* Vehicle = World->SpawnActor<AVertigyroGroundAgent>(
                Nodes[From].WorldPosition + FVector(60.0, 40.0, 0.0), FRotator::ZeroRotator);
            Vehicle->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 259.0f);
            Vehicle->RouteTargetNode = From;
            Traffic->VehicleAgents.push_back(Vehicle);
            Vehicles.push_back(Vehicle);
        }
        // One untimed step puts every vehicle on a route.
        for (AVertigyroGroundAgent* Vehicle : Vehicles)
        {
            Traffic->AdvanceAgentRoute(Vehicle, Nodes);
        }
    }
};

FRoutesFixture& Fixture()
{
    static FRoutesFixture Built;
    return Built;
}

// Runs Step over every vehicle per iteration: time and allocations per vehicle.
template <typename TStep> void TimePerVehicle(benchmark::State& State, TStep Step)
{
    const std::vector<AVertigyroGroundAgent*>& Vehicles = Fixture().Vehicles;
    State.counters["Vehicles"] = static_cast<double>(Vehicles.size());
    TimePerItem(State, Vehicles, "PerVehicle_ns", 1.0, GAllocationCount, Step);
}

// Argument 0: the original choice at junctions; 1: the modernized one with its straight preference.
void RouteStepPerTick(benchmark::State& State)
{
    AVertigyroTrafficSystemActor& Traffic = *Fixture().Traffic;
    Traffic.TrafficAiMode =
        State.range(0) == 0 ? EVertigyroTrafficAiMode::Original : EVertigyroTrafficAiMode::Modernized;
    TimePerVehicle(State, [&Traffic](AVertigyroGroundAgent* Vehicle)
                   { Traffic.AdvanceAgentRoute(Vehicle, Traffic.RoadNodes); });
}
BENCHMARK(RouteStepPerTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void LaneGuidancePointPerTick(benchmark::State& State)
{
    const AVertigyroTrafficSystemActor& Traffic = *Fixture().Traffic;
    TimePerVehicle(State,
                   [&Traffic](AVertigyroGroundAgent* Vehicle)
                   {
                       FVector Point;
                       float Lateral = 0.0f;
                       bool bAtBend = false;
                       benchmark::DoNotOptimize(Traffic.ComputeLaneGuidancePoint(Vehicle, Point, Lateral, bAtBend));
                       benchmark::DoNotOptimize(Point);
                   });
}
BENCHMARK(LaneGuidancePointPerTick)->Unit(benchmark::kMicrosecond);

void NearestRoadNodeScan(benchmark::State& State)
{
    const std::vector<FVertigyroTrafficNode>& Nodes = Fixture().Traffic->RoadNodes;
    std::mt19937 Random(41);
    std::uniform_real_distribution<double> Across(-25600.0, 25600.0);
    std::vector<FVector> Points;
    for (int32 I = 0; I < 256; ++I)
    {
        Points.emplace_back(Across(Random), Across(Random), 0.0);
    }
    State.counters["Nodes"] = static_cast<double>(Nodes.size());
    TimePerItem(State, Points, "PerNode_ns", static_cast<double>(Nodes.size()), GAllocationCount,
                [&Nodes](const FVector& Point)
                { benchmark::DoNotOptimize(AVertigyroTrafficSystemActor::FindNearestRoadNode(Nodes, Point)); });
}
BENCHMARK(NearestRoadNodeScan)->Unit(benchmark::kMicrosecond);
} // namespace
