// The clip library with a ten-minute take (tens of MiB) in a temporary saved folder: the take saved
// (written and flushed to disk), the folder listed with nine small clips beside it, and the take
// opened again. Times in milliseconds.

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Replay/ReplayTakes.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Replay/VertigyroReplaySubsystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Each benchmark builds its own stage before its timed loop. The constructor saves nine small
// clips and then leaves the ten-minute take as the subsystem's current clip, so the next SaveClip
// writes the big one. Members are initialised in declaration order: the folder, the variable set
// to a path in it, the world, then the reference obtained from that world, so their order must be
// kept. A failed save or open ends the process through Check.
class FLibraryBenchStage
{
public:
    FLibraryBenchStage() : Replay(*UVertigyroReplaySubsystem::Get(World.World))
    {
        std::string Error;
        Replay.Clip = MakeSmallReplayTake();
        for (int32 Index = 0; Index < 9; ++Index)
        {
            Check(Replay.SaveClip("Small clip " + std::to_string(Index), Error), Error);
        }
        Replay.Clip = MakeTenMinuteReplayTake();
    }

    // Error is taken by reference because the call in the first argument fills it: the message is
    // read afterwards, whichever argument is evaluated first.
    static void Check(bool bDone, const std::string& Error)
    {
        if (!bDone)
        {
            std::fprintf(stderr, "%s\n", Error.c_str());
            std::abort();
        }
    }

    FTemporaryFolder Folder;
    FScopedEnvironmentVariable SavedDir{"VERTIGYRO_SAVED_DIR", Folder.File("Saved")};
    FTestWorld World;
    UVertigyroReplaySubsystem& Replay;
};

void BM_SaveTenMinuteClip(benchmark::State& State)
{
    FLibraryBenchStage Stage;
    std::string Error;
    for (auto _ : State)
    {
        FLibraryBenchStage::Check(Stage.Replay.SaveClip("Ten minutes", Error), Error);
    }
}
BENCHMARK(BM_SaveTenMinuteClip)->Unit(benchmark::kMillisecond);

void BM_ListTenClips(benchmark::State& State)
{
    FLibraryBenchStage Stage;
    std::string Error;
    FLibraryBenchStage::Check(Stage.Replay.SaveClip("Ten minutes", Error), Error);
    std::vector<FVertigyroReplayClipInfo> Clips;
    for (auto _ : State)
    {
        Stage.Replay.ListClips(Clips);
        benchmark::DoNotOptimize(Clips.data());
    }
    // Nine small clips plus the long one make ten. The vector is reused between passes, so a
    // ListClips that appended would fail here after a second pass.
    if (Clips.size() != 10)
    {
        State.SkipWithError("the library did not list ten clips");
    }
}
BENCHMARK(BM_ListTenClips)->Unit(benchmark::kMillisecond);

void BM_OpenTenMinuteClip(benchmark::State& State)
{
    FLibraryBenchStage Stage;
    std::string Error;
    FLibraryBenchStage::Check(Stage.Replay.SaveClip("Ten minutes", Error), Error);
    // OpenClip takes the file name, not the clip's name; it is derived once, outside the timed
    // loop.
    const std::string FileName = UVertigyroReplaySubsystem::MakeClipFileName("Ten minutes");
    for (auto _ : State)
    {
        FLibraryBenchStage::Check(Stage.Replay.OpenClip(FileName, Error), Error);
    }
}
BENCHMARK(BM_OpenTenMinuteClip)->Unit(benchmark::kMillisecond);
} // namespace
