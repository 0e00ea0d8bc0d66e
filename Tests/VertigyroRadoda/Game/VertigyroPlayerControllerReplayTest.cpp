/*
 * Drives a started city through key presses and subsystem calls and checks how the player
 * controller shows and removes the replay panel and the corner status line. The fixture keeps raw
 * pointers to the scene's controller and replay subsystem, so they are good only as long as the
 * scene. A Tab press reaches the controller, which adds or drops the panel in the viewport overlay
 * and adjusts cursor, input mode and keyboard focus. Where a test assigns the replay state
 * directly it also calls NotifyChanged, because a bare assignment tells the controller nothing.
 */
#include "Game/VertigyroPlayerController.h"

#include "Core/Logging/LogCapture.h"
#include "Fixtures/Replay/ReplayPanelCity.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Input/SEditableTextBox.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/SViewport.h"
#include "UI/SVertigyroReplayPanel.h"
#include "UI/SVertigyroReplayStatusLine.h"
#include "World/Engine.h"
#include "World/Viewport/GameViewportClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class VertigyroPlayerControllerReplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string Error;
        ASSERT_TRUE(Scene.Start(Error)) << Error;
        Controller = Scene.City.Controller;
        Replay = Scene.Replay;
    }
    // Runs while Scene is still a live member, so a take left recording or under review by the
    // test is dropped before the city is torn down.
    void TearDown() override { Replay->DiscardTake(); }

    // A null widget gives null without a search. The slot belongs to the overlay, so callers read
    // it at once, before the next key press can remove the widget.
    const FOverlaySlot* FindViewportSlot(const std::shared_ptr<SWidget>& Widget) const
    {
        const auto Overlay =
            std::static_pointer_cast<SOverlay>(GEngine->GameViewport->GetGameViewportWidget()->GetContent());
        return Widget ? Overlay->FindSlot(Widget) : nullptr;
    }
    bool ViewportHasFocus() const
    {
        return FSlateApplication::Get().GetKeyboardFocusedWidget() == GEngine->GameViewport->GetGameViewportWidget();
    }
    // The cast relies on the controller storing no other kind of widget in this field. A missing
    // line gives a readable text, so a comparison fails with a message instead of a crash.
    std::string StatusLine() const
    {
        return Controller->ReplayStatusWidget
                   ? std::static_pointer_cast<SVertigyroReplayStatusLine>(Controller->ReplayStatusWidget)
                         ->GetStatusText()
                         .ToString()
                   : std::string("<none>");
    }

    FReplayPanelCity Scene;
    AVertigyroPlayerController* Controller = nullptr;
    UVertigyroReplaySubsystem* Replay = nullptr;
};
} // namespace

