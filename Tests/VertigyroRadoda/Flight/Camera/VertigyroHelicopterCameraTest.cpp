/*
 * Exercises how a helicopter pawn's camera, crosshair and model parts react to settings, camera
 * mode, look input and nearby blocks. A test builds a world, spawns a craft with SpawnCraft,
 * writes inputs straight into the pawn's fields and then calls an update or probe itself, so
 * nothing moves between those calls. Results are read back from the pawn's fields, from the arm
 * and rotation given to CameraBoom, or from component positions and visibility. Tests that change
 * settings do so before the spawn. Probe tests first work out where the camera would end and then
 * place blocks relative to that point or to the anchor.
 */
#include "City/Actor/UrbanexCityActor.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Engine/Collision/CollisionTestPrimitives.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedUserSettingsFile.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "World/Components/WidgetComponent.h"
#include "World/GameFramework/Camera/CameraComponent.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double CraftHeightCm = 3000.0;
// The Chase view at rest: 720 + 0.05 x (2200 - 720), pitch -14 + the view's -6.
constexpr float ChaseRestArmCm = 794.0f;
constexpr double ChaseRestPitchDeg = -20.0;

// The spawn is deferred because both load flags must be off before FinishSpawning completes the
// pawn; after a plain SpawnActor they would be set too late. With no tuning or mesh loaded, the
// numbers the tests expect rest on the pawn's default values.
AVertigyroHelicopterPawn* SpawnCraft(FTestWorld& World)
{
    AVertigyroHelicopterPawn* Pawn = World->SpawnActorDeferred<AVertigyroHelicopterPawn>(
        AVertigyroHelicopterPawn::StaticClass(), FTransform(FVector(0.0, 0.0, CraftHeightCm)));
    Pawn->bLoadTuningOnBeginPlay = false;
    Pawn->bLoadHelicopterMeshOnBeginPlay = false;
    Pawn->FinishSpawning(FTransform(FVector(0.0, 0.0, CraftHeightCm)));
    return Pawn;
}

// Extent is a half size: the block's top lies at Center.Z + Extent.Z, and its faces along X at
// Center.X plus and minus Extent.X. The BlockAll profile is what makes the camera's probes hit it.
ACollisionTestBoxActor* SpawnBlock(FTestWorld& World, const FVector& Center, const FVector& Extent)
{
    ACollisionTestBoxActor* Block = World->SpawnActor<ACollisionTestBoxActor>(Center, FRotator::ZeroRotator);
    Block->Box->SetBoxExtent(Extent);
    Block->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    return Block;
}

FVector AnchorOf(const AVertigyroHelicopterPawn& Pawn)
{
    return Pawn.CameraAnchor->GetComponentLocation();
}

// Where the camera ends for a target, arm and rotation.
FVector CameraPointOf(const FVector& Target, float Arm, const FRotator& Rotation)
{
    // The rotation's vector is the view direction, so the camera lies an arm's length against it.
    // At pitch -20 and arm 794 that is about 746 cm behind the target and 272 cm above it.
    return Target - Rotation.Vector() * Arm;
}

// Steps UpdateCamera alone, without ticking the world. The values checked afterwards are therefore
// those the pawn hands to its components, not the lagged position a spring arm reaches in its own
// tick.
void RunFrames(AVertigyroHelicopterPawn& Pawn, int32 Frames, float Dt = 1.0f / 60.0f)
{
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        Pawn.UpdateCamera(Dt);
    }
}
} // namespace

