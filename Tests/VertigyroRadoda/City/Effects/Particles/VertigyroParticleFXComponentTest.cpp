/*
 * Checks the pool's spawning side: what each spawn call writes into its slot, how many effects a
 * category holds, how counters pick colours and shapes, and how spawns are recorded and replayed.
 * The tests spawn into a fresh world and read the slots directly without advancing time, so
 * nothing dies between a spawn and its check. Effect type and category are separate numbers: type
 * 8 is a dot, while category 8 holds the puffs that typed effects can leave beside themselves.
 * Recording goes through global state, which a scope object switches on and off.
 */
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"

#include "Replay/Hooks/VertigyroReplayEffectSpawn.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"

#include "ParticlePoolTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// Returns the slots in pool order. The pointers refer into the pool itself, so they show later
// changes and must not outlive it. Taking back() as the newest effect holds while no earlier slot
// has been freed.
std::vector<const FVertigyroEffectSlot*> LiveSlots(const UVertigyroParticleFXComponent& Pool, uint8 EffectType)
{
    std::vector<const FVertigyroEffectSlot*> Found;
    for (const FVertigyroEffectSlot& Slot : Pool.Slots)
    {
        if (Slot.bLive != 0 && Slot.EffectType == EffectType)
        {
            Found.push_back(&Slot);
        }
    }
    return Found;
}

// Global because RecordInto is a plain function with no state of its own. It stays readable after
// a recording ends and is emptied when the next one starts.
std::vector<std::pair<std::string, FVertigyroReplayEffectSpawn>> GRecorded;

void RecordInto(const std::string& Id, const FVertigyroReplayEffectSpawn& Spawn)
{
    GRecorded.emplace_back(Id, Spawn);
}

// Records spawns for the scope, as a take would.
struct FScopedRecording
{
    FScopedRecording()
    {
        GRecorded.clear();
        GVertigyroReplayRecording = true;
        SetReplayEffectSpawnHook(&RecordInto);
    }
    ~FScopedRecording()
    {
        GVertigyroReplayRecording = false;
        SetReplayEffectSpawnHook(nullptr);
    }
};

// A capture that fails counts as a difference, so two pools that both fail to save do not pass as
// equal.
bool SameSlots(const UVertigyroParticleFXComponent& A, const UVertigyroParticleFXComponent& B)
{
    std::vector<uint8> First;
    std::vector<uint8> Second;
    return A.CaptureState(First) && B.CaptureState(Second) && First == Second;
}
} // namespace

TEST(VertigyroParticleFXComponentTest, CategoriesRefuseBeyondTheirCaps)
{
    FParticlePoolTestWorld Test;
    UVertigyroParticleFXComponent& Pool = *Test.Pool;
    for (int32 Index = 0; Index < 10; ++Index)
    {
        EXPECT_TRUE(Pool.SpawnTypedEffect(1, FVector(0.0), FVector(0.0), 0.0f, -1, -1));
    }
    EXPECT_FALSE(Pool.SpawnTypedEffect(1, FVector(0.0), FVector(0.0), 0.0f, -1, -1));
    EXPECT_EQ(Pool.CountLiveEffects(0), 10);
    // Each smoke effect left its puff; the refused one left none.
    EXPECT_EQ(Pool.CountLiveEffects(8), 10);

    // Directional dots go into category 4, which holds 300. One spawn more than fits must leave
    // the count at 300 and put nothing into category 9.
    for (int32 Index = 0; Index < 301; ++Index)
    {
        Pool.SpawnDirectionalEffect(FVector(0.0), FVector(0.0, 0.0, 100.0), 0.0f, FLinearColor::White, 1.0f, 0.0f);
    }
    EXPECT_EQ(Pool.CountLiveEffects(4), 300);
    EXPECT_EQ(Pool.CountLiveEffects(9), 0);

    // Types the saved record cannot carry take no slot, so a saved pool always restores.
    const uint8 Unknown[] = {0, 15, 255};
    for (const uint8 Type : Unknown)
    {
        EXPECT_FALSE(Pool.SpawnTypedEffect(Type, FVector(0.0), FVector(0.0), 0.0f, -1, -1)) << int32(Type);
    }
    EXPECT_EQ(Pool.CountLiveEffects(5), 0);
}

