/*
 * Fires rounds and missiles from one weapons pool into the fixture city and checks the rendered
 * result. The pool is stepped by hand with AdvanceFrame, then the tracer mesh is rebuilt for the
 * view the pictures are drawn from. The full picture is matched against a golden image. After
 * that, mesh visibility is switched to draw the missiles alone, the tracers alone and neither, and
 * pixel counts show that each part contributes.
 */
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include <gtest/gtest.h>

// Three missiles crossing the view and a burst of rounds flying off into the town, over the fixture
// city: the missiles show their mesh, the rounds their tracer squares.
TEST(HelicopterWeaponsRendering, MissilesAndTracersShowOverTheFixtureCity)
{
    const FIntPoint Size(640, 480);
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Size.X, Size.Y, Reason);
    // Renderer is dereferenced further down, so the test must not go on with a null one.
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // Declared before World, so the folder object outlives the world whose pool is given its path.
    FTemporaryFolder Install;
    FHelicopterInstallWriter().AddType({.TypeIndex = 0}).Write(Install);
    FTestWorld World(false);
    const FMinimalViewInfo View = BuildFixtureCityScene(*World.World);
    World->BeginPlay();

    AActor* const Craft = World->SpawnActor<AActor>();
    UVertigyroVuvedePoolComponent* const Pool = NewObject<UVertigyroVuvedePoolComponent>(Craft, "VuvedePool");
    Craft->SetRootComponent(Pool);
    Pool->RegisterComponent();
    Pool->OriginalGameRoot = Install.Path();
    const FQuat Camera = View.Rotation.Quaternion();
    const FVector Forward = Camera.GetForwardVector();
    const FVector Right = Camera.GetRightVector();
    const FVector Up = Camera.GetUpVector();
    const FVector Ahead = View.Location + Forward * 900.0;
    for (int32 Shot = 0; Shot < 40; ++Shot)
    {
        // Eight headings per row, five rows, each row dipping lower: shot 0 gets spread -0.07 and
        // no dip, shot 39 gets +0.07 and a dip of 0.2.
        const double Spread = (Shot % 8 - 3.5) * 0.02;
        ASSERT_TRUE(Pool->FireMachineGun(View.Location + Forward * 300.0 - Up * 80.0,
                                         (Forward + Right * Spread - Up * 0.05 * (Shot / 8)).GetSafeNormal(), 0));
        // Stepping between shots strings the rounds out along their paths; the 40 steps add up to
        // 0.5 s.
        Pool->AdvanceFrame(0.0125f);
    }
    // Two steps after launch they cross the middle of the view.
    for (int32 Shot = 0; Shot < 3; ++Shot)
    {
        // Shot 0 starts 60 below the middle and veers towards the camera, shot 1 flies straight
        // across, and shot 2 starts 60 above and veers away.
        ASSERT_TRUE(Pool->LaunchMissile(Ahead + Up * (60.0 * (Shot - 1)) - Right * 300.0,
                                        (Right + Forward * 0.3 * (Shot - 1)).GetSafeNormal(), 0));
    }
    Pool->AdvanceFrame(0.1f);
    // Must follow the last AdvanceFrame, so the squares are built from the rounds' final
    // positions.
    Pool->RebuildTracers(View.Location, View.Rotation);
    ASSERT_NE(Pool->MissileMeshes[0], nullptr) << Pool->LastMeshError;
    ASSERT_EQ(Pool->CountActive(VertigyroVuvedePool::MissileKind), 3);
    ASSERT_GT(Pool->BulletMesh->GetNumSections(), 0);

    const FRenderedImage Image = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    ASSERT_EQ(Image.Size, Size);
    SCOPED_TRACE("drawn image: " + KeepArtifact(Image, "HelicopterWeapons"));
    std::string Message;
    // EXPECT rather than ASSERT, so a golden mismatch still lets the separate checks below run.
    EXPECT_TRUE(MatchesGoldenImage(Image, "HelicopterWeapons", Message)) << Message;

    // Each part shows on its own: the missiles, then the tracers alone.
    Pool->BulletMesh->SetVisibility(false);
    const FRenderedImage Missiles = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    Pool->BulletMesh->SetVisibility(true);
    for (UProceduralMeshComponent* const Missile : Pool->MissileMeshes)
    {
        // Slots without a mesh are null and are skipped.
        if (Missile)
        {
            Missile->SetVisibility(false);
        }
    }
    const FRenderedImage Tracers = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    Pool->BulletMesh->SetVisibility(false);
    const FRenderedImage Bare = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    // Both parts are measured against the bare city, so neither can be masked by the other.
    EXPECT_GE(Missiles.CountChangedPixels(Bare), 150) << "the missiles do not show";
    EXPECT_GE(Tracers.CountChangedPixels(Bare), 40) << "the tracers do not show";
}
