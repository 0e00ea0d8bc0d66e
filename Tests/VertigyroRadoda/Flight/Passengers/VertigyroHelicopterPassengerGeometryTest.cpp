/*
 * Checks the helicopter pawn's passenger geometry: where people step out, how far a point lies
 * from the airframe, where the anchor stands, and which ground clearances permit boarding,
 * transfer and exit. Points around the airframe are built in the model's local space and carried
 * to world space through the model pivot, while drop places are offsets from the actor's location.
 * The pawn is spawned away from the origin, so a mix-up of the two spaces shows as a wrong result.
 * The last test covers which craft gets the audio subsystem.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/PlayerController.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
class VertigyroHelicopterPassengerGeometryTest : public testing::Test
{
protected:
    // Writes the slots directly, past the seat limit and the list's own bookkeeping, because the
    // drop places need just the number of slots.
    void Board(int32 Count) { Pawn->MissionPassengerSlots.assign(Count, FVertigyroMissionPassengerSlot()); }
    FBox LocalBox() const
    {
        FBox Box;
        // A failed expectation is reported, but the helper still returns the box, so later
        // failures in the same test may follow from this one.
        EXPECT_TRUE(Pawn->GetAirframeBounds(Box));
        return Box;
    }
    FVector ToWorld(const FVector& Local) const
    {
        return Pawn->ModelPivot->GetComponentTransform().TransformPosition(Local);
    }

    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, FVector(300.0, -200.0, 40.0));
};
} // namespace

TEST_F(VertigyroHelicopterPassengerGeometryTest, TheFirstHalfStepsOutOnTheLeftAndEachFurtherOneFurtherBack)
{
    struct FCase
    {
        int32 Aboard;
        int32 Slot;
        double Side;
        int32 Row;
    };
    // The left side takes half of those aboard, rounded up, and the right side the rest. With
    // three aboard, slots 0 and 1 go left in rows 0 and 1, and slot 2 starts the right side at row
    // 0. An empty craft answers for slot 0 as if one were aboard.
    const FCase Cases[] = {
        {0, 0, -1, 0}, {1, 0, -1, 0}, {2, 0, -1, 0}, {2, 1, 1, 0}, {3, 0, -1, 0}, {3, 1, -1, 1},
        {3, 2, 1, 0},  {4, 0, -1, 0}, {4, 1, -1, 1}, {4, 2, 1, 0}, {4, 3, 1, 1},
    };
    const FVector Craft = Pawn->GetActorLocation();
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Aboard << " aboard, slot " << Case.Slot);
        Board(Case.Aboard);
        // Row 0 lies 35 behind the craft and row 1 lies 32 + 35 = 67 behind. Negative Y is the
        // left side.
        const FVector Expected = Craft + FVector(-(Case.Row * 32.0 + 35.0), Case.Side * 175.0, -55.0);
        EXPECT_TRUE(Pawn->GetPassengerDropLocation(Case.Slot).Equals(Expected, 1e-3))
            << Pawn->GetPassengerDropLocation(Case.Slot).ToString();
    }

    // Only the heading counts: at yaw 90 forward is +Y and the left side is +X.
    Pawn->SetActorRotation(FRotator(20.0, 90.0, -10.0));
    Board(1);
    EXPECT_TRUE(Pawn->GetPassengerDropLocation(0).Equals(Craft + FVector(175.0, -35.0, -55.0), 1e-3))
        << Pawn->GetPassengerDropLocation(0).ToString();
}

TEST_F(VertigyroHelicopterPassengerGeometryTest, DistanceIsToTheAirframeBoxAndANonFinitePointIsNeverInReach)
{
    const FBox Box = LocalBox();
    const FVector Centre = Box.GetCenter();
    const FVector OnSide(Centre.X, Box.Max.Y, Centre.Z);
    const FVector HighAbove(Centre.X, Centre.Y, Box.Max.Z + 5000.0);
    const FVector Beside(Centre.X, Box.Max.Y + 30.0, Centre.Z);
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    struct FCase
    {
        const char* Name;
        FVector World;
        bool bHorizontalOnly;
        float Distance;
    };
    // A point 5000 above the box is at distance 0 in plan and 5000 in full. A point that is not a
    // number gives infinity, which no finite tolerance can reach.
    const FCase Cases[] = {
        {"on the box", ToWorld(OnSide), false, 0.0f},
        {"inside", ToWorld(Centre), false, 0.0f},
        {"high above, in plan", ToWorld(HighAbove), true, 0.0f},
        {"high above", ToWorld(HighAbove), false, 5000.0f},
        {"beside", ToWorld(Beside), false, 30.0f},
        {"not a number", FVector(NaN, 0.0, 0.0), true, std::numeric_limits<float>::infinity()},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const float Distance = Pawn->GetDistanceToAirframeCm(Case.World, Case.bHorizontalOnly);
        // Infinity needs its own check, since infinity minus infinity is not a number and a
        // nearness test on it would fail.
        if (std::isinf(Case.Distance))
        {
            EXPECT_TRUE(std::isinf(Distance));
        }
        else
        {
            EXPECT_NEAR(Distance, Case.Distance, 1e-3f);
        }
    }

    struct FReachCase
    {
        const char* Name;
        FVector World;
        float Tolerance;
        bool bInReach;
    };
    // A negative tolerance acts as zero: a point on the box is still in reach, one 30 away is not.
    // Height counts here, so a point right above the craft but 5000 up is refused.
    const FReachCase Reach[] = {
        {"on the box, negative tolerance", ToWorld(OnSide), -5.0f, true},
        {"beside, negative tolerance", ToWorld(Beside), -5.0f, false},
        {"beside, at the tolerance", ToWorld(Beside), 30.01f, true},
        {"beside, short of it", ToWorld(Beside), 29.9f, false},
        {"high above, in plan only", ToWorld(HighAbove), 100.0f, false},
        {"not a number", FVector(NaN, NaN, NaN), 1e9f, false},
        {"infinite", FVector(std::numeric_limits<double>::infinity(), 0.0, 0.0), 1e9f, false},
    };
    for (const FReachCase& Case : Reach)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Pawn->CanBeEnteredBy(Case.World, Case.Tolerance), Case.bInReach);
    }
}

TEST_F(VertigyroHelicopterPassengerGeometryTest, TheAnchorStandsOutFromTheLeftSide)
{
    const FBox Box = LocalBox();
    const FVector Centre = Box.GetCenter();
    // The anchor is 50 left of the centre or 12 outside the left wall, whichever is further out.
    // With the centre at 0, a wall at -30 gives -50, and a wall at -60 gives -72.
    const FVector Local(Centre.X, std::min(Centre.Y - 50.0, Box.Min.Y - 12.0), Centre.Z);
    EXPECT_TRUE(Pawn->GetPassengerAnchorLocation().Equals(ToWorld(Local), 1e-3));
    EXPECT_LE(Local.Y, Box.Min.Y - 12.0);
    const double HalfHeight = Pawn->CollisionComponent->GetScaledCapsuleHalfHeight();
    // The height is measured from the bottom of the collision capsule, which lies one half height
    // below the actor's location.
    EXPECT_NEAR(Pawn->GetPassengerAnchorHeight(), ToWorld(Local).Z - Pawn->GetActorLocation().Z + HalfHeight, 1e-3);

    // The original meshes shown but not built: no box to stand beside.
    Pawn->bUsingOriginalMesh = true;
    FBox None;
    ASSERT_FALSE(Pawn->GetAirframeBounds(None));
    // Without a box the anchor falls back to 50 left of the model's own origin.
    EXPECT_TRUE(Pawn->GetPassengerAnchorLocation().Equals(ToWorld(FVector(0.0, -50.0, 0.0)), 1e-3));
}

TEST_F(VertigyroHelicopterPassengerGeometryTest, BoardingLeavingAndExitFollowTheGroundClearance)
{
    // Boarding and transfer look at the clearance alone, so a craft flying at 10 passes both. Exit
    // also needs the landed flag, so the same craft is refused it.
    struct FCase
    {
        float ClearanceCm;
        bool bLanded;
        bool bBoard;
        bool bTransfer;
        bool bExit;
    };
    // Board under 50, transfer under 37.5, exit landed within 28 + 18.
    const FCase Cases[] = {
        {0.0f, true, true, true, true},      {37.4f, true, true, true, true},   {37.5f, true, true, false, true},
        {46.0f, true, true, false, true},    {46.5f, true, true, false, false}, {49.9f, false, true, false, false},
        {50.0f, false, false, false, false}, {10.0f, false, true, true, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.ClearanceCm << (Case.bLanded ? " landed" : " flying"));
        // Both values are set by hand, which lets a case pair a clearance with either landed state
        // without running the flight simulation.
        Pawn->GroundClearanceCm = Case.ClearanceCm;
        Pawn->bIsLanded = Case.bLanded;
        EXPECT_EQ(Pawn->CanBoardMissionPassengers(), Case.bBoard);
        EXPECT_EQ(Pawn->CanTransferMissionPassengers(), Case.bTransfer);
        EXPECT_EQ(Pawn->CanExitHelicopter(), Case.bExit);
    }
}

TEST_F(VertigyroHelicopterPassengerGeometryTest, OnlyAPilotsCraftPlaysThroughTheAudio)
{
    // The pawn has just been spawned and nobody has possessed it, so it must get no audio.
    EXPECT_EQ(Pawn->GetAudioSubsystemForPlayer(), nullptr);
    APlayerController* const Player = World->SpawnActor<APlayerController>();
    Player->Possess(Pawn);
    EXPECT_EQ(Pawn->GetAudioSubsystemForPlayer(), UVertigyroAudioSubsystem::Get(Pawn));
    // Without this check the equality above would also hold if both sides were null.
    EXPECT_NE(Pawn->GetAudioSubsystemForPlayer(), nullptr);
}
