/*
 * Exercises the fixed-point flight model one step at a time and compares its 16.16 fields with
 * values worked out by hand, mostly to the exact raw unit. The helpers build a landed or flying
 * state over flat ground, and a test then adjusts a few fields, runs a sixtieth-second step and
 * reads both the state and that step's events. Because expected numbers include each truncation,
 * the order of multiplications and shifts in the model is part of what is checked. The turbulence,
 * splash and ground-hit tests also fix how many random draws are made and in which order, since
 * all of them share the generator kept in the state. The last test gives up exact values and feeds
 * in extreme numbers instead.
 */
#include "Flight/Model/VertigyroFlightState.h"
#include "Flight/Model/VertigyroFlightTuning.h"

#include "Fixtures/Flight/FlightStateHash.h"

#include "Core/Math/MathUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float Sixtieth = 1.0f / 60.0f;
// 65536 / 60 is 1092.27, cut to 1092. Sixty steps therefore add up to 65520 raw, slightly less
// than a full second, and expected step counts must allow for that.
constexpr int32 SixtiethRaw = 1092;
constexpr int32 Terrain = FixedFromWhole(10);
constexpr int32 SettleHeight = 78643; // 1.2

// What a pawn installs at BeginPlay, with the turbulence held still unless a test wants it.
FVertigyroFlightState MakeState(bool bTurbulence = false)
{
    FVertigyroFlightState State;
    // 3277 raw is a twentieth of a second rounded up. The other choice is a full 1.0, which no
    // single step reaches from a zero timer, so short tests see no refresh and no random draws
    // from turbulence.
    State.TurbPeriod = bTurbulence ? 3277 : FixedOne;
    // Both periods equal the length of one step, so a single step covers exactly one reference
    // period and one chase period.
    State.ReferencePeriod = SixtiethRaw;
    State.ChasePeriod = SixtiethRaw;
    State.RotorVisualMultiplier = FixedFromWhole(3);
    // Leaves the craft landed 1.2 above the terrain, with health and fuel taken from the
    // parameters.
    State.ResetAt(0, 0, Terrain);
    return State;
}

FVertigyroFlightState MakeFlying(int32 HeightAboveTerrain)
{
    FVertigyroFlightState State = MakeState();
    State.Mode = EVertigyroFlightMode::Flying;
    State.Altitude = Terrain + HeightAboveTerrain;
    State.RotorSpeed = FixedFromWhole(360);
    return State;
}

FVertigyroGroundSample FlatGround()
{
    FVertigyroGroundSample Ground;
    Ground.Terrain = Terrain;
    // Surface equal to terrain means nothing is raised here; tests that want a roof lift Surface
    // and leave Terrain alone.
    Ground.Surface = Terrain;
    Ground.bLandable = true;
    return Ground;
}

// Changes the caller's state in place and returns the events of this step alone, starting from an
// empty record.
FVertigyroFlightEvents StepOnce(FVertigyroFlightState& State, const FVertigyroFlightControls& Controls = {},
                                const FVertigyroGroundSample& Ground = FlatGround())
{
    FVertigyroFlightEvents Events;
    State.Step(Sixtieth, Controls, Ground, Events);
    return Events;
}

// The tests use 1 for up, 0 for neutral and -1 for down.
FVertigyroFlightControls Collective(int32 Value)
{
    FVertigyroFlightControls Controls;
    Controls.Collective = Value;
    return Controls;
}

// The generator as the original game ran it, draw by draw.
struct FReferenceRand
{
    uint32 State;
    int32 Next()
    {
        // Unsigned arithmetic wraps at 32 bits, as the generator needs. Bits 16 to 30 come out, so
        // a draw lies between 0 and 32767.
        State = State * 214013u + 2531011u;
        return static_cast<int32>((State >> 16) & 0x7FFF);
    }
    int32 NextSample(int32 Amplitude)
    {
        // Two draws every time, size first and then sign, even if the size is 0. Amplitude 3 gives
        // -2 to 2. Keeping the draws in separate statements fixes their order.
        const int32 Magnitude = Next() % Amplitude;
        return (Next() & 1) ? -Magnitude : Magnitude;
    }
};
} // namespace

TEST(VertigyroFlightState, ConstructedStateAndDefaults)
{
    const FVertigyroFlightState State;
    EXPECT_EQ(State.Mode, EVertigyroFlightMode::Landed);
    EXPECT_EQ(State.Health, 604);
    // 91.2 gallons in 16.16, a full tank. The periods below are 0.05 cut down to 3276, not the
    // rounded 3277 used by MakeState.
    EXPECT_EQ(State.Fuel, 5976883);
    EXPECT_EQ(State.LiftFraction, FixedOne);
    EXPECT_EQ(State.TurbPeriod, 3276);
    EXPECT_EQ(State.ReferencePeriod, 3276);
    EXPECT_EQ(State.ChasePeriod, 3276);
    EXPECT_EQ(State.RotorVisualMultiplier, FixedOne);
    EXPECT_EQ(State.RandomState, 1u);
    EXPECT_EQ(State.Altitude, 0);
    EXPECT_EQ(State.RotorSpeed, 0);

    // The default constants are the 16.16 values of the default type's decimals.
    const FVertigyroFlightParams& P = State.Params;
    const std::pair<int32, double> Decimals[] = {
        {P.MaxBank, 426.7},         {P.MaxSlide, 140.2},       {P.MaxPitch, 192.3},    {P.PitchRate, 452.7},
        {P.YawAccel, 105.5},        {P.RollRate, 209.7},       {P.SlideResponse, 8.0}, {P.ClimbRate, 7.1},
        {P.MaxYawRate, 58.9},       {P.FuelRate, 230.8},       {P.FuelCapacity, 91.2}, {P.LandMaxPitch, 51.6},
        {P.LandMaxRoll, 43.3},      {P.LandMaxSpeed, 42.1},    {P.LandMaxClimb, 20.1}, {P.MaxDescent, 19.4},
        {P.MinFireAltitude, -48.0}, {P.MaxFireAltitude, 61.1},
    };
    for (const auto& [Raw, Decimal] : Decimals)
    {
        // Adding a half and taking the floor rounds to the nearest raw unit, for the negative fire
        // altitude too. For 140.2 the product is 9188147.2, which gives 9188147.
        EXPECT_EQ(Raw, static_cast<int32>(std::floor(Decimal * 65536.0 + 0.5))) << Decimal;
    }
    EXPECT_EQ(P.MaxLoad, 1548);
    EXPECT_EQ(P.MaxDamage, 604);
    EXPECT_EQ(P.Seats, 4);
    EXPECT_FALSE(P.NoTailRotor);
    EXPECT_EQ(P.CollisionDamage, 27);
}

