/*
 * Checks the replay sample of a helicopter. One craft is made busy and sampled, the sample is
 * applied to a second, and the second is inspected and sampled again. The tests cover the values
 * carried over, the limits on the rope step and the refusal of samples holding numbers that are
 * not finite.
 */
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/BusyHelicopter.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/SplineMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "Replay/Hooks/VertigyroReplayNameTable.h"
#include "Replay/Hooks/VertigyroReplaySample.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class VertigyroHelicopterReplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Recorded, nullptr);
        ASSERT_NE(Puppet, nullptr);
        MakeHelicopterBusy(*Recorded);
    }

    FVertigyroReplaySample CaptureSample(const AVertigyroHelicopterPawn& Pawn)
    {
        FVertigyroReplaySample Sample;
        Pawn.CaptureReplaySample(Names, Sample);
        return Sample;
    }

    FTestWorld World;
    FVertigyroReplayNameTable Names;
    // Both pawns are spawned by member initialisers, which run in declaration order, so World has
    // to stay above them.
    AVertigyroHelicopterPawn* Recorded = World->SpawnActor<AVertigyroHelicopterPawn>();
    AVertigyroHelicopterPawn* Puppet = World->SpawnActor<AVertigyroHelicopterPawn>();
};
} // namespace

TEST_F(VertigyroHelicopterReplayTest, ASampleCarriesThePoseRotorsAndTheRopeAtStepFive)
{
    EXPECT_EQ(Recorded->GetReplayKind(), 3);
    EXPECT_EQ(Recorded->GetReplayLabel(), "Helicopter");
    // Set before the sample is taken, so that the harness shows in its flags.
    Recorded->bHarnessOnHook = true;
    const FVertigyroReplaySample Sample = CaptureSample(*Recorded);
    EXPECT_FLOAT_EQ(Sample.Location[2], 3400.0f);
    EXPECT_FLOAT_EQ(Sample.Rotation[1], 37.5f);
    EXPECT_FLOAT_EQ(Sample.VisualRotation[0], 4.5f);
    EXPECT_EQ(Sample.VisualRotation[1], 0.0f);
    EXPECT_FLOAT_EQ(Sample.VisualRotation[2], -2.25f);
    // The rotor angle is held in tenths of a degree with 16 fraction bits, hence the division by
    // 65536 * 10: 1234 becomes about 123.4 degrees, and 321 below about 32.1.
    EXPECT_FLOAT_EQ(Sample.AuxAngleA, static_cast<float>((1234 * 65536.0 + 77) / 655360.0));
    EXPECT_FLOAT_EQ(Sample.AuxAngleB, static_cast<float>((321 * 65536.0 + 5) / 655360.0));
    EXPECT_EQ(Sample.Flags, 2 | 4 | 8);
    // The extra byte carries the rope step.
    EXPECT_EQ(Sample.Extra, 5);

    Puppet->ApplyReplaySample(Names, Sample);
    EXPECT_EQ(Puppet->GetActorLocation(), FVector(1200.0, -800.0, 3400.0));
    EXPECT_FLOAT_EQ(Puppet->ModelRollDeg, -2.25f);
    EXPECT_FLOAT_EQ(Puppet->ModelPivot->GetRelativeRotation().Pitch, 4.5f);
    EXPECT_FLOAT_EQ(Puppet->HeliMainRotorMeshComponent->GetRelativeRotation().Yaw, Sample.AuxAngleA);
    EXPECT_FLOAT_EQ(Puppet->TailRotorMeshComponent->GetRelativeRotation().Pitch, Sample.AuxAngleB);
    EXPECT_TRUE(Puppet->bRopeDeployed);
    EXPECT_TRUE(Puppet->bHarnessOnHook);
    EXPECT_EQ(Puppet->RopeStep, 5);
    ASSERT_EQ(Puppet->RopePoints.size(), 20u);
    const FVector Anchor = Puppet->GetRopeAnchorWorld();
    for (int32 Index = 0; Index < 20; ++Index)
    {
        // Points up to the step stay at the anchor and the rest hang 25 apart: point 6 is 25 below
        // it and point 19 is 14 * 25 = 350 below.
        EXPECT_EQ(Puppet->RopePoints[Index], Anchor - FVector(0.0, 0.0, 25.0 * std::max(Index - 5, 0))) << Index;
    }
    // The previous end is moved along with the rope, so the next rope step does not see a jump
    // from the old position.
    EXPECT_EQ(Puppet->PreviousRopeEnd, Puppet->RopePoints.back());
    EXPECT_EQ(Puppet->PreviousRopeEndDirection, FVector(0.0, 0.0, -1.0));
    EXPECT_TRUE(Puppet->bRopeInitialised);
    EXPECT_TRUE(Puppet->RopeSegmentComponents[5]->IsVisible()) << "the first segment under step 5 hangs";
    EXPECT_FALSE(Puppet->RopeSegmentComponents[4]->IsVisible());

    // The puppet's pose and rope sample as the craft's did; its rotors are the sample's, not its flight's.
    const FVertigyroReplaySample Again = CaptureSample(*Puppet);
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        EXPECT_FLOAT_EQ(Again.Location[Axis], Sample.Location[Axis]);
        EXPECT_FLOAT_EQ(Again.Rotation[Axis], Sample.Rotation[Axis]);
        EXPECT_FLOAT_EQ(Again.VisualRotation[Axis], Sample.VisualRotation[Axis]);
    }
    // Flag 2 does not come back, while the rope and harness flags do.
    EXPECT_EQ(Again.Flags, 4 | 8);
    EXPECT_EQ(Again.Extra, 5);
}