TEST(VertigyroHelicopterCameraTest, SettingsFileKeysAreClampedWrappedOrKeptAtTheirDefaults)
{
    // Declared before the world so that it is destroyed after it, which keeps the scoped settings
    // in place for as long as the pawn exists.
    const FScopedUserSettingsFile UserSettings;
    const auto Set = [](const char* Section, const char* Key, const char* Value)
    { GConfig->SetString(Section, Key, Value, GGameUserSettingsIni); };
    // A positive zoom distance is held between 100 and 10000 cm, so 50 becomes 100 and 20000
    // becomes 10000. Zero and negative values both end as 0, which stands for the mode's own
    // distance.
    Set("Vertigyro.CameraViews", "Chase.MaxZoomDistanceCm", "50");
    Set("Vertigyro.CameraViews", "Orbit.MaxZoomDistanceCm", "0");
    Set("Vertigyro.CameraViews", "Rescue.MaxZoomDistanceCm", "-5");
    Set("Vertigyro.CameraViews", "Cockpit.MaxZoomDistanceCm", "20000");
    // Angles wrap into the range above -180 up to and including 180: 190 - 360 = -170, while -180
    // itself turns into 180.
    Set("Vertigyro.CameraViews", "Chase.RotationYaw", "190");
    Set("Vertigyro.CameraViews", "Orbit.RotationPitch", "-180");
    Set("Vertigyro.CameraViews", "Chase.TranslationX", "1e6");
    // A value that is not a number cannot be clamped, so the key is treated as if it were absent:
    // the offset stays at -440 here, and the follow strength below stays at 0.75.
    Set("Vertigyro.CameraViews", "Rescue.TranslationZ", "nan");
    Set("Vertigyro.CameraViews", "Chase.ZoomVerticalFramingStrength", "3");
    Set("Vertigyro.CameraViews", "Orbit.ZoomVerticalFramingStrength", "-1");
    Set("Vertigyro.CockpitView", "AttitudeLerpSpeed", "0");
    Set("Vertigyro.CockpitView", "AttitudeFollowStrength", "nan");
    Set("Vertigyro.CockpitView", "CannonViewModelZ", "-20000");

    FTestWorld World;
    // The spawn has to follow the keys above, because the views are read below without any further
    // call that could load them.
    const AVertigyroHelicopterPawn* Pawn = SpawnCraft(World);
    const FVertigyroCameraView& Chase = Pawn->CameraViews[0];
    const FVertigyroCameraView& Orbit = Pawn->CameraViews[1];
    const FVertigyroCameraView& Rescue = Pawn->CameraViews[2];
    const FVertigyroCameraView& Cockpit = Pawn->CameraViews[3];
    struct FCase
    {
        const char* Name;
        double Actual;
        double Expected;
    };
    // Both columns are doubles compared nearly bit for bit. The lerp speed floor is therefore
    // written as 0.1f: widened from float it differs from the double 0.1, and the latter would
    // fail the comparison.
    const FCase Cases[] = {
        {"zoom 50 raised", Chase.MaxZoomDistanceCm, 100.0},
        {"zoom 0 uses the mode's", Orbit.MaxZoomDistanceCm, 0.0},
        {"negative zoom uses the mode's", Rescue.MaxZoomDistanceCm, 0.0},
        {"zoom capped", Cockpit.MaxZoomDistanceCm, 10000.0},
        {"yaw wrapped", Chase.Rotation.Yaw, -170.0},
        {"-180 wraps to 180", Orbit.Rotation.Pitch, 180.0},
        {"untouched pitch", Chase.Rotation.Pitch, -6.0},
        {"translation capped", Chase.Translation.X, 10000.0},
        {"nan keeps default", Rescue.Translation.Z, -440.0},
        {"framing capped", Chase.ZoomVerticalFramingStrength, 2.0},
        {"framing floored", Orbit.ZoomVerticalFramingStrength, 0.0},
        {"lerp speed floor", Pawn->CockpitAttitudeLerpSpeed, 0.1f},
        {"nan strength keeps default", Pawn->CockpitAttitudeFollowStrength, 0.75},
        {"cannon offset capped", Pawn->CockpitCannonViewModelOffsetCm.Z, -10000.0},
        {"cannon offset untouched", Pawn->CockpitCannonViewModelOffsetCm.X, 26.0},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_DOUBLE_EQ(Case.Actual, Case.Expected) << Case.Name;
    }
}

