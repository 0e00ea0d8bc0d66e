/*
 * Checks how the tear-gas pool saves and restores its canisters as a flat byte record, and when a
 * canister has a mesh to show. The record tests fill a pool by launching and stepping it, capture
 * it to bytes, then restore those bytes either whole or with one thing broken. The mesh tests that
 * use an install set OriginalGameRoot before the first launch or restore, because that call
 * already builds the canister's mesh from the files there. Directions, speeds and fuses are fixed
 * point, with 65536 as one.
 */
#include "Core/Math/MathUtility.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "TearGasPoolTestWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace VertigyroTearGasPool;

namespace
{
// Byte offsets in a slot of the record.
constexpr std::size_t SlotStart = 16;
// Fields are packed without padding: the active flag takes byte 0, so the direction starts at 1,
// and the spin's four bytes from 54 end the 58-byte slot. A change to the record's layout has to
// be carried over here by hand.
constexpr std::size_t ActiveAt = 0;
constexpr std::size_t DirectionXAt = 1;
constexpr std::size_t SpeedAt = 13;
constexpr std::size_t LandedAt = 25;
constexpr std::size_t LocationYAt = 34;
constexpr std::size_t SpinAt = 54;

// Overwrites sizeof(TValue) bytes in place, so callers name the type to fix the width. Nothing
// checks bounds: At plus that width must lie inside Bytes.
template <typename TValue> void Poke(std::vector<uint8>& Bytes, std::size_t At, TValue Value)
{
    // Copied bytewise because fields sit at odd offsets such as 1 and 13, where a write through a
    // typed pointer would be misaligned.
    std::memcpy(Bytes.data() + At, &Value, sizeof(Value));
}

std::size_t InSlot(int32 Slot, std::size_t Field)
{
    // The speed of slot 9, for example, is at 16 + 9 * 58 + 13 = 551.
    return SlotStart + static_cast<std::size_t>(Slot) * RecordSlotBytes + Field;
}

// Three canisters: flying, puffing and flying again, part of a step behind.
UVertigyroTearGasPoolComponent* MakeBusyPool(const char* Name)
{
    UVertigyroTearGasPoolComponent* const Pool = NewObject<UVertigyroTearGasPoolComponent>(nullptr, Name);
    // The generator is shared, so it is seeded again for each pool; two pools built here then
    // start from the same random sequence and can be compared.
    FMath::RandInit(11);
    Pool->LaunchCanister(FVector(100.0, 200.0, 3000.0), FVector(1.0, 1.0, 0.5), 20 * 65536, -1);
    Pool->LaunchCanister(FVector(-100.0, 50.0, 2000.0), FVector(0.0, -1.0, 0.0), 0, 5);
    // 5.5 s in all, long enough for the canister in slot 0 to land; the round-trip test asserts
    // that before it goes on.
    for (int32 Frame = 0; Frame < 110; ++Frame)
    {
        Pool->AdvanceFrame(0.05f);
    }
    Pool->LaunchCanister(FVector(7.0, 8.0, 9000.0), FVector(0.0, 0.0, 1.0), 0, -1);
    // 0.07 s is not a whole number of steps, so a remainder stays in StepAccumulator and the
    // record has something other than zero to carry.
    Pool->AdvanceFrame(0.07f);
    return Pool;
}
} // namespace

