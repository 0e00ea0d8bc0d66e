// The career's price load from a full heli.twk (nine sections of 64 controls), and the per-frame
// lookups of the tool rules and the check-up clamp, a million calls at a time. Targets: a load
// under 2 ms, a call under 50 ns and no allocation. Reported as "time_per_call" and
// "allocations_per_call".
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/TweakFileWriter.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Profile/Career/VertigyroCheckupCosts.h"

#include <benchmark/benchmark.h>

#include "Support/CountingAllocator.h"

namespace
{
// Times career price loading and two small pawn and check-up calls, each on state prepared before
// its loop. The load benchmark writes its own tweak file, clears the prices before every load and
// checks one known price at the end. The two call benchmarks run a fixed batch per iteration, vary
// the arguments with the call number and add up the results so that the work can't be dropped.
// They read the allocation count after their setup and pass it to a shared helper, which works out
// the per-call figures once the loop is over.
constexpr int64 CallsPerIteration = 1000000;

// Call it after the timing loop, when the iteration count is final, with the allocation count read
// just before that loop.
void SetPerCallCounters(benchmark::State& State, int64 AllocationsBefore)
{
    const double Calls = static_cast<double>(CallsPerIteration);
    // The rate flag multiplies the calls by the iterations and divides by the time; the invert
    // flag turns that into seconds per call. Five iterations taking 50 ms in total give 50 ms /
    // 5,000,000 = 10 ns.
    State.counters["time_per_call"] =
        benchmark::Counter(Calls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    const double Allocations = static_cast<double>(GAllocationCount.load() - AllocationsBefore);
    State.counters["allocations_per_call"] = Allocations / (Calls * static_cast<double>(State.iterations()));
}

void LoadHelicopterPricesFromFullFile(benchmark::State& State)
{
    FTemporaryFolder Folder;
    FTweakFileWriter Writer;
    for (const FVertigyroHelicopterDefinition& Row : GetHelicopterRegistry())
    {
        Writer.Section(Row.TweakSection);
        for (int32 Control = 0; Control < 64; ++Control)
        {
            // The price is the last of the first sixteen controls, so each scan runs its full length.
            const bool bPrice = Control == 15;
            Writer.Value("Ctrl" + std::to_string(Control) + "_Label", bPrice ? "New Cost" : "Some Control");
            // Every control in a section has a different value, so a price read from the wrong
            // control shows up as a wrong number.
            Writer.Value("Ctrl" + std::to_string(Control) + "_Value", 1000.0 + Control);
        }
    }
    if (!Writer.SaveToFile(Folder.File("Install/tweak/heli.twk")))
    {
        State.SkipWithError("could not write heli.twk");
        return;
    }
    FTestWorld World;
    UVertigyroCareerSubsystem* Career = UVertigyroCareerSubsystem::Get(World.GameInstance);
    const std::string Root = Folder.File("Install");
    for (auto _ : State)
    {
        // Zeroing the prices keeps the array's size and makes sure that the final check sees what
        // the last load wrote, not an older result.
        Career->HelicopterPrices.assign(Career->HelicopterPrices.size(), 0);
        Career->LoadHelicopterPrices(Root);
        benchmark::DoNotOptimize(Career->HelicopterPrices.data());
    }
    // Index 8 is the ninth and last helicopter, so its section must have been reached; control 15
    // holds 1000 + 15 = 1015.
    if (Career->GetHelicopterPrice(8) != 1015)
    {
        State.SkipWithError("prices were not read");
    }
}
BENCHMARK(LoadHelicopterPricesFromFullFile)->Unit(benchmark::kMicrosecond);

void GetToolAvailabilityMillionCalls(benchmark::State& State)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    // The two masks share no bit: 0x5 has bits 0 and 2, 0x1A has bits 1, 3 and 4. Bits 5 to 7 are
    // in neither, so the calls meet owned, granted and absent equipment.
    Pawn->EquipmentState.CareerEquipmentMask = 0x5;
    Pawn->EquipmentState.DebugGrantedEquipmentMask = 0x1A;
    // An index naming no row: every weapon asks the name lookup, the slowest path.
    Pawn->ActiveHelicopterTypeIndex = 99;
    Pawn->HelicopterTypeName = "  vuvede ";
    const int64 AllocationsBefore = GAllocationCount.load();
    for (auto _ : State)
    {
        int32 Sum = 0;
        for (int64 Call = 0; Call < CallsPerIteration; ++Call)
        {
            // The low three bits cycle through tool values 0 to 7, 125,000 calls each per
            // iteration.
            const auto Tool = static_cast<EVertigyroHelicopterTool>(Call & 7);
            Sum += static_cast<int32>(Pawn->GetToolAvailability(Tool));
        }
        benchmark::DoNotOptimize(Sum);
    }
    SetPerCallCounters(State, AllocationsBefore);
}
BENCHMARK(GetToolAvailabilityMillionCalls)->Unit(benchmark::kMillisecond);

void ClampCheckupPurchaseMillionCalls(benchmark::State& State)
{
    FVertigyroCheckupQuote Quote;
    Quote.Condition = 40;
    Quote.FullCondition = 100;
    // Amounts shifted by 16 carry sixteen fractional bits. The fuel cost below is 1 + 12345/65536,
    // about 1.19, so its products don't come out as whole numbers.
    Quote.RepairUnitCost = 3 << 16;
    Quote.FuelLevel = 5 << 16;
    Quote.FuelCapacity = 80 << 16;
    Quote.FuelUnitCost = (1 << 16) + 12345;
    Quote.bHasTearGasLauncher = true;
    Quote.TearGasRounds = 3;
    Quote.bOnHangarPad = false;
    const int64 AllocationsBefore = GAllocationCount.load();
    for (auto _ : State)
    {
        int32 Sum = 0;
        for (int64 Call = 0; Call < CallsPerIteration; ++Call)
        {
            // Funds run from 0 to 1023 and the first requested amount from 0 to 511, so funds
            // either equal that amount or exceed it by 512: call 188 has 188 for 188, call 700 has
            // 700 for 188. The mix changes how much the clamp has to cut.
            Quote.Funds = static_cast<int32>(Call & 1023);
            FVertigyroCheckupPurchase Purchase{static_cast<int32>(Call & 511), 200, 10};
            Sum += GetCheckupPurchaseTotal(ClampCheckupPurchase(Quote, Purchase));
        }
        benchmark::DoNotOptimize(Sum);
    }
    SetPerCallCounters(State, AllocationsBefore);
}
BENCHMARK(ClampCheckupPurchaseMillionCalls)->Unit(benchmark::kMillisecond);
} // namespace
