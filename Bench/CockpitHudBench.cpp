// The cockpit HUD of a pilot in the cockpit view, laid out, painted and batched each frame at
// 1920 x 1080: the debug panel, the take-off prompt (its text asked every paint), the crosshair and
// the megaphone strip kept scrolling. The time per iteration is one frame; the counters give the
// draw calls the batcher made.

#include "Engine/World/TestEngineOnMap.h"
#include "Fixtures/ShippedFontsScope.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Input/NullInputBackend.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Notifications/SProgressBar.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Gamepad/SVertigyroMegaphoneCarousel.h"
#include "World/Engine.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameViewportClient.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Builds a game with a null input backend and a 1920 x 1080 viewport, puts a pilot in the cockpit,
// then times Slate's tick and draw alone. The engine ticks during preparation but not in the
// measured loop, so the panel is filled with fixed text first. The carousel runs on a simulated
// clock that the loop advances, which makes its scrolling depend on the frame number and not on
// the machine's speed. Teardown runs against the order of setup. A message change every 90 frames
// is one every 1.5 simulated seconds.
constexpr int32 FramesBetweenMessageChanges = 90;
constexpr double FrameSeconds = 1.0 / 60.0;

void BM_CockpitHudFrame(benchmark::State& State)
{
    FShippedFontsScope Fonts;
    FNullInputBackend Backend;
    SetInputBackend(&Backend);
    FSlateApplication::Create();
    FTestEngineOnMap Engine;
    std::string Error;
    if (!Engine.Start("/Game/BenchCockpitHudMap", AGameModeBase::StaticClass(), nullptr, Error))
    {
        State.SkipWithError(Error.c_str());
        return;
    }
    UGameViewportClient* const Client = GEngine->GameViewport;
    Client->CreateViewportWindow(FVector2D(1920.0, 1080.0));
    UWorld* const World = GEngine->GetGameWorld();
    AVertigyroHelicopterPawn* const Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    Pawn->bShowHelicopterDebugPanel = true;
    Pawn->EnterHelicopter(World->GetFirstPlayerController(), false);
    Pawn->SetCameraMode(EVertigyroCameraMode::Cockpit);
    Pawn->ResetCamera();
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        GEngine->Tick(static_cast<float>(FrameSeconds));
    }
    // Set after the engine's last tick before measuring. The numbers agree with the bar below: 930
    // / 1500 = 0.62.
    Pawn->DebugWaterText->SetText(FText::FromString("Bucket water 62% (930 / 1500 lb)"));
    Pawn->DebugToolText->SetText(FText::FromString("Tool: Water Bucket [CAREER]\nWinch: raised\nNo notice"));
    Pawn->DebugWaterBar->SetPercent(0.62f);
    Pawn->ShowTakeoffPrompt();
    // The carousel's clock holds a reference to this variable, so it is declared first and
    // outlives the widget.
    double Now = 0.0;
    const auto Carousel = SNew(SVertigyroMegaphoneCarousel);
    Carousel->SetClockForTesting([&Now] { return Now; });
    Client->AddViewportWidgetContent(Carousel, 28);

    FSlateApplication& Application = FSlateApplication::Get();
    // One draw before the loop keeps first-time work out of the measurement.
    Application.TickAndDrawWidgets();
    int64 Frame = 0;
    for (auto _ : State)
    {
        if (Frame % FramesBetweenMessageChanges == 0)
        {
            // Each scroll starts at the entry where the last one ended: frame 0 goes from 0 to 1,
            // frame 90 from 1 to 2, and frame 360 wraps from 4 to 0.
            const uint8 From = static_cast<uint8>(Frame / FramesBetweenMessageChanges % 5);
            Carousel->ScrollTo(From, static_cast<uint8>((From + 1) % 5));
        }
        ++Frame;
        Now += FrameSeconds;
        Application.Tick(static_cast<float>(FrameSeconds));
        Application.TickAndDrawWidgets();
    }
    // Read before the widget is removed and Slate shut down, so the counters describe the last
    // measured frame.
    const FSlateBatchedWindow& Batched = Application.GetLastBatches().front();
    State.counters["draw_calls"] = Batched.GetNumDrawCalls();
    State.counters["elements"] =
        static_cast<double>(Application.GetLastElementLists().front().GetDrawElements().size());
    Client->RemoveViewportWidgetContent(Carousel);
    Engine.Stop();
    FSlateApplication::Shutdown();
    // The backend is a local object, so the global pointer to it must be cleared before this
    // function returns.
    SetInputBackend(nullptr);
}
// The fixed count gives each run the same mix of frames, with 12 scrolls started at frames 0, 90
// and so on up to 990.
BENCHMARK(BM_CockpitHudFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);
} // namespace
