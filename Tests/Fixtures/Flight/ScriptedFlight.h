#pragma once

#include "Flight/Model/VertigyroFlightState.h"

// A minute of flight at 1/60 s a step, shared by the flight model's golden run and its benchmark:
// start-up, take-off, climb, forward flight, key and stick turns, slides, a building bounce, a
// fire below, a landing, a second take-off over rough ground, the tank drained, an out-of-fuel
// descent with ground hits and water splashes, and a crash. The world is scripted by time: flat
// ground at 10.0 with a roof, a fire, rough ground and water appearing in their windows.

inline constexpr int32 ScriptedFlightStepCount = 3600;
inline constexpr int32 ScriptedFlightStepsPerSecond = 60;
inline constexpr float ScriptedFlightStepSeconds = 1.0f / 60.0f;

// Landed at the origin with the periods and rotor gain a pawn installs at BeginPlay.
FVertigyroFlightState MakeScriptedFlightStart();

FVertigyroFlightControls GetScriptedFlightControls(int32 StepIndex, const FVertigyroFlightState& State);
FVertigyroGroundSample SampleScriptedFlightGround(int32 StepIndex, const FVertigyroFlightState& State);

// One step: the scripted changes to the load and the tank, Step, and the scripted sweep reactions.
void RunScriptedFlightStep(FVertigyroFlightState& State, int32 StepIndex, FVertigyroFlightEvents& OutEvents);
