/*
 * Checks how the hour of a day sequence becomes a night blend between 0 and 1, and how that blend
 * and the shading values reach a material parameter collection. The first test calls the curve
 * function directly; the others drive the subsystem in a test world by changing a setting, a
 * console value or the hour. A jump with SetTimeOfDayHours shows in the collection without a tick,
 * while changed settings and console values are picked up by the next tick. Tests that count
 * writes compare the collection's revision, so they hold the clock in static mode and tick first
 * until nothing more is written.
 */
#include "City/Environment/DayNightAlpha.h"
#include "Fixtures/Scopes/ScopedConsoleValue.h"
#include "VertigyroRadoda/City/Environment/DayNightTestWorld.h"

#include <gtest/gtest.h>

#include <string>

TEST(DayNightAlpha, FadesAfterSunsetAndSunrise)
{
    struct FCase
    {
        float Hour;
        float DayLength;
        float Fade;
        float Expected;
    };
    // Sunrise is 6 and sunset 18, and the blend starts to move at those hours, not before them. At
    // 18 it is still 0; at 18.25, t = 0.25 gives t * t * (3 - 2t) = 0.0625 * 2.5 = 0.15625; at 19
    // it is 1. Hour 36 wraps to 12. The last four rows pin the result for a zero or negative day
    // length or fade, so neither may be used as a divisor unguarded.
    for (const FCase& Case :
         {FCase{18.5f, 24.0f, 1.0f, 0.5f}, FCase{6.5f, 24.0f, 1.0f, 0.5f}, FCase{12.0f, 24.0f, 1.0f, 0.0f},
          FCase{0.0f, 24.0f, 1.0f, 1.0f}, FCase{18.0f, 24.0f, 1.0f, 0.0f}, FCase{19.0f, 24.0f, 1.0f, 1.0f},
          FCase{18.25f, 24.0f, 1.0f, 0.15625f}, FCase{36.0f, 24.0f, 1.0f, 0.0f}, FCase{6.0f, 24.0f, 1.0f, 1.0f},
          FCase{12.0f, 0.0f, 0.0f, 1.0f}, FCase{12.0f, 0.0f, 1.0f, 0.0f}, FCase{12.0f, -3.0f, 0.0f, 1.0f},
          FCase{20.0f, 24.0f, -1.0f, 1.0f}})
    {
        EXPECT_FLOAT_EQ(NightAlphaAt(Case.Hour, 6.0f, 18.0f, Case.Fade, Case.DayLength, true), Case.Expected)
            << "hour " << Case.Hour << ", day " << Case.DayLength << ", fade " << Case.Fade;
    }
    // Without the smoothstep the fade is linear.
    EXPECT_FLOAT_EQ(NightAlphaAt(18.25f, 6.0f, 18.0f, 1.0f, 24.0f, false), 0.25f);
}

TEST(VertigyroDayNightSubsystem, FollowsTheDaySequenceIntoTheCollection)
{
    FDayNightTestWorld Test;
    ASSERT_NE(Test.DayNight, nullptr);
    Test.World.Tick(1);
    // No tick follows this jump, so the getters and the collection below show that the call itself
    // updates them. Half past six is halfway through the fade, and a blend of 0.5 already counts
    // as night.
    Test.DayNight->SetTimeOfDayHours(18.5f);
    EXPECT_FLOAT_EQ(Test.DayNight->GetTimeOfDayHours(), 18.5f);
    EXPECT_FLOAT_EQ(Test.DayNight->GetNightAlpha(), 0.5f);
    EXPECT_TRUE(Test.DayNight->IsNight());
    EXPECT_TRUE(UVertigyroDayNightSubsystem::IsNightInWorld(Test.Sequence));
    EXPECT_FALSE(UVertigyroDayNightSubsystem::IsNightInWorld(nullptr));
    EXPECT_FLOAT_EQ(Test.ReadCollection("NightBlend"), 0.5f);
    EXPECT_FLOAT_EQ(Test.DayNight->GetDayLengthHours(), 24.0f);
    // The first tick wrote every parameter, the shading ones from their defaults.
    EXPECT_FLOAT_EQ(Test.ReadCollection("WaterDetailNormalScale"), 140.0f);
    EXPECT_FLOAT_EQ(Test.ReadCollection("WindowGlowNits"), 25.0f);
    EXPECT_FLOAT_EQ(Test.ReadCollection("LowPower"), 0.0f);
    // The seed is random, so just its range can be checked.
    const float Seed = Test.ReadCollection("WindowSeed");
    EXPECT_GE(Seed, 1.0f);
    EXPECT_LE(Seed, 1000.0f);
    // This reads the hour back from the sequence actor, which proves that the jump moved the
    // sequence and not merely the subsystem's own copy.
    float Hours = 0.0f;
    EXPECT_TRUE(Test.DayNight->ReadSequenceTimeOfDayHours(Hours));
    EXPECT_FLOAT_EQ(Hours, 18.5f);

    // The brightness setting multiplies the console value: 25 nits * 2 = 50.
    Test.Settings->EmissiveBrightness = 2.0f;
    Test.World.Tick(1);
    EXPECT_FLOAT_EQ(Test.ReadCollection("WindowGlowNits"), 50.0f);
}

