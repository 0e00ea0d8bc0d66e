/*
 * Checks that the effect pool can be saved to a flat byte record and restored from it. FillPool
 * puts several kinds of effect into a pool and ages them, and Capture turns the pool into bytes.
 * The tests then compare bytes with live fields, restore them into a second pool, or damage them
 * first. A refused record has to leave the target pool byte for byte as it was. Offsets are
 * written out by hand here, so a change of record layout must be made in these tests too.
 */
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"

#include "ParticlePoolTestWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
// The header plus one fixed-size entry for each of the 567 slots: 18 + 567 * 111 = 62955. Unused
// slots take up space as well, so the size does not depend on how many effects are live.
constexpr std::size_t RecordSize = 62955;
constexpr std::size_t HeaderSize = 18;
constexpr std::size_t SlotSize = 111;

void FillPool(UVertigyroParticleFXComponent& Pool)
{
    Pool.SpawnPointEffect(FVector(100.0, -200.0, 300.0), 4, 5);
    Pool.SpawnTypedEffect(6, FVector(0.0, 0.0, 1000.0), FVector(300.0, 0.0, -100.0), 0.0f, -1, -1);
    Pool.SpawnTypedEffect(13, FVector(0.0), FVector(1.0, 2.0, 3.0), 0.0f, -1, -1);
    Pool.SpawnBurstEffect(FVector(0.0), 6, 100.0f, 20.0f, 8.0f, FLinearColor::White, 1.0f, -50.0f);
    // Ages the effects, so the record has to carry state from the middle of their lives and not
    // just spawn values.
    Pool.UpdateEffects(0.3f);
}

std::vector<uint8> Capture(const UVertigyroParticleFXComponent& Pool)
{
    std::vector<uint8> Bytes;
    EXPECT_TRUE(Pool.CaptureState(Bytes));
    return Bytes;
}
} // namespace

TEST(VertigyroParticleFXStateTest, RecordRoundTripsThePool)
{
    FParticlePoolTestWorld Source;
    FillPool(*Source.Pool);
    const std::vector<uint8> Bytes = Capture(*Source.Pool);
    ASSERT_EQ(Bytes.size(), RecordSize);
    EXPECT_EQ(std::memcmp(Bytes.data(), "SXFP", 4), 0);
    EXPECT_EQ(Bytes[4], 1);
    // Compares one byte with the whole counter, which works only while the counter is below 256.
    EXPECT_EQ(Bytes[8], Source.Pool->FireColorCounter);
    EXPECT_EQ(Bytes[9], Source.Pool->SparkColorCounter);
    EXPECT_EQ(Bytes[10], Source.Pool->DebrisShapeCounter);
    // The shift binds tighter than the OR, so this reads a little-endian 16-bit count: 0x37 + 0x02
    // * 256 = 567.
    EXPECT_EQ(Bytes[14] | Bytes[15] << 8, 567);
    // Slot 0 is the explosion's puff; its size and shape key sit where the layout puts them.
    const uint8* const Slot0 = Bytes.data() + HeaderSize;
    float Size = 0.0f;
    std::memcpy(&Size, Slot0 + 91, 4);
    EXPECT_EQ(Size, Source.Pool->Slots[0].SizeCm);
    int32 Key = 0;
    std::memcpy(&Key, Slot0 + 104, 4);
    EXPECT_EQ(Key, Source.Pool->Slots[0].PrimitiveKey);

    FParticlePoolTestWorld Target;
    // Gives the target an effect of its own, so the restore has to replace old contents and not
    // merely fill an empty pool.
    Target.Pool->SpawnTypedEffect(1, FVector(0.0), FVector(0.0), 0.0f, -1, -1);
    ASSERT_TRUE(Target.Pool->RestoreState(Bytes));
    EXPECT_EQ(Capture(*Target.Pool), Bytes);
    // Both go on the same way.
    Source.Pool->UpdateEffects(0.5f);
    Target.Pool->UpdateEffects(0.5f);
    for (int32 Index = 0; Index < VertigyroEffectSlotCount; ++Index)
    {
        const FVertigyroEffectSlot& A = Source.Pool->Slots[Index];
        const FVertigyroEffectSlot& B = Target.Pool->Slots[Index];
        // Not saved: the restored dots fall at the default pull.
        if (A.EffectType != 8)
        {
            // Stops at the first slot that differs, since one divergence would otherwise be
            // reported up to 567 times.
            ASSERT_EQ(A.Location, B.Location) << Index;
        }
        EXPECT_EQ(B.GravityCmPerSec2, 0.0f);
    }
}

