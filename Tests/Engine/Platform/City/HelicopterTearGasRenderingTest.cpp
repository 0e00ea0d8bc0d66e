#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/OriginalEffectSelectors.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Math/MathUtility.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/ActorIterator.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The helicopter install, whose first GEO file also holds the palette the effects draw their puffs
// from: the colour group the gas and trail puffs share is painted smoke grey, so the cloud reads as
// gas over the street.
void WriteGasInstall(const FTemporaryFolder& Folder)
{
    FHelicopterInstallWriter Writer;
    Writer.AddType({.TypeIndex = 0});
    FQuorlMeshFileWriter Meshes = Writer.MakeMeshFile();
    for (int32 Position = 0; Position < EffectSelectorPhaseCount; ++Position)
    {
        const uint8 Index = GetColorGroupEntry(GetEffectColorGroup(VertigyroTearGasPool::GasPuff), Position);
        const uint8 Grey = static_cast<uint8>(165 + 8 * (Index % 4));
        Meshes.Palette[Index] = FColor(Grey, static_cast<uint8>(Grey + 5), static_cast<uint8>(Grey - 25), 255);
    }
    const FQuorlMeshFileWriter Files[3] = {Meshes, FQuorlMeshFileWriter(), FQuorlMeshFileWriter()};
    WriteQuorlMeshLibrary(Folder, "", Files);
}

// The mean place of the pixels that differ between the two pictures; (-1, -1) when none do.
FVector2D CentreOfChange(const FRenderedImage& With, const FRenderedImage& Without)
{
    FVector2D Sum(0.0, 0.0);
    int32 Count = 0;
    for (int32 Y = 0; Y < With.Size.Y; ++Y)
    {
        for (int32 X = 0; X < With.Size.X; ++X)
        {
            const FColor& P = With.At(X, Y);
            const FColor& Q = Without.At(X, Y);
            if (std::abs(P.R - Q.R) + std::abs(P.G - Q.G) + std::abs(P.B - Q.B) >= 30)
            {
                Sum += FVector2D(X, Y);
                ++Count;
            }
        }
    }
    return Count > 0 ? Sum / Count : FVector2D(-1.0, -1.0);
}
} // namespace

// On a street of the fixture city, a canister that burst a second and a half ago puffs its cloud
// while three more tumble across the view towards it, drawn with the install's canister object
// and the effects' puffs.
TEST(HelicopterTearGasRendering, CanistersFlyAndTheCloudPuffsOnAFixtureCityStreet)
{
    const FIntPoint Size(640, 480);
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Size.X, Size.Y, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    FTemporaryFolder Install;
    WriteGasInstall(Install);
    FTestWorld World(false);
    BuildFixtureCityScene(*World.World);
    World->BeginPlay();
    const TActorIterator<AUrbanexCityActor> City(World.World);
    ASSERT_TRUE(City);

    // The middle of tile (34, 64), on the road along row 64, seen from 12 m back along it and 5 m up.
    const double Tile = City->GetTileSize();
    FVector Street((34.5 - 64.0) * Tile, (64.0 - 64.5) * Tile, 0.0);
    float Ground = 0.0f;
    uint8 Class = 0;
    ASSERT_TRUE(City->SampleGroundAtLocation(Street, Ground, Class));
    Street.Z = Ground;
    FMinimalViewInfo View;
    View.Location = Street + FVector(-1200.0, 0.0, 500.0);
    View.Rotation = (Street + FVector(0.0, 0.0, 120.0) - View.Location).Rotation();
    View.FOV = 90.0f;

    AActor* const Craft = World->SpawnActor<AActor>();
    UVertigyroTearGasPoolComponent* const Pool = NewObject<UVertigyroTearGasPoolComponent>(Craft, "TearGasPool");
    Craft->SetRootComponent(Pool);
    Pool->RegisterComponent();
    Pool->OriginalGameRoot = Install.Path();
    UVertigyroParticleFXComponent* const Effects = NewObject<UVertigyroParticleFXComponent>(Craft, "Effects");
    Effects->RegisterComponent();
    std::string Error;
    ASSERT_TRUE(Effects->InitializeFromOriginalGame(Install.Path(), Error)) << Error;
    // Without a player camera the effects face the eye that looks at them: stand them ahead.
    Effects->SetWorldLocation(View.Location + View.Rotation.Vector() * 1000.0);
    Pool->SetEffectsComponent(Effects);

    const auto Run = [&](float Seconds)
    {
        for (float Done = 0.0f; Done < Seconds - 1e-3f; Done += 0.05f)
        {
            Pool->AdvanceFrame(0.05f);
            Effects->UpdateEffects(0.05f);
        }
    };
    FMath::RandInit(5);
    ASSERT_TRUE(Pool->LaunchCanister(Street + FVector(-100.0, 0.0, 10.0), FVector(1.0, 0.0, 0.0), 0, -1));
    Pool->Canisters[0].Projectile.Fuse = 1;
    Run(1.5f);
    ASSERT_EQ(Pool->Canisters[0].Projectile.bLanded, 1);
    ASSERT_NE(Pool->CanisterMeshes[0], nullptr) << Pool->LastMeshError;
    EXPECT_FALSE(Pool->CanisterMeshes[0]->IsVisible());
    ASSERT_GE(Effects->CountLiveEffects(VertigyroPuffCategory), 3);

    const FQuat Camera = View.Rotation.Quaternion();
    // Up and to the left of the cloud, heading its way.
    const FVector Ahead = View.Location + Camera.GetForwardVector() * 600.0 - Camera.GetRightVector() * 60.0;
    const FVector Right = Camera.GetRightVector();
    const FVector Up = Camera.GetUpVector();
    for (int32 Shot = 0; Shot < 3; ++Shot)
    {
        ASSERT_TRUE(Pool->LaunchCanister(Ahead - Right * (90.0 * Shot) + Up * (50.0 + 35.0 * (Shot % 2)),
                                         (Right + Up * 0.4).GetSafeNormal(), 0, -1));
    }
    Run(0.1f);
    SetSelectorPhaseCounter(0);
    Effects->RebuildCardMesh(View.Location);

    const FRenderedImage Image = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    ASSERT_EQ(Image.Size, Size);
    SCOPED_TRACE("drawn image: " + KeepArtifact(Image, "HelicopterTearGas"));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "HelicopterTearGas", Message)) << Message;

    // The cloud and the canisters each show on their own.
    Effects->MeshComponent->SetVisibility(false);
    const FRenderedImage Canisters = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    for (UProceduralMeshComponent* const Mesh : Pool->CanisterMeshes)
    {
        if (Mesh)
        {
            Mesh->SetVisibility(false);
        }
    }
    const FRenderedImage Bare = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    EXPECT_GE(Image.CountChangedPixels(Canisters), 400) << "the gas cloud does not show";
    // It stands on the street where the view looks, 1.2 m up, in the middle of the picture.
    const FVector2D Cloud = CentreOfChange(Image, Canisters);
    EXPECT_NEAR(Cloud.X, Size.X * 0.5, Size.X * 0.1);
    EXPECT_NEAR(Cloud.Y, Size.Y * 0.5, Size.Y * 0.1);
    EXPECT_GE(Canisters.CountChangedPixels(Bare), 150) << "the canisters do not show";
}
