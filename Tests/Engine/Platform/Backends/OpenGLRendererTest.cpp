/*
 * Draws small scenes offscreen and checks single pixels, draw statistics and upload counts against
 * what the scene should give. One renderer serves the whole suite, while each test gets its own
 * world and an actor with a mesh, instances, lights and fog to set up. A test fills those
 * components, calls Render to draw some frames and get the image, and samples it by fractions of
 * its width and height. The GPU caches live on between tests, so upload counts are compared as
 * differences, and changes to the window size or the debug camera are undone.
 */
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Fixtures/Scopes/PngSize.h"

#include "Engine/World/WorldTestFixture.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Scene/GLMeshCache.h"
#include "Platform/OpenGL/Scene/GLTextureCache.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Backend/RenderScene.h"
#include "Render/Fog/ExponentialHeightFogComponent.h"
#include "Render/Lights/PointLightComponent.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Render/Materials/KismetMaterialLibrary.h"
#include "Render/Materials/Material.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Materials/MaterialParameterCollection.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "Render/Sky/StarFieldComponent.h"
#include "Render/Texture/Texture2D.h"
#include "World/GameFramework/Camera/DebugCameraController.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

// Small scenes drawn offscreen at 160 x 90 from a camera at the origin looking along +X with a
// 90 degree field of view: at 1000 cm a point (1000, Y, Z) shows at x = 0.5 + Y / 2000 and
// y = 0.5 - Z / 1125 of the image.

namespace
{
// 160 x 90 is 16:9, which is where the 1125 in the mapping above comes from: at 1000 cm the view
// is 2000 cm wide and 2000 x 9 / 16 = 1125 cm high.
constexpr int32 ImageWidth = 160;
constexpr int32 ImageHeight = 90;
constexpr const char* VertexColorDebugMaterial = "/Engine/EngineDebugMaterials/VertexColorMaterial.VertexColorMaterial";
constexpr const char* SpriteMaterial = "/Game/Materials/M_VertigyroSpriteTexture.M_VertigyroSpriteTexture";
constexpr const char* BasicShapeMaterial = "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial";
constexpr const char* DayNightCollection = "/Game/Materials/MPC_VertigyroDayNight.MPC_VertigyroDayNight";

// Carries the components the tests fill in. The procedural mesh is the root and the rest hang from
// it, so moving the actor moves them all. Lights and fog start hidden, so a test of plain squares
// or cubes gets neither extra light nor haze, and one that needs them switches them on.
class ARendererTestActor : public AActor
{
    DECLARE_CLASS(ARendererTestActor, AActor)
    ARendererTestActor()
    {
        Mesh = CreateDefaultSubobject<UProceduralMeshComponent>("Mesh");
        RootComponent = Mesh;
        Instances = CreateDefaultSubobject<UInstancedStaticMeshComponent>("Instances");
        Instances->SetupAttachment(Mesh);
        Single = CreateDefaultSubobject<UStaticMeshComponent>("Single");
        Single->SetupAttachment(Mesh);
        Point = CreateDefaultSubobject<UPointLightComponent>("Point");
        Point->SetupAttachment(Mesh);
        Point->SetVisibility(false);
        Spot = CreateDefaultSubobject<USpotLightComponent>("Spot");
        Spot->SetupAttachment(Mesh);
        Spot->SetVisibility(false);
        Fog = CreateDefaultSubobject<UExponentialHeightFogComponent>("Fog");
        Fog->SetupAttachment(Mesh);
        Fog->SetVisibility(false);
    }
    UProceduralMeshComponent* Mesh = nullptr;
    UInstancedStaticMeshComponent* Instances = nullptr;
    UStaticMeshComponent* Single = nullptr;
    UPointLightComponent* Point = nullptr;
    USpotLightComponent* Spot = nullptr;
    UExponentialHeightFogComponent* Fog = nullptr;
};

// A square facing along Normal, wound as the engine's meshes are (seen from the side the normal
// points to, the cross product of the first two edges points away from the viewer).
void AddSquare(UProceduralMeshComponent& Mesh, int32 Section, const FVector& Center, const FVector& Normal, double Size,
               const FLinearColor& Color)
{
    // For a normal along Z the cross product with up would be zero and the square would collapse,
    // so the X axis is used instead. For a normal of (-1, 0, 0), U becomes (0, -1, 0) and V
    // becomes (0, 0, -1); U x V is then (1, 0, 0), away from a viewer on the normal's side as the
    // winding asks.
    const FVector U = std::fabs(Normal.Z) > 0.9 ? FVector(1, 0, 0) : FVector(0, 0, 1) ^ Normal;
    const FVector V = U ^ Normal;
    // Half a side back along both edges, so that Center ends up in the middle of the square.
    const FVector Origin = Center - (U + V) * (Size * 0.5);
    const std::vector<FVector> Positions = {Origin, Origin + U * Size, Origin + (U + V) * Size, Origin + V * Size};
    const std::vector<FVector2D> UVs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // The corners run round the square, and the two triangles share the diagonal from the first
    // corner to the third.
    Mesh.CreateMeshSection_LinearColor(Section, Positions, {0, 1, 2, 0, 2, 3}, std::vector<FVector>(4, Normal), UVs,
                                       std::vector<FLinearColor>(4, Color), {}, false);
}

UMaterialInterface* Load(const char* Path)
{
    return LoadObject<UMaterialInterface>(nullptr, Path);
}

bool IsRed(const FColor& C)
{
    // The wanted channel must be clearly strong and the other two clearly weak, not exact, because
    // lighting and the tone curve shift the values.
    return C.R > 120 && C.G < 60 && C.B < 60;
}
bool IsGreen(const FColor& C)
{
    return C.G > 120 && C.R < 60 && C.B < 60;
}
bool IsBlue(const FColor& C)
{
    return C.B > 120 && C.R < 60 && C.G < 60;
}
bool IsYellow(const FColor& C)
{
    return C.R > 120 && C.G > 120 && C.B < 60;
}
bool IsSky(const FColor& C)
{
    // The sky is a pale blue whose red and green are not weak, so blue need only match red here; a
    // saturated blue is left to IsBlue, which keeps the blue square from passing as sky.
    return C.B >= C.R && C.B > 80 && !IsBlue(C);
}

FMinimalViewInfo LookAlongX()
{
    // Location and rotation stay at their defaults, which the tests rely on being the origin and a
    // view along +X.
    FMinimalViewInfo View;
    View.FOV = 90.0f;
    return View;
}

UTexture2D* MakeTexture(UObject* Outer, int32 Width, int32 Height, const std::vector<FColor>& Texels)
{
    // Texels are given row by row and must number no more than Width x Height, as the copy writes
    // all of them into the locked mip. UpdateResource comes last because new pixels are not
    // uploaded without it.
    UTexture2D* const Texture = UTexture2D::CreateTransient(Width, Height, PF_B8G8R8A8, "TestTexture", Outer);
    FColor* const Pixels = static_cast<FColor*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
    std::copy(Texels.begin(), Texels.end(), Pixels);
    Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
    Texture->UpdateResource();
    return Texture;
}

std::string Describe(const FColor& Color)
{
    return Color.ToString();
}
} // namespace

