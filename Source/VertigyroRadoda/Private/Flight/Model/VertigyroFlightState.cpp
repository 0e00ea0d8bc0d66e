/*
 * Advances one helicopter's flight by one time step in 16.16 fixed point. Step clears the events
 * and works out the lift left by the load. A crashing craft then just falls, while any other goes
 * through controls, turbulence, attitude, motion, vertical speed, rotor, fuel and ground contact
 * in that order. Controls and turbulence write to command fields, and the attitude follows those
 * commands with smoothing, so a kick from a bounce is given by setting commands too. The sweep
 * reactions called after Step add to the same Events record, which the next Step clears. Random
 * draws come from a single stored state, so the number and order of draws are part of the result.
 */
#include "Flight/Model/VertigyroFlightState.h"

#include "Core/Math/MathUtility.h"

#include <cmath>

// Sections: [CONSTANTS] [CONVENTIONS] [RANDOM] [STEP] [CRASH] [CONTROLS] [TURBULENCE] [ATTITUDE]
// [MOTION] [VERTICAL] [ROTOR] [CONTACT] [RESET]

namespace
{
// [CONSTANTS] The original model's constants: 16.16 unless marked whole or raw.
constexpr int32 MaxStepLength = FixedOne; // 1.0 s
constexpr int32 PassengerPounds = 120;    // whole
constexpr int32 LiftReservePounds = 30;   // whole
// 65536 / 20 is 3276.8, cut to a whole raw value.
constexpr int32 TwentiethSecond = 3276;   // raw
constexpr uint32 RandMultiplier = 214013;
constexpr uint32 RandIncrement = 2531011;
// Must equal the number of Rand calls in one RefreshTurbulenceRings, or the jump over skipped
// refreshes leaves the generator at a different place than running them would.
constexpr int32 RandDrawsPerRefresh = 6; // a magnitude and a sign for each of three channels

constexpr int32 CrashSpinBaseTenths = 900;  // whole; the spin is 90 to 180 degrees per second
constexpr int32 CrashSpinRangeTenths = 900; // whole
constexpr int32 CrashPitchPerSecond = FixedFromWhole(400);
constexpr int32 CrashRollPerSecond = FixedFromWhole(200);
constexpr int32 CrashRollSawtooth = FixedFromWhole(360);
constexpr int32 CrashRotorDropPerSecond = FixedFromWhole(200);

// The stick scales are negative because positive pitch is nose down and positive bank or slide
// lowers the left side. Full stick asks for -300, -600 and -200 tenths, beyond the default limits,
// and IntegrateAttitude does the cutting back.
constexpr int32 PitchStickTenthsPerPercent = FixedFromWhole(-3);
constexpr int32 TurnStickTenthsPerPercent = FixedFromWhole(-6);
constexpr int32 SlideStickTenthsPerPercent = FixedFromWhole(-2);

constexpr int32 UndamagedAmplitude = 3; // whole
constexpr int32 FireShakeCeiling = FixedFromWhole(250);
constexpr int32 FireShakeFloor = FixedFromWhole(-48);
constexpr int32 DamagePerAmplitudeStep = 20; // whole

constexpr int32 ClimbLimitFloorShare = FixedOne / 2; // 0.5
constexpr int32 GroundAllowanceHeight = FixedFromWhole(150);
constexpr int32 PitchRateBase = FixedFromWhole(1000);
constexpr int32 PitchRateDivisor = 500; // raw
constexpr int32 BankAbovePitchAllowance = FixedFromWhole(300);
// Tenths of a degree per second for each unit of yaw rate: the default top rate of 58.9 turns
// 883.5 tenths, about 88 degrees, each second.
constexpr int32 HeadingPerYawRate = FixedFromWhole(15);

constexpr int32 SpeedChaseShare = FixedOne / 32;
constexpr int32 EasySpeedDropShare = FixedOne / 16;
constexpr int32 SideSpeedGain = 32000;    // raw
constexpr int32 ForwardSpeedGain = 40000; // raw: 40000 / 65536 units per second per tenth of pitch

constexpr int32 ClimbDecayShare = 3276;   // 0.05
constexpr int32 DescentDecayShare = 6553; // 0.1
constexpr int32 CeilingHeight = FixedFromWhole(800);
constexpr int32 LandingBand = FixedOne; // 1.0
// Greater than LandingBand, so a craft resting at this height lies outside the band and is not
// caught by the landing test as soon as it lifts off.
constexpr int32 SettleHeight = 78643;   // 1.2

constexpr int32 RotorTopSpeed = FixedFromWhole(360);
constexpr int32 RotorTakeOffSpeed = FixedFromWhole(300);
constexpr int32 RotorFastVisualSpeed = FixedFromWhole(250);
constexpr int32 RotorSpinUpPerSecond = FixedFromWhole(100);
constexpr int32 RotorSpinDownPerSecond = FixedFromWhole(50);
constexpr int32 RotorFastTenthsPerTwentieth = 391; // whole
constexpr int32 RotorSlowTenthsPerSpeed = 32;      // whole
// Makes FuelRate roughly gallons per hour: the default 230.8 burns about 0.06 gallons a second, so
// 91.2 gallons last some 25 minutes.
constexpr int32 FuelBurnScale = 17;                // raw, about 1 / 3600

constexpr int32 WaterHitDamage = 4; // whole
constexpr int32 NoFuelDamageFactor = 4;
constexpr int32 BounceLockout = 13107; // 0.2 s
constexpr int32 PushOutLift = FixedFromWhole(4);

// Dividing this by a 16.16 value gives its reciprocal in 16.16.
constexpr int64 FixedOneSquared = int64{1} << 32;

int32 ClampSymmetric(int32 Value, int32 Limit)
{
    return FMath::Clamp(Value, WrapNeg(Limit), Limit);
}

// The horizontal speed in single precision, as the ground speed and the bounce measure it.
float HorizontalLength(int32 VelocityX, int32 VelocityY)
{
    // Each square can reach 2^62, so their sum can reach 2^63, which fits an unsigned 64-bit value
    // but not a signed one. Dividing by 2^32 then removes the scale of both factors.
    const uint64 SquareX = static_cast<uint64>(static_cast<int64>(VelocityX) * VelocityX);
    const uint64 SquareY = static_cast<uint64>(static_cast<int64>(VelocityY) * VelocityY);
    return std::sqrt(static_cast<float>(SquareY + SquareX) / 4294967296.0f);
}

// RandomState after Count draws of the generator, in O(log Count).
uint32 AdvanceRandomState(uint32 State, uint64 Count)
{
    // Multiplier and Increment hold the combined effect of the draws taken so far, and the Step
    // pair holds that of 1, 2, 4 and so on draws. Count 3 folds in one draw, then two more.
    // Unsigned wrap-around is the generator's own modulus.
    uint32 Multiplier = 1;
    uint32 Increment = 0;
    uint32 StepMultiplier = RandMultiplier;
    uint32 StepIncrement = RandIncrement;
    while (Count != 0)
    {
        if (Count & 1)
        {
            Multiplier *= StepMultiplier;
            Increment = Increment * StepMultiplier + StepIncrement;
        }
        // Doing s -> a*s + c twice gives a*a*s + (a + 1)*c, so the increment must be updated while
        // StepMultiplier still holds the old a.
        StepIncrement = (StepMultiplier + 1) * StepIncrement;
        StepMultiplier *= StepMultiplier;
        Count >>= 1;
    }
    return Multiplier * State + Increment;
}

int32 RingAverage(const FVertigyroTurbulenceRing& Ring)
{
    int64 Sum = 0;
    for (const int32 Sample : Ring)
    {
        Sum += Sample;
    }
    return WrapToInt32(Sum / FlightTurbulenceRingLength);
}

int32 Interpolate(int32 From, int32 To, int32 Fraction)
{
    return WrapAdd(From, FixedMul(WrapSub(To, From), Fraction));
}
} // namespace

