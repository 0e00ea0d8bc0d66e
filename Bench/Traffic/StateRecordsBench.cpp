// The traffic floor's saved-game records, written and read.
//
// The ambient vehicles' record of the busy lake and rail city (both aircraft flying, two boats out,
// the burning train with its riders, crash effects), without wrecks and with 32 of them (every
// third without a mesh). Targets (release): under 30 us each way without wrecks, under 5 ms read
// with 32 wrecks. The record's own encoding and decoding, without the actor's capture and apply
// and the nested effects record's, are shown apart. Read again and again, a record leaves the
// effects' cards standing; read in turn with one a frame later, it has them drawn afresh each
// time, which is shown apart too.
//
// The ground agents' saved-game records for the busy city's agents (up to 160 vehicles and 280
// pedestrians; the counts reached are printed): every record written, every record parsed and
// checked, and a traffic restore's agents spawned and their records applied, the spawn and the
// apply (figure, mesh and behaviour) timed apart, in microseconds an agent. Targets: under 3 us
// written and 5 us parsed an agent.
//
// The traffic's record of a busy city of its own (the same fill, with the far crowd): captured,
// parsed and checked, and restored into the same city, which replaces every agent. The restore's
// share spent spawning the agents (spawned the same way apart) and the rest (parse, records
// applied with their figures and meshes, relinking, units, far instances) are printed apart.
// Targets: capture and parse under 5 ms, the restore under 200 ms.
//
// The pilot on foot's record (no install, nobody carried): captured and restored. Target: under
// 5 us each way.
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Agent/VertigyroGroundAgentRecord.h"
#include "Object/Object.h"
#include "Traffic/Ambient/VertigyroAmbientVehiclesRecord.h"
#include "Traffic/Save/VertigyroTrafficRecord.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Traffic/BusyAmbientVehicles.h"
#include "Support/BusyReplayCity.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
void BM_AmbientVehiclesRecordWrite(benchmark::State& State)
{
    FBusyAmbientVehicles Busy(static_cast<int32>(State.range(0)));
    if (!Busy.bReady)
    {
        State.SkipWithError("the ambient vehicles could not be put to work");
        return;
    }
    AVertigyroAmbientVehiclesActor& Ambient = *Busy.Fixture->Ambient;
    std::vector<uint8> Bytes;
    for (auto _ : State)
    {
        if (!Ambient.CaptureSaveState(Bytes))
        {
            State.SkipWithError("the capture failed");
            return;
        }
        benchmark::DoNotOptimize(Bytes.data());
    }
    State.counters["bytes"] = static_cast<double>(Bytes.size());
}
BENCHMARK(BM_AmbientVehiclesRecordWrite)->Arg(0)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_AmbientVehiclesRecordRead(benchmark::State& State)
{
    FBusyAmbientVehicles Busy(static_cast<int32>(State.range(0)));
    AVertigyroAmbientVehiclesActor& Ambient = *Busy.Fixture->Ambient;
    std::vector<uint8> Bytes;
    if (!Busy.bReady || !Ambient.CaptureSaveState(Bytes))
    {
        State.SkipWithError("the ambient vehicles could not be put to work");
        return;
    }
    for (auto _ : State)
    {
        if (!Ambient.RestoreSaveState(Bytes))
        {
            State.SkipWithError("the restore failed");
            return;
        }
    }
    State.counters["wrecks"] = static_cast<double>(Ambient.Wrecks.size());
    State.counters["bytes"] = static_cast<double>(Bytes.size());
}
BENCHMARK(BM_AmbientVehiclesRecordRead)->Arg(0)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_AmbientVehiclesRecordReadInTurn(benchmark::State& State)
{
    FBusyAmbientVehicles Busy(static_cast<int32>(State.range(0)));
    AVertigyroAmbientVehiclesActor& Ambient = *Busy.Fixture->Ambient;
    std::vector<uint8> Bytes[2];
    if (!Busy.bReady || !Ambient.CaptureSaveState(Bytes[0]))
    {
        State.SkipWithError("the ambient vehicles could not be put to work");
        return;
    }
    Busy.Fixture->City.Tick(1, 0.05f);
    if (!Ambient.CaptureSaveState(Bytes[1]))
    {
        State.SkipWithError("the capture failed");
        return;
    }
    std::size_t Next = 0;
    for (auto _ : State)
    {
        if (!Ambient.RestoreSaveState(Bytes[Next]))
        {
            State.SkipWithError("the restore failed");
            return;
        }
        Next ^= 1;
    }
}
BENCHMARK(BM_AmbientVehiclesRecordReadInTurn)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_AmbientVehiclesRecordEncoding(benchmark::State& State)
{
    FBusyAmbientVehicles Busy(static_cast<int32>(State.range(0)));
    std::vector<uint8> Bytes;
    FVertigyroAmbientVehiclesRecord Record;
    if (!Busy.bReady || !Busy.Fixture->Ambient->CaptureSaveState(Bytes) ||
        !ReadAmbientVehiclesRecord(Bytes, Record).empty())
    {
        State.SkipWithError("the ambient vehicles could not be put to work");
        return;
    }
    std::vector<uint8> Written;
    FVertigyroAmbientVehiclesRecord Read;
    for (auto _ : State)
    {
        WriteAmbientVehiclesRecord(Record, Written);
        benchmark::DoNotOptimize(Written.data());
        benchmark::DoNotOptimize(ReadAmbientVehiclesRecord(Written, Read));
    }
}
BENCHMARK(BM_AmbientVehiclesRecordEncoding)->Arg(0)->Arg(32)->Unit(benchmark::kMicrosecond);

