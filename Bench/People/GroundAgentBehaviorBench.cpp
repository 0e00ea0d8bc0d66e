// The people's behaviour on the fixture city with the golden people.df: 200 walkers (pace 1) on
// free tiles, every one's behaviour step per frame for 60 s at 1/60 s, with the mean, the 99th
// percentile and the worst of a frame's step in milliseconds and the allocations after the first
// second; and one knockdown flight step (its sweep and ground probe) in microseconds.

#include "Support/CountingAllocator.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
constexpr int32 WalkerCount = 200;
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int32 FrameCount = 3600;
constexpr int32 WarmFrames = 60;
constexpr int32 PaceAttribute = 18;
constexpr int32 FlightStepsPerRun = 100;

using FClock = std::chrono::steady_clock;

class FWalkerCity
{
public:
    FWalkerCity()
    {
        Root = Folder.File("Original");
        const std::string CityPath = WriteFixtureCity(Root);
        Folder.WriteBytes("Original/X/people.df", FPeopleInstallWriter::BuildProgramFile());
        City = SpawnRebuiltCityActor(*World.World, CityPath, Root);
        Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
        Traffic->bSpawnOnBeginPlay = false;
        Traffic->SourceCityActor = City;
        Traffic->RebuildSpawnData();
        World->BeginPlay();
        for (int32 Index = 0; Index < WalkerCount; ++Index)
        {
            // A 20 x 10 block of tiles, each walker on the free tile nearest its own.
            int32 X = 0;
            int32 Y = 0;
            FVector Place;
            if (!Traffic->FindFreeTileNear(30 + (Index % 20) * 2, 30 + (Index / 20) * 2, X, Y) ||
                !Traffic->TileToWorld(X, Y, Place))
            {
                continue;
            }
            FActorSpawnParameters Parameters;
            Parameters.Owner = Traffic;
            auto* const Walker = World->SpawnActorDeferred<AVertigyroGroundAgent>(
                AVertigyroGroundAgent::StaticClass(), FTransform(Place + FVector(0.0, 0.0, 60.0)));
            Walker->SetOwner(Traffic);
            Walker->OriginalGameRoot = Root;
            Walker->FinishSpawning(FTransform(Place + FVector(0.0, 0.0, 60.0)));
            Walker->SetActorTickEnabled(false);
            Walker->SnapToGroundImmediate();
            Walker->Person.Attributes[PaceAttribute] = 1;
            Traffic->PedestrianAgents.push_back(Walker);
            Walkers.push_back(Walker);
        }
    }

    bool IsReady() const
    {
        return City && City->LastLoadError.empty() && Walkers.size() == WalkerCount &&
               std::ranges::all_of(Walkers,
                                   [](const AVertigyroGroundAgent* Walker) { return Walker->ProgramMap != nullptr; });
    }

    FTemporaryFolder Folder;
    std::string Root;
    FTestWorld World{false};
    AUrbanexCityActor* City = nullptr;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    std::vector<AVertigyroGroundAgent*> Walkers;
};

FWalkerCity& GetCity()
{
    static FWalkerCity City;
    return City;
}

