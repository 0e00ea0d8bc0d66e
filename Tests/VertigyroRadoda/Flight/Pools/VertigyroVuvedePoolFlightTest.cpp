/*
 * Checks how shots are launched, moved and ended. A launch takes a free slot from the range of its
 * kind, normalises the direction and adds the craft's speed to the shot's own. AdvanceFrame then
 * gathers frame time in StepAccumulator, in 65536ths of a second, and flies whole steps of 3276,
 * about 0.05 s. Each step moves a shot by its speed and takes 3276 from its remaining life, so the
 * expected places and times below are counted in steps.
 */
#include "City/Effects/Particles/VertigyroEffectTypes.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "VuvedePoolTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace VertigyroVuvedePool;

// Missiles hold slots 0 to 9 and rounds 10 to 79. No frame is run between shots, so no slot comes
// free, and a full missile range must not take room from the rounds.
TEST(VertigyroVuvedePoolFlight, TenMissilesAndSeventyRoundsFlyInTheirOwnSlots)
{
    FVuvedePoolTestWorld Test;
    UVertigyroVuvedePoolComponent& Pool = *Test.Pool;
    ASSERT_NE(Pool.BulletMesh, nullptr);
    EXPECT_EQ(Pool.BulletMesh->GetName(), "VuvedeMachineGunTracers");
    for (int32 Shot = 0; Shot < MissileSlotCount; ++Shot)
    {
        ASSERT_TRUE(Pool.LaunchMissile(FVector(0.0, 0.0, 1000.0), FVector(1.0, 0.0, 0.0), 0));
        EXPECT_EQ(Pool.Projectiles[Shot].MeshIndex, Shot);
    }
    EXPECT_FALSE(Pool.LaunchMissile(FVector(0.0), FVector(1.0, 0.0, 0.0), 0)) << "an eleventh missile";
    for (int32 Shot = 0; Shot < RoundSlotCount; ++Shot)
    {
        ASSERT_TRUE(Pool.FireMachineGun(FVector(0.0), FVector(0.0, 1.0, 0.0), 0)) << Shot;
        EXPECT_EQ(Pool.Projectiles[MissileSlotCount + Shot].Kind, RoundKind);
        // Rounds share the tracer mesh, so they carry -1 where a missile carries the number of its
        // own mesh.
        EXPECT_EQ(Pool.Projectiles[MissileSlotCount + Shot].MeshIndex, -1);
    }
    EXPECT_FALSE(Pool.FireMachineGun(FVector(0.0), FVector(0.0, 1.0, 0.0), 0));
    EXPECT_EQ(Pool.CountActive(MissileKind), 10);
    EXPECT_EQ(Pool.CountActive(RoundKind), 70);
}

TEST(VertigyroVuvedePoolFlight, ShotsLeaveAtTheirSpeedAlongTheNormalisedDirection)
{
    struct FCase
    {
        bool bMissile;
        int32 CraftSpeed;
        FVector Direction;
        float ExpectedSpeed;
        FVector ExpectedDirection;
    };
    // The craft's speed is fixed point and counts 6.25 cm/s a unit: 40 units add 250 to 2812.5,
    // and minus a half takes 3.125 from 3750. A direction of zero length cannot be normalised, so
    // the shot leaves along +X.
    const FCase Cases[] = {
        {true, 0, FVector(0.0, 0.0, -2.0), 2812.5f, FVector(0.0, 0.0, -1.0)},
        {false, 0, FVector(3.0, 4.0, 0.0), 3750.0f, FVector(0.6, 0.8, 0.0)},
        {true, 40 * 65536, FVector(1.0, 0.0, 0.0), 3062.5f, FVector(1.0, 0.0, 0.0)},
        {false, -65536 / 2, FVector(0.0), 3746.875f, FVector(1.0, 0.0, 0.0)},
    };
    for (const FCase& Case : Cases)
    {
        FVuvedePoolTestWorld Test;
        const FVector Origin(10.0, 20.0, 30.0);
        ASSERT_TRUE(Case.bMissile ? Test.Pool->LaunchMissile(Origin, Case.Direction, Case.CraftSpeed)
                                  : Test.Pool->FireMachineGun(Origin, Case.Direction, Case.CraftSpeed));
        const FVertigyroVuvedeProjectile& Shot = Test.Pool->Projectiles[Case.bMissile ? 0 : MissileSlotCount];
        EXPECT_EQ(Shot.Speed, Case.ExpectedSpeed);
        EXPECT_TRUE(Shot.Direction.Equals(Case.ExpectedDirection, 1e-12)) << Shot.Direction.ToString();
        EXPECT_EQ(Shot.Location, Origin);
        EXPECT_EQ(Shot.LifeRemaining, 5 * 65536);
    }
}

