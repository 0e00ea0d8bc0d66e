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
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Agent/VertigyroGroundAgentRecord.h"
#include "Traffic/Ambient/VertigyroAmbientVehiclesRecord.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"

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
} // namespace