TEST(VertigyroHelicopterCameraTest, OpenAirChaseViewRestsOnTheArmAndPitchOfTheMode)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = SpawnCraft(World);
    // Snaps to the rest view first, so the 30 frames that follow show that the view stays there
    // rather than how it gets there.
    Pawn->ResetCamera();
    RunFrames(*Pawn, 30);
    EXPECT_EQ(Pawn->CameraAvoidancePitchDeg, 0.0);
    EXPECT_EQ(Pawn->CameraPullInFraction, 1.0f);
    EXPECT_EQ(Pawn->CameraGroundLiftCm, 0.0f);
    EXPECT_FALSE(Pawn->bCameraGroundFound);
    EXPECT_FLOAT_EQ(Pawn->CameraBoom->TargetArmLength, ChaseRestArmCm);
    const FRotator Rotation = Pawn->CameraBoom->GetComponentRotation();
    EXPECT_NEAR(Rotation.Pitch, ChaseRestPitchDeg, 1e-6);
    EXPECT_NEAR(Rotation.Yaw, 0.0, 1e-6);
    // Target height -130 plus the view's (197, 0, -126), in the boom's frame.
    const FVector Offset = Rotation.RotateVector(Pawn->CameraBoom->SocketOffset);
    EXPECT_NEAR(Offset.X, 197.0, 1e-3);
    EXPECT_NEAR(Offset.Z, -256.0, 1e-3);
    // The whole offset travels through SocketOffset, which turns with the boom and so has to be
    // rotated back for the comparison above. TargetOffset must stay zero, or the shift would be
    // counted twice.
    EXPECT_FALSE(Pawn->CameraBoom->TargetOffset.SizeSquared() > 0.0);
    EXPECT_TRUE(Pawn->CameraBoom->bEnableCameraLag);
    EXPECT_EQ(Pawn->CameraComponent->FieldOfView, 78.0f);
}

// A zoom alpha of 1 asks for the full 2200 cm arm. One ordinary frame covers just part of the way
// from 794, whereas ResetCamera gets there at once.
TEST(VertigyroHelicopterCameraTest, ResetCameraSnapsTheNextViewInsteadOfBlending)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = SpawnCraft(World);
    Pawn->ResetCamera();
    Pawn->CameraZoomAlpha = 1.0f;
    RunFrames(*Pawn, 1);
    const float Blended = Pawn->CameraBoom->TargetArmLength;
    EXPECT_GT(Blended, ChaseRestArmCm);
    EXPECT_LT(Blended, 2200.0f);
    Pawn->ResetCamera();
    // No frame runs after this second reset, so ResetCamera has to write the arm length itself and
    // not merely mark the next update as a snap.
    EXPECT_FLOAT_EQ(Pawn->CameraBoom->TargetArmLength, 2200.0f);
}

TEST(VertigyroHelicopterCameraTest, FullyLoweredRopeZoomsTheChaseViewOutUntilTheManualZoomTakesOver)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = SpawnCraft(World);
    Pawn->CameraZoomAlpha = 0.0f;
    // Step 3 is the fully lowered rope, and it drives the automatic zoom towards 0.1. The first
    // 0.1 s covers 0.03 of that, and the 40 frames after it add four seconds, enough to settle.
    Pawn->RopeStep = 3;
    RunFrames(*Pawn, 1, 0.1f);
    EXPECT_NEAR(Pawn->RopeZoomAlpha, 0.03f, 1e-6);
    RunFrames(*Pawn, 40, 0.1f);
    EXPECT_NEAR(Pawn->RopeZoomAlpha, 0.1f, 1e-4);

    // A manual zoom of 0.2 lies beyond the rope's 0.1, so the automatic part is withdrawn. It
    // fades over several frames instead of dropping at once, which is why one frame is checked
    // before the long run.
    Pawn->CameraZoomAlpha = 0.2f;
    RunFrames(*Pawn, 1, 0.1f);
    EXPECT_LT(Pawn->RopeZoomAlpha, 0.1f);
    RunFrames(*Pawn, 40, 0.1f);
    EXPECT_NEAR(Pawn->RopeZoomAlpha, 0.0f, 1e-4);

    // The rope half up, or another mode, gives no zoom-out. The camera reads the winch's copy, so
    // a reviewed take zooms as the flight did.
    Pawn->CameraZoomAlpha = 0.0f;
    Pawn->RopeStep = 4;
    RunFrames(*Pawn, 10, 0.1f);
    EXPECT_EQ(Pawn->RopeZoomAlpha, 0.0f);
    // The rope is fully lowered again, so the camera mode is the sole reason for the alpha to stay
    // at 0.
    Pawn->RopeStep = 3;
    Pawn->SetCameraMode(EVertigyroCameraMode::Orbit);
    RunFrames(*Pawn, 10, 0.1f);
    EXPECT_EQ(Pawn->RopeZoomAlpha, 0.0f);
}