TEST(VertigyroFlightState, TuningMakesTheFlightConstants)
{
    // The default tuning's single-precision products land a raw unit off five decimals.
    FVertigyroFlightParams Expected;
    // Rounding 426.7 directly would give 27964211; the float product ends one lower. The other
    // four overrides likewise differ by one unit, and the remaining defaults must match exactly.
    Expected.MaxBank = 27964210;
    Expected.MaxSlide = 9188148;
    Expected.MaxPitch = 12602572;
    Expected.PitchRate = 29668148;
    Expected.MaxYawRate = 3860071;
    EXPECT_EQ(MakeFlightParams(FVertigyroFlightTuning()), Expected);

    FVertigyroFlightTuning Tuning;
    Tuning.TweakSpeedToCmPerSec = 0.0f; // a scale below 1 counts as 1
    Tuning.Damage.CollisionDamageScale = 25.5f;
    Tuning.PassengerSeats = 2;
    Tuning.bNoTailRotor = true;
    Tuning.Helicopter.MaxDamage = 500;
    Tuning.Helicopter.FuelGallons = 50.0f;
    const FVertigyroFlightParams Params = MakeFlightParams(Tuning);
    // With the scale held at 1 the landing speed stays 1052.5; the default type's 42.1 is a
    // twenty-fifth of that.
    EXPECT_EQ(Params.LandMaxSpeed, ToFixed(1052.5f));
    // 25.5 becomes 26, so the damage is not simply truncated.
    EXPECT_EQ(Params.CollisionDamage, 26);
    EXPECT_EQ(Params.Seats, 2);
    EXPECT_TRUE(Params.NoTailRotor);

    FVertigyroFlightState State;
    // On a newly constructed state, installing parameters also fills health and fuel to the new
    // maxima.
    State.InstallParams(Params);
    EXPECT_EQ(State.Params, Params);
    EXPECT_EQ(State.Health, 500);
    EXPECT_EQ(State.Fuel, FixedFromWhole(50));
    State.Health = 100;
    State.Fuel = FixedOne;
    // A later install must not repair or refuel: 100 and 1.0 stay, although these parameters allow
    // 604 and 91.2.
    State.InstallParams(MakeFlightParams(FVertigyroFlightTuning()));
    EXPECT_EQ(State.Health, 100);
    EXPECT_EQ(State.Fuel, FixedOne);
}

TEST(VertigyroFlightState, LiftFractionFollowsTheLoad)
{
    FVertigyroFlightState State = MakeState();
    StepOnce(State);
    EXPECT_EQ(State.LiftFraction, FixedOne);

    State.Passengers = 4;
    State.LoadPounds = 1548;
    StepOnce(State);
    // The capacity is MaxLoad + 510 = 2058. The load takes 1548 and four passengers take 480,
    // leaving 30, so the fraction is 955 raw, about 0.015.
    EXPECT_EQ(State.LiftFraction, (30 << 16) / 2058);

    // No capacity at all: the raw spare weight is stored.
    State.Params.MaxLoad = -510;
    State.Passengers = 0;
    State.LoadPounds = 1;
    StepOnce(State);
    // MaxLoad -510 makes the capacity 0, which cannot be divided by. One pound of load leaves -1
    // spare, stored as -65536.
    EXPECT_EQ(State.LiftFraction, -FixedOne);
}

TEST(VertigyroFlightState, TakesOffInTheStepTheRotorReachesSpeed)
{
    FVertigyroFlightState State = MakeState();
    const int32 GroundAltitude = State.Altitude;
    // 100.0 a second for one step: 109200 raw.
    const int32 RotorGainPerStep = 100 * SixtiethRaw;
    int32 TakeOffStep = -1;
    for (int32 StepIndex = 0; StepIndex < 400 && TakeOffStep < 0; ++StepIndex)
    {
        const int32 RotorBefore = State.RotorSpeed;
        const FVertigyroFlightEvents Events = StepOnce(State, Collective(1));
        if (Events.bTookOff)
        {
            TakeOffStep = StepIndex;
            // The step that lifts off changes the mode but does not climb yet: speed and altitude
            // stay as on the ground.
            EXPECT_EQ(State.VerticalSpeed, 0);
            EXPECT_EQ(State.Altitude, GroundAltitude);
            EXPECT_GE(RotorBefore + RotorGainPerStep, FixedFromWhole(300));
        }
        else
        {
            // Up to take-off the gain is exactly linear, which makes the step count below
            // predictable.
            ASSERT_EQ(State.RotorSpeed, RotorBefore + RotorGainPerStep) << StepIndex;
            ASSERT_EQ(State.Mode, EVertigyroFlightMode::Landed);
        }
    }
    // 181 steps of 1/60 s (1092 raw): three seconds, 300.0 = 19660800 raw.
    EXPECT_EQ(TakeOffStep, 180);
    EXPECT_EQ(State.Mode, EVertigyroFlightMode::Flying);
    EXPECT_TRUE(State.RotorAtSpeed);

    StepOnce(State, Collective(1));
    // The climb begins one step after take-off.
    EXPECT_GT(State.VerticalSpeed, 0);
}

