/*
 * Renders the tool flap stack offscreen through the shared cockpit fixture and compares it with
 * golden images. SetUp gives the pawn its equipment, load and selected tool; DrawFlaps builds the
 * widget, adds the fallback strip or the calibration panel to the same overlay when asked, and
 * passes the overlay to the fixture's Draw. The art object is made inside DrawFlaps, so a test
 * that changes the bitmaps has to do it between SetUp and that call.
 */
#include "Engine/Platform/CockpitRenderingFixture.h"
#include "Engine/Platform/GoldenImage.h"
#include "Engine/Platform/MissingDevice.h"

#include "Fixtures/CockpitArtWriter.h"
#include "Flight/VertigyroHelicopterPawn.h"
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
// The four tool flaps at LayoutScale 2 at the top right of a window, on the fixture's flap art,
// for a pilot who carries every tool, has half a bucket of water and 3 tear-gas rounds, and has
// tear gas selected (its flap glows).
class CockpitToolFlapsRenderingTest : public CockpitRenderingFixture
{
protected:
    // The base takes the frame size in pixels; the tests check the image against the Width and
    // Height it provides.
    CockpitToolFlapsRenderingTest() : CockpitRenderingFixture(800, 540) {}
    void SetUp() override
    {
        CockpitRenderingFixture::SetUp();
        // Without a renderer the pawn and the bitmaps are left alone, and the test itself reports
        // the missing device.
        if (!Renderer)
        {
            return;
        }
        WriteToolFlapBitmaps(*Folders);
        // 0x1F is binary 11111, so the five lowest equipment bits are set.
        Pawn->EquipmentState.CareerEquipmentMask = 0x1F;
        Pawn->EquipmentState.CareerTearGasRounds = 3;
        // The half bucket is 774 / 1548 = 0.5, so the two weights have to change together to keep
        // the gauge where the golden image shows it.
        Pawn->HelicopterTuning.MaxLoadPounds = 1548;
        Pawn->BucketWaterPounds = 774;
        Pawn->SelectedTool = EVertigyroHelicopterTool::TearGas;
    }
    // With bStrip a dispatch-wide fallback strip stands at the top left; with bCalibrating the
    // flaps are in calibration mode with the megaphone button selected and the panel shows at the
    // top centre.
    FRenderedImage DrawFlaps(const std::string& Name, bool bStrip, bool bCalibrating = false)
    {
        // The widget is built anew in each call, so no calibration state or selection carries over
        // from an earlier drawing.
        const auto Flaps = SNew(SVertigyroToolFlaps)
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
            // The brush is handed over through a fixture member, not a local, so it lasts beyond
            // this function. The strip and the box around it take the same width, 232.
            Flaps->AddFlapStrip(*Canvas, 232.0f, StripMiddle);
            Overlay->AddSlot()
                .HAlign(HAlign_Left)
                .VAlign(VAlign_Top)
                .Padding(FMargin(16.0f, 12.0f, 0.0f, 0.0f))[Flaps->MakeFlapBox(232.0f, Canvas)];
        }
        if (bCalibrating)
        {
            // The widget is new and starts outside calibration, so this single toggle turns the
            // mode on; a second one would turn it off again.
            Flaps->ToggleFlapCalibration();
            Flaps->SetSelectedElement("Button_Megaphone");
            Overlay->AddSlot()
                .HAlign(HAlign_Center)
                .VAlign(VAlign_Top)
                .Padding(FMargin(0.0f, 12.0f, 0.0f, 0.0f))[Flaps->BuildCalibrationPanel()];
        }
        return Draw(Overlay, Name);
    }

    std::shared_ptr<FSlateBrush> StripMiddle;
};
} // namespace

TEST_F(CockpitToolFlapsRenderingTest, FourFlapsWithGaugeLampsAndTheTearGasGlow)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FRenderedImage Image = DrawFlaps("CockpitToolFlaps", false);
    SCOPED_TRACE("drawn image: " + Artifact);
    // A wrong size ends the test here, before the pixels are compared with the reference.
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
    // SetUp has already written the whole set, so this takes away just the one picture while the
    // others stay. The strip is asked for as well, so one image shows both the gap and the
    // fallback.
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
    // The strip stays off here, which leaves the left side of the window empty beside the centred
    // panel.
    const FRenderedImage Image = DrawFlaps("CockpitFlapCalibration", false, true);
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitFlapCalibration", Message)) << Message;
}
