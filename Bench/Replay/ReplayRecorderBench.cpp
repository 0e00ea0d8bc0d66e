// A take of the fixture city with 160 vehicles and 280 pedestrians and a helicopter flying round
// the town, recorded for the argument's minutes of game time once the town is full. Reports the
// capture of one frame in microseconds (mean, 99th percentile, worst, and the mean of the thread's
// CPU time, which a loaded machine's waits do not inflate), the allocations made by frames that
// did not grow any of the take's arrays, and the finished take's tracks, keys, events, estimated
// bytes and bytes per minute. Target: a frame's capture under 0.2 ms over a ten-minute take and no
// allocation beyond the take's own growth. The two-minute take shows what the length adds: past
// the memory the city left free, the growing key arrays fault in pages the process never had.

#include "Replay/VertigyroReplaySubsystem.h"

#include "Support/BusyReplayCity.h"
#include "Support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <time.h>
#include <vector>

namespace
{
double ThreadCpuMicroseconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) * 1e6 + static_cast<double>(Now.tv_nsec) * 1e-3;
}

// What a frame may legitimately allocate for: a new track, or an array of the take that grew.
int64 TakeCapacity(const FVertigyroReplayClip& Clip)
{
    int64 Capacity = static_cast<int64>(Clip.Tracks.capacity() + Clip.Events.capacity() + Clip.EffectSpawns.capacity());
    for (const FVertigyroReplayTrack& Track : Clip.Tracks)
    {
        Capacity += static_cast<int64>(Track.Keys.capacity());
    }
    return Capacity;
}

void BM_ReplayRecorder(benchmark::State& State)
{
    const int64 RecordedMinutes = State.range(0);
    const int64 RecordedFrames = RecordedMinutes * 60 * 20;
    for (auto _ : State)
    {
        FBusyReplayCity City;
        if (!City.Error.empty())
        {
            State.SkipWithError(City.Error.c_str());
            return;
        }
        UVertigyroReplaySubsystem* const Replay = City.Replay;

        Replay->OpenPanel();
        Replay->StartRecording();
        // The frames are captured here, one after each world tick, so that their time is their own:
        // an interval the tick never reaches keeps the subsystem from capturing them too.
        Replay->Clip.FrameInterval = 1e9f;
        std::vector<double> Microseconds;
        Microseconds.reserve(static_cast<size_t>(RecordedFrames));
        double CpuMicroseconds = 0.0;
        int64 SteadyFrames = 0;
        int64 SteadyAllocations = 0;
        for (int64 Frame = 1; Frame < RecordedFrames && Replay->GetState() == EVertigyroReplayState::Recording; ++Frame)
        {
            City.Step();
            const int64 CapacityBefore = TakeCapacity(Replay->GetClip());
            const size_t TracksBefore = Replay->GetClip().Tracks.size();
            const int64 AllocationsBefore = GAllocationCount.load();
            const double CpuStart = ThreadCpuMicroseconds();
            const auto Start = std::chrono::steady_clock::now();
            Replay->CaptureFrame();
            Microseconds.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start).count());
            CpuMicroseconds += ThreadCpuMicroseconds() - CpuStart;
            const int64 Allocations = GAllocationCount.load() - AllocationsBefore;
            if (Replay->GetClip().Tracks.size() == TracksBefore && TakeCapacity(Replay->GetClip()) == CapacityBefore)
            {
                ++SteadyFrames;
                SteadyAllocations += Allocations;
            }
        }
        const size_t RecordedActors = Replay->OpenTracks.size();
        Replay->Clip.FrameInterval = FVertigyroReplayClip::DefaultFrameIntervalSeconds;
        const bool bBudgetHit = Replay->HasHitMemoryBudget();
        const int64 Bytes = Replay->MemoryEstimateBytes;
        Replay->EndTake(false);

        const FVertigyroReplayClip& Clip = Replay->GetClip();
        int64 Keys = 0;
        for (const FVertigyroReplayTrack& Track : Clip.Tracks)
        {
            Keys += static_cast<int64>(Track.Keys.size());
        }
        std::sort(Microseconds.begin(), Microseconds.end());
        const size_t P99 = std::min(Microseconds.size() - 1, static_cast<size_t>(0.99 * Microseconds.size()));
        State.counters["capture_mean_us"] =
            std::accumulate(Microseconds.begin(), Microseconds.end(), 0.0) / static_cast<double>(Microseconds.size());
        State.counters["capture_cpu_mean_us"] = CpuMicroseconds / static_cast<double>(Microseconds.size());
        State.counters["capture_p99_us"] = Microseconds[P99];
        State.counters["capture_worst_us"] = Microseconds.back();
        State.counters["frames"] = Clip.FrameCount;
        State.counters["actors"] = static_cast<double>(City.Run.World->GetActors().size());
        State.counters["recorded_actors"] = static_cast<double>(RecordedActors);
        State.counters["steady_frames"] = static_cast<double>(SteadyFrames);
        State.counters["steady_allocations"] = static_cast<double>(SteadyAllocations);
        State.counters["tracks"] = static_cast<double>(Clip.Tracks.size());
        State.counters["keys"] = static_cast<double>(Keys);
        State.counters["events"] = static_cast<double>(Clip.Events.size());
        State.counters["take_bytes"] = static_cast<double>(Bytes);
        State.counters["bytes_per_minute"] = static_cast<double>(Bytes) / static_cast<double>(RecordedMinutes);
        State.counters["budget_hit"] = bBudgetHit ? 1.0 : 0.0;
    }
}
} // namespace

BENCHMARK(BM_ReplayRecorder)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);
