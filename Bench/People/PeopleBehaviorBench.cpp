// The people behaviour interpreter: steps per second of a program that loops on one expression,
// and one run of each of 2,000 persons on a mixed program set, one in ten of them using the whole
// step budget. Allocations are counted by replacing the global operator new; the person step
// reports those made after every person's first run.
#include "Fixtures/Behavior/BehaviorGoldenSet.h"
#include "Fixtures/Behavior/BehaviorProgramBuilder.h"
#include "Fixtures/Behavior/FakeBehaviorHost.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "Support/CountingAllocator.h"

namespace
{
constexpr int32 PersonCount = 2000;
constexpr int32 BudgetEvery = 10;

// A cheap host: no call log, answers from the golden script for the person being run.
struct FCheapHost
{
    FFakeBehaviorHost Host;
    int32 CurrentPerson = 0;

    FCheapHost()
    {
        Host.bLogCalls = false;
        Host.AnswerFunction = [this](int32 Slot, int32 CallIndex)
        { return GoldenHostAnswer(CurrentPerson, Slot, CallIndex); };
    }
};

void BM_LoopingExpressionSteps(benchmark::State& State)
{
    FBehaviorProgramBuilder Builder;
    Builder.Program(600).Expression(FBehaviorProgramBuilder::LocalKind, 0, 3, FBehaviorProgramBuilder::LiteralKind, 1,
                                    0, 0);
    const FBehaviorProgramSet& Programs = Builder.Build();
    FFakeBehaviorHost Host;
    Host.bLogCalls = false;
    FVertigyroPersonBehavior Behavior;
    RunBehavior(Behavior, Programs, Host);
    const int64 AllocationsBefore = GAllocationCount.load();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(RunBehavior(Behavior, Programs, Host));
    }
    State.counters["allocations"] = static_cast<double>(GAllocationCount.load() - AllocationsBefore);
    State.counters["steps/s"] = benchmark::Counter(
        static_cast<double>(State.iterations() * VertigyroBehavior::StepBudget), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoopingExpressionSteps);

void BM_TwoThousandPersonsOneRunEach(benchmark::State& State)
{
    // Every golden person except those that use the budget; one in ten persons uses it instead.
    std::vector<FGoldenPerson> Cast;
    for (const FGoldenPerson& Person : GetGoldenPersons())
    {
        if (Person.PersonState != GoldenBudgetState && Person.PersonState != 15)
        {
            Cast.push_back(Person);
        }
    }
    std::vector<FVertigyroPersonBehavior> Persons;
    Persons.reserve(PersonCount);
    for (int32 Index = 0; Index < PersonCount; ++Index)
    {
        FGoldenPerson Person = Cast[static_cast<std::size_t>(Index) % Cast.size()];
        if (Index % BudgetEvery == 0)
        {
            Person.PersonState = GoldenBudgetState;
        }
        Person.Seed = static_cast<uint16>(Index * 2654435761u | 1u);
        Persons.push_back(MakeGoldenBehavior(Person));
    }
    const FBehaviorProgramSet& Programs = GetGoldenBehaviorPrograms();
    FCheapHost Cheap;
    const auto RunAll = [&Persons, &Programs, &Cheap]()
    {
        for (int32 Index = 0; Index < PersonCount; ++Index)
        {
            Cheap.CurrentPerson = Index;
            FVertigyroPersonBehavior& Behavior = Persons[static_cast<std::size_t>(Index)];
            if (RunBehavior(Behavior, Programs, Cheap.Host) == EVertigyroBehaviorRunResult::Stopped)
            {
                Behavior.bEnded = false;
                Behavior.bWrittenOff = false;
                ResetPersonForState(Behavior, Behavior.Attributes[VertigyroBehaviorAttribute::PersonState]);
            }
        }
    };
    RunAll();
    const int64 AllocationsBefore = GAllocationCount.load();
    for (auto _ : State)
    {
        RunAll();
    }
    State.counters["allocations"] = static_cast<double>(GAllocationCount.load() - AllocationsBefore);
}
BENCHMARK(BM_TwoThousandPersonsOneRunEach)->Unit(benchmark::kMillisecond);
} // namespace
