/*
 * Tests the replay panel against a running city with a real replay subsystem. The controller opens
 * the panel, clicks and keys drive it, and the tests compare its texts, buttons and timeline with
 * the subsystem's state. A second fixture adds the event log, the timeline markers and the clip
 * list, for which it writes takes straight into the subsystem. The panel's log catches up when the
 * subsystem notifies, so a take changed by hand has to be followed by NotifyChanged. One test
 * builds a panel with no replay behind it.
 */
#include "UI/SVertigyroReplayPanel.h"

#include "Fixtures/Replay/FakeReplayRecordable.h"
#include "Fixtures/Replay/ReplayPanelCity.h"
#include "Fixtures/Scopes/ScopedConsoleValue.h"
#include "Fixtures/UI/WidgetSearch.h"
#include "Game/VertigyroPlayerController.h"
#include "Input/Mappings/InputSettings.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "Replay/VertigyroReplayFreeCamera.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Input/SEditableTextBox.h"
#include "Slate/Widgets/Input/SSlider.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SScrollBox.h"
#include "Slate/Widgets/SViewport.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "World/Engine.h"
#include "World/Viewport/GameViewportClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const FLinearColor NormalTint(0.10f, 0.13f, 0.18f, 1.0f);
const FLinearColor RecordingTint(0.62f, 0.14f, 0.14f, 1.0f);

// The panel opened by the controller over the started city, laid out once.
class SVertigyroReplayPanelTest : public testing::Test
{
protected:
    // The last frame lays the panel out, as clicks need painted positions to aim at.
    void SetUp() override
    {
        std::string Error;
        ASSERT_TRUE(Scene.Start(Error)) << Error;
        Scene.City.Controller->OpenReplayPanel();
        ASSERT_NE(Panel(), nullptr);
        Scene.Frame();
    }

    // Returns the scene's current panel, which becomes null after CLOSE and is a new one after
    // reopening. A copy kept across either would still point to the old panel.
    const std::shared_ptr<SVertigyroReplayPanel>& Panel() const { return Scene.Panel(); }
    std::shared_ptr<SButton> Button(const std::string& Label) const
    {
        // Buttons are found by the label they show now, so a label that changes with the state
        // needs its new text for the next lookup. A missing button is reported here and returned
        // as null, which IsEnabled takes as disabled.
        std::shared_ptr<SButton> Found = Scene.FindButton(Label);
        EXPECT_NE(Found, nullptr) << Label;
        return Found;
    }
    bool IsEnabled(const std::string& Label) const
    {
        const std::shared_ptr<SButton> Found = Button(Label);
        return Found && Found->IsEnabled();
    }
    std::string Status() const { return Panel()->GetStatusLineText().ToString(); }
    std::string State() const { return Panel()->GetStateText().ToString(); }
    bool ViewportHasFocus() const
    {
        return FSlateApplication::Get().GetKeyboardFocusedWidget() == GEngine->GameViewport->GetGameViewportWidget();
    }
    // Clicks the name box and types the name into it.
    void TypeName(const std::string& Name)
    {
        // A failed ASSERT in a helper like this leaves the helper and marks the test as failed,
        // but the calling test goes on.
        Scene.Click(Panel()->GetClipNameBox());
        ASSERT_TRUE(Panel()->IsTextEntryFocused());
        Scene.Type(Name);
    }

    FReplayPanelCity Scene;
};
} // namespace

TEST(FormatReplayTime, WritesMinutesAndHundredthsFromNoLessThanZero)
{
    const struct
    {
        float Seconds;
        // 75.5 seconds are one minute and 15.50 seconds. Negative times are raised to zero, and
        // minutes are not padded, so 600.25 gives "10:00.25".
        const char* Text;
    } Cases[] = {{75.5f, "1:15.50"}, {4.0f, "0:04.00"}, {-3.0f, "0:00.00"}, {600.25f, "10:00.25"}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(FormatReplayTime(Case.Seconds).ToString(), Case.Text) << Case.Seconds;
    }
}

