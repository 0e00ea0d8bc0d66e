// The replay panel at 1920 x 1080 during the review of a ten-minute take (440 tracks, 20,000
// events): one iteration is a frame of the panel (every text, tint and enabled flag asked of the
// replay, layout, paint and batching) after the playhead moved on by a frame, so the time texts
// and the bar change every frame. "us_per_frame" is the time per frame in microseconds.
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Replay/ReplayTakes.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Slate/Application/SlateApplication.h"
#include "UI/SVertigyroReplayPanel.h"

#include "Support/PageFrameTiming.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// A world whose replay reviews the ten-minute take with the panel open, clips saved in a folder
// of its own.
struct FReviewingReplay
{
    FShippedFontsScope Fonts;
    FTemporaryFolder Folder;
    FScopedEnvironmentVariable SavedDir{"VERTIGYRO_SAVED_DIR", Folder.File("Saved")};
    FTestWorld World;
    UVertigyroReplaySubsystem* Replay = nullptr;

    FReviewingReplay()
    {
        FSlateApplication::Create();
        Replay = UVertigyroReplaySubsystem::Get(World.World);
        Replay->OpenPanel();
        Replay->Clip = MakeTenMinuteReplayTake();
        Replay->State = EVertigyroReplayState::Reviewing;
        Replay->bPlaying = true;
        Replay->CameraView = EVertigyroReplayCameraView::Free;
    }
    ~FReviewingReplay()
    {
        Replay->State = EVertigyroReplayState::Idle;
        FSlateApplication::Shutdown();
    }
};

void BM_ReplayPanelReviewFrame(benchmark::State& State)
{
    FReviewingReplay Stage;
    {
        const std::shared_ptr<SVertigyroReplayPanel> Panel = SNew(SVertigyroReplayPanel).Replay(Stage.Replay);
        const float Duration = Stage.Replay->GetClip().GetDuration();
        RunPageFrames(State, Panel,
                      [&]
                      {
                          // The review's playhead as its tick moves it, without posing the puppets.
                          Stage.Replay->PlayheadSeconds =
                              std::fmod(Stage.Replay->PlayheadSeconds + 1.0f / 60.0f, Duration);
                      });
    }
}
BENCHMARK(BM_ReplayPanelReviewFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);
} // namespace
