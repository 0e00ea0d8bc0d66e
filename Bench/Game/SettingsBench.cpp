// The settings lookup the camera and the HUD make every frame, from an actor (target: under 30 ns,
// no allocation), and one full render apply. Reported as "ns_per_call", "allocations_per_call"
// and "us_per_apply".
#include "Support/PerItemTiming.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedUserSettingsFile.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Support/CountingAllocator.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int64 CallsPerIteration = 1000000;

void BM_GetVertigyroSettingsForObject(benchmark::State& State)
{
    const FScopedUserSettingsFile File;
    const FTestWorld World;
    const AActor* Actor = World->SpawnActor<AActor>();
    const int64 AllocationsBefore = GAllocationCount.load();
    TimeCalls(
        State, "ns_per_call", NanosecondsPerSecond,
        [Actor] { benchmark::DoNotOptimize(GetVertigyroSettingsForObject(Actor)); }, CallsPerIteration);
    const double Calls = static_cast<double>(CallsPerIteration) * static_cast<double>(State.iterations());
    State.counters["allocations_per_call"] = static_cast<double>(GAllocationCount.load() - AllocationsBefore) / Calls;
}
BENCHMARK(BM_GetVertigyroSettingsForObject);

void BM_ApplyRenderSettings(benchmark::State& State)
{
    const FScopedUserSettingsFile File;
    const FTestWorld World;
    UVertigyroSettings* Settings = World.GameInstance->GetSubsystem<UVertigyroSettings>();
    TimeCalls(State, "us_per_apply", MicrosecondsPerSecond, [Settings] { Settings->ApplyRenderSettings(); });
}
BENCHMARK(BM_ApplyRenderSettings);
} // namespace
