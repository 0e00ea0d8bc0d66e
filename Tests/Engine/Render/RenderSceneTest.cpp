/*
 * Checks what a world hands to the renderer and how light colours are stored. A test actor carries
 * one component of each tested kind; the first test switches some of them off, gathers the scene,
 * and then runs the null backend through the frame hook to compare its counters. The second test
 * uses the same actor's lights to check colour conversion, direction and defaults.
 */
#include "Render/Backend/RenderScene.h"
#include "Render/Backend/NullRenderBackend.h"
#include "Render/Backend/RenderFrameHook.h"
#include "Render/Fog/ExponentialHeightFogComponent.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "Engine/World/WorldTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class ARenderSceneTestActor : public AActor
{
    DECLARE_CLASS(ARenderSceneTestActor, AActor)
    ARenderSceneTestActor()
    {
        Mesh = CreateDefaultSubobject<UProceduralMeshComponent>("Mesh");
        // The mesh is the root and the others attach to it, so turning the mesh turns the lights;
        // the light test relies on this.
        RootComponent = Mesh;
        Instances = CreateDefaultSubobject<UInstancedStaticMeshComponent>("Instances");
        Instances->SetupAttachment(Mesh);
        Spot = CreateDefaultSubobject<USpotLightComponent>("Spot");
        Spot->SetupAttachment(Mesh);
        Sun = CreateDefaultSubobject<UDirectionalLightComponent>("Sun");
        Sun->SetupAttachment(Mesh);
        Fog = CreateDefaultSubobject<UExponentialHeightFogComponent>("Fog");
        Fog->SetupAttachment(Mesh);
    }
    UProceduralMeshComponent* Mesh = nullptr;
    UInstancedStaticMeshComponent* Instances = nullptr;
    USpotLightComponent* Spot = nullptr;
    UDirectionalLightComponent* Sun = nullptr;
    UExponentialHeightFogComponent* Fog = nullptr;
};
} // namespace

IMPLEMENT_CLASS(ARenderSceneTestActor);

TEST(RenderSceneTest, GathersWhatIsShownAndTheNullBackendDrawsNothing)
{
    FTestWorld World;
    ARenderSceneTestActor* const Shown = World->SpawnActor<ARenderSceneTestActor>();
    ARenderSceneTestActor* const Hidden = World->SpawnActor<ARenderSceneTestActor>();
    ASSERT_NE(Shown, nullptr);
    ASSERT_NE(Hidden, nullptr);
    // Three ways of being left out are covered: a hidden actor, an invisible component, and a
    // light that does not affect the world.
    Hidden->SetActorHiddenInGame(true);
    Shown->Spot->SetVisibility(false);
    Shown->Sun->bAffectsWorld = false;

    const FRenderScene Scene = GatherRenderScene(World.World);
    EXPECT_EQ(Scene.ProceduralMeshes, std::vector<const UProceduralMeshComponent*>{Shown->Mesh});
    EXPECT_EQ(Scene.InstancedStaticMeshes, std::vector<const UInstancedStaticMeshComponent*>{Shown->Instances});
    EXPECT_TRUE(Scene.StaticMeshes.empty()) << "instanced meshes have their own list";
    EXPECT_TRUE(Scene.LocalLights.empty());
    EXPECT_TRUE(Scene.DirectionalLights.empty());
    EXPECT_EQ(Scene.Fog, Shown->Fog);
    EXPECT_EQ(GatherRenderScene(nullptr).GetNumPrimitives(), 0);

    FNullRenderBackend Backend;
    FRenderFrameHook Hook(Backend);
    Hook.Tick(0.016f, World.World);
    // A tick without a world still counts as a frame but has nothing to draw, so the last
    // primitive count is 0 after two frames.
    Hook.Tick(0.016f, nullptr);
    EXPECT_EQ(Backend.GetFramesRendered(), 2u);
    EXPECT_EQ(Backend.GetLastPrimitiveCount(), 0);
    EXPECT_EQ(Backend.GetMeasuredSceneLuminanceNits(), 0.0f);
    Hook.Tick(0.016f, World.World);
    // One procedural mesh and one instanced mesh from the shown actor; its fog is not counted as a
    // primitive.
    EXPECT_EQ(Backend.GetLastPrimitiveCount(), 2);
    EXPECT_EQ(CreateNullRenderBackend()->GetName(), std::string("Null"));
}

TEST(LightComponentTest, ColourIsKeptAsSRGBBytesAndReadBackLinear)
{
    FTestWorld World;
    ARenderSceneTestActor* const Actor = World->SpawnActor<ARenderSceneTestActor>();
    USpotLightComponent* const Spot = Actor->Spot;
    const FColor Headlight(255, 244, 214);
    // With the flag set, the linear colour is encoded back to sRGB and must return the exact
    // starting bytes. With it clear, as below, the value is only scaled: 0.5 * 255 rounds to 128.
    Spot->SetLightColor(FLinearColor(Headlight), true);
    EXPECT_EQ(Spot->LightColor, Headlight);
    EXPECT_TRUE(Spot->GetLightColor().Equals(FLinearColor(Headlight), 1e-6f));
    Spot->SetLightColor(FLinearColor(0.5f, 0.5f, 0.5f), false);
    EXPECT_EQ(Spot->LightColor, FColor(128, 128, 128));

    // A pitch of -90 on the root swings the attached spot's forward axis from +X to straight down.
    Actor->Mesh->SetRelativeRotation(FRotator(-90, 0, 0));
    EXPECT_TRUE(Spot->GetDirection().Equals(FVector(0, 0, -1), 1e-9)) << "a light shines along its forward axis";
    EXPECT_EQ(Actor->Sun->Intensity, 10.0f);
    EXPECT_EQ(Spot->IntensityUnits, ELightUnits::Candelas);
}