TEST_F(SVertigyroReplayPanelTest, AFreshPanelIsReadyWithOnlyItsStartingButtonsEnabled)
{
    EXPECT_EQ(State(), "READY — press REC");
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(Panel()->GetTimeText().ToString(), "0:00.00 / 0:00.00");
    EXPECT_EQ(Panel()->GetSpeedText().ToString(), "1.00x");
    EXPECT_FLOAT_EQ(Panel()->GetTimelineDuration(), 0.0f);
    EXPECT_TRUE(Panel()->GetTimeline()->GetMarkers().empty());
    for (const char* Label : {"● REC", "RESET", "LOAD", "CAM: CHASE", "SMOOTH: OFF", "HUD: ON"})
    {
        EXPECT_TRUE(IsEnabled(Label)) << Label;
    }
    for (const char* Label : {"■ STOP", "CLOSE", "REVIEW", "|◀", "▶", "SAVE"})
    {
        EXPECT_FALSE(IsEnabled(Label)) << Label;
    }
    // The tint is read from the painted button, so this checks what is drawn and not just a stored
    // flag.
    EXPECT_EQ(Scene.PaintedTint(Button("● REC")), NormalTint);
    EXPECT_EQ(Panel()->GetClipsForCityText().ToString(), "Clips for " + Scene.Replay->GetCityLabel());
    // Clicks land on controls only; the rest of the strip lets them through to the game.
    EXPECT_EQ(Panel()->GetVisibility(), EVisibility::SelfHitTestInvisible);
    EXPECT_TRUE(ViewportHasFocus());
}

TEST_F(SVertigyroReplayPanelTest, RecordingFillsTheBarAndStopTurnsItIntoAReview)
{
    Scene.Click(Button("● REC"));
    ASSERT_EQ(Scene.Replay->GetState(), EVertigyroReplayState::Recording);
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        // The car moves 50 units further each frame, so the take holds changing positions while
        // time passes.
        Scene.Car->MoveTo(50.0f * static_cast<float>(Frame));
        Scene.Frame();
    }
    EXPECT_EQ(State(), "RECORDING — Tab to hide these controls and keep flying");
    EXPECT_EQ(Scene.PaintedTint(Button("● REC")), RecordingTint);
    EXPECT_FALSE(IsEnabled("● REC"));
    EXPECT_TRUE(IsEnabled("■ STOP"));
    const float Recorded = Scene.Replay->GetRecordedDuration();
    ASSERT_GT(Recorded, 0.0f);
    EXPECT_EQ(Panel()->GetTimeText().ToString(), FormatReplayTime(Recorded).ToString()) << "one time while recording";
    EXPECT_FLOAT_EQ(Panel()->GetTimelineDuration(), Recorded);
    // While recording, the playhead sits at the end of the growing bar. After STOP it goes back to
    // the start and the time reads "0:00.00 / " followed by the clip's length.
    EXPECT_FLOAT_EQ(Panel()->GetTimelinePlayhead(), Recorded);

    Scene.Click(Button("■ STOP"));
    ASSERT_EQ(Scene.Replay->GetState(), EVertigyroReplayState::Reviewing);
    EXPECT_EQ(State(), "REVIEWING — Tab to watch it full screen, CLOSE to end it");
    EXPECT_EQ(Status(), "Take finished. Click the name box, type a name, then SAVE.");
    EXPECT_EQ(Panel()->GetTimeText().ToString(),
              "0:00.00 / " + FormatReplayTime(Scene.Replay->GetClip().GetDuration()).ToString());
    for (const char* Label : {"CLOSE", "|◀", "▶", "SAVE"})
    {
        EXPECT_TRUE(IsEnabled(Label)) << Label;
    }
    EXPECT_TRUE(ViewportHasFocus());

    Scene.Click(Button("▶"));
    EXPECT_TRUE(Scene.Replay->IsPlaying());
    // The same button now shows the pause sign, so looking it up by "▶" would no longer find it.
    EXPECT_EQ(Panel()->GetPlayPauseText().ToString(), "‖");
    // CLOSE ends the review and the controller takes the panel away.
    Scene.Click(Button("CLOSE"));
    EXPECT_EQ(Scene.Replay->GetState(), EVertigyroReplayState::Idle);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_FALSE(Scene.Replay->IsPanelOpen());
}