// Argument 1: the walkers wear their figures, whose clip changes (standing, walking) show the
// clip's mesh sections; 0: the same walkers with their figures set aside, so only the behaviour
// is timed.
void BM_StepBehaviorOfTwoHundredWalkers(benchmark::State& State)
{
    FWalkerCity& City = GetCity();
    const bool bFigures = State.range(0) != 0;
    for (AVertigyroGroundAgent* const Walker : City.Walkers)
    {
        Walker->bFigureBuilt = bFigures;
    }
    if (!City.IsReady())
    {
        State.SkipWithError("the fixture city or its walkers did not build");
        return;
    }
    std::vector<double> FrameMilliseconds;
    FrameMilliseconds.reserve(FrameCount);
    int64 Allocations = 0;
    int64 Calls = 0;
    for (auto _ : State)
    {
        FrameMilliseconds.clear();
        Allocations = 0;
        const int64 RunsBefore = City.Walkers.front()->BehaviorRunCount;
        for (int32 Frame = 0; Frame < FrameCount; ++Frame)
        {
            const int64 AllocationsBefore = GAllocationCount.load();
            const FClock::time_point Start = FClock::now();
            for (AVertigyroGroundAgent* const Walker : City.Walkers)
            {
                Walker->StepBehavior(FrameSeconds);
            }
            FrameMilliseconds.push_back(std::chrono::duration<double, std::milli>(FClock::now() - Start).count());
            if (Frame >= WarmFrames)
            {
                Allocations += GAllocationCount.load() - AllocationsBefore;
            }
        }
        Calls = City.Walkers.front()->BehaviorRunCount - RunsBefore;
    }
    double Sum = 0.0;
    for (const double Milliseconds : FrameMilliseconds)
    {
        Sum += Milliseconds;
    }
    std::ranges::sort(FrameMilliseconds);
    State.counters["mean_ms"] = Sum / static_cast<double>(FrameMilliseconds.size());
    State.counters["p99_ms"] = FrameMilliseconds[FrameMilliseconds.size() * 99 / 100];
    State.counters["worst_ms"] = FrameMilliseconds.back();
    State.counters["allocations_after_1s"] = static_cast<double>(Allocations);
    State.counters["calls_per_walker"] = static_cast<double>(Calls);
    const int32 Running = static_cast<int32>(std::ranges::count_if(City.Walkers, [](const AVertigyroGroundAgent* Walker)
                                                                   { return Walker->bBehaviorRunning; }));
    for (AVertigyroGroundAgent* const Walker : City.Walkers)
    {
        Walker->bFigureBuilt = true;
    }
    // Some golden programs run out of their step budget on the real host and stop, as they should.
    State.counters["still_running"] = Running;
}
BENCHMARK(BM_StepBehaviorOfTwoHundredWalkers)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// High over the city and just launched, so the step sweeps and probes the ground without landing.
void BM_KnockdownFlightStep(benchmark::State& State)
{
    FWalkerCity& City = GetCity();
    if (!City.IsReady())
    {
        State.SkipWithError("the fixture city or its walkers did not build");
        return;
    }
    AVertigyroGroundAgent* const Thrown = City.Walkers.back();
    const FVector Start = Thrown->GetActorLocation() + FVector(0.0, 0.0, 3000.0);
    Thrown->SetActorLocation(Start);
    if (!Thrown->KnockedDownByCar(nullptr, FVector(800.0, 0.0, 0.0)))
    {
        State.SkipWithError("the walker was not thrown");
        return;
    }
    const FVector Launch = Thrown->KnockdownVelocity;
    const int64 AllocationsBefore = GAllocationCount.load();
    for (auto _ : State)
    {
        // 100 steps of the flight (under two of its seconds), then back up untimed.
        for (int32 Step = 0; Step < FlightStepsPerRun; ++Step)
        {
            Thrown->StepKnockdown(FrameSeconds);
        }
        State.PauseTiming();
        Thrown->SetActorLocation(Start);
        Thrown->KnockdownVelocity = Launch;
        Thrown->KnockdownTimer = 0.0f;
        State.ResumeTiming();
    }
    State.counters["seconds_per_step"] = benchmark::Counter(static_cast<double>(State.iterations() * FlightStepsPerRun),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    State.counters["allocations"] = static_cast<double>(GAllocationCount.load() - AllocationsBefore);
    State.counters["still_airborne"] = Thrown->KnockdownPhase == EVertigyroKnockdownPhase::Airborne ? 1.0 : 0.0;
    Thrown->EndKnockdown(false);
}
BENCHMARK(BM_KnockdownFlightStep)->Unit(benchmark::kMicrosecond);
} // namespace
