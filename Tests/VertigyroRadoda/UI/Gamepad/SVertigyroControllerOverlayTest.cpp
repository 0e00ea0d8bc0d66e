/*
 * Checks that the controller overlay follows the pawn it belongs to: the passenger panel's words,
 * the tool and dispatch wheels, and the veil drawn while the world is paused. Each test changes
 * the pawn's menu state or the world's pause flag, then asks the overlay for its texts, its
 * visible children or its painted elements. The fixture brings up the input backend, Slate, the
 * engine, the viewport window and the boarded pawn in that order, and stops the engine before
 * Slate at the end.
 */
#include "UI/Gamepad/SVertigyroControllerOverlay.h"

#include "Engine/World/TestEngineOnMap.h"
#include "Fixtures/Scopes/ScopedInputSettings.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/VertigyroPlayerController.h"
#include "Input/Backend/NullInputBackend.h"
#include "Slate/Application/SlateApplication.h"
#include "UI/Gamepad/SVertigyroRadialWheel.h"
#include "World/Engine.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using EState = EVertigyroRadialMenuState;

// A pilot aboard a helicopter of a running engine whose game viewport has a window, so the
// pawn's own overlay is up.
class SVertigyroControllerOverlayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The null backend is in place before Slate and the engine start, so both come up on it.
        // TearDown() clears the pointer last, once neither is running, because Backend belongs to
        // the fixture.
        SetInputBackend(&Backend);
        FSlateApplication::Create();
        std::string Error;
        ASSERT_TRUE(Engine.Start("/Game/TestControllerOverlayMap", AGameModeBase::StaticClass(), nullptr, Error))
            << Error;
        GEngine->GameViewport->CreateViewportWindow(FVector2D(1280.0, 720.0));
        World = GEngine->GetGameWorld();
        Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
        Pawn->FlightState.Mode = EVertigyroFlightMode::Landed;
        Pawn->EnterHelicopter(World->SpawnActor<AVertigyroPlayerController>(), false);
        // A failure here makes gtest skip the test body, so the tests can use Pawn and its overlay
        // without checking them again.
        ASSERT_NE(Pawn->ControllerOverlay, nullptr);
    }
    void TearDown() override
    {
        Engine.Stop();
        FSlateApplication::Shutdown();
        SetInputBackend(nullptr);
    }
    // Asks the overlay afresh on each call, so a result reflects the pawn, the pause flag and the
    // wheel's clock at that moment. The order of the list is not the order of painting.
    std::vector<std::shared_ptr<SWidget>> Shown() const
    {
        std::vector<std::shared_ptr<SWidget>> Widgets;
        Pawn->ControllerOverlay->GatherVisibleChildren(Widgets);
        return Widgets;
    }
    // Replaces the seats instead of adding to them, and leaves SelectedPassengerIndex alone, so a
    // test has to set the selection itself.
    void Seat(std::vector<EVertigyroMissionPassengerKind> Kinds)
    {
        Pawn->MissionPassengerSlots.clear();
        for (const EVertigyroMissionPassengerKind Kind : Kinds)
        {
            FVertigyroMissionPassengerSlot Slot;
            Slot.Kind = Kind;
            Pawn->MissionPassengerSlots.push_back(Slot);
        }
    }

    FScopedInputSettings Scoped;
    FShippedFontsScope Fonts;
    FNullInputBackend Backend;
    FTestEngineOnMap Engine;
    UWorld* World = nullptr;
    AVertigyroHelicopterPawn* Pawn = nullptr;
};
} // namespace

TEST_F(SVertigyroControllerOverlayTest, ThePassengerPanelNamesTheSeatAndTheChosenAction)
{
    // Three seats make 0 to 2 the valid selections. The panel counts from one, so index 1 reads "2
    // / 3".
    Seat({EVertigyroMissionPassengerKind::Transport, EVertigyroMissionPassengerKind::Rescue,
          EVertigyroMissionPassengerKind::Medevac});
    struct FPanelCase
    {
        EState State;
        int32 Selected;
        int32 Action;
        const char* Title;
        const char* Body;
    };
    // Action 0 puts the marker on DROP and 1 on CANCEL; the select state shows no action line. The
    // last two rows step just outside the seats, at -1 and at 3, and both give the "NO PASSENGERS"
    // text while the title still follows the state.
    const FPanelCase Cases[] = {
        {EState::PassengerSelect, 1, 0, "SELECT PASSENGER", "RESCUE PASSENGER  2 / 3"},
        {EState::PassengerSelect, 2, 0, "SELECT PASSENGER", "MEDEVAC PASSENGER  3 / 3"},
        {EState::PassengerAction, 1, 1, "PASSENGER ACTION", "RESCUE PASSENGER  2 / 3\n\n  DROP     > CANCEL"},
        {EState::PassengerAction, 0, 0, "PASSENGER ACTION", "TRANSPORT PASSENGER  1 / 3\n\n> DROP       CANCEL"},
        {EState::PassengerSelect, -1, 0, "SELECT PASSENGER", "NO PASSENGERS"},
        {EState::PassengerAction, 3, 0, "PASSENGER ACTION", "NO PASSENGERS"},
    };
    for (const FPanelCase& Case : Cases)
    {
        Pawn->RadialMenuState = Case.State;
        Pawn->SelectedPassengerIndex = Case.Selected;
        Pawn->PassengerActionIndex = Case.Action;
        EXPECT_EQ(Pawn->ControllerOverlay->GetPassengerTitle().ToString(), Case.Title) << Case.Selected;
        EXPECT_EQ(Pawn->ControllerOverlay->GetPassengerBody().ToString(), Case.Body) << Case.Selected;
    }

    // Without a pawn the panel says nothing and only the veil could show.
    const auto Alone = SNew(SVertigyroControllerOverlay);
    EXPECT_EQ(Alone->GetPassengerBody().ToString(), "");
    // The placeholder entry is the same one a pawn with no tools gets in the next test.
    EXPECT_EQ(Alone->GetToolWheelItems(), std::vector<std::string>{"NO TOOLS INSTALLED"});
    EXPECT_EQ(Alone->GetVisibility(), EVisibility::HitTestInvisible);
    std::vector<std::shared_ptr<SWidget>> Widgets;
    Alone->GatherVisibleChildren(Widgets);
    EXPECT_TRUE(Widgets.empty());
}

