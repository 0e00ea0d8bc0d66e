/*
 * Checks the byte record in which the weapon pool saves itself. A filled pool is captured, its
 * bytes are compared at fixed offsets, and the record is restored into a second pool that must
 * then fly on exactly like the first. Copies spoiled in one place must be refused with an exact
 * message and leave the receiving pool as it was, which is judged by capturing it before and
 * after. The offsets below are written out by hand, so a change to the record's layout has to be
 * made here too.
 */
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "VuvedePoolTestWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

using namespace VertigyroVuvedePool;

namespace
{
// Magic at 0, version at 4, step accumulator at 8, next tracer colour in the single byte 12 and
// the slot count at 13. With 80 slots of 63 bytes the record is 17 + 5040 = 5057 bytes long.
constexpr std::size_t HeaderBytes = 17;
// Slots are packed without padding, so the numbers inside them are not aligned and are copied with
// memcpy.
constexpr std::size_t SlotBytes = 63;
// Offsets inside a slot.
constexpr std::size_t FlagAt = 0;
constexpr std::size_t KindAt = 1;
// Three doubles, 24 bytes, which puts the direction at 26 and the speed at 50.
constexpr std::size_t LocationAt = 2;
constexpr std::size_t DirectionAt = 26;
constexpr std::size_t SpeedAt = 50;
constexpr std::size_t MeshIndexAt = 58;
constexpr std::size_t ColorAt = 62;

// Three missiles and a burst of rounds, a frame and a half into their flight.
void FillPool(UVertigyroVuvedePoolComponent& Pool)
{
    // The missiles take slots 0 to 2, which leaves slot 3 idle. Tests below rely on both.
    for (int32 Shot = 0; Shot < 3; ++Shot)
    {
        Pool.LaunchMissile(FVector(0.0, Shot * 100.0, 5000.0), FVector(1.0, 0.0, -0.1), 65536 * 3);
    }
    // Twenty rounds are more than the sixteen tracer colours 16..31, so colours repeat within the
    // burst.
    for (int32 Shot = 0; Shot < 20; ++Shot)
    {
        Pool.FireMachineGun(FVector(0.0, 0.0, 5000.0), FVector(1.0, Shot * 0.01, 0.0), 0);
    }
    Pool.AdvanceFrame(0.075f);
}

std::vector<uint8> Capture(const UVertigyroVuvedePoolComponent& Pool)
{
    std::vector<uint8> Bytes;
    EXPECT_TRUE(Pool.CaptureState(Bytes));
    return Bytes;
}

// Overwrites sizeof(T) bytes in place. Callers name T so that a plain literal is written at the
// width of the field, and the whole value must lie within the record.
template <typename T> void Put(std::vector<uint8>& Bytes, std::size_t At, T Value)
{
    std::memcpy(Bytes.data() + At, &Value, sizeof(T));
}

std::size_t SlotAt(int32 Slot)
{
    // Slot 2, for example, begins at 17 + 2 * 63 = 143.
    return HeaderBytes + SlotBytes * static_cast<std::size_t>(Slot);
}
} // namespace