TEST_F(VertigyroPlayerControllerReplayTest, TabOpensAndClosesThePanelButNotOverAMenuScreen)
{
    Controller->CurrentScreen = EVertigyroSettingsScreen::Menu;
    Scene.PressKey(EKeys::Tab);
    EXPECT_EQ(Controller->ReplayPanelWidget, nullptr) << "nothing opens over the in-city menu";
    EXPECT_FALSE(Replay->IsPanelOpen());

    Controller->CurrentScreen = EVertigyroSettingsScreen::None;
    // Cleared first, so the cursor seen below can only come from opening the panel.
    Controller->bShowMouseCursor = false;
    Scene.PressKey(EKeys::Tab);
    ASSERT_NE(Controller->ReplayPanelWidget, nullptr);
    EXPECT_TRUE(Replay->IsPanelOpen());
    const FOverlaySlot* const Slot = FindViewportSlot(Controller->ReplayPanelWidget);
    ASSERT_NE(Slot, nullptr);
    EXPECT_EQ(Slot->ZOrder, 80);
    EXPECT_TRUE(Controller->bShowMouseCursor);
    EXPECT_EQ(Controller->GetInputMode().Kind, EInputModeKind::GameAndUI);
    EXPECT_EQ(Controller->GetInputMode().MouseLockMode, EMouseLockMode::DoNotLock);
    EXPECT_TRUE(ViewportHasFocus()) << "the replay keys keep reaching the game";

    // A weak pointer does not keep the panel alive, so expired() proves that the controller and
    // the overlay have both dropped it.
    std::weak_ptr<SVertigyroReplayPanel> Panel = Controller->ReplayPanelWidget;
    // Kept as a bare address because it is looked up in the delegate after the panel is destroyed;
    // it is not dereferenced.
    const void* const PanelAddress = Controller->ReplayPanelWidget.get();
    EXPECT_TRUE(Replay->OnChanged.IsBoundToObject(PanelAddress));
    Scene.PressKey(EKeys::Tab);
    EXPECT_EQ(Controller->ReplayPanelWidget, nullptr);
    EXPECT_TRUE(Panel.expired()) << "the viewport let it go too";
    EXPECT_FALSE(Replay->OnChanged.IsBoundToObject(PanelAddress)) << "the panel unbinds as it goes";
    EXPECT_FALSE(Replay->IsPanelOpen());
    // In the helicopter (here: a pawn that is not the pilot on foot) the cursor stays for the HUD.
    EXPECT_TRUE(Controller->bShowMouseCursor);
    EXPECT_EQ(Controller->GetInputMode().Kind, EInputModeKind::GameAndUI);
}

TEST_F(VertigyroPlayerControllerReplayTest, TheCornerLineShowsARunningTakeOnlyWhileThePanelAndHudAreAway)
{
    Controller->OpenReplayPanel();
    Replay->StartRecording();
    EXPECT_EQ(Controller->ReplayStatusWidget, nullptr) << "not with the panel open";

    // Tab closes the panel and leaves the recording running, which is when the corner line has to
    // appear.
    Scene.PressKey(EKeys::Tab);
    ASSERT_NE(Controller->ReplayStatusWidget, nullptr);
    // 75.5 s of frames at 20 a second; the line reads the take as it grows.
    Replay->RecordedFrameCount = 1511;
    // The length counts the gaps between frames: (1511 - 1) / 20 = 75.5 s, shown as 1:15.50.
    EXPECT_EQ(StatusLine(), "● REC  1:15.50      Tab for controls");
    // Shared ownership keeps this widget readable after the controller drops it, so its colour can
    // be checked again once the take is under review.
    const auto Line = std::static_pointer_cast<SVertigyroReplayStatusLine>(Controller->ReplayStatusWidget);
    EXPECT_EQ(Line->GetStatusColor().GetSpecifiedColor(), FLinearColor(0.92f, 0.24f, 0.24f, 1.0f));
    EXPECT_EQ(Line->GetVisibility(), EVisibility::HitTestInvisible);
    const FOverlaySlot* const Slot = FindViewportSlot(Controller->ReplayStatusWidget);
    ASSERT_NE(Slot, nullptr);
    EXPECT_EQ(Slot->ZOrder, 70);

    Scene.PressKey(EKeys::Tab);
    EXPECT_EQ(Controller->ReplayStatusWidget, nullptr) << "it leaves when the panel opens";
    Scene.PressKey(EKeys::Tab);
    ASSERT_NE(Controller->ReplayStatusWidget, nullptr);

    Replay->SetHudHidden(true);
    EXPECT_EQ(Controller->ReplayStatusWidget, nullptr) << "nor with the HUD hidden";
    Replay->SetHudHidden(false);

    Replay->StopRecording();
    ASSERT_EQ(Replay->GetState(), EVertigyroReplayState::Reviewing);
    // With the clock fixed at 0 no playing time passes, so the playhead stays at exactly 2 s and
    // the texts can be compared literally.
    Replay->SetClockForTesting([] { return 0.0; });
    Replay->SeekTo(2.0f);
    Replay->bPlaying = true;
    // The total comes from the clip itself, so the check holds for whatever length the stopped
    // take has.
    EXPECT_EQ(StatusLine(), "▶ REPLAY  0:02.00 / " + FormatReplayTime(Replay->GetClip().GetDuration()).ToString() +
                                "      Tab for controls");
    Replay->Pause();
    // rfind with a start of 0 can only match at the beginning, which makes this a prefix test; the
    // total and the hint after it are not compared.
    EXPECT_EQ(StatusLine().rfind("‖ REPLAY  0:02.00 / ", 0), 0u) << StatusLine();
    EXPECT_EQ(Line->GetStatusColor().GetSpecifiedColor(), FLinearColor(0.98f, 0.72f, 0.22f, 1.0f));

    Replay->DiscardTake();
    EXPECT_EQ(Controller->ReplayStatusWidget, nullptr) << "nothing recorded or reviewed";
}

