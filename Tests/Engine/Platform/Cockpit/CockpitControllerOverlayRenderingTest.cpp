#include "Engine/Platform/Support/CockpitRenderingFixture.h"
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"

#include "Flight/VertigyroHelicopterPawn.h"
#include "UI/Gamepad/SVertigyroControllerOverlay.h"
#include "UI/Gamepad/SVertigyroRadialWheel.h"

#include <gtest/gtest.h>

namespace
{
class CockpitControllerOverlayRenderingTest : public CockpitRenderingFixture
{
protected:
    CockpitControllerOverlayRenderingTest() : CockpitRenderingFixture(1280, 720) {}
};
} // namespace

// The pilot has just equipped the second tool of a four-tool wheel and pressed for the passengers:
// the wheel still shows with the committed sector lit while the passenger panel names the seat.
TEST_F(CockpitControllerOverlayRenderingTest, TheToolWheelWithALitSectorAndThePassengerPanel)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    Pawn->ToolWheelEntries = {0, 1, 2, 5};
    Pawn->MissionPassengerSlots.resize(3);
    Pawn->MissionPassengerSlots[1].Kind = EVertigyroMissionPassengerKind::Rescue;
    Pawn->SelectedPassengerIndex = 1;
    Pawn->RadialMenuState = EVertigyroRadialMenuState::PassengerSelect;
    const auto Overlay = SNew(SVertigyroControllerOverlay).Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn));
    Overlay->GetToolWheel()->SetClockForTesting([] { return 20.0; });
    Overlay->SetWheelHighlight(SVertigyroControllerOverlay::ToolWheelKind, 1);

    const FRenderedImage Image = Draw(Overlay, "CockpitControllerOverlay");
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitControllerOverlay", Message)) << Message;
}
