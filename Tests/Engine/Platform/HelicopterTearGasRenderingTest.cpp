/*
 * Launches four canisters from a tear gas pool in front of the fixture city's camera, advances
 * them by one short step and compares the drawing with a stored reference. The same world is then
 * drawn again with the canister meshes hidden, and the number of pixels that change shows that the
 * canisters themselves reached the picture. Both drawings use the same view, and the pool is not
 * advanced between them.
 */
#include "Engine/Platform/GoldenImage.h"
#include "Engine/Platform/MissingDevice.h"
#include "Engine/Platform/OffscreenRendering.h"
#include "Engine/Platform/RenderTestScenes.h"

#include "Core/Math/MathUtility.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/HelicopterInstallWriter.h"
#include "Fixtures/TemporaryFolder.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include <gtest/gtest.h>

// Three canisters tumbling across the view over the fixture city's street, drawn with the fixture
// install's canister object; a fourth has burst into its cloud and draws no canister.
TEST(HelicopterTearGasRendering, CanistersInFlightShowOverTheFixtureCity)
{
    const FIntPoint Size(640, 480);
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Size.X, Size.Y, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    FTemporaryFolder Install;
    FHelicopterInstallWriter().AddType({.TypeIndex = 0}).Write(Install);
    FTestWorld World(false);
    const FMinimalViewInfo View = BuildFixtureCityScene(*World.World);
    World->BeginPlay();

    AActor* const Craft = World->SpawnActor<AActor>();
    UVertigyroTearGasPoolComponent* const Pool = NewObject<UVertigyroTearGasPoolComponent>(Craft, "TearGasPool");
    Craft->SetRootComponent(Pool);
    Pool->RegisterComponent();
    Pool->OriginalGameRoot = Install.Path();
    const FQuat Camera = View.Rotation.Quaternion();
    const FVector Forward = Camera.GetForwardVector();
    const FVector Right = Camera.GetRightVector();
    const FVector Up = Camera.GetUpVector();
    const FVector Ahead = View.Location + Forward * 250.0;
    // A fixed seed makes what is drawn from FMath's random stream repeat from run to run, which a
    // comparison with a stored image needs.
    FMath::RandInit(5);
    for (int32 Shot = 0; Shot < 4; ++Shot)
    {
        // Shots 0 to 3 start 75 and 25 units left, then 25 and 75 units right of the view's centre
        // line, with the odd shots 20 units higher.
        ASSERT_TRUE(Pool->LaunchCanister(Ahead + Right * (50.0 * (Shot - 1.5)) + Up * (20.0 * (Shot % 2)),
                                         (Right + Up * 0.4).GetSafeNormal(), 0, -1));
    }
    // Set before the single AdvanceFrame call, so the fourth canister goes off within that step;
    // the bLanded check confirms it before its mesh is expected to be hidden.
    Pool->Canisters[3].Projectile.Fuse = 1;
    Pool->AdvanceFrame(0.1f);
    ASSERT_NE(Pool->CanisterMeshes[0], nullptr) << Pool->LastMeshError;
    ASSERT_EQ(Pool->Canisters[3].Projectile.bLanded, 1);
    EXPECT_FALSE(Pool->CanisterMeshes[3]->IsVisible());

    const FRenderedImage Image = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    ASSERT_EQ(Image.Size, Size);
    SCOPED_TRACE("drawn image: " + KeepArtifact(Image, "HelicopterTearGas"));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "HelicopterTearGas", Message)) << Message;

    // Just the meshes are hidden and the canisters' state is left alone, so the count below is
    // aimed at the canisters and not at the burst cloud.
    for (UProceduralMeshComponent* const Mesh : Pool->CanisterMeshes)
    {
        if (Mesh)
        {
            Mesh->SetVisibility(false);
        }
    }
    const FRenderedImage Bare = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    EXPECT_GE(Image.CountChangedPixels(Bare), 150) << "the canisters do not show";
}
