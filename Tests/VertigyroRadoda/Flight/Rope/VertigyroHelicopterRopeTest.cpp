#include "Flight/VertigyroHelicopterPawn.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Flight/Registry/VertigyroEquipment.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "Render/Mesh/SplineMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "VertigyroRadoda/Audio/AudioTestInstall.h"
#include "World/GameFramework/PlayerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr float SubStepSeconds = 1.0f / 60.0f;
// From fully raised to fully lowered: fourteen steps of four sub-steps each.
constexpr int32 SubStepsToLowerFully = 14 * 4;
constexpr int32 SplashSlot = 10;
constexpr uint8 BucketWaterType = 6;
constexpr uint8 CannonStreamType = 5;

constexpr int32 VuvedeType = 2;

// Keeps where each round left from.
class URoundOriginPool : public UVertigyroVuvedePoolComponent
{
    DECLARE_CLASS(URoundOriginPool, UVertigyroVuvedePoolComponent)
    bool FireMachineGun(const FVector& Origin, const FVector& Direction, int32 CraftSpeed) override
    {
        Origins.push_back(Origin);
        LastDirection = Direction;
        LastCraftSpeed = CraftSpeed;
        return true;
    }
    std::vector<FVector> Origins;
    FVector LastDirection;
    int32 LastCraftSpeed = -1;
};
IMPLEMENT_CLASS(URoundOriginPool);

// The craft over the flight world with its rope and water stepped sub-step by sub-step, as the
// flight step runs them; the flight model itself stays out of it.
class VertigyroHelicopterRopeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Install.WriteSound("SPLISH.WAV", 22050);
        World = std::make_unique<FTestWorld>();
        HelicopterFlightWorld::BuildFlightWorld(*World);
        Pawn = HelicopterFlightWorld::SpawnFlightPawn(*World, FVector::ZeroVector);
    }

    void HoverAt(const FVector& GroundPoint, double HeightCm)
    {
        Pawn->SetActorLocation(GroundPoint + FVector(0.0, 0.0, HeightCm));
    }

    void SubSteps(int32 Count)
    {
        for (int32 Step = 0; Step < Count; ++Step)
        {
            Pawn->UpdateRopeAndWater(SubStepSeconds);
        }
    }

    void LowerBucketFully()
    {
        Pawn->ToggleRopeFromDebugPanel();
        SubSteps(SubStepsToLowerFully + 1);
        ASSERT_EQ(Pawn->WinchState.Step, 3);
    }

    int32 CountShownSegments() const
    {
        return static_cast<int32>(std::count_if(Pawn->RopeSegmentComponents.begin(), Pawn->RopeSegmentComponents.end(),
                                                [](const USplineMeshComponent* Segment)
                                                { return Segment->IsVisible(); }));
    }

    FVector RopeEnd() const { return Pawn->RopePoints.back(); }

    std::vector<FVertigyroEffectSlot> LiveEffects(uint8 EffectType) const
    {
        std::vector<FVertigyroEffectSlot> Found;
        for (const FVertigyroEffectSlot& Slot : Pawn->WaterFXComponent->Slots)
        {
            if (Slot.bLive != 0 && Slot.Category != VertigyroPuffCategory && Slot.EffectType == EffectType)
            {
                Found.push_back(Slot);
            }
        }
        return Found;
    }

    int32 CountPuffs(uint8 BurstKind) const
    {
        return static_cast<int32>(std::count_if(
            Pawn->WaterFXComponent->Slots.begin(), Pawn->WaterFXComponent->Slots.end(),
            [BurstKind](const FVertigyroEffectSlot& Slot)
            { return Slot.bLive != 0 && Slot.Category == VertigyroPuffCategory && Slot.BurstKind == BurstKind; }));
    }

    FAudioTestInstall Install;
    std::unique_ptr<FTestWorld> World;
    AVertigyroHelicopterPawn* Pawn = nullptr;
};
} // namespace

