// The missions' saved-game record of a burning city, captured and restored: 30 building-fire
// events, the flame table full (140), six log lines, 30 medevac hospitals, 30 hand-offs and the
// smoke pool filled by spawning until every category refuses. Targets (release): capture under
// 300 us, restore under 500 us. The nested effects record's own restore (its decode and the
// pool's card mesh rebuilt) is shown apart: it is most of a restore.
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Missions/VertigyroMissionSystemActor.h"

#include "Fixtures/Missions/BurningMissionCity.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr FBurningMissionShape FullCity{.Events = 30, .LogLines = 6, .Hospitals = 30, .Handoffs = 30, .Effects = 4000};

int32 CountLiveSlots(const UVertigyroParticleFXComponent& Pool)
{
    return static_cast<int32>(std::count_if(Pool.Slots.begin(), Pool.Slots.end(),
                                            [](const FVertigyroEffectSlot& Slot) { return Slot.bLive != 0; }));
}

void BM_MissionStateRecordCapture(benchmark::State& State)
{
    FBurningMissionCity Burning(FullCity);
    if (!Burning.bReady)
    {
        State.SkipWithError("the city could not be set alight");
        return;
    }
    std::vector<uint8> Bytes;
    for (auto _ : State)
    {
        if (!Burning.Missions->CaptureSaveState(Bytes))
        {
            State.SkipWithError("the capture failed");
            return;
        }
        benchmark::DoNotOptimize(Bytes.data());
    }
    State.counters["bytes"] = static_cast<double>(Bytes.size());
    State.counters["live effects"] = CountLiveSlots(*Burning.Missions->FireSmokeComponent);
}
BENCHMARK(BM_MissionStateRecordCapture)->Unit(benchmark::kMicrosecond);

void BM_MissionStateRecordRestore(benchmark::State& State)
{
    FBurningMissionCity Burning(FullCity);
    std::vector<uint8> Bytes;
    if (!Burning.bReady || !Burning.Missions->CaptureSaveState(Bytes))
    {
        State.SkipWithError("the city could not be set alight");
        return;
    }
    for (auto _ : State)
    {
        if (!Burning.Missions->RestoreFromSave(Bytes))
        {
            State.SkipWithError("the restore failed");
            return;
        }
    }
    State.counters["hand-offs"] = static_cast<double>(Burning.Missions->MedevacHandoffs.size());
    State.counters["bytes"] = static_cast<double>(Bytes.size());
}
BENCHMARK(BM_MissionStateRecordRestore)->Unit(benchmark::kMicrosecond);

void BM_MissionStateRecordEffectsRestore(benchmark::State& State)
{
    FBurningMissionCity Burning(FullCity);
    UVertigyroParticleFXComponent& Pool = *Burning.Missions->FireSmokeComponent;
    std::vector<uint8> Bytes;
    if (!Burning.bReady || !Pool.CaptureState(Bytes))
    {
        State.SkipWithError("the city could not be set alight");
        return;
    }
    for (auto _ : State)
    {
        if (!Pool.RestoreState(Bytes))
        {
            State.SkipWithError("the restore failed");
            return;
        }
    }
    State.counters["bytes"] = static_cast<double>(Bytes.size());
}
BENCHMARK(BM_MissionStateRecordEffectsRestore)->Unit(benchmark::kMicrosecond);
} // namespace
