// The flight model's Step: the scripted minute of flight (start-up, flight, landing, crash), and a
// step of turning forward flight in turbulence alone. The pawn runs up to six steps a frame; the
// target is under 300 ns a step. Reported as "time_per_step".
#include "Fixtures/Flight/ScriptedFlight.h"

#include <benchmark/benchmark.h>

namespace
{
void SetTimePerStep(benchmark::State& State, int64 StepsPerIteration)
{
    State.counters["time_per_step"] =
        benchmark::Counter(static_cast<double>(StepsPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void StepScriptedMinute(benchmark::State& State)
{
    for (auto _ : State)
    {
        FVertigyroFlightState Flight = MakeScriptedFlightStart();
        FVertigyroFlightEvents Events;
        for (int32 StepIndex = 0; StepIndex < ScriptedFlightStepCount; ++StepIndex)
        {
            RunScriptedFlightStep(Flight, StepIndex, Events);
        }
        benchmark::DoNotOptimize(Flight);
    }
    SetTimePerStep(State, ScriptedFlightStepCount);
}
BENCHMARK(StepScriptedMinute)->Unit(benchmark::kMicrosecond);

void StepTurningFlight(benchmark::State& State)
{
    // Ten seconds in: forward flight; the turn keeps bank, yaw and heading working.
    FVertigyroFlightState Flight = MakeScriptedFlightStart();
    FVertigyroFlightEvents Events;
    for (int32 StepIndex = 0; StepIndex < 10 * ScriptedFlightStepsPerSecond; ++StepIndex)
    {
        RunScriptedFlightStep(Flight, StepIndex, Events);
    }
    FVertigyroFlightControls Controls;
    Controls.PitchStick = -50;
    Controls.TurnStick = 40;
    FVertigyroGroundSample Ground;
    Ground.Terrain = FixedFromWhole(10);
    Ground.Surface = Ground.Terrain;
    Ground.bLandable = true;
    for (auto _ : State)
    {
        Flight.Fuel = Flight.Params.FuelCapacity; // an endless tank keeps every step a powered one
        Flight.Step(ScriptedFlightStepSeconds, Controls, Ground, Events);
        benchmark::DoNotOptimize(Flight);
    }
    SetTimePerStep(State, 1);
}
BENCHMARK(StepTurningFlight);
} // namespace
