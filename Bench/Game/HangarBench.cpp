// The hangar's shell built with skins from the fixture install: the first time (CellMaterials
// emptied, so the mesh file and the bitmap are read for each of the three cells) and again with
// the skins cached; and the hangar's tick, which tests whether the player's pawn is inside the
// entry trigger. Each reports its time per call: "ms" for the shell, "us" for the tick.
#include "Support/PerItemTiming.h"

#include "City/Hangar/VertigyroHangar.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <benchmark/benchmark.h>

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

void BM_HangarBuildShellFirstTime(benchmark::State& State)
{
    FBenchHangar Bench;
    TimeCalls(State, "ms", MillisecondsPerSecond,
              [&]
              {
                  Bench.Hangar->CellMaterials.clear();
                  Bench.Hangar->BuildShell();
              });
}
BENCHMARK(BM_HangarBuildShellFirstTime)->Unit(benchmark::kMillisecond);

void BM_HangarBuildShellCached(benchmark::State& State)
{
    FBenchHangar Bench;
    TimeCalls(State, "ms", MillisecondsPerSecond, [&] { Bench.Hangar->BuildShell(); });
}
BENCHMARK(BM_HangarBuildShellCached)->Unit(benchmark::kMicrosecond);

void BM_HangarTick(benchmark::State& State)
{
    FBenchHangar Bench;
    TimeCalls(State, "us", MicrosecondsPerSecond, [&] { Bench.Hangar->Tick(0.15f); });
}
BENCHMARK(BM_HangarTick)->Unit(benchmark::kNanosecond);
} // namespace
