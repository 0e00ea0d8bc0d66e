/*
 * Flies the free camera on a hand-driven clock and checks where it ends up. Tests add move, look
 * or zoom input, advance the clock and tick; the camera takes its time step from the clock reading
 * and not from the delta passed to Tick. Input waits in pending fields until a tick uses it up,
 * then velocity, rotation and field of view ease towards their targets. The first tick merely
 * reads the clock, so it has to come before any step whose distance is measured.
 */
#include "Engine/World/WorldTestFixture.h"

#include "Replay/VertigyroReplayFreeCamera.h"
#include "World/GameFramework/Camera/CameraComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// At the full speed of 1400 units per second, one such step covers 70 units, the distance several
// tests expect.
constexpr double Frame = 0.05;
} // namespace

// Holds a world with one camera whose clock reads Now through the captured fixture, so changing
// Now is all it takes to pass time.
class VertigyroReplayFreeCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Camera = World->SpawnActor<AVertigyroReplayFreeCamera>();
        Camera->SetClockForTesting([this] { return Now; });
        // Uses up the tick that starts the clock, so the first Step in a test counts in full.
        Camera->Tick(0.0f);
    }
    // Real time runs on; the world's own delta is deliberately tiny, as during a review.
    void Step(int32 Frames = 1, double Seconds = Frame)
    {
        for (int32 Index = 0; Index < Frames; ++Index)
        {
            // The clock moves before the tick, because the tick measures the time since its
            // previous reading.
            Now += Seconds;
            Camera->Tick(0.0001f);
        }
    }

    FTestWorld World;
    AVertigyroReplayFreeCamera* Camera = nullptr;
    double Now = 100.0;
};

TEST_F(VertigyroReplayFreeCameraTest, TheFirstTickOnlyStartsTheClock)
{
    AVertigyroReplayFreeCamera* const Fresh = World->SpawnActor<AVertigyroReplayFreeCamera>();
    Fresh->SetClockForTesting([this] { return Now; });
    EXPECT_EQ(Fresh->GetRootComponent(), Fresh->CameraComponent);
    EXPECT_EQ(Fresh->CameraComponent->GetName(), "FreeCamera");
    EXPECT_FLOAT_EQ(Fresh->CameraComponent->FieldOfView, 90.0f);

    Fresh->AddMoveInput(FVector(1.0, 0.0, 0.0));
    Fresh->AddLookInput(10.0, 0.0);
    // These five seconds pass before the first clock reading, so they must not move the camera.
    Now += 5.0;
    Fresh->Tick(0.1f);
    EXPECT_EQ(Fresh->GetActorLocation(), FVector::ZeroVector);
    EXPECT_EQ(Fresh->GetActorRotation().Yaw, 0.0);
    EXPECT_EQ(Fresh->PendingMoveInput, FVector(1.0, 0.0, 0.0)) << "kept for the next tick";

    Now += Frame;
    Fresh->Tick(0.1f);
    EXPECT_GT(Fresh->GetActorLocation().X, 0.0);
    // Ten units turn the view 22 degrees, so one unit is 2.2 degrees, and a single 0.05 s step
    // completes the turn.
    EXPECT_NEAR(Fresh->GetActorRotation().Yaw, 22.0, 1e-9);
}