struct FAgentRecordCity
{
    FBusyReplayCity City;
    std::vector<AVertigyroGroundAgent*> Agents;
    std::vector<std::vector<uint8>> Records;
};

// Filled once for every case: the city takes seconds to fill.
FAgentRecordCity& GetAgentRecordCity()
{
    static const std::unique_ptr<FAgentRecordCity> Shared = []
    {
        auto Made = std::make_unique<FAgentRecordCity>();
        if (!Made->City.Error.empty())
        {
            return Made;
        }
        for (TActorIterator<AVertigyroGroundAgent> It(Made->City.Run.World.World); It; ++It)
        {
            if (It->GetOwner() == Made->City.Run.Traffic)
            {
                Made->Agents.push_back(*It);
            }
        }
        Made->Records.resize(Made->Agents.size());
        for (size_t Index = 0; Index < Made->Agents.size(); ++Index)
        {
            Made->Agents[Index]->CaptureState(Made->Records[Index]);
        }
        return Made;
    }();
    return *Shared;
}

double AgentRecordMicrosecondsSince(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start).count();
}

bool ReadyAgentRecordCity(benchmark::State& State, FAgentRecordCity& Records)
{
    if (!Records.City.Error.empty())
    {
        State.SkipWithError(Records.City.Error.c_str());
        return false;
    }
    if (Records.Agents.empty())
    {
        State.SkipWithError("the busy city has no agents");
        return false;
    }
    State.counters["agents"] = static_cast<double>(Records.Agents.size());
    State.counters["pedestrians"] = static_cast<double>(Records.City.Run.Traffic->PedestrianAgents.size());
    State.counters["vehicles"] = static_cast<double>(Records.City.Run.CountVehicles());
    return true;
}

void BM_GroundAgentRecordsWritten(benchmark::State& State)
{
    FAgentRecordCity& Records = GetAgentRecordCity();
    if (!ReadyAgentRecordCity(State, Records))
    {
        return;
    }
    std::vector<uint8> Bytes;
    double Microseconds = 0.0;
    size_t Written = 0;
    for (auto _ : State)
    {
        const auto Began = std::chrono::steady_clock::now();
        for (const AVertigyroGroundAgent* Agent : Records.Agents)
        {
            Agent->CaptureState(Bytes);
            benchmark::DoNotOptimize(Bytes.data());
        }
        Microseconds += AgentRecordMicrosecondsSince(Began);
        Written += Records.Agents.size();
    }
    State.counters["us_per_agent"] = Microseconds / static_cast<double>(Written);
    State.counters["record_bytes"] = static_cast<double>(Bytes.size());
}
BENCHMARK(BM_GroundAgentRecordsWritten)->Unit(benchmark::kMillisecond);

void BM_GroundAgentRecordsParsed(benchmark::State& State)
{
    FAgentRecordCity& Records = GetAgentRecordCity();
    if (!ReadyAgentRecordCity(State, Records))
    {
        return;
    }
    FVertigyroGroundAgentRecord Record;
    double Microseconds = 0.0;
    size_t Parsed = 0;
    for (auto _ : State)
    {
        const auto Began = std::chrono::steady_clock::now();
        for (const std::vector<uint8>& Bytes : Records.Records)
        {
            if (!ParseGroundAgentRecord(Bytes, Record).empty())
            {
                State.SkipWithError("a captured record was refused");
                return;
            }
        }
        Microseconds += AgentRecordMicrosecondsSince(Began);
        Parsed += Records.Records.size();
    }
    State.counters["us_per_agent"] = Microseconds / static_cast<double>(Parsed);
}
BENCHMARK(BM_GroundAgentRecordsParsed)->Unit(benchmark::kMillisecond);

