// Engine overhead of ticking actors: 10,000 actors with one scene component each, 100 frames,
// reported as microseconds per actor-tick. The actor's own Tick does nothing, so the figure is
// the world's frame loop, tick gating and component pass.

#include "Support/PerItemTiming.h"

#include "World/Components/SceneComponent.h"
#include "World/GameInstance.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

namespace
{
// Fills one world with identical, nearly empty actors and times whole passes of frames over it.
// World creation, spawning and teardown stay outside the timed passes, and the time is divided by
// actors times frames to give the cost of a single tick. One pass makes 10,000 x 100 = 1,000,000
// actor ticks.
constexpr int ActorCount = 10000;
constexpr int FrameCount = 100;

class ABenchTickActor : public AActor
{
    DECLARE_CLASS(ABenchTickActor, AActor)
    ABenchTickActor()
    {
        // Opts the actor in to ticking; without it the loop would measure a world with nothing to
        // tick.
        PrimaryActorTick.bCanEverTick = true;
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    }
    void Tick(float DeltaSeconds) override
    {
        Super::Tick(DeltaSeconds);
        ++TickCount;
    }
    int TickCount = 0;
};

void BM_ActorTick(benchmark::State& State)
{
    UGameInstance* GameInstance = NewObject<UGameInstance>(nullptr, "BenchGameInstance");
    GameInstance->Init();
    UWorld* World = UWorld::CreateWorld(GameInstance, "BenchMap");
    GameInstance->SetWorld(World);
    World->BeginPlay();
    for (int Index = 0; Index < ActorCount; ++Index)
    {
        World->SpawnActor<ABenchTickActor>();
    }
    const FTimedPasses Passes = TimePasses(State,
                                           [&World]
                                           {
                                               for (int Frame = 0; Frame < FrameCount; ++Frame)
                                               {
                                                   World->Tick(0.016f);
                                               }
                                           });
    // The divisor is the ticks in one pass, so a pass of 50 ms comes out as 0.05 microseconds per
    // tick.
    State.counters["us_per_actor_tick"] =
        Passes.PerItem(State, static_cast<double>(ActorCount) * FrameCount, MicrosecondsPerSecond);
    // The world goes first, then the game instance lets go of it and is destroyed itself. The
    // purge then frees the objects, so the actors do not burden a benchmark that runs later in the
    // same program.
    World->DestroyWorld();
    GameInstance->SetWorld(nullptr);
    GameInstance->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}
} // namespace

IMPLEMENT_CLASS(ABenchTickActor);

BENCHMARK(BM_ActorTick)->Unit(benchmark::kMillisecond);