// The rope key with the bucket in hand and both items up: the bucket goes down a step every
// fourth sub-step to 400 cm, each step showing one more segment; pressed again it comes back up
// and is stowed.
TEST_F(VertigyroHelicopterRopeTest, TheRopeKeyLowersTheBucketStepByStepAndRaisesItBack)
{
    HoverAt(FVector::ZeroVector, 3000.0);
    Pawn->ToggleRopeFromDebugPanel();
    EXPECT_EQ(Pawn->WinchState.PendingCommand, -1);
    SubSteps(3);
    EXPECT_EQ(Pawn->WinchState.Step, 17);
    EXPECT_FALSE(Pawn->bRopeDeployed);
    EXPECT_EQ(CountShownSegments(), 0);
    for (int32 Step = 16; Step >= 3; --Step)
    {
        SubSteps(Step == 16 ? 1 : 4);
        ASSERT_EQ(Pawn->WinchState.Step, Step);
        ASSERT_EQ(Pawn->RopeStep, Step);
        ASSERT_EQ(CountShownSegments(), 19 - Step);
    }
    EXPECT_TRUE(Pawn->bRopeDeployed);
    EXPECT_FALSE(Pawn->WinchState.bBucketStowed);
    EXPECT_FALSE(Pawn->bHarnessOnHook);
    EXPECT_EQ(Pawn->RopeLengthCm, 400.0f);
    EXPECT_EQ(Pawn->WinchState.PendingCommand, -1);
    SubSteps(1);
    EXPECT_EQ(Pawn->WinchState.PendingCommand, 0) << "cleared at its end";
    EXPECT_EQ(Pawn->WinchState.Command, -1) << "and still this sub-step's command";
    SubSteps(1);
    EXPECT_EQ(Pawn->WinchState.Command, 0);
    EXPECT_EQ(Pawn->WinchState.SubStepCounter, 0);

    // Hanging still, the rope runs straight down from the anchor, the built-in bucket below it
    // once the drawn rope has caught up.
    SubSteps(90);
    const FVector Anchor = Pawn->GetRopeAnchorWorld();
    EXPECT_NEAR((RopeEnd() - (Anchor - FVector(0.0, 0.0, 400.0))).Size(), 0.0, 1e-6);
    EXPECT_TRUE(Pawn->BucketMeshComponent->IsVisible());
    EXPECT_NEAR((Pawn->BucketMeshComponent->GetComponentLocation() - (RopeEnd() - FVector(0.0, 0.0, 18.0))).Size(), 0.0,
                1e-3);
    const USplineMeshComponent* First = Pawn->RopeSegmentComponents[3];
    EXPECT_NEAR(
        (Pawn->CollisionComponent->GetComponentTransform().TransformPosition(First->GetStartPosition()) - Anchor)
            .Size(),
        0.0, 1e-6);
    EXPECT_EQ(First->GetStartScale(), FVector2D(0.02, 0.02));

    Pawn->ToggleRopeFromDebugPanel();
    EXPECT_EQ(Pawn->WinchState.PendingCommand, 1);
    SubSteps(SubStepsToLowerFully);
    EXPECT_EQ(Pawn->WinchState.Step, 17);
    EXPECT_TRUE(Pawn->WinchState.bBucketStowed);
    EXPECT_FALSE(Pawn->bRopeDeployed);
    EXPECT_EQ(CountShownSegments(), 0);
    EXPECT_FALSE(Pawn->BucketMeshComponent->IsVisible());
    SubSteps(1);
    EXPECT_EQ(Pawn->WinchState.PendingCommand, 0);
}

// A held harness direction with the bucket out first brings the bucket up; only then does the
// harness go down and hang on the hook. The toggle and the rope axis follow the tool in hand.
TEST_F(VertigyroHelicopterRopeTest, TheHarnessWaitsForTheBucketAndTheToolInHandPicksTheItem)
{
    HoverAt(FVector::ZeroVector, 3000.0);
    Pawn->SetWinchHeldInput(false, -1);
    SubSteps(7 * 4);
    ASSERT_EQ(Pawn->WinchState.Step, 10);

    Pawn->WinchState.PendingCommand = 1;
    Pawn->SetWinchHeldInput(true, -5);
    EXPECT_EQ(Pawn->WinchDirectionInput, -1);
    EXPECT_TRUE(Pawn->bWinchHarnessInput);
    EXPECT_EQ(Pawn->WinchState.PendingCommand, 0) << "a held direction overrides the toggle";
    SubSteps(7 * 4);
    EXPECT_EQ(Pawn->WinchState.Step, 17);
    EXPECT_TRUE(Pawn->WinchState.bBucketStowed);
    EXPECT_TRUE(Pawn->WinchState.bHarnessStowed);
    EXPECT_FALSE(Pawn->bHarnessOnHook);
    SubSteps(4);
    EXPECT_EQ(Pawn->WinchState.Step, 16);
    EXPECT_FALSE(Pawn->WinchState.bHarnessStowed);
    EXPECT_EQ(Pawn->WinchState.HookKind, 1);
    EXPECT_TRUE(Pawn->bHarnessOnHook);
    EXPECT_TRUE(Pawn->BucketMeshComponent->IsVisible()) << "the built-in bucket stands in for the harness";

    Pawn->SetWinchHeldInput(false, 0);
    Pawn->SetSelectedTool(EVertigyroHelicopterTool::RescueHarness);
    Pawn->RopeAdjustAxisInput = 0.5f;
    SubSteps(4);
    EXPECT_EQ(Pawn->WinchState.Step, 17);
    EXPECT_TRUE(Pawn->WinchState.bHarnessStowed);
    Pawn->RopeAdjustAxisInput = 0.2f;
    Pawn->ToggleRopeFromDebugPanel();
    EXPECT_EQ(Pawn->WinchState.PendingCommand, -2);
    Pawn->SetSelectedTool(EVertigyroHelicopterTool::Megaphone);
    Pawn->ToggleRopeFromDebugPanel();
    EXPECT_EQ(Pawn->WinchState.PendingCommand, -1);
}