TEST(VertigyroFlightState, RotorRunsDownWhileLandedWithoutCollective)
{
    FVertigyroFlightState State = MakeState();
    State.RotorSpeed = FixedFromWhole(100);
    int32 Steps = 0;
    while (State.RotorSpeed > 0)
    {
        const int32 Before = State.RotorSpeed;
        StepOnce(State);
        // After 120 steps 1600 raw are left, less than one step's loss, so the last step must stop
        // at zero and not go below it.
        ASSERT_EQ(State.RotorSpeed, std::max(Before - 50 * SixtiethRaw, 0));
        ++Steps;
    }
    EXPECT_EQ(Steps, 121); // 6553600 raw at 54600 a step
    StepOnce(State);
    EXPECT_EQ(State.RotorSpeed, 0);
    EXPECT_EQ(State.Mode, EVertigyroFlightMode::Landed);
}

TEST(VertigyroFlightState, OutOfFuelForcesTheCollectiveDown)
{
    // Flying: the craft sinks whatever the pilot asks, and the rotor still spins up.
    FVertigyroFlightState State = MakeFlying(FixedFromWhole(100));
    State.Fuel = 0;
    State.RotorSpeed = FixedFromWhole(350);
    StepOnce(State, Collective(1));
    // The product, about 2.78 thousand million, does not fit 32 bits, hence int64. Shifting before
    // negating cuts towards zero and gives -42369; negating first would give -42370.
    const int32 FirstSink = -((2 * SixtiethRaw * int64{State.Params.MaxDescent}) >> 16);
    EXPECT_EQ(State.VerticalSpeed, FirstSink);
    EXPECT_EQ(State.RotorSpeed, FixedFromWhole(350) + 100 * SixtiethRaw);
    EXPECT_EQ(State.Fuel, 0);

    // A slowing craft turns lost speed into lift: 10.0 chasing a level pitch loses 1/32 of itself.
    State = MakeFlying(FixedFromWhole(100));
    State.Fuel = 0;
    State.Speed = FixedFromWhole(10);
    StepOnce(State, Collective(1));
    EXPECT_EQ(State.SpeedDelta, -20480);
    // The lost speed counts twice: -42369 + 40960 leaves a sink of just 1409 raw.
    EXPECT_EQ(State.VerticalSpeed, FirstSink + 2 * 20480);

    // Landed: the rotor runs down.
    State = MakeState();
    State.Fuel = 0;
    // The rotor already stands at take-off speed with the lever up, so only the empty tank keeps
    // the craft on the ground.
    State.RotorSpeed = FixedFromWhole(300);
    StepOnce(State, Collective(1));
    EXPECT_EQ(State.RotorSpeed, FixedFromWhole(300) - 50 * SixtiethRaw);
    EXPECT_EQ(State.Mode, EVertigyroFlightMode::Landed);
}

TEST(VertigyroFlightState, FuelBurnsAndFlightTimeCountsOnlyWhileFlying)
{
    FVertigyroFlightState State = MakeFlying(FixedFromWhole(100));
    const int32 Fuel = State.Fuel;
    StepOnce(State);
    // (1092 x 230.8 >> 16) x 17 >> 16
    EXPECT_EQ(State.Fuel, Fuel - ((((int64{SixtiethRaw} * State.Params.FuelRate) >> 16) * 17) >> 16));
    EXPECT_EQ(State.FlightTime, SixtiethRaw);

    State = MakeState();
    StepOnce(State);
    // A landed craft burns nothing, even though a step has run.
    EXPECT_EQ(State.Fuel, State.Params.FuelCapacity);
    EXPECT_EQ(State.FlightTime, 0);
}

TEST(VertigyroFlightState, SinksAboveTheCeilingWhateverTheCollective)
{
    for (const int32 Lever : {0, 1})
    {
        // One raw unit over the limit is enough.
        FVertigyroFlightState State = MakeFlying(FixedFromWhole(800) + 1);
        State.VerticalSpeed = FixedFromWhole(20);
        StepOnce(State, Collective(Lever));
        // A climb of 20.0 turns into the full descent of 19.4 within one step, without easing.
        EXPECT_EQ(State.VerticalSpeed, -State.Params.MaxDescent) << Lever;
    }
    // Exactly 800.0 above the terrain still counts as below the ceiling, so the lever works as
    // usual.
    FVertigyroFlightState AtCeiling = MakeFlying(FixedFromWhole(800));
    StepOnce(AtCeiling, Collective(1));
    EXPECT_GT(AtCeiling.VerticalSpeed, 0);
}