TEST(VertigyroHelicopterCameraTest, CockpitLooksAheadWithInvertedPitchAndItsOwnFieldOfView)
{
    FTestWorld World;
    UVertigyroSettings* Settings = GetVertigyroSettingsForObject(World.World);
    ASSERT_NE(Settings, nullptr);
    // The two fields of view differ from each other and from the 78 degrees of the open-air test,
    // so a view that reads the wrong setting shows up.
    Settings->CockpitFov = 100.0f;
    Settings->HelicopterFov = 70.0f;
    AVertigyroHelicopterPawn* Pawn = SpawnCraft(World);
    Pawn->LookYawAxisInput = 1.0f;
    Pawn->LookPitchAxisInput = 1.0f;

    // Full input for 0.1 s turns 13.5 degrees in yaw and 9 in pitch, which makes the look rates
    // 135 and 90 degrees per second. Outside the cockpit, positive pitch input raises the offset.
    Pawn->UpdateCamera(0.1f);
    EXPECT_NEAR(Pawn->CameraYawOffsetDeg, 13.5f, 1e-4);
    EXPECT_NEAR(Pawn->CameraPitchOffsetDeg, 9.0f, 1e-4);
    EXPECT_EQ(Pawn->CameraComponent->FieldOfView, 70.0f);

    // An avoidance left over from the outside view does not tilt the cockpit.
    Pawn->CameraAvoidancePitchDeg = -50.0;
    Pawn->SetCameraMode(EVertigyroCameraMode::Cockpit);
    Pawn->UpdateCamera(0.1f);
    EXPECT_NEAR(Pawn->CameraBoom->GetComponentRotation().Pitch, 0.0, 1e-4);
    // The yaw input is still at 1, yet the offset reads 0: the cockpit takes no look yaw.
    EXPECT_EQ(Pawn->CameraYawOffsetDeg, 0.0f);
    EXPECT_NEAR(Pawn->CameraPitchOffsetDeg, 0.0f, 1e-4);
    // A second cockpit frame makes the inversion visible: the same input of 1 moves the pitch
    // offset from 0 to -9, where the outside view went to +9.
    Pawn->UpdateCamera(0.1f);
    EXPECT_NEAR(Pawn->CameraPitchOffsetDeg, -9.0f, 1e-4);
    EXPECT_EQ(Pawn->CameraComponent->FieldOfView, 100.0f);
    EXPECT_FALSE(Pawn->CameraBoom->bEnableCameraLag || Pawn->CameraBoom->bEnableCameraRotationLag);
    EXPECT_EQ(Pawn->CameraBoom->TargetArmLength, 0.0f);
    EXPECT_EQ(Pawn->CameraGroundLiftCm, 0.0f);

    // The stick is no look while the modifier is held; back in Chase the yaw offset starts at 0.
    Pawn->LookPitchAxisInput = 0.0f;
    // With the look axis at 0, the right stick is the one remaining source of pitch, so an offset
    // that stays at -9 shows that the held modifier blocks it.
    Pawn->ControllerRightY = 1.0f;
    Pawn->bControllerModifierHeld = true;
    Pawn->UpdateCamera(0.1f);
    EXPECT_NEAR(Pawn->CameraPitchOffsetDeg, -9.0f, 1e-4);
    // Set by hand because the cockpit keeps the yaw offset at 0; without a value other than 0, the
    // reset done by SetCameraMode could not be seen.
    Pawn->CameraYawOffsetDeg = 20.0f;
    Pawn->SetCameraMode(EVertigyroCameraMode::Chase);
    EXPECT_EQ(Pawn->CameraYawOffsetDeg, 0.0f);
}