// [CONVENTIONS]
FVertigyroSinCos FVertigyroFlightState::SinCos(int32 AngleTenths)
{
    // The table covers a quarter turn in whole tenths, and the other quarters come from mirroring
    // it and changing signs. For 1200 tenths the sine is Table[600], about 0.866, and the cosine
    // is -Table[300], or -0.5. Fractions of a tenth are dropped.
    const std::array<int32, FixedSineTableSize>& Table = GetFixedSineTable();
    const int32 N = FixedWhole(NormalizeAngleTenths(AngleTenths));
    if (N <= 900)
    {
        return {Table[N], Table[900 - N]};
    }
    if (N <= 1800)
    {
        return {Table[1800 - N], -Table[N - 900]};
    }
    const int32 M = 3600 - N;
    if (M <= 900)
    {
        return {-Table[M], Table[900 - M]};
    }
    return {-Table[1800 - M], -Table[M - 900]};
}

int32 FVertigyroFlightState::DampingFactor(int32 Share, int32 StepLength, int32 Period)
{
    // Turns a share closed per Period into the share for this step, as 1 - (1 - Share)^(step /
    // period), so smoothing does not depend on frame rate. A share of 0.5 over half a period gives
    // 0.293, and two such steps leave 0.707 * 0.707 = 0.5. A share of one or more closes the whole
    // gap and keeps a negative base out of pow.
    const float Remaining = 1.0f - static_cast<float>(Share) / 65536.0f;
    if (Remaining <= 0.0f)
    {
        return FixedOne;
    }
    const float Exponent = static_cast<float>(StepLength) / static_cast<float>(FMath::Max(Period, 1));
    return ToFixed(1.0f - std::pow(Remaining, Exponent));
}

// [RANDOM]
int32 FVertigyroFlightState::Rand()
{
    RandomState = RandomState * RandMultiplier + RandIncrement;
    // Gives 0 to 32767, taken from bits 16 to 30 of the state.
    return static_cast<int32>((RandomState >> 16) & 0x7FFF);
}

