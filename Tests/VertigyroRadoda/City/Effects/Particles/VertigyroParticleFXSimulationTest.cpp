/*
 * Checks how effects change over time: flashes release sparks, a type 12 effect throws out a
 * spiral and ends in a flash, ballistic effects fall, and water lands with a splash. Tests advance
 * the whole pool with UpdateEffects in chosen frame lengths, or one water slot with
 * StepWaterParticle, and read the slots in between. Ages and lives count 65536 units to the
 * second. The water tests also need a city actor for ground heights and tile classes; its files
 * are generated once and shared by the suite, while each test spawns its own actor.
 */
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"

#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "ParticlePoolTestWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
// Searches by category, while FindSlot searches by effect type: 8 means a puff to the first and a
// dot to the second. Both take the lowest matching slot.
const FVertigyroEffectSlot* FirstLive(const UVertigyroParticleFXComponent& Pool, int32 Category)
{
    for (const FVertigyroEffectSlot& Slot : Pool.Slots)
    {
        if (Slot.bLive != 0 && Slot.Category == Category)
        {
            return &Slot;
        }
    }
    return nullptr;
}

int32 FindSlot(const UVertigyroParticleFXComponent& Pool, uint8 EffectType)
{
    for (int32 Index = 0; Index < VertigyroEffectSlotCount; ++Index)
    {
        if (Pool.Slots[Index].bLive != 0 && Pool.Slots[Index].EffectType == EffectType)
        {
            return Index;
        }
    }
    return -1;
}
} // namespace

TEST(VertigyroParticleFXSimulationTest, FlashSizeStepsAreClampedToEight)
{
    FParticlePoolTestWorld Test;
    // The size is 25 cm doubled once per step. A step of 9 is clamped to 8, giving 25 * 256 =
    // 6400, and -4 is clamped to 0, giving 25. The fixed speed scales alike, from 0x140000 to
    // 0x14000000.
    ASSERT_TRUE(Test.Pool->SpawnCategory7Effect(FVector(0.0, 0.0, 500.0), 9, 1, 2, true));
    ASSERT_TRUE(Test.Pool->SpawnCategory7Effect(FVector(0.0), -4, 1, 2, false));
    const FVertigyroEffectSlot& Big = Test.Pool->Slots[0];
    EXPECT_FLOAT_EQ(Big.SizeCm, 6400.0f);
    EXPECT_EQ(Big.SpeedFixed, 0x14000000);
    EXPECT_EQ(Big.Location, FVector(0.0, 0.0, 300.0));
    EXPECT_EQ(Big.FlashFrame, -1);
    const FVertigyroEffectSlot& Small = Test.Pool->Slots[1];
    EXPECT_FLOAT_EQ(Small.SizeCm, 25.0f);
    EXPECT_EQ(Small.SpeedFixed, 0x140000);
}

TEST(VertigyroParticleFXSimulationTest, FlashReleasesItsSparksOnceAndDiesOnItsTenthUpdate)
{
    FParticlePoolTestWorld Test;
    ASSERT_TRUE(Test.Pool->SpawnCategory7Effect(FVector(0.0), 0, 0, 0, false));
    Test.Pool->UpdateEffects(0.01f);
    // Fifteen sparks of type 9 appear, fourteen of them in category 5: six along the axes and
    // eight along the diagonals. Category 5 still counts 14 after nine updates, which shows that
    // the release is not repeated.
    ASSERT_EQ(Test.CountLive(9), 15);
    // The sparks fly at 20 original units a second along the six axes and eight diagonals.
    const FVertigyroEffectSlot* Spark = nullptr;
    for (const FVertigyroEffectSlot& Slot : Test.Pool->Slots)
    {
        if (Slot.bLive != 0 && Slot.Category == 5)
        {
            Spark = &Slot;
            break;
        }
    }
    ASSERT_NE(Spark, nullptr);
    // 20 units of 6.25 cm make 125 cm/s, and the first spark in slot order flies along +x.
    EXPECT_NEAR(Spark->Velocity.X, 125.0, 1e-9);
    for (int32 Update = 2; Update <= 9; ++Update)
    {
        Test.Pool->UpdateEffects(0.01f);
        ASSERT_NE(FirstLive(*Test.Pool, 7), nullptr) << Update;
    }
    EXPECT_EQ(Test.Pool->CountLiveEffects(5), 14);
    Test.Pool->UpdateEffects(0.01f);
    EXPECT_EQ(FirstLive(*Test.Pool, 7), nullptr);
}