TEST(VertigyroParticleFXComponentTest, CountersPickColoursAndShapesInTurn)
{
    FParticlePoolTestWorld Test;
    UVertigyroParticleFXComponent& Pool = *Test.Pool;
    // Types 2 and 14 share the fire counter: 16 to 31, then 16 again.
    for (int32 Index = 0; Index < 17; ++Index)
    {
        const uint8 Type = Index % 2 == 0 ? 2 : 14;
        ASSERT_TRUE(Pool.SpawnTypedEffect(Type, FVector(0.0), FVector(100.0, 0.0, 0.0), 0.0f, 0, 0));
        // The last category 5 slot in pool order is taken as the newest, which holds because this
        // test frees none. Puffs spawned alongside sit in category 8 and are passed over.
        const FVertigyroEffectSlot* Newest = nullptr;
        for (const FVertigyroEffectSlot& Slot : Pool.Slots)
        {
            if (Slot.bLive != 0 && Slot.Category == 5)
            {
                Newest = &Slot;
            }
        }
        ASSERT_NE(Newest, nullptr);
        // Index 0 expects 16 and index 15 expects 31; index 16 is the wrap back to 16, where 16 +
        // Index would give 32.
        EXPECT_EQ(Newest->Color, Index == 16 ? 16 : 16 + Index) << Index;
        EXPECT_EQ(Newest->Colors[2], Newest->Color);
    }

    // The shape counter has a cycle of three, so the fourth spawn repeats the first key.
    const int32 Shapes[] = {329, 330, 331, 329};
    for (const int32 Shape : Shapes)
    {
        Pool.SpawnTypedEffect(4, FVector(0.0), FVector(0.0), 0.0f, 0, 0);
        EXPECT_EQ(LiveSlots(Pool, 4).back()->PrimitiveKey, Shape);
    }

    const uint8 Sparks[] = {115, 123, 112, 234, 115};
    for (const uint8 Spark : Sparks)
    {
        Pool.SpawnTypedEffect(13, FVector(0.0), FVector(0.0), 0.0f, 0, 0);
        EXPECT_EQ(LiveSlots(Pool, 13).back()->Colors[3], Spark);
    }
}

TEST(VertigyroParticleFXComponentTest, TypedEffectTakesTheGivenTileOrTheOneUnderIt)
{
    FParticlePoolTestWorld Test;
    UVertigyroParticleFXComponent& Pool = *Test.Pool;
    // With tiles 400 cm wide, 1000 / 400 = 2.5 gives tile 2 and -50 / 400 = -0.125 gives tile -1,
    // so the division is floored; truncation would give 0 for y.
    const FVector Location(1000.0, -50.0, 30.0);
    // One coordinate of -1 is enough to have both derived from the location: the 5 is not kept.
    ASSERT_TRUE(Pool.SpawnTypedEffect(3, Location, FVector(0.0), 0.0f, 5, -1));
    ASSERT_TRUE(Pool.SpawnTypedEffect(11, Location, FVector(0.0), 0.0f, 5, 7));
    const FVertigyroEffectSlot& Derived = *LiveSlots(Pool, 3).front();
    const FVertigyroEffectSlot& Given = *LiveSlots(Pool, 11).front();
    EXPECT_EQ(FIntPoint(Derived.TileX, Derived.TileY), FIntPoint(2, -1));
    EXPECT_EQ(FIntPoint(Given.TileX, Given.TileY), FIntPoint(5, 7));
    // Far out of range still names a tile rather than wrapping.
    EXPECT_EQ(GetEffectTileAt(FVector(1e300, -1e300, 0.0)), FIntPoint(MAX_int32, MIN_int32));
    EXPECT_EQ(GetEffectTileAt(FVector(std::nan(""), 399.9, 0.0)), FIntPoint(0, 0));
}

TEST(VertigyroParticleFXComponentTest, TypedEffectFillsItsSlotAndLeavesItsPuffAhead)
{
    FParticlePoolTestWorld Test;
    UVertigyroParticleFXComponent& Pool = *Test.Pool;
    // 62.5 cm/s is 10 original units a second.
    ASSERT_TRUE(Pool.SpawnTypedEffect(4, FVector(0.0), FVector(0.0, 0.0, 62.5), 0.0f, 1, 1));
    const FVertigyroEffectSlot& Debris = *LiveSlots(Pool, 4).front();
    // Speeds, directions and lives are held in 16.16 fixed point: 62.5 / 6.25 = 10 units becomes
    // 10 << 16, and a direction component of 1 becomes 65536.
    EXPECT_EQ(Debris.SpeedFixed, 10 << 16);
    EXPECT_EQ(Debris.FixedDirection, FIntVector(0, 0, 65536));
    EXPECT_EQ(Debris.LifeFixed, 30 << 16);
    // A size of 0 in the spawn call leaves the choice to the pool, here 3 units of 6.25 cm.
    EXPECT_FLOAT_EQ(Debris.SizeCm, 18.75f);
    EXPECT_TRUE(Debris.bGravity);
    EXPECT_FALSE(Debris.bTrail);
    // Faster than 3.0 units a second: the debris puff is kind 1, one step along the motion.
    const FVertigyroEffectSlot* Puff = nullptr;
    for (const FVertigyroEffectSlot& Slot : Pool.Slots)
    {
        Puff = Slot.bLive != 0 && Slot.Category == 8 ? &Slot : Puff;
    }
    ASSERT_NE(Puff, nullptr);
    EXPECT_EQ(Puff->BurstKind, 1);
    EXPECT_EQ(Puff->Location, FVector(0.0, 0.0, 62.5));
    EXPECT_EQ(Puff->Velocity, FVector(0.0, 0.0, 25 * 6.25));
    EXPECT_EQ(Puff->LifeFixed, 2 << 16);

    // Dots and type 7 leave no puff.
    const int32 Puffs = Pool.CountLiveEffects(8);
    Pool.SpawnTypedEffect(7, FVector(0.0), FVector(1.0, 0.0, 0.0), 0.0f, 0, 0);
    Pool.SpawnTypedEffect(8, FVector(0.0), FVector(1.0, 0.0, 0.0), 0.0f, 0, 0);
    EXPECT_EQ(Pool.CountLiveEffects(8), Puffs);
}