TEST(VertigyroHelicopterCameraTest, GroundLiftFollowsTheHeightAboveTheStreet)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = SpawnCraft(World);
    const FVector Target = AnchorOf(*Pawn);
    const FRotator Rotation(ChaseRestPitchDeg, 0.0, 0.0);
    const FVector Camera = CameraPointOf(Target, ChaseRestArmCm, Rotation);
    struct FCase
    {
        double HeightAboveGroundCm;
        float ExpectedLiftCm;
    };
    // Range 430 and full distance 40: full lift up to 40 cm, half at 235, none past 430; below the
    // ground at least up to it.
    const FCase Cases[] = {{20.0, 155.0f}, {235.0, 77.5f}, {500.0, 0.0f}, {-300.0, 300.0f}};
    // Between the two distances the lift falls off linearly: at 235 cm it is 155 x (430 - 235) /
    // (430 - 40) = 77.5. At -300 the camera needs 300 cm to come level, more than the full 155, so
    // the larger value wins.
    for (const FCase& Case : Cases)
    {
        // Height is counted from CameraGroundClearanceCm above the surface, so the clearance is
        // taken off as well. GroundTop is the street's upper face; the block's centre lies its
        // half height of 50 cm lower.
        const double GroundTop = Camera.Z - Case.HeightAboveGroundCm - Pawn->CameraGroundClearanceCm;
        ACollisionTestBoxActor* Street =
            SpawnBlock(World, FVector(Camera.X, Camera.Y, GroundTop - 50.0), FVector(2000.0, 2000.0, 50.0));
        EXPECT_NEAR(Pawn->ProbeCameraGroundLift(Target, ChaseRestArmCm, Rotation), Case.ExpectedLiftCm, 1e-2)
            << Case.HeightAboveGroundCm;
        // Ground that is found but too far away to lift still counts as found, as the 500 cm case
        // shows with a lift of 0.
        EXPECT_TRUE(Pawn->bCameraGroundFound);
        EXPECT_NEAR(Pawn->CameraHeightAboveGroundCm, Case.HeightAboveGroundCm, 1e-2);
        // The first street is the highest of the first three. Left in place, it would be hit
        // before the lower ones and spoil their heights.
        Street->Destroy();
    }
}

// Shows that the ground probe tells the city's own building instances from other geometry. The
// same overhang is probed twice, and between the two calls nothing changes but its entry in
// BuildingInstanceComponents.
TEST(VertigyroHelicopterCameraTest, CityBuildingOverTheCameraIsNoGround)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = SpawnCraft(World);
    AUrbanexCityActor* City =
        World->SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
    City->CityFile.FilePath = "";
    City->OriginalGameRoot.Path = "";
    City->FinishSpawning(FTransform());
    const FVector Target = AnchorOf(*Pawn);
    const FRotator Rotation(ChaseRestPitchDeg, 0.0, 0.0);
    const FVector Camera = CameraPointOf(Target, ChaseRestArmCm, Rotation);
    // An overhang 100 cm over the camera, and the street 20 cm (plus clearance) under it.
    ACollisionTestInstancedActor* Overhang =
        World->SpawnActor<ACollisionTestInstancedActor>(FVector::ZeroVector, FRotator::ZeroRotator);
    // The mesh is 50 cm in half height and its instance sits 150 cm over the camera, so it spans
    // 100 to 200 cm above it.
    Overhang->Instances->SetStaticMesh(MakeCollisionTestBoxStaticMesh(Overhang, FVector(300.0, 300.0, 50.0)));
    Overhang->Instances->AddInstance(FTransform(Camera + FVector(0.0, 0.0, 150.0)));
    SpawnBlock(World, Camera - FVector(0.0, 0.0, 20.0 + Pawn->CameraGroundClearanceCm + 50.0),
               FVector(2000.0, 2000.0, 50.0));

    // Not the city's: the camera counts as under ground and is lifted onto the overhang.
    EXPECT_GT(Pawn->ProbeCameraGroundLift(Target, ChaseRestArmCm, Rotation), 100.0f);
    EXPECT_TRUE(Pawn->bCameraGroundFound);
    City->BuildingInstanceComponents.push_back(Overhang->Instances);
    // The street 20 cm below would by itself give the full lift of 155. A result of 0 with no
    // ground found means that a hit on a city building ends the probe; it does not look further
    // down.
    EXPECT_EQ(Pawn->ProbeCameraGroundLift(Target, ChaseRestArmCm, Rotation), 0.0f);
    EXPECT_FALSE(Pawn->bCameraGroundFound);
}

