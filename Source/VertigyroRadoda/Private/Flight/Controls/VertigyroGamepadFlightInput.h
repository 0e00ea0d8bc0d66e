#pragma once

#include "Core/CoreTypes.h"

// The gamepad's share of one flight step. In modifier mode the left stick slides and the triggers
// pan the camera; otherwise the stick turns and the triggers move the collective.
struct FVertigyroGamepadFlightInput
{
    // -100..100, stick up is +100.
    int32 PitchStick = 0;
    int32 TurnStick = 0;
    int32 SlideStick = 0;
    // -1, 0, +1.
    int32 Collective = 0;
    int32 CameraPanDirection = 0;
    // -1..1.
    float CameraZoomInput = 0.0f;
};

// Non-finite values count as 0.
FVertigyroGamepadFlightInput BuildGamepadFlightInput(float LeftX, float LeftY, float RightY, bool bModifierMode,
                                                     float LeftTrigger, float RightTrigger, bool bUpButton,
                                                     bool bDownButton);

// Whether an analog pad value counts as new stick activity; Stored follows the value outside the
// band 0.15..0.25 so a stick resting near its dead zone never reads as activity.
bool UpdateStickHysteresis(float Value, float& Stored);

// Clamped to Min..Max; NaN and infinities count as 0 so a bad value never gives a full stick.
float ClampAxisValue(float Value, float Min, float Max);