IMPLEMENT_CLASS(ARendererTestActor);

class OpenGLRendererTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Created once for the suite and owned through a raw static pointer until
        // TearDownTestSuite deletes it. If no context can be made the pointer stays null and the
        // reason is kept, so that SetUp can end each test with it.
        Renderer = MakeOffscreenRenderer(ImageWidth, ImageHeight, MissingRendererReason).release();
    }
    static void TearDownTestSuite()
    {
        delete Renderer;
        Renderer = nullptr;
    }
    void SetUp() override
    {
        if (!Renderer)
        {
            VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + MissingRendererReason);
        }
        Actor = World->SpawnActor<ARendererTestActor>();
        ASSERT_NE(Actor, nullptr);
    }

    // The actor's instanced component as the engine's cube in red; the cube, null without it.
    UStaticMesh* UseRedCubeInstances()
    {
        UStaticMesh* const Cube = LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube");
        // The colour is set on a dynamic instance of the material, so the loaded asset that other
        // tests use keeps its own.
        UMaterialInstanceDynamic* const Red = UMaterialInstanceDynamic::Create(Load(BasicShapeMaterial), Actor);
        Red->SetVectorParameterValue("Color", FLinearColor(1, 0, 0));
        Actor->Instances->SetStaticMesh(Cube);
        Actor->Instances->SetMaterial(0, Red);
        return Cube;
    }

    FRenderedImage Render(const FMinimalViewInfo& View = LookAlongX(), int32 Frames = 3)
    {
        // Several frames are drawn for one image, so statistics read afterwards belong to the last
        // of them and not to their sum.
        return RenderWorld(Renderer->GetBackend(), World.World, View, Frames);
    }

    static FPlatformRenderer* Renderer;
    static std::string MissingRendererReason;
    FTestWorld World;
    ARendererTestActor* Actor = nullptr;
};

FPlatformRenderer* OpenGLRendererTest::Renderer = nullptr;
std::string OpenGLRendererTest::MissingRendererReason;

TEST_F(OpenGLRendererTest, EngineAxesLandWhereTheCameraLooksAndOnlyFrontFacesOfOneSidedMaterialsShow)
{
    UProceduralMeshComponent& Mesh = *Actor->Mesh;
    const FVector TowardsCamera(-1, 0, 0);
    // By the mapping above, Y = -500, 0 and 500 show at x = 0.25, 0.5 and 0.75, and Z = 350 shows
    // at y = 0.5 - 350 / 1125 = 0.19. Mirrored downwards that is 0.81, where nothing stands.
    AddSquare(Mesh, 0, FVector(1000, -500, 0), TowardsCamera, 200, FLinearColor(1, 0, 0));
    AddSquare(Mesh, 1, FVector(1000, 0, 0), -TowardsCamera, 200, FLinearColor(0, 1, 0));
    AddSquare(Mesh, 2, FVector(1000, 500, 0), -TowardsCamera, 200, FLinearColor(0, 0, 1));
    AddSquare(Mesh, 3, FVector(1000, 0, 350), TowardsCamera, 200, FLinearColor(1, 1, 0));
    Mesh.SetMaterial(0, Load(VertexColorDebugMaterial));
    Mesh.SetMaterial(1, Load(VertexColorDebugMaterial));
    // The sprite material is two-sided; without a texture it samples white.
    Mesh.SetMaterial(2, Load(SpriteMaterial));
    Mesh.SetMaterial(3, Load(VertexColorDebugMaterial));

    const FRenderedImage Image = Render();
    KeepArtifact(Image, "EngineAxesAndFaces");
    EXPECT_TRUE(IsRed(Image.AtFraction(0.25f, 0.5f)))
        << "-Y is to the left: " << Describe(Image.AtFraction(0.25f, 0.5f));
    EXPECT_TRUE(IsSky(Image.AtFraction(0.5f, 0.5f)))
        << "a one-sided face seen from behind is culled: " << Describe(Image.AtFraction(0.5f, 0.5f));
    EXPECT_TRUE(IsBlue(Image.AtFraction(0.75f, 0.5f)))
        << "two-sided faces show from behind: " << Describe(Image.AtFraction(0.75f, 0.5f));
    EXPECT_TRUE(IsYellow(Image.AtFraction(0.5f, 0.19f))) << "+Z is up: " << Describe(Image.AtFraction(0.5f, 0.19f));
    EXPECT_TRUE(IsSky(Image.AtFraction(0.5f, 0.81f))) << "nothing below: " << Describe(Image.AtFraction(0.5f, 0.81f));
    // The square seen from behind still costs its draw call, since its triangles are dropped after
    // the call is made.
    EXPECT_EQ(Renderer->GetBackend().GetLastFrameStats().DrawCalls, 5) << "four sections and the sky";
}

