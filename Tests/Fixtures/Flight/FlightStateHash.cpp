/*
 * Reduces a whole flight state to one 64-bit number by feeding its parameters, then its live
 * fields, then its events through a single hasher. The hasher extends the plain field hasher with
 * overloads for the flight mode and the turbulence rings. Feeding order is part of the result, so
 * moving a field within the lists changes the hash even when the state is the same.
 */
#include "Fixtures/Flight/FlightStateHash.h"

#include "Fixtures/Flight/FieldHasher.h"

namespace
{
// The using declaration is needed because the Add overloads declared here would otherwise hide
// those of the base.
struct FFlightStateHasher : FFieldHasher
{
    using FFieldHasher::Add;
    void Add(EVertigyroFlightMode Value) { Bytes(static_cast<uint8>(Value), 1); }
    void Add(const FVertigyroTurbulenceRing& Ring)
    {
        for (const int32 Sample : Ring)
        {
            Add(Sample);
        }
    }
    // The comma fold runs left to right, so values are hashed in the order they are written at the
    // call.
    template <typename... Ts> void AddAll(const Ts&... Values) { (Add(Values), ...); }
};

// A new field must be added to the hash below; this fails to compile until then.
static_assert(sizeof(FVertigyroFlightState) == 416, "hash every field of FVertigyroFlightState");
} // namespace

uint64 HashFlightState(const FVertigyroFlightState& State)
{
    FFlightStateHasher Hasher;
    const FVertigyroFlightParams& P = State.Params;
    Hasher.AddAll(P.MaxBank, P.MaxSlide, P.MaxPitch, P.PitchRate, P.YawAccel, P.RollRate, P.SlideResponse, P.ClimbRate,
                  P.MaxLoad, P.MaxYawRate, P.FuelRate, P.MaxDamage, P.FuelCapacity, P.Seats, P.NoTailRotor,
                  P.LandMaxPitch, P.LandMaxRoll, P.LandMaxSpeed, P.LandMaxClimb, P.MaxDescent, P.MinFireAltitude,
                  P.MaxFireAltitude, P.CollisionDamage);
    Hasher.AddAll(State.EasyModel, State.Mode, State.X, State.Altitude, State.Y, State.Heading, State.PitchCommand,
                  State.Pitch, State.BankCommand, State.Roll, State.SlideCommand, State.Slide, State.YawRateCommand,
                  State.YawRate, State.Speed, State.VerticalSpeed, State.SpeedDelta, State.GroundSpeed, State.VelocityX,
                  State.VelocityY, State.StepDX, State.StepDY, State.HeightAboveTerrain, State.RotorSpeed,
                  State.MainRotorAngle, State.TailRotorAngle, State.RotorAtSpeed, State.Health, State.Fuel,
                  State.FlightTime, State.LoadPounds, State.Passengers, State.LiftFraction, State.ControlLockout,
                  State.Reserved, State.PitchRing, State.SlideRing, State.YawRing, State.TurbPitch, State.TurbSlide,
                  State.TurbYaw, State.PrevPitchAvg, State.PrevSlideAvg, State.PrevYawAvg, State.PitchAvg,
                  State.SlideAvg, State.YawAvg, State.TurbTimer, State.TurbPeriod, State.ReferencePeriod,
                  State.ChasePeriod, State.RotorVisualMultiplier, State.HeatAccumulator, State.RandomState);
    const FVertigyroFlightEvents& E = State.Events;
    // bSeeded belongs to the state but is fed last, after the events; moving it up to the other
    // state fields would change the hash.
    Hasher.AddAll(E.bLanded, E.bTookOff, E.bGroundHit, E.bWaterHit, E.bCollision, E.bCrashStarted, E.bCrashed,
                  E.DamageTaken, State.bSeeded);
    return Hasher.Hash;
}
