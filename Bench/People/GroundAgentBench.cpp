// Spawning and ticking ground agents: 2,000 pedestrians and vehicles in an empty world, then
// 1,000 frames; microseconds and allocations per spawn, microseconds per agent-tick, and the
// allocations of the ticks.

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Support/CountingAllocator.h"
#include "World/GameInstance.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int AgentCount = 2000;
constexpr int FrameCount = 1000;

void BM_GroundAgents(benchmark::State& State)
{
    for (auto _ : State)
    {
        UGameInstance* GameInstance = NewObject<UGameInstance>(nullptr, "BenchGameInstance");
        GameInstance->Init();
        UWorld* World = UWorld::CreateWorld(GameInstance, "BenchMap");
        GameInstance->SetWorld(World);
        World->BeginPlay();

        const int64 AllocationsBeforeSpawns = GAllocationCount.load();
        const auto SpawnStart = std::chrono::steady_clock::now();
        for (int Index = 0; Index < AgentCount; ++Index)
        {
            AVertigyroGroundAgent* Agent = World->SpawnActor<AVertigyroGroundAgent>(
                AVertigyroGroundAgent::StaticClass(), FTransform(FVector(Index * 100.0, 0.0, 0.0)));
            const bool bVehicle = Index % 2 == 1;
            Agent->ConfigureAgent(bVehicle ? EVertigyroGroundAgentKind::Vehicle : EVertigyroGroundAgentKind::Pedestrian,
                                  "", "", bVehicle ? 900.0f : 300.0f);
            Agent->SetMoveTarget(FVector(Index * 100.0, 1000.0, 0.0));
        }
        const double SpawnSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - SpawnStart).count();
        const int64 SpawnAllocations = GAllocationCount.load() - AllocationsBeforeSpawns;

        // The first frame gives each person a place to sweep walls from; the second makes the
        // first sweeps, whose query scratch the thread makes once.
        World->Tick(0.016f);
        World->Tick(0.016f);
        const int64 AllocationsBefore = GAllocationCount.load();
        const auto TickStart = std::chrono::steady_clock::now();
        for (int Frame = 0; Frame < FrameCount; ++Frame)
        {
            World->Tick(0.016f);
        }
        const double TickSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - TickStart).count();
        const int64 TickAllocations = GAllocationCount.load() - AllocationsBefore;

        State.counters["us_per_spawn"] = SpawnSeconds * 1e6 / AgentCount;
        State.counters["allocations_per_spawn"] = static_cast<double>(SpawnAllocations) / AgentCount;
        State.counters["us_per_agent_tick"] = TickSeconds * 1e6 / (static_cast<double>(AgentCount) * FrameCount);
        State.counters["tick_allocations"] = static_cast<double>(TickAllocations);

        World->DestroyWorld();
        GameInstance->SetWorld(nullptr);
        GameInstance->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }
}
} // namespace

BENCHMARK(BM_GroundAgents)->Unit(benchmark::kMillisecond)->Iterations(1);