// As the traffic restore does it: each agent spawned at the origin with the traffic as owner, then
// its record applied.
void BM_GroundAgentRecordsRestored(benchmark::State& State)
{
    FAgentRecordCity& Records = GetAgentRecordCity();
    if (!ReadyAgentRecordCity(State, Records))
    {
        return;
    }
    UWorld* const World = Records.City.Run.World.World;
    AVertigyroTrafficSystemActor* const Traffic = Records.City.Run.Traffic;
    std::vector<AVertigyroGroundAgent*> Spawned;
    Spawned.reserve(Records.Records.size());
    double SpawnMicroseconds = 0.0;
    double ApplyMicroseconds = 0.0;
    size_t Restored = 0;
    for (auto _ : State)
    {
        const auto SpawnBegan = std::chrono::steady_clock::now();
        for (size_t Index = 0; Index < Records.Records.size(); ++Index)
        {
            auto* const Agent =
                World->SpawnActorDeferred<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
            Agent->SetOwner(Traffic);
            Agent->bAwaitingConfiguration = true;
            Agent->FinishSpawning(FTransform());
            Spawned.push_back(Agent);
        }
        SpawnMicroseconds += AgentRecordMicrosecondsSince(SpawnBegan);

        const auto ApplyBegan = std::chrono::steady_clock::now();
        for (size_t Index = 0; Index < Spawned.size(); ++Index)
        {
            if (!Spawned[Index]->RestoreState(Records.Records[Index]))
            {
                State.SkipWithError(Spawned[Index]->LastStateRecordError.c_str());
                return;
            }
        }
        ApplyMicroseconds += AgentRecordMicrosecondsSince(ApplyBegan);
        Restored += Spawned.size();

        State.PauseTiming();
        for (AVertigyroGroundAgent* const Agent : Spawned)
        {
            Agent->Destroy();
        }
        Spawned.clear();
        State.ResumeTiming();
    }
    State.counters["spawn_us_per_agent"] = SpawnMicroseconds / static_cast<double>(Restored);
    State.counters["apply_us_per_agent"] = ApplyMicroseconds / static_cast<double>(Restored);
}
BENCHMARK(BM_GroundAgentRecordsRestored)->Unit(benchmark::kMillisecond);

// A city of its own, as the restore replaces every agent of the one it runs in.
FBusyReplayCity& GetTrafficRecordCity()
{
    static const std::unique_ptr<FBusyReplayCity> Shared = std::make_unique<FBusyReplayCity>();
    return *Shared;
}

bool ReadyTrafficRecordCity(benchmark::State& State, std::vector<uint8>& OutBytes)
{
    FBusyReplayCity& City = GetTrafficRecordCity();
    if (!City.Error.empty())
    {
        State.SkipWithError(City.Error.c_str());
        return false;
    }
    AVertigyroTrafficSystemActor& Traffic = *City.Run.Traffic;
    if (!Traffic.CaptureSaveState(OutBytes))
    {
        State.SkipWithError("the capture failed");
        return false;
    }
    State.counters["vehicles"] = static_cast<double>(City.Run.CountVehicles());
    State.counters["pedestrians"] = static_cast<double>(Traffic.PedestrianAgents.size());
    State.counters["far_records"] =
        static_cast<double>(Traffic.FarPedestrianRecords.size() + Traffic.FarVehicleRecords.size());
    State.counters["bytes"] = static_cast<double>(OutBytes.size());
    return true;
}

void BM_TrafficRecordCaptured(benchmark::State& State)
{
    std::vector<uint8> Bytes;
    if (!ReadyTrafficRecordCity(State, Bytes))
    {
        return;
    }
    AVertigyroTrafficSystemActor& Traffic = *GetTrafficRecordCity().Run.Traffic;
    for (auto _ : State)
    {
        if (!Traffic.CaptureSaveState(Bytes))
        {
            State.SkipWithError("the capture failed");
            return;
        }
        benchmark::DoNotOptimize(Bytes.data());
    }
}
BENCHMARK(BM_TrafficRecordCaptured)->Unit(benchmark::kMillisecond);

