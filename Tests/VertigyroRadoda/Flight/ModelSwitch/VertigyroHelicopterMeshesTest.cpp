/*
 * Loads a helicopter's meshes from a small generated install and checks where the parts, lights
 * and collider end up on the pawn. SetUp writes the install, spawns the pawn and sets its game
 * root, which has to happen before a build or load can find files. One test inspects the result of
 * BuildHelicopter in its own struct; the others call LoadHelicopterMeshFromOriginalGameRoot and
 * look at the pawn's components. The expected positions follow from the generated cubes and the
 * capsule the pawn was constructed with.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "City/Lights/VertigyroFlashingLightsComponent.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "World/Components/ShapeComponent.h"

#include <gtest/gtest.h>

namespace
{
class VertigyroHelicopterMeshesTest : public testing::Test
{
protected:
    FTemporaryFolder Folder;
    // Without BeginPlay the craft keeps the constructor's collider, which these placements are measured on.
    FTestWorld World{false};
    // Spawned in World and not deleted here. Members are destroyed in reverse order, so World goes
    // before the folder that the pawn's root names.
    AVertigyroHelicopterPawn* Pawn = nullptr;

    void SetUp() override
    {
        // The Jet Ranger's body: a cube of 100 cm, its rotor 6.25 cm above it.
        FHelicopterInstallWriter().AddType({.TypeIndex = 0}).Write(Folder);
        Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
        ASSERT_NE(Pawn, nullptr);
        Pawn->OriginalGameRoot = Folder.Path();
    }
};
} // namespace

TEST_F(VertigyroHelicopterMeshesTest, CandidateHoldsEveryMeshAndTheFirstDiscOnly)
{
    FVertigyroHelicopterBuild Build;
    Pawn->BuildHelicopter(0, Build);
    EXPECT_TRUE(Build.Errors.empty()) << Build.JoinErrors();
    EXPECT_TRUE(Build.bTuningLoaded);
    EXPECT_TRUE(Build.bMainRotorBuilt && Build.bTailRotorBuilt && Build.bBucketBuilt && Build.bHarnessBuilt &&
                Build.bCannonBuilt && Build.bBracketBuilt);
    EXPECT_EQ(Build.MainRotorDiscMesh.Triangles.size(), 6u); // one single-sided quad
    // Works out at (-156.25, 3.3375, 50) cm.
    EXPECT_TRUE(Build.TailRotorOffsetCm.Equals(FVector(-25.0, 0.534, 8.0) * 6.25, 1e-5));
    ASSERT_EQ(Build.BodyLightPoints.size(), 1u);
    EXPECT_TRUE(Build.BodyLightPoints[0].Location.Equals(FVector(50.0, 0.0, 0.0), 1e-4));
    EXPECT_EQ(Build.BodyLightPoints[0].PaletteIndex, 7);

    // The same Build is passed in again, so the second call must clear the tail rotor that the
    // first one put there, not just skip building it.
    Pawn->bShowSeparateTailRotor = false;
    Pawn->BuildHelicopter(0, Build);
    EXPECT_FALSE(Build.bTailRotorBuilt);
    EXPECT_TRUE(Build.TailRotorMesh.Triangles.empty());
}

TEST_F(VertigyroHelicopterMeshesTest, MeshesSitOnTheCapsuleWithHiddenDiscsAndPlacedPoints)
{
    ASSERT_TRUE(Pawn->LoadHelicopterMeshFromOriginalGameRoot()) << Pawn->LastModelLoadError;
    EXPECT_TRUE(Pawn->IsUsingOriginalMesh());
    EXPECT_TRUE(Pawn->HeliBodyMeshComponent->IsVisible());
    EXPECT_FALSE(Pawn->BodyMeshComponent->IsVisible());
    EXPECT_EQ(Pawn->HelicopterTuning.MaxLoadPounds, FVertigyroHelicopterTypeTuning().MaxLoadPounds)
        << "a mesh load uses no tuning";

    // z0 = -95 (the capsule before the fit) - (-50).
    const double ModelZ = -45.0;
    // The cube's bottom is at -50 in its own frame; moved by -45 it rests at -95, the bottom of
    // the capsule before the fit.
    EXPECT_DOUBLE_EQ(Pawn->HeliBodyMeshComponent->GetRelativeLocation().Z, ModelZ);
    // The anchor sits just under 1 cm above the body's lowest skin at -95, so at about -94.
    EXPECT_NEAR(Pawn->RopeAnchorOffsetCm.Z, ModelZ - 50.0 + 0.99999998, 1e-6);
    EXPECT_TRUE(Pawn->bNoseLaunchPointValid);
    EXPECT_TRUE(Pawn->NoseLaunchPointCm.Equals(FVector(50.0, 0.0, ModelZ), 1e-9));

    // The rotor shares the body's frame; its disc is section 1, hidden, on the disc material.
    UProceduralMeshComponent* Rotor = Pawn->HeliMainRotorMeshComponent;
    EXPECT_TRUE(Rotor->GetComponentLocation().Equals(Pawn->HeliBodyMeshComponent->GetComponentLocation(), 1e-9));
    // Fatal on failure, because the checks below ask for section 1.
    ASSERT_EQ(Rotor->GetNumSections(), 2);
    EXPECT_EQ(Pawn->MainRotorDiscSectionIndex, 1);
    EXPECT_TRUE(Rotor->IsMeshSectionVisible(0));
    EXPECT_FALSE(Rotor->IsMeshSectionVisible(1));
    ASSERT_NE(Pawn->RotorDiscMaterialInstance, nullptr);
    EXPECT_EQ(Rotor->GetMaterial(1), Pawn->RotorDiscMaterialInstance);
    EXPECT_FLOAT_EQ(Pawn->RotorDiscMaterialInstance->K2_GetScalarParameterValue("DiscOpacity"), 0.1f);
    // Kept for the comparison after the second load at the end of this test.
    UMaterialInstanceDynamic* const Instance = Pawn->RotorDiscMaterialInstance;

    UProceduralMeshComponent* Tail = Pawn->HeliTailRotorMeshComponent;
    EXPECT_TRUE(Tail->IsVisible());
    EXPECT_EQ(Pawn->TailRotorDiscSectionIndex, 1);
    // The tail rotor's component carries the offset itself, whereas the main rotor's component
    // stays at the body's location.
    EXPECT_TRUE(Tail->GetRelativeLocation().Equals(FVector(-25.0, 0.534, 8.0) * 6.25, 1e-5));

    // Cannon cube of 12.5 cm: muzzle (6.25, 0, 0); the search light 20 cm ahead of it.
    EXPECT_TRUE(Pawn->bUsingOriginalCannonMesh && Pawn->bCannonMuzzlePointFound);
    EXPECT_TRUE(Pawn->SearchLightComponent->GetRelativeLocation().Equals(FVector(26.25, 0.0, ModelZ), 1e-9));
    // The bracket's side is 6.25 cm out, the body's 50 cm: 48 cm, at the bracket's bottom.
    EXPECT_TRUE(Pawn->bUsingOriginalBracketMesh && Pawn->bBracketRopePointFound);
    EXPECT_TRUE(Pawn->BracketRopePointCm.Equals(FVector(0.0, 48.0, -6.25), 1e-9));
    EXPECT_TRUE(Pawn->bUsingOriginalBucketMesh && Pawn->bUsingOriginalHarnessMesh);
    EXPECT_FALSE(Pawn->OriginalHarnessMeshComponent->IsVisible());
    EXPECT_EQ(Pawn->FlashingLightsComponent->GetLights().size(), 1u);

    // The collider fits the 100 cm body and the pivot stands it on the capsule's bottom.
    EXPECT_FLOAT_EQ(Pawn->CollisionComponent->GetScaledCapsuleHalfHeight(), 50.0f);
    EXPECT_FLOAT_EQ(Pawn->CollisionComponent->GetScaledCapsuleRadius(), 50.0f);
    // Fitting moves the collider's bottom from -95 up to -50, so the pivot has to rise by 45 cm:
    // 45 - 45 - 50 = -50. Without that the model would hang 45 cm below its collider.
    EXPECT_DOUBLE_EQ(Pawn->ModelPivot->GetRelativeLocation().Z + ModelZ - 50.0, -50.0);

    // A second load clears the old sections and keeps the one disc material.
    ASSERT_TRUE(Pawn->LoadHelicopterMeshFromOriginalGameRoot());
    // Two sections again, not four: sections of the first load must not pile up.
    EXPECT_EQ(Rotor->GetNumSections(), 2);
    EXPECT_EQ(Pawn->RotorDiscMaterialInstance, Instance);
}

TEST_F(VertigyroHelicopterMeshesTest, AFailedLoadAfterAGoodOneHidesTheOldModelsPartsUntilTheNextGoodLoad)
{
    // The good load comes first so that there are parts and lights to hide; on a fresh pawn the
    // checks below would prove little.
    ASSERT_TRUE(Pawn->LoadHelicopterMeshFromOriginalGameRoot()) << Pawn->LastModelLoadError;
    // The install holds no body for the second type.
    Pawn->ActiveHelicopterTypeIndex = 1;
    // The type index was set directly because SwitchHelicopterModel refuses a type it cannot build
    // and keeps the old model, so it would never reach this state.
    ASSERT_FALSE(Pawn->LoadHelicopterMeshFromOriginalGameRoot());
    EXPECT_TRUE(Pawn->BodyMeshComponent->IsVisible());
    for (const UProceduralMeshComponent* Part :
         {Pawn->HeliBodyMeshComponent, Pawn->HeliMainRotorMeshComponent, Pawn->HeliTailRotorMeshComponent,
          Pawn->HeliCannonMeshComponent, Pawn->HeliBracketMeshComponent})
    {
        EXPECT_FALSE(Part->IsVisible()) << Part->GetName() << " still shows over the fallback body";
    }
    EXPECT_TRUE(Pawn->FlashingLightsComponent->GetLights().empty()) << "the old body's lights blink on";

    Pawn->ActiveHelicopterTypeIndex = 0;
    // Going back to the first type must show the parts again, which undoes the hiding done by the
    // failed load.
    ASSERT_TRUE(Pawn->LoadHelicopterMeshFromOriginalGameRoot()) << Pawn->LastModelLoadError;
    EXPECT_TRUE(Pawn->HeliMainRotorMeshComponent->IsVisible());
    EXPECT_TRUE(Pawn->HeliTailRotorMeshComponent->IsVisible());
    EXPECT_EQ(Pawn->FlashingLightsComponent->GetLights().size(), 1u);
    EXPECT_FALSE(Pawn->BodyMeshComponent->IsVisible());
}