TEST(VertigyroFlightState, TouchDownOnlyWithinEveryLandingLimit)
{
    // The defaults describe a quiet craft over good ground that is expected not to land. A
    // refusing row therefore has to name just the one condition it breaks.
    struct FCase
    {
        const char* Name;
        int32 PitchCommand = 0;
        int32 SlideCommand = 0;
        int32 Speed = 0;
        int32 VerticalSpeed = 0;
        int32 CollectiveLever = 0;
        bool bWater = false;
        bool bLandable = true;
        bool bLands = false;
    };
    const FVertigyroFlightParams Limits;
    const FCase Cases[] = {
        {"within", 0, 0, 0, 0, 0, false, true, true},
        {"gentle descent", 0, 0, 0, -Limits.LandMaxClimb / 2, -1, false, true, true},
        {"pitch command", 2 * Limits.LandMaxPitch},
        {"slide command", 0, 2 * Limits.LandMaxRoll},
        {"speed", 0, 0, 2 * Limits.LandMaxSpeed},
        {"vertical speed", 0, 0, 0, -2 * Limits.LandMaxClimb},
        {"collective up", 0, 0, 0, 0, 1},
        {"water", 0, 0, 0, 0, 0, true},
        {"not landable", 0, 0, 0, 0, 0, false, false},
    };
    for (const FCase& Case : Cases)
    {
        // Twice a limit stays beyond it after one step of decay.
        FVertigyroFlightState State = MakeFlying(FixedOne / 2);
        // The commands are set directly, with the sticks left neutral, so the step only lets them
        // decay.
        State.PitchCommand = Case.PitchCommand;
        State.SlideCommand = Case.SlideCommand;
        State.Pitch = Case.Speed; // the speed chases the pitch
        State.Speed = Case.Speed;
        State.VerticalSpeed = Case.VerticalSpeed;
        FVertigyroGroundSample Ground = FlatGround();
        Ground.bWater = Case.bWater;
        Ground.bLandable = Case.bLandable;
        const FVertigyroFlightEvents Events = StepOnce(State, Collective(Case.CollectiveLever), Ground);
        EXPECT_EQ(Events.bLanded, Case.bLands) << Case.Name;
        if (Case.bLands)
        {
            EXPECT_EQ(State.Mode, EVertigyroFlightMode::Landed) << Case.Name;
            // The craft started 0.5 above the ground and is placed at 1.2, so touching down can
            // raise it.
            EXPECT_EQ(State.Altitude, Terrain + SettleHeight) << Case.Name;
            EXPECT_EQ(State.VerticalSpeed, 0) << Case.Name;
        }
        else
        {
            EXPECT_EQ(State.Mode, EVertigyroFlightMode::Flying) << Case.Name;
        }
    }
}

TEST(VertigyroFlightState, ADescentTooFastToTouchDownStopsOnTheGroundAndThenSettles)
{
    // Collective held down at full descent: the step that reaches the ground is no landing, but
    // the craft rests on the ground, not under it, and the next step touches down.
    FVertigyroFlightState State = MakeFlying(FixedOne / 2);
    // 77.6 a second is about 1.29 in one step, more than the 0.5 left, so without a stop the craft
    // would end below the terrain.
    State.VerticalSpeed = -4 * State.Params.MaxDescent;
    EXPECT_FALSE(StepOnce(State, Collective(-1)).bLanded);
    EXPECT_EQ(State.Mode, EVertigyroFlightMode::Flying);
    EXPECT_EQ(State.Altitude, Terrain);
    // Zeroing the vertical speed is what brings the next step within the landing limit for
    // descent; otherwise the craft would never settle.
    EXPECT_EQ(State.VerticalSpeed, 0);
    EXPECT_TRUE(StepOnce(State, Collective(-1)).bLanded);
    EXPECT_EQ(State.Altitude, Terrain + SettleHeight);

    // Too fast along the ground to land: it skims the ground for as long as the pilot holds down.
    State = MakeFlying(FixedOne / 2);
    State.VerticalSpeed = -4 * State.Params.MaxDescent;
    // The pitch is set along with the speed because the speed chases it; a level pitch would slow
    // the craft towards a landing.
    State.Pitch = State.Speed = 2 * State.Params.LandMaxSpeed;
    for (int32 Step = 0; Step < 30; ++Step)
    {
        EXPECT_FALSE(StepOnce(State, Collective(-1)).bLanded) << Step;
        EXPECT_EQ(State.Altitude, Terrain) << Step;
    }
}

TEST(VertigyroFlightState, SettlesOnARoofOnlyOutsideALockout)
{
    FVertigyroGroundSample Roof = FlatGround();
    // Only the surface is raised. The craft must settle on it, 30.0 above the terrain, and not on
    // the terrain itself.
    Roof.Surface = Terrain + FixedFromWhole(30);

    FVertigyroFlightState State = MakeFlying(FixedFromWhole(30) + FixedOne / 2);
    EXPECT_TRUE(StepOnce(State, {}, Roof).bLanded);
    EXPECT_EQ(State.Altitude, Roof.Surface + SettleHeight);

    State = MakeFlying(FixedFromWhole(30) + FixedOne / 2);
    // 1.0 of lockout is far more than one step uses up, so it still runs when the landing is
    // judged.
    State.ControlLockout = FixedOne;
    // With the pitch command at zero, the pitch limit cannot be the reason for the refusal.
    State.PitchCommand = 0;
    EXPECT_FALSE(StepOnce(State, {}, Roof).bLanded);
}

TEST(VertigyroFlightState, SplashAndGroundHitKickWithTheRandomGenerator)
{
    // Seed 12345 draws 7584, 19164, 25795, 22125: kicks (+1, +1), then (0, +1).
    FVertigyroFlightState State = MakeFlying(-FixedOne);
    // The quoted draws hold only if nothing else draws in these steps, which MakeState's long
    // turbulence period ensures. A draw divisible by 3 kicks by +1; 25795 leaves a remainder of 1
    // and kicks by 0.
    State.RandomState = 12345;
    FVertigyroGroundSample Water = FlatGround();
    Water.bWater = true;
    Water.bLandable = false;
    FVertigyroFlightEvents Events = StepOnce(State, {}, Water);
    EXPECT_TRUE(Events.bWaterHit);
    EXPECT_EQ(Events.DamageTaken, 4);
    EXPECT_EQ(State.Health, 600);
    // The craft began 1.0 under the surface and is lifted back onto it.
    EXPECT_EQ(State.Altitude, Terrain);
    // A kick of 1 is a quarter of the maximum, 48.07 for the pitch.
    EXPECT_EQ(State.PitchCommand, State.Params.MaxPitch >> 2);
    EXPECT_EQ(State.SlideCommand, State.Params.MaxSlide >> 2);
    EXPECT_EQ(State.VerticalSpeed, 2 * State.Params.ClimbRate);

    FVertigyroGroundSample Rough = FlatGround();
    Rough.bLandable = false;
    State.Altitude = Terrain - FixedFromWhole(2);
    // Clears the bounce from the splash, so the speed checked below comes from this hit.
    State.VerticalSpeed = 0;
    Events = StepOnce(State, {}, Rough);
    EXPECT_TRUE(Events.bGroundHit);
    EXPECT_FALSE(Events.bWaterHit);
    EXPECT_EQ(Events.DamageTaken, 4);
    // A kick replaces the command and is not added to it: the splash's quarter pitch is gone, and
    // the slide is still one quarter, not two.
    EXPECT_EQ(State.PitchCommand, 0);
    EXPECT_EQ(State.SlideCommand, State.Params.MaxSlide >> 2);
    EXPECT_EQ(State.VerticalSpeed, 4 * State.Params.ClimbRate);
    // Four generator steps written as one formula, wrapping in 32 bits. It proves that the two
    // hits drew exactly four numbers, two each.
    EXPECT_EQ(State.RandomState, 12345u * 214013u * 214013u * 214013u * 214013u +
                                     2531011u * (214013u * 214013u * 214013u + 214013u * 214013u + 214013u + 1u));

    // Without fuel a hit costs four collision damages more and bounces less.
    State.Fuel = 0;
    State.Altitude = Terrain - FixedFromWhole(2);
    Events = StepOnce(State, {}, Rough);
    EXPECT_EQ(Events.DamageTaken, 4 * 27 + 4);
    // The bounce is one climb rate here, against two off water and four off rough ground with
    // fuel.
    EXPECT_EQ(State.VerticalSpeed, State.Params.ClimbRate);
}

