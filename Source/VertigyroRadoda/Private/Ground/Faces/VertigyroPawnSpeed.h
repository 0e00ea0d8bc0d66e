#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

// A player's pawn whose pace people judge against its top speed: the helicopter and the pilot on
// foot, floors above them. Any other pawn counts with its plain velocity and a top speed of 1.
class IVertigyroPawnSpeed
{
public:
    virtual ~IVertigyroPawnSpeed() = default;
    // World, cm/s.
    virtual FVector GetPaceVelocityCmPerSec() const = 0;
    virtual float GetTopSpeedCmPerSec() const = 0;
};
