#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"

// The flight state counts in the original game's units with its axes swapped against the world's:
// state X runs along world Y and state Y along world X. The actor's origin sits half a collider
// above the craft's bottom, where the state's altitude is measured.
struct FFlightWorldFrame
{
    // Centimetres per original unit, never below 0.01.
    float UnitCm = 6.25f;
    float HalfHeightCm = 0.0f;

    FFlightWorldFrame(float OriginalUnitToCm, float InHalfHeightCm);
};

struct FFlightStatePosition
{
    int32 X = 0;
    int32 Y = 0;
    int32 Altitude = 0;
    // Tenths of a degree in [0, 3600) as 16.16.
    int32 Heading = 0;
};

FFlightStatePosition WorldToFlightState(const FFlightWorldFrame& Frame, const FVector& Location, double YawDeg);
FVector FlightStateToWorld(const FFlightWorldFrame& Frame, int32 X, int32 Y, int32 Altitude);
// Original velocity (per tick of 1/40000 of a 2^32 turn, and units per second up) to cm/s.
FVector FlightVelocityToWorld(const FFlightWorldFrame& Frame, int32 VelocityX, int32 VelocityY, int32 VerticalSpeed);
// The crash push-out along a hit normal: 17.0 units horizontally, as state deltas (X, Y).
FIntPoint CrashPushOutDelta(const FVector& HitNormal);