TEST_F(SVertigyroReplayPanelTest, SavingTakesTheTypedNameByButtonOrEnterAndReportsTheSubsystemsErrors)
{
    // Enter runs SAVE also while SAVE is disabled: nothing is recorded yet.
    ASSERT_FALSE(IsEnabled("SAVE"));
    TypeName("Early");
    Scene.PressKey(EKeys::Enter);
    EXPECT_EQ(Status(), "There is nothing recorded to save.");
    EXPECT_TRUE(ViewportHasFocus());
    EXPECT_FALSE(Panel()->IsTextEntryFocused());

    Scene.Record(20);
    Scene.Replay->StopRecording();
    Scene.Frame();
    // The box still holds "Early"; RESET empties it, then SAVE has no name.
    Panel()->GetClipNameBox()->SetText(FText::GetEmpty());
    Scene.Click(Button("SAVE"));
    EXPECT_EQ(Status(), "Enter a name for the clip.");
    std::vector<FVertigyroReplayClipInfo> Clips;
    Scene.Replay->ListClips(Clips);
    // The refused save must not have left a clip in the city's folder.
    EXPECT_TRUE(Clips.empty());

    // Clicking elsewhere commits the typing without saving and hands the keys back.
    TypeName("Harbour  run");
    // This point is outside the name box, so the box loses the focus. The old error stays in the
    // status, which shows that no save was tried.
    Scene.ClickAt(FVector2D(640.0, 100.0));
    EXPECT_EQ(Status(), "Enter a name for the clip.");
    EXPECT_TRUE(ViewportHasFocus());
    Scene.Replay->ListClips(Clips);
    EXPECT_TRUE(Clips.empty());

    // The name goes raw to the subsystem, which cleans it; the status shows what it kept.
    Scene.Click(Panel()->GetClipNameBox());
    Scene.PressKey(EKeys::Enter);
    // The expected text uses the name the subsystem kept, so the test does not repeat the cleaning
    // rules.
    EXPECT_EQ(Status(), "Saved “" + Scene.Replay->GetClip().Name + "”.");
    EXPECT_TRUE(ViewportHasFocus());
    Scene.Replay->ListClips(Clips);
    ASSERT_EQ(Clips.size(), 1u);
    EXPECT_EQ(Clips[0].ClipName, Scene.Replay->GetClip().Name);
    EXPECT_EQ(Panel()->GetClipNameBox()->GetText().ToString(), "Harbour  run") << "the box keeps its text";
}

TEST_F(SVertigyroReplayPanelTest, TheBudgetMessageStaysUntilTheTakeIsDiscarded)
{
    // With a budget of 0 any recorded data is too much, so the sounds below are sure to pass the
    // limit.
    const FScopedConsoleValue Budget("Vertigyro.Replay.MemoryBudgetMB", "0");
    Scene.Click(Button("● REC"));
    for (int32 Index = 0; Index < 20000; ++Index)
    {
        RecordReplaySound(6, Index % 100, 0, FVector::ZeroVector, false);
    }
    Scene.Frame();
    Scene.Frame();
    ASSERT_TRUE(Scene.Replay->HasHitMemoryBudget());
    const std::string BudgetText =
        "Recording stopped: the take reached its memory budget (Vertigyro.Replay.MemoryBudgetMB).";
    EXPECT_EQ(Status(), BudgetText);
    Scene.Click(Button("CAM: CHASE"));
    // The name box is empty, so without the budget message this click would have to show "Enter a
    // name for the clip."
    Scene.Click(Button("SAVE"));
    EXPECT_EQ(Status(), BudgetText) << "later actions do not replace it";

    Scene.Click(Button("RESET"));
    EXPECT_EQ(Status(), "Clip discarded.");
}

TEST_F(SVertigyroReplayPanelTest, ResetReportsTheDiscardAndEmptiesTheBoxEvenWithNothingToDiscard)
{
    Panel()->GetClipNameBox()->SetText(FText::FromString("Left over"));
    Scene.Click(Button("RESET"));
    EXPECT_EQ(Status(), "Clip discarded.");
    EXPECT_EQ(Panel()->GetClipNameBox()->GetText().ToString(), "");
    // REC empties the status first.
    Scene.Click(Button("● REC"));
    EXPECT_EQ(Status(), "");
}