TEST(VertigyroHelicopterCameraTest, WallBehindTheCraftRaisesTheCameraToTheLowestClearAngle)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = SpawnCraft(World);
    const FVector Anchor = AnchorOf(*Pawn);
    // The look target lies below the anchor, so the path check, which starts from the target, and
    // the pull-in, which starts from the anchor, work on different lines.
    const FVector Target = Anchor + FVector(0.0, 0.0, -100.0);
    const FRotator Rotation(ChaseRestPitchDeg, 0.0, 0.0);
    const double Step = Pawn->CameraAvoidanceSearchStepDeg;
    // A wall 400 cm behind, reaching 200 cm over the anchor: clear a few steps up.
    SpawnBlock(World, Anchor + FVector(-420.0, 0.0, -800.0), FVector(20.0, 2000.0, 1000.0));
    // The wall spans x = -400 to -440 and reaches 200 cm above the anchor. At x = -400 the line
    // from the target at 20 degrees is about 400 x tan 20 - 100 = 46 cm above the anchor, well
    // under the top. The check guards the rest of the test, which needs a blocked start.
    ASSERT_FALSE(Pawn->IsCameraPathClear(Target, ChaseRestArmCm, Rotation));
    const double Delta = Pawn->ComputeCameraAvoidance(Target, ChaseRestArmCm, Rotation).Pitch;
    // Negative change tilts the view further down and thereby raises the camera. The answer has to
    // lie beyond one search step but short of the limit, so that it comes from a clear angle and
    // not from the fallback.
    EXPECT_LT(Delta, -Step);
    EXPECT_GT(Delta, -Pawn->CameraAvoidanceMaxAngleDeg);
    const auto ClearAt = [&](double Change)
    { return Pawn->IsCameraPathClear(Target, ChaseRestArmCm, FRotator(ChaseRestPitchDeg + Change, 0.0, 0.0)); };
    EXPECT_TRUE(ClearAt(Delta));
    // The angle found is narrowed to a sixteenth of the search step: going back by that much is
    // blocked again. The extra 1e-6 keeps rounding from landing on the clear side of the boundary.
    EXPECT_FALSE(ClearAt(Delta + Step / 16.0 + 1e-6));

    // The line of sight from the anchor meets the wall's face at x = -400 (less the probe and 2 cm).
    const FVector Camera = CameraPointOf(Target, ChaseRestArmCm, Rotation);
    const FVector Direction = (Camera - Anchor).GetSafeNormal();
    const double Length = FVector::Dist(Camera, Anchor);
    // A probe of radius ProbeSize touches the flat face when its centre is still that far in front
    // of it. Dividing by -Direction.X, about 0.975 here, turns the distance along X into distance
    // along the sight line.
    const double HitDistance = (400.0 - Pawn->CameraBoom->ProbeSize) / -Direction.X;
    // The pull-in is a fraction of the full length, so the 2 cm margin and the tolerance of half a
    // centimetre are divided by Length too.
    EXPECT_NEAR(Pawn->ProbeCameraPullIn(Anchor, Camera), (HitDistance - 2.0) / Length, 0.5 / Length);

    // Pulled in over the frames, shrinking at its own speed.
    Pawn->ResetCamera();
    RunFrames(*Pawn, 120);
    EXPECT_LT(Pawn->CameraAvoidancePitchDeg, -Step);
    EXPECT_LE(Pawn->CameraBoom->TargetArmLength, ChaseRestArmCm);
}