void BM_TrafficRecordParsed(benchmark::State& State)
{
    std::vector<uint8> Bytes;
    if (!ReadyTrafficRecordCity(State, Bytes))
    {
        return;
    }
    const AVertigyroTrafficSystemActor& Traffic = *GetTrafficRecordCity().Run.Traffic;
    FVertigyroTrafficRecordLimits Limits;
    Limits.MaxAgents = Traffic.GetSavedAgentLimit();
    Limits.RoadNodeCount = static_cast<int32>(Traffic.RoadNodes.size());
    FVertigyroTrafficRecord Record;
    for (auto _ : State)
    {
        if (!ParseTrafficRecord(Bytes, Limits, Record).empty())
        {
            State.SkipWithError("the captured record was refused");
            return;
        }
        benchmark::DoNotOptimize(Record.Agents.data());
    }
}
BENCHMARK(BM_TrafficRecordParsed)->Unit(benchmark::kMillisecond);

void BM_TrafficRecordRestored(benchmark::State& State)
{
    std::vector<uint8> Bytes;
    if (!ReadyTrafficRecordCity(State, Bytes))
    {
        return;
    }
    FBusyReplayCity& City = GetTrafficRecordCity();
    AVertigyroTrafficSystemActor& Traffic = *City.Run.Traffic;
    UWorld* const World = City.Run.World.World;
    std::size_t AgentCount = 0;
    for (TActorIterator<AVertigyroGroundAgent> It(World); It; ++It)
    {
        AgentCount += It->GetOwner() == &Traffic && !It->IsActorBeingDestroyed() ? 1 : 0;
    }
    std::vector<AVertigyroGroundAgent*> Spawned;
    double RestoreMilliseconds = 0.0;
    double SpawnMilliseconds = 0.0;
    int64 Restores = 0;
    for (auto _ : State)
    {
        const auto Began = std::chrono::steady_clock::now();
        if (!Traffic.RestoreSaveState(Bytes, City.Helicopter))
        {
            State.SkipWithError("the restore failed");
            return;
        }
        RestoreMilliseconds += AgentRecordMicrosecondsSince(Began) / 1000.0;
        ++Restores;

        State.PauseTiming();
        // The spawns alone, as the restore makes them: at the origin, the traffic as owner.
        const auto SpawnBegan = std::chrono::steady_clock::now();
        for (std::size_t Index = 0; Index < AgentCount; ++Index)
        {
            FActorSpawnParameters Parameters;
            Parameters.Owner = &Traffic;
            Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
            Parameters.bDeferConstruction = true;
            AVertigyroGroundAgent* const Agent = World->SpawnActor<AVertigyroGroundAgent>(
                AVertigyroGroundAgent::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, Parameters);
            Agent->bAwaitingConfiguration = true;
            Agent->FinishSpawning(FTransform());
            Spawned.push_back(Agent);
        }
        SpawnMilliseconds += AgentRecordMicrosecondsSince(SpawnBegan) / 1000.0;
        for (AVertigyroGroundAgent* const Agent : Spawned)
        {
            Agent->Destroy();
        }
        Spawned.clear();
        PurgeDestroyedObjects();
        State.ResumeTiming();
    }
    State.counters["restore_ms"] = RestoreMilliseconds / static_cast<double>(Restores);
    State.counters["spawn_ms"] = SpawnMilliseconds / static_cast<double>(Restores);
    State.counters["rest_ms"] = (RestoreMilliseconds - SpawnMilliseconds) / static_cast<double>(Restores);
    State.counters["agents"] = static_cast<double>(AgentCount);
}
BENCHMARK(BM_TrafficRecordRestored)->Unit(benchmark::kMillisecond);

struct FOnFootRecordScene
{
    FTestWorld World;
    AVertigyroOnFootPawn* Pilot = World->SpawnActor<AVertigyroOnFootPawn>();
};

void BM_OnFootRecord(benchmark::State& State)
{
    FOnFootRecordScene Scene;
    std::vector<uint8> Bytes;
    const bool bRestore = State.range(0) != 0;
    if (!Scene.Pilot || !Scene.Pilot->CaptureState(Bytes))
    {
        State.SkipWithError("no pilot to capture");
        return;
    }
    for (auto _ : State)
    {
        const bool bDone = bRestore ? Scene.Pilot->RestoreState(Bytes) : Scene.Pilot->CaptureState(Bytes);
        if (!bDone)
        {
            State.SkipWithError("the record was not taken");
            return;
        }
        benchmark::DoNotOptimize(Bytes.data());
    }
    State.SetLabel(bRestore ? "restored" : "captured");
    State.counters["bytes"] = static_cast<double>(Bytes.size());
}
BENCHMARK(BM_OnFootRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
