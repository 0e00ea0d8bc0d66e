// The controls page over the shipped bindings (Config/DefaultInput.ini) on the fixture art at
// 1920 x 1080. BM_ControlSettingsFrame: one iteration is a frame after a row is armed or
// disarmed, so the key texts and colours change ("us_per_frame"). BM_ControlSettingsApply: the
// list written to the input settings and saved to a temporary user file ("us_per_apply").

#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Slate/Input/Events.h"
#include "UI/InCity/SVertigyroControlSettings.h"
#include "UI/InCity/VertigyroInputMappingList.h"

#include "Fixtures/Scopes/ScopedInputProject.h"
#include "Support/FrontEndBenchStage.h"
#include "Support/PageFrameTiming.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
// Read before any scope moves the project folder.
const std::string& ShippedDefaultInput()
{
    static const std::string Text = []
    {
        std::string Loaded;
        if (!FFileHelper::LoadFileToString(Loaded, FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultInput.ini")))
        {
            std::fprintf(stderr, "The shipped Config/DefaultInput.ini could not be read\n");
        }
        return Loaded;
    }();
    return Text;
}

void BM_ControlSettingsFrame(benchmark::State& State)
{
    const std::string& Shipped = ShippedDefaultInput();
    FFrontEndBenchStage Stage;
    FScopedInputProject Input;
    Input.WriteDefaults(Shipped);
    Input.Load();
    {
        WriteInCityMenuBitmaps(Stage.Folders);
        const std::shared_ptr<SVertigyroControlSettings> Page = SNew(SVertigyroControlSettings).Art(Stage.MakeArt());
        const std::vector<SVertigyroControlSettings::FRowItem>& Rows = Page->GetRowItems();
        std::size_t Next = 0;
        RunPageFrames(State, Page,
                      [&]
                      {
                          if (Page->WantsRawKeys())
                          {
                              Page->OnKeyDown(Page->GetCachedGeometry(),
                                              FKeyEvent(EKeys::Escape, FModifierKeysState(), 0, false));
                          }
                          else if (!Rows.empty())
                          {
                              Page->HandleRowDoubleClicked(Rows[Next++ % Rows.size()]);
                          }
                      });
        State.counters["rows"] = static_cast<double>(Rows.size());
    }
}
BENCHMARK(BM_ControlSettingsFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_ControlSettingsApply(benchmark::State& State)
{
    const std::string& Shipped = ShippedDefaultInput();
    FScopedInputProject Input;
    Input.WriteDefaults(Shipped);
    Input.Load();
    FVertigyroInputMappingList Mappings;
    CaptureCurrentMappings(Mappings);
    TimeCalls(State, "us_per_apply", MicrosecondsPerSecond, [&Mappings] { ApplyMappings(Mappings); });
    State.counters["entries"] = static_cast<double>(Mappings.size());
}
BENCHMARK(BM_ControlSettingsApply)->Iterations(200)->Unit(benchmark::kMicrosecond);
} // namespace
