/*
 * Draws the dashboard's passenger seats and the controller help rows together in one offscreen
 * image and compares it with a stored reference. WriteInstall supplies the cockpit and seat
 * bitmaps and the button glyphs; the test then fills the pilot's seats, describes the help state
 * by hand and lays both widgets into opposite corners of an overlay.
 */
#include "Engine/Platform/Support/CockpitRenderingFixture.h"
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"

#include "Fixtures/Writers/Installs/CockpitArtWriter.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/SVertigyroDashboard.h"
#include "UI/Gamepad/SVertigyroControllerHelp.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The dashboard at scale 2 with six seats, four passengers and the second one selected, under the
// help rows of a helicopter flying with the bucket, on the fixture's grey glyphs.
class CockpitSeatsAndHelpRenderingTest : public CockpitRenderingFixture
{
protected:
    CockpitSeatsAndHelpRenderingTest() : CockpitRenderingFixture(1320, 520) {}
    void WriteInstall() override
    {
        WriteCockpitBitmaps(*Folders);
        WriteSeatBitmaps(*Folders);
        // Each name becomes a file of its own: "lb" gives ControllerIcons/xbox_lb.png, 32 by 32
        // pixels.
        for (const char* Glyph : {"x", "vertical", "lb", "rb", "l3"})
        {
            Folders->WritePng(Folders->SlateFile("ControllerIcons/xbox_" + std::string(Glyph) + ".png"), 32, 32);
        }
    }
};
} // namespace

TEST_F(CockpitSeatsAndHelpRenderingTest, SeatsWithASelectedPassengerAndTheHelpRows)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // Six seats for four passengers, so the picture holds taken and empty seats alike.
    Pawn->FlightState.Params.Seats = 6;
    Pawn->MissionPassengerSlots.resize(4);
    for (int32 Slot = 0; Slot < 4; ++Slot)
    {
        // The slots get heads 0, 3, 6 and 9 and portrait states 0, 1, 2 and 0, so no two heads are
        // the same and each of the three states appears at least once.
        Pawn->MissionPassengerSlots[Slot].HeadImageIndex = Slot * 3;
        Pawn->MissionPassengerSlots[Slot].PortraitState = Slot % 3;
    }
    Pawn->RadialMenuState = EVertigyroRadialMenuState::PassengerSelect;
    // Counted from zero, so this is the second passenger, with head 3 and portrait state 1.
    Pawn->SelectedPassengerIndex = 1;
    FVertigyroControllerHelpState Flying;
    Flying.bHelpShown = true;
    Flying.bToolUsable = true;
    Flying.bToolRaisesLowers = true;
    Flying.ToolActionText = "Dump water bucket";
    const auto Help = SNew(SVertigyroControllerHelp).State(Flying).Scale(1.0f);
    // Ticked once by hand with the whole window as its geometry, so the help has taken in its
    // state before it is laid out for the drawing.
    Help->Tick(FGeometry::MakeRoot(FVector2D(Width, Height), 1.0f), 0.0, 0.016f);
    const auto Dashboard = SNew(SVertigyroDashboard)
                               .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn))
                               .Art(TWeakObjectPtr<UVertigyroHangarArt>(MakeArt("RenderedSeatArt")))
                               .Scale(2.0f)
                               .TextScale(1.0f);
    // The window is 520 high so that the help at the top and the dashboard at the bottom both find
    // room.
    const FRenderedImage Image = Draw(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[Help] +
                                          SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Bottom)[Dashboard],
                                      "CockpitSeatsAndHelp");
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitSeatsAndHelp", Message)) << Message;
}