// Lowered onto the flat roof while the craft creeps along, the rope lies on it, each ball's centre
// one radius up, and the end rests there without counting as dragged.
TEST_F(VertigyroHelicopterRopeTest, TheBucketRestsOnTheFlatRoof)
{
    HoverAt(HelicopterFlightWorld::RoofCentre + FVector(-300.0, 0.0, HelicopterFlightWorld::RoofTopZ), 250.0);
    Pawn->BucketWaterPounds = 500;
    Pawn->ToggleRopeFromDebugPanel();
    for (int32 Step = 0; Step < SubStepsToLowerFully + 60; ++Step)
    {
        Pawn->SetActorLocation(Pawn->GetActorLocation() + FVector(1.0, 0.0, 0.0));
        SubSteps(1);
    }
    ASSERT_EQ(Pawn->WinchState.Step, 3);
    EXPECT_NEAR(RopeEnd().Z, HelicopterFlightWorld::RoofTopZ + 6.25, 0.05);
    EXPECT_LT(RopeEnd().X, Pawn->GetRopeAnchorWorld().X) << "it trails";
    EXPECT_EQ(Pawn->BucketWaterPounds, 500);
}

// In forward flight the rope trails behind the craft; a full bucket hangs straighter.
TEST_F(VertigyroHelicopterRopeTest, TheRopeTrailsInForwardFlightAndHangsStraighterWhenFull)
{
    const auto Trail = [this](int32 WaterPounds)
    {
        Pawn->ResetAircraft();
        HoverAt(FVector(-8000.0, -8000.0, 0.0), 3000.0);
        SubSteps(1);
        LowerBucketFully();
        Pawn->BucketWaterPounds = WaterPounds;
        for (int32 Step = 0; Step < 120; ++Step)
        {
            Pawn->SetActorLocation(Pawn->GetActorLocation() + FVector(10.0, 0.0, 0.0));
            SubSteps(1);
        }
        return RopeEnd() - Pawn->GetRopeAnchorWorld();
    };
    const FVector Empty = Trail(0);
    const FVector Full = Trail(Pawn->HelicopterTuning.MaxLoadPounds);
    EXPECT_LT(Empty.X, -50.0) << "behind the craft";
    EXPECT_LT(Full.X, 0.0);
    EXPECT_GT(Full.X, Empty.X) << "a full bucket trails less";
    EXPECT_LT(Full.Z, Empty.Z) << "and hangs lower";
    EXPECT_NEAR(Empty.Y, 0.0, 1e-6);
}