TEST(VertigyroFlightState, RaisedSurfacesBounceTheCraftBack)
{
    FVertigyroFlightState State = MakeFlying(FixedFromWhole(5));
    FVertigyroGroundSample Roof = FlatGround();
    // The roof stands 20.0 high while the craft is at 5.0, so it is well inside the raised part
    // and not just touching the top.
    Roof.Surface = Terrain + FixedFromWhole(20);
    FVertigyroFlightEvents Events = StepOnce(State, {}, Roof);
    EXPECT_TRUE(Events.bCollision);
    EXPECT_EQ(Events.DamageTaken, 27);
    // 0.2 in 16.16, not yet reduced in the step that sets it.
    EXPECT_EQ(State.ControlLockout, 13107);
    EXPECT_EQ(State.PitchCommand, -State.Params.MaxPitch); // at rest the bounce is straight back
    EXPECT_EQ(State.SlideCommand, 0);
    EXPECT_EQ(State.VerticalSpeed, 4 * State.Params.ClimbRate);

    // While the lockout runs the same roof does no more harm.
    EXPECT_FALSE(StepOnce(State, {}, Roof).bCollision);

    // A blocked sweep: moving sideways (heading 0, velocity along X) turns the bounce into a slide.
    State = MakeFlying(FixedFromWhole(5));
    State.VelocityX = FixedFromWhole(10);
    State.ApplyCollisionDamage(Events);
    EXPECT_TRUE(Events.bCollision);
    // Events comes in still holding 27 from the roof step, so the same total shows that the call
    // does not add to an earlier count.
    EXPECT_EQ(Events.DamageTaken, 27);
    EXPECT_EQ(State.PitchCommand, 0);
    EXPECT_EQ(State.SlideCommand, State.Params.MaxSlide);

    // Landed, nothing happens.
    State = MakeState();
    // Emptied first, so a collision flag could only come from the call below.
    Events = {};
    State.ApplyCollisionDamage(Events);
    EXPECT_FALSE(Events.bCollision);
    EXPECT_EQ(State.Health, 604);
}

TEST(VertigyroFlightState, HealthBelowZeroStartsTheCrashAndTheFallEndsAtTheSurface)
{
    FVertigyroFlightState State = MakeFlying(FixedFromWhole(3));
    // Zero health still flies; only a value below zero starts the crash.
    State.Health = 0;
    EXPECT_FALSE(StepOnce(State).bCrashStarted);
    EXPECT_EQ(State.Mode, EVertigyroFlightMode::Flying);

    State.Health = -1;
    EXPECT_TRUE(StepOnce(State).bCrashStarted);
    EXPECT_EQ(State.Mode, EVertigyroFlightMode::Crashing);

    FVertigyroFlightEvents Events;
    // A craft already crashing can still be pushed out of an obstacle, and the push is reported as
    // a collision.
    State.PushOutWhileCrashing(FixedOne, -FixedOne, Events);
    EXPECT_TRUE(Events.bCollision);

    // The fall: a spin of 90 to 180 degrees a second, the roll a sawtooth, the rotor running down.
    int32 Steps = 0;
    // The limit of 100 steps ends the loop should the fall never reach the ground.
    while (State.Mode == EVertigyroFlightMode::Crashing && Steps < 100)
    {
        const int32 Heading = State.Heading;
        const int32 Rotor = State.RotorSpeed;
        Events = StepOnce(State);
        ++Steps;
        // The heading counts tenths of a degree and wraps at a full turn, so the plain difference
        // has to be normalized before it is compared.
        const int32 Turn = NormalizeAngleTenths(State.Heading - Heading);
        // 90 degrees a second is 900 tenths, so one step turns at least 982800 raw, about 1.5
        // degrees, and less than twice that.
        EXPECT_GE(Turn, (int64{FixedFromWhole(900)} * SixtiethRaw) >> 16);
        EXPECT_LT(Turn, (int64{FixedFromWhole(1800)} * SixtiethRaw) >> 16);
        EXPECT_EQ(State.RotorSpeed, Rotor - 200 * SixtiethRaw);
        EXPECT_GE(State.Roll, 0);
        // Unlike the heading, the roll is in whole degrees: the sawtooth drops back before it
        // reaches 360.0.
        EXPECT_LT(State.Roll, FixedFromWhole(360));
        // 19.4 x 4 = 77.6 a second, about 1.29 a step. Five steps cover less than 6.5, so a sixth
        // is needed for 7.0.
        EXPECT_EQ(State.VerticalSpeed, -4 * State.Params.MaxDescent);
    }
    // From 7.0 above the ground at 77.6 a second: six steps.
    EXPECT_EQ(Steps, 6);
    EXPECT_TRUE(Events.bCrashed);
    EXPECT_EQ(State.Mode, EVertigyroFlightMode::Crashed);
    EXPECT_EQ(State.Altitude, Terrain);

    // Crashed is final: nothing moves and nothing is drawn.
    const FVertigyroFlightState Crashed = State;
    Events = StepOnce(State, Collective(1));
    // Equal to an empty record: the crash is announced once and not repeated in later steps.
    EXPECT_EQ(Events, FVertigyroFlightEvents());
    EXPECT_EQ(State.RandomState, Crashed.RandomState);
    EXPECT_EQ(State.Altitude, Crashed.Altitude);
    EXPECT_EQ(State.Heading, Crashed.Heading);

    // Landed craft crash too, the check following the update.
    State = MakeState();
    State.Health = -1;
    EXPECT_TRUE(StepOnce(State).bCrashStarted);
}