TEST_F(SVertigyroReplayPanelTest, SpeedSliderCameraSmoothAndHudButtonsDriveTheReplay)
{
    // The slider is logarithmic between 0.1 and 4.0: the middle gives 0.1 times the square root of
    // 40, about 0.6325. Equal steps of the slider multiply the speed by equal factors.
    Panel()->OnSpeedChanged(0.5f);
    EXPECT_NEAR(Scene.Replay->GetPlaybackSpeed(), 0.6325f, 0.0005f);
    EXPECT_EQ(Panel()->GetSpeedText().ToString(), "0.63x");
    EXPECT_NEAR(Panel()->GetSpeedSliderValue(), 0.5f, 1e-5f);
    // Positions outside 0 to 1 are clamped, so 7 gives the top speed of 4.0 and -1 gives the
    // lowest, 0.1.
    Panel()->OnSpeedChanged(7.0f);
    EXPECT_FLOAT_EQ(Scene.Replay->GetPlaybackSpeed(), 4.0f);
    EXPECT_FLOAT_EQ(Panel()->GetSpeedSliderValue(), 1.0f);
    Panel()->OnSpeedChanged(-1.0f);
    EXPECT_FLOAT_EQ(Scene.Replay->GetPlaybackSpeed(), 0.1f);
    Panel()->OnSpeedChanged(0.0f);
    EXPECT_NEAR(Panel()->GetSpeedSliderValue(), 0.0f, 1e-6f);

    const char* const Views[] = {"CAM: ORBIT", "CAM: RESCUE", "CAM: COCKPIT", "CAM: FREE 90°"};
    // Each click advances the view and changes the label, so the label just checked is used to
    // find the button for the next click.
    std::string Shown = "CAM: CHASE";
    for (const char* View : Views)
    {
        Scene.Click(Button(Shown));
        EXPECT_EQ(Panel()->GetCameraText().ToString(), View);
        Shown = View;
    }
    // The field of view is shown as a whole number, rounded and not cut off: 47.6 becomes 48.
    Scene.Replay->GetFreeCamera()->TargetFieldOfView = 47.6;
    EXPECT_EQ(Panel()->GetCameraText().ToString(), "CAM: FREE 48°");

    Scene.Click(Button("SMOOTH: OFF"));
    EXPECT_TRUE(Scene.Replay->IsSmoothCamera());
    Scene.Click(Button("SMOOTH: ON"));
    EXPECT_FALSE(Scene.Replay->IsSmoothCamera());
    Scene.Click(Button("HUD: ON"));
    EXPECT_TRUE(Scene.Replay->IsHudHidden());
    EXPECT_EQ(Panel()->GetHudText().ToString(), "HUD: OFF");
}

TEST_F(SVertigyroReplayPanelTest, AScrubPausesSeeksAndResumesOnlyWhatWasPlaying)
{
    Scene.Record(101);
    Scene.Replay->StopRecording();
    ASSERT_EQ(Scene.Replay->GetState(), EVertigyroReplayState::Reviewing);
    // A clock that stands still lets no playback time pass, so the playhead stays exactly where
    // the scrub puts it, even after playing resumes.
    Scene.Replay->SetClockForTesting([] { return 0.0; });
    Scene.Frame();
    const std::shared_ptr<SVertigyroReplayTimeline>& Timeline = Panel()->GetTimeline();
    const FSlateRect Bar = Timeline->GetCachedGeometry().GetRenderBoundingRect();
    // A quarter along the bar and halfway down its height, taken from the painted rectangle so
    // that the test does not depend on the layout.
    const FVector2D Quarter(Bar.Left + (Bar.Right - Bar.Left) * 0.25f, (Bar.Top + Bar.Bottom) * 0.5f);

    // A scrub always pauses, and its end restores the state from before it: a playing clip goes on
    // and a paused one stays paused.
    for (const bool bPlaying : {true, false})
    {
        Scene.Replay->bPlaying = bPlaying;
        Panel()->OnTimelineScrubBegin();
        EXPECT_FALSE(Scene.Replay->IsPlaying());
        Panel()->OnTimelineScrub(1.25f);
        EXPECT_FLOAT_EQ(Scene.Replay->GetPlayhead(), 1.25f);
        Panel()->OnTimelineScrubEnd();
        EXPECT_EQ(Scene.Replay->IsPlaying(), bPlaying);
    }
    // The same through the mouse on the bar.
    Scene.ClickAt(Quarter);
    EXPECT_NEAR(Scene.Replay->GetPlayhead(), Scene.Replay->GetClip().GetDuration() * 0.25f, 0.1f);
    EXPECT_FALSE(Scene.Replay->IsPlaying());
}

TEST_F(SVertigyroReplayPanelTest, TheHintNamesTheKeysTheSettingsBind)
{
    // Searches the current panel on every call, because the second half of the test reads a newly
    // opened one. It returns an empty string if no hint is found, and the checks then fail.
    const auto HintOf = [this]
    {
        for (const auto& Text : FindWidgetsOfType<STextBlock>(Panel(), "STextBlock"))
        {
            if (Text->GetText().ToString().find("hides these controls") != std::string::npos)
            {
                return Text->GetText().ToString();
            }
        }
        return std::string();
    };
    const std::string Hint = HintOf();
    // The text before the line break lists the action keys. The camera hint is searched for in the
    // whole text.
    EXPECT_EQ(Hint.substr(0, Hint.find('\n')), "Tab hides these controls — a take keeps recording, a review keeps "
                                               "playing    V camera    U hide HUD    P play/pause    , . one frame    "
                                               "M marker");
    EXPECT_NE(Hint.find("hold Right Mouse Button to look, Mouse Wheel Axis FOV."), std::string::npos) << Hint;

    // The binding is changed in the live settings. The panel is then closed and opened again, so
    // the hint is read from one built after the change.
    UInputSettings& Settings = Scene.City.Mappings.Settings;
    Settings.RemoveActionMapping({"VertigyroReplayHideHud", EKeys::U});
    Settings.AddActionMapping({"VertigyroReplayHideHud", EKeys::K});
    Scene.City.Controller->CloseReplayPanel();
    Scene.City.Controller->OpenReplayPanel();
    EXPECT_NE(HintOf().find("    K hide HUD    "), std::string::npos) << HintOf();
}

