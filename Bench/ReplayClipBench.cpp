// A ten-minute take at 20 frames a second (12,000 frames; 440 tracks, 60 of them keyed every frame
// and the rest parked on one key; 20,000 events; 5,000 spawns): written to memory, read back, and
// every track sampled at one fractional frame. Write and read in milliseconds, "NsPerTrack" per
// sampled track. The write is timed into a fresh buffer and over the bytes of the last one.

#include "PerItemTiming.h"

#include "Fixtures/ReplayTakes.h"

#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Replay/VertigyroReplayClip.h"
#include "Replay/VertigyroReplayClipFile.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int32 FrameCount = 12000;
constexpr int32 TrackCount = 440;
constexpr int32 MovingTrackCount = 60;
constexpr int32 EventCount = 20000;
constexpr int32 SpawnCount = 5000;

FVertigyroReplayKey MakeKey(int32 Frame, int32 TrackIndex)
{
    FVertigyroReplayKey Key;
    Key.Frame = Frame;
    Key.Sample.Location[0] = static_cast<float>(TrackIndex * 400 + Frame);
    Key.Sample.Location[2] = 1500.0f + static_cast<float>(Frame % 100);
    Key.Sample.Rotation[1] = static_cast<float>((Frame * 7) % 360 - 180);
    Key.Sample.AuxAngleA = static_cast<float>((Frame * 31) % 360);
    Key.Sample.NameIndex = static_cast<uint16>(Frame % 12);
    return Key;
}

FVertigyroReplayClip MakeTenMinuteTake()
{
    FVertigyroReplayClip Take;
    Take.Name = "Ten minutes";
    Take.CityKey = "city12";
    Take.FrameCount = FrameCount;
    for (int32 Index = 0; Index < 12; ++Index)
    {
        Take.NameTable.push_back("clip" + std::to_string(Index));
    }
    Take.EffectComponentIds = {"Helicopter.Effects", "Helicopter.TearGas"};
    Take.Tracks.resize(TrackCount);
    for (int32 TrackIndex = 0; TrackIndex < TrackCount; ++TrackIndex)
    {
        FVertigyroReplayTrack& Track = Take.Tracks[TrackIndex];
        Track.Id = TrackIndex + 1;
        Track.Kind = static_cast<uint8>(TrackIndex == 0 ? EVertigyroReplayTrackKind::Helicopter
                                                        : EVertigyroReplayTrackKind::Person);
        Track.Label = "Person " + std::to_string(TrackIndex);
        Track.LastFrame = FrameCount - 1;
        const int32 Keys = TrackIndex < MovingTrackCount ? FrameCount : 1;
        Track.Keys.reserve(Keys);
        for (int32 Frame = 0; Frame < Keys; ++Frame)
        {
            Track.Keys.push_back(MakeKey(Frame, TrackIndex));
        }
    }
    Take.Events.resize(EventCount);
    for (int32 Index = 0; Index < EventCount; ++Index)
    {
        FVertigyroReplayEvent& Event = Take.Events[Index];
        Event.Frame = Index * FrameCount / EventCount;
        Event.SourceTrackId = 1 + Index % TrackCount;
        Event.Kind = static_cast<uint8>(Index % 8);
        Event.Text =
            Event.Kind < static_cast<uint8>(EVertigyroReplayEventKind::Sound) ? "decided to flee the fire" : "";
    }
    Take.EffectSpawns.resize(SpawnCount);
    for (int32 Index = 0; Index < SpawnCount; ++Index)
    {
        Take.EffectSpawns[Index].Frame = Index * FrameCount / SpawnCount;
        Take.EffectSpawns[Index].Form = static_cast<uint8>(Index % 7);
        Take.EffectSpawns[Index].ComponentIndex = Index % 7 == 6 ? 1 : 0;
    }
    return Take;
}

void BM_WriteTenMinuteTake(benchmark::State& State)
{
    FVertigyroReplayClip Take = MakeTenMinuteTake();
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
    FVertigyroReplayClip Take = MakeTenMinuteTake();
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
    FVertigyroReplayClip Take = MakeTenMinuteTake();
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
    const FVertigyroReplayClip Take = MakeTenMinuteTake();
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