TEST(VertigyroHelicopterCameraTest, WallWithNoClearAngleUsesTheSearchLimit)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = SpawnCraft(World);
    const FVector Anchor = AnchorOf(*Pawn);
    const FRotator Rotation(ChaseRestPitchDeg, 0.0, 0.0);
    // The wall reaches 5000 cm above the anchor, far more than the 794 cm arm can climb, so no
    // steeper angle passes over it and the search ends at its limit.
    SpawnBlock(World, Anchor + FVector(-300.0, 0.0, 0.0), FVector(20.0, 5000.0, 5000.0));
    EXPECT_DOUBLE_EQ(Pawn->ComputeCameraAvoidance(Anchor, ChaseRestArmCm, Rotation).Pitch,
                     -Pawn->CameraAvoidanceMaxAngleDeg);
    // A limit of 0 switches the avoidance off: the path is still blocked, but the pitch change is
    // 0.
    Pawn->CameraAvoidanceMaxAngleDeg = 0.0f;
    EXPECT_DOUBLE_EQ(Pawn->ComputeCameraAvoidance(Anchor, ChaseRestArmCm, Rotation).Pitch, 0.0);
}

// Rescue and cockpit views show the crosshair with any craft, chase and orbit just with an armed
// one. Each of these is overruled by missing or hidden HUD widgets and by the free review camera.
TEST(VertigyroHelicopterCameraTest, CrosshairShowsInAimedViewsWithTheHudAndNoFreeCamera)
{
    FTestWorld World;
    UVertigyroReplaySubsystem* Replay = UVertigyroReplaySubsystem::Get(World.World);
    ASSERT_NE(Replay, nullptr);
    struct FCase
    {
        const char* Name;
        EVertigyroCameraMode Mode;
        bool bArmed;
        bool bHudBuilt;
        bool bHudHidden;
        bool bPanelOpen;
        EVertigyroReplayCameraView ReplayView;
        bool bVisible;
    };
    using M = EVertigyroCameraMode;
    using V = EVertigyroReplayCameraView;
    const FCase Cases[] = {
        {"chase unarmed", M::Chase, false, true, false, false, V::Chase, false},
        {"rescue", M::Rescue, false, true, false, false, V::Chase, true},
        {"cockpit", M::Cockpit, false, true, false, false, V::Chase, true},
        {"chase armed", M::Chase, true, true, false, false, V::Chase, true},
        {"orbit armed", M::Orbit, true, true, false, false, V::Chase, true},
        {"no HUD", M::Rescue, false, false, false, false, V::Chase, false},
        {"HUD hidden", M::Rescue, false, true, true, false, V::Chase, false},
        {"free review camera", M::Rescue, false, true, false, true, V::Free, false},
        {"panel on the craft's view", M::Rescue, false, true, false, true, V::Chase, true},
    };
    for (const FCase& Case : Cases)
    {
        AVertigyroHelicopterPawn* Pawn = SpawnCraft(World);
        // Index 2 serves as an armed type and 4 as an unarmed one.
        Pawn->ActiveHelicopterTypeIndex = Case.bArmed ? 2 : 4;
        Case.bHudBuilt ? Pawn->BuildHudWidgets() : Pawn->RemoveHudWidgets();
        Pawn->SetHudHidden(Case.bHudHidden);
        // The replay subsystem is shared by the cases while the pawn is new for each, so both
        // replay fields are written every time; otherwise a free camera would carry over into the
        // next case.
        Replay->bPanelOpen = Case.bPanelOpen;
        Replay->CameraView = Case.ReplayView;
        // Written directly instead of through SetCameraMode, so that the visibility comes from the
        // UpdateCrosshairVisibility call below.
        Pawn->CameraMode = Case.Mode;
        Pawn->UpdateCrosshairVisibility();
        EXPECT_EQ(Pawn->CrosshairComponent->IsVisible(), Case.bVisible) << Case.Name;
        Pawn->Destroy();
    }
}