TEST(VertigyroParticleFXSimulationTest, SparkReleasingEffectSpiralsAtThreeAndAHalfSecondsAndEndsInAFlash)
{
    FParticlePoolTestWorld Test;
    const FVector Start(0.0, 0.0, 10000.0);
    ASSERT_TRUE(Test.Pool->SpawnTypedEffect(12, Start, FVector(0.0), 0.0f, 3, 3));
    // 34 updates of 0.1 s reach 3.4 s with no sparks; the next one reaches 3.5 s and releases all
    // 24 together.
    for (int32 Update = 0; Update < 34; ++Update)
    {
        Test.Pool->UpdateEffects(0.1f);
    }
    EXPECT_EQ(Test.CountLive(13), 0);
    Test.Pool->UpdateEffects(0.1f);
    ASSERT_EQ(Test.CountLive(13), 24);
    // Three horizontal directions in turn, eight sparks each.
    const FVector Directions[] = {{-0.5, -0.8660254037844385, 0.0}, {-0.5, 0.8660254037844385, 0.0}, {1.0, 0.0, 0.0}};
    int32 Spark = 0;
    // Slot order is taken as release order, so the spark's number modulo 3 gives its direction:
    // sparks 0, 3 and 6 all take the first one. The speed of 375 cm/s is 60 units of 6.25 cm.
    for (const FVertigyroEffectSlot& Slot : Test.Pool->Slots)
    {
        if (Slot.bLive == 0 || Slot.EffectType != 13)
        {
            continue;
        }
        const FVector Expected = Directions[Spark % 3] * 375.0;
        EXPECT_NEAR(Slot.Velocity.X, Expected.X, 1e-9) << Spark;
        EXPECT_NEAR(Slot.Velocity.Y, Expected.Y, 1e-9) << Spark;
        ++Spark;
    }
    // Brings the total to 49 updates, or 4.9 s, with the effect still alive. The fiftieth ends it.
    for (int32 Update = 35; Update < 49; ++Update)
    {
        Test.Pool->UpdateEffects(0.1f);
    }
    EXPECT_EQ(Test.CountLive(12), 1);
    EXPECT_EQ(FirstLive(*Test.Pool, 7), nullptr);
    Test.Pool->UpdateEffects(0.1f);
    EXPECT_EQ(Test.CountLive(12), 0);
    const FVertigyroEffectSlot* Flash = FirstLive(*Test.Pool, 7);
    ASSERT_NE(Flash, nullptr);
    EXPECT_FLOAT_EQ(Flash->SizeCm, 200.0f);
    // The tile followed the fall.
    EXPECT_EQ(FIntPoint(Flash->TileX, Flash->TileY), FIntPoint(0, 0));
    // Lowered from where the effect fell to.
    EXPECT_LT(Flash->Location.Z, Start.Z - 200.0);
}

