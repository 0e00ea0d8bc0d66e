/*
 * Pins the 16.16 fixed-point motion of a thrown canister: launch, timed steps, bounces and a
 * periodic wave helper. The launch sets up the heading, speed and timers, and later calls change
 * that same state, so the order of steps matters. Expected values are exact integers, which makes
 * a changed rounding or order of operations show up as a failure.
 */
#include "Flight/Rope/VertigyroFixedProjectile.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr int32 One = 65536;

// With no added speed the canister leaves at 50 * One, the base that turns 10 * One into 60 * One
// in the launch test.
FVertigyroFixedProjectile LaunchAlongX()
{
    FVertigyroFixedProjectile Canister;
    InitProjectile(Canister, FVector(2.0, 0.0, 0.0), 0);
    return Canister;
}
} // namespace

TEST(VertigyroFixedProjectileTest, LaunchNormalisesAndSaturatesTheSpeed)
{
    FVertigyroFixedProjectile Canister;
    InitProjectile(Canister, FVector(2.0, 0.0, 0.0), 10 * One);
    EXPECT_EQ(Canister.Direction, FIntVector(One, 0, 0));
    EXPECT_EQ(Canister.Speed, 60 * One);
    EXPECT_EQ(Canister.Fuse, 5 * One);
    EXPECT_EQ(Canister.PuffTimer, One / 2);
    EXPECT_EQ(Canister.bLanded, 0);

    // The base speed on top of the largest int32 would overflow, so the sum stays at the maximum.
    // A zero direction has no length to divide by and stays zero.
    InitProjectile(Canister, FVector::ZeroVector, std::numeric_limits<int32>::max());
    EXPECT_EQ(Canister.Direction, FIntVector(0, 0, 0));
    EXPECT_EQ(Canister.Speed, std::numeric_limits<int32>::max()) << "a replayed boost must not wrap negative";
}

// A second of flight: 1 % drag, gravity, the new heading and a trail puff; after the five-second
// fuse it lands and puffs gas, and when the thirty-second fuse runs out it is gone.
TEST(VertigyroFixedProjectileTest, FliesBurstsThenPuffsGasUntilTheSecondFuseRunsOut)
{
    FVertigyroFixedProjectile Canister = LaunchAlongX();
    FVertigyroProjectileStep Step = StepProjectile(Canister, One);
    EXPECT_EQ(Step.bAlive, 1);
    EXPECT_EQ(Step.bBurst, 0);
    EXPECT_EQ(Step.bTrailPuff, 1);
    EXPECT_EQ(Step.bGasPuff, 0);
    EXPECT_EQ(Canister.Fuse, 4 * One);
    EXPECT_EQ(Canister.PuffTimer, One / 2);
    // Drag leaves about 49.5 units of forward speed and gravity adds about 40 downward, giving a
    // length near 63.6 units. The displacement uses this new speed and heading: 4170828 * 50973 >>
    // 16 is 3244012.
    EXPECT_EQ(Canister.Speed, 4170828);
    EXPECT_EQ(Canister.Direction, FIntVector(50973, 0, -41190));
    EXPECT_EQ(Step.Displacement, FIntVector(3244012, 0, -2621406));

    for (int32 Second = 2; Second <= 4; ++Second)
    {
        EXPECT_EQ(StepProjectile(Canister, One).bBurst, 0);
    }
    Step = StepProjectile(Canister, One);
    EXPECT_EQ(Step.bBurst, 1);
    EXPECT_EQ(Step.bGasPuff, 1);
    EXPECT_EQ(Canister.bLanded, 1);
    EXPECT_EQ(Canister.Fuse, 30 * One);
    EXPECT_EQ(Canister.PuffTimer, 19660);

    for (int32 Second = 1; Second < 30; ++Second)
    {
        ASSERT_EQ(StepProjectile(Canister, One).bAlive, 1) << Second;
    }
    Step = StepProjectile(Canister, One);
    EXPECT_EQ(Step.bAlive, 0);
    EXPECT_EQ(Step.Displacement, FIntVector(0, 0, 0));
}

TEST(VertigyroFixedProjectileTest, ReflectionMirrorsTheHeadingAndLosesSpeed)
{
    struct FCase
    {
        const char* Name;
        FVector Normal;
        int32 Speed;
        FIntVector Direction;
        bool bStillFast;
    };
    // A bounce keeps 49676 / 65536 of the speed, about 0.758: 100 units become 75.8 and 26 become
    // 19.7, which no longer counts as fast. The normal's length doesn't matter.
    const FCase Cases[] = {
        {"off a wall", FVector(-3.0, 0.0, 0.0), 100 * One, FIntVector(-One, 0, 0), true},
        {"a degenerate normal counts as up", FVector::ZeroVector, 100 * One, FIntVector(One, 0, 0), true},
        {"too slow after the bounce", FVector(-1.0, 0.0, 0.0), 26 * One, FIntVector(-One, 0, 0), false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FVertigyroFixedProjectile Canister = LaunchAlongX();
        Canister.Speed = Case.Speed;
        EXPECT_EQ(ReflectProjectile(Canister, Case.Normal), Case.bStillFast);
        EXPECT_EQ(Canister.Direction, Case.Direction);
        EXPECT_EQ(Canister.Speed, static_cast<int32>((static_cast<int64>(Case.Speed) * 49676) >> 16));
    }
}

TEST(VertigyroFixedProjectileTest, TriangleWaveRunsFromTwentyDownAndWraps)
{
    // The wave repeats every 40 and depends on the distance from zero, so -1 gives 19 like 1
    // would. The smallest int32 leaves a remainder of -8, hence 20 - 8 = 12.
    const std::pair<int32, int32> Cases[] = {{0, 20},  {20, 0},  {39, -19},
                                             {40, 20}, {-1, 19}, {std::numeric_limits<int32>::min(), 12}};
    for (const auto& [A, Whole] : Cases)
    {
        EXPECT_EQ(TriangleWave40(A), Whole * One) << A;
    }
}
