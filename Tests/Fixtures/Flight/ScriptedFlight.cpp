/*
 * Scripts a flight as time windows over step indices, and drives the flight model through it one
 * step at a time. RunScriptedFlightStep first writes the load, passengers and fuel, then works out
 * controls and ground from the state as it stood before the step, calls Step, and last applies the
 * collision reactions. The landing approach and the height above the fire read the state, so steps
 * must run in order on the same state.
 */
#include "Fixtures/Flight/ScriptedFlight.h"

namespace
{
constexpr int32 Terrain = FixedFromWhole(10);
constexpr int32 RoofHeight = FixedFromWhole(90);
constexpr int32 FireBedHeight = FixedFromWhole(12);
constexpr int32 GentleDescent = FixedFromWhole(-12);
constexpr int32 LandingSpeed = FixedFromWhole(20);
constexpr int32 DrainedFuel = 3276; // 0.05 gallons
constexpr int32 BucketPounds = 400;
constexpr int32 PushOut = 32768; // 0.5

// A time of the script as a step index.
constexpr int32 At(double Seconds)
{
    return static_cast<int32>(Seconds * ScriptedFlightStepsPerSecond + 0.5);
}

// The end is excluded, so adjoining windows never share a step: step 330 (5.5 s) belongs to the
// window that starts there, not to the one that ends there.
bool Within(int32 StepIndex, double FromSeconds, double ToSeconds)
{
    return StepIndex >= At(FromSeconds) && StepIndex < At(ToSeconds);
}

// Down gently until the ground takes the craft, slowing first.
void Approach(const FVertigyroFlightState& State, FVertigyroFlightControls& Controls)
{
    Controls.PitchStick = State.Speed > LandingSpeed ? 30 : 0;
    if (State.Speed < LandingSpeed * 2)
    {
        Controls.Collective = State.VerticalSpeed > GentleDescent ? -1 : 0;
    }
}
} // namespace

FVertigyroFlightState MakeScriptedFlightStart()
{
    FVertigyroFlightState State;
    // Fixed-point values with 65536 as one whole: 65536 / 20 = 3276.8, rounded up here.
    State.TurbPeriod = 3277;      // 1/20 s
    State.ReferencePeriod = 1092; // 1/60 s
    State.ChasePeriod = 1092;
    State.RotorVisualMultiplier = FixedFromWhole(3);
    State.ResetAt(0, 0, Terrain);
    State.bSeeded = true;
    return State;
}

FVertigyroFlightControls GetScriptedFlightControls(int32 StepIndex, const FVertigyroFlightState& State)
{
    FVertigyroFlightControls Controls;
    if (Within(StepIndex, 0.5, 5.5) || Within(StepIndex, 38.0, 42.0))
    {
        Controls.Collective = 1;
    }
    if (Within(StepIndex, 5.5, 6.5))
    {
        Controls.PitchForward = true;
    }
    if (Within(StepIndex, 6.5, 27.0))
    {
        Controls.PitchStick = -50;
    }
    if (StepIndex >= At(42.0))
    {
        Controls.PitchStick = -40;
    }
    Controls.TurnRight = Within(StepIndex, 12.0, 15.0);
    Controls.TurnLeft = Within(StepIndex, 15.0, 17.0);
    if (Within(StepIndex, 17.0, 20.0))
    {
        Controls.TurnStick = 40;
    }
    Controls.SlideLeft = Within(StepIndex, 20.0, 21.5);
    if (Within(StepIndex, 21.5, 23.0))
    {
        Controls.SlideStick = -70;
    }
    if (Within(StepIndex, 23.0, 24.0))
    {
        Controls.Collective = -1;
    }
    if (Within(StepIndex, 27.0, 36.0))
    {
        Approach(State, Controls);
    }
    return Controls;
}

FVertigyroGroundSample SampleScriptedFlightGround(int32 StepIndex, const FVertigyroFlightState& State)
{
    FVertigyroGroundSample Ground;
    Ground.Terrain = Terrain;
    Ground.Surface = Terrain;
    Ground.bLandable = true;
    if (Within(StepIndex, 24.0, 24.3))
    {
        Ground.Surface = RoofHeight;
    }
    if (Within(StepIndex, 26.0, 26.2))
    {
        // The height is measured from the fire bed at 12, not from the terrain at 10.
        Ground.HeightAboveFire = WrapSub(State.Altitude, FireBedHeight);
    }
    if (StepIndex >= At(42.0))
    {
        Ground.bLandable = false;
        // Water covers steps 3210 to 3240, inside the stretch that is already not landable.
        Ground.bWater = Within(StepIndex, 53.5, 54.02);
    }
    return Ground;
}

void RunScriptedFlightStep(FVertigyroFlightState& State, int32 StepIndex, FVertigyroFlightEvents& OutEvents)
{
    State.LoadPounds = Within(StepIndex, 20.0, 30.0) ? BucketPounds : 0;
    State.Passengers = StepIndex >= At(38.0) ? 2 : 0;
    // Set on a single step, so the model goes on from this amount by itself afterwards.
    if (StepIndex == At(52.0))
    {
        State.Fuel = DrainedFuel;
    }
    const FVertigyroFlightControls Controls = GetScriptedFlightControls(StepIndex, State);
    const FVertigyroGroundSample Ground = SampleScriptedFlightGround(StepIndex, State);
    // Taken before Step so that the push below happens on the step that enters Crashing and not on
    // the ones that follow.
    const bool bWasCrashing = State.Mode == EVertigyroFlightMode::Crashing;
    State.Step(ScriptedFlightStepSeconds, Controls, Ground, OutEvents);
    if (StepIndex == At(19.0))
    {
        State.ApplyCollisionDamage(OutEvents);
    }
    if (!bWasCrashing && State.Mode == EVertigyroFlightMode::Crashing)
    {
        State.PushOutWhileCrashing(PushOut, -PushOut, OutEvents);
    }
}