// [STEP]
void FVertigyroFlightState::Step(float DeltaSeconds, const FVertigyroFlightControls& Controls,
                                 const FVertigyroGroundSample& Ground, FVertigyroFlightEvents& OutEvents)
{
    Events = FVertigyroFlightEvents();
    // A zero or negative time becomes one raw unit, and a long stall counts as one second.
    const int32 StepLength = FMath::Max(FMath::Min(ToFixed(DeltaSeconds), MaxStepLength), 1);

    // With the default type, capacity is 1548 + 4 * 120 + 30 = 2058 pounds. Empty gives a fraction
    // of 1.0; full seats and full load leave 30 / 2058, about 0.015, so the reserve keeps a trace
    // of lift. Loading beyond the reserve makes it negative.
    const int64 Capacity = int64{Params.MaxLoad} + int64{Params.Seats} * PassengerPounds + LiftReservePounds;
    const int64 Spare = Capacity - int64{Passengers} * PassengerPounds - LoadPounds;
    LiftFraction = WrapToInt32(Capacity != 0 ? (Spare * FixedOne) / Capacity : Spare * FixedOne);

    if (Mode == EVertigyroFlightMode::Crashing)
    {
        StepCrashFall(StepLength, Ground);
    }
    // Tested again after the fall because StepCrashFall may just have changed Crashing to Crashed.
    // Neither mode runs controls, fuel or ground contact.
    if (Mode == EVertigyroFlightMode::Crashing || Mode == EVertigyroFlightMode::Crashed)
    {
        OutEvents = Events;
        return;
    }

    // During the lockout even the decay towards centre is skipped, so the commands set by a bounce
    // stay in force.
    if (ControlLockout <= 0)
    {
        ApplyControls(Controls, StepLength);
    }
    FVertigyroFlightControls Effective = Controls;
    if (!HasFuel())
    {
        // An empty tank forces descent, while pitch, turn and slide still answer the pilot.
        Effective.Collective = -1;
    }
    // The order matters: attitude uses this step's turbulence, motion uses the new attitude,
    // vertical needs the SpeedDelta that motion leaves, and the rotor must see a take-off or
    // landing decided by vertical.
    StepTurbulence(StepLength, Ground);
    IntegrateAttitude(StepLength, Ground);
    StepMotion(StepLength);
    StepVertical(StepLength, Effective, Ground);
    StepRotor(StepLength, Effective.Collective);

    if (IsFlying())
    {
        if (Fuel > 0)
        {
            const int32 Burn = WrapToInt32((int64{FixedMul(StepLength, Params.FuelRate)} * FuelBurnScale) >> 16);
            Fuel = FMath::Max(WrapSub(Fuel, Burn), 0);
        }
        FlightTime = WrapAdd(FlightTime, StepLength);
    }

    // The check follows the update, so it also fires while landed.
    if (Health < 0)
    {
        // Zero health still flies; it takes a value below zero to crash. Damage dealt by the
        // ground contact below, or by a sweep after the step, is therefore judged on the next
        // step.
        Mode = EVertigyroFlightMode::Crashing;
        Events.bCrashStarted = true;
    }

    ResolveGroundContact(Ground);
    OutEvents = Events;
}

// [CRASH]
void FVertigyroFlightState::StepCrashFall(int32 StepLength, const FVertigyroGroundSample& Ground)
{
    // The spin rate is drawn afresh each step, from 900 to 1799 tenths per second.
    const int32 SpinTenths = CrashSpinBaseTenths + Rand() % CrashSpinRangeTenths;
    Heading = NormalizeAngleTenths(WrapAdd(Heading, FixedMul(FixedFromWhole(SpinTenths), StepLength)));
    PitchCommand =
        FMath::Min(WrapAdd(PitchCommand, FixedMul(CrashPitchPerSecond, StepLength)), WrapMul(2, Params.MaxPitch));
    // Roll grows by 20 degrees a second and falls back to zero at 36 degrees, so the craft rocks
    // about every 1.8 seconds instead of rolling over.
    Roll = NormalizeAngleTenths(WrapAdd(Roll, FixedMul(CrashRollPerSecond, StepLength))) % CrashRollSawtooth;
    VerticalSpeed = WrapMul(-4, Params.MaxDescent);
    Altitude = WrapAdd(Altitude, FixedMul(VerticalSpeed, StepLength));
    RotorSpeed = FMath::Max(WrapSub(RotorSpeed, FixedMul(CrashRotorDropPerSecond, StepLength)), 0);
    if (Altitude <= Ground.Surface)
    {
        Altitude = Ground.Surface;
        Mode = EVertigyroFlightMode::Crashed;
        Events.bCrashed = true;
    }
}