TEST(VertigyroTearGasPoolState, TheRecordRoundTripsIntoAFreshPool)
{
    UVertigyroTearGasPoolComponent* const Busy = MakeBusyPool("Busy");
    ASSERT_EQ(Busy->Canisters[0].Projectile.bLanded, 1);
    ASSERT_NE(Busy->StepAccumulator, 0);
    std::vector<uint8> Bytes;
    ASSERT_TRUE(Busy->CaptureState(Bytes));
    // A 16-byte header and ten slots of 58 bytes: 16 + 580 = 596. Idle slots are written too, so
    // the size does not depend on how many canisters fly.
    ASSERT_EQ(Bytes.size(), 596u);
    EXPECT_EQ(std::vector<uint8>(Bytes.begin(), Bytes.begin() + 4), (std::vector<uint8>{0x53, 0x41, 0x47, 0x54}));

    UVertigyroTearGasPoolComponent* const Fresh = NewObject<UVertigyroTearGasPoolComponent>(nullptr, "Fresh");
    ASSERT_TRUE(Fresh->RestoreState(Bytes)) << Fresh->LastRecordError;
    EXPECT_EQ(Fresh->Canisters, Busy->Canisters);
    EXPECT_EQ(Fresh->StepAccumulator, Busy->StepAccumulator);
    // Equal fields right after the restore could still hide a difference in how time is carried
    // on, so both pools fly the same 0.3 s and are compared again.
    Busy->AdvanceFrame(0.3f);
    Fresh->AdvanceFrame(0.3f);
    EXPECT_EQ(Fresh->Canisters, Busy->Canisters) << "they fly on alike";
}