TEST(SVertigyroReplayPanelWithoutReplay, AnInertPanelShowsItsFallbacksAndHandlesClicks)
{
    FSlateApplication::Create();
    {
        // The inner block releases the panel before Slate is shut down.
        bool bClosed = false;
        const auto Panel = SNew(SVertigyroReplayPanel).OnCloseRequested_Lambda([&bClosed] { bClosed = true; });
        EXPECT_EQ(Panel->GetStateText().ToString(), "");
        EXPECT_EQ(Panel->GetTimeText().ToString(), "");
        EXPECT_EQ(Panel->GetSpeedText().ToString(), "1.00x");
        // These are two separate fallbacks. On the live scale, speed 1.0 would sit at about 0.62
        // and not at 0.5.
        EXPECT_FLOAT_EQ(Panel->GetSpeedSliderValue(), 0.5f);
        EXPECT_EQ(Panel->GetPlayPauseText().ToString(), "▶");
        EXPECT_EQ(Panel->GetSmoothText().ToString(), "SMOOTH: OFF");
        EXPECT_EQ(Panel->GetHudText().ToString(), "HUD: ON");
        EXPECT_EQ(Panel->GetCameraText().ToString(), "");
        EXPECT_EQ(Panel->GetClipsForCityText().ToString(), "");
        EXPECT_TRUE(Panel->OnCloseClicked().IsEventHandled());
        EXPECT_TRUE(Panel->OnResetClicked().IsEventHandled());
        EXPECT_TRUE(Panel->OnLoadClicked().IsEventHandled());
        // The click on CLOSE was handled, but with no replay to end the panel does not ask to be
        // closed.
        EXPECT_FALSE(bClosed);
        EXPECT_FALSE(Panel->IsClipListOpen());
        EXPECT_EQ(Panel->GetStatusLineText().ToString(), "");
    }
    FSlateApplication::Shutdown();
}

namespace
{
// Markers and log rows are told apart by these colours, so they have to equal the panel's own
// values exactly.
const FLinearColor DecisionColor(0.55f, 0.72f, 0.95f, 1.0f);
const FLinearColor MarkColor(0.42f, 0.92f, 0.48f, 1.0f);

FVertigyroReplayEvent MakeEvent(int32 Frame, EVertigyroReplayEventKind Kind, const std::string& Text = "")
{
    FVertigyroReplayEvent Event;
    Event.Frame = Frame;
    Event.Kind = static_cast<uint8>(Kind);
    Event.Text = Text;
    return Event;
}

// Collects the texts in the order the widget search finds them. The tests read rows by index, so
// they depend on that order.
std::vector<std::string> TextsUnder(const std::shared_ptr<SWidget>& Root)
{
    std::vector<std::string> Texts;
    for (const auto& Text : FindWidgetsOfType<STextBlock>(Root, "STextBlock"))
    {
        Texts.push_back(Text->GetText().ToString());
    }
    return Texts;
}

// The panel's lists over takes and clips the test puts in place.
class SVertigyroReplayPanelListsTest : public SVertigyroReplayPanelTest
{
protected:
    // A reviewed take of FrameCount frames holding Events, as an opened clip leaves it.
    void Review(int32 FrameCount, std::vector<FVertigyroReplayEvent> Events)
    {
        // The fields are set directly, without a real recording, so nobody has been told of the
        // change yet. NotifyChanged comes last, when clip and state fit together.
        Scene.Replay->Clip.FrameCount = FrameCount;
        Scene.Replay->Clip.Events = std::move(Events);
        Scene.Replay->State = EVertigyroReplayState::Reviewing;
        Scene.Replay->NotifyChanged();
    }
    int32 CountMarkers(const FLinearColor& Color) const
    {
        int32 Count = 0;
        for (const FVertigyroReplayTimelineMarker& Marker : Panel()->GetTimeline()->GetMarkers())
        {
            // The kind of an event is recognised here by its marker's colour.
            Count += Marker.Color == Color ? 1 : 0;
        }
        return Count;
    }
    // Saves the recorded take as a clip of this city under Name with Tracks tracks and Events events.
    void SaveClip(const std::string& Name, int32 Frames, int32 Tracks, int32 Events)
    {
        FVertigyroReplayClip& Clip = Scene.Replay->Clip;
        Clip.Reset();
        Clip.FrameCount = Frames;
        // The rising count adds at least one tick per clip, so a later clip has a later time even
        // if the clock has not moved between two saves. The newest-first order of the list depends
        // on this.
        Clip.RecordedAt = FDateTime(FDateTime::UtcNow().GetTicks() + static_cast<int64>(++SavedClips));
        for (int32 Track = 0; Track < Tracks; ++Track)
        {
            FVertigyroReplayTrack& Made = Clip.Tracks.emplace_back();
            Made.Id = Track + 1;
            // Frames are counted from 0, so a track over a clip of 1306 frames ends at frame 1305.
            Made.LastFrame = Frames - 1;
            Made.Keys.emplace_back();
        }
        for (int32 Event = 0; Event < Events; ++Event)
        {
            Clip.Events.push_back(MakeEvent(Event, EVertigyroReplayEventKind::Decision, "walks"));
        }
        std::string Error;
        ASSERT_TRUE(Scene.Replay->SaveClip(Name, Error)) << Error;
        // Drops the take once it is on disk, so the next step starts without it.
        Scene.Replay->DiscardTake();
    }
    std::vector<std::shared_ptr<SButton>> ClipButtons() const
    {
        // Each clip row has two buttons, first open and then delete. Index 0 opens the first row,
        // 1 deletes it, and 4 opens the third.
        return FindWidgetsOfType<SButton>(Panel()->GetClipListBox(), "SButton");
    }
    int64 SavedClips = 0;
};
} // namespace