// [CONTROLS]
void FVertigyroFlightState::ApplyControls(const FVertigyroFlightControls& Controls, int32 StepLength)
{
    const int32 Lift = LiftFraction;
    // In each axis keys beat the stick, and with neither the command decays towards zero. Forward
    // beats back, and right beats left, when both are held. The commands are not limited here;
    // IntegrateAttitude clamps them. The slide response serves the pitch keys too.
    const int32 KeyResponse = FixedMul(Params.SlideResponse, Lift);
    const int32 PitchKeyResponse = EasyModel ? (KeyResponse >> 1) : KeyResponse;
    const int32 TwiceStep = WrapMul(2, StepLength);

    if (Controls.PitchForward)
    {
        PitchCommand = WrapAdd(PitchCommand, FixedMul(PitchKeyResponse, StepLength));
    }
    else if (Controls.PitchBack)
    {
        PitchCommand = WrapSub(PitchCommand, FixedMul(PitchKeyResponse, StepLength));
    }
    else if (Controls.PitchStick != 0)
    {
        const int32 Target = WrapMul(PitchStickTenthsPerPercent, Controls.PitchStick);
        // Closes twice the remaining gap per second, scaled by lift: a 0.05 s step at full lift
        // covers a tenth of it.
        PitchCommand = WrapAdd(PitchCommand, FixedMul(FixedMul(WrapSub(Target, PitchCommand), TwiceStep), Lift));
    }
    else
    {
        PitchCommand = FixedMul(PitchCommand, WrapSub(FixedOne, EasyModel ? StepLength : TwiceStep));
    }

    if (Controls.TurnRight || Controls.TurnLeft)
    {
        const int32 BankChange = FixedMul(Params.RollRate, StepLength);
        const int32 YawChange = FixedMul(FixedMul(Params.YawAccel, Lift), StepLength);
        // Bank and yaw rate take opposite signs for the same turn: right is negative bank but
        // positive yaw rate. Lift weakens the yaw change alone.
        BankCommand = Controls.TurnRight ? WrapSub(BankCommand, BankChange) : WrapAdd(BankCommand, BankChange);
        YawRateCommand = Controls.TurnRight ? WrapAdd(YawRateCommand, YawChange) : WrapSub(YawRateCommand, YawChange);
    }
    else if (Controls.TurnStick != 0)
    {
        const int32 Target = WrapMul(TurnStickTenthsPerPercent, Controls.TurnStick);
        BankCommand = WrapAdd(BankCommand, FixedMul(WrapSub(Target, BankCommand), StepLength));
        // Unlike the keys, the stick sets the yaw rate outright: half stick at full lift asks for
        // 29.45 of the default 58.9.
        YawRateCommand = FixedMul(WrapMul(Params.MaxYawRate, Controls.TurnStick) / 100, Lift);
    }
    else
    {
        const int32 Decay = WrapSub(FixedOne, WrapMul(4, StepLength));
        BankCommand = FixedMul(BankCommand, Decay);
        YawRateCommand = FixedMul(YawRateCommand, Decay);
    }

    if (Controls.SlideRight)
    {
        SlideCommand = WrapSub(SlideCommand, FixedMul(KeyResponse, StepLength));
    }
    else if (Controls.SlideLeft)
    {
        SlideCommand = WrapAdd(SlideCommand, FixedMul(KeyResponse, StepLength));
    }
    else if (Controls.SlideStick != 0)
    {
        const int32 Target = WrapMul(SlideStickTenthsPerPercent, Controls.SlideStick);
        SlideCommand = WrapAdd(SlideCommand, FixedMul(FixedMul(WrapSub(Target, SlideCommand), StepLength), Lift));
    }
    else
    {
        SlideCommand = FixedMul(SlideCommand, WrapSub(FixedOne, TwiceStep));
    }
}

// [TURBULENCE]
void FVertigyroFlightState::StepTurbulence(int32 StepLength, const FVertigyroGroundSample& Ground)
{
    const int32 FireHeight = Ground.HeightAboveFire;
    int32 Amplitude = UndamagedAmplitude;
    if (Health != Params.MaxDamage || (FireHeight != 0 && FireHeight <= FireShakeCeiling))
    {
        int32 FireTerm = 0;
        if (FireHeight != 0)
        {
            if (Params.MinFireAltitude <= FireHeight && FireHeight <= Params.MaxFireAltitude)
            {
                // With the default limits, 21 units above the fire gives 61 - 21 = 40 health
                // points per twentieth of a second.
                const int32 Exposure =
                    FixedFromWhole(WrapSub(FixedWhole(Params.MaxFireAltitude), FixedWhole(FireHeight)));
                const int32 Twentieths = FixedDiv(StepLength, TwentiethSecond);
                // Heat gathers as a fraction and whole points alone are taken from health, so
                // short steps do not round the damage away.
                HeatAccumulator = WrapAdd(HeatAccumulator, FixedMul(Exposure, Twentieths));
                const int32 WholeHeat = FixedWhole(HeatAccumulator);
                if (WholeHeat > 0)
                {
                    Health = WrapSub(Health, WholeHeat);
                    Events.DamageTaken = WrapAdd(Events.DamageTaken, WholeHeat);
                    HeatAccumulator = WrapSub(HeatAccumulator, FixedFromWhole(WholeHeat));
                }
            }
            if (FireShakeFloor <= FireHeight && FireHeight <= FireShakeCeiling)
            {
                FireTerm = 250 - FixedWhole(FireHeight);
            }
        }
        // A craft at 504 of 604 health, 50 units above a fire, shakes with 100 / 20 + 200 = 205.
        // The floor of 1 keeps the modulo in the refresh from dividing by zero, and gives samples
        // of zero.
        Amplitude = FMath::Max(WrapAdd(WrapSub(Params.MaxDamage, Health) / DamagePerAmplitudeStep, FireTerm), 1);
    }

    // A period below 1 raw counts as 1, so no stored value can stall the refresh loop.
    const int32 Period = FMath::Max(TurbPeriod, 1);
    TurbTimer = WrapAdd(TurbTimer, StepLength);
    if (TurbTimer >= Period)
    {
        const int64 Refreshes = TurbTimer / Period;
        TurbTimer = WrapToInt32(TurbTimer - Refreshes * Period);
        // Only the last refreshes leave a trace in the rings and averages; the earlier ones are
        // run for their draws alone, which a jump of the generator does at once.
        constexpr int64 RefreshesThatShow = FlightTurbulenceRingLength + 1;
        // The one refresh beyond the ring length is for the previous averages, whose ring reaches
        // back one sample further than the current one.
        if (Refreshes > RefreshesThatShow)
        {
            const uint64 Skipped = static_cast<uint64>(Refreshes - RefreshesThatShow);
            RandomState = AdvanceRandomState(RandomState, Skipped * RandDrawsPerRefresh);
        }
        for (int64 Index = FMath::Min(Refreshes, RefreshesThatShow); Index > 0; --Index)
        {
            RefreshTurbulenceRings(Amplitude);
        }
    }

    // The timer is now below one period, so the fraction stays under 1.0. The output glides from
    // the previous average to the current one and does not jump at a refresh.
    const int32 Fraction = FixedDiv(TurbTimer, Period);
    TurbPitch = Interpolate(PrevPitchAvg, PitchAvg, Fraction);
    TurbSlide = Interpolate(PrevSlideAvg, SlideAvg, Fraction);
    TurbYaw = Interpolate(PrevYawAvg, YawAvg, Fraction);
}

