/*
 * Draws one fire over the fixture city, using a small flame install written to a temporary folder,
 * and checks that its flames show. The fire component first builds from that install and then
 * takes lists of card requests: an empty list for the picture without flames, one request for the
 * picture with them. The two pictures are compared pixel by pixel for warm changes, and the second
 * one is also held against a golden image.
 */
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "City/Effects/VertigyroFireRenderComponent.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/FlameObjectWriter.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Materials/MaterialInterface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// An install whose flame object stacks bursts of the first fire colour groups up a column.
void WriteFlameInstall(const FTemporaryFolder& Folder)
{
    // Only the first of the three files gets the palette and the flame object; the other two are
    // written just as a new writer builds them.
    std::vector<FQuorlMeshFileWriter> Writers(3);
    PaintFlamePalette(Writers[0].Palette, 0, 256);
    Writers[0].Objects.push_back(MakeFlamePointsObject());
    const char* Names[] = {"VYR3D1.QRL", "VYR3D2.QRL", "VYR3D3.QRL"};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Folder.WriteBytes(std::string("Install/geo/") + Names[Index], Writers[Index].Build());
    }
}

// Pixels that changed and came out warmer (more red than blue) than before.
int32 CountWarmerChanges(const FRenderedImage& With, const FRenderedImage& Without)
{
    int32 Count = 0;
    // One index walks both pixel arrays, so the two pictures must have the same size.
    for (std::size_t Index = 0; Index < With.Pixels.size(); ++Index)
    {
        const FColor& P = With.Pixels[Index];
        const FColor& Q = Without.Pixels[Index];
        const bool bChanged = std::abs(P.R - Q.R) + std::abs(P.G - Q.G) + std::abs(P.B - Q.B) >= 30;
        // The change is measured between the pictures, the warmth in With alone. Grey (90, 90, 90)
        // turning to (160, 110, 60) changes by 120 and has red 100 above blue, so it counts;
        // turning to (110, 110, 110) it changes by 60 but does not.
        Count += bChanged && P.R > P.B + 40 ? 1 : 0;
    }
    return Count;
}
} // namespace

// A fire burning ahead of the view over the fixture city: its flame cards draw where it burns, and
// nothing else in the picture changes colour.
TEST(FireCardsRendering, FlamesShowWhereTheFireBurns)
{
    const FIntPoint Size(640, 480);
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Size.X, Size.Y, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    FTemporaryFolder Install;
    WriteFlameInstall(Install);
    FTestWorld World(false);
    const FMinimalViewInfo View = BuildFixtureCityScene(*World.World);
    World->BeginPlay();

    AActor* const Host = World->SpawnActor<AActor>();
    UVertigyroFireRenderComponent* const Fire = NewObject<UVertigyroFireRenderComponent>(Host, "Fire");
    Host->SetRootComponent(Fire);
    Fire->RegisterComponent();
    UMaterialInterface* const Flame =
        LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_VertigyroParticleFX.M_VertigyroParticleFX");
    std::string Error;
    ASSERT_TRUE(Fire->BuildFromOriginalGame(Install.File("Install"), Flame, Error)) << Error;

    FVertigyroFireCardRequest Request;
    Request.Id = 5;
    // The point lies on the camera's line of sight, which puts the fire at the middle of the
    // picture.
    Request.Location = View.Location + View.Rotation.Vector() * 900.0;
    Request.Scale = 0.8f;
    Request.Phase = 5 * 0.013f;
    const std::vector<FVertigyroFireCardRequest> Requests{Request};
    // Both calls pass the same time and view location, so the two pictures differ only by the
    // request list.
    Fire->UpdateFireCards({}, 1.0, View.Location);
    const FRenderedImage Without = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    Fire->UpdateFireCards(Requests, 1.0, View.Location);
    const FRenderedImage With = RenderWorld(Renderer->GetBackend(), World.World, View, 6);
    ASSERT_EQ(With.Size, Size);
    SCOPED_TRACE("drawn image: " + KeepArtifact(With, "FireCards"));
    EXPECT_GE(CountWarmerChanges(With, Without), 100) << "no flames show";
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(With, "FireCards", Message)) << Message;
}
