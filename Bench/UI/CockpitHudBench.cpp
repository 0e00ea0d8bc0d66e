// The cockpit HUD of a pilot in the cockpit view, laid out, painted and batched each frame at
// 1920 x 1080: the dashboard on the fixture's cockpit art with every gauge, lamp, the money and the
// points changing each frame, the six flaps of the armed type (dispatch, weapons and the four tool
// flaps) with the water gauge, the canister lamps and the glowing tool changing too, the debug
// panel, the take-off prompt (its text asked every paint), the crosshair, the megaphone strip kept
// scrolling and the map panel over the fixture city, whose map redraws every 0.1 s as in play, the
// seat well with four passengers in six seats, one selected, and the controller help rows of a
// gamepad pilot above the map, with the pad's tool wheel open over it all, its lit sector going
// round. BM_CockpitDashboardFrame draws the dashboard alone,
// BM_CockpitMapPanelFrame the map panel alone, BM_CockpitToolFlapsFrame the flaps alone (the
// dispatch and weapon flaps on the fallback strip, as the fixture has no bitmaps of theirs) and
// BM_CockpitToolFlapsWithTheirBitmapsFrame the flaps with those two bitmaps and
// BM_CockpitToolWheelFrame the open tool wheel alone. The time per iteration
// is one frame; the counters give the draw calls the batcher made.

#include "Support/CockpitHudStage.h"

#include "Slate/Widgets/Notifications/SProgressBar.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"
#include "UI/Cockpit/Map/SVertigyroMapPanel.h"
#include "UI/Gamepad/SVertigyroControllerOverlay.h"
#include "UI/Gamepad/SVertigyroMegaphoneCarousel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32 FramesBetweenMessageChanges = 90;
constexpr int32 FramesBetweenWheelSectors = 20;
constexpr double FrameSeconds = 1.0 / 60.0;

// The whole HUD's time per frame, measured first, against which each piece gives its share.
double WholeHudFrameSeconds = 0.0;

enum class EHudPieces
{
    Whole,
    DashboardAlone,
    MapPanelAlone,
    ToolFlapsAlone,
    // With the dispatch and weapon flaps' own bitmaps instead of the fallback strip.
    ToolFlapsWithTheirBitmaps,
    ToolWheelAlone,
};