TEST(VertigyroFlightState, HeatBelowDamagesAndCarriesTheFraction)
{
    FVertigyroFlightState State = MakeFlying(FixedFromWhole(60));
    FVertigyroGroundSample Fire = FlatGround();
    Fire.HeightAboveFire = FixedFromWhole(50);
    // (61 - 50) << 16 times (1092 << 16) / 3276 = 21845 raw twentieths: 240295 raw, three whole points.
    FVertigyroFlightEvents Events = StepOnce(State, {}, Fire);
    EXPECT_EQ(Events.DamageTaken, 3);
    EXPECT_EQ(State.Health, 601);
    // 43687 raw remain, about two thirds of a point. Another step at this height would bring the
    // sum to 283982, worth four points, so over time no heat is lost to rounding.
    EXPECT_EQ(State.HeatAccumulator, 240295 - FixedFromWhole(3));

    // Above the fire's reach: no heat.
    Fire.HeightAboveFire = FixedFromWhole(62);
    // Removes the carried fraction, so damage in the next step could only come from new heat.
    State.HeatAccumulator = 0;
    Events = StepOnce(State, {}, Fire);
    EXPECT_EQ(Events.DamageTaken, 0);
}

TEST(VertigyroFlightState, TurbulenceRingsRefreshAboutEveryThirdStep)
{
    FVertigyroFlightState State = MakeState(true);
    State.Mode = EVertigyroFlightMode::Flying;
    State.Altitude = Terrain + FixedFromWhole(100);
    State.RandomState = 1;

    // Ten frames of six sixtieths against a twentieth-second period.
    std::vector<int32> RefreshSteps;
    for (int32 StepIndex = 0; StepIndex < 60; ++StepIndex)
    {
        const int32 Timer = State.TurbTimer;
        const int32 PreviousAverage = State.PitchAvg;
        StepOnce(State);
        // Without a refresh the timer grows by exactly one step. Anything less means that a period
        // was taken off it.
        if (State.TurbTimer < Timer + SixtiethRaw)
        {
            RefreshSteps.push_back(StepIndex);
            // The old average becomes the starting point of the next blend, so the channel does
            // not jump at a refresh.
            EXPECT_EQ(State.PrevPitchAvg, PreviousAverage);
        }
        // Between refreshes the channels move from the previous average towards the new one.
        const int32 Fraction = FixedDiv(State.TurbTimer, State.TurbPeriod);
        EXPECT_EQ(State.TurbPitch, State.PrevPitchAvg + FixedMul(State.PitchAvg - State.PrevPitchAvg, Fraction));
    }
    ASSERT_EQ(RefreshSteps.size(), 19u); // 60 x 1092 / 3277
    // Three steps make 3276 raw, one short of the period, so the fourth step, index 3, is the
    // first to refresh. From there the leftover time brings one every third step, up to index 57.
    EXPECT_EQ(RefreshSteps.front(), 3);
    for (std::size_t Index = 1; Index < RefreshSteps.size(); ++Index)
    {
        const int32 Gap = RefreshSteps[Index] - RefreshSteps[Index - 1];
        EXPECT_TRUE(Gap == 3 || Gap == 4) << Gap;
    }

    // Six draws a refresh, the slide ring first, then yaw, then pitch: seed 1 gives -2, +1, +2.
    FReferenceRand Reference{1};
    // The seed is not set here: a constructed state starts at 1 and ResetAt keeps it, which
    // matches the reference generator.
    FVertigyroFlightState First = MakeState(true);
    First.Mode = EVertigyroFlightMode::Flying;
    First.Altitude = Terrain + FixedFromWhole(100);
    // Four steps contain exactly one refresh, so the newest entry in each ring is its first
    // sample.
    for (int32 StepIndex = 0; StepIndex < 4; ++StepIndex)
    {
        StepOnce(First);
    }
    // Each call advances the reference, so these three lines must keep the order slide, yaw,
    // pitch.
    EXPECT_EQ(First.SlideRing.back(), FixedFromWhole(Reference.NextSample(3)));
    EXPECT_EQ(First.YawRing.back(), FixedFromWhole(Reference.NextSample(3)));
    EXPECT_EQ(First.PitchRing.back(), FixedFromWhole(Reference.NextSample(3)));
    EXPECT_EQ(First.SlideRing.back(), FixedFromWhole(-2));
    EXPECT_EQ(First.YawRing.back(), FixedFromWhole(1));
    EXPECT_EQ(First.PitchRing.back(), FixedFromWhole(2));
    // The sum is divided by nine from the start, though only one sample has been drawn: -131072 /
    // 9 = -14563 raw.
    EXPECT_EQ(First.SlideAvg, FixedFromWhole(-2) / 9);
    // Equal generator states show that the refresh made these six draws and no more.
    EXPECT_EQ(First.RandomState, Reference.State);
}

