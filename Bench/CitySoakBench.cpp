// Memory over a long session: one city rebuilt many times in one world, then a fresh world opened
// on the fixture city again and again, as a player travels between cities for hours. Prints the
// resident size after a warm-up and at the end; the growth should stay under 2 MB.
//     VERTIGYRO_SOAK_REBUILDS (default 500) and VERTIGYRO_SOAK_WORLDS (default 100) set the counts.
#include "City/Actor/UrbanexCityActor.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/FixtureCityGenerator.h"
#include "Fixtures/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
constexpr int32 WarmUpRounds = 5;

int32 CountFromEnvironment(const char* Name, int32 Default)
{
    const char* const Value = std::getenv(Name);
    return Value && std::atoi(Value) > 0 ? std::atoi(Value) : Default;
}

double ResidentMegabytes()
{
    std::ifstream Statm("/proc/self/statm");
    long long TotalPages = 0;
    long long ResidentPages = 0;
    Statm >> TotalPages >> ResidentPages;
    return static_cast<double>(ResidentPages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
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

void Report(benchmark::State& State, const char* What, double WarmMegabytes, double EndMegabytes, int32 Rounds)
{
    std::printf("%s: resident %.1f MB after warm-up, %.1f MB after %d more (%+.2f MB)\n", What, WarmMegabytes,
                EndMegabytes, Rounds, EndMegabytes - WarmMegabytes);
    State.counters["ResidentAfterWarmUp_MB"] = WarmMegabytes;
    State.counters["ResidentAtEnd_MB"] = EndMegabytes;
    State.counters["Growth_MB"] = EndMegabytes - WarmMegabytes;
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
        const double Warm = ResidentMegabytes();
        for (int32 Round = 0; Round < Rebuilds; ++Round)
        {
            City->RebuildCity();
            World.Tick(1);
        }
        Report(State, "Rebuilds", Warm, ResidentMegabytes(), Rebuilds);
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
        const double Warm = ResidentMegabytes();
        for (int32 Round = 0; Round < Worlds; ++Round)
        {
            OpenFixtureCityWorld();
        }
        Report(State, "Worlds", Warm, ResidentMegabytes(), Worlds);
    }
}
BENCHMARK(OpenFreshWorldsRepeatedly)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
