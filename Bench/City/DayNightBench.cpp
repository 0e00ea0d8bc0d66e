// The day-and-night tick in a steady state (static hour, nothing changes, so nothing is written),
// one burst of original effect selectors at full falloff, and the selector atlas build. Each
// reports microseconds per call in the counter "us".

#include "Support/PerItemTiming.h"

#include "City/Effects/EffectFacingQuad.h"
#include "City/Effects/OriginalEffectBursts.h"
#include "City/Effects/OriginalEffectSelectorAtlas.h"
#include "City/Environment/Sky/VertigyroCitySky.h"
#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialParameterCollection.h"
#include "Render/Materials/MaterialParameterCollectionInstance.h"
#include "Render/Texture/Texture2D.h"
#include "World/DaySequence/CelestialVaultDaySequenceActor.h"
#include "World/GameInstance.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Measures three separate pieces of the city's day, night and effect work, each with its own setup
// and no state shared between them. The steady tick needs a whole game instance and world, set to
// a fixed hour and ticked once before timing starts, so that the first writes are already done.
// The burst and atlas benchmarks call their functions directly, without a world.
void BM_DayNightSteadyTick(benchmark::State& State)
{
    UGameInstance* const GameInstance = NewObject<UGameInstance>(nullptr, "BenchGameInstance");
    GameInstance->Init();
    UWorld* const World = UWorld::CreateWorld(GameInstance, "BenchCity");
    GameInstance->SetWorld(World);
    World->SpawnPlacedActor(ACelestialVaultDaySequenceActor::StaticClass(), FTransform(), "DaySequenceActor",
                            &AddVertigyroSkyComponents);
    UVertigyroSettings* const Settings = GameInstance->GetSubsystem<UVertigyroSettings>();
    // The mode and the hour are set before BeginPlay and the first tick, so the settling tick
    // already works with the fixed hour.
    Settings->TimeOfDayMode = EVertigyroTimeOfDayMode::Static;
    Settings->StaticTimeOfDayHours = 21.0f;
    World->BeginPlay();
    World->Tick(0.016f);
    UVertigyroDayNightSubsystem* const DayNight = UVertigyroDayNightSubsystem::Get(World);
    const UMaterialParameterCollectionInstance* const Collection = GetParameterCollectionInstance(
        World, LoadObject<UMaterialParameterCollection>(nullptr, BuiltInAssetPaths::DayNightParameterCollection));
    // Taken after the settling tick, so the writes counter leaves out what the setup wrote. It is
    // a total over the timed ticks, and 0 means that none of them changed the collection's
    // revision.
    const uint32 Revision = Collection->GetRevision();
    TimeCalls(
        State, "us", MicrosecondsPerSecond, [DayNight] { DayNight->Tick(0.016f); }, 1000);
    State.counters["writes"] = static_cast<double>(Collection->GetRevision() - Revision);
    // The world is destroyed while the game instance still exists, and the instance then drops its
    // pointer before it shuts down. The purge comes last, once the instance has been marked for
    // destruction.
    World->DestroyWorld();
    GameInstance->SetWorld(nullptr);
    GameInstance->Shutdown();
    GameInstance->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}
BENCHMARK(BM_DayNightSteadyTick)->Unit(benchmark::kMicrosecond);

void BM_SelectorBurst(benchmark::State& State)
{
    FEffectBurstView View;
    FMeshSectionArrays Section;
    uint32 Seed = 1;
    int64 Quads = 0;
    int64 Bursts = 0;
    // Kind 1 just in front of the camera: full falloff, the largest burst a kind can make.
    TimeCalls(
        State, "us", MicrosecondsPerSecond,
        [&]
        {
            // Without the reset the quads of earlier bursts would stay in the section and be
            // counted again.
            Section.Reset();
            // Each call takes the next seed, starting at 1, so the time and the quad count are
            // averages over many different bursts.
            EmitSelectorBurst(View, FVector(2.0, 0.0, 0.0), 1, Seed++, Section);
            Quads += static_cast<int64>(Section.Positions.size() / 4);
            ++Bursts;
        },
        1000);
    // Four vertices make a quad, so bursts of 40, 44 and 48 vertices give 33 quads and a mean of
    // 11. The test avoids a division by zero when no burst ran.
    State.counters["quads"] = Bursts > 0 ? static_cast<double>(Quads) / static_cast<double>(Bursts) : 0.0;
}
BENCHMARK(BM_SelectorBurst)->Unit(benchmark::kMicrosecond);

void BM_SelectorAtlasBuild(benchmark::State& State)
{
    std::vector<FColor> Palette(256);
    for (int32 Index = 0; Index < 256; ++Index)
    {
        // Red rises as green falls, so all 256 entries are different and opaque: entry 10 is (10,
        // 245, 90).
        Palette[Index] = FColor(static_cast<uint8>(Index), static_cast<uint8>(255 - Index), 90, 255);
    }
    TimeCalls(State, "us", MicrosecondsPerSecond,
              [&Palette]
              {
                  UTexture2D* const Atlas = BuildOriginalEffectSelectorAtlas(nullptr, Palette);
                  benchmark::DoNotOptimize(Atlas);
                  // The atlas is destroyed and purged within the timed call, so textures do not
                  // pile up over the run, and the figure covers the build and the cleanup
                  // together.
                  Atlas->ConditionalBeginDestroy();
                  PurgeDestroyedObjects();
              });
}
BENCHMARK(BM_SelectorAtlasBuild)->Unit(benchmark::kMillisecond);
} // namespace
