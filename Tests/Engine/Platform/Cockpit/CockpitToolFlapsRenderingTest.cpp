#include "Engine/Platform/Support/CockpitRenderingFixture.h"
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"

#include "Fixtures/Writers/Installs/CockpitArtWriter.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Slate/Widgets/Input/SMenuAnchor.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
// The flap stack at LayoutScale 2 at the top right of a window, on the fixture's flap art (which
// has no dispatch or weapon bitmap, so those two flaps stand on the fallback strip), for a pilot who
// carries every tool, has half a bucket of water and 3 tear-gas rounds, and has tear gas selected
// (its flap glows). The weapon flap shows only on the armed type or in calibration.
class CockpitToolFlapsRenderingTest : public CockpitRenderingFixture
{
protected:
    CockpitToolFlapsRenderingTest() : CockpitRenderingFixture(800, 800) {}
    void SetUp() override
    {
        CockpitRenderingFixture::SetUp();
        if (!Renderer)
        {
            return;
        }
        WriteToolFlapBitmaps(*Folders);
        Pawn->EquipmentState.CareerEquipmentMask = 0x1F;
        Pawn->EquipmentState.CareerTearGasRounds = 3;
        Pawn->HelicopterTuning.MaxLoadPounds = 1548;
        Pawn->BucketWaterPounds = 774;
        Pawn->SelectedTool = EVertigyroHelicopterTool::TearGas;
    }
    // With bStrip a dispatch-wide fallback strip stands at the bottom left; with bCalibrating the
    // flaps are in calibration mode with the megaphone button selected and the panel shows at the
    // top centre.
    FRenderedImage DrawFlaps(const std::string& Name, bool bStrip, bool bCalibrating = false)
    {
        Flaps = SNew(SVertigyroToolFlaps)
                    .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn))
                    .Art(TWeakObjectPtr<UVertigyroHangarArt>(MakeArt("RenderedFlapArt")))
                    .Scale(2.0f)
                    .TextScale(1.0f);
        const std::shared_ptr<SOverlay> Overlay =
            SNew(SOverlay) +
            SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0.0f, 12.0f, 16.0f, 0.0f))[Flaps];
        if (bStrip)
        {
            const std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
            Flaps->AddFlapStrip(*Canvas, 232.0f, StripMiddle);
            Overlay->AddSlot()
                .HAlign(HAlign_Left)
                .VAlign(VAlign_Bottom)
                .Padding(FMargin(16.0f, 0.0f, 0.0f, 12.0f))[Flaps->MakeFlapBox(232.0f, Canvas)];
        }
        if (bCalibrating)
        {
            Flaps->ToggleFlapCalibration();
            Flaps->SetSelectedElement("Button_Megaphone");
            Overlay->AddSlot()
                .HAlign(HAlign_Center)
                .VAlign(VAlign_Top)
                .Padding(FMargin(0.0f, 12.0f, 0.0f, 0.0f))[Flaps->BuildCalibrationPanel()];
        }
        return Draw(Overlay, Name);
    }

    std::shared_ptr<SVertigyroToolFlaps> Flaps;
    std::shared_ptr<FSlateBrush> StripMiddle;
};
} // namespace

TEST_F(CockpitToolFlapsRenderingTest, FiveFlapsWithGaugeLampsAndTheTearGasGlow)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FRenderedImage Image = DrawFlaps("CockpitToolFlaps", false);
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
    const FRenderedImage Image = DrawFlaps("CockpitToolFlapsWithoutFlap1", true);
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitToolFlapsWithoutFlap1", Message)) << Message;
}

TEST_F(CockpitToolFlapsRenderingTest, CalibrationOutlinesEveryElementAndShowsThePanel)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FRenderedImage Image = DrawFlaps("CockpitFlapCalibration", false, true);
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitFlapCalibration", Message)) << Message;
}

TEST_F(CockpitToolFlapsRenderingTest, SixFlapsOnTheArmedTypeWithTheMegaphoneMenuOpen)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // The armed type with the gun in hand: the weapon flap shows and glows; the dispatch flap shows
    // the chase entry.
    Pawn->ActiveHelicopterTypeIndex = 2;
    Pawn->SelectedTool = EVertigyroHelicopterTool::VuvedeMachineGun;
    DrawFlaps("CockpitDispatchFlapsClosed", false);
    Flaps->CycleDispatchService(-1);
    Flaps->GetMegaphoneMenuAnchor()->SetIsOpen(true, false);
    ASSERT_TRUE(Flaps->GetMegaphoneMenuAnchor()->IsOpen());
    const FRenderedImage Image = RenderSlateFrames(Renderer->GetBackend());
    Artifact = KeepArtifact(Image, "CockpitDispatchFlaps");
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitDispatchFlaps", Message)) << Message;
}