TEST(VertigyroParticleFXSimulationTest, BallisticEffectsFallAndPuffsRiseAtTheirOwnSpeed)
{
    FParticlePoolTestWorld Test;
    ASSERT_TRUE(Test.Pool->SpawnTypedEffect(3, FVector(0.0), FVector(400.0, 0.0, 0.0), 0.0f, -1, -1));
    Test.Pool->SpawnDirectionalEffect(FVector(0.0), FVector(0.0), 0.0f, FLinearColor::White, 1.0f, -100.0f);
    const int32 Shape = FindSlot(*Test.Pool, 3);
    const int32 Dot = FindSlot(*Test.Pool, 8);
    // Copied by value, because the update below changes the slot and the old position and speed
    // are needed to check the rise.
    const FVertigyroEffectSlot Puff = *FirstLive(*Test.Pool, 8);
    Test.Pool->UpdateEffects(0.5f);
    const FVertigyroEffectSlot& Moved = Test.Pool->Slots[Shape];
    // Gravity first, then the move: 250 cm/s^2 for half a second.
    EXPECT_DOUBLE_EQ(Moved.Velocity.Z, -125.0);
    // The new speed is used for the whole frame: -125 * 0.5 = -62.5. Moving before applying
    // gravity would leave the height at 0.
    EXPECT_DOUBLE_EQ(Moved.Location.Z, -62.5);
    EXPECT_DOUBLE_EQ(Moved.Location.X, 200.0);
    EXPECT_EQ(Moved.AgeFixed, 32768);
    EXPECT_DOUBLE_EQ(Test.Pool->Slots[Dot].Velocity.Z, -50.0);
    const FVertigyroEffectSlot& Risen = *FirstLive(*Test.Pool, 8);
    EXPECT_DOUBLE_EQ(Risen.Location.Z, Puff.Location.Z + 0.5 * Puff.Velocity.Z);
    // A frame too short to count still ages the pool by one unit.
    Test.Pool->UpdateEffects(0.0f);
    EXPECT_EQ(Moved.AgeFixed, 32769);
}

class VertigyroParticleFXWaterTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Folder.emplace();
        CityPath = WriteFixtureCity(Folder->File("Original"));
    }
    static void TearDownTestSuite() { Folder.reset(); }

    VertigyroParticleFXWaterTest()
    {
        City = SpawnRebuiltCityActor(*Test.World.World, CityPath, Folder->File("Original"));
    }

    // The first tile, scanning from (StartX, StartY) along x, whose class is (or is not) water.
    FIntPoint FindTile(int32 StartX, int32 StartY, bool bWater) const
    {
        for (int32 X = StartX; X < 128; ++X)
        {
            // Classes below 10 are water. The map holds rows of 128 tiles, so the index is X + 128
            // * Y. Only the row StartY is searched, and (-1, -1) means it had no match.
            if ((City->TileClassMap[X + 128 * StartY] < 10) == bWater)
            {
                return FIntPoint(X, StartY);
            }
        }
        return FIntPoint(-1, -1);
    }

    // Water thrown straight down from 150 cm over the tile's centre, stepped until it lands.
    FVertigyroWaterLanding PourOnto(const FIntPoint& Tile)
    {
        const double T = City->TileSize;
        // Tile (64, 64) has a corner at the world origin, and rows run against engine y. With 400
        // cm tiles, (10, 60) would have its centre at x = (10.5 - 64) * 400 = -21400 and y = (64 -
        // 60.5) * 400 = 1400.
        const FVector Centre((Tile.X + 0.5) * T - 64.0 * T, 64.0 * T - (Tile.Y + 0.5) * T, 0.0);
        float Ground = 0.0f;
        uint8 Class = 0;
        EXPECT_TRUE(City->SampleGroundAtLocation(Centre, Ground, Class));
        EXPECT_TRUE(Test.Pool->SpawnTypedEffect(5, Centre + FVector(0.0, 0.0, Ground + 150.0),
                                                FVector(0.0, 0.0, -500.0), 0.0f, -1, -1));
        const int32 Index = FindSlot(*Test.Pool, 5);
        FVertigyroWaterLanding Landing;
        // The splash takes the slot the water leaves.
        for (int32 Step = 0; Step < 100 && !Landing.bLanded; ++Step)
        {
            Landing = Test.Pool->StepWaterParticle(Index);
        }
        EXPECT_FALSE(Test.Pool->StepWaterParticle(Index).bLanded);
        return Landing;
    }

    uint8 PuffKindAt(const FVector& Point) const
    {
        for (const FVertigyroEffectSlot& Slot : Test.Pool->Slots)
        {
            if (Slot.bLive != 0 && Slot.Category == 8 && Slot.Location == Point)
            {
                return Slot.BurstKind;
            }
        }
        return 255;
    }

    static inline std::optional<FTemporaryFolder> Folder;
    static inline std::string CityPath;
    FParticlePoolTestWorld Test;
    AUrbanexCityActor* City = nullptr;
};