TEST(VertigyroParticleFXStateTest, BadRecordsLeaveThePoolAsItWas)
{
    FParticlePoolTestWorld Source;
    FillPool(*Source.Pool);
    const std::vector<uint8> Good = Capture(*Source.Pool);

    FParticlePoolTestWorld Target;
    Target.Pool->SpawnTypedEffect(11, FVector(5.0), FVector(0.0), 0.0f, -1, -1);
    // Sets a header counter by hand as well, so a refused record that had already overwritten the
    // header would show up in the comparison with Before.
    Target.Pool->FireColorCounter = 20;
    const std::vector<uint8> Before = Capture(*Target.Pool);

    // Turns a slot index and an offset inside the slot into a record offset: Slot(400, 1) is 18 +
    // 400 * 111 + 1 = 44419.
    const auto Slot = [](std::size_t Index, std::size_t Offset) { return HeaderSize + Index * SlotSize + Offset; };
    struct FCase
    {
        const char* Name;
        std::vector<uint8> Bytes;
    };
    std::vector<FCase> Cases;
    Cases.push_back({"empty", {}});
    Cases.push_back({"one byte short", std::vector<uint8>(Good.begin(), Good.end() - 1)});
    Cases.push_back({"one byte long", Good});
    Cases.back().Bytes.push_back(0);
    // Copies the good record and overwrites a few bytes in place. The length stays right, so the
    // refusal must come from the patched value.
    const auto Broken = [&](const char* Name, std::size_t Offset, std::vector<uint8> Patch)
    {
        FCase Case{Name, Good};
        std::memcpy(Case.Bytes.data() + Offset, Patch.data(), Patch.size());
        Cases.push_back(std::move(Case));
    };
    Broken("magic", 0, {'S', 'X', 'F', 'Q'});
    Broken("version", 4, {2});
    // 0x0236 is 566, one slot fewer than the pool has, while the record keeps its full length.
    Broken("slot count", 14, {0x36, 0x02});
    // Late in the record, so the slots before it were already decoded.
    Broken("type 0", Slot(400, 1), {0});
    Broken("type 15", Slot(400, 1), {15});
    Broken("category 9", Slot(400, 2), {9});
    // Slot 566 is the last one, so every other slot has been passed before this value is reached.
    Broken("five points", Slot(566, 100), {5});
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    std::vector<uint8> NaNBytes(8);
    std::memcpy(NaNBytes.data(), &NaN, 8);
    Broken("location not a number", Slot(300, 3), NaNBytes);
    const float Infinite = std::numeric_limits<float>::infinity();
    std::vector<uint8> InfiniteBytes(4);
    std::memcpy(InfiniteBytes.data(), &Infinite, 4);
    Broken("infinite size", Slot(10, 91), InfiniteBytes);

    // The same target takes all the bad records in turn, so damage done by one case would also
    // fail the cases after it.
    for (const FCase& Case : Cases)
    {
        EXPECT_FALSE(Target.Pool->RestoreState(Case.Bytes)) << Case.Name;
        EXPECT_EQ(Capture(*Target.Pool), Before) << Case.Name;
    }

    // Any non-zero live or trail byte counts as set, and is written back as 1.
    std::vector<uint8> Loose = Good;
    Loose[Slot(0, 0)] = 7;
    Loose[Slot(0, 108)] = 2;
    ASSERT_TRUE(Target.Pool->RestoreState(Loose));
    EXPECT_EQ(Target.Pool->Slots[0].bLive, 1);
    EXPECT_TRUE(Target.Pool->Slots[0].bTrail);
    const std::vector<uint8> Rewritten = Capture(*Target.Pool);
    EXPECT_EQ(Rewritten[Slot(0, 0)], 1);
    EXPECT_EQ(Rewritten[Slot(0, 108)], 1);
}

TEST(VertigyroParticleFXStateTest, RestoredCountersOutsideTheirTurnStillPickAShape)
{
    FParticlePoolTestWorld Test;
    std::vector<uint8> Bytes = Capture(*Test.Pool);
    const int32 Counter = MAX_int32;
    // Offset 10 holds DebrisShapeCounter. The largest int32 is far outside the normal turn and
    // would overflow if simply incremented, yet the spawn must still give one of the three keys
    // 329 to 331.
    std::memcpy(Bytes.data() + 10, &Counter, 4);
    ASSERT_TRUE(Test.Pool->RestoreState(Bytes));
    ASSERT_TRUE(Test.Pool->SpawnTypedEffect(4, FVector(0.0), FVector(0.0), 0.0f, 0, 0));
    const int32 Key = Test.Pool->Slots[0].PrimitiveKey;
    EXPECT_GE(Key, 329);
    EXPECT_LE(Key, 331);
}