TEST(VertigyroHelicopterCameraTest, CrosshairSitsBelowInRescueAndAlongTheAimInTheCockpit)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = SpawnCraft(World);
    const FVector Craft = Pawn->GetActorLocation();
    // A negative offset would put the crosshair above the craft in the rescue view. It is raised
    // to 1, which gives the expected point 1 cm below.
    Pawn->CrosshairWorldOffsetCm = -5.0f;
    Pawn->CameraMode = EVertigyroCameraMode::Rescue;
    Pawn->UpdateCrosshairPosition();
    EXPECT_EQ(Pawn->CrosshairComponent->GetComponentLocation(), Craft - FVector(0.0, 0.0, 1.0));
    Pawn->CrosshairWorldOffsetCm = 600.0f;
    Pawn->CameraMode = EVertigyroCameraMode::Chase;
    Pawn->UpdateCrosshairPosition();
    EXPECT_EQ(Pawn->CrosshairComponent->GetComponentLocation(), Craft);
    Pawn->CameraMode = EVertigyroCameraMode::Cockpit;
    Pawn->UpdateCrosshairPosition();
    FVector Origin;
    FVector Direction;
    // The expected point is built from the tool's own launch origin and direction, so the cockpit
    // crosshair has to agree with where a tool is fired. In chase, the same offset of 600 has no
    // effect.
    Pawn->GetToolLaunchTransform(Origin, Direction);
    EXPECT_EQ(Pawn->CrosshairComponent->GetComponentLocation(), Origin + Direction * 600.0);
}

TEST(VertigyroHelicopterCameraTest, ModelPartsFollowTheAttitudeAndHideTheBodyInTheCockpit)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = SpawnCraft(World);
    Pawn->ModelPitchDeg = 100.0f;
    Pawn->ModelRollDeg = -8.0f;
    Pawn->UpdateModelParts(0.1f);
    // The first attitude is taken at once, each axis limited to 35 degrees.
    EXPECT_FLOAT_EQ(Pawn->CockpitAttitude.Pitch, 35.0f);
    EXPECT_FLOAT_EQ(Pawn->CockpitAttitude.Roll, -6.0f);
    // The model itself takes the raw angles; strength and limit concern the cockpit attitude
    // alone.
    EXPECT_EQ(Pawn->ModelPivot->GetRelativeRotation(), FRotator(100.0, 0.0, -8.0));
    EXPECT_TRUE(Pawn->BodyMeshComponent->IsVisible());
    EXPECT_TRUE(Pawn->TailRotorMeshComponent->IsVisible());
    Pawn->CameraMode = EVertigyroCameraMode::Cockpit;
    Pawn->UpdateModelParts(0.1f);
    EXPECT_FALSE(Pawn->BodyMeshComponent->IsVisible());
    EXPECT_FALSE(Pawn->HeliBodyMeshComponent->IsVisible());
}

// The main rotor mesh has to share the fate of the placeholder body. Either reason, the original
// model or the cockpit view, is enough to hide both.
TEST(VertigyroHelicopterCameraTest, ThePlaceholderRotorShowsOnlyWithThePlaceholderBody)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = SpawnCraft(World);
    const struct
    {
        const char* What;
        bool bOriginalMesh;
        EVertigyroCameraMode Mode;
        bool bShown;
    } Cases[] = {
        {"placeholder body, chase", false, EVertigyroCameraMode::Chase, true},
        {"placeholder body, cockpit", false, EVertigyroCameraMode::Cockpit, false},
        {"original model, chase", true, EVertigyroCameraMode::Chase, false},
        {"original model, cockpit", true, EVertigyroCameraMode::Cockpit, false},
    };
    for (const auto& Case : Cases)
    {
        Pawn->bUsingOriginalMesh = Case.bOriginalMesh;
        Pawn->CameraMode = Case.Mode;
        Pawn->UpdateModelParts(0.1f);
        EXPECT_EQ(Pawn->BodyMeshComponent->IsVisible(), Case.bShown) << Case.What;
        EXPECT_EQ(Pawn->MainRotorMeshComponent->IsVisible(), Case.bShown) << Case.What;
    }
}
