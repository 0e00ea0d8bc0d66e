// The busy city (160 vehicles and 280 pedestrians, three helicopters, building fires) taken into a
// saved game and laid back over itself through both stages, in milliseconds. The whole capture and
// the whole restore (the checks, the parked helicopters spawned and switched, every agent spawned
// with its figure) are timed, and each record's capture, check and restore apart. Targets
// (release): capture under 20 ms, restore under 200 ms.
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Ground/Agent/VertigyroRestoredNames.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Fixtures/Saves/BusySavedCity.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Times the capture, check and restore of a busy city's state, whole and record by record. All
// cases share one city and one save of it, built by the first case that asks and kept until the
// program ends, so a restore case changes the city that later cases work on. Each case first
// passes the readiness gate, which skips it if the save could not be made. The cases for a single
// record turn their benchmark argument into one of these values, which picks the owner to call and
// the bytes to give it.
enum class ERecord : int
{
    Missions,
    Traffic,
    Ambient,
    Helicopter,
};
// Indexed by the same benchmark argument that is cast to ERecord, so the order must match the
// enum: argument 2 is Ambient and takes "AMBI".
constexpr const char* RecordLabels[] = {"MSCR", "TRAF", "AMBI", "HELI"};

// The shared city with the save taken from it. A null Save means that either the city or its
// capture failed, with the reason in Error.
struct FBusySave
{
    FBusySavedCity Busy{[]
                        {
                            FBusySavedCityOptions Options;
                            Options.MaxFillFrames = 1200;
                            return Options;
                        }()};
    UVertigyroSaveGame* Save = nullptr;
    std::string Error;
    // As saved.
    int32 Vehicles = 0;
    int32 Pedestrians = 0;
};

// Built once for every case: the town takes seconds to fill.
FBusySave& GetBusySave()
{
    // The first call fills the town before the caller enters its timed loop, so the seconds spent
    // here are in no result. Later calls return the same object.
    static const std::unique_ptr<FBusySave> Shared = []
    {
        auto Made = std::make_unique<FBusySave>();
        Made->Error = Made->Busy.Error;
        // A city that failed to start is not captured; Save stays null and the city's own error is
        // the one reported.
        if (Made->Error.empty())
        {
            Made->Save = Made->Busy.Saves->CaptureSaveGame(Made->Busy.City.World.World, "Bench", Made->Error);
            // Counted straight after the capture, so the figures describe the save even once later
            // cases have ticked the city or restored over it.
            Made->Vehicles = Made->Busy.CountVehicles();
            Made->Pedestrians = Made->Busy.CountPedestrians();
        }
        return Made;
    }();
    return *Shared;
}

// Gate for every case: on false the benchmark is already marked as skipped and the caller must
// return without entering its loop. Vehicles and pedestrians are the counts kept from the save,
// while helicopters are counted in the live city at this moment.
bool Ready(benchmark::State& State, FBusySave& Stage)
{
    if (!Stage.Save)
    {
        State.SkipWithError(("the busy city could not be saved: " + Stage.Error).c_str());
        return false;
    }
    State.counters["vehicles"] = Stage.Vehicles;
    State.counters["pedestrians"] = Stage.Pedestrians;
    State.counters["helicopters"] = Stage.Busy.CountHelicopters();
    return true;
}

void BM_CaptureSaveGame(benchmark::State& State)
{
    FBusySave& Stage = GetBusySave();
    if (!Ready(State, Stage))
    {
        return;
    }
    std::string Error;
    for (auto _ : State)
    {
        UVertigyroSaveGame* const Save = Stage.Busy.Saves->CaptureSaveGame(Stage.Busy.City.World.World, "Bench", Error);
        if (!Save)
        {
            State.SkipWithError(Error.c_str());
            return;
        }
        // Each pass makes a save of its own and leaves the shared one alone. Only the marking for
        // destruction is timed; the purge waits until the loop is over.
        Save->ConditionalBeginDestroy();
    }
    PurgeDestroyedObjects();
}
BENCHMARK(BM_CaptureSaveGame)->Unit(benchmark::kMillisecond);

// Stage one and stage two of the save over the city it was taken from.
void BM_RestoreBothStages(benchmark::State& State)
{
    FBusySave& Stage = GetBusySave();
    if (!Ready(State, Stage))
    {
        return;
    }
    FBusySavedCity& Busy = Stage.Busy;
    for (auto _ : State)
    {
        // Neither stage takes the save as an argument, so it is handed over here before each pass.
        Busy.Saves->PendingLoadedGame = Stage.Save;
        // Stage one must succeed before stage two runs: the || stops at the first failure.
        if (!Busy.Saves->ApplyPendingToMissionSystem(Busy.City.Missions) ||
            !Busy.Saves->ApplyPendingToWorld(Busy.City.World.World))
        {
            State.SkipWithError("the restore failed");
            return;
        }
        // The replaced actors leave the world at the frame's end, as after a load.
        State.PauseTiming();
        // Without this frame the actors replaced in one pass would still be in the world during
        // the next. Its cost is kept out of the restore time.
        Busy.Tick(1, 0.0f);
        State.ResumeTiming();
    }
    State.counters["parked"] = static_cast<double>(Stage.Save->ParkedAircraft.size());
}
BENCHMARK(BM_RestoreBothStages)->Unit(benchmark::kMillisecond);

