#pragma once

#include <algorithm>

// A long frame slows the flight instead of stretching its steps: the frame is cut to this ...
inline constexpr float MaxFlightFrameSeconds = 0.1f;
// ... and flown in steps of at most 1/60 s, the step the fixed-point model was made for.
inline constexpr float MaxFlightSubStepSeconds = 0.016666668f;
// A remainder below this is rounding, not time to fly.
inline constexpr float FlightSubStepEpsilon = 1e-8f;

// Calls Step with each sub-step's seconds, in single precision as the frame has them; a zero or
// negative frame calls it never.
template <typename FStepFunction> void ForEachFlightSubStep(float FrameSeconds, FStepFunction&& Step)
{
    float Remaining = std::clamp(FrameSeconds, 0.0f, MaxFlightFrameSeconds);
    while (Remaining > FlightSubStepEpsilon)
    {
        const float SubStep = std::min(Remaining, MaxFlightSubStepSeconds);
        Step(SubStep);
        Remaining -= SubStep;
    }
}
