// Saved games of 1 MiB (a traffic record that size) in a temporary saved folder: one written to a
// slot, one read back and validated, and a folder of 20 listed. Times in milliseconds.

#include "Fixtures/Saves/FilledSaveGame.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Game/Save/VertigyroSaveSlots.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Game/Save/VertigyroSaveValidation.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Times writing, reading back and listing saved games through the real save code on disk. Each
// case builds its own stage, which points the saved folder at a temporary one, so no case sees the
// slots of another. The stage owns one save object that is written again and again, and the read
// and list cases fill their slots before the timed loop starts.
class FSaveBenchStage
{
public:
    FSaveBenchStage() : Save(MakeFilledSaveGame(EVertigyroSessionKind::Career))
    {
        Save->TrafficRuntimeState.assign(1024 * 1024, 0x5A);
    }
    ~FSaveBenchStage()
    {
        Save->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }

    void Write(const std::string& Slot)
    {
        std::string Error;
        if (!UVertigyroSaveSubsystem::WriteSaveGame(Save, Slot, Error))
        {
            std::abort();
        }
    }

    // The order matters: the folder must exist before the variable names a path inside it, and the
    // variable is put back before the folder goes, as members are destroyed in reverse.
    FTemporaryFolder Folder;
    FScopedEnvironmentVariable SavedDir{"VERTIGYRO_SAVED_DIR", Folder.File("Saved")};
    UVertigyroSaveGame* const Save;
};

void BM_WriteSave(benchmark::State& State)
{
    FSaveBenchStage Stage;
    for (auto _ : State)
    {
        Stage.Write("Vertigyro_C_Bench");
    }
}
BENCHMARK(BM_WriteSave)->Unit(benchmark::kMillisecond);

void BM_ReadAndValidateSave(benchmark::State& State)
{
    FSaveBenchStage Stage;
    Stage.Write("Vertigyro_C_Bench");
    for (auto _ : State)
    {
        UVertigyroSaveGame* const Loaded = VertigyroSaveSlots::LoadSaveFromSlot("Vertigyro_C_Bench");
        std::string Error;
        if (!ValidateSaveGame(Loaded, 1, Error))
        {
            State.SkipWithError(Error.c_str());
            break;
        }
        // Inside the timed loop, so the figure includes freeing the loaded game; otherwise every
        // pass would leave another megabyte behind.
        Loaded->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }
}
BENCHMARK(BM_ReadAndValidateSave)->Unit(benchmark::kMillisecond);

void BM_ListTwentySaves(benchmark::State& State)
{
    FSaveBenchStage Stage;
    for (int32 Index = 0; Index < 20; ++Index)
    {
        Stage.Write("Vertigyro_C_Bench" + std::to_string(Index));
    }
    UVertigyroSaveSubsystem* const Saves = NewObject<UVertigyroSaveSubsystem>();
    std::vector<FVertigyroSaveSummary> Rows;
    for (auto _ : State)
    {
        Saves->ListSaveGames(0, Rows);
        PurgeDestroyedObjects();
    }
    // Looks at the last listing only. Exactly 20 also shows that a listing replaces the rows:
    // appended rows would number 40 after two passes.
    if (Rows.size() != 20)
    {
        State.SkipWithError("the listing lost saves");
    }
    Saves->ConditionalBeginDestroy();
}
BENCHMARK(BM_ListTwentySaves)->Unit(benchmark::kMillisecond);
} // namespace