void RunCockpitFrames(benchmark::State& State, EHudPieces Pieces)
{
    const bool bWholeHud = Pieces == EHudPieces::Whole;
    FCockpitHudStage Stage;
    std::string Error;
    if (!Stage.Start("/Game/BenchCockpitHudMap", FVector2D(1920.0, 1080.0),
                     Pieces == EHudPieces::ToolFlapsWithTheirBitmaps, bWholeHud, Error))
    {
        State.SkipWithError(Error.c_str());
        return;
    }
    AVertigyroHelicopterPawn* const Pawn = Stage.Pawn;
    UGameViewportClient* const Client = Stage.Client;
    std::vector<std::shared_ptr<SWidget>> ShownFlaps;
    Pawn->ToolFlaps->GatherVisibleChildren(ShownFlaps);
    if (ShownFlaps.size() != Pawn->ToolFlaps->GetFlaps().size())
    {
        State.SkipWithError("not every flap is shown");
        return;
    }
    double Now = 0.0;
    const auto Carousel = SNew(SVertigyroMegaphoneCarousel);
    Carousel->SetClockForTesting([&Now] { return Now; });
    // The pad player's tool wheel stays open, its lit sector following the stick round.
    const bool bToolWheel = bWholeHud || Pieces == EHudPieces::ToolWheelAlone;
    if (bToolWheel)
    {
        Pawn->OpenToolWheel();
    }
    if (bWholeHud)
    {
        Pawn->DebugWaterText->SetText(FText::FromString("Bucket water 62% (930 / 1500 lb)"));
        Pawn->DebugToolText->SetText(FText::FromString("Tool: Water Bucket [CAREER]\nWinch: raised\nNo notice"));
        Pawn->DebugWaterBar->SetPercent(0.62f);
        Pawn->ShowTakeoffPrompt();
        Client->AddViewportWidgetContent(Carousel, 28);
    }
    else
    {
        Pawn->RemoveCrosshairWidget();
        if (Pieces != EHudPieces::DashboardAlone)
        {
            Pawn->RemoveDashboard();
        }
        if (Pieces != EHudPieces::MapPanelAlone)
        {
            Pawn->RemoveMapPanel();
        }
        if (Pieces != EHudPieces::ToolFlapsAlone && Pieces != EHudPieces::ToolFlapsWithTheirBitmaps)
        {
            Pawn->RemoveStatusWidgets();
        }
    }

    if (bToolWheel)
    {
        std::vector<std::shared_ptr<SWidget>> ShownWheels;
        Pawn->ControllerOverlay->GatherVisibleChildren(ShownWheels);
        if (ShownWheels.size() != 1 || Pawn->ControllerOverlay->GetToolWheelItems().size() < 2)
        {
            State.SkipWithError("the tool wheel is not open with the armed type's tools");
            return;
        }
    }

    FSlateApplication& Application = FSlateApplication::Get();
    Application.TickAndDrawWidgets();
    int64 Frame = 0;
    const auto LoopStart = std::chrono::steady_clock::now();
    for (auto _ : State)
    {
        if (bWholeHud && Frame % FramesBetweenMessageChanges == 0)
        {
            const uint8 From = static_cast<uint8>(Frame / FramesBetweenMessageChanges % 5);
            Carousel->ScrollTo(From, static_cast<uint8>((From + 1) % 5));
        }
        Stage.ChangeValues(Frame);
        if (bToolWheel)
        {
            Pawn->RadialHighlightIndex =
                static_cast<int32>(Frame / FramesBetweenWheelSectors % FCockpitHudStage::ToolCount) - 1;
        }
        ++Frame;
        Now += FrameSeconds;
        Application.Tick(static_cast<float>(FrameSeconds));
        Application.TickAndDrawWidgets();
    }
    const double MeasuredFrameSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - LoopStart).count() / std::max<int64>(Frame, 1);
    if (bWholeHud)
    {
        WholeHudFrameSeconds = MeasuredFrameSeconds;
    }
    else if (WholeHudFrameSeconds > 0.0)
    {
        State.counters["share_of_whole_pct"] = 100.0 * MeasuredFrameSeconds / WholeHudFrameSeconds;
    }
    if ((Pieces == EHudPieces::Whole || Pieces == EHudPieces::MapPanelAlone) &&
        !Pawn->MapPanel->GetMapBrush().GetResourceObject())
    {
        State.SkipWithError("the map was never drawn");
    }
    const FSlateBatchedWindow& Batched = Application.GetLastBatches().front();
    State.counters["draw_calls"] = Batched.GetNumDrawCalls();
    State.counters["elements"] =
        static_cast<double>(Application.GetLastElementLists().front().GetDrawElements().size());
    if (bWholeHud)
    {
        Client->RemoveViewportWidgetContent(Carousel);
    }
}

void BM_CockpitHudFrame(benchmark::State& State)
{
    RunCockpitFrames(State, EHudPieces::Whole);
}
BENCHMARK(BM_CockpitHudFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_CockpitDashboardFrame(benchmark::State& State)
{
    RunCockpitFrames(State, EHudPieces::DashboardAlone);
}
BENCHMARK(BM_CockpitDashboardFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_CockpitMapPanelFrame(benchmark::State& State)
{
    RunCockpitFrames(State, EHudPieces::MapPanelAlone);
}
BENCHMARK(BM_CockpitMapPanelFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);
} // namespace

void BM_CockpitToolFlapsFrame(benchmark::State& State)
{
    RunCockpitFrames(State, EHudPieces::ToolFlapsAlone);
}
BENCHMARK(BM_CockpitToolFlapsFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_CockpitToolFlapsWithTheirBitmapsFrame(benchmark::State& State)
{
    RunCockpitFrames(State, EHudPieces::ToolFlapsWithTheirBitmaps);
}
BENCHMARK(BM_CockpitToolFlapsWithTheirBitmapsFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_CockpitToolWheelFrame(benchmark::State& State)
{
    RunCockpitFrames(State, EHudPieces::ToolWheelAlone);
}
BENCHMARK(BM_CockpitToolWheelFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);