TEST(VertigyroFlightState, TurbulenceRefreshEndsWhateverThePeriod)
{
    // Zero and negative periods behave as a period of 1 raw, the shortest possible.
    for (const int32 Period : {0, -5, 1})
    {
        // A stored timer of two thousand million periods.
        FVertigyroFlightState State = MakeFlying(FixedFromWhole(100));
        State.TurbPeriod = Period;
        // Leaves room to add the step without overflow. Working off this many periods one by one
        // would take far too long, so the timer has to be cleared another way.
        State.TurbTimer = MAX_int32 - FixedOne;
        StepOnce(State);
        EXPECT_EQ(State.TurbTimer, 0) << Period;

        // Every refresh still draws, and the rings hold the last of them.
        State = MakeFlying(FixedFromWhole(100));
        State.TurbPeriod = Period;
        State.TurbTimer = 100000;
        State.RandomState = 99;
        StepOnce(State);
        // At 1 raw a period, the stored timer plus one step is 101092 refreshes.
        const int64 Refreshes = 100000 + SixtiethRaw;
        FReferenceRand Reference{99};
        // Passes over all refreshes except the last, six draws each, since only the last is still
        // at the back of the rings.
        for (int64 Index = 0; Index < Refreshes - 1; ++Index)
        {
            for (int32 Draw = 0; Draw < 6; ++Draw)
            {
                Reference.Next();
            }
        }
        // Uses up the last refresh's slide and yaw samples, so the next one is its pitch.
        Reference.NextSample(3);
        Reference.NextSample(3);
        EXPECT_EQ(State.PitchRing.back(), FixedFromWhole(Reference.NextSample(3))) << Period;
        // After 606552 draws both generators agree: a shortcut through the backlog would still
        // have to move the seed on by the same amount.
        EXPECT_EQ(State.RandomState, Reference.State) << Period;
    }
}

TEST(VertigyroFlightState, SmoothingClosesAboutASixtyFifthOfTheGap)
{
    FVertigyroFlightState State = MakeFlying(FixedFromWhole(100));
    // The lockout keeps the pitch command at 100.0 for the step, so the gap to close is known
    // exactly.
    State.ControlLockout = FixedOne;
    State.PitchCommand = FixedFromWhole(100);
    StepOnce(State);
    // k = ((1000.0 - 452.7) / 500 x 60) >> 16 = 65, so 2^32 / (65 << 16) = 1008 raw closes per sixtieth.
    EXPECT_EQ(State.Pitch, FixedMul(1008, FixedFromWhole(100)));
    EXPECT_EQ(State.Speed, FixedFromWhole(100) >> 3); // the lockout ties the speed to the pitch command
}

TEST(VertigyroFlightState, ResetAtClearsTheFlightAndKeepsTheCraft)
{
    FVertigyroFlightState State = MakeFlying(FixedFromWhole(100));
    // Half a second of steered flight gives the motion fields real values, so clearing them can be
    // noticed.
    for (int32 StepIndex = 0; StepIndex < 30; ++StepIndex)
    {
        FVertigyroFlightControls Controls = Collective(1);
        Controls.PitchStick = -50;
        Controls.TurnRight = true;
        StepOnce(State, Controls);
    }
    State.Health = 10;
    State.Fuel = 5;
    // Values that short flight would not produce, some meant to be cleared and others to be kept.
    State.Reserved = 7;
    State.LoadPounds = 300;
    State.Passengers = 2;
    State.EasyModel = true;
    State.bSeeded = true;
    State.HeatAccumulator = 9;
    State.ControlLockout = 11;
    State.PitchRing.fill(FixedOne);
    State.SlideRing.fill(FixedOne);
    State.YawRing.fill(FixedOne);
    // Differs from the default 604, so the health after the reset shows that it is read from the
    // parameters.
    State.Params.MaxDamage = 500;
    FVertigyroFlightState Before = State;
    // Guards the test itself: had the craft not moved, a reset that cleared nothing could still
    // pass.
    ASSERT_NE(Before.Speed, 0);
    ASSERT_NE(Before.MainRotorAngle, 0);

    State.ResetAt(FixedFromWhole(5), FixedFromWhole(6), FixedFromWhole(7));
    EXPECT_EQ(State.X, FixedFromWhole(5));
    EXPECT_EQ(State.Y, FixedFromWhole(6));
    EXPECT_EQ(State.Altitude, FixedFromWhole(7) + SettleHeight);
    EXPECT_EQ(State.Health, 500);
    EXPECT_EQ(State.Fuel, State.Params.FuelCapacity);
    EXPECT_EQ(State.Mode, EVertigyroFlightMode::Landed);

    // Cleared: the sixteen motion fields from the pitch command on, the rotor, the timers, the turbulence.
    FVertigyroFlightState Cleared = Before;
    Cleared.X = State.X;
    Cleared.Y = State.Y;
    Cleared.Altitude = State.Altitude;
    Cleared.Health = State.Health;
    Cleared.Fuel = State.Fuel;
    Cleared.Mode = State.Mode;
    for (int32* Field : {&Cleared.PitchCommand, &Cleared.Pitch,         &Cleared.BankCommand,    &Cleared.Roll,
                         &Cleared.SlideCommand, &Cleared.Slide,         &Cleared.YawRateCommand, &Cleared.YawRate,
                         &Cleared.Speed,        &Cleared.VerticalSpeed, &Cleared.SpeedDelta,     &Cleared.GroundSpeed,
                         &Cleared.VelocityX,    &Cleared.VelocityY,     &Cleared.StepDX,         &Cleared.StepDY,
                         &Cleared.RotorSpeed,   &Cleared.FlightTime,    &Cleared.ControlLockout, &Cleared.Reserved,
                         &Cleared.TurbPitch,    &Cleared.TurbSlide,     &Cleared.TurbYaw,        &Cleared.PrevPitchAvg,
                         &Cleared.PrevSlideAvg, &Cleared.PrevYawAvg,    &Cleared.PitchAvg,       &Cleared.SlideAvg,
                         &Cleared.YawAvg,       &Cleared.TurbTimer,     &Cleared.HeatAccumulator})
    {
        *Field = 0;
    }
    Cleared.RotorAtSpeed = false;
    Cleared.PitchRing = Cleared.SlideRing = Cleared.YawRing = FVertigyroTurbulenceRing{};

    // Everything else, the heading and the rotor angles among it, is as it was.
    EXPECT_EQ(HashFlightState(State), HashFlightState(Cleared));
    // The hash already covers these three; checked singly, they name the field that changed.
    EXPECT_EQ(State.Heading, Before.Heading);
    EXPECT_EQ(State.MainRotorAngle, Before.MainRotorAngle);
    EXPECT_EQ(State.RandomState, Before.RandomState);
}

