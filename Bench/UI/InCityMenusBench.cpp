// The in-city pages on the fixture art at 1920 x 1080: the play menu, the sound dialog and the
// city settings. One iteration is a frame of the page (layout, paint and batching) after a step:
// the lit row moves on the play menu, a slider steps on the dialogs (its value label shown on the
// city settings).

#include "Slate/Input/Events.h"
#include "UI/InCity/SVertigyroCitySettings.h"
#include "UI/InCity/SVertigyroSettingsMenu.h"
#include "UI/InCity/SVertigyroSoundSettings.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"

#include "Support/FrontEndBenchStage.h"
#include "Support/PageFrameTiming.h"

#include <benchmark/benchmark.h>

namespace
{
// Steps the slider up and down its range, one step a call.
struct FSliderSweep
{
    float Direction = 1.0f;

    void Step(SVertigyroCheckupSlider& Slider)
    {
        if ((Direction > 0.0f && Slider.GetValue() >= 1.0f) || (Direction < 0.0f && Slider.GetValue() <= 0.0f))
        {
            Direction = -Direction;
        }
        Slider.ApplyAnalogInput(FVector2D(Direction, -Direction));
    }
};

void BM_InCityPlayMenuFrame(benchmark::State& State)
{
    FFrontEndBenchStage Stage;
    {
        WriteInCityMenuBitmaps(Stage.Folders);
        const std::shared_ptr<SVertigyroSettingsMenu> Menu = SNew(SVertigyroSettingsMenu).Art(Stage.MakeArt());
        RunPageFrames(
            State, Menu,
            [&Menu]
            { Menu->OnKeyDown(Menu->GetCachedGeometry(), FKeyEvent(EKeys::Down, FModifierKeysState(), 0, false)); });
    }
}
BENCHMARK(BM_InCityPlayMenuFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_InCitySoundSettingsFrame(benchmark::State& State)
{
    FFrontEndBenchStage Stage;
    {
        WriteInCityMenuBitmaps(Stage.Folders);
        int32 Applies = 0;
        const std::shared_ptr<SVertigyroSoundSettings> Dialog =
            SNew(SVertigyroSoundSettings)
                .Art(Stage.MakeArt())
                .StationCount(4)
                .StationNames({"kvtg", "wave", "rock", "jazz"})
                .OnApply_Lambda([&Applies](const FVertigyroSoundSettingsValues&) { ++Applies; });
        FSliderSweep Sweep;
        // The game volume rewrites its percentage label with every step.
        RunPageFrames(State, Dialog, [&] { Sweep.Step(*Dialog->GetGameVolumeSlider()); });
        State.counters["applies"] = Applies;
    }
}
BENCHMARK(BM_InCitySoundSettingsFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_InCityCitySettingsFrame(benchmark::State& State)
{
    FFrontEndBenchStage Stage;
    {
        WriteInCityMenuBitmaps(Stage.Folders);
        FVertigyroCitySettingsValues Values;
        Values.Difficulty = 2;
        Values.Frequencies = {100.0f, 75.0f, 50.0f, 25.0f, 0.0f, 60.0f, 90.0f};
        const std::shared_ptr<SVertigyroCitySettings> Dialog =
            SNew(SVertigyroCitySettings).Art(Stage.MakeArt()).Values(Values);
        FSliderSweep Sweep;
        // A stepped slider shows its value label, which asks the dialog for its text at every paint.
        RunPageFrames(State, Dialog, [&] { Sweep.Step(*Dialog->GetSlider(3)); });
    }
}
BENCHMARK(BM_InCityCitySettingsFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);
} // namespace