TEST_F(SVertigyroReplayPanelListsTest, FrequentEventsAreThinnedToFourHundredMarkersWhileMissionsAndMarksAllShow)
{
    const struct
    {
        int32 Decisions;
        int32 DecisionMarkers;
    } Cases[] = {{1000, 334}, {400, 400}, {401, 201}, {1, 1}};
    // Every n-th decision is marked, with n being the count divided by 400 and rounded up. 1000
    // decisions give a step of 3 and 334 markers, 400 give a step of 1 and all 400, and 401
    // already give a step of 2 and 201 markers.
    for (const auto& Case : Cases)
    {
        std::vector<FVertigyroReplayEvent> Events;
        for (int32 Index = 0; Index < Case.Decisions; ++Index)
        {
            Events.push_back(MakeEvent(Index, EVertigyroReplayEventKind::Decision));
            // Sounds pass every cap in recording and must not crowd the bar.
            Events.push_back(MakeEvent(Index, EVertigyroReplayEventKind::Sound));
        }
        for (const int32 Frame : {5, 500, 900})
        {
            Events.push_back(MakeEvent(Frame, EVertigyroReplayEventKind::Mark, "here"));
        }
        // The additional 1000 frames keep the mark at frame 900 inside the take, even in the case
        // with a single decision.
        Review(Case.Decisions + 1000, std::move(Events));
        EXPECT_EQ(CountMarkers(DecisionColor), Case.DecisionMarkers) << Case.Decisions;
        EXPECT_EQ(CountMarkers(MarkColor), 3) << Case.Decisions;
        // Decisions and the three marks make up the whole total, so the sounds have added no
        // marker.
        EXPECT_EQ(Panel()->GetTimeline()->GetMarkers().size(), static_cast<std::size_t>(Case.DecisionMarkers + 3));
    }
    // Of 1,000 decisions at frames 0..999 the 1st, 4th, 7th ... are marked.
    std::vector<FVertigyroReplayEvent> Events;
    for (int32 Index = 0; Index < 1000; ++Index)
    {
        Events.push_back(MakeEvent(Index, EVertigyroReplayEventKind::Decision));
    }
    Review(1000, std::move(Events));
    const auto& Markers = Panel()->GetTimeline()->GetMarkers();
    ASSERT_EQ(Markers.size(), 334u);
    // The second marker is the decision at frame 3. At 20 frames a second that is 0.15 seconds,
    // and the last one, at frame 999, is at 49.95.
    EXPECT_FLOAT_EQ(Markers[1].Time, 0.15f);
    EXPECT_FLOAT_EQ(Markers.back().Time, 49.95f);

    Scene.Replay->DiscardTake();
    EXPECT_TRUE(Panel()->GetTimeline()->GetMarkers().empty()) << "an emptied take clears the bar";
}

