#pragma once

#include "Profile/FixedPoint/FlightFixedPoint.h"

// The records the flight model is built from and talks through. Every "fixed" field is 16.16;
// distances are original units (a city tile is 64.0), time seconds, angles tenths of a degree.

enum class EVertigyroFlightMode : uint8
{
    Landed = 0,
    Flying = 1,
    Crashing = 5,
    Crashed = 6,
};

// One helicopter type's flight constants. The defaults are the 16.16 values of the default type's
// decimals; the default tuning itself lands within a raw unit of them (see MakeFlightParams).
struct FVertigyroFlightParams
{
    int32 MaxBank = 27964211;     // 426.7 tenths
    int32 MaxSlide = 9188147;     // 140.2 tenths
    int32 MaxPitch = 12602573;    // 192.3 tenths
    int32 PitchRate = 29668147;   // 452.7, the pitch smoothing constant
    int32 YawAccel = 6914048;     // 105.5 per second under keys
    int32 RollRate = 13742899;    // 209.7 tenths per second under keys
    int32 SlideResponse = 524288; // 8.0 per second under keys
    int32 ClimbRate = 465306;     // 7.1 units per second
    int32 MaxLoad = 1548;         // whole pounds
    int32 MaxYawRate = 3860070;   // 58.9
    int32 FuelRate = 15125709;    // 230.8
    int32 MaxDamage = 604;        // whole health points at full repair
    int32 FuelCapacity = 5976883; // 91.2 gallons
    int32 Seats = 4;              // whole passenger seats
    bool NoTailRotor = false;
    int32 LandMaxPitch = 3381658;     // 51.6 tenths, landing limit on the pitch command
    int32 LandMaxRoll = 2837709;      // 43.3 tenths, landing limit on the slide command
    int32 LandMaxSpeed = 2759066;     // 42.1, landing limit on forward speed
    int32 LandMaxClimb = 1317274;     // 20.1, landing limit on vertical speed
    int32 MaxDescent = 1271398;       // 19.4 units per second
    int32 MinFireAltitude = -3145728; // -48.0, lower bound of heat damage
    int32 MaxFireAltitude = 4004250;  // 61.1, upper bound of heat damage
    int32 CollisionDamage = 27;       // whole health points per hit

    bool operator==(const FVertigyroFlightParams&) const = default;
};

// Sign conventions: a positive pitch is nose down and drives forward speed; a positive bank or
// slide lowers the left side; a positive yaw rate turns right (heading grows); a positive slide
// moves the craft to its left.
struct FVertigyroFlightControls
{
    bool TurnLeft = false;
    bool TurnRight = false;
    bool PitchForward = false;
    bool PitchBack = false;
    bool SlideLeft = false;
    bool SlideRight = false;
    int32 Collective = 0; // -1, 0 or +1
    // Stick positions in whole percent, -100..100, 0 when centred.
    int32 TurnStick = 0;
    int32 PitchStick = 0;
    int32 SlideStick = 0;
};

// What lies under the craft, sampled by the pawn before each step.
struct FVertigyroGroundSample
{
    int32 Terrain = 0; // height of the ground
    bool bLandable = false;
    int32 Surface = 0; // height of whatever is under the craft, a roof or the ground
    bool bWater = false;
    int32 HeightAboveFire = 0; // 0 when there is no fire
};

// The outcome of the last step (and of the sweep reactions that follow it).
struct FVertigyroFlightEvents
{
    bool bLanded = false;
    bool bTookOff = false;
    bool bGroundHit = false;
    bool bWaterHit = false;
    bool bCollision = false;
    bool bCrashStarted = false;
    bool bCrashed = false;
    int32 DamageTaken = 0; // whole health points lost

    bool operator==(const FVertigyroFlightEvents&) const = default;
};
