// The traffic floor's saved-game records, written and read.
//
// The ambient vehicles' record of the busy lake and rail city (both aircraft flying, two boats out,
// the burning train with its riders, crash effects), without wrecks and with 32 of them (every
// third without a mesh). Targets (release): under 30 us each way without wrecks, under 5 ms read
// with 32 wrecks. The record's own encoding and decoding, without the actor's capture and apply
// and the nested effects record's, are shown apart.
#include "Traffic/Ambient/VertigyroAmbientVehiclesRecord.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

#include "Fixtures/Traffic/BusyAmbientVehicles.h"

#include <benchmark/benchmark.h>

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
} // namespace
