// The busy city's take (160 vehicles, 280 pedestrians and a helicopter round the town) reviewed:
// StartReview with its 440 puppet spawns in milliseconds, then ApplyPlayhead once per 60 Hz tick at
// speed 1 through the whole take, in microseconds (mean, 99th percentile, worst). Target: under
// 1 ms a tick. One minute is recorded rather than ten to keep the program well under a minute; a
// tick's cost is one bisection per track and the new events, so the take's length hardly counts.

#include "Replay/VertigyroReplaySubsystem.h"

#include "Support/BusyReplayCity.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

namespace
{
constexpr int32 RecordedMinutes = 1;
constexpr int32 RecordedFrames = RecordedMinutes * 60 * 20;
constexpr float TickSeconds = 1.0f / 60.0f;

double MillisecondsSince(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

void BM_ReplayReview(benchmark::State& State)
{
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
        // The world's tick captures a frame at each step.
        for (int32 Frame = 1; Frame < RecordedFrames && Replay->GetState() == EVertigyroReplayState::Recording; ++Frame)
        {
            City.Step();
        }
        Replay->EndTake(false);

        const auto StartBegan = std::chrono::steady_clock::now();
        Replay->StartReview();
        const double StartMilliseconds = MillisecondsSince(StartBegan);
        if (Replay->GetState() != EVertigyroReplayState::Reviewing)
        {
            State.SkipWithError("the take was not reviewed");
            return;
        }

        const float Duration = Replay->GetClip().GetDuration();
        std::vector<double> Microseconds;
        Microseconds.reserve(static_cast<size_t>(Duration / TickSeconds) + 1);
        while (Replay->PlayheadSeconds < Duration)
        {
            Replay->PlayheadSeconds = std::min(Duration, Replay->PlayheadSeconds + TickSeconds);
            const auto Began = std::chrono::steady_clock::now();
            Replay->ApplyPlayhead();
            Microseconds.push_back(MillisecondsSince(Began) * 1000.0);
        }
        const size_t Puppets = Replay->SpawnedPuppets.size();
        const size_t Tracks = Replay->GetClip().Tracks.size();
        Replay->ExitReview();

        std::sort(Microseconds.begin(), Microseconds.end());
        const size_t P99 = std::min(Microseconds.size() - 1, static_cast<size_t>(0.99 * Microseconds.size()));
        State.counters["start_review_ms"] = StartMilliseconds;
        State.counters["playhead_mean_us"] =
            std::accumulate(Microseconds.begin(), Microseconds.end(), 0.0) / static_cast<double>(Microseconds.size());
        State.counters["playhead_p99_us"] = Microseconds[P99];
        State.counters["playhead_worst_us"] = Microseconds.back();
        State.counters["ticks"] = static_cast<double>(Microseconds.size());
        State.counters["tracks"] = static_cast<double>(Tracks);
        State.counters["puppets"] = static_cast<double>(Puppets);
        State.counters["events"] = static_cast<double>(Replay->GetClip().Events.size());
    }
}
} // namespace

BENCHMARK(BM_ReplayReview)->Unit(benchmark::kMillisecond)->Iterations(1);
