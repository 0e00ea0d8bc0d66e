// The front end's game mode on the fixture art: one iteration switches the main menu to career
// select and back (two switches: teardown, sound stops, page build, viewport and focus), with the
// art already cached; and the listing of New User Game over a cities folder of 500 files. Times
// are per iteration in milliseconds; "ms_per_switch" halves the switch pair.

#include "Core/Misc/CommandLine.h"
#include "Core/Time/PlatformTime.h"
#include "Game/VertigyroMainMenuGameMode.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Object/ObjectGlobals.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "World/Engine.h"
#include "World/GameViewportClient.h"
#include "World/MapRegistry.h"
#include "World/World.h"

#include "FrontEndBenchStage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
constexpr const char* MapPath = "/Game/BenchFrontEnd";

// The engine on a front-end map with a window; the intro is skipped as on the null renderer.
struct FFrontEndEngine
{
    FFrontEndEngine()
    {
        FCommandLine::Set("-nullrhi");
        FMapDefinition Map;
        Map.Path = MapPath;
        Map.GameMode = AVertigyroMainMenuGameMode::StaticClass();
        FMapRegistry::Get().Register(Map);
        GEngine = NewObject<UEngine>(nullptr, "BenchEngine");
        GEngine->GameDefaultMap = MapPath;
        GEngine->Init();
        GEngine->GameViewport->CreateViewportWindow(FVector2D(1920, 1080));
        std::string Error;
        if (!GEngine->Start(Error))
        {
            std::fprintf(stderr, "%s\n", Error.c_str());
        }
    }
    ~FFrontEndEngine()
    {
        GEngine->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
        GEngine = nullptr;
        FMapRegistry::Get().Unregister(MapPath);
        FCommandLine::Set("");
    }
    AVertigyroMainMenuGameMode* GameMode() const
    {
        return Cast<AVertigyroMainMenuGameMode>(GEngine->GetGameWorld()->GetAuthGameMode());
    }
};

void BM_MainMenuToCareerSelectAndBack(benchmark::State& State)
{
    FFrontEndBenchStage Stage;
    {
        FFrontEndEngine Engine;
        AVertigyroMainMenuGameMode* const GameMode = Engine.GameMode();
        GameMode->GetArt()->SetOriginalGameRoot(Stage.Folders.InstallRoot());
        // The first visit fills the art cache.
        GameMode->OnMainMenuChoice(0);
        GameMode->ReturnToMainMenu();
        const double Start = FPlatformTime::Seconds();
        for (auto _ : State)
        {
            GameMode->OnMainMenuChoice(0);
            GameMode->ReturnToMainMenu();
            benchmark::DoNotOptimize(GameMode->GetRootWidget().get());
        }
        const double Milliseconds = (FPlatformTime::Seconds() - Start) * 1000.0;
        State.counters["ms_per_switch"] = Milliseconds / (2.0 * static_cast<double>(State.iterations()));
    }
}
BENCHMARK(BM_MainMenuToCareerSelectAndBack)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ListUserCityFiles(benchmark::State& State)
{
    FFrontEndBenchStage Stage;
    for (int32 File = 0; File < 500; ++File)
    {
        Stage.Folders.WriteBytes(Stage.Folders.ContentFile("../Vertigyro/cities/City " + std::to_string(File) + ".ux2"),
                                 {0});
    }
    size_t Listed = 0;
    for (auto _ : State)
    {
        Listed = ListUserCityFiles().size();
        benchmark::DoNotOptimize(Listed);
    }
    State.counters["files"] = static_cast<double>(Listed);
}
BENCHMARK(BM_ListUserCityFiles)->Iterations(200)->Unit(benchmark::kMillisecond);
} // namespace
