/*
 * Checks the HUD a helicopter pawn builds when a player boards: where its pieces stand in the
 * viewport, when they show, how they follow the HUD scale and what their labels and gauges read.
 * The shared fixture starts an engine with a viewport window and spawns a player and a landed
 * pawn; a test then prepares the pawn, calls Board() and looks the pieces up with
 * FindViewportSlot(). Dashboard, map and flaps need bitmaps, so the tests for them write an
 * install and set the pawn's game root before boarding. The gauge tests need no viewport and use a
 * bare world.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Engine/World/TestEngineOnMap.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedInputSettings.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/Installs/CockpitArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Game/VertigyroPlayerController.h"
#include "Input/Backend/NullInputBackend.h"
#include "Input/Keys/Keys.h"
#include "OriginalData/City/CityFile.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Notifications/SProgressBar.h"
#include "Slate/Widgets/SViewport.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"
#include "UI/Cockpit/Map/SVertigyroMapPanel.h"
#include "UI/Cockpit/SVertigyroDashboard.h"
#include "UI/Gamepad/SVertigyroControllerHelp.h"
#include "UI/Gamepad/SVertigyroMegaphoneCarousel.h"
#include "World/Components/WidgetComponent.h"
#include "World/Engine.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A pilot in a helicopter of a running engine whose game viewport has a 1280 x 720 window.
class VertigyroHelicopterHudTest : public testing::Test
{
protected:
    // The order matters: the input backend and the Slate application come first, then the engine,
    // then the window in its viewport, and the actors last in the running world. If the engine
    // fails to start, the assertion leaves SetUp() early, the test body is skipped and TearDown()
    // still runs.
    void SetUp() override
    {
        SetInputBackend(&Backend);
        FSlateApplication::Create();
        std::string Error;
        ASSERT_TRUE(Engine.Start("/Game/TestHelicopterHudMap", AGameModeBase::StaticClass(), nullptr, Error)) << Error;
        Client = GEngine->GameViewport;
        Client->CreateViewportWindow(FVector2D(1280.0, 720.0));
        World = GEngine->GetGameWorld();
        Player = World->SpawnActor<AVertigyroPlayerController>();
        Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
        // The take-off prompt counts its time on the ground, so the pawn starts landed.
        Pawn->FlightState.Mode = EVertigyroFlightMode::Landed;
    }
    // Takes things down in the reverse order. The backend is a member of the fixture, so the
    // global pointer to it is cleared before the member is destroyed.
    void TearDown() override
    {
        Engine.Stop();
        FSlateApplication::Shutdown();
        SetInputBackend(nullptr);
    }
    // Boarding builds the HUD, so anything that decides which pieces appear, such as the debug
    // flag, the game root or the equipment, has to be set on the pawn beforehand.
    void Board() { Pawn->EnterHelicopter(Player, false); }
    // Whole seconds of frames of a quarter second, exact in single precision.
    void Fly(float Seconds)
    {
        // The cast drops any part shorter than a quarter second: 4.75 s gives 19 frames, while 0.1
        // s would give none.
        for (int32 Frame = 0; Frame < static_cast<int32>(Seconds * 4.0f); ++Frame)
        {
            World->Tick(0.25f);
        }
    }
    // Returns null when the widget is not directly in the viewport's overlay, which the tests use
    // to show that a piece was taken off. The cast is unchecked and relies on the viewport's
    // content being an SOverlay.
    const FOverlaySlot* FindViewportSlot(const std::shared_ptr<SWidget>& Root) const
    {
        const auto Overlay = std::static_pointer_cast<SOverlay>(Client->GetGameViewportWidget()->GetContent());
        return Overlay->FindSlot(Root);
    }

    // Holds the key bindings that the label tests add to.
    FScopedInputSettings Scoped;
    FShippedFontsScope Fonts;
    FNullInputBackend Backend;
    FTestEngineOnMap Engine;
    // These four are filled in by SetUp() and are not owned by the fixture.
    UGameViewportClient* Client = nullptr;
    UWorld* World = nullptr;
    AVertigyroPlayerController* Player = nullptr;
    AVertigyroHelicopterPawn* Pawn = nullptr;
};
} // namespace

TEST_F(VertigyroHelicopterHudTest, BoardingBuildsEachPieceAtItsAnchorAndLayer)
{
    Pawn->bShowHelicopterDebugPanel = true;
    Board();
    Pawn->ShowTakeoffPrompt();

    // What one HUD piece should look like. The layer belongs to the root's slot in the viewport,
    // while the alignment and padding belong to the slot of the single child inside that root.
    struct FPieceCase
    {
        const char* Name;
        std::shared_ptr<SWidget> Root;
        int32 Layer;
        EHorizontalAlignment HAlign;
        EVerticalAlignment VAlign;
        FMargin Padding;
    };
    // The prompt stands 16 above the dashboard: 1.768292 x 125 + 16.
    const FPieceCase Cases[] = {
        {"debug panel", Pawn->DebugPanelRoot, 24, HAlign_Left, VAlign_Bottom, FMargin(22.0f, 0.0f, 0.0f, 22.0f)},
        {"take-off prompt", Pawn->TakeoffPromptRoot, 26, HAlign_Center, VAlign_Bottom,
         FMargin(0.0f, 0.0f, 0.0f, 1.768292f * 125.0f + 16.0f)},
        {"controller overlay", Pawn->ControllerOverlayRoot, 60, HAlign_Fill, VAlign_Fill, FMargin(0.0f)},
    };
    for (const FPieceCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A fatal check here ends the whole test, so the lookups below never work on a missing
        // root.
        ASSERT_NE(Case.Root, nullptr);
        const FOverlaySlot* const Layer = FindViewportSlot(Case.Root);
        ASSERT_NE(Layer, nullptr);
        EXPECT_EQ(Layer->ZOrder, Case.Layer);
        const auto Root = std::static_pointer_cast<SOverlay>(Case.Root);
        ASSERT_EQ(Root->GetNumWidgets(), 1);
        const FOverlaySlot* const Anchor = Root->FindSlot(Root->GetChildAt(0));
        EXPECT_EQ(Anchor->HAlignment, Case.HAlign);
        EXPECT_EQ(Anchor->VAlignment, Case.VAlign);
        const FMargin Padding = Anchor->SlotPadding.Get();
        EXPECT_FLOAT_EQ(Padding.Left, Case.Padding.Left);
        EXPECT_FLOAT_EQ(Padding.Top, Case.Padding.Top);
        EXPECT_FLOAT_EQ(Padding.Right, Case.Padding.Right);
        EXPECT_NEAR(Padding.Bottom, Case.Padding.Bottom, 1e-3f);
    }
    // Pins the formula in the table to a plain number: 1.768292 x 125 = 221.0365, and 16 more
    // makes 237.0365.
    EXPECT_NEAR(Cases[1].Padding.Bottom, 237.04f, 0.01f);
    EXPECT_EQ(Pawn->DebugPanelBorder->GetParentWidget(), Cases[0].Root);
    EXPECT_NE(Pawn->DebugWaterBar, nullptr);
    EXPECT_NE(Pawn->DebugWaterText, nullptr);
    EXPECT_NE(Pawn->DebugToolText, nullptr);

    // The crosshair rides its component; the art pieces wait for the original bitmaps.
    ASSERT_NE(Pawn->CrosshairRoot, nullptr);
    EXPECT_EQ(Pawn->CrosshairComponent->GetWidget(), Pawn->CrosshairRoot);
    // The crosshair is shown by its widget component, so it must not have a slot in the viewport
    // as well.
    EXPECT_EQ(FindViewportSlot(Pawn->CrosshairRoot), nullptr);
    ASSERT_NE(Pawn->FlapArt, nullptr);
    EXPECT_EQ(Pawn->FlapArt->GetName(), "FlapArt");
    EXPECT_EQ(Pawn->FlapArt->GetOriginalGameRoot(), Pawn->ResolveOriginalGameRoot());
    // No cockpit or flap bitmaps were written for this test, so these three stay null even though
    // the flap art object exists.
    for (const std::shared_ptr<SWidget>* Absent : {&Pawn->DashboardRoot, &Pawn->MapRoot, &Pawn->ToolFlapsRoot})
    {
        EXPECT_EQ(*Absent, nullptr);
    }

    // Leaving takes everything off the viewport and the crosshair off its component.
    const std::shared_ptr<SWidget> DebugRoot = Pawn->DebugPanelRoot;
    const std::shared_ptr<SWidget> OverlayRoot = Pawn->ControllerOverlayRoot;
    // The roots were copied first because this call clears the pawn's own pointers, and the old
    // widgets are needed to ask the viewport whether they are gone.
    Pawn->RemoveHudWidgets();
    EXPECT_EQ(FindViewportSlot(DebugRoot), nullptr);
    EXPECT_EQ(FindViewportSlot(OverlayRoot), nullptr);
    EXPECT_EQ(Pawn->ControllerOverlay, nullptr);
    EXPECT_EQ(Pawn->DebugPanelRoot, nullptr);
    EXPECT_EQ(Pawn->DebugToolText, nullptr);
    EXPECT_EQ(Pawn->TakeoffPromptRoot, nullptr);
    EXPECT_EQ(Pawn->CrosshairRoot, nullptr);
    EXPECT_EQ(Pawn->CrosshairComponent->GetWidget(), nullptr);
    EXPECT_FALSE(Pawn->CrosshairComponent->IsVisible());
    EXPECT_FALSE(Pawn->AreHudWidgetsBuilt());
}

TEST_F(VertigyroHelicopterHudTest, CtrlAltDTogglesTheDebugPanel)
{
    Board();
    // The debug flag was not set before boarding, so the panel starts absent and the first toggle
    // builds it.
    EXPECT_EQ(Pawn->DebugPanelRoot, nullptr);
    Pawn->ToggleHelicopterDebugPanel();
    ASSERT_NE(Pawn->DebugPanelRoot, nullptr);
    EXPECT_EQ(FindViewportSlot(Pawn->DebugPanelRoot)->ZOrder, 24);
    const std::shared_ptr<SWidget> Root = Pawn->DebugPanelRoot;
    Pawn->ToggleHelicopterDebugPanel();
    EXPECT_EQ(Pawn->DebugPanelRoot, nullptr);
    // Root still holds the old panel here, so this checks the viewport itself and not just the
    // pawn's cleared pointer.
    EXPECT_EQ(FindViewportSlot(Root), nullptr);
}

TEST_F(VertigyroHelicopterHudTest, TakeoffPromptWaitsOnTheGroundAndLeavesAtOnceForAWheelOrAHiddenHud)
{
    Board();
    // 19 frames of a quarter second stop just short of the 5 s limit, and the next frame reaches
    // it.
    Fly(4.75f);
    EXPECT_FALSE(Pawn->IsTakeoffPromptShown());
    Fly(0.25f);
    ASSERT_TRUE(Pawn->IsTakeoffPromptShown()) << "5 s after boarding on the ground";
    EXPECT_NE(FindViewportSlot(Pawn->TakeoffPromptRoot), nullptr);

    Pawn->SetHudHidden(true);
    EXPECT_FALSE(Pawn->IsTakeoffPromptShown()) << "hiding the HUD takes it away at once";
    Fly(0.25f);
    EXPECT_FALSE(Pawn->IsTakeoffPromptShown());
    // Hiding does not set the waiting time back. Showing the HUD restores nothing by itself, but
    // the next frame finds the 5 s already passed.
    Pawn->SetHudHidden(false);
    EXPECT_FALSE(Pawn->IsTakeoffPromptShown()) << "only the timer shows it";
    Fly(0.25f);
    EXPECT_TRUE(Pawn->IsTakeoffPromptShown()) << "back the next frame";

    // The wheel state is set directly on the pawn, so the prompt reacts in the next frame and not
    // at once as it does when the HUD is hidden.
    Pawn->RadialMenuState = EVertigyroRadialMenuState::ToolWheel;
    Fly(0.25f);
    EXPECT_FALSE(Pawn->IsTakeoffPromptShown());
    Pawn->RadialMenuState = EVertigyroRadialMenuState::None;
    Fly(0.25f);
    EXPECT_TRUE(Pawn->IsTakeoffPromptShown()) << "the wheel closed, back the next frame";

    Pawn->FlightState.Mode = EVertigyroFlightMode::Flying;
    Fly(10.0f);
    EXPECT_FALSE(Pawn->IsTakeoffPromptShown());
    EXPECT_TRUE(Pawn->bTakeoffPromptSuppressed);
    Pawn->FlightState.Mode = EVertigyroFlightMode::Landed;
    // Ten seconds on the ground is twice the usual wait, so it is the suppression and not the
    // timer that keeps the prompt away.
    Fly(10.0f);
    EXPECT_FALSE(Pawn->IsTakeoffPromptShown()) << "once flown, only a new possession shows it again";

    Player->UnPossess();
    // A new possession lifts the suppression, and 5 s on the ground are then enough to bring the
    // prompt up.
    Player->Possess(Pawn);
    Fly(5.0f);
    EXPECT_TRUE(Pawn->IsTakeoffPromptShown());
    Player->UnPossess();
    Fly(0.25f);
    EXPECT_FALSE(Pawn->IsTakeoffPromptShown()) << "nobody to prompt";
}

TEST_F(VertigyroHelicopterHudTest, ABackwardFrameRightAfterBoardingDoesNotDelayThePrompt)
{
    Board();
    World->Tick(0.25f);
    Pawn->TakeoffPromptTimer = 4.0f;
    Pawn->bTakeoffPromptResetPending = true;
    Pawn->UpdateTakeoffPrompt(-3.0f);
    // With a reset pending and a step of -3 s the timer must stay at 4: it is neither reset to 0
    // nor wound back to 1.
    EXPECT_EQ(Pawn->TakeoffPromptTimer, 4.0f);
}

TEST_F(VertigyroHelicopterHudTest, HidingTwiceHidesOnceAndShowingBringsTheRootsBack)
{
    Pawn->bShowHelicopterDebugPanel = true;
    Board();
    Pawn->SetHudHidden(true);
    EXPECT_EQ(Pawn->DebugPanelRoot->GetVisibility(), EVisibility::Collapsed);
    EXPECT_FALSE(Pawn->CrosshairComponent->IsVisible());
    // A second hide does nothing, so it does not undo what happened in between.
    Pawn->DebugPanelRoot->SetVisibility(EVisibility::Visible);
    // The panel was made visible by hand in between. A second hide that did its work again would
    // collapse it.
    Pawn->SetHudHidden(true);
    EXPECT_EQ(Pawn->DebugPanelRoot->GetVisibility(), EVisibility::Visible);
    // Collapsed by hand once more, so that showing the HUD has something to bring back.
    Pawn->DebugPanelRoot->SetVisibility(EVisibility::Collapsed);
    Pawn->SetHudHidden(false);
    EXPECT_EQ(Pawn->DebugPanelRoot->GetVisibility(), EVisibility::Visible);
    EXPECT_TRUE(Pawn->AreHudWidgetsBuilt());
}

TEST_F(VertigyroHelicopterHudTest, AScaleChangeRebuildsWhatWasShownAndKeepsAbsentPiecesAbsent)
{
    UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(Pawn);
    ASSERT_NE(Settings, nullptr);
    Pawn->bShowHelicopterDebugPanel = true;
    Board();
    Pawn->ShowTakeoffPrompt();
    // The old widgets are kept so that the rebuilt panel can be told from the old one, and the
    // crosshair recognised as the same one.
    const std::shared_ptr<SWidget> OldPanel = Pawn->DebugPanelRoot;
    const std::shared_ptr<SWidget> Crosshair = Pawn->CrosshairRoot;
    // The setting acts at once: no frame runs between this call and the checks below.
    Settings->SetHudScale(Settings->HudScale + 0.25f);
    ASSERT_NE(Pawn->DebugPanelRoot, nullptr);
    EXPECT_NE(Pawn->DebugPanelRoot, OldPanel);
    EXPECT_EQ(FindViewportSlot(OldPanel), nullptr);
    EXPECT_EQ(FindViewportSlot(Pawn->DebugPanelRoot)->ZOrder, 24);
    // The crosshair is not rebuilt by a change of scale, unlike the panel above.
    EXPECT_EQ(Pawn->CrosshairRoot, Crosshair);
    EXPECT_EQ(Pawn->TakeoffPromptRoot, nullptr) << "the timer brings it back at its new height";
    EXPECT_EQ(Pawn->DashboardRoot, nullptr);
    EXPECT_EQ(Pawn->ToolFlapsRoot, nullptr);

    // A panel switched off before the change stays away.
    Pawn->ToggleHelicopterDebugPanel();
    Settings->SetHudScale(Settings->HudScale - 0.25f);
    EXPECT_EQ(Pawn->DebugPanelRoot, nullptr);
    // The widget scale is the fixed 1.768292 times the setting: a setting of 1 gives 1.768292 and
    // 1.25 gives 2.210365.
    EXPECT_NEAR(Pawn->GetHudWidgetScale(), 1.768292f * Settings->HudScale, 1e-6f);
}

TEST_F(VertigyroHelicopterHudTest, WithTheCockpitArtTheDashboardStandsBottomRightAndFollowsTheHudScale)
{
    FHangarArtFolders Folders;
    WriteCockpitBitmaps(Folders);
    // Set before Board(), since the pieces are built while boarding and the dashboard is left out
    // without its bitmaps.
    Pawn->OriginalGameRoot = Folders.InstallRoot();
    UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(Pawn);
    ASSERT_NE(Settings, nullptr);
    Board();
    ASSERT_NE(Pawn->Dashboard, nullptr);
    const FOverlaySlot* const Layer = FindViewportSlot(Pawn->DashboardRoot);
    ASSERT_NE(Layer, nullptr);
    EXPECT_EQ(Layer->ZOrder, 25);
    const auto Root = std::static_pointer_cast<SOverlay>(Pawn->DashboardRoot);
    ASSERT_EQ(Root->GetNumWidgets(), 1);
    // Here the dashboard is the root's direct child, unlike the map panel, which shares a box with
    // the controller help.
    EXPECT_EQ(Root->GetChildAt(0), Pawn->Dashboard);
    const FOverlaySlot* const Anchor = Root->FindSlot(Pawn->Dashboard);
    EXPECT_EQ(Anchor->HAlignment, HAlign_Right);
    EXPECT_EQ(Anchor->VAlignment, VAlign_Bottom);
    EXPECT_EQ(Anchor->SlotPadding.Get().Left, 0.0f);
    EXPECT_EQ(Anchor->SlotPadding.Get().Bottom, 0.0f);
    EXPECT_NEAR(Pawn->Dashboard->GetScale(), 1.768292f * Settings->HudScale, 1e-6f);
    EXPECT_EQ(Pawn->Dashboard->FindMissionSystemActor(), nullptr);
    std::vector<std::shared_ptr<SWidget>> Collected;
    Pawn->CollectHudWidgets(Collected);
    ASSERT_FALSE(Collected.empty());
    // The dashboard comes first in the collected list; the map and flap tests depend on the same
    // order.
    EXPECT_EQ(Collected.front(), Pawn->Dashboard);

    const std::shared_ptr<SWidget> OldRoot = Pawn->DashboardRoot;
    // The rebuild replaces both the root and the dashboard, so pointers taken before this line no
    // longer describe what is on screen.
    Settings->SetHudScale(Settings->HudScale + 0.25f);
    ASSERT_NE(Pawn->Dashboard, nullptr);
    EXPECT_EQ(FindViewportSlot(OldRoot), nullptr);
    EXPECT_EQ(FindViewportSlot(Pawn->DashboardRoot)->ZOrder, 25);
    EXPECT_NEAR(Pawn->Dashboard->GetScale(), 1.768292f * Settings->HudScale, 1e-6f);
    // Text follows the setting alone, without the 1.768292 that the bitmaps are enlarged by.
    EXPECT_NEAR(Pawn->Dashboard->GetTextScale(), Settings->HudScale, 1e-6f);

    const std::shared_ptr<SWidget> Shown = Pawn->DashboardRoot;
    Pawn->RemoveDashboard();
    EXPECT_EQ(FindViewportSlot(Shown), nullptr);
    EXPECT_EQ(Pawn->DashboardRoot, nullptr);
    EXPECT_EQ(Pawn->Dashboard, nullptr);
}

TEST_F(VertigyroHelicopterHudTest, WithTheCockpitArtTheMapPanelStandsBottomLeftAndTakesTheZoomKeys)
{
    FHangarArtFolders Folders;
    WriteCockpitBitmaps(Folders);
    Pawn->OriginalGameRoot = Folders.InstallRoot();
    UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(Pawn);
    ASSERT_NE(Settings, nullptr);
    Board();
    ASSERT_NE(Pawn->MapPanel, nullptr);
    const FOverlaySlot* const Layer = FindViewportSlot(Pawn->MapRoot);
    ASSERT_NE(Layer, nullptr);
    EXPECT_EQ(Layer->ZOrder, 25);
    const auto Root = std::static_pointer_cast<SOverlay>(Pawn->MapRoot);
    ASSERT_EQ(Root->GetNumWidgets(), 1);
    // The root's one child is a box at the bottom left. It holds the controller help first and the
    // map second, so both share one anchor.
    const FOverlaySlot* const Anchor = Root->FindSlot(Root->GetChildAt(0));
    EXPECT_EQ(Anchor->HAlignment, HAlign_Left);
    EXPECT_EQ(Anchor->VAlignment, VAlign_Bottom);
    EXPECT_EQ(Root->GetChildAt(0)->GetChildAt(0), std::static_pointer_cast<SWidget>(Pawn->ControllerHelp))
        << "the help stands above the map";
    EXPECT_EQ(Root->GetChildAt(0)->GetChildAt(1), Pawn->MapPanel);
    EXPECT_NEAR(Pawn->MapPanel->GetScale(), 1.768292f * Settings->HudScale, 1e-6f);
    std::vector<std::shared_ptr<SWidget>> Collected;
    Pawn->CollectHudWidgets(Collected);
    ASSERT_GE(Collected.size(), 2u);
    // Second in the list, right after the dashboard.
    EXPECT_EQ(Collected[1], Pawn->MapPanel);

    Pawn->AdjustMapPanelZoom(1);
    // A step of 1 takes the new panel to zoom 1.
    EXPECT_EQ(Pawn->MapPanel->GetZoom(), 1);
    Settings->SetHudScale(Settings->HudScale + 0.25f);
    ASSERT_NE(Pawn->MapPanel, nullptr);
    EXPECT_NEAR(Pawn->MapPanel->GetScale(), 1.768292f * Settings->HudScale, 1e-6f);
    EXPECT_EQ(FindViewportSlot(Pawn->MapRoot)->ZOrder, 25);
    Pawn->RemoveMapPanel();
    EXPECT_EQ(Pawn->MapRoot, nullptr);
    EXPECT_EQ(Pawn->MapPanel, nullptr);
}

TEST_F(VertigyroHelicopterHudTest, TheControllerHelpShowsOnlyWhileTheGamepadDrivesTheRunningGame)
{
    FHangarArtFolders Folders;
    WriteCockpitBitmaps(Folders);
    Pawn->OriginalGameRoot = Folders.InstallRoot();
    Board();
    ASSERT_NE(Pawn->ControllerHelp, nullptr);
    // Asks the widget afresh at each call. No frame runs between the changes below, so the
    // visibility has to be worked out when it is read.
    const auto Visibility = [this] { return Pawn->ControllerHelp->GetVisibility(); };
    EXPECT_EQ(Visibility(), EVisibility::Collapsed) << "keyboard and mouse";
    Player->bGamepadInUse = true;
    EXPECT_EQ(Visibility(), EVisibility::HitTestInvisible);
    World->SetPaused(true);
    EXPECT_EQ(Visibility(), EVisibility::Collapsed) << "paused";
    // Each obstacle is cleared before the next is set, so every check has a single cause for the
    // help being collapsed.
    World->SetPaused(false);
    Client->SetIgnoreInput(true);
    EXPECT_EQ(Visibility(), EVisibility::Collapsed) << "an in-city menu has the input";
    Client->SetIgnoreInput(false);
    Player->bControllerHelpToggled = true;
    Player->bPlayStationPad = true;
    // The widget is ticked by hand, as the row signature is checked without running a frame of the
    // world.
    Pawn->ControllerHelp->Tick(FGeometry::MakeRoot(FVector2D(300, 300), 1.0f), 0.0, 0.016f);
    EXPECT_EQ(Pawn->ControllerHelp->GetRowSignature().substr(0, 2), "1|");
    EXPECT_NE(Pawn->ControllerHelp->GetRowSignature().find("|l3:Hide help"), std::string::npos);
    // The help stands in the same root as the map, so removing the map panel takes it away too.
    Pawn->RemoveMapPanel();
    EXPECT_EQ(Pawn->ControllerHelp, nullptr);
}

TEST_F(VertigyroHelicopterHudTest, WithTheFlapArtTheToolFlapsStandTopRightAndFollowTheHudScale)
{
    FHangarArtFolders Folders;
    WriteCockpitBitmaps(Folders);
    WriteToolFlapBitmaps(Folders);
    Pawn->OriginalGameRoot = Folders.InstallRoot();
    // The equipment is given before boarding, so the flaps are built with it already in place.
    Pawn->EquipmentState.CareerEquipmentMask = 0x1 | 0x4;
    UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(Pawn);
    ASSERT_NE(Settings, nullptr);
    Board();
    ASSERT_NE(Pawn->ToolFlaps, nullptr);
    const FOverlaySlot* const Layer = FindViewportSlot(Pawn->ToolFlapsRoot);
    ASSERT_NE(Layer, nullptr);
    // The flaps share layer 24 with the debug panel and lie below the dashboard and map on 25.
    EXPECT_EQ(Layer->ZOrder, 24);
    const auto Root = std::static_pointer_cast<SOverlay>(Pawn->ToolFlapsRoot);
    const FOverlaySlot* const Anchor = Root->FindSlot(Pawn->ToolFlaps);
    ASSERT_NE(Anchor, nullptr);
    EXPECT_EQ(Anchor->HAlignment, HAlign_Right);
    EXPECT_EQ(Anchor->VAlignment, VAlign_Top);
    // The flaps keep 12 from the top edge, and no gap on the right.
    EXPECT_EQ(Anchor->SlotPadding.Get().Top, 12.0f);
    EXPECT_EQ(Anchor->SlotPadding.Get().Right, 0.0f);
    EXPECT_NEAR(Pawn->ToolFlaps->GetLayoutScale(), 1.768292f * Settings->HudScale, 1e-5f);
    EXPECT_NEAR(Pawn->ToolFlaps->GetTextScale(), Settings->HudScale, 1e-6f);

    // The markers keep clear of the dispatch, bucket and harness flaps, after the dashboard and the map.
    std::vector<std::shared_ptr<SWidget>> Collected;
    Pawn->CollectHudWidgets(Collected);
    const std::vector<std::shared_ptr<SWidget>>& Flaps = Pawn->ToolFlaps->GetFlaps();
    // Only the flaps at positions 0, 2 and 4 are in the list. The comparison covers the whole
    // list, so an extra entry or another order fails as well.
    EXPECT_EQ(Collected,
              (std::vector<std::shared_ptr<SWidget>>{Pawn->Dashboard, Pawn->MapPanel, Flaps[0], Flaps[2], Flaps[4]}));

    const std::shared_ptr<SWidget> OldRoot = Pawn->ToolFlapsRoot;
    Settings->SetHudScale(Settings->HudScale + 0.25f);
    ASSERT_NE(Pawn->ToolFlaps, nullptr);
    EXPECT_EQ(FindViewportSlot(OldRoot), nullptr);
    EXPECT_EQ(FindViewportSlot(Pawn->ToolFlapsRoot)->ZOrder, 24);
    EXPECT_NEAR(Pawn->ToolFlaps->GetLayoutScale(), 1.768292f * Settings->HudScale, 1e-5f);

    const std::shared_ptr<SWidget> Shown = Pawn->ToolFlapsRoot;
    Pawn->RemoveStatusWidgets();
    EXPECT_EQ(FindViewportSlot(Shown), nullptr);
    EXPECT_EQ(Pawn->ToolFlapsRoot, nullptr);
    EXPECT_EQ(Pawn->ToolFlaps, nullptr);
    Pawn->bShowToolFlaps = false;
    // The bitmaps are still in place, so the flag alone keeps the flaps from being built again.
    Pawn->BuildToolFlaps();
    EXPECT_EQ(Pawn->ToolFlapsRoot, nullptr) << "switched off";
}

TEST_F(VertigyroHelicopterHudTest, PromptNamesTheKeysOfTheDeviceInUse)
{
    UInputSettings& Input = Scoped.Settings;
    // W and S share one axis and differ in the sign of their scale. Only the positive side is a
    // climb, so S must not show up in the label.
    const FName Collective("VertigyroCollective");
    Input.AddAxisMapping({Collective, EKeys::W, 1.0f});
    Input.AddAxisMapping({Collective, EKeys::S, -1.0f});
    Input.AddAxisMapping({Collective, EKeys::Gamepad_RightTriggerAxis, 1.0f});
    Input.AddAxisMapping({"VertigyroControllerRightTrigger", EKeys::Gamepad_RightTrigger, 1.0f});
    // This key and the camera key further down belong to other controls, and neither may appear in
    // the climb or exit label.
    Input.AddAxisMapping({"VertigyroPitch", EKeys::Up, 1.0f});
    // All four modifiers are set, to fix the order in which they are written in front of the key.
    Input.AddActionMapping({"VertigyroInteract", EKeys::E, true, true, true, true});
    Input.AddActionMapping({"VertigyroInteract", EKeys::F});
    // Two bindings that read the same appear once.
    Input.AddActionMapping({"VertigyroInteract", EKeys::F, false, false, false, false});
    Input.AddActionMapping({"VertigyroInteract", EKeys::Gamepad_FaceButton_Top});
    Input.AddActionMapping({"VertigyroInteract", EKeys::Gamepad_LeftTrigger});
    Input.AddActionMapping({"VertigyroCycleCamera", EKeys::C});

    EXPECT_EQ(Pawn->GetClimbBindingLabel(false).ToString(), "W");
    // RT is written once although two right-trigger mappings were added, and A appears although no
    // mapping above names it.
    EXPECT_EQ(Pawn->GetClimbBindingLabel(true).ToString(), "RT / A");
    EXPECT_EQ(Pawn->GetExitBindingLabel(false).ToString(), "Ctrl+Alt+Shift+Cmd+E / F");
    EXPECT_EQ(Pawn->GetExitBindingLabel(true).ToString(), "Y / LT");

    // The label functions are told the device and work before boarding. The prompt takes no
    // argument and follows the boarded player's device instead.
    Board();
    EXPECT_EQ(Pawn->FormatTakeoffPrompt().ToString(), "Hold W to take off\nPress Ctrl+Alt+Shift+Cmd+E / F to get out");
    EXPECT_EQ(Pawn->GetGamepadHintVisibility(), EVisibility::Collapsed);
    Player->bGamepadInUse = true;
    EXPECT_EQ(Pawn->FormatTakeoffPrompt().ToString(), "Hold RT / A to take off\nPress Y / LT to get out");
    EXPECT_EQ(Pawn->GetGamepadHintVisibility(), EVisibility::HitTestInvisible);
}

TEST_F(VertigyroHelicopterHudTest, UnboundClimbAndExitSayWhatIsMissing)
{
    // Neither mapping counts as a climb: S has a negative scale, and the second has a positive
    // scale but an empty key.
    Scoped.Settings.AddAxisMapping({"VertigyroCollective", EKeys::S, -1.0f});
    Scoped.Settings.AddAxisMapping({"VertigyroCollective", FKey(), 1.0f});
    const FText Climb = Pawn->GetClimbBindingLabel(false);
    const FText Exit = Pawn->GetExitBindingLabel(false);
    EXPECT_EQ(Climb.ToString(), "[climb unbound]");
    // The namespace and key are checked along with the words, because a localized text is looked
    // up by them.
    EXPECT_EQ(Climb.GetNamespace(), "Vertigyro");
    EXPECT_EQ(Climb.GetKey(), "NoClimbBinding");
    EXPECT_EQ(Exit.ToString(), "[exit unbound]");
    EXPECT_EQ(Exit.GetKey(), "NoExitBinding");
    EXPECT_EQ(Pawn->GetExitBindingLabel(true).ToString(), "Y") << "the pad's own exit button is always there";
}

TEST(VertigyroHelicopterHudWithoutViewportTest, OnlyTheCrosshairIsBuiltAndRemoversStillClear)
{
    // A bare world without the engine fixture, so there is no game viewport to put pieces in. The
    // crosshair is still built because it hangs on a component of the pawn.
    FTestWorld World;
    AVertigyroHelicopterPawn* const Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    Pawn->bShowHelicopterDebugPanel = true;
    Pawn->BuildHudWidgets();
    // Asking for the prompt directly must also leave its root null.
    Pawn->ShowTakeoffPrompt();
    ASSERT_NE(Pawn->CrosshairRoot, nullptr);
    EXPECT_EQ(Pawn->CrosshairComponent->GetWidget(), Pawn->CrosshairRoot);
    for (const std::shared_ptr<SWidget>* Absent :
         {&Pawn->DashboardRoot, &Pawn->MapRoot, &Pawn->DebugPanelRoot, &Pawn->ToolFlapsRoot,
          &Pawn->ControllerOverlayRoot, &Pawn->TakeoffPromptRoot})
    {
        EXPECT_EQ(*Absent, nullptr);
    }
    EXPECT_EQ(Pawn->FlapArt, nullptr) << "no art is looked for without a viewport";
    Pawn->RemoveHudWidgets();
    EXPECT_EQ(Pawn->CrosshairRoot, nullptr);
    EXPECT_EQ(Pawn->CrosshairComponent->GetWidget(), nullptr);
    // Without the viewport the HUD scale reads as a plain 1.
    EXPECT_EQ(Pawn->GetHudScale(), 1.0f);
}

TEST(VertigyroHelicopterGaugesTest, GaugesNeverDivideByZero)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* const Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();

    Pawn->HelicopterTuning.FuelGallons = 0.0f;
    Pawn->CurrentFuelGallons = 10.0f;
    // An empty tank size gives 0 instead of dividing 10 by 0.
    EXPECT_EQ(Pawn->GetFuelFraction(), 0.0f);
    Pawn->HelicopterTuning.FuelGallons = 40.0f;
    EXPECT_EQ(Pawn->GetFuelFraction(), 0.25f);
    Pawn->CurrentFuelGallons = 50.0f;
    // 50 of 40 gallons would be 1.25, and the gauge is held at 1.
    EXPECT_EQ(Pawn->GetFuelFraction(), 1.0f);

    Pawn->HelicopterTuning.MaxDamage = 0;
    Pawn->CurrentDamage = 5.0f;
    EXPECT_EQ(Pawn->GetDamageFraction(), 0.0f);
    Pawn->HelicopterTuning.MaxDamage = -3;
    // A negative limit is treated like 0, so the result is 0 and not a negative fraction.
    EXPECT_EQ(Pawn->GetDamageFraction(), 0.0f);
    Pawn->HelicopterTuning.MaxDamage = 20;
    EXPECT_EQ(Pawn->GetDamageFraction(), 0.25f);
    Pawn->CurrentDamage = -1.0f;
    // Damage below zero reads as 0, where -1 of 20 would give -0.05.
    EXPECT_EQ(Pawn->GetDamageFraction(), 0.0f);

    Pawn->FlightState.Passengers = 2;
    Pawn->FlightState.Params.Seats = 6;
    // Three halves in fixed point, which the getter has to turn into 1.5 without losing the
    // fraction.
    Pawn->FlightState.GroundSpeed = 3 * FixedOne / 2;
    EXPECT_EQ(Pawn->GetPassengerCount(), 2);
    EXPECT_EQ(Pawn->GetPassengerSeatCount(), 6);
    EXPECT_EQ(Pawn->GetGroundSpeed(), 1.5f);

    // Without a city the flight state's altitude is read.
    Pawn->FlightState.Altitude = 12 * FixedOne + FixedOne / 4;
    EXPECT_EQ(Pawn->GetAltitudeUnits(), 12.25f);
}

TEST(VertigyroHelicopterGaugesTest, AltitudeCountsFromTheCityBaseOnceTheCityIsBuilt)
{
    FTestWorld World;
    AUrbanexCityActor* const City = World->SpawnActor<AUrbanexCityActor>();
    AVertigyroHelicopterPawn* const Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    City->SetActorLocation(FVector(0.0, 0.0, 100.0));
    Pawn->SetActorLocation(FVector(0.0, 0.0, 725.0));
    // The flight state says 7 while the actors' heights give 100, so the result shows which of the
    // two sources was read.
    Pawn->FlightState.Altitude = 7 * FixedOne;
    Pawn->OriginalUnitToCm = 6.25f;
    EXPECT_FALSE(City->IsCityBuilt());
    EXPECT_EQ(Pawn->GetAltitudeUnits(), 7.0f) << "a city not built yet has no base";

    // The city counts as built once these four maps have one entry per tile. Their contents do not
    // matter to this test.
    City->BuildingTileMask.assign(CityTileCount, 0);
    City->TileClassMap.assign(CityTileCount, 0);
    City->DeckPlanes.assign(CityTileCount, FCityDeckPlane());
    City->BuildingTileMap.assign(CityTileCount, -1);
    ASSERT_TRUE(City->IsCityBuilt());
    EXPECT_EQ(City->GetCityBaseHeight(), 100.0f);

    struct FAltitudeCase
    {
        double PawnZ;
        float UnitToCm;
        float Expected;
    };
    // The altitude is the pawn's height above the city base divided by the unit size: (725 - 100)
    // / 6.25 = 100. With the unit held at 0.01, (101 - 100) / 0.01 is 100 as well, and that also
    // covers a unit of 0. A pawn at 40 would give -9.6, which reads 0.
    const FAltitudeCase Cases[] = {
        {725.0, 6.25f, 100.0f},
        // A tiny unit is held at 0.01 cm.
        {101.0, 0.001f, 100.0f},
        {101.0, 0.0f, 100.0f},
        // Below the base reads 0.
        {40.0, 6.25f, 0.0f},
    };
    for (const FAltitudeCase& Case : Cases)
    {
        Pawn->SetActorLocation(FVector(0.0, 0.0, Case.PawnZ));
        Pawn->OriginalUnitToCm = Case.UnitToCm;
        EXPECT_NEAR(Pawn->GetAltitudeUnits(), Case.Expected, 1e-3f) << Case.PawnZ << " cm, " << Case.UnitToCm;
    }
}

TEST(VertigyroHelicopterGaugesTest, ToolAvailabilityLabels)
{
    FTestWorld World;
    AVertigyroHelicopterPawn* const Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    // Starts from a fresh equipment state, so the labels depend only on the two tools given below.
    Pawn->EquipmentState = FVertigyroEquipmentState();
    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::WaterCannon, true);
    Pawn->SetDebugToolGrant(EVertigyroHelicopterTool::TearGas, true);
    EXPECT_EQ(Pawn->GetToolAvailabilityLabel(EVertigyroHelicopterTool::WaterCannon), "CAREER");
    EXPECT_EQ(Pawn->GetToolAvailabilityLabel(EVertigyroHelicopterTool::TearGas), "DEBUG GRANT");
    // Count is passed as a tool that was neither owned nor granted, and it gets the fallback
    // label.
    EXPECT_EQ(Pawn->GetToolAvailabilityLabel(EVertigyroHelicopterTool::Count), "UNAVAILABLE");
}

TEST_F(VertigyroHelicopterHudTest, AMessageChangeOnTheGamepadTurnsOneCarouselOnItsLayer)
{
    Board();
    // Moves the selection to 1 on the keyboard, which gives the later turn on the gamepad its
    // starting point.
    Pawn->SetSelectedMegaphoneMessage(1);
    EXPECT_EQ(Pawn->MegaphoneCarousel, nullptr) << "no carousel for the keyboard";

    Player->bGamepadInUse = true;
    Pawn->SetSelectedMegaphoneMessage(3);
    ASSERT_NE(Pawn->MegaphoneCarousel, nullptr);
    // The carousel is put in the viewport directly, without a root around it. Layer 28 is above
    // the prompt on 26 and below the controller overlay on 60.
    EXPECT_EQ(FindViewportSlot(Pawn->MegaphoneCarousel)->ZOrder, 28);
    EXPECT_EQ(Pawn->MegaphoneCarousel->GetVisibility(), EVisibility::HitTestInvisible);
    EXPECT_DOUBLE_EQ(Pawn->MegaphoneCarousel->GetScrollTarget(), 3.0) << "turned from 1 to 3";
    const auto Carousel = Pawn->MegaphoneCarousel;
    Pawn->CycleMegaphoneMessage(1);
    // Compares the pointers, so a carousel built anew for each message would fail even if it
    // looked the same.
    EXPECT_EQ(Pawn->MegaphoneCarousel, Carousel) << "made once";
    EXPECT_DOUBLE_EQ(Carousel->GetScrollTarget(), 4.0);
    Player->bGamepadInUse = false;
    EXPECT_EQ(Carousel->GetVisibility(), EVisibility::Collapsed) << "bound to the pad, not set once";
}

TEST_F(VertigyroHelicopterHudTest, TheDebugPanelFollowsTheToolInUseAndItsNotice)
{
    Board();
    Pawn->ToggleHelicopterDebugPanel();
    ASSERT_NE(Pawn->DebugToolText, nullptr);
    Pawn->SetCareerEquipmentOwned(EVertigyroHelicopterTool::Megaphone, true);
    // A quarter of the largest load, so the water bar should stand at 0.25.
    Pawn->BucketWaterPounds = Pawn->HelicopterTuning.MaxLoadPounds / 4;
    Pawn->SendMegaphoneMessage(4);
    Pawn->RefreshToolStatus();
    EXPECT_EQ(Pawn->DebugToolText->GetText().ToString(),
              "TOOL: Megaphone (CAREER)   MESSAGE: Greet\n[LEFT CLICK] broadcast\nBroadcast 'Greet'.");
    // A bar without a percentage reads as -1 and fails the check. The tolerance leaves room for
    // rounding in the quarter load.
    EXPECT_NEAR(Pawn->DebugWaterBar->GetPercent().value_or(-1.0f), 0.25f, 1e-3f);
    // Finding the label at position 0 means the text starts with it; the figures after it are left
    // open.
    EXPECT_EQ(Pawn->DebugWaterText->GetText().ToString().rfind("WATER CAPACITY  ", 0), 0u);
}

TEST_F(VertigyroHelicopterHudTest, FlapCalibrationTakesTheMouseAndEndsWithTheDebugPanel)
{
    FHangarArtFolders Folders;
    WriteToolFlapBitmaps(Folders);
    Pawn->OriginalGameRoot = Folders.InstallRoot();
    Board();
    ASSERT_NE(Pawn->ToolFlaps, nullptr);
    const FOverlaySlot* const Layer = FindViewportSlot(Pawn->FlapCalibrationRoot);
    ASSERT_NE(Layer, nullptr);
    EXPECT_EQ(Layer->ZOrder, 27);
    const auto Root = std::static_pointer_cast<SOverlay>(Pawn->FlapCalibrationRoot);
    // The calibration layer is in place from boarding on but stays collapsed, so it takes no
    // clicks until calibration starts.
    EXPECT_EQ(Root->GetChildAt(0)->GetVisibility(), EVisibility::Collapsed);

    Pawn->ToolFlaps->ToggleFlapCalibration();
    // Starting calibration from the flaps widget must also reach the player: the cursor shows and
    // input goes to both the game and the UI.
    EXPECT_TRUE(Player->bShowMouseCursor);
    EXPECT_EQ(Player->GetInputMode().Kind, EInputModeKind::GameAndUI);
    EXPECT_EQ(Player->GetInputMode().MouseLockMode, EMouseLockMode::DoNotLock);
    EXPECT_FALSE(Player->GetInputMode().bHideCursorDuringCapture);
    EXPECT_EQ(Root->GetChildAt(0)->GetVisibility(), EVisibility::Visible);

    // The console command only shows the debug panel.
    Pawn->VyrToggleFlapCalibration();
    Pawn->VyrToggleFlapCalibration();
    // Still true after two calls, so the command sets the flag and does not toggle it.
    EXPECT_TRUE(Pawn->bShowHelicopterDebugPanel);
    EXPECT_NE(Pawn->DebugPanelRoot, nullptr);
    EXPECT_TRUE(Pawn->ToolFlaps->IsCalibrationMode());

    // Switching the debug panel off also ends the calibration, while the flaps stay because their
    // bitmaps can still be found.
    Pawn->ToggleHelicopterDebugPanel();
    EXPECT_FALSE(Pawn->bShowHelicopterDebugPanel);
    ASSERT_NE(Pawn->ToolFlaps, nullptr) << "the install has its bitmap folder";
    EXPECT_FALSE(Pawn->ToolFlaps->IsCalibrationMode());
}

TEST_F(VertigyroHelicopterHudTest, LeavingFlapCalibrationWithoutTheBitmapFolderTakesTheFlapsOff)
{
    FHangarArtFolders Folders;
    WriteToolFlapBitmaps(Folders);
    Pawn->OriginalGameRoot = Folders.InstallRoot();
    Board();
    ASSERT_NE(Pawn->ToolFlaps, nullptr);
    // This copy keeps the widget alive: the second toggle makes the pawn drop its own pointer
    // while the widget's method is still running.
    const std::shared_ptr<SVertigyroToolFlaps> Flaps = Pawn->ToolFlaps;
    Flaps->ToggleFlapCalibration();
    // Points the art at a folder that was never written, after the flaps were built from the real
    // one. The flaps remain until calibration ends.
    Pawn->FlapArt->SetOriginalGameRoot(Folders.InstallFile("Gone"));
    Flaps->ToggleFlapCalibration();
    EXPECT_EQ(Pawn->ToolFlaps, nullptr);
    EXPECT_EQ(Pawn->ToolFlapsRoot, nullptr);
    // The calibration layer goes together with the flaps it belongs to.
    EXPECT_EQ(Pawn->FlapCalibrationRoot, nullptr);
}