TEST(VertigyroDayNightSubsystem, ClampsConsoleValuesAndWritesOnlyChanges)
{
    FDayNightTestWorld Test;
    // A running clock would change the night blend and with it the revision. Static mode and two
    // ticks give a steady state to count from.
    Test.Settings->TimeOfDayMode = EVertigyroTimeOfDayMode::Static;
    Test.World.Tick(2);
    // Each value lies outside its range on one side: 1.5 comes down to 1, 0.2 is raised to 1 and
    // -4 is raised to 0.
    const FScopedConsoleValue LitFraction("Vertigyro.NightWindows.LitFraction", "1.5");
    const FScopedConsoleValue NoiseScale("Vertigyro.Shading.WaterShoreEdgeNoiseScale", "0.2");
    const FScopedConsoleValue Nits("Vertigyro.NightWindows.Nits", "-4");
    Test.World.Tick(1);
    EXPECT_FLOAT_EQ(Test.ReadCollection("WindowLitFraction"), 1.0f);
    EXPECT_FLOAT_EQ(Test.ReadCollection("WaterShoreEdgeNoiseScale"), 1.0f);
    EXPECT_FLOAT_EQ(Test.ReadCollection("WindowGlowNits"), 0.0f);

    const uint32 Revision = Test.GetCollection()->GetRevision();
    Test.World.Tick(3);
    EXPECT_EQ(Test.GetCollection()->GetRevision(), Revision) << "a steady state writes nothing";
    {
        // The value differs from 0.02 by about 5e-9, which a float can still tell apart at this
        // size. The inner block ends this override before the next one begins.
        const FScopedConsoleValue TinyChange("Vertigyro.Shading.TreeSpecular", "0.020000005");
        Test.World.Tick(1);
        EXPECT_EQ(Test.GetCollection()->GetRevision(), Revision) << "a change below 1e-8 writes nothing";
    }
    const FScopedConsoleValue Change("Vertigyro.Shading.TreeSpecular", "0.03");
    Test.World.Tick(1);
    // One changed parameter costs one revision step; the unchanged ones are not written again.
    EXPECT_EQ(Test.GetCollection()->GetRevision(), Revision + 1);
    EXPECT_FLOAT_EQ(Test.ReadCollection("TreeSpecular"), 0.03f);
}

TEST(VertigyroDayNightSubsystem, AppliesSettingsOncePerChange)
{
    FDayNightTestWorld Test;
    Test.World.Tick(1);
    EXPECT_TRUE(Test.Sequence->bRunDayCycle);
    EXPECT_TRUE(Test.Sequence->IsPlaying());
    EXPECT_FLOAT_EQ(Test.Length->DayRealMinutes, 7.0f);

    // Dynamic to Static with the same minutes applies at once.
    Test.Settings->TimeOfDayMode = EVertigyroTimeOfDayMode::Static;
    Test.Settings->StaticTimeOfDayHours = 21.0f;
    Test.DayNight->ApplyTimeOfDaySettings();
    EXPECT_FALSE(Test.Sequence->bRunDayCycle);
    EXPECT_FALSE(Test.Sequence->IsPlaying());
    EXPECT_FLOAT_EQ(Test.Sequence->GetTimeOfDay(), 21.0f);
    EXPECT_TRUE(Test.DayNight->IsNight());
    // The five ticks would move a running clock past 21, so an unchanged hour proves that it
    // stands still.
    Test.World.Tick(5);
    EXPECT_FLOAT_EQ(Test.Sequence->GetTimeOfDay(), 21.0f);

    // Back to Dynamic; then a new static hour alone changes nothing.
    Test.Settings->TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
    // No explicit apply call is made here: the tick notices the changed mode by itself.
    Test.World.Tick(1);
    EXPECT_TRUE(Test.Sequence->IsPlaying());
    const float Running = Test.Sequence->GetTimeOfDay();
    // Had the new static hour been applied, the clock would jump back to 9 and fall below Running.
    Test.Settings->StaticTimeOfDayHours = 9.0f;
    Test.World.Tick(1);
    EXPECT_GT(Test.Sequence->GetTimeOfDay(), Running);
    EXPECT_LT(Test.Sequence->GetTimeOfDay(), 22.0f);

    // New minutes reach the length component, which recomputes its durations.
    Test.Settings->DayRealMinutes = 14.0f;
    Test.World.Tick(1);
    EXPECT_FLOAT_EQ(Test.Length->DayRealMinutes, 14.0f);
    EXPECT_NEAR(Test.Length->EffectiveDayMinutes, 14.0f, 1e-3f);
}

