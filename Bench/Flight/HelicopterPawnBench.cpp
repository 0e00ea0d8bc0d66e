// A city start without an original install: 13 helicopters spawned (construction and BeginPlay),
// then 1,000 world frames at 60 Hz with one of them possessed by the player. Reported as
// "ms_per_spawn" and "us_per_pawn_tick" (the whole world frame shared among the pawns). Targets:
// under 2 ms per spawn and 10 us per pawn-tick.

#include "Engine/World/WorldTestFixture.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "World/GameFramework/PlayerController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr int PawnCount = 13;
constexpr int Frames = 1000;
constexpr float FrameSeconds = 1.0f / 60.0f;

double SecondsSince(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_HelicopterCityStartAndFrames(benchmark::State& State)
{
    double SpawnSeconds = 0.0;
    double TickSeconds = 0.0;
    int64 Runs = 0;
    for (auto _ : State)
    {
        FTestWorld World;
        std::vector<AVertigyroHelicopterPawn*> Pawns;
        const auto SpawnStart = std::chrono::steady_clock::now();
        for (int Index = 0; Index < PawnCount; ++Index)
        {
            Pawns.push_back(World->SpawnActor<AVertigyroHelicopterPawn>());
        }
        SpawnSeconds += SecondsSince(SpawnStart);
        World->SpawnActor<APlayerController>()->Possess(Pawns.front());
        const auto TickStart = std::chrono::steady_clock::now();
        World.Tick(Frames, FrameSeconds);
        TickSeconds += SecondsSince(TickStart);
        benchmark::DoNotOptimize(Pawns.back()->bIsLanded);
        ++Runs;
    }
    State.counters["ms_per_spawn"] = SpawnSeconds * 1e3 / static_cast<double>(Runs * PawnCount);
    State.counters["us_per_pawn_tick"] = TickSeconds * 1e6 / static_cast<double>(Runs * PawnCount * Frames);
}
} // namespace

BENCHMARK(BM_HelicopterCityStartAndFrames)->Unit(benchmark::kMillisecond)->Iterations(5);