TEST_F(OpenGLRendererTest, MaskedMaterialsCutOutTexelsBelowTheClipValue)
{
    // Facing the camera the square's U runs right to left: the cut-out texel shows on the right.
    UTexture2D* const Texture = MakeTexture(Actor, 2, 1, {FColor(255, 0, 0, 0), FColor(255, 0, 0, 255)});
    // Nearest filtering keeps a hard edge between the two alphas, and clamping keeps the opposite
    // texel from bleeding in at the borders. The square spans x = 0.3 to 0.7, so the samples at
    // 0.4 and 0.6 fall in the middle of one texel each.
    Texture->Filter = TF_Nearest;
    Texture->AddressX = TA_Clamp;
    UMaterialInstanceDynamic* const Sprite = UMaterialInstanceDynamic::Create(Load(SpriteMaterial), Actor);
    Sprite->SetTextureParameterValue("Texture", Texture);
    AddSquare(*Actor->Mesh, 0, FVector(1000, 0, 0), FVector(-1, 0, 0), 800, FLinearColor::White);
    Actor->Mesh->SetMaterial(0, Sprite);

    const FRenderedImage Image = Render();
    EXPECT_TRUE(IsRed(Image.AtFraction(0.4f, 0.5f))) << Describe(Image.AtFraction(0.4f, 0.5f));
    EXPECT_TRUE(IsSky(Image.AtFraction(0.6f, 0.5f))) << Describe(Image.AtFraction(0.6f, 0.5f));
}

TEST_F(OpenGLRendererTest, StaticMeshesDrawAtTheirComponentsAndInstancedOnesEveryInstanceInOneCall)
{
    UStaticMesh* const Cube = LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube");
    ASSERT_NE(Cube, nullptr);
    UMaterialInstanceDynamic* const Red = UMaterialInstanceDynamic::Create(Load(BasicShapeMaterial), Actor);
    Red->SetVectorParameterValue("Color", FLinearColor(1, 0, 0));
    UInstancedStaticMeshComponent& Instances = *Actor->Instances;
    Instances.SetStaticMesh(Cube);
    Instances.SetMaterial(0, Red);
    // At 1500 cm the view is 3000 cm wide, so Y = -600, 0 and 600 show at x = 0.3, 0.5 and 0.7.
    // The sample at x = 0.4 looks at Y = -300, between two cubes that are 200 cm wide.
    for (const double Y : {-600.0, 0.0, 600.0})
    {
        Instances.AddInstance(FTransform(FRotator::ZeroRotator, FVector(1500, Y, 0), FVector(2, 2, 2)), true);
    }

    // A plain component of the same mesh, scaled wide, under the instances.
    Actor->Single->SetStaticMesh(Cube);
    Actor->Single->SetMaterial(0, Red);
    // The cube is 100 cm wide, so a scale of 12 makes the slab reach from Y = -600 to 600 and pass
    // under the gap sampled at x = 0.4.
    Actor->Single->SetWorldTransform(FTransform(FRotator::ZeroRotator, FVector(1500, 0, -400), FVector(1, 12, 2)));

    const FRenderedImage Image = Render();
    KeepArtifact(Image, "StaticAndInstancedCubes");
    for (const float X : {0.3f, 0.5f, 0.7f})
    {
        // These cubes are lit, so how bright the red comes out is not fixed; what is asked for is
        // red clearly above blue, which the sky does not give.
        EXPECT_GT(Image.AtFraction(X, 0.5f).R, Image.AtFraction(X, 0.5f).B + 30)
            << X << ": " << Describe(Image.AtFraction(X, 0.5f));
    }
    EXPECT_TRUE(IsSky(Image.AtFraction(0.4f, 0.5f))) << "between the instances";
    // At 1500 cm the slab, 300 to 500 cm down, shows between y = 0.68 and 0.8.
    const FColor Slab = Image.AtFraction(0.4f, 0.74f);
    EXPECT_GT(Slab.R, Slab.B + 30) << Describe(Slab);
    EXPECT_TRUE(IsSky(Image.AtFraction(0.4f, 0.9f))) << "below the slab";
    const FGLFrameStats& Stats = Renderer->GetBackend().GetLastFrameStats();
    EXPECT_EQ(Stats.DrawCalls, 3) << "the instances, the slab and the sky";
    // Instancing saves calls, not triangles: three instances and the slab make four cubes.
    EXPECT_EQ(Stats.Triangles, 4 * Cube->GetNumTriangles(0));
}

TEST_F(OpenGLRendererTest, OnlyAnActorWithAPrimitiveInViewCountsAsRendered)
{
    AddSquare(*Actor->Mesh, 0, FVector(1000, 0, 0), FVector(-1, 0, 0), 200, FLinearColor::White);
    ARendererTestActor* const Behind = World->SpawnActor<ARendererTestActor>();
    // This square faces +X, towards the camera, so its place behind the view is what leaves it
    // out, not its facing.
    AddSquare(*Behind->Mesh, 0, FVector(-1000, 0, 0), FVector(1, 0, 0), 200, FLinearColor::White);
    // Nothing has been drawn in this world yet, so a true result later has to come from the Render
    // call.
    EXPECT_FALSE(Actor->WasRecentlyRendered(0.5f));
    Render();
    EXPECT_TRUE(Actor->WasRecentlyRendered(0.5f));
    EXPECT_FALSE(Behind->WasRecentlyRendered(0.5f)) << "behind the camera";
}

