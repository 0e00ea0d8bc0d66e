/*
 * Turns the tuning structs, in degrees, centimetres, gallons and whole points, into one block of
 * flight constants for the integer flight model. MakeFlightParams works field by field and keeps
 * no state: speeds and altitudes are first divided back into tweak-file units by PerScale, most
 * angles become tenths of a degree, and ToFixed then makes the fixed-point number. Whole counts
 * such as load, damage and seats skip ToFixed.
 */
#include "Flight/Model/VertigyroFlightTuning.h"

#include "Core/Math/MathUtility.h"

namespace
{
constexpr float TenthsPerDegree = 10.0f;

// A unit scale below 1 counts as 1, so a zero scale cannot divide by 0.
float PerScale(float Value, float Scale)
{
    return Value / FMath::Max(Scale, 1.0f);
}
} // namespace

FVertigyroFlightParams MakeFlightParams(const FVertigyroFlightTuning& Tuning)
{
    const FVertigyroHelicopterTypeTuning& Helicopter = Tuning.Helicopter;
    const FVertigyroLandingTuning& Landing = Tuning.Landing;
    const FVertigyroDamageTuning& Damage = Tuning.Damage;

    FVertigyroFlightParams Params;
    Params.MaxBank = ToFixed(Helicopter.MaxBankDeg * TenthsPerDegree);
    Params.MaxSlide = ToFixed(Helicopter.MaxSlideDeg * TenthsPerDegree);
    Params.MaxPitch = ToFixed(Helicopter.MaxPitchDeg * TenthsPerDegree);
    // Rates of attitude are tenths of a degree per second, like the angles they move: 45.27
    // becomes 452.7 before ToFixed. The two yaw rates stay in whole degrees per second.
    Params.PitchRate = ToFixed(Helicopter.PitchRateDegPerSec * TenthsPerDegree);
    Params.YawAccel = ToFixed(Helicopter.YawAccelDegPerSec);
    Params.RollRate = ToFixed(Helicopter.RollRateDegPerSec * TenthsPerDegree);
    Params.SlideResponse = ToFixed(Helicopter.SlideResponse);
    // Climb has its own scale: 710 / 100 gives 7.1, while the landing speeds and the descent limit
    // divide by the speed scale, so 485 / 25 gives 19.4.
    Params.ClimbRate = ToFixed(PerScale(Helicopter.ClimbRateCmPerSec, Tuning.TweakClimbToCmPerSec));
    Params.MaxLoad = Helicopter.MaxLoadPounds;
    Params.MaxYawRate = ToFixed(Helicopter.MaxYawRateDegPerSec);
    Params.FuelRate = ToFixed(Helicopter.FuelRateGallonsPerHour);
    Params.MaxDamage = Helicopter.MaxDamage;
    Params.FuelCapacity = ToFixed(Helicopter.FuelGallons);
    Params.Seats = Tuning.PassengerSeats;
    Params.NoTailRotor = Tuning.bNoTailRotor;
    Params.LandMaxPitch = ToFixed(Landing.MaxPitchDeg * TenthsPerDegree);
    Params.LandMaxRoll = ToFixed(Landing.MaxRollDeg * TenthsPerDegree);
    Params.LandMaxSpeed = ToFixed(PerScale(Landing.MaxHorizontalSpeedCmPerSec, Tuning.TweakSpeedToCmPerSec));
    Params.LandMaxClimb = ToFixed(PerScale(Landing.MaxVerticalSpeedCmPerSec, Tuning.TweakSpeedToCmPerSec));
    Params.MaxDescent = ToFixed(PerScale(Landing.MaxDescentRateCmPerSec, Tuning.TweakSpeedToCmPerSec));
    Params.MinFireAltitude = ToFixed(PerScale(Damage.MinFireAltitudeCm, Tuning.TweakAltitudeToCm));
    Params.MaxFireAltitude = ToFixed(PerScale(Damage.MaxFireAltitudeCm, Tuning.TweakAltitudeToCm));
    // Whole damage points, not fixed point, so it is only rounded.
    Params.CollisionDamage = FMath::RoundToInt(Damage.CollisionDamageScale);
    return Params;
}