// Returns a reference into the save, so it holds only while the save lives and its record is not
// reassigned. Helicopter leaves the switch for the final return, which gives the function a result
// on every path.
const std::vector<uint8>& RecordOf(const UVertigyroSaveGame& Save, ERecord Record)
{
    switch (Record)
    {
    case ERecord::Missions:
        return Save.MissionRuntimeState;
    case ERecord::Traffic:
        return Save.TrafficRuntimeState;
    case ERecord::Ambient:
        return Save.AmbientVehicleRuntimeState;
    case ERecord::Helicopter:
        break;
    }
    return Save.AircraftRuntimeState;
}

void BM_CaptureRecord(benchmark::State& State)
{
    FBusySave& Stage = GetBusySave();
    if (!Ready(State, Stage))
    {
        return;
    }
    const auto Record = static_cast<ERecord>(State.range(0));
    State.SetLabel(RecordLabels[State.range(0)]);
    FBusySavedCity& Busy = Stage.Busy;
    std::vector<uint8> Bytes;
    for (auto _ : State)
    {
        // Picks the owner by record; the last branch takes whatever is left, which for arguments 0
        // to 3 is only Helicopter.
        const bool bCaptured = Record == ERecord::Missions  ? Busy.City.Missions->CaptureSaveState(Bytes)
                               : Record == ERecord::Traffic ? Busy.City.Traffic->CaptureSaveState(Bytes)
                               : Record == ERecord::Ambient
                                   ? Busy.City.Missions->GetAmbientVehiclesActor()->CaptureSaveState(Bytes)
                                   : Busy.Helicopter->CaptureStateToBytes(Bytes);
        if (!bCaptured)
        {
            State.SkipWithError("the capture failed");
            return;
        }
    }
    State.counters["bytes"] = static_cast<double>(Bytes.size());
}
// Both ends are included, giving four cases, one for each ERecord value. A new record needs this
// bound, the labels and the selection chains extended together.
BENCHMARK(BM_CaptureRecord)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The owner's check alone, as stage two runs it before anything is applied.
void BM_CheckRecord(benchmark::State& State)
{
    FBusySave& Stage = GetBusySave();
    if (!Ready(State, Stage))
    {
        return;
    }
    const auto Record = static_cast<ERecord>(State.range(0));
    State.SetLabel(RecordLabels[State.range(0)]);
    FBusySavedCity& Busy = Stage.Busy;
    const std::vector<uint8>& Bytes = RecordOf(*Stage.Save, Record);
    FVertigyroRestoredNames Names;
    std::string Reason;
    // Run once outside the timing to collect the names the traffic record would restore, because
    // the missions check below takes them as input.
    Busy.City.Traffic->CheckSaveState(Stage.Save->TrafficRuntimeState, &Names, Reason);
    for (const FVertigyroParkedAircraftSave& Parked : Stage.Save->ParkedAircraft)
    {
        // Parked helicopters are stored apart from the traffic record, so their identities are
        // added by hand before the missions are checked.
        Names.Helicopters.insert(Parked.Identity);
    }
    for (auto _ : State)
    {
        // The timed traffic check gets a null name list, so it leaves the names gathered above as
        // they are and its time does not include collecting them.
        const bool bSound = Record == ERecord::Missions  ? Busy.City.Missions->CheckSaveState(Bytes, Names, Reason)
                            : Record == ERecord::Traffic ? Busy.City.Traffic->CheckSaveState(Bytes, nullptr, Reason)
                            : Record == ERecord::Ambient
                                ? Busy.City.Missions->GetAmbientVehiclesActor()->CheckSaveState(Bytes, Reason)
                                : Busy.Helicopter->CheckStateFromBytes(Bytes, Reason);
        if (!bSound)
        {
            State.SkipWithError(Reason.c_str());
            return;
        }
    }
}
BENCHMARK(BM_CheckRecord)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The owner's restore alone; the traffic's spawns every agent with its figure.
void BM_RestoreRecord(benchmark::State& State)
{
    FBusySave& Stage = GetBusySave();
    if (!Ready(State, Stage))
    {
        return;
    }
    const auto Record = static_cast<ERecord>(State.range(0));
    State.SetLabel(RecordLabels[State.range(0)]);
    FBusySavedCity& Busy = Stage.Busy;
    // The bytes come from the shared save, not from a fresh capture, so every pass lays down the
    // same state.
    const std::vector<uint8>& Bytes = RecordOf(*Stage.Save, Record);
    for (auto _ : State)
    {
        const bool bRestored =
            Record == ERecord::Missions  ? Busy.City.Missions->RestoreFromSave(Bytes)
            : Record == ERecord::Traffic ? Busy.City.Traffic->RestoreSaveState(Bytes, Busy.Helicopter)
            : Record == ERecord::Ambient ? Busy.City.Missions->GetAmbientVehiclesActor()->RestoreSaveState(Bytes)
                                         : Busy.Helicopter->RestoreStateFromBytes(Bytes);
        if (!bRestored)
        {
            State.SkipWithError("the restore failed");
            return;
        }
        // Only the traffic restore is followed by a frame, since it spawns all its agents anew and
        // the replaced ones have to leave before the next pass. The timer is stopped meanwhile.
        if (Record == ERecord::Traffic)
        {
            State.PauseTiming();
            Busy.Tick(1, 0.0f);
            State.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RestoreRecord)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
} // namespace