TEST_F(OpenGLRendererTest, AnInstanceCulledOutsideTheViewComesBackWhenTheCameraTurnsToIt)
{
    UStaticMesh* const Cube = UseRedCubeInstances();
    ASSERT_NE(Cube, nullptr);
    UInstancedStaticMeshComponent& Instances = *Actor->Instances;
    // One ahead and one 300 m to the right: the component's bounds hold both, so only its runs
    // can leave one out.
    Instances.AddInstance(FTransform(FRotator::ZeroRotator, FVector(1500, 0, 0), FVector(2, 2, 2)), true);
    // Scaled to 40 m so that it still covers the middle of the image from 300 m away: its front
    // face, 280 m off, spans about 7 percent of the width.
    Instances.AddInstance(FTransform(FRotator::ZeroRotator, FVector(0, 30000, 0), FVector(40, 40, 40)), true);
    const int64 CubeTriangles = Cube->GetNumTriangles(0);

    const auto Expect = [&](const FMinimalViewInfo& View, const char* Seen)
    {
        // The component as a whole must not be culled, because its bounds reach into the view
        // either way. The saving has to show in the chunks, one for each instance here, and in the
        // triangle count falling to a single cube.
        const FRenderedImage Image = Render(View);
        const FColor Middle = Image.AtFraction(0.5f, 0.5f);
        EXPECT_GT(Middle.R, Middle.B + 30) << Seen << ": " << Describe(Middle);
        const FGLFrameStats& Stats = Renderer->GetBackend().GetLastFrameStats();
        EXPECT_EQ(Stats.CulledPrimitives, 0) << Seen;
        EXPECT_EQ(Stats.Chunks, 2) << Seen;
        EXPECT_EQ(Stats.CulledChunks, 1) << Seen;
        EXPECT_EQ(Stats.Triangles, CubeTriangles) << Seen << ": only the instance in view is drawn";
    };
    FMinimalViewInfo View = LookAlongX();
    Expect(View, "ahead");
    // A yaw of 90 degrees looks along +Y, which puts the far instance in the middle and the first
    // one out of view.
    View.Rotation = FRotator(0, 90, 0);
    Expect(View, "turned right");
    // Turning back shows that a chunk culled in one view is judged afresh in the next.
    View.Rotation = FRotator::ZeroRotator;
    Expect(View, "turned back");
}

TEST_F(OpenGLRendererTest, AnInstanceTheFogHidesIsLeftOutUntilTheCameraComesCloseOrTheFogCannotHideIt)
{
    UStaticMesh* const Cube = UseRedCubeInstances();
    ASSERT_NE(Cube, nullptr);
    UInstancedStaticMeshComponent& Instances = *Actor->Instances;
    // One 15 m ahead and to the side, one a kilometre straight ahead: through this fog the near one
    // shows and the far one is lost.
    Instances.AddInstance(FTransform(FRotator::ZeroRotator, FVector(1500, 300, 0), FVector(2, 2, 2)), true);
    Instances.AddInstance(FTransform(FRotator::ZeroRotator, FVector(100000, 0, 0), FVector(8, 8, 8)), true);
    const int64 CubeTriangles = Cube->GetNumTriangles(0);
    UExponentialHeightFogComponent& Fog = *Actor->Fog;
    Fog.SetWorldLocation(FVector(0, 0, -200));
    FMinimalViewInfo Close = LookAlongX();
    // 1500 cm short of the far cube and 300 cm to its left, so the cube shows at x = 0.5 + 300 /
    // 3000 = 0.6. The near cube is then 970 m behind.
    Close.Location = FVector(98500, -300, 0);

    // ExpectedCulled counts the far cube alone. It may be left out where the fog hides it
    // completely: an opacity held at 0.9 still lets a tenth through, and a cutoff at 10000 cm is
    // 100 m out while the cube stands 1000 m away.
    const struct
    {
        const char* Name;
        float MaxOpacity;
        float CutoffCm;
        bool bFog;
        int32 ExpectedCulled;
    } Cases[] = {
        {"thick fog", 1.0f, 0.0f, true, 1},
        {"no fog", 1.0f, 0.0f, false, 0},
        {"fog that never turns opaque", 0.9f, 0.0f, true, 0},
        {"fog cut off short of the far one", 1.0f, 10000.0f, true, 0},
    };
    for (const auto& Case : Cases)
    {
        // Each case sets all four fog properties again, so nothing carries over from the one
        // before.
        Fog.SetVisibility(Case.bFog);
        Fog.SetFogDensity(0.3f);
        Fog.SetFogMaxOpacity(Case.MaxOpacity);
        Fog.SetFogCutoffDistance(Case.CutoffCm);
        Render();
        const FGLFrameStats& Stats = Renderer->GetBackend().GetLastFrameStats();
        EXPECT_EQ(Stats.Chunks, 2) << Case.Name;
        EXPECT_EQ(Stats.CulledChunks, Case.ExpectedCulled) << Case.Name;
        // With the far cube culled one cube's triangles remain, otherwise two.
        EXPECT_EQ(Stats.Triangles, (2 - Case.ExpectedCulled) * CubeTriangles) << Case.Name;
    }

    // Up to the far one: it comes back, red through the haze, and the near one, now behind, is
    // the one left out.
    Fog.SetVisibility(true);
    Fog.SetFogMaxOpacity(1.0f);
    Fog.SetFogCutoffDistance(0.0f);
    const FRenderedImage CloseImage = Render(Close);
    const FColor FarSeen = CloseImage.AtFraction(0.6f, 0.5f);
    // No cube stands at x = 0.3, so this is the haze by itself. Comparing how far red exceeds blue
    // in both samples finds the cube even though the fog has washed its colour out.
    const FColor Haze = CloseImage.AtFraction(0.3f, 0.5f);
    const FGLFrameStats& Stats = Renderer->GetBackend().GetLastFrameStats();
    EXPECT_EQ(Stats.CulledChunks, 1);
    EXPECT_EQ(Stats.Triangles, CubeTriangles);
    EXPECT_GT(FarSeen.R - FarSeen.B, Haze.R - Haze.B + 20)
        << "red through the haze: " << Describe(FarSeen) << " vs " << Describe(Haze);
}

