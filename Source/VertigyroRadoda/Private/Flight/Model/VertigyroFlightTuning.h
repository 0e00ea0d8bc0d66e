#pragma once

#include "Flight/Model/VertigyroFlightRecords.h"

// The helicopter's tuning in the units of the tweak file and the pawn's properties, with the
// default type's values, and the flight constants made from it.

struct FVertigyroHelicopterTypeTuning
{
    float MaxBankDeg = 42.67f;
    float MaxSlideDeg = 14.02f;
    float MaxPitchDeg = 19.23f;
    float PitchRateDegPerSec = 45.27f;
    float YawAccelDegPerSec = 105.5f;
    float RollRateDegPerSec = 20.97f;
    float SlideResponse = 8.0f;
    float ClimbRateCmPerSec = 710.0f;
    int32 MaxLoadPounds = 1548;
    float MaxYawRateDegPerSec = 58.9f;
    float FuelRateGallonsPerHour = 230.8f;
    int32 NewCostDollars = 7800;
    int32 MaxDamage = 604;
    float FuelGallons = 91.2f;
    float RepairRatePerDamage = 1.0f;
    float FuelCostPerGallon = 3.0f;
};

struct FVertigyroLandingTuning
{
    float MaxPitchDeg = 5.16f;
    float MaxRollDeg = 4.33f;
    float MaxHorizontalSpeedCmPerSec = 1052.5f;
    float MaxVerticalSpeedCmPerSec = 502.5f;
    float MaxDescentRateCmPerSec = 485.0f;
};

struct FVertigyroDamageTuning
{
    float MinFireAltitudeCm = -4800.0f;
    float MaxFireAltitudeCm = 6110.0f;
    float DepreciateDollarsPerSec = 0.5f;
    float CollisionDamageScale = 27.0f;
    float RepairDistanceValue = 25.0f;
    float FuelDistanceValue = 25.0f;
};

// Everything the flight constants are made from.
struct FVertigyroFlightTuning
{
    FVertigyroHelicopterTypeTuning Helicopter;
    FVertigyroLandingTuning Landing;
    FVertigyroDamageTuning Damage;
    float TweakSpeedToCmPerSec = 25.0f;
    float TweakClimbToCmPerSec = 100.0f;
    float TweakAltitudeToCm = 100.0f;
    // From the helicopter type's registry row; a type without one keeps these.
    int32 PassengerSeats = 4;
    bool bNoTailRotor = false;
};

// The flight constants of a tuning. The default tuning gives the default block but for a raw unit
// in MaxBank, MaxSlide, MaxPitch, PitchRate and MaxYawRate, where the single-precision products
// round the other way.
FVertigyroFlightParams MakeFlightParams(const FVertigyroFlightTuning& Tuning);
