#pragma once

// Times benchmark passes by hand, for counters per item (a query, a frame, a call) beside the
// benchmark's own time. Allocations are counted only when a benchmark hands in the counter of
// CountingAllocator.h, which replaces the global allocator and so stays out of the others.
#include "Core/CoreTypes.h"
#include "Core/Time/PlatformTime.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

// Units per second of the counters.
inline constexpr double NanosecondsPerSecond = 1e9;
inline constexpr double MicrosecondsPerSecond = 1e6;
inline constexpr double MillisecondsPerSecond = 1e3;

struct FTimedPasses
{
    double Seconds = 0.0;  // of every pass
    int64 Allocations = 0; // made in the passes, when counted

    // The time per item in the unit given (UnitsPerSecond), over Items items in all; 0 for none.
    double Per(double Items, double UnitsPerSecond) const
    {
        return Items > 0.0 ? Seconds * UnitsPerSecond / Items : 0.0;
    }

    // The same with ItemsPerPass items in each of the benchmark's iterations.
    double PerItem(const benchmark::State& State, double ItemsPerPass, double UnitsPerSecond) const
    {
        return Per(static_cast<double>(State.iterations()) * ItemsPerPass, UnitsPerSecond);
    }
};

struct FNoPreparation
{
    void operator()() const {}
};

// Runs Pass once per benchmark iteration and times it. Prepare runs ahead of each pass, outside
// this time though inside the benchmark's own unless it pauses the timing.
template <typename TPass, typename TPrepare = FNoPreparation>
FTimedPasses TimePasses(benchmark::State& State, TPass&& Pass, TPrepare&& Prepare = {},
                        const std::atomic<int64>* AllocationCounter = nullptr)
{
    FTimedPasses Passes;
    for (auto _ : State)
    {
        Prepare();
        const int64 Before = AllocationCounter != nullptr ? AllocationCounter->load() : 0;
        const double Start = FPlatformTime::Seconds();
        Pass();
        Passes.Seconds += FPlatformTime::Seconds() - Start;
        Passes.Allocations += AllocationCounter != nullptr ? AllocationCounter->load() - Before : 0;
    }
    return Passes;
}

// Calls Body CallsPerPass times in each benchmark iteration and reports Counter as the time per
// call in the unit given (UnitsPerSecond).
template <typename TBody>
FTimedPasses TimeCalls(benchmark::State& State, const char* Counter, double UnitsPerSecond, TBody&& Body,
                       int64 CallsPerPass = 1)
{
    const FTimedPasses Passes = TimePasses(State,
                                           [&Body, CallsPerPass]
                                           {
                                               for (int64 Call = 0; Call < CallsPerPass; ++Call)
                                               {
                                                   Body();
                                               }
                                           });
    State.counters[Counter] = Passes.PerItem(State, static_cast<double>(CallsPerPass), UnitsPerSecond);
    return Passes;
}

// Times a step over every item of a list. Reports Counter as nanoseconds per item divided by
// UnitsPerItem (the nodes one query scans, say), and "Allocations" as the total over the run.
template <typename TItem, typename TStep>
void TimePerItem(benchmark::State& State, const std::vector<TItem>& Items, const char* Counter, double UnitsPerItem,
                 const std::atomic<int64>& AllocationCounter, TStep Step)
{
    const auto EveryItem = [&Items, &Step]
    {
        for (const TItem& Item : Items)
        {
            Step(Item);
        }
    };
    const FTimedPasses Passes = TimePasses(State, EveryItem, FNoPreparation{}, &AllocationCounter);
    State.counters[Counter] =
        Passes.PerItem(State, static_cast<double>(Items.size()) * UnitsPerItem, NanosecondsPerSecond);
    State.counters["Allocations"] = static_cast<double>(Passes.Allocations);
}
