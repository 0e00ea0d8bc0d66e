/*
 * Pins the component tree and default values that the helicopter pawn's constructor sets up. The
 * fixture spawns a fresh pawn for each test in a world where play has not begun, so nothing done
 * at BeginPlay can hide a constructor value. One test compares names, order and parents with a
 * full table, and the others read collision, boom, crosshair, flight defaults and camera views
 * straight off the pawn. A deliberate change to the constructor has to be repeated in these
 * expectations.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "Collision/CollisionChannels.h"
#include "Engine/World/WorldTestFixture.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/SplineMeshComponent.h"
#include "World/Components/ShapeComponent.h"
#include "World/Components/WidgetComponent.h"
#include "World/GameFramework/Camera/CameraComponent.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class VertigyroHelicopterComponentsTest : public testing::Test
{
protected:
    // Play does not begin: these are the constructor's values, before BeginPlay fits the collider.
    FTestWorld World{false};
    // Members are initialised in the order they are declared, so World has to stay above the pawn
    // that is spawned in it.
    AVertigyroHelicopterPawn* Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
};

// A component without a parent gives an empty string, which is how the root is written in the
// expected table.
std::string ParentName(const USceneComponent* Component)
{
    const USceneComponent* Parent = Component->GetAttachParent();
    return Parent ? Parent->GetName() : "";
}
} // namespace

TEST_F(VertigyroHelicopterComponentsTest, ComponentsComeInOrderWithTheirParents)
{
    ASSERT_NE(Pawn, nullptr);
    // The order is part of the check, as entries are compared index by index. It need not put
    // parents first: CockpitCannon comes well before the Camera it hangs from.
    std::vector<std::pair<std::string, std::string>> Expected = {
        {"CollisionComponent", ""},        {"ModelPivot", "CollisionComponent"},
        {"CameraAnchor", "ModelPivot"},    {"BodyMesh", "ModelPivot"},
        {"MainRotor", "BodyMesh"},         {"TailRotor", "BodyMesh"},
        {"HeliBodyMesh", "ModelPivot"},    {"HeliMainRotor", "HeliBodyMesh"},
        {"HeliTailRotor", "HeliBodyMesh"}, {"FlashingLights", "HeliBodyMesh"},
        {"HeliCannon", "HeliBodyMesh"},    {"HeliBracketMesh", "HeliBodyMesh"},
        {"CockpitCannon", "Camera"},       {"Rope", "CollisionComponent"},
    };
    // Segment numbers are padded to two digits, so 9 gives RopeSegment09 and 10 gives
    // RopeSegment10; the last is RopeSegment18.
    for (int32 Segment = 0; Segment < 19; ++Segment)
    {
        Expected.push_back(
            {(Segment < 10 ? "RopeSegment0" : "RopeSegment") + std::to_string(Segment), "CollisionComponent"});
    }
    const std::vector<std::pair<std::string, std::string>> Tail = {
        {"Bucket", "CollisionComponent"},
        {"OriginalBucket", "CollisionComponent"},
        {"OriginalHarness", "CollisionComponent"},
        {"WaterFX", "CollisionComponent"},
        {"TearGasPool", "CollisionComponent"},
        {"VuvedePool", "CollisionComponent"},
        {"SearchLight", "ModelPivot"},
        {"CameraBoom", "CameraAnchor"},
        {"Camera", "CameraBoom"},
        {"Crosshair", "CollisionComponent"},
    };
    Expected.insert(Expected.end(), Tail.begin(), Tail.end());

    std::vector<USceneComponent*> Components;
    Pawn->GetComponents(Components);
    // Has to be fatal, because the loop below indexes Components by the length of Expected: 14
    // entries, 19 rope segments and 10 more, 43 in all.
    ASSERT_EQ(Components.size(), Expected.size());
    for (size_t Index = 0; Index < Expected.size(); ++Index)
    {
        EXPECT_EQ(Components[Index]->GetName(), Expected[Index].first) << "entry " << Index;
        EXPECT_EQ(ParentName(Components[Index]), Expected[Index].second) << Expected[Index].first;
    }
    EXPECT_EQ(Pawn->GetRootComponent(), Pawn->CollisionComponent);
    // Attaching to the boom's socket puts the camera at the end of the arm; without the socket
    // name it would sit at the boom's origin.
    EXPECT_EQ(Pawn->CameraComponent->GetAttachSocketName(), USpringArmComponent::SocketName);
    ASSERT_EQ(Pawn->RopeSegmentComponents.size(), 19u);
    EXPECT_EQ(Pawn->RopeSegmentComponents.back()->GetName(), "RopeSegment18");
}

TEST_F(VertigyroHelicopterComponentsTest, SetUpsOfCollisionBoomAndCrosshair)
{
    const UCapsuleComponent* Capsule = Pawn->CollisionComponent;
    // With the radius equal to the half height the capsule has no straight part, so it is a
    // sphere.
    EXPECT_EQ(Capsule->GetUnscaledCapsuleRadius(), 95.0f);
    EXPECT_EQ(Capsule->GetUnscaledCapsuleHalfHeight(), 95.0f);
    EXPECT_EQ(Capsule->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
    EXPECT_EQ(Capsule->GetCollisionObjectType(), ECC_Pawn);
    EXPECT_EQ(Capsule->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Block);
    EXPECT_EQ(Capsule->GetCollisionResponseToChannel(ECC_Visibility), ECR_Block);
    // Camera traces pass through the craft, and other pawns only overlap it, while world geometry
    // and visibility traces are blocked.
    EXPECT_EQ(Capsule->GetCollisionResponseToChannel(ECC_Camera), ECR_Ignore);
    EXPECT_EQ(Capsule->GetCollisionResponseToChannel(ECC_Pawn), ECR_Overlap);
    EXPECT_FALSE(Pawn->BodyMeshComponent->IsCollisionEnabled());
    EXPECT_FALSE(Pawn->HeliBodyMeshComponent->IsVisible());
    for (const USplineMeshComponent* Segment : Pawn->RopeSegmentComponents)
    {
        // Visibility and bHiddenInGame are separate flags, so both are checked: a segment starts
        // hidden by each of them.
        EXPECT_FALSE(Segment->IsVisible());
        EXPECT_TRUE(Segment->bHiddenInGame);
    }

    const USpringArmComponent* Boom = Pawn->CameraBoom;
    // With absolute rotation the boom does not turn with the craft, so the pitch of -16 read below
    // as a relative rotation holds in world space.
    EXPECT_TRUE(Boom->IsUsingAbsoluteRotation());
    EXPECT_EQ(Boom->TargetArmLength, 900.0f);
    // The probe size below has no effect while this test is off, but it is pinned as the value
    // that applies once the test is turned on.
    EXPECT_FALSE(Boom->bDoCollisionTest);
    EXPECT_EQ(Boom->ProbeSize, 18.0f);
    EXPECT_TRUE(Boom->bEnableCameraLag && Boom->bEnableCameraRotationLag);
    EXPECT_EQ(Boom->CameraLagSpeed, 9.5f);
    EXPECT_EQ(Boom->CameraRotationLagSpeed, 8.0f);
    EXPECT_DOUBLE_EQ(Boom->GetRelativeRotation().Pitch, -16.0);
    EXPECT_EQ(Pawn->CameraComponent->FieldOfView, 78.0f);
    EXPECT_EQ(Pawn->CameraAnchor->GetRelativeLocation(), FVector(0.0, 0.0, 95.0));

    const UWidgetComponent* Crosshair = Pawn->CrosshairComponent;
    // Drawn in screen space at its own desired size, with the pivot of 0.5, 0.5 placing its centre
    // on the projected point.
    EXPECT_EQ(Crosshair->Space, EWidgetSpace::Screen);
    EXPECT_TRUE(Crosshair->bDrawAtDesiredSize);
    EXPECT_EQ(Crosshair->Pivot, FVector2D(0.5, 0.5));
    EXPECT_EQ(Crosshair->SharedLayerName, FName("VertigyroCrosshairLayer"));
    EXPECT_EQ(Crosshair->LayerZOrder, 10);
    EXPECT_FALSE(Crosshair->IsVisible());
}

TEST_F(VertigyroHelicopterComponentsTest, DefaultsAndCameraViews)
{
    EXPECT_NEAR(Pawn->MaxForwardSpeedCmPerSec, 733.566f, 1e-3f);
    EXPECT_EQ(Pawn->CurrentFuelGallons, Pawn->HelicopterTuning.FuelGallons);
    EXPECT_EQ(Pawn->ExitPawnClass.Get(), AVertigyroOnFootPawn::StaticClass());
    // The two lowest equipment bits.
    EXPECT_EQ(Pawn->StartingCareerEquipmentMask, 3);
    EXPECT_EQ(Pawn->TakeoffPromptDelaySeconds, 5.0f);
    EXPECT_EQ(Pawn->SelectedPassengerIndex, -1);
    EXPECT_EQ(Pawn->WinchState.Step, 17);
    EXPECT_EQ(Pawn->AircraftIdentity, FName());

    struct FCase
    {
        EVertigyroCameraMode Mode;
        FVector Translation;
        double Pitch;
        float Framing;
    };
    // Cockpit is the odd one out: it looks level and has a framing strength of 0, where the other
    // three have 1.
    const FCase Cases[] = {
        {EVertigyroCameraMode::Chase, FVector(197.0, 0.0, -126.0), -6.0, 1.0f},
        {EVertigyroCameraMode::Orbit, FVector(124.0, 0.0, -234.0), 3.5, 1.0f},
        {EVertigyroCameraMode::Rescue, FVector(-59.0, 0.0, -440.0), -24.5, 1.0f},
        {EVertigyroCameraMode::Cockpit, FVector(10.0, 0.0, -45.0), 0.0, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(static_cast<int>(Case.Mode));
        // The mode's numeric value is the index into CameraViews, so reordering the enum without
        // the array would hand modes each other's views.
        const FVertigyroCameraView& View = Pawn->CameraViews[static_cast<int32>(Case.Mode)];
        EXPECT_EQ(View.Translation, Case.Translation);
        EXPECT_EQ(View.Rotation, FRotator(Case.Pitch, 0.0, 0.0));
        EXPECT_EQ(View.ZoomVerticalFramingStrength, Case.Framing);
        EXPECT_EQ(View.MaxZoomDistanceCm, 0.0f);
    }
}
