// A calibration drag over the tool flaps: a left press on the water cannon button, 200 pointer
// moves and the release, sent through the Slate application so that the calibratable box's own
// handlers run. Each move re-places the element's slot; the layout file is written (atomically,
// to a temporary saved folder) once in each frame of the drag, a frame every four moves, and at
// the release. The counter gives microseconds per move, the frames' share included.

#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Input/Keys/Keys.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/SWindow.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int32 MovesPerDrag = 200;
// A fast mouse at 60 frames a second.
constexpr int32 MovesPerFrame = 4;

void BM_FlapCalibrationDrag(benchmark::State& State)
{
    FTemporaryFolder Saved;
    FScopedEnvironmentVariable SavedDir("VERTIGYRO_SAVED_DIR", Saved.Path());
    FShippedFontsScope Fonts;
    FSlateApplication::Create();
    FSlateApplication& App = FSlateApplication::Get();
    const std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    App.AddWindow(SNew(SWindow).ClientSize(FVector2D(640, 640)).FixedDPIScale(1.0f)[Canvas]);
    const std::shared_ptr<SVertigyroToolFlaps> Flaps = SNew(SVertigyroToolFlaps).Scale(2.0f).TextScale(1.0f);
    Canvas->AddSlot().Offset(FMargin(0.0f, 0.0f, 600.0f, 600.0f))[Flaps];
    Flaps->ToggleFlapCalibration();
    App.TickAndDrawWidgets();
    const FSlateRect Rect =
        Flaps->FindElementSlot("Button_Water cannon")->GetWidget()->GetCachedGeometry().GetRenderBoundingRect();
    const FVector2D Start((Rect.Left + Rect.Right) / 2.0, (Rect.Top + Rect.Bottom) / 2.0);

    double MoveSeconds = 0.0;
    int64 Moves = 0;
    for (auto _ : State)
    {
        App.OnMouseMove(Start, KeyboardMouseInputDeviceId);
        App.OnMouseDown(EKeys::LeftMouseButton, Start, KeyboardMouseInputDeviceId);
        const auto Begin = std::chrono::steady_clock::now();
        for (int32 Move = 1; Move <= MovesPerDrag; ++Move)
        {
            App.OnMouseMove(Start + FVector2D(Move % 40, Move % 7), KeyboardMouseInputDeviceId);
            if (Move % MovesPerFrame == 0)
            {
                App.TickAndDrawWidgets();
            }
        }
        MoveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Begin).count();
        Moves += MovesPerDrag;
        App.OnMouseUp(EKeys::LeftMouseButton, Start, KeyboardMouseInputDeviceId);
    }
    if (Flaps->GetElementOffset("Button_Water cannon") ==
        SVertigyroToolFlaps::GetDefaultElementOffset("Button_Water cannon"))
    {
        State.SkipWithError("the drag did not move the element");
    }
    State.counters["us_per_move"] = Moves ? MoveSeconds * 1e6 / static_cast<double>(Moves) : 0.0;
    FSlateApplication::Shutdown();
}
BENCHMARK(BM_FlapCalibrationDrag)->Unit(benchmark::kMillisecond);
} // namespace