TEST_F(VertigyroReplayFreeCameraTest, ForwardFollowsTheViewAndRightStaysLevel)
{
    struct FCase
    {
        const char* Name;
        FVector Input;
        FVector ExpectedDirection;
    };
    const double Cos30 = std::cos(FMath::DegreesToRadians(30.0));
    const FCase Cases[] = {
        {"forward flies down the slope", FVector(1, 0, 0), FVector(Cos30, 0.0, -0.5)},
        {"right moves level", FVector(0, 1, 0), FVector(0, 1, 0)},
        {"up is straight up", FVector(0, 0, 1), FVector(0, 0, 1)},
        {"a deflection beyond full is clamped", FVector(0, -7, 0), FVector(0, -1, 0)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Each case starts again from the origin, pitched 30 degrees down, so the distance below
        // is measured from zero. Forward then splits into cos 30 along X and -0.5 along Z.
        Camera->PlaceAt(FVector::ZeroVector, FRotator(-30.0, 0.0, 0.0));
        Camera->AddMoveInput(Case.Input);
        // One easing step of 22 per second over 0.05 s reaches the whole target.
        Step();
        EXPECT_NEAR(Camera->Velocity.X, Case.ExpectedDirection.X * 1400.0, 1e-6);
        EXPECT_NEAR(Camera->Velocity.Y, Case.ExpectedDirection.Y * 1400.0, 1e-6);
        EXPECT_NEAR(Camera->Velocity.Z, Case.ExpectedDirection.Z * 1400.0, 1e-6);
        // 1400 * 0.05 = 70 units: the velocity is eased first and the move already uses the new
        // value.
        EXPECT_NEAR((Camera->GetActorLocation() - Case.ExpectedDirection * 70.0).Size(), 0.0, 1e-6);
    }
}

TEST_F(VertigyroReplayFreeCameraTest, AHalfStickFliesAtFullSpeedOnceEased)
{
    for (int32 Index = 0; Index < 100; ++Index)
    {
        // A tick uses up the move input, so a held stick has to be added again before every step.
        // Each 0.01 s step closes 22 * 0.01 = 0.22 of the gap to full speed.
        Camera->AddMoveInput(FVector(0.5, 0.0, 0.0));
        Step(1, 0.01);
    }
    EXPECT_NEAR(Camera->Velocity.Size(), 1400.0, 0.5);

    // Let go: the camera eases to rest and then stands exactly still.
    Step(200, 0.01);
    // Easing keeps 0.78 of the speed per step and would leave a tiny remainder after 200 steps, so
    // exact equality depends on a snap to zero.
    EXPECT_EQ(Camera->Velocity, FVector::ZeroVector);
    const FVector Resting = Camera->GetActorLocation();
    Step(3);
    EXPECT_EQ(Camera->GetActorLocation(), Resting);
}

TEST_F(VertigyroReplayFreeCameraTest, AHitchMovesAsATenthOfASecond)
{
    Camera->AddMoveInput(FVector(1.0, 0.0, 0.0));
    Step(1, 1.0);
    // The full second is cut to 0.1 s, and 1400 * 0.1 = 140.
    EXPECT_NEAR(Camera->GetActorLocation().X, 140.0, 1e-6);

    // A clock that runs backwards passes no time.
    Camera->AddMoveInput(FVector(1.0, 0.0, 0.0));
    Step(1, -3.0);
    EXPECT_NEAR(Camera->GetActorLocation().X, 140.0, 1e-6);
}

TEST_F(VertigyroReplayFreeCameraTest, ZoomStepsStayWithinTheRange)
{
    Camera->Zoom(1.0f);
    // One zoom step multiplies the angle by 0.88: 90 * 0.88 = 79.2.
    EXPECT_NEAR(Camera->TargetFieldOfView, 79.2, 1e-9);
    // Infinity has to be ignored like NaN, not clamped; clamping would send the target to the
    // narrow end at 10.
    for (const float Ignored :
         {0.0f, 1e-9f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        Camera->Zoom(Ignored);
        EXPECT_NEAR(Camera->TargetFieldOfView, 79.2, 1e-9) << Ignored;
    }
    Camera->Zoom(60.0f);
    EXPECT_EQ(Camera->TargetFieldOfView, 10.0);
    Camera->Zoom(-200.0f);
    EXPECT_EQ(Camera->TargetFieldOfView, 180.0);
}

TEST_F(VertigyroReplayFreeCameraTest, TheFieldOfViewEasesOnItsLogarithmAndSnaps)
{
    Camera->Zoom(1.0f);
    Step();
    // One step covers 9 * 0.05 = 0.45 of the gap between the logarithms, which takes 90 to about
    // 85.0 degrees on the way to 79.2.
    const double Expected = std::exp(std::log(90.0) + 9.0 * Frame * (std::log(79.2) - std::log(90.0)));
    EXPECT_NEAR(Camera->CurrentFieldOfView, Expected, 1e-9);
    EXPECT_FLOAT_EQ(Camera->CameraComponent->FieldOfView, static_cast<float>(Expected));
    Step(30);
    EXPECT_EQ(Camera->CurrentFieldOfView, Camera->TargetFieldOfView) << "snapped within 0.05";
}

TEST_F(VertigyroReplayFreeCameraTest, SmoothModeTurnsSlowlyAndStartsFromRest)
{
    const double UnitsForQuarterTurn = 90.0 / AVertigyroReplayFreeCamera::LookDegreesPerUnit;
    Camera->AddLookInput(UnitsForQuarterTurn, 0.0);
    Step(20);
    EXPECT_NEAR(Camera->GetActorRotation().Yaw, 90.0, 1e-6) << "normal mode settles at once";

    Camera->PlaceAt(FVector::ZeroVector, FRotator(0.0, 0.0, 0.0));
    Camera->SetSmooth(true);
    Camera->AddLookInput(UnitsForQuarterTurn, 0.0);
    // Twenty steps of 0.05 s make one second.
    Step(20);
    EXPECT_GT(Camera->GetActorRotation().Yaw, 45.0);
    EXPECT_LT(Camera->GetActorRotation().Yaw, 89.0) << "still turning after a second";

    // Turning smooth mode on mid-move stops the camera dead where it looks now.
    Camera->SetSmooth(false);
    Camera->AddMoveInput(FVector(1.0, 0.0, 0.0));
    Camera->AddLookInput(10.0, 10.0);
    Step();
    // The camera must really be moving here, or the stop checked below would prove nothing.
    ASSERT_GT(Camera->Velocity.Size(), 1000.0);
    const FRotator Looking = Camera->GetActorRotation();
    Camera->SetSmooth(true);
    EXPECT_EQ(Camera->Velocity, FVector::ZeroVector);
    EXPECT_EQ(Camera->TargetRotation, Looking);
    EXPECT_EQ(Camera->CurrentRotation, Looking);
    const FVector Stopped = Camera->GetActorLocation();
    Step();
    EXPECT_EQ(Camera->GetActorLocation(), Stopped);
}

TEST_F(VertigyroReplayFreeCameraTest, PitchIsLimitedAndTheLongWayRoundIsNeverTaken)
{
    // A thousand units ask for 2200 degrees of pitch; the limit stops the view one degree short of
    // straight up.
    Camera->AddLookInput(0.0, 1000.0);
    Step();
    EXPECT_NEAR(Camera->GetActorRotation().Pitch, 89.0, 1e-6);

    Camera->PlaceAt(FVector::ZeroVector, FRotator(0.0, 170.0, 0.0));
    Camera->SetSmooth(true);
    Camera->AddLookInput(20.0 / AVertigyroReplayFreeCamera::LookDegreesPerUnit, 0.0);
    Step();
    // The target is 170 + 20 = 190 degrees, the same as -170, so a partly eased yaw may be on
    // either side of the wrap once normalised.
    const double Yaw = FRotator::NormalizeAxis(Camera->GetActorRotation().Yaw);
    EXPECT_TRUE(Yaw > 170.0 || Yaw < -170.0) << "crosses 180 instead of turning back through 0: " << Yaw;
}

TEST_F(VertigyroReplayFreeCameraTest, PlaceAtLevelsTheViewAndDropsWhatWasPending)
{
    Camera->Zoom(2.0f);
    Camera->AddMoveInput(FVector(1.0, 1.0, 0.0));
    Camera->AddLookInput(3.0, 4.0);
    // Called with zoom, move and look all waiting. The roll of 30 is dropped while pitch and yaw
    // are taken over.
    Camera->PlaceAt(FVector(500.0, -20.0, 3000.0), FRotator(-12.0, 45.0, 30.0));
    EXPECT_EQ(Camera->GetActorLocation(), FVector(500.0, -20.0, 3000.0));
    EXPECT_TRUE(Camera->GetActorRotation().Equals(FRotator(-12.0, 45.0, 0.0), 1e-9));
    EXPECT_EQ(Camera->TargetRotation, FRotator(-12.0, 45.0, 0.0));
    EXPECT_EQ(Camera->PendingMoveInput, FVector::ZeroVector);
    EXPECT_EQ(Camera->PendingLookInput, FVector2D::ZeroVector);
    EXPECT_NEAR(Camera->TargetFieldOfView, 90.0 * 0.88 * 0.88, 1e-9) << "the zoom is kept";
}

TEST_F(VertigyroReplayFreeCameraTest, NonFiniteInputNeverReachesTheTransform)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    Camera->PlaceAt(FVector(10.0, 20.0, 30.0), FRotator(5.0, 6.0, 0.0));
    Camera->PlaceAt(FVector(NaN, 0.0, 0.0), FRotator(0.0, 0.0, 0.0));
    // The location is finite, yet the camera must not go to the origin: a rotation that is not
    // finite rejects the whole placement.
    Camera->PlaceAt(FVector(0.0, 0.0, 0.0), FRotator(0.0, Inf, 0.0));
    EXPECT_EQ(Camera->GetActorLocation(), FVector(10.0, 20.0, 30.0));

    // Components are filtered one by one, so NaN and infinity count as no input while Z still
    // gives 70 units in one step.
    Camera->AddMoveInput(FVector(NaN, Inf, 1.0));
    Camera->AddLookInput(NaN, -Inf);
    Step();
    EXPECT_FALSE(Camera->GetActorLocation().ContainsNaN());
    EXPECT_FALSE(Camera->GetActorRotation().ContainsNaN());
    EXPECT_NEAR(Camera->GetActorLocation().Z, 30.0 + 70.0, 1e-6) << "the finite axis still flies";
    EXPECT_NEAR(Camera->GetActorRotation().Yaw, 6.0, 1e-9);
}

TEST(VertigyroReplayFreeCameraWorldTest, FliesWhileTheWorldIsPaused)
{
    FTestWorld World;
    AVertigyroReplayFreeCamera* const Camera = World->SpawnActor<AVertigyroReplayFreeCamera>();
    double Now = 1.0;
    Camera->SetClockForTesting([&Now] { return Now; });
    World->SetPaused(true);
    // Ticks go through the paused world and not straight to the camera, which shows that the actor
    // is ticked during a pause. This first one starts the clock.
    World.Tick(1);
    Camera->AddMoveInput(FVector(1.0, 0.0, 0.0));
    Now += Frame;
    World.Tick(1);
    EXPECT_NEAR(Camera->GetActorLocation().X, 70.0, 1e-6);
}
