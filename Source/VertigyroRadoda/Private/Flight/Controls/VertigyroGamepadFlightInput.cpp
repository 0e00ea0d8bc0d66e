/*
 * Converts raw pad values into one step of flight input and filters stick noise.
 * BuildGamepadFlightInput keeps no state; UpdateStickHysteresis keeps its memory in the caller's
 * Stored.
 */
#include "Flight/Controls/VertigyroGamepadFlightInput.h"

#include <algorithm>
#include <cmath>

float ClampAxisValue(float Value, float Min, float Max)
{
    return std::isfinite(Value) ? std::clamp(Value, Min, Max) : 0.0f;
}

namespace
{
int32 StickPercent(float Value)
{
    // Halves round upwards: 0.125 gives 13 and -0.125 gives -12.
    return static_cast<int32>(std::floor(Value * 100.0f + 0.5f));
}
} // namespace

FVertigyroGamepadFlightInput BuildGamepadFlightInput(float LeftX, float LeftY, float RightY, bool bModifierMode,
                                                     float LeftTrigger, float RightTrigger, bool bUpButton,
                                                     bool bDownButton)
{
    FVertigyroGamepadFlightInput Input;
    // The raw axis is negative with the stick up, hence the sign change.
    Input.PitchStick = StickPercent(-ClampAxisValue(LeftY, -1.0f, 1.0f));
    const int32 Side = StickPercent(ClampAxisValue(LeftX, -1.0f, 1.0f));
    (bModifierMode ? Input.SlideStick : Input.TurnStick) = Side;
    // Trigger and button count once together, and up with down cancels to 0.
    const int32 Up = (ClampAxisValue(RightTrigger, 0.0f, 1.0f) > 0.25f || bUpButton) ? 1 : 0;
    const int32 Down = (ClampAxisValue(LeftTrigger, 0.0f, 1.0f) > 0.25f || bDownButton) ? 1 : 0;
    if (bModifierMode)
    {
        Input.CameraPanDirection = Up - Down;
        Input.CameraZoomInput = ClampAxisValue(RightY, -1.0f, 1.0f);
    }
    else
    {
        Input.Collective = Up - Down;
    }
    return Input;
}

bool UpdateStickHysteresis(float Value, float& Stored)
{
    const float Magnitude = std::abs(Value);
    // With 0.5 stored, 0.55 is no activity, but 0.7 is and becomes the new reference.
    if (Magnitude > 0.25f && std::abs(Value - Stored) > 0.1f)
    {
        Stored = Value;
        return true;
    }
    if (Magnitude < 0.15f)
    {
        Stored = Value;
    }
    return false;
}
