#pragma once

#include "Flight/Model/VertigyroFlightRecords.h"

#include <array>

struct FVertigyroSinCos
{
    int32 Sine = 0;
    int32 Cosine = 0;

    bool operator==(const FVertigyroSinCos&) const = default;
};

inline constexpr int32 FlightTurbulenceRingLength = 9;
using FVertigyroTurbulenceRing = std::array<int32, FlightTurbulenceRingLength>;

// The helicopter's flight, as the original game computed it in 16.16 integers: pitch-driven
// forward speed, banked turns, a slide axis, a collective with climb and descent limits, landing
// limits, three-channel random turbulence, heat damage above fires, fuel burn, rotor spin-up and
// a crash fall. A plain value: it reads and writes only its own fields and the records passed in,
// so copying it mid-flight and stepping the copy continues identically.
struct FVertigyroFlightState
{
    FVertigyroFlightParams Params;

    bool EasyModel = false;
    EVertigyroFlightMode Mode = EVertigyroFlightMode::Landed;
    int32 X = 0; // the world Y axis
    int32 Altitude = 0;
    int32 Y = 0;       // the world X axis
    int32 Heading = 0; // tenths, 0..3600
    int32 PitchCommand = 0;
    int32 Pitch = 0;
    int32 BankCommand = 0;
    int32 Roll = 0; // the shown roll: smoothed bank, or the slide when that is the larger tilt
    int32 SlideCommand = 0;
    int32 Slide = 0;
    int32 YawRateCommand = 0;
    int32 YawRate = 0;
    int32 Speed = 0;         // forward, along the heading
    int32 VerticalSpeed = 0; // positive up
    int32 SpeedDelta = 0;
    int32 GroundSpeed = 0;
    int32 VelocityX = 0;
    int32 VelocityY = 0;
    int32 StepDX = 0;
    int32 StepDY = 0;
    int32 HeightAboveTerrain = 0;
    int32 RotorSpeed = 0; // 0..360.0
    int32 MainRotorAngle = 0;
    int32 TailRotorAngle = 0;
    bool RotorAtSpeed = false;
    int32 Health = FVertigyroFlightParams{}.MaxDamage;  // whole points; below 0 starts the crash
    int32 Fuel = FVertigyroFlightParams{}.FuelCapacity; // gallons
    int32 FlightTime = 0;                               // seconds
    int32 LoadPounds = 0;                               // water in the bucket
    int32 Passengers = 0;
    int32 LiftFraction = FixedOne; // share of lift left after the load
    int32 ControlLockout = 0;      // seconds of lost control after a bounce
    int32 Reserved = 0;
    FVertigyroTurbulenceRing PitchRing{};
    FVertigyroTurbulenceRing SlideRing{};
    FVertigyroTurbulenceRing YawRing{};
    int32 TurbPitch = 0;
    int32 TurbSlide = 0;
    int32 TurbYaw = 0;
    int32 PrevPitchAvg = 0;
    int32 PrevSlideAvg = 0;
    int32 PrevYawAvg = 0;
    int32 PitchAvg = 0;
    int32 SlideAvg = 0;
    int32 YawAvg = 0;
    int32 TurbTimer = 0;
    int32 TurbPeriod = 3276;      // seconds between ring refreshes
    int32 ReferencePeriod = 3276; // the step length the smoothing constants are stated for
    int32 ChasePeriod = 3276;     // the same for the forward-speed chase
    int32 RotorVisualMultiplier = FixedOne;
    int32 HeatAccumulator = 0; // fractional heat damage carried between steps
    uint32 RandomState = 1;
    FVertigyroFlightEvents Events;
    bool bSeeded = false;

    // One step of DeltaSeconds (at most 1/60 s from the pawn; capped at 1 s here).
    void Step(float DeltaSeconds, const FVertigyroFlightControls& Controls, const FVertigyroGroundSample& Ground,
              FVertigyroFlightEvents& OutEvents);

    // Places the craft landed at (X, Y) just above Altitude with full health and fuel; parameters,
    // the load, the periods and the random generator are kept.
    void ResetAt(int32 InX, int32 InY, int32 InAltitude);

    // Installs a parameter block and keeps the live health and fuel within it.
    void InstallParams(const FVertigyroFlightParams& NewParams);

    // Reactions to a blocked sweep of the actor. Both add to Events and copy them out.
    void ApplyCollisionDamage(FVertigyroFlightEvents& OutEvents);
    void PushOutWhileCrashing(int32 DeltaX, int32 DeltaY, FVertigyroFlightEvents& OutEvents);

    // Sine and cosine of the angle's whole tenths after normalising.
    static FVertigyroSinCos SinCos(int32 AngleTenths);

    // The share of a gap to close in a step of StepLength when Share is closed per Period.
    static int32 DampingFactor(int32 Share, int32 StepLength, int32 Period);

    bool IsLanded() const { return Mode == EVertigyroFlightMode::Landed; }
    bool IsFlying() const { return Mode == EVertigyroFlightMode::Flying; }

private:
    int32 Rand();
    void StepCrashFall(int32 StepLength, const FVertigyroGroundSample& Ground);
    void ApplyControls(const FVertigyroFlightControls& Controls, int32 StepLength);
    void StepTurbulence(int32 StepLength, const FVertigyroGroundSample& Ground);
    void RefreshTurbulenceRings(int32 Amplitude);
    void IntegrateAttitude(int32 StepLength, const FVertigyroGroundSample& Ground);
    void StepMotion(int32 StepLength);
    void StepVertical(int32 StepLength, const FVertigyroFlightControls& Controls, const FVertigyroGroundSample& Ground);
    void StepRotor(int32 StepLength, int32 Collective);
    void ResolveGroundContact(const FVertigyroGroundSample& Ground);
    void BounceOffObstacle();
    void ApplyDamage(int32 Damage);
    int32 GetCollisionDamage() const;
    bool HasFuel() const { return Fuel >= 1; }
};