TEST_F(VertigyroPlayerControllerReplayTest, AStateChangeHandsTheFocusBackUnlessTheNameBoxOrAMenuHasIt)
{
    Controller->OpenReplayPanel();
    Scene.Frame();
    const std::shared_ptr<SEditableTextBox> Box = Controller->ReplayPanelWidget->GetClipNameBox();
    // Focuses the given widget, flips the state between Idle and Reviewing so that there is a
    // change to report, notifies, and tells whether the focus stayed put.
    const auto StateChangeKeepsFocusOn = [&](const std::shared_ptr<SWidget>& Focused)
    {
        FSlateApplication::Get().SetKeyboardFocus(Focused);
        Replay->State = Replay->GetState() == EVertigyroReplayState::Idle ? EVertigyroReplayState::Reviewing
                                                                          : EVertigyroReplayState::Idle;
        Replay->NotifyChanged();
        return FSlateApplication::Get().GetKeyboardFocusedWidget() == Focused;
    };
    EXPECT_TRUE(StateChangeKeepsFocusOn(Box)) << "typing a clip name";
    EXPECT_TRUE(Controller->ReplayPanelWidget->IsTextEntryFocused());

    // With no widget focused there is no typing to protect, so the change hands the keys to the
    // viewport.
    FSlateApplication::Get().ClearKeyboardFocus();
    Replay->State = EVertigyroReplayState::Reviewing;
    Replay->NotifyChanged();
    EXPECT_TRUE(ViewportHasFocus());
    EXPECT_EQ(Controller->LastReplayState, EVertigyroReplayState::Reviewing);

    // A notification without a state change leaves the focus where it is.
    FSlateApplication::Get().ClearKeyboardFocus();
    Replay->NotifyChanged();
    EXPECT_FALSE(ViewportHasFocus());

    Controller->CurrentScreen = EVertigyroSettingsScreen::Sound;
    EXPECT_TRUE(StateChangeKeepsFocusOn(Box)) << "an open menu screen keeps its own focus";
    Controller->CurrentScreen = EVertigyroSettingsScreen::None;
    Replay->State = EVertigyroReplayState::Idle;
}

TEST_F(VertigyroPlayerControllerReplayTest, TheConsoleCommandsLogTheTrackTableAndTheFocusedWidget)
{
    Controller->OpenReplayPanel();
    // Ten recorded frames followed by a stop leave the playhead at the start, hence "frame 0.00 of
    // 10" in the dump.
    Scene.Record(10);
    Replay->StopRecording();
    FLogCapture Log(true);
    Controller->VyrReplayDump();
    EXPECT_TRUE(Log.Contains("state=Reviewing")) << "the subsystem's state line first";
    EXPECT_TRUE(Log.Contains("1 tracks, 0 events, playhead frame 0.00 of 10"));
    Controller->VyrReplayStatus();
    // The panel is open, yet the viewport is named, because opening the panel leaves the keyboard
    // with the game.
    EXPECT_TRUE(Log.Contains("VyrReplayStatus focused=SViewport"));
}
