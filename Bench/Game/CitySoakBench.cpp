// Memory over a long session: one city rebuilt many times in one world, then a fresh world opened
// on the fixture city again and again, as a player travels between cities for hours. Prints the
// resident size after a warm-up and at the end, and exits non-zero when either grows by more than
// 2 MB, so that a reduced run still catches what a rebuild or a world leaves alive.
//     VERTIGYRO_SOAK_REBUILDS (default 500) and VERTIGYRO_SOAK_WORLDS (default 100) set the counts.
#include "City/Actor/UrbanexCityActor.h"
#include "Core/Memory/Memory.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/ResidentMemory.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>

namespace
{
constexpr int32 WarmUpRounds = 5;
constexpr double AllowedGrowthMegabytes = 2.0;
bool bGrewTooMuch = false;

int32 CountFromEnvironment(const char* Name, int32 Default)
{
    const char* const Value = std::getenv(Name);
    return Value && std::atoi(Value) > 0 ? std::atoi(Value) : Default;
}

// What the allocator hands out and has not had back: apart from the resident size, this tells a
// leak from pages the allocator merely keeps.
double HeapInUseMegabytes()
{
    const struct mallinfo2 Info = mallinfo2();
    return static_cast<double>(Info.uordblks + Info.hblkhd) / (1024.0 * 1024.0);
}

struct FMemoryReading
{
    double ResidentMegabytes = 0.0;
    double HeapInUseMegabytes = 0.0;
};

FMemoryReading ReadMemory()
{
    return {ResidentMegabytes(), HeapInUseMegabytes()};
}

// Within one world the allocator keeps what a rebuild freed and places the next rebuild's working
// buffers unevenly, so the resident size wanders (tens of MB over hundreds of rebuilds, up and
// down) while nothing stays alive; the world gives those pages back when it ends. What rebuilds
// leave alive is the resident size once the free pages are given back.
FMemoryReading ReadMemoryAfterTrim()
{
    FMemory::Trim();
    return ReadMemory();
}

struct FSoakRoot
{
    FTemporaryFolder Folder;
    std::string Root = Folder.File("Original");
    std::string CityPath = WriteFixtureCity(Root);
};

const FSoakRoot& SoakRoot()
{
    static const FSoakRoot Root;
    return Root;
}

AUrbanexCityActor* SpawnFixtureCity(UWorld& World)
{
    AUrbanexCityActor* const City =
        World.SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
    City->CityFile.FilePath = SoakRoot().CityPath;
    City->OriginalGameRoot.Path = SoakRoot().Root;
    City->FinishSpawning(FTransform());
    return City;
}

// A world on the fixture city, a few frames, and the world torn down again.
void OpenFixtureCityWorld()
{
    FTestWorld World;
    SpawnFixtureCity(*World.World);
    World.Tick(3);
}

void Report(benchmark::State& State, const char* What, const FMemoryReading& Warm, const FMemoryReading& End,
            int32 Rounds)
{
    const double Growth = End.ResidentMegabytes - Warm.ResidentMegabytes;
    std::printf("%s: resident %.1f MB after warm-up, %.1f MB after %d more (%+.2f MB); heap in use %.2f -> %.2f MB\n",
                What, Warm.ResidentMegabytes, End.ResidentMegabytes, Rounds, Growth, Warm.HeapInUseMegabytes,
                End.HeapInUseMegabytes);
    State.counters["ResidentAfterWarmUp_MB"] = Warm.ResidentMegabytes;
    State.counters["ResidentAtEnd_MB"] = End.ResidentMegabytes;
    State.counters["Growth_MB"] = Growth;
    if (Growth > AllowedGrowthMegabytes)
    {
        bGrewTooMuch = true;
        std::printf("%s: the resident size grew by more than %.0f MB\n", What, AllowedGrowthMegabytes);
    }
}

void RebuildOneCityRepeatedly(benchmark::State& State)
{
    const int32 Rebuilds = CountFromEnvironment("VERTIGYRO_SOAK_REBUILDS", 500);
    for (auto _ : State)
    {
        FTestWorld World;
        AUrbanexCityActor* const City = SpawnFixtureCity(*World.World);
        // A frame after each rebuild, as in the game, ends what the rebuild destroyed.
        for (int32 Round = 0; Round < WarmUpRounds; ++Round)
        {
            City->RebuildCity();
            World.Tick(1);
        }
        const FMemoryReading Warm = ReadMemoryAfterTrim();
        for (int32 Round = 0; Round < Rebuilds; ++Round)
        {
            City->RebuildCity();
            World.Tick(1);
        }
        Report(State, "Rebuilds", Warm, ReadMemoryAfterTrim(), Rebuilds);
    }
}
BENCHMARK(RebuildOneCityRepeatedly)->Unit(benchmark::kSecond)->Iterations(1);

void OpenFreshWorldsRepeatedly(benchmark::State& State)
{
    const int32 Worlds = CountFromEnvironment("VERTIGYRO_SOAK_WORLDS", 100);
    for (auto _ : State)
    {
        for (int32 Round = 0; Round < WarmUpRounds; ++Round)
        {
            OpenFixtureCityWorld();
        }
        // As in the game, each world gives its memory back when it ends.
        const FMemoryReading Warm = ReadMemory();
        for (int32 Round = 0; Round < Worlds; ++Round)
        {
            OpenFixtureCityWorld();
        }
        Report(State, "Worlds", Warm, ReadMemory(), Worlds);
    }
}
BENCHMARK(OpenFreshWorldsRepeatedly)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace

// Google Benchmark's own main always exits 0; this one fails the run on the soak's verdict.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return bGrewTooMuch ? 1 : 0;
}
