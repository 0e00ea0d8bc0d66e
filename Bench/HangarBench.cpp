// The hangar's shell built with skins from the fixture install: the first time (CellMaterials
// emptied, so the mesh file and the bitmap are read for each of the three cells) and again with
// the skins cached; and the hangar's tick, which tests whether the player's pawn is inside the
// entry trigger. Each reports its time per call: "ms" for the shell, "us" for the tick.
#include "City/Hangar/VertigyroHangar.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/FixtureCityGenerator.h"
#include "Fixtures/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
struct FBenchHangar
{
    FBenchHangar()
    {
        if (WriteFixtureCity(Folder.File("Install"), {true, true, true}).empty())
        {
            std::abort();
        }
        Hangar = World.World->SpawnActorDeferred<AVertigyroHangar>(AVertigyroHangar::StaticClass(), FTransform());
        Hangar->OriginalGameRoot.Path = Folder.File("Install");
        Hangar->FinishSpawning(FTransform());
        APlayerController* const Player = World->SpawnActor<APlayerController>();
        APawn* const Pawn = World->SpawnActor<APawn>(FVector(900.0, 200.0, 100.0), FRotator());
        Player->Possess(Pawn);
    }

    FTemporaryFolder Folder;
    FTestWorld World;
    AVertigyroHangar* Hangar = nullptr;
};

template <typename FBody> void TimePerCall(benchmark::State& State, const char* Counter, double Scale, FBody&& Body)
{
    double TotalSeconds = 0.0;
    int64 Calls = 0;
    for (auto _ : State)
    {
        const auto Start = std::chrono::steady_clock::now();
        Body();
        TotalSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        ++Calls;
    }
    State.counters[Counter] = Calls > 0 ? TotalSeconds * Scale / static_cast<double>(Calls) : 0.0;
}

void BM_HangarBuildShellFirstTime(benchmark::State& State)
{
    FBenchHangar Bench;
    TimePerCall(State, "ms", 1e3, [&] {
        Bench.Hangar->CellMaterials.clear();
        Bench.Hangar->BuildShell();
    });
}
BENCHMARK(BM_HangarBuildShellFirstTime)->Unit(benchmark::kMillisecond);

void BM_HangarBuildShellCached(benchmark::State& State)
{
    FBenchHangar Bench;
    TimePerCall(State, "ms", 1e3, [&] { Bench.Hangar->BuildShell(); });
}
BENCHMARK(BM_HangarBuildShellCached)->Unit(benchmark::kMicrosecond);

void BM_HangarTick(benchmark::State& State)
{
    FBenchHangar Bench;
    TimePerCall(State, "us", 1e6, [&] { Bench.Hangar->Tick(0.15f); });
}
BENCHMARK(BM_HangarTick)->Unit(benchmark::kNanosecond);
} // namespace