TEST_F(SVertigyroReplayPanelListsTest, TheLogReadsTheEightNewestEventsUpToThePlayheadInTheirColours)
{
    std::vector<FVertigyroReplayEvent> Events = {MakeEvent(0, EVertigyroReplayEventKind::Mark, "Lap"),
                                                 MakeEvent(0, EVertigyroReplayEventKind::Mission, "Fire out")};
    // The events lie 100 frames or 5 seconds apart, so event 6 is at 30 seconds and event 12 at
    // one minute. The SoundOff events between them must not take up rows.
    for (int32 Index = 1; Index <= 12; ++Index)
    {
        Events.push_back(MakeEvent(Index * 100, EVertigyroReplayEventKind::Event, "event " + std::to_string(Index)));
        Events.push_back(MakeEvent(Index * 100, EVertigyroReplayEventKind::SoundOff));
    }
    Events.push_back(MakeEvent(1305, EVertigyroReplayEventKind::Decision, "walks to {0} %s"));
    Review(2000, std::move(Events));
    // This is exactly frame 1305 at 20 frames a second, so the decision there just counts as
    // reached.
    Scene.Replay->PlayheadSeconds = 65.25f;
    // The log follows the notifications, not the playhead itself.
    EXPECT_EQ(TextsUnder(Panel()->GetEventLogScroll()).size(), 2u);
    Scene.Replay->NotifyChanged();
    const std::vector<std::string> Rows = TextsUnder(Panel()->GetEventLogScroll());
    // The decision and events 12 down to 6 fill the eight rows, and the older entries drop out.
    ASSERT_EQ(Rows.size(), 8u);
    EXPECT_EQ(Rows[0], "1:05.25  DECISION  walks to {0} %s") << "file texts are arguments, never the pattern";
    EXPECT_EQ(Rows[1], "1:00.00  EVENT     event 12");
    EXPECT_EQ(Rows[7], "0:30.00  EVENT     event 6");
    const auto Blocks = FindWidgetsOfType<STextBlock>(Panel()->GetEventLogScroll(), "STextBlock");
    EXPECT_EQ(Blocks[0]->GetColorAndOpacity().GetSpecifiedColor(), DecisionColor);
    EXPECT_EQ(Blocks[0]->GetFont().Size, 9.0f);

    // At the start just the two events of frame 0 are left. Of events on the same frame, the one
    // added later is listed first, so the mission comes before the mark.
    Scene.Replay->GoToStart();
    EXPECT_EQ(TextsUnder(Panel()->GetEventLogScroll()),
              (std::vector<std::string>{"0:00.00  MISSION   Fire out", "0:00.00  MARK      Lap"}));
    EXPECT_EQ(FindWidgetsOfType<STextBlock>(Panel()->GetEventLogScroll(), "STextBlock")[0]
                  ->GetColorAndOpacity()
                  .GetSpecifiedColor(),
              FLinearColor(0.98f, 0.62f, 0.16f, 1.0f));
}

TEST_F(SVertigyroReplayPanelListsTest, AnEmptyTakeShowsTheWrappedNoEventsTextAndNoMarkers)
{
    const auto Blocks = FindWidgetsOfType<STextBlock>(Panel()->GetEventLogScroll(), "STextBlock");
    ASSERT_EQ(Blocks.size(), 1u);
    EXPECT_EQ(Blocks[0]->GetText().ToString(),
              "Nothing recorded yet. Press REC and play; every decision the city's people make is logged here.");
    EXPECT_EQ(Blocks[0]->GetFont().Size, 10.0f);
    EXPECT_TRUE(Panel()->GetTimeline()->GetMarkers().empty());

    // On a narrow strip the text wraps to the log's width (the second paint wraps at the width the
    // first laid out).
    const auto OneLine = SNew(STextBlock).Text(FText::FromString("Nothing")).Font(Blocks[0]->GetFont());
    // The prepass measures the text on a single line in the same font, as a yardstick for the
    // wrapped height.
    OneLine->SlatePrepass(1.0f);
    FSlateWindowElementList List;
    for (int32 Paint = 0; Paint < 2; ++Paint)
    {
        List.Reset(FVector2D(420.0, 720.0));
        FSlateApplication::PaintWidget(Panel(), FVector2D(420.0, 720.0), 1.0f, List);
    }
    const FVector2D Shown = Blocks[0]->GetCachedGeometry().GetLocalSize();
    EXPECT_LE(Shown.X, 420.0);
    // More than one and a half times the height of a single line means that the text takes at
    // least two lines.
    EXPECT_GT(Shown.Y, 1.5 * OneLine->GetDesiredSize().Y);
}

