// The seat well laid out again for 15 passengers in 15 seats on the fixture's seat art
// (BM_SeatRebuild), and one controller help Tick of a helicopter whose rows do not change
// (BM_SteadyHelpTick): the state read, the rows and the signature compared.

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/Installs/CockpitArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/VertigyroPlayerController.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/SVertigyroDashboard.h"
#include "UI/Gamepad/SVertigyroControllerHelp.h"
#include "World/GameFramework/GameModeBase.h"

#include <benchmark/benchmark.h>

namespace
{
// Builds a complete stage first and then repeats a single call in the state loop, so the setup
// stays out of the measured time. The seat benchmark calls the dashboard directly on a pawn whose
// passenger slots are already filled. The help benchmark has a controller possess the pawn and
// gives the pawn to the widget. Both look at the widget's result after the loop and mark the run
// as failed if the work was not done, so an idle call cannot pass as a fast one.
void BM_SeatRebuild(benchmark::State& State)
{
    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    WriteCockpitBitmaps(Folders);
    WriteSeatBitmaps(Folders);
    FRootObjectScope Objects;
    FTestWorld World{false};
    UVertigyroHangarArt* const Art = Objects.Keep(NewHangarArt(nullptr, "SeatBenchArt"));
    Art->SetOriginalGameRoot(Folders.InstallRoot());
    AVertigyroHelicopterPawn* const Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    Pawn->FlightState.Params.Seats = 15;
    // The slots must exist before the loop below indexes them.
    Pawn->MissionPassengerSlots.resize(15);
    for (int32 Slot = 0; Slot < 15; ++Slot)
    {
        // Heads run from 0 to 10 and then repeat: slot 11 has head 0 again, but with portrait
        // state 2 where slot 0 has 0, so no two passengers share both values.
        Pawn->MissionPassengerSlots[Slot].HeadImageIndex = Slot % 11;
        Pawn->MissionPassengerSlots[Slot].PortraitState = Slot % 3;
    }
    const auto Dashboard = SNew(SVertigyroDashboard)
                               .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn))
                               .Art(TWeakObjectPtr<UVertigyroHangarArt>(Art))
                               .Scale(2.0f);
    for (auto _ : State)
    {
        Dashboard->RebuildPassengerSeats();
    }
    if (Dashboard->GetLastPassengerCount() != 15)
    {
        State.SkipWithError("the seats were not laid out");
    }
}
BENCHMARK(BM_SeatRebuild)->Unit(benchmark::kMicrosecond);

void BM_SteadyHelpTick(benchmark::State& State)
{
    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    FTestWorld World{false};
    World->SetGameMode(World->SpawnActor<AGameModeBase>());
    AVertigyroPlayerController* const Player = World->SpawnActor<AVertigyroPlayerController>();
    AVertigyroHelicopterPawn* const Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    Player->Possess(Pawn);
    Player->bControllerHelpToggled = true;
    const auto Help = MakeControllerHelpWidget(TWeakObjectPtr<APawn>(Pawn), 1.0f);
    const FGeometry Geometry = FGeometry::MakeRoot(FVector2D(300, 300), 1.0f);
    // One Tick before the loop takes the cost of the first update, which leaves the loop with
    // ticks on unchanged input.
    Help->Tick(Geometry, 0.0, 0.016f);
    for (auto _ : State)
    {
        Help->Tick(Geometry, 0.0, 0.016f);
    }
    // The signature holds this text only if the help rows were made; without it the loop would
    // have timed a widget with no such row.
    if (Help->GetRowSignature().find("|l3:Hide help") == std::string::npos)
    {
        State.SkipWithError("the help rows were not built");
    }
}
BENCHMARK(BM_SteadyHelpTick)->Unit(benchmark::kMicrosecond);
} // namespace