TEST(VertigyroParticleFXComponentTest, BurstsSpreadTheirDotsRoundTheCircle)
{
    struct FCase
    {
        int32 Count;
        int32 Dots;
        double StepDegrees;
    };
    // At 40 the dots are capped at 32 but keep the 360 / 40 = 9 degree step, so the last one sits
    // at 31 * 9 = 279 degrees and the rest of the circle stays empty. Zero and negative counts
    // still give one dot, at angle 0.
    const FCase Cases[] = {{4, 4, 90.0}, {40, 32, 9.0}, {0, 1, 0.0}, {-3, 1, 0.0}};
    for (const FCase& Case : Cases)
    {
        FParticlePoolTestWorld Test;
        Test.Pool->SpawnBurstEffect(FVector(0.0), Case.Count, 100.0f, 50.0f, 10.0f, FLinearColor(0.1f, 0.2f, 0.9f),
                                    2.0f, -200.0f);
        const std::vector<const FVertigyroEffectSlot*> Dots = LiveSlots(*Test.Pool, 8);
        ASSERT_EQ(static_cast<int32>(Dots.size()), Case.Dots) << Case.Count;
        for (std::size_t Index = 0; Index < Dots.size(); ++Index)
        {
            const FVertigyroEffectSlot& Dot = *Dots[Index];
            const double Angle = Index * Case.StepDegrees * std::numbers::pi / 180.0;
            EXPECT_NEAR(Dot.Velocity.X, 100.0 * std::cos(Angle), 1e-3) << Case.Count << " " << Index;
            EXPECT_NEAR(Dot.Velocity.Y, 100.0 * std::sin(Angle), 1e-3) << Case.Count << " " << Index;
            EXPECT_EQ(Dot.Velocity.Z, 50.0);
            EXPECT_EQ(Dot.LifeFixed, 2 << 16);
            EXPECT_FLOAT_EQ(Dot.SizeCm, 10.0f);
            EXPECT_EQ(Dot.Color, 9);
            EXPECT_TRUE(Dot.bGravity);
            EXPECT_FLOAT_EQ(Dot.GravityCmPerSec2, -200.0f);
        }
    }
}

TEST(VertigyroParticleFXComponentTest, DirectionalDotsTakeTheirColourFromTheGivenOne)
{
    struct FCase
    {
        FLinearColor Color;
        uint8 Index;
    };
    // The largest component decides the index: blue gives 9, red 123 and green 115.
    const FCase Cases[] = {{FLinearColor(0.1f, 0.5f, 0.9f), 9},
                           {FLinearColor(0.9f, 0.5f, 0.1f), 123},
                           {FLinearColor(0.5f, 0.9f, 0.1f), 115}};
    FParticlePoolTestWorld Test;
    for (const FCase& Case : Cases)
    {
        // A size of 0 falls back to 20 cm, and a gravity as small as 0.005 counts as none.
        Test.Pool->SpawnDirectionalEffect(FVector(0.0), FVector(0.0), 0.0f, Case.Color, 1.0f, 0.005f);
        const FVertigyroEffectSlot& Dot = *LiveSlots(*Test.Pool, 8).back();
        EXPECT_EQ(Dot.Colors[0], Case.Index);
        EXPECT_FLOAT_EQ(Dot.SizeCm, 20.0f);
        EXPECT_FALSE(Dot.bGravity);
    }
}