void FVertigyroFlightState::RefreshTurbulenceRings(int32 Amplitude)
{
    // Saved before the rings change, since these are where the interpolation starts.
    PrevPitchAvg = PitchAvg;
    PrevSlideAvg = SlideAvg;
    PrevYawAvg = YawAvg;
    const auto Refresh = [this, Amplitude](FVertigyroTurbulenceRing& Ring, int32& Average)
    {
        for (int32 Index = 1; Index < FlightTurbulenceRingLength; ++Index)
        {
            Ring[Index - 1] = Ring[Index];
        }
        int32 Sample = Rand() % Amplitude;
        // The sign is drawn even when the sample is zero, which keeps each refresh at six draws.
        if (Rand() & 1)
        {
            Sample = -Sample;
        }
        Ring[FlightTurbulenceRingLength - 1] = FixedFromWhole(Sample);
        Average = RingAverage(Ring);
    };
    // The channel order decides which draws each ring receives, so swapping these changes the
    // motion from a given random state.
    Refresh(SlideRing, SlideAvg);
    Refresh(YawRing, YawAvg);
    Refresh(PitchRing, PitchAvg);
}

// [ATTITUDE]
void FVertigyroFlightState::IntegrateAttitude(int32 StepLength, const FVertigyroGroundSample& Ground)
{
    if (IsLanded())
    {
        // On the ground input has no lasting effect: the commands are cleared every step and the
        // heading stays put. Pitch keeps its last value until take-off clears it.
        PitchCommand = 0;
        BankCommand = 0;
        SlideCommand = 0;
        YawRateCommand = 0;
        return;
    }

    // Climbing narrows the pitch range, down to half of it at the top climb rate.
    int32 PitchLimit = Params.MaxPitch;
    const int32 TopClimb = WrapMul(4, Params.ClimbRate);
    if (VerticalSpeed > 0 && TopClimb != 0)
    {
        // With the default top climb of 28.4, climbing at 7.1 leaves 0.75 of the pitch range,
        // about 144 tenths. The floor of one half is reached at 14.2 and holds for faster climbs.
        const int32 ClimbShare = FixedDiv(WrapSub(TopClimb, VerticalSpeed), TopClimb);
        PitchLimit = FixedMul(FMath::Max(ClimbShare, ClimbLimitFloorShare), Params.MaxPitch);
    }

    // The share of a turbulence period this step covers, so the shake added over one period does
    // not depend on how many steps it took.
    const int32 TurbulenceGain = FixedDiv(StepLength, FMath::Max(TurbPeriod, 1));
    PitchCommand = WrapAdd(PitchCommand, FixedMul(TurbPitch, TurbulenceGain));

    // Close to the ground the nose may dip further.
    const int32 Height = WrapSub(Altitude, Ground.Terrain);
    int32 GroundAllowance = 0;
    if (Height > 0 && Height < GroundAllowanceHeight)
    {
        // The extra range grows with height and ends at 150 units: at 75 with the full default
        // limit it is half of an eighth of 192.3, about 12 tenths.
        GroundAllowance = FixedMul(FixedDiv(Height, GroundAllowanceHeight), PitchLimit >> 3);
    }
    if (EasyModel)
    {
        GroundAllowance >>= 1;
        // The easy model tilts half as far; StepMotion doubles the pitch when it sets the target
        // speed, which makes up for it.
        PitchLimit >>= 1;
    }
    PitchCommand = ClampSymmetric(PitchCommand, WrapAdd(PitchLimit, GroundAllowance));

    // A step longer than the reference becomes its own reference, and the exponent below is then
    // capped at one period.
    const int32 ReferenceLength = FMath::Max(ReferencePeriod, StepLength);
    const int32 StepsPerSecond = WrapToInt32(FixedOneSquared / ReferenceLength);
    // The number of reference steps whose reciprocal is the share of the gap closed in each. At 20
    // steps per second the default pitch rate gives (1000 - 452.7) / 500 raw, about 1.09, times
    // 20, cut to 21, so each closes 1/21.
    const int32 SmoothingSteps = FMath::Max(
        1,
        WrapToInt32((int64{WrapSub(PitchRateBase, Params.PitchRate) / PitchRateDivisor} * FixedWhole(StepsPerSecond)) >>
                    16));
    const int32 Smoothing = DampingFactor(WrapToInt32(FixedOneSquared / (int64{SmoothingSteps} * FixedOne)),
                                          FMath::Min(StepLength, ReferencePeriod), ReferencePeriod);

    Pitch = WrapAdd(Pitch, FixedMul(Smoothing, WrapSub(PitchCommand, Pitch)));

    // The allowed bank depends on the smoothed pitch: with a level nose it is 300 tenths, and the
    // default 426.7 needs about 127 tenths of pitch.
    BankCommand =
        ClampSymmetric(ClampSymmetric(BankCommand, Params.MaxBank), WrapAdd(WrapAbs(Pitch), BankAbovePitchAllowance));
    Roll = WrapAdd(Roll, FixedMul(Smoothing, WrapSub(BankCommand, Roll)));

    SlideCommand = ClampSymmetric(WrapAdd(SlideCommand, FixedMul(TurbSlide, TurbulenceGain)), Params.MaxSlide);
    Slide = WrapAdd(Slide, FixedMul(Smoothing, WrapSub(SlideCommand, Slide)));

    YawRateCommand = ClampSymmetric(WrapAdd(YawRateCommand, FixedMul(TurbYaw, TurbulenceGain)), Params.MaxYawRate);
    YawRate = WrapAdd(YawRate, FixedMul(Smoothing, WrapSub(YawRateCommand, YawRate)));

    Heading = NormalizeAngleTenths(WrapAdd(Heading, FixedMul(FixedMul(HeadingPerYawRate, StepLength), YawRate)));

    if (WrapAbs(Roll) < WrapAbs(Slide))
    {
        // A slide steeper than the bank takes over the roll, so sideways flight shows as a tilt.
        Roll = Slide;
    }
}