TEST(VertigyroVuvedePoolFlight, TracerColoursRunFromSixteenToThirtyOneAndWrap)
{
    FVuvedePoolTestWorld Test;
    for (int32 Round = 0; Round < 17; ++Round)
    {
        ASSERT_TRUE(Test.Pool->FireMachineGun(FVector(0.0), FVector(1.0, 0.0, 0.0), 0));
        // Round 15 gets 31 and round 16 starts again at 16, which leaves 17 as the next colour.
        EXPECT_EQ(Test.Pool->Projectiles[MissileSlotCount + Round].ColorIndex, 16 + Round % 16) << Round;
    }
    EXPECT_EQ(Test.Pool->NextTracerColor, 17);
    Test.Pool->LaunchMissile(FVector(0.0), FVector(1.0, 0.0, 0.0), 0);
    EXPECT_EQ(Test.Pool->NextTracerColor, 17) << "missiles take no tracer colour";
}

TEST(VertigyroVuvedePoolFlight, FramesAreFlownInFixedStepsOfWhichEightAtMost)
{
    struct FCase
    {
        const char* Name;
        float FrameSeconds;
        int32 ExpectedSteps;
        int32 ExpectedAccumulator;
    };
    // Time is rounded to the nearest unit: 0.05 s is 3276.8, so 3277, which is one step with 1
    // left over. 0.6 s gives 39322, enough for twelve steps; eight are flown and the remainder is
    // thrown away, so a long stall is not caught up later. Times that are negative or not finite
    // count as nothing, and infinity does not even get the eight steps.
    const FCase Cases[] = {
        {"a 60th of a second", 1.0f / 60.0f, 0, 1092},
        {"a 20th of a second", 0.05f, 1, 1},
        {"a tenth of a second", 0.1f, 2, 2},
        {"0.6 s: eight steps and the rest dropped", 0.6f, 8, 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0, 0},
        {"backwards", -0.5f, 0, 0},
        {"for ever", std::numeric_limits<float>::infinity(), 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FVuvedePoolTestWorld Test;
        ASSERT_TRUE(Test.Pool->FireMachineGun(FVector(0.0, 0.0, 5000.0), FVector(1.0, 0.0, 0.0), 0));
        Test.Pool->AdvanceFrame(Case.FrameSeconds);
        const FVertigyroVuvedeProjectile& Round = Test.Pool->Projectiles[MissileSlotCount];
        EXPECT_DOUBLE_EQ(Round.Location.X, Case.ExpectedSteps * (3276.0 / 65536.0) * 3750.0);
        EXPECT_EQ(Round.LifeRemaining, 5 * 65536 - Case.ExpectedSteps * 3276);
        EXPECT_EQ(Test.Pool->StepAccumulator, Case.ExpectedAccumulator);
    }
}

TEST(VertigyroVuvedePoolFlight, AnIdlePoolKeepsNoTimeAndShotsEndAfterFiveSeconds)
{
    FVuvedePoolTestWorld Test(true);
    UVertigyroVuvedePoolComponent& Pool = *Test.Pool;
    Pool.StepAccumulator = 3000;
    Pool.AdvanceFrame(0.05f);
    // With nothing in flight the time left over is cleared; otherwise the next shot would take its
    // first step too early.
    EXPECT_EQ(Pool.StepAccumulator, 0) << "idle";

    // Puffs are compared with this count, so puffs already alive in the world do not matter.
    const int32 PuffsBefore = Test.Effects->CountLiveEffects(VertigyroPuffCategory);
    ASSERT_TRUE(Pool.LaunchMissile(FVector(0.0, 0.0, 5000.0), FVector(0.0, 1.0, 0.0), 0));
    EXPECT_EQ(Test.Effects->CountLiveEffects(VertigyroPuffCategory), PuffsBefore + 1) << "the launch puff";
    Pool.AdvanceFrame(0.05f);
    EXPECT_EQ(Test.Effects->CountLiveEffects(VertigyroPuffCategory), PuffsBefore + 2) << "the smoke trail";
    // 5 s is 100 steps and a little.
    for (int32 Step = 1; Step < 100; ++Step)
    {
        // Exactly one step each, as 3276/65536 is exact in a float. The 1 left over from the 0.05
        // s frame above never grows into an extra step.
        Pool.AdvanceFrame(3276.0f / 65536.0f);
    }
    EXPECT_TRUE(Pool.Projectiles[0].bActive);
    // 327680 - 327600 leaves 80, less than a step, so the missile is still alive after 100 steps
    // and the next one ends it.
    EXPECT_EQ(Pool.Projectiles[0].LifeRemaining, 5 * 65536 - 100 * 3276);
    Pool.AdvanceFrame(3276.0f / 65536.0f);
    EXPECT_FALSE(Pool.Projectiles[0].bActive);
}

TEST(VertigyroVuvedePoolFlight, TheWorldTicksThePool)
{
    FVuvedePoolTestWorld Test;
    ASSERT_TRUE(Test.Pool->FireMachineGun(FVector(0.0, 0.0, 5000.0), FVector(0.0, 0.0, 1.0), 0));
    Test.World.Tick(1, 0.1f);
    // Two steps from a frame of 0.1 s, about 374.9 cm. AdvanceFrame is not called here, so the
    // movement has to come through the world's own tick.
    EXPECT_DOUBLE_EQ(Test.Pool->Projectiles[MissileSlotCount].Location.Z, 5000.0 + 2.0 * 3276.0 / 65536.0 * 3750.0);
}