TEST_F(OpenGLRendererTest, EachRunOfABigFloorIsLitByEveryLightThatReachesIt)
{
    // Night, so the lights alone show the floor: 200 m square in 40 x 40 quads, four runs a side.
    UKismetMaterialLibrary::SetScalarParameterValue(
        World.World, LoadObject<UMaterialParameterCollection>(nullptr, DayNightCollection), "NightBlend", 1.0f);
    UMaterialInstanceDynamic* const Grey = UMaterialInstanceDynamic::Create(Load(BasicShapeMaterial), Actor);
    Grey->SetVectorParameterValue("Color", FLinearColor(0.5f, 0.5f, 0.5f));
    // 40 quads over 20000 cm make each quad 500 cm wide, and take 41 x 41 = 1681 vertices.
    constexpr int32 Quads = 40;
    constexpr double Span = 20000.0;
    std::vector<FVector> Positions;
    std::vector<int32> Triangles;
    for (int32 Y = 0; Y <= Quads; ++Y)
    {
        for (int32 X = 0; X <= Quads; ++X)
        {
            // The floor starts at the camera and runs 200 m ahead, with y = 0 down its middle and
            // 100 m to each side.
            Positions.emplace_back(X * Span / Quads, Y * Span / Quads - Span / 2, -200.0);
        }
    }
    for (int32 Y = 0; Y < Quads; ++Y)
    {
        for (int32 X = 0; X < Quads; ++X)
        {
            // A row holds 41 vertices, so adding Quads + 1 steps to the next row and Quads + 2 to
            // the far corner of the quad. For X = 0, Y = 1 the corner is 41 and the triangles are
            // 41, 83, 42 and 41, 82, 83, wound so that they show from above.
            const int32 Corner = Y * (Quads + 1) + X;
            Triangles.insert(Triangles.end(),
                             {Corner, Corner + Quads + 2, Corner + 1, Corner, Corner + Quads + 1, Corner + Quads + 2});
        }
    }
    Actor->Mesh->CreateMeshSection_LinearColor(0, Positions, Triangles,
                                               std::vector<FVector>(Positions.size(), {0, 0, 1}), {}, {}, {}, false);
    Actor->Mesh->SetMaterial(0, Grey);
    // Over the border of the runs either side of y = 0, and one whose reach ends short of it.
    Actor->Point->SetVisibility(true);
    // Hanging 100 cm over the floor, a light with a reach of 400 cm covers a circle of about 387
    // cm on it, on both sides of y = 0. The samples at x = 0.2 and 0.8 lie 600 cm out, beyond that
    // circle.
    Actor->Point->SetWorldLocation(FVector(1000, 0, -100));
    Actor->Point->AttenuationRadius = 400.0f;
    Actor->Point->SetIntensity(2000.0f);

    const FRenderedImage Lit = Render();
    KeepArtifact(Lit, "LightAcrossRuns");
    // At 1000 cm ahead the floor 200 cm down shows at y = 0.68; pixels 68 and 91 lie alike either side
    // of the light.
    const auto Brightness = [&Lit](float X)
    {
        const FColor& C = Lit.AtFraction(X, 0.68f);
        return C.R + C.G + C.B;
    };
    // x = 0.425 looks at the floor about 150 cm left of the light and 0.56875 about 140 cm right
    // of it. If one run missed the light, its side would stay as dark as the floor further out.
    EXPECT_GT(Brightness(0.425f), Brightness(0.2f) + 60) << "lit left of the border";
    EXPECT_GT(Brightness(0.56875f), Brightness(0.8f) + 60) << "lit right of the border";
    EXPECT_NEAR(Brightness(0.425f), Brightness(0.56875f), 12) << "alike either side";
    const FGLFrameStats& Stats = Renderer->GetBackend().GetLastFrameStats();
    // Four runs a side make 4 x 4 = 16 chunks of 10 x 10 quads.
    EXPECT_EQ(Stats.Chunks, 16);
    EXPECT_GT(Stats.DrawCalls, 2) << "the runs the light reaches apart from those it does not";
}

TEST_F(OpenGLRendererTest, EffectCardsGlowAtTheirEmissiveNitsOrShowTheirTexelsUnscaled)
{
    UTexture2D* const Texture = MakeTexture(Actor, 1, 1, {FColor(128, 128, 128, 255)});
    UMaterialInstanceDynamic* const Dim = UMaterialInstanceDynamic::Create(Load(SpriteMaterial), Actor);
    Dim->SetTextureParameterValue("Texture", Texture);
    UMaterialInstanceDynamic* const Bright = UMaterialInstanceDynamic::Create(Load(SpriteMaterial), Actor);
    Bright->SetTextureParameterValue("Texture", Texture);
    // Only this card gets the parameter; the other keeps the material's own value, so the same
    // grey texel is drawn both ways in one image.
    Bright->SetScalarParameterValue("EmissiveNits", 1.0e6f);
    AddSquare(*Actor->Mesh, 0, FVector(1000, -500, 0), FVector(-1, 0, 0), 300, FLinearColor::White);
    AddSquare(*Actor->Mesh, 1, FVector(1000, 500, 0), FVector(-1, 0, 0), 300, FLinearColor::White);
    Actor->Mesh->SetMaterial(0, Dim);
    Actor->Mesh->SetMaterial(1, Bright);

    const FRenderedImage Image = Render();
    const FColor Unscaled = Image.AtFraction(0.25f, 0.5f);
    const FColor Glowing = Image.AtFraction(0.75f, 0.5f);
    EXPECT_NEAR(Unscaled.R, 128, 40) << "a texel shown as it is, through the tone curve: " << Describe(Unscaled);
    // A grey texel must stay grey, so red and blue have to match exactly even though the level
    // itself has a tolerance.
    EXPECT_EQ(Unscaled.R, Unscaled.B);
    EXPECT_EQ(Glowing, FColor(255, 255, 255, 255)) << Describe(Glowing);
}

