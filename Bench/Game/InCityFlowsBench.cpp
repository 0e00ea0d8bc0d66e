// The in-city menu as the player controller runs it over a city map at 1920 x 1080 on the fixture
// art: the menu opened by its key's command, and each screen switched to from the menu. Either is
// the screen built, put on the viewport and then laid out and painted in one Slate frame;
// "us_per_open" and "us_per_switch" are microseconds per open or switch. Then a quick save of the
// busy saved city (filled up to 160 vehicles and 280 people, two building fires, three
// helicopters) chosen on the menu, until its message is painted: "ms_per_save". Targets: under
// 2 ms per open or switch, under 50 ms per quick save, in the release build.

#include "Game/VertigyroPlayerController.h"
#include "Slate/Application/SlateApplication.h"
#include "UI/InCity/SVertigyroSettingsMenu.h"
#include "World/World.h"

#include "Fixtures/Cities/InCityMenuCity.h"
#include "Fixtures/Saves/BusySavedCity.h"
#include "Fixtures/Scopes/GameViewportScope.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/FrontEndArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"

#include "Support/PerItemTiming.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{
class FInCityFlowsStage
{
public:
    FInCityFlowsStage()
    {
        WriteInCityMenuBitmaps(FHangarArtFolders(City.Folder.File("Vertigyro"), City.Folder.File("Game/Content")));
        City.WindowSize = FVector2D(1920.0, 1080.0);
        std::string Error;
        if (!City.Start(Error))
        {
            std::abort();
        }
        City.Frame();
    }

    AVertigyroPlayerController& Controller() const { return *City.Controller; }
    void SlateFrame() const
    {
        City.App().Tick(1.0f / 60.0f);
        City.App().TickAndDrawWidgets();
    }

    FInCityMenuCity City;
};

const char* ScreenName(EVertigyroSettingsScreen Screen)
{
    switch (Screen)
    {
    case EVertigyroSettingsScreen::CitySettings:
        return "city settings";
    case EVertigyroSettingsScreen::Graphics:
        return "options";
    case EVertigyroSettingsScreen::Sound:
        return "sound";
    case EVertigyroSettingsScreen::Controls:
        return "controls";
    case EVertigyroSettingsScreen::SaveName:
        return "save name";
    case EVertigyroSettingsScreen::Message:
        return "message";
    case EVertigyroSettingsScreen::Confirm:
        return "leave question";
    case EVertigyroSettingsScreen::SaveBeforeLeave:
        return "save question";
    case EVertigyroSettingsScreen::None:
    case EVertigyroSettingsScreen::Menu:
        break;
    }
    return "menu";
}

void BM_OpenMenu(benchmark::State& State)
{
    FInCityFlowsStage Stage;
    const FTimedPasses Passes = TimePasses(
        State,
        [&Stage]
        {
            Stage.Controller().VyrSettings();
            Stage.SlateFrame();
        },
        [&Stage] { Stage.Controller().CloseSettingsMenu(); });
    State.counters["us_per_open"] = Passes.PerItem(State, 1.0, MicrosecondsPerSecond);
}
BENCHMARK(BM_OpenMenu)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_SwitchScreen(benchmark::State& State)
{
    const auto Screen = static_cast<EVertigyroSettingsScreen>(State.range(0));
    FInCityFlowsStage Stage;
    Stage.Controller().VyrSettings();
    Stage.Controller().PendingMessage = FText::FromString("Quick save updated!");
    const FTimedPasses Passes = TimePasses(
        State,
        [&Stage, Screen]
        {
            Stage.Controller().ShowSettingsScreen(Screen);
            Stage.SlateFrame();
        },
        [&Stage] { Stage.Controller().ShowSettingsScreen(EVertigyroSettingsScreen::Menu); });
    State.counters["us_per_switch"] = Passes.PerItem(State, 1.0, MicrosecondsPerSecond);
    State.SetLabel(ScreenName(Screen));
}
BENCHMARK(BM_SwitchScreen)
    ->DenseRange(static_cast<int>(EVertigyroSettingsScreen::CitySettings),
                 static_cast<int>(EVertigyroSettingsScreen::SaveBeforeLeave))
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

void BM_QuickSaveFromMenu(benchmark::State& State)
{
    FTemporaryFolder Saved;
    FScopedEnvironmentVariable SavedDir("VERTIGYRO_SAVED_DIR", Saved.Path());
    FGameViewportScope Viewport(FVector2D(1920.0, 1080.0));
    FBusySavedCity Town;
    if (!Town.Error.empty())
    {
        State.SkipWithError(Town.Error.c_str());
        return;
    }
    AVertigyroPlayerController* const Controller = Town.City.World->SpawnActor<AVertigyroPlayerController>();
    Controller->VyrSettings();
    const auto SlateFrame = []
    {
        FSlateApplication::Get().Tick(1.0f / 60.0f);
        FSlateApplication::Get().TickAndDrawWidgets();
    };
    const FTimedPasses Passes = TimePasses(
        State,
        [&]
        {
            Controller->OnMenuItemSelected(static_cast<int32>(EVertigyroSettingsMenuAction::SaveGame));
            SlateFrame();
        },
        [&] { Controller->ShowSettingsScreen(EVertigyroSettingsScreen::Menu); });
    if (Controller->PendingMessage.ToString() != "Quick save updated!")
    {
        State.SkipWithError(Controller->PendingMessage.ToString().c_str());
    }
    State.counters["ms_per_save"] = Passes.PerItem(State, 1.0, MillisecondsPerSecond);
    State.counters["vehicles"] = Town.CountVehicles();
    State.counters["people"] = Town.CountPedestrians();
}
BENCHMARK(BM_QuickSaveFromMenu)->Iterations(20)->Unit(benchmark::kMillisecond);
} // namespace