// [MOTION]
void FVertigyroFlightState::StepMotion(int32 StepLength)
{
    const int32 OldSpeed = Speed;
    if (ControlLockout > 0)
    {
        // During the lockout speed is an eighth of the command with no easing, so a bounce
        // reverses the craft at once.
        Speed = PitchCommand >> 3;
        ControlLockout = WrapSub(ControlLockout, StepLength);
    }
    else
    {
        const int32 Target = EasyModel ? WrapMul(2, Pitch) : Pitch;
        if (Speed < Target)
        {
            const int32 Share = DampingFactor(SpeedChaseShare, StepLength, ChasePeriod);
            Speed = WrapAdd(Speed, FixedMul(Share, WrapSub(Target, Speed)));
        }
        else if (Speed > Target)
        {
            const int32 Share =
                DampingFactor(EasyModel ? EasySpeedDropShare : SpeedChaseShare, StepLength, ChasePeriod);
            Speed = WrapSub(Speed, FixedMul(Share, WrapSub(Speed, Target)));
        }
    }
    if (IsLanded())
    {
        YawRate = 0;
        Speed = 0;
        Slide = 0;
        Roll = 0;
    }
    // Taken after the landed reset, so it is the real change this step; StepVertical reads it when
    // the fuel is gone.
    SpeedDelta = WrapSub(Speed, OldSpeed);

    const FVertigyroSinCos Angle = SinCos(Heading);
    const int32 Side = FixedMul(Slide, SideSpeedGain);
    // Heading 0 points along +Y and 90 degrees along +X. Positive Side moves to the left, which at
    // heading 0 is -X.
    VelocityY = WrapAdd(FixedMul(Angle.Cosine, Speed), FixedMul(Angle.Sine, Side));
    VelocityX = WrapSub(FixedMul(Angle.Sine, Speed), FixedMul(Angle.Cosine, Side));
    GroundSpeed = ToFixed(HorizontalLength(VelocityX, VelocityY));

    // Speed is in tenths of pitch, so distance needs this gain: a speed of 100 moves about 61
    // units in a second. GroundSpeed above is taken without it.
    const int32 Travel = WrapToInt32((int64{StepLength} * ForwardSpeedGain) >> 16);
    StepDX = FixedMul(VelocityX, Travel);
    X = WrapAdd(X, StepDX);
    StepDY = FixedMul(VelocityY, Travel);
    Y = WrapAdd(Y, StepDY);
}

