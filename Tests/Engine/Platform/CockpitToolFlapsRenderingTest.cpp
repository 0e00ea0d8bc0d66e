#include "Engine/Platform/GoldenImage.h"
#include "Engine/Platform/MissingDevice.h"
#include "Engine/Platform/OffscreenRendering.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/CockpitArtWriter.h"
#include "Fixtures/HangarArtFolders.h"
#include "Fixtures/RootObjectScope.h"
#include "Fixtures/ShippedFontsScope.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Platform/OpenGL/GLSlateRenderer.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Render/Backend/RenderScene.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/SWindow.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr int32 Width = 800;
constexpr int32 Height = 540;

// The four tool flaps at LayoutScale 2 at the top right of a window, on the fixture's flap art,
// for a pilot who carries every tool, has half a bucket of water and 3 tear-gas rounds, and has
// tear gas selected (its flap glows).
class CockpitToolFlapsRenderingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer reads its shaders from the project folder, which the art's folders move.
        Renderer = MakeOffscreenRenderer(Width, Height, Reason);
        Folders = std::make_unique<FHangarArtFolders>();
        if (!Renderer)
        {
            return;
        }
        FSlateApplication::Create(Renderer->GetBackend().GetSlateRenderer());
        WriteToolFlapBitmaps(*Folders);
        Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
        Pawn->EquipmentState.CareerEquipmentMask = 0x1F;
        Pawn->EquipmentState.CareerTearGasRounds = 3;
        Pawn->HelicopterTuning.MaxLoadPounds = 1548;
        Pawn->BucketWaterPounds = 774;
        Pawn->SelectedTool = EVertigyroHelicopterTool::TearGas;
    }
    void TearDown() override
    {
        if (Window)
        {
            FSlateApplication::Get().RemoveWindow(Window);
        }
        if (Renderer)
        {
            FSlateApplication::Shutdown();
        }
    }
    // With bStrip a dispatch-wide fallback strip stands at the top left.
    FRenderedImage Draw(const std::string& Name, bool bStrip)
    {
        UVertigyroHangarArt* const Art = Objects.Keep(NewHangarArt(nullptr, "RenderedFlapArt"));
        Art->SetOriginalGameRoot(Folders->InstallRoot());
        const auto Flaps = SNew(SVertigyroToolFlaps)
                               .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn))
                               .Art(TWeakObjectPtr<UVertigyroHangarArt>(Art))
                               .Scale(2.0f)
                               .TextScale(1.0f);
        const std::shared_ptr<SOverlay> Overlay =
            SNew(SOverlay) +
            SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0.0f, 12.0f, 16.0f, 0.0f))[Flaps];
        if (bStrip)
        {
            const std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
            Flaps->AddFlapStrip(*Canvas, 232.0f, StripMiddle);
            const std::shared_ptr<SWidget> Strip = Flaps->MakeFlapBox(232.0f, Canvas);
            Overlay->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(16.0f, 12.0f, 0.0f, 0.0f))[Strip];
        }
        Window = SNew(SWindow).ClientSize(FVector2D(Width, Height)).FixedDPIScale(1.0f)[Overlay];
        FSlateApplication::Get().AddWindow(Window);
        const FRenderedImage Image = RenderSlateFrames(Renderer->GetBackend());
        Artifact = KeepArtifact(Image, Name);
        return Image;
    }

    std::string Reason;
    std::string Artifact;
    std::unique_ptr<FPlatformRenderer> Renderer;
    std::unique_ptr<FHangarArtFolders> Folders;
    FShippedFontsScope Fonts;
    FRootObjectScope Objects;
    FTestWorld World{false};
    AVertigyroHelicopterPawn* Pawn = nullptr;
    std::shared_ptr<SWindow> Window;
    std::shared_ptr<FSlateBrush> StripMiddle;
};
} // namespace

TEST_F(CockpitToolFlapsRenderingTest, FourFlapsWithGaugeLampsAndTheTearGasGlow)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FRenderedImage Image = Draw("CockpitToolFlaps", false);
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitToolFlaps", Message)) << Message;
}

TEST_F(CockpitToolFlapsRenderingTest, AMissingFlapBitmapLeavesItsPlaceAndTheStripStandsIn)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    std::filesystem::remove(Folders->InstallFile("BMP/FLAP1.BMP"));
    const FRenderedImage Image = Draw("CockpitToolFlapsWithoutFlap1", true);
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitToolFlapsWithoutFlap1", Message)) << Message;
}