TEST_F(OpenGLRendererTest, TheExposureMeasuresEachFrameAFrameLateAtItsOwnExposure)
{
    // A white card glowing at 1000 x 1.4 nits fills the view, whatever the exposure of the frame.
    UMaterialInstanceDynamic* const Card = UMaterialInstanceDynamic::Create(Load(SpriteMaterial), Actor);
    Card->SetTextureParameterValue("Texture", MakeTexture(Actor, 1, 1, {FColor(255, 255, 255, 255)}));
    Card->SetScalarParameterValue("EmissiveNits", 1000.0f);
    // At 1000 cm the view is 2000 by 1125 cm, so a square of 6000 cm covers it with no sky left to
    // weigh in the measurement.
    AddSquare(*Actor->Mesh, 0, FVector(1000, 0, 0), FVector(-1, 0, 0), 6000, FLinearColor::White);
    Actor->Mesh->SetMaterial(0, Card);
    FOpenGLRenderBackend& Backend = Renderer->GetBackend();
    // The renderer is shared by the suite, so without this the frames of earlier tests would still
    // count in the first reading.
    Backend.ResetExposure();

    // RenderFrame is called directly because Render draws three frames by default, and here the
    // reading after exactly one frame matters.
    Backend.RenderFrame(GatherRenderScene(World.World), LookAlongX());
    EXPECT_EQ(Backend.GetMeasuredSceneLuminanceNits(), 0.0f) << "the first frame is measured at the next";
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        const float ExposureBefore = Backend.GetLastFrameStats().Exposure;
        Backend.RenderFrame(GatherRenderScene(World.World), LookAlongX());
        // The same 1400 nits must come out each time even where the exposure differs from frame to
        // frame, so the reading may not depend on the exposure its frame was drawn at. Two percent
        // allows 28 nits either way.
        EXPECT_NEAR(Backend.GetMeasuredSceneLuminanceNits(), 1400.0f, 1400.0f * 0.02f)
            << "frame " << Frame << " after one drawn at exposure " << ExposureBefore;
    }
}

TEST_F(OpenGLRendererTest, GpuCopiesFollowTheResourceRevisions)
{
    UTexture2D* const Texture = MakeTexture(Actor, 1, 1, {FColor(255, 0, 0, 255)});
    UMaterialInstanceDynamic* const Sprite = UMaterialInstanceDynamic::Create(Load(SpriteMaterial), Actor);
    Sprite->SetTextureParameterValue("Texture", Texture);
    AddSquare(*Actor->Mesh, 0, FVector(1000, 0, 0), FVector(-1, 0, 0), 400, FLinearColor::White);
    Actor->Mesh->SetMaterial(0, Sprite);
    EXPECT_TRUE(IsRed(Render().AtFraction(0.5f, 0.5f)));
    // Taken after the first image, when the texture and the mesh have already been uploaded, so
    // later differences count the changes made below.
    const int32 TextureUploads = Renderer->GetBackend().GetTextureCache().GetNumUploads();
    const int32 MeshUploads = Renderer->GetBackend().GetMeshCache().GetNumUploads();

    // The pixel is changed in the texture's own memory without telling the renderer, which must go
    // on drawing its red copy.
    FByteBulkData& Bulk = Texture->GetPlatformData()->Mips[0].BulkData;
    *static_cast<FColor*>(Bulk.Lock(LOCK_READ_WRITE)) = FColor(0, 255, 0, 255);
    Bulk.Unlock();
    EXPECT_TRUE(IsRed(Render().AtFraction(0.5f, 0.5f))) << "pixels are uploaded on UpdateResource only";
    Texture->UpdateResource();
    EXPECT_TRUE(IsGreen(Render().AtFraction(0.5f, 0.5f)));
    // One UpdateResource gives one upload, although several frames were drawn after it.
    EXPECT_EQ(Renderer->GetBackend().GetTextureCache().GetNumUploads(), TextureUploads + 1);

    std::vector<FVector> Moved;
    for (const FProcMeshVertex& Vertex : Actor->Mesh->GetProcMeshSection(0)->ProcVertexBuffer)
    {
        // Shifted 600 cm to the left the square covers x = 0.1 to 0.3, which clears the middle of
        // the image for the sky.
        Moved.push_back(Vertex.Position + FVector(0, -600, 0));
    }
    Actor->Mesh->UpdateMeshSection_LinearColor(0, Moved, {}, {}, {}, {});
    const FRenderedImage AfterMove = Render();
    EXPECT_TRUE(IsGreen(AfterMove.AtFraction(0.2f, 0.5f))) << "updated vertices are uploaded again";
    EXPECT_TRUE(IsSky(AfterMove.AtFraction(0.5f, 0.5f)));
    EXPECT_EQ(Renderer->GetBackend().GetMeshCache().GetNumUploads(), MeshUploads + 1);
    Actor->Mesh->SetMeshSectionVisible(0, false);
    EXPECT_TRUE(IsSky(Render().AtFraction(0.2f, 0.5f))) << "hidden sections are not drawn";
}