// [VERTICAL]
void FVertigyroFlightState::StepVertical(int32 StepLength, const FVertigyroFlightControls& Controls,
                                         const FVertigyroGroundSample& Ground)
{
    const int32 Collective = Controls.Collective;
    const int32 TopClimb = WrapMul(4, Params.ClimbRate);
    const int32 TwiceStep = WrapMul(2, StepLength);
    const bool bAboveCeiling = WrapSub(Altitude, Ground.Terrain) > CeilingHeight;
    int32 Climb = VerticalSpeed;

    if (Collective < 0)
    {
        // By default the descent builds at 38.8 units per second each second, down to -77.6.
        Climb = FMath::Max(WrapSub(Climb, FixedMul(TwiceStep, Params.MaxDescent)), WrapMul(-4, Params.MaxDescent));
        // Without fuel, losing speed buys lift.
        if (!HasFuel() && Speed > 0 && SpeedDelta < 0)
        {
            // SpeedDelta is negative here, so losing 3 of speed takes 6 off the descent. The cap
            // at zero keeps it from becoming a climb.
            Climb = FMath::Min(WrapSub(Climb, WrapMul(2, SpeedDelta)), 0);
        }
        if (IsLanded())
        {
            Climb = 0;
        }
    }
    else if (Collective == 0)
    {
        if (Climb > 0)
        {
            const int32 Share = DampingFactor(ClimbDecayShare, StepLength, ReferencePeriod);
            Climb = FMath::Max(WrapSub(Climb, FixedMul(Share, Climb)), 0);
        }
        else if (Climb < 0)
        {
            const int32 Share = DampingFactor(DescentDecayShare, StepLength, ReferencePeriod);
            Climb = FMath::Min(WrapSub(Climb, FixedMul(Share, Climb)), 0);
        }
        if ((Altitude <= Ground.Surface || Altitude <= Ground.Terrain) && !Ground.bLandable)
        {
            // Hovering at or below a surface that cannot be landed on pushes the craft up at the
            // top climb rate.
            Climb = TopClimb;
        }
        if (IsLanded())
        {
            Climb = 0;
        }
        if (bAboveCeiling)
        {
            Climb = WrapNeg(Params.MaxDescent);
        }
    }
    else
    {
        const int32 MaxClimb = FixedMul(TopClimb, LiftFraction);
        Climb = FMath::Min(Climb, MaxClimb);
        if (RotorSpeed < RotorTakeOffSpeed)
        {
            // The rotor spins up before the craft climbs.
            Climb = 0;
            // From rest, three seconds of raised collective reach the 300 needed. StepRotor lets a
            // landed rotor slow down only when the collective is not raised.
            RotorSpeed = WrapAdd(RotorSpeed, FixedMul(RotorSpinUpPerSecond, StepLength));
        }
        else if (bAboveCeiling)
        {
            Climb = WrapNeg(Params.MaxDescent);
        }
        else
        {
            Climb = FMath::Min(WrapAdd(Climb, FixedMul(Params.ClimbRate, TwiceStep)), MaxClimb);
        }
    }

    Altitude = WrapAdd(Altitude, FixedMul(Climb, StepLength));
    HeightAboveTerrain = WrapSub(Altitude, Ground.Terrain);
    VerticalSpeed = Climb;

    if (IsLanded())
    {
        if (Collective > 0 && RotorSpeed >= RotorTakeOffSpeed)
        {
            // The craft leaves the ground level, whatever attitude it landed with.
            Pitch = 0;
            Slide = 0;
            Roll = 0;
            YawRate = 0;
            Mode = EVertigyroFlightMode::Flying;
            Events.bTookOff = true;
        }
        return;
    }

    // The limits are checked against the pitch and slide commands, not the smoothed attitude. From
    // a hover, default full descent passes the 20.1 climb limit after about half a second.
    const bool bWithinLandingLimits =
        WrapAbs(PitchCommand) <= Params.LandMaxPitch && WrapAbs(Climb) <= Params.LandMaxClimb &&
        WrapAbs(SlideCommand) <= Params.LandMaxRoll && WrapAbs(Speed) <= Params.LandMaxSpeed;
    if (!bWithinLandingLimits || !Ground.bLandable || Ground.bWater || Collective > 0)
    {
        return;
    }
    bool bSettled = false;
    if (Altitude < WrapAdd(Ground.Terrain, LandingBand))
    {
        Altitude = WrapAdd(Ground.Terrain, SettleHeight);
        bSettled = true;
    }
    else if (Altitude > WrapSub(Ground.Surface, LandingBand) && Altitude < WrapAdd(Ground.Surface, LandingBand) &&
             ControlLockout <= 0)
    {
        // A roof needs the height to be within 1.0 either side of it, and a craft still bouncing
        // off an obstacle may not settle there.
        Altitude = WrapAdd(Ground.Surface, SettleHeight);
        bSettled = true;
    }
    if (bSettled)
    {
        Mode = EVertigyroFlightMode::Landed;
        VerticalSpeed = 0;
        Events.bLanded = true;
    }
}

// [ROTOR]
void FVertigyroFlightState::StepRotor(int32 StepLength, int32 Collective)
{
    if (IsLanded())
    {
        if (Collective < 1)
        {
            RotorSpeed = WrapSub(RotorSpeed, FixedMul(RotorSpinDownPerSecond, StepLength));
        }
    }
    else if (RotorSpeed < RotorTopSpeed)
    {
        RotorSpeed = WrapAdd(RotorSpeed, FixedMul(RotorSpinUpPerSecond, StepLength));
    }
    RotorSpeed = FMath::Max(RotorSpeed, 0);

    int32 Advance = 0;
    if (RotorSpeed > RotorFastVisualSpeed)
    {
        const int32 Twentieths = FixedDiv(StepLength, TwentiethSecond);
        // Above 250 the blades advance at a fixed rate whatever the rotor speed. At a multiplier
        // of 1.0 that is about 7820 tenths a second, close to the 8000 the slower formula reaches
        // at 250.
        Advance = FixedMul(WrapMul(RotorVisualMultiplier, RotorFastTenthsPerTwentieth), Twentieths);
    }
    else
    {
        Advance = FixedMul(FixedMul(WrapMul(RotorSlowTenthsPerSpeed, StepLength), RotorSpeed), RotorVisualMultiplier);
    }
    MainRotorAngle = NormalizeAngleTenths(WrapAdd(MainRotorAngle, Advance));
    TailRotorAngle = NormalizeAngleTenths(WrapAdd(TailRotorAngle, Advance));
    RotorAtSpeed = RotorSpeed >= RotorTakeOffSpeed;
}

// [CONTACT]
int32 FVertigyroFlightState::GetCollisionDamage() const
{
    // Without fuel a hit costs five times as much: 27 becomes 135 by default.
    return HasFuel() ? Params.CollisionDamage
                     : WrapAdd(Params.CollisionDamage, WrapMul(NoFuelDamageFactor, Params.CollisionDamage));
}

void FVertigyroFlightState::ApplyDamage(int32 Damage)
{
    if (Damage > 0)
    {
        Health = WrapSub(Health, Damage);
        Events.DamageTaken = WrapAdd(Events.DamageTaken, Damage);
    }
}