// Lowered into water the bucket fills by the fill rate up to the load; the splash sounds while
// it fills and the filling splash stops once it is full.
TEST_F(VertigyroHelicopterRopeTest, ABucketInTheWaterFillsUpToTheLoad)
{
    UVertigyroAudioSubsystem* Audio = UVertigyroAudioSubsystem::Get(World->World);
    ASSERT_TRUE(Audio && Audio->IsReady());
    (*World)->SpawnActor<APlayerController>()->Possess(Pawn);
    Pawn->HelicopterTuning.MaxLoadPounds = 100;
    HoverAt(HelicopterFlightWorld::TileCentre(HelicopterFlightWorld::OpenWaterTile), 300.0);
    LowerBucketFully();
    EXPECT_NEAR(RopeEnd().Z, 6.25, 0.05);
    EXPECT_EQ(Pawn->BucketWaterPounds, 100) << "filling began on the way down";

    Pawn->BucketWaterPounds = 0;
    const int32 Splashes = CountPuffs(8);
    Audio->StopSlot(SplashSlot);
    SubSteps(1);
    EXPECT_EQ(Pawn->BucketWaterPounds, 30);
    EXPECT_EQ(CountPuffs(8), Splashes + 1);
    EXPECT_TRUE(Audio->IsSlotPlaying(SplashSlot));
    SubSteps(3);
    EXPECT_EQ(Pawn->BucketWaterPounds, 100);
    EXPECT_FLOAT_EQ(Pawn->BucketWaterFraction, 1.0f);
    const int32 FullSplashes = CountPuffs(8);
    const int32 Ripples = CountPuffs(3);
    Audio->StopSlot(SplashSlot);
    SubSteps(2);
    EXPECT_EQ(Pawn->BucketWaterPounds, 100);
    EXPECT_EQ(CountPuffs(8), FullSplashes) << "no filling splash once full";
    EXPECT_EQ(CountPuffs(3), Ripples + 2) << "the ripple stays";
    EXPECT_FALSE(Audio->IsSlotPlaying(SplashSlot));

    // A fill rate at the edge of the tuning's range tops the bucket up; it never wraps it empty.
    Pawn->RopeTuning.BucketFillPoundsPerFrame = 3.0e9f;
    Pawn->BucketWaterPounds = 90;
    SubSteps(1);
    EXPECT_EQ(Pawn->BucketWaterPounds, 100);

    // Land is not water, nor is water more than two units under the bucket.
    for (const FVector& Ground :
         {FVector::ZeroVector, HelicopterFlightWorld::TileCentre(HelicopterFlightWorld::OpenWaterTile)})
    {
        Pawn->BucketWaterPounds = 0;
        HoverAt(Ground, Ground.IsZero() ? 300.0 : 500.0);
        SubSteps(30);
        EXPECT_EQ(Pawn->BucketWaterPounds, 0) << Ground.X;
    }
}

// Held dump: the water leaves half a metre below the bucket along the rope, 21 lb a sub-step and
// never below empty; a stowed rope dumps nothing.
TEST_F(VertigyroHelicopterRopeTest, DumpingThrowsWaterFromBelowTheBucket)
{
    HoverAt(FVector::ZeroVector, 3000.0);
    Pawn->bBucketDumpHeld = true;
    Pawn->BucketWaterPounds = 100;
    SubSteps(1);
    EXPECT_EQ(Pawn->BucketWaterPounds, 100) << "the rope is up";

    Pawn->bBucketDumpHeld = false;
    LowerBucketFully();
    Pawn->bBucketDumpHeld = true;
    SubSteps(1);
    EXPECT_EQ(Pawn->BucketWaterPounds, 79);
    const std::vector<FVertigyroEffectSlot> Water = LiveEffects(BucketWaterType);
    ASSERT_EQ(Water.size(), 1u);
    EXPECT_NEAR((Water[0].Location - (RopeEnd() - FVector(0.0, 0.0, 50.0))).Size(), 0.0, 1e-6);
    EXPECT_NEAR((Water[0].Velocity - FVector(0.0, 0.0, -93.75)).Size(), 0.0, 1e-3);
    SubSteps(4);
    EXPECT_EQ(Pawn->BucketWaterPounds, 0);
    EXPECT_EQ(LiveEffects(BucketWaterType).size(), 5u);
    SubSteps(1);
    EXPECT_EQ(LiveEffects(BucketWaterType).size(), 5u) << "an empty bucket throws nothing";
}

// Dragged over the roof faster than a ball's radius a sub-step, the bucket spills on its own.
TEST_F(VertigyroHelicopterRopeTest, DraggingTheBucketOverTheRoofSpillsIt)
{
    HoverAt(HelicopterFlightWorld::RoofCentre + FVector(-300.0, 0.0, HelicopterFlightWorld::RoofTopZ), 250.0);
    LowerBucketFully();
    SubSteps(30);
    Pawn->BucketWaterPounds = 500;
    SubSteps(5);
    EXPECT_EQ(Pawn->BucketWaterPounds, 500) << "resting still spills nothing";
    for (int32 Step = 0; Step < 5; ++Step)
    {
        Pawn->SetActorLocation(Pawn->GetActorLocation() + FVector(10.0, 0.0, 0.0));
        SubSteps(1);
    }
    EXPECT_EQ(Pawn->BucketWaterPounds, 500 - 5 * 21);
    EXPECT_EQ(LiveEffects(BucketWaterType).size(), 5u);
}