TEST_F(VertigyroParticleFXWaterTest, LandingWaterSplashesAndDousesOnlyOnLand)
{
    struct FCase
    {
        const char* Name;
        FIntPoint Tile;
        bool bDouse;
        uint8 BurstKind;
        uint8 SoundSlot;
    };
    // On land most of its five seconds are left: the strong splash.
    const FCase Cases[] = {{"sea", FindTile(40, 120, true), false, 8, 15},
                           {"land", FindTile(10, 60, false), true, 9, 10}};
    // The owner hears of every landing, to douse cars and stir people.
    std::vector<FVertigyroWaterLanding> Told;
    Test.Pool->OnWaterLanded.AddLambda([&Told](const FVertigyroWaterLanding& Heard) { Told.push_back(Heard); });
    for (const FCase& Case : Cases)
    {
        ASSERT_NE(Case.Tile.X, -1) << Case.Name;
        Told.clear();
        const FVertigyroWaterLanding Landing = PourOnto(Case.Tile);
        ASSERT_EQ(Told.size(), 1u) << Case.Name;
        EXPECT_EQ(Told[0].Point, Landing.Point) << Case.Name;
        EXPECT_EQ(Told[0].Hit.bDouse, Case.bDouse) << Case.Name;
        EXPECT_EQ(Told[0].Hit.Strength, Landing.Hit.Strength) << Case.Name;
        ASSERT_TRUE(Landing.bLanded) << Case.Name;
        EXPECT_EQ(Landing.Tile, Case.Tile) << Case.Name;
        EXPECT_EQ(Landing.Hit.bDouse, Case.bDouse) << Case.Name;
        EXPECT_EQ(Landing.Hit.Strength == 0, !Case.bDouse) << Case.Name;
        EXPECT_EQ(Landing.Hit.BurstKind, Case.BurstKind) << Case.Name;
        EXPECT_EQ(Landing.Hit.SoundSlot, Case.SoundSlot) << Case.Name;
        EXPECT_EQ(PuffKindAt(Landing.Point), Case.BurstKind) << Case.Name;
        // The water slot must be free by now, which also lets PourOnto find the next drop by its
        // type alone.
        EXPECT_EQ(Test.CountLive(5), 0) << Case.Name;
    }
}

TEST_F(VertigyroParticleFXWaterTest, WaterStepsOnlyInWholeTwentiethsOfASecond)
{
    const double T = City->TileSize;
    const FVector High((10.5) * T - 64.0 * T, 64.0 * T - 60.5 * T, 50000.0);
    ASSERT_TRUE(Test.Pool->SpawnTypedEffect(6, High, FVector(100.0, 0.0, 0.0), 0.0f, -1, -1));
    const int32 Index = FindSlot(*Test.Pool, 6);
    // 3275 units wait; the 3276th makes one step.
    Test.Pool->UpdateEffects(3275.0f / 65536.0f);
    EXPECT_EQ(Test.Pool->Slots[Index].Location, High);
    EXPECT_EQ(Test.Pool->Slots[Index].LifeFixed, 5 << 16);
    Test.Pool->UpdateEffects(1.0f / 65536.0f);
    // The step uses up the saved time, and life drops by the whole 3276 units although this last
    // frame was a single unit long.
    EXPECT_EQ(Test.Pool->Slots[Index].WaterStepFixed, 0);
    EXPECT_EQ(Test.Pool->Slots[Index].LifeFixed, (5 << 16) - 3276);
    EXPECT_GT(Test.Pool->Slots[Index].Location.X, High.X);
    EXPECT_LT(Test.Pool->Slots[Index].Velocity.Z, 0.0);
}