TEST(VertigyroDayNightSubsystem, JumpsClampToTheDayAndKeepTheMode)
{
    for (const EVertigyroTimeOfDayMode Mode : {EVertigyroTimeOfDayMode::Static, EVertigyroTimeOfDayMode::Dynamic})
    {
        // A fresh world for each mode keeps the first pass from influencing the second.
        FDayNightTestWorld Test;
        Test.Settings->TimeOfDayMode = Mode;
        Test.World.Tick(1);
        Test.DayNight->SetTimeOfDayHours(30.0f);
        // The hour is clamped, not wrapped: 30 gives 24 and not 6, and 24 itself is reported as 24
        // and not as 0.
        EXPECT_FLOAT_EQ(Test.DayNight->GetTimeOfDayHours(), 24.0f);
        const bool bStatic = Mode == EVertigyroTimeOfDayMode::Static;
        EXPECT_EQ(Test.Sequence->IsPlaying(), !bStatic);
        EXPECT_EQ(Test.Sequence->bRunDayCycle, !bStatic);
        Test.World.Tick(1);
        if (bStatic)
        {
            EXPECT_FLOAT_EQ(Test.DayNight->GetTimeOfDayHours(), 24.0f);
        }
        else
        {
            // It ran on from the end of the day into the next one.
            EXPECT_GT(Test.Sequence->GetTimeOfDay(), 0.0f);
            EXPECT_LT(Test.Sequence->GetTimeOfDay(), 0.1f);
        }
    }
}

TEST(VertigyroDayNightSubsystem, RerollsWindowsWhenNightBeginsAndAfterJumpsAtNight)
{
    FDayNightTestWorld Test;
    Test.Settings->TimeOfDayMode = EVertigyroTimeOfDayMode::Static;
    Test.Settings->StaticTimeOfDayHours = 12.0f;
    Test.World.Tick(2);
    UMaterialParameterCollectionInstance* const Collection = Test.GetCollection();
    uint32 Revision = Collection->GetRevision();
    // One more tick must leave the revision alone; otherwise the exact counts below would mean
    // nothing.
    Test.World.Tick(1);
    ASSERT_EQ(Collection->GetRevision(), Revision);

    // A jump by day writes only the night blend's change, no seed.
    Test.DayNight->SetTimeOfDayHours(13.0f);
    // Noon and 13:00 both have a blend of 0, so there is no change to write.
    EXPECT_EQ(Collection->GetRevision(), Revision);

    // Night begins: a seed and the night blend.
    Test.DayNight->SetTimeOfDayHours(22.0f);
    EXPECT_EQ(Collection->GetRevision(), Revision + 2);
    Revision = Collection->GetRevision();
    Test.World.Tick(2);
    EXPECT_EQ(Collection->GetRevision(), Revision);

    // A saved game restored at night rolls the windows again.
    Test.DayNight->SetTimeOfDayHours(23.0f);
    // The blend is 1 at 22 and at 23, so the new seed is the single write.
    EXPECT_EQ(Collection->GetRevision(), Revision + 1);
    Test.DayNight->RerollNightWindows();
    // Revision still holds the count from before the jump to 23, so this second reroll brings the
    // difference to 2.
    EXPECT_EQ(Collection->GetRevision(), Revision + 2);
}

TEST(VertigyroDayNightSubsystem, KeepsAJumpUntilADaySequenceExists)
{
    // Play has not begun in this world and it holds no sequence, so the jump has nothing to act on
    // yet.
    FTestWorld World(false);
    UVertigyroDayNightSubsystem* const DayNight = UVertigyroDayNightSubsystem::Get(World.World);
    ASSERT_NE(DayNight, nullptr);
    DayNight->SetTimeOfDayHours(20.0f);
    // Starting from -1 shows that a failed read still sets the output to 0.
    float Hours = -1.0f;
    EXPECT_FALSE(DayNight->ReadSequenceTimeOfDayHours(Hours));
    EXPECT_EQ(Hours, 0.0f);
    World.Tick(1);
    // The waiting jump is not reported as the current time: without a sequence the getters give
    // hour 0 and a day of 24 hours.
    EXPECT_FLOAT_EQ(DayNight->GetTimeOfDayHours(), 0.0f);
    EXPECT_FLOAT_EQ(DayNight->GetDayLengthHours(), 24.0f);

    ADaySequenceActor* const Sequence = World->SpawnActor<ADaySequenceActor>();
    World->BeginPlay();
    World.Tick(1);
    // The jump to 20 is applied once the sequence exists. The tolerance leaves room for the clock
    // to run on during the tick.
    EXPECT_NEAR(Sequence->GetTimeOfDay(), 20.0f, 0.01f);
    EXPECT_NEAR(DayNight->GetTimeOfDayHours(), 20.0f, 0.01f);
    EXPECT_FLOAT_EQ(DayNight->GetNightAlpha(), 1.0f);
}