TEST_F(SVertigyroControllerOverlayTest, AWheelShowsWhileOpenAndFadesOutAfterACommitWithoutASector)
{
    Pawn->ToolWheelEntries.clear();
    EXPECT_EQ(Pawn->ControllerOverlay->GetToolWheelItems(), std::vector<std::string>{"NO TOOLS INSTALLED"});
    EXPECT_TRUE(Shown().empty()) << "nothing open, nothing paused";

    Pawn->OpenToolWheel();
    const std::shared_ptr<SVertigyroRadialWheel> Wheel = Pawn->ControllerOverlay->GetToolWheel();
    ASSERT_NE(Wheel, nullptr);
    double Time = 10.0;
    // The clock reads the local Time by reference, so adding to Time moves the wheel. It has to be
    // set before the commit, which takes its start time from it.
    Wheel->SetClockForTesting([&Time] { return Time; });
    ASSERT_EQ(Shown().size(), 1u);
    const std::shared_ptr<SWidget> ToolBox = Shown()[0];

    // An index of -1 means no sector is lit at the commit, so there is nothing to pulse and only
    // the fade remains: still shown at 10.2, gone at 10.25.
    Pawn->RadialHighlightIndex = -1;
    Pawn->CommitToolWheel();
    EXPECT_EQ(Pawn->RadialMenuState, EState::None);
    EXPECT_EQ(Wheel->GetPulseIndex(), -1);
    Time += 0.2;
    EXPECT_EQ(Shown(), std::vector<std::shared_ptr<SWidget>>{ToolBox}) << "still fading";
    Time += 0.05;
    EXPECT_TRUE(Shown().empty()) << "gone a quarter second after the commit";

    // Opened again, the wheel is new and starts without a pulse.
    Pawn->OpenDispatchWheel();
    // Wheel still holds the old widget, so the new one cannot reuse its address and pass for the
    // same object.
    EXPECT_NE(Pawn->ControllerOverlay->GetToolWheel(), Wheel);
    EXPECT_FALSE(Pawn->ControllerOverlay->GetToolWheel()->IsHighlightPulseActive());
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0], ToolBox) << "the dispatch wheel's box";
}

TEST_F(SVertigyroControllerOverlayTest, PausingDrawsTheVeilOverAnOpenWheel)
{
    Pawn->OpenDispatchWheel();
    World->SetPaused(true);
    // One entry is the wheel's box and the other the veil; unpausing below brings the count back
    // to one.
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Pawn->ControllerOverlay->GetDispatchWheel()->GetParentWidget()->GetParentWidget()->GetParentWidget(),
              Shown()[0]);

    // The veil is the overlay's first slot, so everything after it (the wheels) draws above it;
    // the overlay as a whole sits on layer 60, above the rest of the cockpit.
    FSlateWindowElementList List;
    FSlateApplication::PaintWidget(Pawn->ControllerOverlay, FVector2D(1280.0, 720.0), 1.0f, List);
    const std::vector<FSlateDrawElement>& Elements = List.GetDrawElements();
    ASSERT_FALSE(Elements.empty());
    EXPECT_EQ(Elements[0].Primitive, ESlateDrawPrimitive::Box);
    EXPECT_EQ(Elements[0].Tint, FLinearColor(0.0f, 0.0f, 0.0f, 0.58f));
    EXPECT_NEAR(Elements[0].LocalSize.X, 1280.0, 1e-3);
    bool bWheelAbove = false;
    for (const FSlateDrawElement& Element : Elements)
    {
        // One piece of the wheel above the veil is enough, as the wheel's segments are the
        // elements drawn with custom vertices.
        bWheelAbove |= Element.Primitive == ESlateDrawPrimitive::CustomVerts && Element.Layer > Elements[0].Layer;
    }
    EXPECT_TRUE(bWheelAbove);
    World->SetPaused(false);
    EXPECT_EQ(Shown().size(), 1u);
}
