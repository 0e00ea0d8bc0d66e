// The settings lookup the camera and the HUD make every frame, from an actor (target: under 30 ns,
// no allocation), and one full render apply. Reported as "ns_per_call", "allocations_per_call"
// and "us_per_apply".
#include "CountingAllocator.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/ScopedUserSettingsFile.h"
#include "Profile/Settings/VertigyroSettings.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
// Both benchmarks add up their own steady_clock time around the measured work and turn it into
// per-call counters after the loop. The lookup runs in batches of this many calls, which spreads
// the cost of two clock reads until it hardly counts, while the render apply is timed singly. The
// library's own time column therefore shows a whole batch for the lookup.
constexpr int64 CallsPerIteration = 1000000;

void BM_GetVertigyroSettingsForObject(benchmark::State& State)
{
    const FScopedUserSettingsFile File;
    const FTestWorld World;
    const AActor* Actor = World->SpawnActor<AActor>();
    double Seconds = 0.0;
    // Read after the settings file, world and actor are set up, so their allocations are left out.
    const int64 AllocationsBefore = GAllocationCount.load();
    for (auto _ : State)
    {
        const auto Start = std::chrono::steady_clock::now();
        for (int64 Call = 0; Call < CallsPerIteration; ++Call)
        {
            // Keeps the compiler from dropping a call whose result is unused.
            benchmark::DoNotOptimize(GetVertigyroSettingsForObject(Actor));
        }
        Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    }
    const double Calls = static_cast<double>(CallsPerIteration) * static_cast<double>(State.iterations());
    // One batch taking 0.02 s gives 0.02 * 1e9 / 1,000,000 = 20 ns.
    State.counters["ns_per_call"] = Seconds * 1e9 / Calls;
    State.counters["allocations_per_call"] = static_cast<double>(GAllocationCount.load() - AllocationsBefore) / Calls;
}
BENCHMARK(BM_GetVertigyroSettingsForObject);

void BM_ApplyRenderSettings(benchmark::State& State)
{
    const FScopedUserSettingsFile File;
    const FTestWorld World;
    UVertigyroSettings* Settings = World.GameInstance->GetSubsystem<UVertigyroSettings>();
    double Seconds = 0.0;
    for (auto _ : State)
    {
        const auto Start = std::chrono::steady_clock::now();
        Settings->ApplyRenderSettings();
        Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    }
    // Ten applies taking 0.003 s in total give 300 us each.
    State.counters["us_per_apply"] = Seconds * 1e6 / static_cast<double>(State.iterations());
}
BENCHMARK(BM_ApplyRenderSettings);
} // namespace