TEST(VertigyroVuvedePoolState, TheRecordRoundTripsThePool)
{
    FVuvedePoolTestWorld Source;
    FillPool(*Source.Pool);
    const std::vector<uint8> Bytes = Capture(*Source.Pool);
    ASSERT_EQ(Bytes.size(), 5057u);
    EXPECT_EQ(std::memcmp(Bytes.data(), "CAPA", 4), 0) << "0x41504143, little-endian";
    EXPECT_EQ(Bytes[4], 1);
    int32 Accumulator = 0;
    std::memcpy(&Accumulator, Bytes.data() + 8, 4);
    EXPECT_EQ(Accumulator, Source.Pool->StepAccumulator);
    EXPECT_EQ(Bytes[12], Source.Pool->NextTracerColor);
    EXPECT_EQ(Bytes[13], 80);
    EXPECT_EQ(Bytes[SlotAt(2) + FlagAt], 1);
    EXPECT_EQ(Bytes[SlotAt(3) + FlagAt], 0);
    EXPECT_EQ(Bytes[SlotAt(11) + KindAt], RoundKind);
    // Slot 11 holds the second round of the burst, and colours start at 16.
    EXPECT_EQ(Bytes[SlotAt(11) + ColorAt], 17);
    double X = 0.0;
    std::memcpy(&X, Bytes.data() + SlotAt(11) + LocationAt, 8);
    EXPECT_EQ(X, Source.Pool->Projectiles[11].Location.X);

    FVuvedePoolTestWorld Target;
    // Gives the target a shot of its own, which the restore has to replace and not merely add to.
    Target.Pool->FireMachineGun(FVector(7.0), FVector(0.0, 0.0, 1.0), 0);
    ASSERT_TRUE(Target.Pool->RestoreState(Bytes)) << Target.Pool->LastRecordError;
    EXPECT_EQ(Capture(*Target.Pool), Bytes);
    EXPECT_EQ(Target.Pool->Projectiles, Source.Pool->Projectiles);
    EXPECT_EQ(Target.Pool->BulletMesh->GetNumSections(), 0) << "no camera in this world";
    // Both fly on alike.
    Source.Pool->AdvanceFrame(0.2f);
    // Flying both on would bring out state that the record had missed, even if the bytes agreed
    // right after the restore.
    Target.Pool->AdvanceFrame(0.2f);
    EXPECT_EQ(Capture(*Target.Pool), Capture(*Source.Pool));
}