TEST(VertigyroParticleFXComponentTest, StableIdNamesTheOwnerActor)
{
    FParticlePoolTestWorld First("HelicopterA");
    FActorSpawnParameters Parameters;
    Parameters.Name = "HelicopterB";
    AActor* const Other = First.World->SpawnActor<AActor>(Parameters);
    // Second is not registered and Loose has no owner. The id needs names alone, with "None"
    // standing where the actor's name would be.
    UVertigyroParticleFXComponent* const Second = NewObject<UVertigyroParticleFXComponent>(Other, "Effects");
    UVertigyroParticleFXComponent* const Loose = NewObject<UVertigyroParticleFXComponent>(nullptr, "LooseEffects");

    EXPECT_EQ(First.Pool->GetStableId(), "HelicopterA.Effects");
    EXPECT_EQ(Second->GetStableId(), "HelicopterB.Effects");
    EXPECT_EQ(Loose->GetStableId(), "None.LooseEffects");
    Loose->ConditionalBeginDestroy();
}

TEST(VertigyroParticleFXComponentTest, ReplayGetsOnlyTheOutermostSpawnAndRebuildsThePool)
{
    FParticlePoolTestWorld Test;
    {
        const FScopedRecording Recording;
        Test.Pool->SpawnPointEffect(FVector(10.0, 20.0, 30.0), 3, 4);
        Test.Pool->SpawnBurstEffect(FVector(0.0), 5, 300.0f, 100.0f, 12.0f, FLinearColor(1.0f, 0.5f, 0.2f, 0.5f), 1.2f,
                                    -200.0f);
        Test.Pool->SpawnCategory7Effect(FVector(0.0), 2, -1, -1, true);
        Test.Pool->SpawnTypedEffect(6, FVector(1.0), FVector(0.0, 0.0, -500.0), 0.0f, -1, -1);
        // A full category takes no slot and records nothing.
        for (int32 Index = 0; Index < 3; ++Index)
        {
            // Type 11 fits twice, so the third call is refused. Point, burst, flash, type 6 and
            // two of these make the six records.
            Test.Pool->SpawnTypedEffect(11, FVector(0.0), FVector(0.0), 0.0f, -1, -1);
        }
    }
    ASSERT_EQ(GRecorded.size(), 6u);
    const uint8 Forms[] = {3, 5, 2, 0, 0, 0};
    for (std::size_t Index = 0; Index < GRecorded.size(); ++Index)
    {
        EXPECT_EQ(GRecorded[Index].first, "Helicopter.Effects");
        EXPECT_EQ(GRecorded[Index].second.Form, Forms[Index]);
    }
    EXPECT_EQ(GRecorded[0].second.IntB, 3);
    EXPECT_EQ(GRecorded[1].second.IntA, 5);
    // The point record carries its first tile number in IntB; a burst is given no tile and carries
    // -1.
    EXPECT_EQ(GRecorded[1].second.IntB, -1);
    EXPECT_EQ(GRecorded[2].second.FlagByte, 1);
    EXPECT_EQ(GRecorded[3].second.Direction[2], -500.0f);

    // Played back into a fresh pool with the same random draws, the pool comes out the same.
    FParticlePoolTestWorld Review;
    FParticlePoolTestWorld Original;
    // Spawning draws random numbers, so both pools must start from the same seed. The second
    // RandInit rewinds the sequence before playback; without it the captured states could differ.
    FMath::RandInit(7);
    Original.Pool->SpawnPointEffect(FVector(10.0, 20.0, 30.0), 3, 4);
    Original.Pool->SpawnBurstEffect(FVector(0.0), 5, 300.0f, 100.0f, 12.0f, FLinearColor(1.0f, 0.5f, 0.2f, 0.5f), 1.2f,
                                    -200.0f);
    FMath::RandInit(7);
    for (std::size_t Index = 0; Index < 2; ++Index)
    {
        EXPECT_TRUE(Review.Pool->ReplayEffectSpawn(GRecorded[Index].second));
    }
    EXPECT_TRUE(SameSlots(*Original.Pool, *Review.Pool));
    FVertigyroReplayEffectSpawn TearGas;
    TearGas.Form = 6;
    EXPECT_FALSE(Review.Pool->ReplayEffectSpawn(TearGas));
}

TEST(VertigyroParticleFXComponentTest, WaterDropLimit)
{
    // Both conditions are strict. A first argument of 125 already fails, and a second argument of
    // 18350080 fails even when the first is 0, while one more than that passes.
    EXPECT_TRUE(IsBelowWaterDropLimit(124.9f, 18350081));
    EXPECT_FALSE(IsBelowWaterDropLimit(125.0f, 18350081));
    EXPECT_FALSE(IsBelowWaterDropLimit(0.0f, 18350080));
}
