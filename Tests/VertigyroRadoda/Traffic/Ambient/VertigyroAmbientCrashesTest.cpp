/*
 * Sets off one crash in a fixture city and follows it through sound, mission log, effect slots and
 * drawn mesh. The effect slots are the shared state: the crash fills them, the test reads their
 * motion, and a rebuild turns the live ones into vertices. The steps depend on their order, since
 * the dive sound must play before the crash and the smoke is removed before the debris is drawn
 * alone.
 */
#include "Audio/VertigyroAudioSubsystem.h"
#include "Audio/VertigyroSoundSlot.h"
#include "City/Effects/Particles/VertigyroEffectSlot.h"
#include "City/Effects/Particles/VertigyroEffectTypes.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Math/MathUtility.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

#include "Fixtures/Traffic/AmbientVehiclesCity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Sums two mesh sections as the last rebuild left them; a section that does not exist counts as
// empty.
std::size_t CardVertices(const UVertigyroParticleFXComponent& Effects)
{
    std::size_t Count = 0;
    for (int32 Section : {0, 1})
    {
        if (const FProcMeshSection* const Drawn = Effects.MeshComponent->GetProcMeshSection(Section))
        {
            Count += Drawn->ProcVertexBuffer.size();
        }
    }
    return Count;
}

TEST(AmbientCrashesTest, ACrashSoundsThrowsItsDebrisAndSmokeWhichAreDrawnAndLightsTheEventsFire)
{
    FAmbientVehiclesCity Fixture;
    AVertigyroAmbientVehiclesActor* const Ambient = Fixture.Ambient;
    ASSERT_NE(Ambient, nullptr);
    UVertigyroParticleFXComponent* const Effects = Ambient->EffectComponent;
    ASSERT_NE(Effects->MeshComponent, nullptr);
    ASSERT_TRUE(Effects->EffectPrimitives.contains(VertigyroDebrisFirstShapeKey)) << "debris shapes not loaded";
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(Ambient);
    ASSERT_TRUE(Audio && Audio->IsReady());
    Audio->SetListener(FVector::ZeroVector, FRotator::ZeroRotator);
    const FVector Crash(1000.0, 0.0, 200.0);
    // A looping sound does not end by itself, so its silence later shows that the crash stopped
    // it.
    ASSERT_TRUE(Audio->PlaySlotAtLocation(27, Crash, VertigyroSoundFlagLoop));

    const uint8 DebrisCategory = GetEffectTypeInfo(4).Category;
    // The last argument is the number of debris pieces; the 4 in the line above is an effect type.
    Ambient->SpawnCrashEffects(Crash, 5, 4);
    EXPECT_TRUE(Audio->IsSlotPlaying(26));
    EXPECT_TRUE(Audio->GetSlot(26)->Location.Equals(Crash, 0.01));
    EXPECT_FALSE(Audio->IsSlotPlaying(27)) << "the dive goes on after the crash";
    EXPECT_EQ(Fixture.Missions->Calls, std::vector<std::string>{"fire 5"});

    // Each piece flies steeply up, 75.0 to 86.9 degrees, at 25 to 54 original units a second.
    int32 Pieces = 0;
    bool bSmokeAtCrash = false;
    for (const FVertigyroEffectSlot& Slot : Effects->Slots)
    {
        if (!Slot.bLive)
        {
            continue;
        }
        if (Slot.Category == DebrisCategory)
        {
            ++Pieces;
            const double Speed = Slot.Velocity.Size();
            // The vertical share of the speed gives the pitch whatever the compass direction.
            const double Pitch = FMath::RadiansToDegrees(std::asin(Slot.Velocity.Z / Speed));
            EXPECT_GE(Pitch, 74.99);
            EXPECT_LE(Pitch, 86.91);
            // An original unit is 6.25 cm, so speeds run from 156.25 to 337.5 cm a second, with a
            // little slack for rounding.
            EXPECT_GE(Speed, 25.0 * 6.25 - 0.01);
            EXPECT_LE(Speed, 54.0 * 6.25 + 0.01);
        }
        bSmokeAtCrash |= Slot.Category == VertigyroPuffCategory && Slot.BurstKind == 1 && Slot.Location.Equals(Crash);
    }
    EXPECT_EQ(Pieces, 4);
    EXPECT_TRUE(bSmokeAtCrash);

    // Drawn from a view beside the crash: the smoke, and the debris alone once the smoke is gone.
    const FVector Eye = Crash - FVector(1500.0, 0.0, 0.0);
    Effects->RebuildCardMesh(Eye);
    EXPECT_GT(CardVertices(*Effects), 0u);
    for (FVertigyroEffectSlot& Slot : Effects->Slots)
    {
        // Switches off all but the debris, so the vertices counted next cannot come from smoke.
        Slot.bLive = Slot.Category == DebrisCategory ? Slot.bLive : 0;
    }
    // Changing slots leaves the built mesh as it was; without this rebuild the old vertices would
    // be counted again.
    Effects->RebuildCardMesh(Eye);
    EXPECT_GT(CardVertices(*Effects), 0u) << "the debris is not drawn";

    // A crash of no event lights no fire.
    Fixture.Missions->Calls.clear();
    // Event -1 stands for no event, and debris is still asked for.
    Ambient->SpawnCrashEffects(Crash, -1, 3);
    EXPECT_TRUE(Fixture.Missions->Calls.empty());
}
} // namespace