// The cannon needs water and its equipment; firing costs 10 lb a sub-step and sends the stream
// out along the launch direction at the craft's speed plus the cannon force.
TEST_F(VertigyroHelicopterRopeTest, TheCannonSpendsTenPoundsASubStepWhenFittedAndFilled)
{
    HoverAt(FVector::ZeroVector, 3000.0);
    const int32 CannonBit = GetEquipmentMask(static_cast<uint8>(EVertigyroHelicopterTool::WaterCannon));
    Pawn->bWaterCannonHeld = true;
    struct FCase
    {
        const char* Name;
        int32 Mask;
        int32 Pounds;
        int32 PoundsAfter;
    };
    const FCase Cases[] = {
        {"not fitted", 0, 100, 100},
        {"empty", CannonBit, 0, 0},
        {"fitted and filled", CannonBit, 15, 5},
        {"the last few pounds", CannonBit, 5, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Pawn->EquipmentState.CareerEquipmentMask = Case.Mask;
        Pawn->BucketWaterPounds = Case.Pounds;
        const size_t Streams = LiveEffects(CannonStreamType).size();
        SubSteps(1);
        EXPECT_EQ(Pawn->BucketWaterPounds, Case.PoundsAfter);
        EXPECT_EQ(LiveEffects(CannonStreamType).size(), Streams + (Case.Pounds > 0 && Case.Mask != 0 ? 1 : 0));
    }
    FVector Origin;
    FVector Direction;
    Pawn->GetToolLaunchTransform(Origin, Direction);
    const FVertigyroEffectSlot Stream = LiveEffects(CannonStreamType).back();
    const double Speed = (static_cast<double>(Pawn->FlightState.Speed) / FixedOne + 128.6f) * 6.25;
    EXPECT_NEAR((Stream.Velocity - Direction * Speed).Size(), 0.0, 1e-2);
}

// A reset raises everything, and the next sub-step lays the rope out again at the anchor.
TEST_F(VertigyroHelicopterRopeTest, AResetLaysTheRopeOutAgain)
{
    HoverAt(FVector::ZeroVector, 3000.0);
    LowerBucketFully();
    Pawn->SetActorLocation(Pawn->GetActorLocation() + FVector(500.0, 0.0, 0.0));
    SubSteps(1);
    Pawn->ResetAircraft();
    EXPECT_FALSE(Pawn->bRopeInitialised);
    EXPECT_EQ(Pawn->RopeStep, 17);
    Pawn->RopePoints.resize(3);
    SubSteps(1);
    EXPECT_TRUE(Pawn->bRopeInitialised);
    ASSERT_EQ(Pawn->RopePoints.size(), 20u);
    const FVector Anchor = Pawn->GetRopeAnchorWorld();
    for (const FVector& Point : Pawn->RopePoints)
    {
        EXPECT_EQ(Point, Anchor);
    }
    EXPECT_EQ(Pawn->PreviousRopeEnd, Anchor);
    EXPECT_EQ(CountShownSegments(), 0);
    EXPECT_FALSE(Pawn->BucketMeshComponent->IsVisible());
}

// Held on the armed type, the machine gun fires a round from the launch point every sub-step.
TEST_F(VertigyroHelicopterRopeTest, TheHeldMachineGunFiresEverySubStepOnTheArmedType)
{
    HoverAt(FVector::ZeroVector, 3000.0);
    URoundOriginPool* const Pool = NewObject<URoundOriginPool>(Pawn, "RoundOriginPool");
    Pawn->VuvedePool = Pool;
    Pawn->SelectedTool = EVertigyroHelicopterTool::VuvedeMachineGun;
    Pawn->bPrimaryToolHeld = true;
    SubSteps(3);
    EXPECT_TRUE(Pool->Origins.empty()) << "an unarmed type has no gun";

    Pawn->ActiveHelicopterTypeIndex = VuvedeType;
    ASSERT_TRUE(Pawn->IsVuvedeHelicopter());
    Pawn->bPrimaryToolHeld = false;
    SubSteps(3);
    EXPECT_TRUE(Pool->Origins.empty()) << "the trigger is not held";
    Pawn->bPrimaryToolHeld = true;
    Pawn->FlightState.Speed = 12 * FixedOne;
    SubSteps(3);
    ASSERT_EQ(Pool->Origins.size(), 3u);
    FVector Origin;
    FVector Direction;
    Pawn->GetToolLaunchTransform(Origin, Direction);
    EXPECT_EQ(Pool->Origins.back(), Origin);
    EXPECT_EQ(Pool->LastDirection, Direction);
    EXPECT_EQ(Pool->LastCraftSpeed, 12 * FixedOne);
}