TEST_F(OpenGLRendererTest, SharedSectionsUploadOnceAndVisibilityUploadsNothing)
{
    AddSquare(*Actor->Mesh, 0, FVector(1000, -500, 0), FVector(-1, 0, 0), 300, FLinearColor(1, 0, 0, 1));
    ARendererTestActor* const Twin = World->SpawnActor<ARendererTestActor>();
    ASSERT_NE(Twin, nullptr);
    // The shared square lies at Y = -500 in its component, so moving the twin by 1000 puts its
    // copy at Y = 500, or x = 0.75.
    Twin->SetActorLocation(FVector(0, 1000, 0));
    Twin->Mesh->SetSharedMeshSection(0, Actor->Mesh->ShareMeshSection(0), true);
    Actor->Mesh->SetMaterial(0, Load(VertexColorDebugMaterial));
    Twin->Mesh->SetMaterial(0, Load(VertexColorDebugMaterial));
    // Taken before the first Render, so the expected count of one more covers the upload for both
    // actors together.
    const int32 Before = Renderer->GetBackend().GetMeshCache().GetNumUploads();
    const FRenderedImage Both = Render();
    EXPECT_TRUE(IsRed(Both.AtFraction(0.25f, 0.5f)));
    EXPECT_TRUE(IsRed(Both.AtFraction(0.75f, 0.5f))) << "the twin draws the shared square";
    EXPECT_EQ(Renderer->GetBackend().GetMeshCache().GetNumUploads(), Before + 1);

    Actor->Mesh->SetMeshSectionVisible(0, false);
    const FRenderedImage OneHidden = Render();
    EXPECT_TRUE(IsSky(OneHidden.AtFraction(0.25f, 0.5f)));
    EXPECT_TRUE(IsRed(OneHidden.AtFraction(0.75f, 0.5f))) << "visibility is each component's own";
    // Hiding and showing again must cost nothing: after both changes the count is still one above
    // Before.
    Actor->Mesh->SetMeshSectionVisible(0, true);
    Render();
    EXPECT_EQ(Renderer->GetBackend().GetMeshCache().GetNumUploads(), Before + 1);

    // Empty arrays leave those attributes as they are, so the square keeps its place and changes
    // colour alone. The edit must give the twin contents of its own, which is the second upload;
    // writing into the shared section would turn both squares green.
    Twin->Mesh->UpdateMeshSection_LinearColor(0, {}, {}, {}, std::vector<FLinearColor>(4, FLinearColor(0, 1, 0, 1)),
                                              {});
    const FRenderedImage Edited = Render();
    EXPECT_TRUE(IsRed(Edited.AtFraction(0.25f, 0.5f))) << "the sharer keeps its contents";
    EXPECT_TRUE(IsGreen(Edited.AtFraction(0.75f, 0.5f)));
    EXPECT_EQ(Renderer->GetBackend().GetMeshCache().GetNumUploads(), Before + 2);
}

TEST_F(OpenGLRendererTest, LocalLightsLightTheirReachAndFogVeilsTheDistance)
{
    // Night, so the sky adds almost nothing and the lights alone show the floor.
    UKismetMaterialLibrary::SetScalarParameterValue(
        World.World, LoadObject<UMaterialParameterCollection>(nullptr, DayNightCollection), "NightBlend", 1.0f);
    UMaterialInstanceDynamic* const Grey = UMaterialInstanceDynamic::Create(Load(BasicShapeMaterial), Actor);
    Grey->SetVectorParameterValue("Color", FLinearColor(0.5f, 0.5f, 0.5f));
    // The floor reaches from the camera to 6000 cm ahead and 3000 cm to each side.
    AddSquare(*Actor->Mesh, 0, FVector(3000, 0, -200), FVector(0, 0, 1), 6000, FLinearColor::White);
    Actor->Mesh->SetMaterial(0, Grey);
    Actor->Point->SetVisibility(true);
    // At 1000 cm, Y = -400 shows at x = 0.3. The middle of the image looks at Y = 0, about 412 cm
    // from this light and so just outside its reach of 400 cm.
    Actor->Point->SetWorldLocation(FVector(1000, -400, -100));
    Actor->Point->AttenuationRadius = 400.0f;
    Actor->Point->SetIntensity(2000.0f);
    Actor->Spot->SetVisibility(true);
    // A pitch of -90 points the spot straight down from 500 cm above the floor, where a cone of 15
    // degrees covers a circle of about 134 cm. It is centred at x = 0.7; the sample at 0.85 lies
    // 300 cm from that centre, outside the cone but within the attenuation radius.
    Actor->Spot->SetWorldLocationAndRotation(FVector(1000, 400, 300), FRotator(-90, 0, 0));
    Actor->Spot->AttenuationRadius = 1000.0f;
    Actor->Spot->SetIntensity(20000.0f);
    Actor->Spot->SetOuterConeAngle(15.0f);

    const FMinimalViewInfo View = LookAlongX();
    const FRenderedImage Lit = Render(View);
    KeepArtifact(Lit, "LocalLights");
    // At 1000 cm ahead the floor 200 cm down shows at y = 0.5 + 200 / 1125.
    const auto Brightness = [&Lit](float X)
    {
        const FColor& C = Lit.AtFraction(X, 0.68f);
        return C.R + C.G + C.B;
    };
    EXPECT_GT(Brightness(0.3f), Brightness(0.5f) + 60) << "under the point light";
    EXPECT_GT(Brightness(0.7f), Brightness(0.5f) + 60) << "inside the spot's cone";
    EXPECT_GT(Brightness(0.7f), Brightness(0.85f) + 60) << "outside the spot's cone";
    EXPECT_EQ(Renderer->GetBackend().GetLastFrameStats().LocalLights, 2);

    // The fog is compared in daylight with the lights off, so that the distance to the floor is
    // the main thing that differs between the two samples.
    Actor->Point->SetVisibility(false);
    Actor->Spot->SetVisibility(false);
    UKismetMaterialLibrary::SetScalarParameterValue(
        World.World, LoadObject<UMaterialParameterCollection>(nullptr, DayNightCollection), "NightBlend", 0.0f);
    // The floor 200 cm down shows at y = 0.9 when it is about 440 cm ahead, and at y = 0.55 when
    // it is about 3560 cm ahead, so both samples are still on the square.
    const FColor Near = Render(View).AtFraction(0.5f, 0.9f);
    const FColor ClearFar = Render(View).AtFraction(0.5f, 0.55f);
    Actor->Fog->SetVisibility(true);
    Actor->Fog->SetWorldLocation(FVector(0, 0, -200));
    Actor->Fog->SetFogDensity(0.5f);
    const FRenderedImage Fogged = Render(View);
    KeepArtifact(Fogged, "Fog");
    const FColor FoggedNear = Fogged.AtFraction(0.5f, 0.9f);
    const FColor FoggedFar = Fogged.AtFraction(0.5f, 0.55f);
    const auto Distance = [](const FColor& A, const FColor& B)
    { return std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B); };
    // Each point is compared with its own colour without fog, so the result does not depend on the
    // near and far floor having looked alike.
    EXPECT_GT(Distance(ClearFar, FoggedFar), Distance(Near, FoggedNear) + 20)
        << "fog grows with distance: near " << Describe(Near) << " -> " << Describe(FoggedNear) << ", far "
        << Describe(ClearFar) << " -> " << Describe(FoggedFar);
    EXPECT_GT(FoggedFar.B, FoggedFar.R) << "the haze takes the sky's colour";
}

