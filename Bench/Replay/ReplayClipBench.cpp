// A ten-minute take at 20 frames a second (12,000 frames; 440 tracks, 60 of them keyed every frame
// and the rest parked on one key; 20,000 events; 5,000 spawns): written to memory, read back, and
// every track sampled at one fractional frame. Write and read in milliseconds, "NsPerTrack" per
// sampled track. The write is timed into a fresh buffer and over the bytes of the last one.

#include "Support/PerItemTiming.h"

#include "Fixtures/Replay/ReplayTakes.h"

#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Replay/VertigyroReplayClip.h"
#include "Replay/VertigyroReplayClipFile.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int32 FrameCount = TenMinuteReplayTakeFrames;
constexpr int32 TrackCount = TenMinuteReplayTakeTracks;

void BM_WriteTenMinuteTake(benchmark::State& State)
{
    FVertigyroReplayClip Take = MakeTenMinuteReplayTake();
    std::size_t Size = 0;
    for (auto _ : State)
    {
        Size = WriteReplayClipBytes(Take).size();
        benchmark::DoNotOptimize(Size);
    }
    State.counters["MiB"] = static_cast<double>(Size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WriteTenMinuteTake)->Unit(benchmark::kMillisecond);

// The same over the bytes of the previous pass, so no page is new: the clip's own share of the time
// above, the rest being the fresh buffer's first touch.
void BM_WriteTenMinuteTakeOverItsLastBytes(benchmark::State& State)
{
    FVertigyroReplayClip Take = MakeTenMinuteReplayTake();
    std::vector<uint8> Bytes = WriteReplayClipBytes(Take);
    for (auto _ : State)
    {
        FMemoryWriter Writer(Bytes, true);
        std::string Error;
        if (!SerializeReplayClip(Take, Writer, Error))
        {
            State.SkipWithError(Error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_WriteTenMinuteTakeOverItsLastBytes)->Unit(benchmark::kMillisecond);

void BM_ReadTenMinuteTake(benchmark::State& State)
{
    FVertigyroReplayClip Take = MakeTenMinuteReplayTake();
    const std::vector<uint8> Bytes = WriteReplayClipBytes(Take);
    for (auto _ : State)
    {
        FVertigyroReplayClip Clip;
        FMemoryReader Reader(Bytes);
        std::string Error;
        if (!SerializeReplayClip(Clip, Reader, Error))
        {
            State.SkipWithError(Error.c_str());
            break;
        }
        benchmark::DoNotOptimize(Clip.Tracks.data());
    }
}
BENCHMARK(BM_ReadTenMinuteTake)->Unit(benchmark::kMillisecond);

// Review's step: every track at the playhead, which moves by a fraction of a frame each pass.
void BM_SampleEveryTrack(benchmark::State& State)
{
    const FVertigyroReplayClip Take = MakeTenMinuteReplayTake();
    float Frame = 0.3f;
    FVertigyroReplaySample Sample;
    const FTimedPasses Passes = TimePasses(State,
                                           [&]
                                           {
                                               for (const FVertigyroReplayTrack& Track : Take.Tracks)
                                               {
                                                   benchmark::DoNotOptimize(Track.SampleAt(Frame, Sample));
                                               }
                                               Frame = Frame > FrameCount - 2 ? 0.3f : Frame + 2.7f;
                                           });
    State.counters["NsPerTrack"] = Passes.PerItem(State, TrackCount, NanosecondsPerSecond);
}
BENCHMARK(BM_SampleEveryTrack)->Unit(benchmark::kMicrosecond);
} // namespace
