#pragma once

// Times a step over every item of a list, per benchmark iteration, with the allocations it made.
// It counts through CountingAllocator.h, so it belongs, like that header, in the one source file
// of a benchmark program.
#include "CountingAllocator.h"

#include "Core/Time/PlatformTime.h"

#include <benchmark/benchmark.h>

#include <vector>

// Reports Counter as nanoseconds per item divided by UnitsPerItem (the nodes one query scans,
// say), and "Allocations" as the total over the run.
template <typename TItem, typename TStep>
void TimePerItem(benchmark::State& State, const std::vector<TItem>& Items, const char* Counter, double UnitsPerItem,
                 TStep Step)
{
    double Seconds = 0.0;
    int64 Allocations = 0;
    for (auto _ : State)
    {
        const int64 Before = GAllocationCount.load();
        const double Start = FPlatformTime::Seconds();
        for (const TItem& Item : Items)
        {
            Step(Item);
        }
        Seconds += FPlatformTime::Seconds() - Start;
        Allocations += GAllocationCount.load() - Before;
    }
    const double Units = static_cast<double>(State.iterations()) * static_cast<double>(Items.size()) * UnitsPerItem;
    State.counters[Counter] = Units > 0.0 ? Seconds * 1e9 / Units : 0.0;
    State.counters["Allocations"] = static_cast<double>(Allocations);
}
