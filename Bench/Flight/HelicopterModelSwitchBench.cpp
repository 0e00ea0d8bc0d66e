// The helicopter's tuning read from a full heli.twk (nine type sections of 64 controls and the
// shared sections), and one type switch on GEO files of 2,000 objects: the candidate build with
// its library load, the check and the application. Targets: a read under 0.5 ms and a switch
// under 40 ms in the release build.
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"
#include "Flight/ModelSwitch/HeliTweakTuning.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Flight/VertigyroHelicopterPawn.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 LibraryObjects = 2000;

FHelicopterInstallWriter MakeFullInstall()
{
    FHelicopterInstallWriter Install;
    for (int32 Type = 0; Type < GetHelicopterTypeCount(); ++Type)
    {
        Install.AddType({.TypeIndex = Type});
    }
    Install.ControlsPerTypeSection = 64;
    return Install;
}

void BM_ReadHeliTweakTuning(benchmark::State& State)
{
    FTemporaryFolder Folder;
    Folder.WriteFile("tweak/heli.twk", MakeFullInstall().MakeTweakFile().ToString());
    std::string Error;
    for (auto _ : State)
    {
        FVertigyroHelicopterTypeTuning Helicopter;
        FVertigyroLandingTuning Landing;
        FVertigyroRopeTuning Rope;
        FVertigyroDamageTuning Damage;
        // The last type's section, so the lookup walks the whole file.
        const bool bRead =
            ReadHeliTweakTuning(Folder.Path(), "MD520", FHeliTweakScales(), Helicopter, Landing, Rope, Damage, Error);
        benchmark::DoNotOptimize(bRead);
        benchmark::DoNotOptimize(Helicopter);
    }
}
BENCHMARK(BM_ReadHeliTweakTuning)->Unit(benchmark::kMillisecond);

void BM_SwitchHelicopterModel(benchmark::State& State)
{
    FTemporaryFolder Folder;
    FHelicopterInstallWriter Install = MakeFullInstall();
    // The nine bodies and rotors and five shared objects make up the rest.
    Install.FillerObjects = LibraryObjects - 2 * GetHelicopterTypeCount() - 5;
    Install.Write(Folder);
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    Pawn->OriginalGameRoot = Folder.Path();
    int32 Type = 0;
    for (auto _ : State)
    {
        // A different type every time, so no switch is the "already flying" shortcut.
        Type = (Type + 1) % GetHelicopterTypeCount();
        if (!Pawn->SwitchHelicopterModel(Type))
        {
            State.SkipWithError(Pawn->LastModelSwitchStatus.c_str());
            break;
        }
    }
}
BENCHMARK(BM_SwitchHelicopterModel)->Unit(benchmark::kMillisecond);
} // namespace