TEST_F(OpenGLRendererTest, StarsShowWhereTheWorldHasALitStarField)
{
    FMinimalViewInfo Up = LookAlongX();
    // Pitched up by 60 degrees, the view holds nothing but sky, and the plain image can serve as
    // the reference for both checks below.
    Up.Rotation = FRotator(60.0, 0.0, 0.0);
    const FRenderedImage Plain = Render(Up);

    AActor* const Sky = World->SpawnActor<AActor>();
    UStarFieldComponent* const Stars = NewObject<UStarFieldComponent>(Sky, "Stars");
    Sky->SetRootComponent(Stars);
    Stars->RegisterComponent();
    // Bright and dense enough to stand out against the fixed daylight sky.
    Stars->BrightestStarNits = 1.0e6f;
    Stars->Density = 0.5f;
    const FRenderedImage Starry = Render(Up);
    KeepArtifact(Starry, "StarField");
    // 160 x 90 is 14400 pixels, so more than 72 of them have to change.
    EXPECT_GT(Starry.CountChangedPixels(Plain), ImageWidth * ImageHeight / 200);

    Stars->BrightestStarNits = 0.0f;
    // Not one pixel may differ, which also shows that the same view draws the same image each time
    // and that the changes above came from the stars.
    EXPECT_EQ(Render(Up).CountChangedPixels(Plain), 0) << "unlit stars draw the plain sky";
}

TEST_F(OpenGLRendererTest, ScreenshotsHoldTheLastFrameAtTheWindowsSizeAndTheDebugCameraTakesTheViewOver)
{
    AddSquare(*Actor->Mesh, 0, FVector(1000, 0, 0), FVector(-1, 0, 0), 300, FLinearColor(1, 0, 0));
    Actor->Mesh->SetMaterial(0, Load(VertexColorDebugMaterial));
    const FRenderedImage Image = Render();
    ASSERT_TRUE(IsRed(Image.AtFraction(0.5f, 0.5f)));

    const std::string Path = GetArtifactFolder() + "/Screenshot.png";
    std::string Error;
    ASSERT_TRUE(Renderer->GetBackend().SaveScreenshot(Path, Error)) << Error;
    // The size is read from the saved file, so this checks what was written and not what the
    // renderer reports.
    EXPECT_EQ(ReadPngFileSize(Path), FIntPoint(ImageWidth, ImageHeight));

    // A resized window is drawn at its new size from the next frame on.
    SDL_SetWindowSize(Renderer->GetWindow().GetSdlWindow(), ImageWidth / 2, ImageHeight / 2);
    const FRenderedImage Small = Render();
    // The window belongs to the shared renderer, so its size is put back before the checks; the
    // tests after this one count on 160 x 90.
    SDL_SetWindowSize(Renderer->GetWindow().GetSdlWindow(), ImageWidth, ImageHeight);
    EXPECT_EQ(Small.Size, FIntPoint(ImageWidth / 2, ImageHeight / 2));
    EXPECT_TRUE(IsRed(Small.AtFraction(0.5f, 0.5f)));

#if VERTIGYRO_WITH_DEBUG_CAMERA
    FDebugCameraController& Camera = FDebugCameraController::Get();
    Camera.SetActive(true);
    Render();
    FDebugCameraInput TurnAround;
    // Half a turn puts the square behind the camera, and the middle of the image should then show
    // the sky.
    TurnAround.LookYawDegrees = 180.0f;
    Camera.ApplyInput(TurnAround, 0.016f);
    const FColor Behind = Render().AtFraction(0.5f, 0.5f);
    // The controller is reached through a global Get, so leaving it active would take the view
    // over in later tests as well.
    Camera.SetActive(false);
    EXPECT_TRUE(IsSky(Behind)) << "the debug camera looks the other way: " << Describe(Behind);
    EXPECT_TRUE(IsRed(Render().AtFraction(0.5f, 0.5f))) << "and gives the view back";
#endif
}
