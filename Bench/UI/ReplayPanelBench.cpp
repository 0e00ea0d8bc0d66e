// The replay panel during the review of a ten-minute take (440 tracks, 20,000 events of the kinds
// the bar thins, so 400 markers).
// - A frame at 1920 x 1080 (every text, tint and enabled flag asked of the replay, layout, paint
//   and batching) after the playhead moved on by a frame, so the time texts and the bar change
//   every frame: "us_per_frame".
// - The rebuild after a change notification (the markers and the event log), with the clip list
//   closed and with it open over 20 saved clips: "us_per_rebuild"; the clip listing's file reads
//   alone: "us_per_listing".
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Replay/ReplayTakes.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SScrollBox.h"
#include "UI/SVertigyroReplayPanel.h"

#include "Support/PageFrameTiming.h"
#include "Support/PerItemTiming.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
        // Of the frequent kinds only, so the bar thins them to its 400 markers.
        for (size_t Index = 0; Index < Replay->Clip.Events.size(); ++Index)
        {
            Replay->Clip.Events[Index].Kind = static_cast<uint8>(Index % 3);
        }
        Replay->State = EVertigyroReplayState::Reviewing;
        Replay->bPlaying = true;
        Replay->CameraView = EVertigyroReplayCameraView::Free;
    }
    // Twenty small clips of this city, with the ten-minute take under review afterwards.
    void SaveClips()
    {
        FVertigyroReplayClip Take = std::move(Replay->Clip);
        for (int32 Index = 0; Index < ClipCount; ++Index)
        {
            Replay->Clip = MakeSmallReplayTake();
            std::string Error;
            if (!Replay->SaveClip("Clip " + std::to_string(Index), Error))
            {
                std::fprintf(stderr, "saving a clip failed: %s\n", Error.c_str());
                std::abort();
            }
        }
        Replay->Clip = std::move(Take);
    }
    static constexpr int32 ClipCount = 20;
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

void RunChangeRebuilds(benchmark::State& State, bool bClipListOpen)
{
    FReviewingReplay Stage;
    if (bClipListOpen)
    {
        Stage.SaveClips();
    }
    {
        const std::shared_ptr<SVertigyroReplayPanel> Panel = SNew(SVertigyroReplayPanel).Replay(Stage.Replay);
        if (bClipListOpen)
        {
            Panel->OnLoadClicked();
        }
        const float Duration = Stage.Replay->GetClip().GetDuration();
        TimeCalls(State, "us_per_rebuild", MicrosecondsPerSecond,
                  [&]
                  {
                      // A seek: the log follows the playhead, the markers are made again.
                      Stage.Replay->PlayheadSeconds = std::fmod(Stage.Replay->PlayheadSeconds + 7.0f, Duration);
                      Stage.Replay->NotifyChanged();
                  });
        State.counters["markers"] = static_cast<double>(Panel->GetTimeline()->GetMarkers().size());
        State.counters["log_rows"] = Panel->GetEventLogScroll()->GetNumChildren();
        State.counters["clip_rows"] = Panel->GetClipListBox()->GetNumChildren();
    }
}

void BM_ReplayPanelChangeRebuild(benchmark::State& State)
{
    RunChangeRebuilds(State, false);
}
BENCHMARK(BM_ReplayPanelChangeRebuild)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_ReplayPanelChangeRebuildWithClipList(benchmark::State& State)
{
    RunChangeRebuilds(State, true);
}
BENCHMARK(BM_ReplayPanelChangeRebuildWithClipList)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_ReplayClipListing(benchmark::State& State)
{
    FReviewingReplay Stage;
    Stage.SaveClips();
    std::vector<FVertigyroReplayClipInfo> Clips;
    TimeCalls(State, "us_per_listing", MicrosecondsPerSecond, [&] { Stage.Replay->ListClips(Clips); });
    State.counters["clips"] = static_cast<double>(Clips.size());
}
BENCHMARK(BM_ReplayClipListing)->Iterations(200)->Unit(benchmark::kMicrosecond);
} // namespace
