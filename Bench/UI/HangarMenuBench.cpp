// The hangar screen on the fixture art over a career with a full log, two owned models and fitted
// equipment. "ShowPage" builds each page again, as every click does ("us_per_pass"); "Frame" lays
// each page out and paints it at 1920 x 1080 ("us_per_frame").
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "UI/Hangar/SVertigyroHangarMenu.h"

#include "Engine/World/WorldTestFixture.h"

#include "Support/FrontEndBenchStage.h"
#include "Support/PageFrameTiming.h"
#include "Support/PerItemTiming.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Prepares one career, mission system and helicopter in a test world and opens the hangar menu on
// them, so that both benchmarks see the same content. The constructor fills the state and puts the
// pointers into Store, which Open hands to each menu it makes. The page and slot come from the
// registered argument pairs through State.range. One benchmark then repeats ShowPage on the open
// menu, the other repeats its frames. The stage owns the world behind those pointers, so it is
// declared before the menu and outlives the benchmark's use of it.
struct FHangarMenuBenchStage
{
    FFrontEndBenchStage Stage;
    FTestWorld World;
    FVertigyroHangarStoreContext Store;

    FHangarMenuBenchStage()
    {
        WriteHangarMenuBitmaps(Stage.Folders);
        UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(World.GameInstance);
        // The reset comes before the values below, so it cannot undo them.
        Career->ResetCareerState();
        // One price and one depreciation value for each helicopter type, so a type index fits both
        // lists.
        Career->HelicopterPrices.assign(GetHelicopterTypeCount(), 20000);
        Career->HelicopterDepreciation.assign(GetHelicopterTypeCount(), 0);
        Career->SetHelicopterOwned(0, true);
        for (int32 Entry = 0; Entry < UVertigyroCareerSubsystem::MaxLogEntries; ++Entry)
        {
            // Points cycle from 0 to 6 while the last value grows by 12.5: entry 8 gets 1 and
            // 100.0.
            Career->AddLogEntry(EVertigyroCareerLogKind::EnteredCity, "Fire out: " + std::to_string(Entry) + " points.",
                                Entry % 7, 12.5f * static_cast<float>(Entry));
        }
        AVertigyroMissionSystemActor* const Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
        Missions->Director.Money = 45000;
        AVertigyroHelicopterPawn* const Helicopter = World->SpawnActor<AVertigyroHelicopterPawn>();
        Helicopter->ActiveHelicopterTypeIndex = 4;
        // 0x15 sets bits 0, 2 and 4.
        Helicopter->EquipmentState.CareerEquipmentMask = 0x15;
        Store.Career = Career;
        Store.MissionSystem = Missions;
        Store.Helicopter = Helicopter;
    }
    std::shared_ptr<SVertigyroHangarMenu> Open(EVertigyroHangarPage Page, int32 CatalogSlot)
    {
        const std::shared_ptr<SVertigyroHangarMenu> Menu =
            SNew(SVertigyroHangarMenu).HangarArt(Stage.MakeArt()).Store(Store);
        Menu->OnSelectCatalogSlot(CatalogSlot);
        Menu->OnSetLogSort(1);
        // The page is shown last, once the slot and the sort are chosen.
        Menu->OnShowPage(Page);
        return Menu;
    }
};

// The page, and the catalogue slot for the catalogue: 0 a model, -1 the equipment.
void ShowPageArguments(benchmark::internal::Benchmark* Bench)
{
    Bench->ArgNames({"page", "slot"});
    for (const int32 Page : {0, 1, 2, 3})
    {
        Bench->Args({Page, 0});
    }
    // A fifth run after the four pages with slot 0: page 1 again, with the other kind of slot.
    Bench->Args({1, SVertigyroHangarMenu::EquipmentCatalogSlot});
}

void BM_HangarMenuShowPage(benchmark::State& State)
{
    FHangarMenuBenchStage Bench;
    const std::shared_ptr<SVertigyroHangarMenu> Menu =
        Bench.Open(static_cast<EVertigyroHangarPage>(State.range(0)), static_cast<int32>(State.range(1)));
    TimeCalls(State, "us_per_pass", MicrosecondsPerSecond, [&] { Menu->ShowPage(); });
}
BENCHMARK(BM_HangarMenuShowPage)->Apply(ShowPageArguments)->Unit(benchmark::kMicrosecond);

void BM_HangarMenuFrame(benchmark::State& State)
{
    FHangarMenuBenchStage Bench;
    const std::shared_ptr<SVertigyroHangarMenu> Menu =
        Bench.Open(static_cast<EVertigyroHangarPage>(State.range(0)), static_cast<int32>(State.range(1)));
    // The step is empty, so nothing is changed between frames.
    RunPageFrames(State, Menu, [] {});
}
BENCHMARK(BM_HangarMenuFrame)->Apply(ShowPageArguments)->Iterations(1000)->Unit(benchmark::kMicrosecond);
} // namespace