TEST(VertigyroFlightState, HostileNumbersNeitherHangNorLeaveTheValueType)
{
    // Every field of a bad record or an extreme tuning drawn from the edges of its range; the
    // sanitizer build turns any undefined operation into a failure.
    const int32 Edges[] = {MIN_int32, MIN_int32 + 1, -FixedOne, -1, 0, 1, FixedOne, MAX_int32 - 1, MAX_int32};
    const float Steps[] = {
        Sixtieth, 0.0f, -1.0f, 1.0e9f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    const EVertigyroFlightMode Modes[] = {EVertigyroFlightMode::Landed, EVertigyroFlightMode::Flying,
                                          EVertigyroFlightMode::Crashing, EVertigyroFlightMode::Crashed};
    // A fixed seed makes all 400 trials repeat exactly, so a failure can be run again.
    FReferenceRand Pick{7};
    // One draw per value. The 9 is the length of Edges and has to change with it.
    const auto Edge = [&Pick, &Edges] { return Edges[Pick.Next() % 9]; };
    for (int32 Trial = 0; Trial < 400; ++Trial)
    {
        FVertigyroFlightState State = MakeFlying(FixedFromWhole(50));
        FVertigyroFlightParams& P = State.Params;
        // Overwrites parameters, motion, timers and periods alike. A new integer field is only
        // tested at its extremes once it is added here.
        for (int32* Field : {&P.MaxBank,
                             &P.MaxSlide,
                             &P.MaxPitch,
                             &P.PitchRate,
                             &P.YawAccel,
                             &P.RollRate,
                             &P.SlideResponse,
                             &P.ClimbRate,
                             &P.MaxLoad,
                             &P.MaxYawRate,
                             &P.FuelRate,
                             &P.MaxDamage,
                             &P.FuelCapacity,
                             &P.Seats,
                             &P.LandMaxPitch,
                             &P.LandMaxRoll,
                             &P.LandMaxSpeed,
                             &P.LandMaxClimb,
                             &P.MaxDescent,
                             &P.MinFireAltitude,
                             &P.MaxFireAltitude,
                             &P.CollisionDamage,
                             &State.X,
                             &State.Altitude,
                             &State.Y,
                             &State.Heading,
                             &State.PitchCommand,
                             &State.Pitch,
                             &State.BankCommand,
                             &State.Roll,
                             &State.SlideCommand,
                             &State.Slide,
                             &State.YawRateCommand,
                             &State.YawRate,
                             &State.Speed,
                             &State.VerticalSpeed,
                             &State.SpeedDelta,
                             &State.VelocityX,
                             &State.VelocityY,
                             &State.RotorSpeed,
                             &State.MainRotorAngle,
                             &State.TailRotorAngle,
                             &State.Health,
                             &State.Fuel,
                             &State.FlightTime,
                             &State.LoadPounds,
                             &State.Passengers,
                             &State.ControlLockout,
                             &State.PrevPitchAvg,
                             &State.PitchAvg,
                             &State.TurbTimer,
                             &State.TurbPeriod,
                             &State.ReferencePeriod,
                             &State.ChasePeriod,
                             &State.RotorVisualMultiplier,
                             &State.HeatAccumulator})
        {
            *Field = Edge();
        }
        // One edge value fills the whole ring, the worst case for the sum behind the average.
        State.PitchRing.fill(Edge());
        State.Mode = Modes[Pick.Next() % 4];
        State.EasyModel = Pick.Next() & 1;
        State.RandomState = static_cast<uint32>(Edge());

        FVertigyroFlightControls Controls;
        Controls.Collective = Edge();
        Controls.TurnStick = Edge();
        Controls.PitchStick = Edge();
        Controls.SlideStick = Edge();
        Controls.TurnLeft = Pick.Next() & 1;
        Controls.SlideRight = Pick.Next() & 1;
        FVertigyroGroundSample Ground;
        Ground.Terrain = Edge();
        Ground.Surface = Edge();
        Ground.HeightAboveFire = Edge();
        Ground.bLandable = Pick.Next() & 1;
        Ground.bWater = Pick.Next() & 1;

        FVertigyroFlightEvents Events;
        // Three steps, each with its own duration, so that what one step makes of the extremes
        // becomes the input of the next.
        for (int32 Repeat = 0; Repeat < 3; ++Repeat)
        {
            State.Step(Steps[Pick.Next() % 6], Controls, Ground, Events);
        }
        // Called in whatever mode the steps have left, so both calls also meet modes in which they
        // have nothing to do.
        State.ApplyCollisionDamage(Events);
        State.PushOutWhileCrashing(Edge(), Edge(), Events);
        // No exact result can be expected from such input; the mode must only remain one of the
        // four defined values.
        EXPECT_NE(std::find(std::begin(Modes), std::end(Modes), State.Mode), std::end(Modes));
    }
}