TEST(VertigyroVuvedePoolState, RefusedRecordsLeaveThePoolAsItWasAndSayWhy)
{
    FVuvedePoolTestWorld Source;
    FillPool(*Source.Pool);
    const std::vector<uint8> Good = Capture(*Source.Pool);
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    struct FCase
    {
        const char* Reason;
        std::function<void(std::vector<uint8>&)> Break;
    };
    // Each entry breaks one thing in a good record. Kind, colour, mesh index and finite numbers
    // are checked in idle slots too, such as 40 and 50, while the rule on which slots fly missiles
    // or rounds applies to active ones.
    const FCase Cases[] = {
        {"weapon pool record: empty", [](std::vector<uint8>& Bytes) { Bytes.clear(); }},
        {"weapon pool record: 5058 bytes, more than 5057", [](std::vector<uint8>& Bytes) { Bytes.push_back(0); }},
        {"weapon pool record: cut short in slot 79", [](std::vector<uint8>& Bytes) { Bytes.pop_back(); }},
        {"weapon pool record: cut short in its header", [](std::vector<uint8>& Bytes) { Bytes.resize(16); }},
        {"weapon pool record: wrong magic", [](std::vector<uint8>& Bytes) { Bytes[3] = 'B'; }},
        {"weapon pool record: not version 1", [](std::vector<uint8>& Bytes) { Put<int32>(Bytes, 4, 2); }},
        {"weapon pool record: not 80 slots", [](std::vector<uint8>& Bytes) { Put<int32>(Bytes, 13, 79); }},
        {"weapon pool record: next tracer colour outside 16..31", [](std::vector<uint8>& Bytes) { Bytes[12] = 32; }},
        {"weapon pool record: slot 3 has a flag other than 0 or 1",
         [](std::vector<uint8>& Bytes) { Bytes[SlotAt(3) + FlagAt] = 2; }},
        {"weapon pool record: slot 5 holds an unknown kind",
         [](std::vector<uint8>& Bytes) { Bytes[SlotAt(5) + KindAt] = 2; }},
        {"weapon pool record: slot 12 flies a missile",
         [](std::vector<uint8>& Bytes) { Bytes[SlotAt(12) + KindAt] = MissileKind; }},
        {"weapon pool record: slot 1 flies a round",
         [](std::vector<uint8>& Bytes) { Bytes[SlotAt(1) + KindAt] = RoundKind; }},
        {"weapon pool record: slot 20 has a tracer colour outside 16..31",
         [](std::vector<uint8>& Bytes) { Bytes[SlotAt(20) + ColorAt] = 15; }},
        {"weapon pool record: slot 40 has a tracer colour outside 16..31",
         [](std::vector<uint8>& Bytes) { Bytes[SlotAt(40) + ColorAt] = 0; }},
        {"weapon pool record: slot 4 names another slot's mesh",
         [](std::vector<uint8>& Bytes) { Put<int32>(Bytes, SlotAt(4) + MeshIndexAt, 3); }},
        {"weapon pool record: slot 15 names another slot's mesh",
         [](std::vector<uint8>& Bytes) { Put<int32>(Bytes, SlotAt(15) + MeshIndexAt, 0); }},
        {"weapon pool record: slot 0 is not finite",
         [NaN](std::vector<uint8>& Bytes) { Put<double>(Bytes, SlotAt(0) + LocationAt + 8, NaN); }},
        {"weapon pool record: slot 50 is not finite", [](std::vector<uint8>& Bytes)
         { Put<double>(Bytes, SlotAt(50) + DirectionAt, std::numeric_limits<double>::infinity()); }},
        {"weapon pool record: slot 11 is not finite", [](std::vector<uint8>& Bytes)
         { Put<float>(Bytes, SlotAt(11) + SpeedAt, std::numeric_limits<float>::quiet_NaN()); }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Reason);
        std::vector<uint8> Bad = Good;
        Case.Break(Bad);
        FVuvedePoolTestWorld Target;
        Target.Pool->LaunchMissile(FVector(1.0, 2.0, 3.0), FVector(0.0, 0.0, 1.0), 0);
        Target.Pool->FireMachineGun(FVector(4.0), FVector(0.0, 1.0, 0.0), 0);
        // An unusual accumulator beside two live shots, so a restore that wrote anything before it
        // finished checking would show in the bytes compared below.
        Target.Pool->StepAccumulator = 1234;
        const std::vector<uint8> Before = Capture(*Target.Pool);
        EXPECT_FALSE(Target.Pool->RestoreState(Bad));
        EXPECT_EQ(Target.Pool->LastRecordError, Case.Reason);
        EXPECT_EQ(Capture(*Target.Pool), Before);
    }
    // A sound record still restores after a refused one, and an inactive slot may keep a missile's
    // kind where rounds fly.
    std::vector<uint8> Idle = Good;
    Idle[SlotAt(70) + KindAt] = MissileKind;
    FVuvedePoolTestWorld Target;
    // Leaves an error behind, so that the empty text after the next restore proves that success
    // clears it.
    EXPECT_FALSE(Target.Pool->RestoreState({}));
    EXPECT_TRUE(Target.Pool->RestoreState(Idle)) << Target.Pool->LastRecordError;
    EXPECT_EQ(Target.Pool->LastRecordError, "");
}

TEST(VertigyroVuvedePoolState, AnyRestoredLifeRunsOutInsteadOfWrappingRound)
{
    FVuvedePoolTestWorld World;
    World.Pool->FireMachineGun(FVector(0.0, 0.0, 5000.0), FVector(1.0, 0.0, 0.0), 0);
    ASSERT_EQ(World.Pool->CountActive(RoundKind), 1);
    for (FVertigyroVuvedeProjectile& Projectile : World.Pool->Projectiles)
    {
        if (Projectile.bActive)
        {
            // The lowest int32 value: counting down from here without a guard would overflow and
            // could leave the round with a very long life. One advance must end it instead.
            Projectile.LifeRemaining = std::numeric_limits<int32>::min();
        }
    }
    World.Pool->AdvanceFrame(0.1f);
    EXPECT_EQ(World.Pool->CountActive(RoundKind), 0);
}
