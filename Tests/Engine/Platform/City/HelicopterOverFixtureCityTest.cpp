#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Core/Math/MathUtility.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Render/Mesh/SplineMeshComponent.h"
#include "World/ActorIterator.h"
#include "World/GameFramework/Camera/CameraComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <tuple>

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

namespace
{
// Runs the rope's sub-steps alone, so the craft keeps its hover while the winch works.
void RunRopeSubSteps(AVertigyroHelicopterPawn& Pawn, int32 Count)
{
    for (int32 Step = 0; Step < Count; ++Step)
    {
        Pawn.UpdateRopeAndWater(1.0f / 60.0f);
    }
}

// The rows of one half of the picture where the rope changes pixels: the first and last, and
// how many rows between them it leaves out.
struct FRopeRows
{
    int32 First = -1;
    int32 Last = -1;
    int32 Gaps = 0;
};

FRopeRows FindRopeRows(const FRenderedImage& WithRope, const FRenderedImage& Without, int32 MinX, int32 MaxX)
{
    FRopeRows Rows;
    int32 LastSeen = -1;
    for (int32 Y = 0; Y < WithRope.Size.Y; ++Y)
    {
        bool bChanged = false;
        for (int32 X = MinX; X < MaxX && !bChanged; ++X)
        {
            const FColor& A = WithRope.At(X, Y);
            const FColor& B = Without.At(X, Y);
            bChanged = std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B) >= 30;
        }
        if (!bChanged)
        {
            continue;
        }
        Rows.First = Rows.First < 0 ? Y : Rows.First;
        Rows.Gaps += LastSeen >= 0 ? Y - LastSeen - 1 : 0;
        Rows.Last = LastSeen = Y;
    }
    return Rows;
}
} // namespace

// By day over the town, two craft hover side by side with the rope fully let down, one with the
// bucket and one with the harness: each rope runs unbroken from the craft to its item.
TEST(HelicopterOverFixtureCity, TheRopeHangsUnbrokenToItsItem)
{
    const FIntPoint Size(640, 480);
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Size.X, Size.Y, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    FTestWorld World(false);
    const FMinimalViewInfo SceneView = BuildFixtureCityScene(*World.World);
    World->BeginPlay();
    AVertigyroHelicopterPawn* const Bucket = SpawnHoveringCraft(World, SceneView, 15000.0);
    ASSERT_NE(Bucket, nullptr);
    World.Tick(30, 1.0f / 30.0f);
    AVertigyroHelicopterPawn* const Harness = SpawnHoveringCraft(World, SceneView, 15000.0);
    ASSERT_NE(Harness, nullptr);
    // Twice the usual height, so the town's roofs stay below the items.
    const FVector Right = Bucket->GetActorRightVector();
    Bucket->SetActorLocation(Bucket->GetActorLocation() + FVector(0.0, 0.0, HoverHeightCm));
    Harness->SetActorLocation(Bucket->GetActorLocation() + Right * 500.0);

    Bucket->ToggleRopeFromDebugPanel();
    Harness->SetSelectedTool(EVertigyroHelicopterTool::RescueHarness);
    Harness->ToggleRopeFromDebugPanel();
    for (AVertigyroHelicopterPawn* const Craft : {Bucket, Harness})
    {
        RunRopeSubSteps(*Craft, 150);
        ASSERT_EQ(Craft->RopeStep, 3);
    }
    ASSERT_TRUE(Harness->bHarnessOnHook);
    // Seen from behind at the height of the ropes' middle, both craft and both items in view.
    FMinimalViewInfo View;
    View.Location = Bucket->GetActorLocation() + Right * 250.0 - Bucket->GetActorForwardVector() * 1000.0 -
                    FVector(0.0, 0.0, 250.0);
    View.Rotation = FRotator(0.0, Bucket->GetActorRotation().Yaw, 0.0);
    View.FOV = 60.0f;

    const FRenderedImage Image = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "HelicopterRope", Message)) << Message;
    for (AVertigyroHelicopterPawn* const Craft : {Bucket, Harness})
    {
        for (USplineMeshComponent* const Segment : Craft->RopeSegmentComponents)
        {
            Segment->SetVisibility(false);
        }
    }
    const FRenderedImage Without = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    SCOPED_TRACE("without the ropes: " + KeepArtifact(Without, "HelicopterRopeHidden"));
    for (const auto& [Name, MinX, MaxX] :
         {std::tuple("bucket", 0, Size.X / 2), std::tuple("harness", Size.X / 2, Size.X)})
    {
        SCOPED_TRACE(Name);
        const FRopeRows Rows = FindRopeRows(Image, Without, MinX, MaxX);
        EXPECT_GE(Rows.Last - Rows.First, Size.Y / 10) << "the rope shows over its length";
        EXPECT_EQ(Rows.Gaps, 0) << "rows " << Rows.First << " to " << Rows.Last;
    }
}
