#include "Engine/Platform/GoldenImage.h"
#include "Engine/Platform/MissingDevice.h"
#include "Engine/Platform/OffscreenRendering.h"
#include "Engine/Platform/RenderTestScenes.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Core/Math/MathUtility.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/HelicopterFlightWorld.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Render/Lights/SpotLightComponent.h"
#include "World/ActorIterator.h"
#include "World/GameFramework/CameraComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
constexpr double HoverHeightCm = 1000.0;

struct FHoverCase
{
    const char* Name;
    std::function<FMinimalViewInfo(UWorld&)> BuildScene;
    // How far ahead of the scene's camera, along its heading, the craft hovers.
    double AheadCm;
};

int32 CountSaturated(const FRenderedImage& Image)
{
    int32 Count = 0;
    for (const FColor& Pixel : Image.Pixels)
    {
        Count += Pixel.R == 255 && Pixel.G == 255 && Pixel.B == 255 ? 1 : 0;
    }
    return Count;
}

// Pixels the search light visibly brightens.
int32 CountLitBy(const FRenderedImage& Lit, const FRenderedImage& Unlit)
{
    int32 Count = 0;
    for (std::size_t Index = 0; Index < Lit.Pixels.size(); ++Index)
    {
        const FColor& A = Lit.Pixels[Index];
        const FColor& B = Unlit.Pixels[Index];
        Count += (A.R + A.G + A.B) - (B.R + B.G + B.B) >= 30 ? 1 : 0;
    }
    return Count;
}

// The mean column of the pixels the light brightens; -1 with none.
double LitColumn(const FRenderedImage& Lit, const FRenderedImage& Unlit)
{
    double Sum = 0.0;
    int32 Count = 0;
    for (std::size_t Index = 0; Index < Lit.Pixels.size(); ++Index)
    {
        const FColor& A = Lit.Pixels[Index];
        const FColor& B = Unlit.Pixels[Index];
        if ((A.R + A.G + A.B) - (B.R + B.G + B.B) >= 30)
        {
            Sum += static_cast<double>(Index % static_cast<std::size_t>(Lit.Size.X));
            ++Count;
        }
    }
    return Count > 0 ? Sum / Count : -1.0;
}
// The craft hovering over the ground AheadCm in front of the scene's camera, facing its way.
AVertigyroHelicopterPawn* SpawnHoveringCraft(FTestWorld& World, const FMinimalViewInfo& SceneView, double AheadCm)
{
    const TActorIterator<AUrbanexCityActor> City(World.World);
    if (!City)
    {
        ADD_FAILURE() << "no city in the scene";
        return nullptr;
    }
    const FRotator Heading(0.0, SceneView.Rotation.Yaw, 0.0);
    FVector Hover = SceneView.Location + Heading.Vector() * AheadCm;
    float Ground = 0.0f;
    uint8 Class = 0;
    if (!City->SampleGroundAtLocation(Hover, Ground, Class))
    {
        ADD_FAILURE() << "no ground under the hover point";
        return nullptr;
    }
    Hover.Z = Ground + HoverHeightCm;
    AVertigyroHelicopterPawn* const Pawn =
        HelicopterFlightWorld::SpawnFlightPawn(World, Hover - FVector(0.0, 0.0, HoverHeightCm));
    Pawn->SetActorLocationAndRotation(Hover, Heading);
    Pawn->SeedFlightStateFromActor();
    return Pawn;
}
} // namespace

// The craft hovering 10 m over the town with its search light on, seen from the chase camera: the
// lit spot shows, and stays short of burning out to white.
TEST(HelicopterOverFixtureCity, TheSearchLightSpotShowsWithoutBurningOutTheChaseView)
{
    const FIntPoint Size(640, 480);
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Size.X, Size.Y, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FHoverCase Cases[] = {
        {"HelicopterOverFixtureCityAtNight", &BuildFixtureCityNightScene, 1500.0},
        {"HelicopterOverFixtureCityAtNoon", &BuildFixtureCityScene, 15000.0},
    };
    for (const FHoverCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FTestWorld World(false);
        const FMinimalViewInfo SceneView = Case.BuildScene(*World.World);
        World->BeginPlay();
        AVertigyroHelicopterPawn* const Pawn = SpawnHoveringCraft(World, SceneView, Case.AheadCm);
        ASSERT_NE(Pawn, nullptr);
        // The chase camera settles behind the craft.
        World.Tick(30, 1.0f / 30.0f);
        ASSERT_TRUE(Pawn->SearchLightComponent->IsVisible());
        FMinimalViewInfo View;
        Pawn->CameraComponent->GetCameraView(0.0f, View);

        const FRenderedImage Image = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
        ASSERT_EQ(Image.Size, Size);
        SCOPED_TRACE("drawn image: " + KeepArtifact(Image, Case.Name));
        Pawn->SearchLightComponent->SetVisibility(false);
        const FRenderedImage Unlit = RenderWorld(Renderer->GetBackend(), World.World, View, 6);

        const int32 Pixels = Size.X * Size.Y;
        EXPECT_GE(CountLitBy(Image, Unlit), Pixels / 200) << "the spot does not show";
        EXPECT_LT(CountSaturated(Image), Pixels / 50) << "more than 2 % of the picture burnt out to white";
    }
}

// At night over the town the spot lies where the spotlight's march found it; aimed to the side
// as far as it goes, the spot goes with it.
TEST(HelicopterOverFixtureCity, TheSearchLightFollowsTheSpotlightAim)
{
    const FIntPoint Size(640, 480);
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Size.X, Size.Y, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // Which windows are lit is drawn from the shared random stream: the picture must not depend
    // on what ran before it in the same process.
    FMath::RandInit(1);
    FTestWorld World(false);
    const FMinimalViewInfo SceneView = BuildFixtureCityNightScene(*World.World);
    World->BeginPlay();
    AVertigyroHelicopterPawn* const Pawn = SpawnHoveringCraft(World, SceneView, 1500.0);
    ASSERT_NE(Pawn, nullptr);
    World.Tick(30, 1.0f / 30.0f);
    ASSERT_TRUE(Pawn->SpotlightTarget.bValid);
    FMinimalViewInfo View;
    Pawn->CameraComponent->GetCameraView(0.0f, View);

    const FRenderedImage Ahead = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Ahead, "HelicopterSearchLight", Message)) << Message;

    Pawn->SpotlightKeyAimHorizontal = 1.0f;
    for (int32 Frame = 0; Frame < 13; ++Frame)
    {
        Pawn->UpdateSpotlight();
    }
    ASSERT_EQ(Pawn->SpotAimYaw, 500 * 65536);
    const FRenderedImage Aside = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    SCOPED_TRACE("aimed aside: " + KeepArtifact(Aside, "HelicopterSearchLightAimedAside"));
    Pawn->SearchLightComponent->SetVisibility(false);
    const FRenderedImage Unlit = RenderWorld(Renderer->GetBackend(), World.World, View, 6);

    const double AheadColumn = LitColumn(Ahead, Unlit);
    const double AsideColumn = LitColumn(Aside, Unlit);
    ASSERT_GE(AheadColumn, 0.0) << "no spot ahead";
    ASSERT_GE(AsideColumn, 0.0) << "no spot aside";
    EXPECT_GT(AsideColumn - AheadColumn, Size.X / 20.0) << "aimed right, the spot moves right in the picture";
}