void FVertigyroFlightState::ResolveGroundContact(const FVertigyroGroundSample& Ground)
{
    if (!IsFlying())
    {
        return;
    }
    if (Altitude < Ground.Terrain && (Ground.bWater || !Ground.bLandable))
    {
        // A splash or a hit: pushed back up with a random kick.
        Altitude = Ground.Terrain;
        // Without fuel the default damage is 4 * 27 + 4 = 112 points instead of 4.
        ApplyDamage(HasFuel() ? WaterHitDamage
                              : WrapAdd(WrapMul(NoFuelDamageFactor, Params.CollisionDamage), WaterHitDamage));
        // The factor is 1, 0 or -1, so the kick is a quarter of the limit either way or nothing.
        PitchCommand = WrapMul(1 - Rand() % 3, Params.MaxPitch >> 2);
        SlideCommand = WrapMul(1 - Rand() % 3, Params.MaxSlide >> 2);
        if (Ground.bWater)
        {
            VerticalSpeed = WrapMul(2, Params.ClimbRate);
            Events.bWaterHit = true;
        }
        else
        {
            VerticalSpeed = HasFuel() ? WrapMul(4, Params.ClimbRate) : Params.ClimbRate;
            Events.bGroundHit = true;
        }
        return;
    }
    // Being below a surface that stands above the ground means the craft has run into it. The
    // lockout keeps one contact from costing damage on every step.
    if (Altitude < Ground.Surface && Ground.Surface > Ground.Terrain && ControlLockout <= 0)
    {
        ApplyDamage(GetCollisionDamage());
        // Not raised to the roof: the bounce has to carry the craft back and up.
        Altitude = FMath::Max(Altitude, Ground.Terrain);
        BounceOffObstacle();
    }
    // Landable ground holds the craft up: a descent too fast to touch down ends on the ground, not
    // below it, and the stopped craft settles on the next step.
    if (Altitude < Ground.Terrain)
    {
        Altitude = Ground.Terrain;
        VerticalSpeed = FMath::Max(VerticalSpeed, 0);
    }
}

void FVertigyroFlightState::BounceOffObstacle()
{
    const FVertigyroSinCos Angle = SinCos(Heading);
    // With hardly any horizontal movement there is no direction to divide out, so the craft is
    // treated as having flown straight ahead.
    int32 AlongHeading = FixedOne;
    int32 AcrossHeading = 0;
    const float Length = HorizontalLength(VelocityX, VelocityY);
    if (Length > 0.0001f)
    {
        const float UnitX = FixedToFloat(VelocityX) / Length;
        const float UnitY = FixedToFloat(VelocityY) / Length;
        const float Sine = FixedToFloat(Angle.Sine);
        const float Cosine = FixedToFloat(Angle.Cosine);
        AlongHeading = ToFixed(UnitX * Sine + UnitY * Cosine);
        // The part of the movement to the craft's right. Positive slide goes left, so using it
        // unchanged below pushes back against the movement, just as the negated pitch does along
        // the heading.
        AcrossHeading = ToFixed(UnitX * Cosine - UnitY * Sine);
    }
    PitchCommand = WrapNeg(FixedMul(Params.MaxPitch, AlongHeading));
    SlideCommand = FixedMul(Params.MaxSlide, AcrossHeading);
    ControlLockout = BounceLockout;
    VerticalSpeed = WrapMul(4, Params.ClimbRate);
    Events.bCollision = true;
}

void FVertigyroFlightState::ApplyCollisionDamage(FVertigyroFlightEvents& OutEvents)
{
    // Call after Step: the hit is added to that step's events, and a craft that is not flying gets
    // them back unchanged.
    if (IsFlying())
    {
        ApplyDamage(GetCollisionDamage());
        BounceOffObstacle();
    }
    OutEvents = Events;
}

void FVertigyroFlightState::PushOutWhileCrashing(int32 DeltaX, int32 DeltaY, FVertigyroFlightEvents& OutEvents)
{
    if (Mode == EVertigyroFlightMode::Crashing)
    {
        X = WrapAdd(X, DeltaX);
        Y = WrapAdd(Y, DeltaY);
        // Each push also lifts the wreck by 4 units, while the next crash step carries on the
        // fall.
        Altitude = WrapAdd(Altitude, PushOutLift);
        Events.bCollision = true;
    }
    OutEvents = Events;
}

// [RESET]
void FVertigyroFlightState::ResetAt(int32 InX, int32 InY, int32 InAltitude)
{
    X = InX;
    Y = InY;
    Altitude = WrapAdd(InAltitude, SettleHeight);
    // Health and fuel are filled from the current Params, so install a new type's constants first.
    // Heading, rotor angles, passengers, load and the random state keep their values.
    Health = Params.MaxDamage;
    Fuel = Params.FuelCapacity;
    Mode = EVertigyroFlightMode::Landed;

    PitchCommand = Pitch = BankCommand = Roll = SlideCommand = Slide = YawRateCommand = YawRate = 0;
    Speed = VerticalSpeed = SpeedDelta = GroundSpeed = VelocityX = VelocityY = StepDX = StepDY = 0;
    RotorSpeed = 0;
    RotorAtSpeed = false;
    FlightTime = 0;
    ControlLockout = 0;
    Reserved = 0;
    PitchRing = SlideRing = YawRing = FVertigyroTurbulenceRing{};
    PrevPitchAvg = PrevSlideAvg = PrevYawAvg = 0;
    PitchAvg = SlideAvg = YawAvg = 0;
    TurbPitch = TurbSlide = TurbYaw = 0;
    TurbTimer = 0;
    HeatAccumulator = 0;
}

void FVertigyroFlightState::InstallParams(const FVertigyroFlightParams& NewParams)
{
    Params = NewParams;
    // A change of type can lower health and fuel to the new maximum but does not refill them.
    Health = FMath::Min(Health, Params.MaxDamage);
    Fuel = FMath::Min(Fuel, Params.FuelCapacity);
}