TEST_F(SVertigyroReplayPanelListsTest, LoadListsTheCitysClipsNewestFirstToOpenOrDelete)
{
    // The length counts the steps between frames: 1306 frames have 1305 steps of 0.05 seconds,
    // which is 1:05.25, and 21 frames give one second. The 1234 tracks are listed as "1,234
    // actors".
    SaveClip("Harbour run", 1306, 1234, 5);
    SaveClip("Bridge", 21, 2, 0);
    Scene.Click(Button("LOAD"));
    ASSERT_TRUE(Panel()->IsClipListOpen());
    EXPECT_EQ(TextsUnder(Panel()->GetClipListBox()),
              (std::vector<std::string>{"Bridge   —   0:01.00   —   2 actors, 0 events", "✕",
                                        "Harbour run   —   1:05.25   —   1,234 actors, 5 events", "✕"}));

    // Saving with the list open shows the new clip at once.
    Scene.Record(10);
    Scene.Replay->StopRecording();
    Panel()->GetClipNameBox()->SetText(FText::FromString("Third"));
    Scene.Click(Button("SAVE"));
    // Three clips with two texts each, the description and the delete sign.
    EXPECT_EQ(TextsUnder(Panel()->GetClipListBox()).size(), 6u);
    EXPECT_EQ(TextsUnder(Panel()->GetClipListBox())[0].rfind("Third   —   ", 0), 0u);

    // Opening a clip closes the list and fills the name box.
    Scene.Frame();
    // The rows are now Third, Bridge and Harbour run, so index 4 is the open button of the last
    // one. The frame before this gives the rebuilt rows a place to be clicked.
    Scene.Click(ClipButtons()[4]);
    EXPECT_EQ(Status(), "Loaded “Harbour run”.");
    EXPECT_FALSE(Panel()->IsClipListOpen());
    EXPECT_EQ(Panel()->GetClipNameBox()->GetText().ToString(), "Harbour run");
    EXPECT_EQ(Scene.Replay->GetState(), EVertigyroReplayState::Reviewing);
    EXPECT_EQ(Panel()->GetClipListVisibility(), EVisibility::Collapsed);
}

TEST_F(SVertigyroReplayPanelListsTest, FailedOpensKeepTheListAndDeletesRebuildItUntilNoClipIsLeft)
{
    SaveClip("Harbour run", 40, 1, 1);
    Scene.Click(Button("LOAD"));
    Scene.Frame();
    std::vector<FVertigyroReplayClipInfo> Clips;
    Scene.Replay->ListClips(Clips);
    ASSERT_EQ(Clips.size(), 1u);
    // FileName comes without an extension, so the folder of the city, the name and the extension
    // are put together here.
    const std::string Path =
        UVertigyroReplaySubsystem::GetClipFolder(Scene.Replay->CityKey) + "/" + Clips[0].FileName + ".vgreplay";

    // The file goes behind the list's back: the row stays, and opening it fails in the status.
    ASSERT_EQ(std::rename(Path.c_str(), Scene.Folder.File("Moved.vgreplay").c_str()), 0);
    // Holding the button keeps it alive, so a rebuilt list could not place a new button at the
    // same address and pass the comparison below.
    const std::shared_ptr<SButton> Row = ClipButtons()[0];
    Scene.Click(Row);
    EXPECT_EQ(Status(), "That clip could not be opened.");
    EXPECT_TRUE(Panel()->IsClipListOpen());
    EXPECT_EQ(ClipButtons()[0], Row) << "the list is not rebuilt";

    // Deleting it now fails, shows why and rebuilds the list from what is on disk.
    Scene.Click(ClipButtons()[1]);
    EXPECT_EQ(Status(), "That clip could not be deleted.");
    // The failed delete still refreshes the list, and the row disappears because its file is no
    // longer in the folder.
    EXPECT_EQ(TextsUnder(Panel()->GetClipListBox()), (std::vector<std::string>{"No clips saved in this city yet."}));

    ASSERT_EQ(std::rename(Scene.Folder.File("Moved.vgreplay").c_str(), Path.c_str()), 0);
    // The list has stayed open since the first LOAD, so this click closes it, although the file is
    // back in place.
    Scene.Click(Button("LOAD"));
    EXPECT_FALSE(Panel()->IsClipListOpen()) << "LOAD closes the list";
    EXPECT_EQ(TextsUnder(Panel()->GetClipListBox()).size(), 1u) << "closing does not rebuild";
    Scene.Click(Button("LOAD"));
    Scene.Frame();
    // Opening the list reads the folder again and finds the returned clip, with its open and
    // delete buttons.
    ASSERT_EQ(ClipButtons().size(), 2u);
    Scene.Click(ClipButtons()[1]);
    EXPECT_EQ(Status(), "Clip deleted.");
    EXPECT_EQ(TextsUnder(Panel()->GetClipListBox()), (std::vector<std::string>{"No clips saved in this city yet."}));
}
