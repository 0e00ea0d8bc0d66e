// The city-ready step with twelve helicopters, the pilot on foot and the hangar: helicopters
// sorted and put on pads, the pilot beside the first, the hangar found and placed, the camera
// snapped. Reports "ms" per step.
#include "Support/PerItemTiming.h"

#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/VertigyroGameMode.h"
#include "World/GameFramework/PlayerController.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Traffic/HelipadTraffic.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void BM_OnCityReady(benchmark::State& State)
{
    FTestWorld World(false);
    SpawnHelipadTraffic(World.World);
    AVertigyroGameMode* const GameMode = World->SpawnActor<AVertigyroGameMode>();
    for (int32 Index = 0; Index < 12; ++Index)
    {
        FActorSpawnParameters Parameters;
        Parameters.Name = "Helicopter" + std::to_string(11 - Index);
        World->SpawnActor<AVertigyroHelicopterPawn>(Parameters);
    }
    APlayerController* const Player = World->SpawnActor<APlayerController>();
    Player->Possess(World->SpawnActor<AVertigyroOnFootPawn>());
    World->BeginPlay();
    World.Tick(1, 0.0f);

    TimeCalls(State, "ms", MillisecondsPerSecond, [GameMode] { GameMode->OnCityReady(); });
}
BENCHMARK(BM_OnCityReady)->Unit(benchmark::kMicrosecond);
} // namespace