TEST_F(VertigyroHelicopterReplayTest, HiddenCraftAndLongRopesAreKeptInRange)
{
    FVertigyroReplaySample Sample = CaptureSample(*Recorded);
    Sample.Flags = 1;
    // The byte can hold more than the rope has points, so 255 is cut to 19, the index of the last
    // of 20.
    Sample.Extra = 255;
    Puppet->ApplyReplaySample(Names, Sample);
    EXPECT_TRUE(Puppet->IsHidden());
    EXPECT_FALSE(Puppet->bRopeDeployed);
    EXPECT_EQ(Puppet->RopeStep, 19);
    Sample.Flags = 0;
    Puppet->ApplyReplaySample(Names, Sample);
    EXPECT_FALSE(Puppet->IsHidden());

    // Steps beyond a byte are clamped, not wrapped: plain truncation would turn 300 into 44 and -4
    // into 252.
    Recorded->RopeStep = 300;
    EXPECT_EQ(CaptureSample(*Recorded).Extra, 255);
    Recorded->RopeStep = -4;
    EXPECT_EQ(CaptureSample(*Recorded).Extra, 0);
}

TEST_F(VertigyroHelicopterReplayTest, ASampleWithANonFiniteValueIsIgnored)
{
    const FVector Before = Puppet->GetActorLocation();
    const int32 RopeStepBefore = Puppet->RopeStep;
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    // Goes through the two rotor angles by pointer to member, spoiling one of them in each sample.
    for (float FVertigyroReplaySample::*Field :
         {&FVertigyroReplaySample::AuxAngleA, &FVertigyroReplaySample::AuxAngleB})
    {
        FVertigyroReplaySample Sample = CaptureSample(*Recorded);
        Sample.*Field = NaN;
        Puppet->ApplyReplaySample(Names, Sample);
    }
    FVertigyroReplaySample Sample = CaptureSample(*Recorded);
    Sample.VisualRotation[2] = std::numeric_limits<float>::infinity();
    // Also asks for the craft to be hidden, so a sample applied in part before its bad value was
    // found would show below.
    Sample.Flags = 1;
    Puppet->ApplyReplaySample(Names, Sample);
    EXPECT_EQ(Puppet->GetActorLocation(), Before);
    EXPECT_EQ(Puppet->RopeStep, RopeStepBefore);
    EXPECT_FALSE(Puppet->IsHidden());
    EXPECT_FALSE(Puppet->bRopeDeployed);
}
