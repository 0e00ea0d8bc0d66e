// The front end's game mode on the fixture art: one iteration switches the main menu to career
// select and back (two switches: teardown, sound stops, page build, viewport and focus), with the
// art already cached; and the listing of New User Game over a cities folder of 500 files. Times
// are per iteration in milliseconds; "ms_per_switch" halves the switch pair.
// Then the pages of the pickers: the city-file picker built over 50 complete fixture cities (each
// file read for its name), in milliseconds; and a frame (layout, paint and batching at 1920 x 1080)
// of the saved-game picker, the city-file picker and the save-name dialog, in microseconds.

#include "Core/Misc/CommandLine.h"
#include "Core/Time/PlatformTime.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"
#include "Game/MainMenu/VertigyroMainMenuGameMode.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Object/ObjectGlobals.h"
#include "Slate/Rendering/ElementBatcher.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Pickers/SVertigyroSaveGamePicker.h"
#include "UI/Pickers/SVertigyroSaveNameDialog.h"
#include "UI/Pickers/SVertigyroUserCityPicker.h"
#include "World/Engine.h"
#include "World/MapRegistry.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include "Support/FrontEndBenchStage.h"
#include "Support/PerItemTiming.h"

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

std::vector<std::string> WriteFixtureCities(FFrontEndBenchStage& Stage, int32 Count)
{
    std::vector<std::string> Files;
    for (int32 File = 0; File < Count; ++File)
    {
        FCityFileWriter Writer;
        Writer.CityName = "bench city " + std::to_string(File);
        Writer.bWriteEverySizedChunk = true;
        Files.push_back(Stage.Folders.InstallFile("cities/city" + std::to_string(File) + ".ux2"));
        Writer.SaveToFile(Files.back());
    }
    return Files;
}

void BM_UserCityPickerBuild(benchmark::State& State)
{
    FFrontEndBenchStage Stage;
    UVertigyroHangarArt* const Art = Stage.MakeArt();
    const std::vector<std::string> Files = WriteFixtureCities(Stage, 50);
    std::size_t Rows = 0;
    const FTimedPasses Passes = TimePasses(State,
                                           [&]
                                           {
                                               const std::shared_ptr<SVertigyroUserCityPicker> Page =
                                                   SNew(SVertigyroUserCityPicker).Art(Art).CityFiles(Files);
                                               Rows = Page->GetItems().size();
                                               benchmark::DoNotOptimize(Page.get());
                                           });
    State.counters["ms_per_build"] = Passes.PerItem(State, 1.0, MillisecondsPerSecond);
    State.counters["rows"] = static_cast<double>(Rows);
}
BENCHMARK(BM_UserCityPickerBuild)->Iterations(20)->Unit(benchmark::kMillisecond);

// One iteration is a frame of the page at 1920 x 1080: layout, paint and batching.
void TimePageFrames(benchmark::State& State, const std::shared_ptr<SWidget>& Page)
{
    const FVector2D Size(1920, 1080);
    FSlateWindowElementList List;
    FSlateBatchedWindow Batched;
    FSlateElementBatcher Batcher;
    const FTimedPasses Passes = TimePasses(State,
                                           [&]
                                           {
                                               List.Reset(Size);
                                               FSlateApplication::PaintWidget(Page, Size, 1.0f, List);
                                               Batcher.BatchWindow(List, Batched);
                                               benchmark::DoNotOptimize(Batched.Vertices.data());
                                           });
    State.counters["us_per_frame"] = Passes.PerItem(State, 1.0, MicrosecondsPerSecond);
    State.counters["draw_calls"] = Batched.GetNumDrawCalls();
}

void BM_SaveGamePickerFrame(benchmark::State& State)
{
    FFrontEndBenchStage Stage;
    std::vector<FVertigyroSaveSummary> Saves(20);
    for (std::size_t Index = 0; Index < Saves.size(); ++Index)
    {
        Saves[Index].SlotName = "Slot" + std::to_string(Index);
        Saves[Index].DisplayName = "Saved game " + std::to_string(Index);
        Saves[Index].CityLabel = "Harbor";
        Saves[Index].SavedAtUtc = FDateTime(2026, 7, 3, 9, 5);
    }
    TimePageFrames(State, SNew(SVertigyroSaveGamePicker).Art(Stage.MakeArt()).Saves(Saves));
}
BENCHMARK(BM_SaveGamePickerFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_UserCityPickerFrame(benchmark::State& State)
{
    FFrontEndBenchStage Stage;
    UVertigyroHangarArt* const Art = Stage.MakeArt();
    TimePageFrames(State, SNew(SVertigyroUserCityPicker).Art(Art).CityFiles(WriteFixtureCities(Stage, 50)));
}
BENCHMARK(BM_UserCityPickerFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_SaveNameDialogFrame(benchmark::State& State)
{
    FFrontEndBenchStage Stage;
    TimePageFrames(State, SNew(SVertigyroSaveNameDialog).Art(Stage.MakeArt()).InitialName("Career - Harbor"));
}
BENCHMARK(BM_SaveNameDialogFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);
} // namespace