// Restoring is all or nothing: a record with one bad value must change no slot, even when the
// slots before the bad one are sound.
TEST(VertigyroTearGasPoolState, ARefusedRecordLeavesTheSlotsAsTheyWere)
{
    struct FCase
    {
        const char* Name;
        // Edits a sound record in place. One rule is broken at a time, so that Reason can be
        // compared as a whole string.
        std::function<void(std::vector<uint8>&)> Break;
        std::string Reason;
    };
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    // The values sit just past their limits: 65537 is one above the fixed-point 65536, and a
    // record of 595 bytes ends inside slot 9, which spans bytes 538 to 595. The 9-slot case keeps
    // its 596 bytes, so it is the count that is refused and not the size.
    const FCase Cases[] = {
        {"empty", [](std::vector<uint8>& B) { B.clear(); }, "tear-gas record: empty"},
        {"a trailing byte", [](std::vector<uint8>& B) { B.push_back(0); }, "tear-gas record: 597 bytes, more than 596"},
        {"a missing byte", [](std::vector<uint8>& B) { B.pop_back(); }, "tear-gas record: cut short in slot 9"},
        {"a cut header", [](std::vector<uint8>& B) { B.resize(12); }, "tear-gas record: cut short in its header"},
        {"wrong magic", [](std::vector<uint8>& B) { B[0] = 'X'; }, "tear-gas record: wrong magic"},
        {"version 2", [](std::vector<uint8>& B) { Poke<int32>(B, 4, 2); }, "tear-gas record: not version 1"},
        {"9 slots", [](std::vector<uint8>& B) { Poke<int32>(B, 12, 9); }, "tear-gas record: not 10 slots"},
        {"an active flag of 2", [](std::vector<uint8>& B) { B[InSlot(4, ActiveAt)] = 2; },
         "tear-gas record: slot 4 has a flag other than 0 or 1"},
        {"a landed flag of 2", [](std::vector<uint8>& B) { B[InSlot(5, LandedAt)] = 2; },
         "tear-gas record: slot 5 has a flag other than 0 or 1"},
        {"a location not a number", [NaN](std::vector<uint8>& B) { Poke<double>(B, InSlot(6, LocationYAt), NaN); },
         "tear-gas record: slot 6 is not finite"},
        {"an infinite spin",
         [](std::vector<uint8>& B) { Poke<float>(B, InSlot(7, SpinAt), std::numeric_limits<float>::infinity()); },
         "tear-gas record: slot 7 is not finite"},
        {"a direction above one", [](std::vector<uint8>& B) { Poke<int32>(B, InSlot(8, DirectionXAt), 65537); },
         "tear-gas record: slot 8 has a direction longer than one"},
        {"a negative speed", [](std::vector<uint8>& B) { Poke<int32>(B, InSlot(9, SpeedAt), -1); },
         "tear-gas record: slot 9 has a negative speed"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        UVertigyroTearGasPoolComponent* const Source = MakeBusyPool("Source");
        std::vector<uint8> Bytes;
        ASSERT_TRUE(Source->CaptureState(Bytes));
        Case.Break(Bytes);
        UVertigyroTearGasPoolComponent* const Target = MakeBusyPool("Target");
        // Source and Target are built alike, so a record wrongly written over the target could go
        // unseen. The odd tag gives slot 9 a value that such a write would replace.
        Target->Canisters[9].Tag = 99;
        std::vector<uint8> Before;
        // Captured after the tag is set; the comparison below is between two records of the same
        // pool, taken on either side of the refused restore.
        ASSERT_TRUE(Target->CaptureState(Before));
        EXPECT_FALSE(Target->RestoreState(Bytes));
        EXPECT_EQ(Target->LastRecordError, Case.Reason);
        std::vector<uint8> After;
        ASSERT_TRUE(Target->CaptureState(After));
        EXPECT_EQ(After, Before);
    }
}

TEST(VertigyroTearGasPoolState, ARestoredFlyingCanisterShowsItsMeshAndAPuffingOneNone)
{
    FTemporaryFolder Folder;
    FHelicopterInstallWriter().AddType({.TypeIndex = 0}).Write(Folder);
    UVertigyroTearGasPoolComponent* const Source = NewObject<UVertigyroTearGasPoolComponent>(nullptr, "Source");
    Source->Canisters[0].bActive = 1;
    Source->Canisters[0].Location = FVector(10.0, 20.0, 30.0);
    // One whole unit along -Y, which must come out as a yaw of -90 degrees. The spin below is
    // separate and must come out as pitch.
    Source->Canisters[0].Projectile.Direction = FIntVector(0, -65536, 0);
    Source->Canisters[0].SpinDeg = 40.0f;
    // Slot 1 differs from slot 0 in its landed flag alone, so that flag must be what keeps it
    // without a mesh.
    Source->Canisters[1] = Source->Canisters[0];
    Source->Canisters[1].Projectile.bLanded = 1;
    std::vector<uint8> Bytes;
    ASSERT_TRUE(Source->CaptureState(Bytes));

    FTearGasFlightWorld Test;
    Test.Pool->OriginalGameRoot = Folder.Path();
    // No frame is run after this, so the restore itself has to create, place and turn the mesh.
    ASSERT_TRUE(Test.Pool->RestoreState(Bytes));
    UProceduralMeshComponent* const Mesh = Test.Pool->CanisterMeshes[0];
    ASSERT_NE(Mesh, nullptr) << Test.Pool->LastMeshError;
    EXPECT_TRUE(Mesh->IsVisible());
    EXPECT_TRUE(Mesh->GetComponentLocation().Equals(FVector(10.0, 20.0, 30.0), 1e-6));
    EXPECT_NEAR(Mesh->GetComponentRotation().Pitch, 40.0, 1e-3);
    EXPECT_NEAR(Mesh->GetComponentRotation().Yaw, -90.0, 1e-3);
    EXPECT_EQ(Test.Pool->CanisterMeshes[1], nullptr) << "a cloud draws no canister";
}

TEST(VertigyroTearGasPoolState, ACanisterShowsTheOriginalMeshOnlyWhileItFlies)
{
    FTemporaryFolder Folder;
    FHelicopterInstallWriter().AddType({.TypeIndex = 0}).Write(Folder);
    FTearGasFlightWorld Test;
    UVertigyroTearGasPoolComponent& Pool = *Test.Pool;
    Pool.OriginalGameRoot = Folder.Path();
    ASSERT_TRUE(Pool.LaunchCanister(FVector(0.0, 0.0, 5000.0), FVector(1.0, 0.0, 0.0), 0, -1));
    UProceduralMeshComponent* const Mesh = Pool.CanisterMeshes[0];
    ASSERT_NE(Mesh, nullptr) << Pool.LastMeshError;
    EXPECT_EQ(Mesh->GetOwner(), Test.Pawn) << "registered through the pawn";
    EXPECT_TRUE(Mesh->IsRegistered());
    EXPECT_TRUE(Mesh->IsVisible());
    EXPECT_EQ(Mesh->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_FALSE(Mesh->CastShadow);
    EXPECT_EQ(Mesh->GetMaterial(0), Pool.VertexColorMaterial);
    const FProcMeshSection* const Section = Mesh->GetProcMeshSection(0);
    ASSERT_NE(Section, nullptr);
    // The 25 cm box at 2621.44 units a centimetre and a quarter's scale.
    EXPECT_NEAR(Section->SectionLocalBox.Max.X - Section->SectionLocalBox.Min.X, 25.0, 1e-3);
    const float Spin = Pool.Canisters[0].SpinDeg;
    Pool.AdvanceFrame(0.05f);
    // One step adds 22 degrees and wraps at 360, so 350 would become 12. The starting spin is read
    // from the slot, not assumed.
    EXPECT_FLOAT_EQ(Pool.Canisters[0].SpinDeg, std::fmod(Spin + 22.0f, 360.0f));
    EXPECT_TRUE(Mesh->GetComponentLocation().Equals(Pool.Canisters[0].Location, 1e-9));
    EXPECT_EQ(Pool.GetCanisterMesh(0), Mesh) << "made once";
    // The smallest fuse above zero, which the next step uses up.
    Pool.Canisters[0].Projectile.Fuse = 1;
    Pool.AdvanceFrame(0.05f);
    EXPECT_FALSE(Mesh->IsVisible()) << "the burst hides it";
    // SlotCount is one past the last slot; an index out of range gives null.
    EXPECT_EQ(Pool.GetCanisterMesh(SlotCount), nullptr);
}

TEST(VertigyroTearGasPoolState, WithoutTheCanisterMeshCanistersFlyUnseenAndSayWhy)
{
    struct FCase
    {
        const char* Name;
        bool bInstall;
        bool bCanister;
        // Empty means that the message only has to name the folder; otherwise it is compared in
        // full, with %ROOT% replaced by the folder's path.
        std::string Error;
    };
    const FCase Cases[] = {
        {"no install", false, false, ""},
        {"no canister object", true, false, "Could not find TEARGAS (GEO id 0x147) in '%ROOT%'."},
        {"a canister without faces", true, true, "TEARGAS built no triangles."},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FTemporaryFolder Folder;
        if (Case.bInstall)
        {
            FHelicopterInstallWriter Writer;
            Writer.AddType({.TypeIndex = 0});
            // The writer's own canister is left out so that the object added below, two vertices
            // and no faces, is the one found.
            Writer.bTearGasCanister = false;
            FQuorlMeshFileWriter File = Writer.MakeMeshFile();
            if (Case.bCanister)
            {
                File.AddObject("TEARGAS", CanisterGeoId).Vertices = {{0, 0, 0}, {65536, 0, 0}};
            }
            const FQuorlMeshFileWriter Files[3] = {File, FQuorlMeshFileWriter(), FQuorlMeshFileWriter()};
            WriteQuorlMeshLibrary(Folder, "", Files);
        }
        // Without an install the root is a path inside the temporary folder where nothing has been
        // written.
        const std::string Root = Case.bInstall ? Folder.Path() : Folder.File("Install");
        UVertigyroTearGasPoolComponent* const Pool = NewObject<UVertigyroTearGasPoolComponent>(nullptr, "Pool");
        Pool->OriginalGameRoot = Root;
        ASSERT_TRUE(Pool->LaunchCanister(FVector(0.0), FVector(1.0, 0.0, 0.0), 0, -1));
        EXPECT_EQ(Pool->CanisterMeshes[0], nullptr);
        if (Case.Error.empty())
        {
            EXPECT_NE(Pool->LastMeshError.find(Root), std::string::npos) << Pool->LastMeshError;
        }
        else
        {
            std::string Expected = Case.Error;
            const std::size_t At = Expected.find("%ROOT%");
            if (At != std::string::npos)
            {
                // Six is the length of %ROOT%. The message about triangles has no such mark and
                // stays as it is.
                Expected.replace(At, 6, Root);
            }
            EXPECT_EQ(Pool->LastMeshError, Expected);
        }
        Pool->AdvanceFrame(0.05f);
        EXPECT_GT(Pool->Canisters[0].Location.X, 0.0) << "it flies all the same";
    }
}
