/*
 * Checks what becomes of a mission message once it reaches PostMessage: a coloured line in the
 * on-screen log, a line in the career log and an event for the replay hook. The screen log is a
 * short list, newest first, which AgeMessageLog counts down and RemoveLogEntriesWithText prunes,
 * and its overlay has to mirror that list line for line. The tests build messages with
 * MakeMessage, drive time by hand and compare the entries, the widgets and the recorded events.
 * The hook and its buffer are global, so a scope object installs and removes them around a test.
 */
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/SViewport.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "World/Viewport/GameViewportClient.h"

#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Scopes/GameViewportScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr int32 PointsCode = 931; // "Fire Doused!"

// Compared exactly with the colours the actor assigns, so a change to its palette has to be made
// here too.
const FLinearColor Red(1.0f, 0.38f, 0.32f, 1.0f);
const FLinearColor Green(0.55f, 1.0f, 0.55f, 1.0f);
const FLinearColor Gold(1.0f, 0.86f, 0.34f, 1.0f);
const FLinearColor Blue(0.65f, 0.9f, 1.0f, 1.0f);

// The fixed fields show up in expected texts: id 7 gives "Mission #7" for an unnamed event, and
// the BuildingFire flag gives "Fire" in the career log. For an ended mission Value is the points
// and Value2 the cash; points and cash messages put their amount in Value.
FVertigyroMissionMessage MakeMessage(int32 Kind, const char* Name, int32 Value = 0, int32 Value2 = 0)
{
    FVertigyroMissionMessage Message;
    Message.Kind = Kind;
    Message.EventId = 7;
    Message.Code = PointsCode;
    Message.Value = Value;
    Message.Value2 = Value2;
    Message.EventFlags = EVertigyroMissionEventType::BuildingFire;
    Message.EventName = Name;
    return Message;
}

// Keeps the order of MessageLogEntries, so the first string is the newest line.
std::vector<std::string> Texts(const AVertigyroMissionSystemActor& Missions)
{
    std::vector<std::string> Result;
    for (const FVertigyroMessageLogEntry& Entry : Missions.MessageLogEntries)
    {
        Result.push_back(Entry.Text);
    }
    return Result;
}

// What a recording take would have received.
std::vector<FVertigyroReplayEventInput> GRecorded;
void RecordEvent(const FVertigyroReplayEventInput& Input)
{
    GRecorded.push_back(Input);
}
// Empties the buffer before installing the hook, and removes the hook in the destructor, so it
// goes even when a failed assertion leaves the test early. The destructor sets null instead of
// restoring an earlier hook, so these scopes must not be nested.
struct FRecordingHookScope
{
    FRecordingHookScope()
    {
        GRecorded.clear();
        SetReplayEventHook(&RecordEvent);
    }
    ~FRecordingHookScope() { SetReplayEventHook(nullptr); }
};

// Null means either that the viewport widget has no content or that the widget is not in it. The
// returned slot belongs to the overlay, so do not use it after the widget has been taken out.
const FOverlaySlot* FindViewportSlot(const FGameViewportScope& Viewport, const std::shared_ptr<SWidget>& Widget)
{
    const auto Overlay =
        std::static_pointer_cast<SOverlay>(Viewport.GetViewport()->GetGameViewportWidget()->GetContent());
    return Overlay ? Overlay->FindSlot(Widget) : nullptr;
}
} // namespace

TEST(VertigyroMissionMessageLog, FormatsEachKindInItsColour)
{
    struct FCase
    {
        FVertigyroMissionMessage Message;
        const char* Text;
        FLinearColor Colour;
    };
    FVertigyroMissionMessage Unnamed = MakeMessage(EVertigyroMissionMessageKind::Started, "");
    // Amounts carry an explicit sign, and zero counts as positive. An ended mission takes its
    // colour from the points alone: -50 points with +200 cash is red, while 0 points with -5 cash
    // is green. Cash has gold for a gain but shares red for a loss. A charge and the unknown kind
    // 42 produce no line and leave white.
    const FCase Cases[] = {
        {MakeMessage(EVertigyroMissionMessageKind::Started, "Tower Fire"), "Mission started: Tower Fire", Blue},
        {Unnamed, "Mission started: Mission #7", Blue},
        {MakeMessage(EVertigyroMissionMessageKind::Ended, "Tower Fire", -50, 200),
         "Mission ended: Tower Fire (-50 points, +200 cash)", Red},
        {MakeMessage(EVertigyroMissionMessageKind::Ended, "Tower Fire", 0, -5),
         "Mission ended: Tower Fire (+0 points, -5 cash)", Green},
        {MakeMessage(EVertigyroMissionMessageKind::Points, "Tower Fire", 25), "Fire Doused!: +25 points (Tower Fire)",
         Green},
        {MakeMessage(EVertigyroMissionMessageKind::Points, "Tower Fire", -3), "Fire Doused!: -3 points (Tower Fire)",
         Red},
        {MakeMessage(EVertigyroMissionMessageKind::Cash, "Tower Fire", 40), "Fire Doused!: +40 cash (Tower Fire)",
         Gold},
        {MakeMessage(EVertigyroMissionMessageKind::Cash, "Tower Fire", -40), "Fire Doused!: -40 cash (Tower Fire)",
         Red},
        // A name from a save is never taken for a pattern.
        {MakeMessage(EVertigyroMissionMessageKind::Started, "%s%n%d"), "Mission started: %s%n%d", Blue},
        {MakeMessage(EVertigyroMissionMessageKind::Charge, "Tower Fire", 10), "", FLinearColor::White},
        {MakeMessage(42, "Tower Fire", 10), "", FLinearColor::White},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        // Starts fully transparent, which matches none of the expected colours, so a kind that
        // fails to set the colour is noticed.
        FLinearColor Colour(0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(AVertigyroMissionSystemActor::FormatMissionMessage(Case.Message, Colour), Case.Text);
        EXPECT_EQ(Colour, Case.Colour);
    }
}

TEST(VertigyroMissionMessageLog, KeepsTheNewestSixAndARepeatInItsPlace)
{
    FMissionSystemCity Test;
    Test.BeginPlay();
    AVertigyroMissionSystemActor* const Missions = Test.Missions;
    // One more than the log holds: the seventh post pushes out Event 1.
    for (int32 Index = 1; Index <= 7; ++Index)
    {
        Missions->PostMessage(
            MakeMessage(EVertigyroMissionMessageKind::Started, ("Event " + std::to_string(Index)).c_str()));
    }
    const std::vector<std::string> Newest = {"Mission started: Event 7", "Mission started: Event 6",
                                             "Mission started: Event 5", "Mission started: Event 4",
                                             "Mission started: Event 3", "Mission started: Event 2"};
    EXPECT_EQ(Texts(*Missions), Newest);

    // Lines live 8 seconds, so the untouched ones have 3 left after this. The repeat of Event 4,
    // fourth from the top at index 3, must go back to 8 without moving and without taking over the
    // capitals of the new text.
    Missions->AgeMessageLog(5.0f);
    // Letter case aside, the same line: it takes the new colour and a fresh lifetime where it stands.
    Missions->AddMessageLogEntry("MISSION STARTED: EVENT 4", Red, true);
    EXPECT_EQ(Texts(*Missions), Newest);
    const FVertigyroMessageLogEntry& Repeated = Missions->MessageLogEntries.at(3);
    EXPECT_EQ(Repeated.Colour, Red);
    EXPECT_FLOAT_EQ(Repeated.RemainingSeconds, 8.0f);
    EXPECT_FLOAT_EQ(Missions->MessageLogEntries.at(0).RemainingSeconds, 3.0f);
}

TEST(VertigyroMissionMessageLog, LinesExpireWhileTheKeptOnesStayUntilRemovedByText)
{
    FMissionSystemCity Test;
    Test.BeginPlay();
    AVertigyroMissionSystemActor* const Missions = Test.Missions;
    Missions->AddMessageLogEntry("Kept", Green, false);
    Missions->AddMessageLogEntry("Brief", Green, true);
    // A negative step would lengthen lives, infinity would end them all at once, and NaN would
    // spoil the countdown for good, so such steps have to be ignored.
    for (const float Bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        Missions->AgeMessageLog(Bad);
    }
    EXPECT_FLOAT_EQ(Missions->MessageLogEntries.at(0).RemainingSeconds, 8.0f) << "a bad frame time ages nothing";
    // 8 - 7.5 leaves 0.5, and the next step brings it to zero. These values are exact in binary,
    // so the test really hits the boundary and not a rounding remainder.
    Missions->AgeMessageLog(7.5f);
    EXPECT_EQ(Texts(*Missions), (std::vector<std::string>{"Brief", "Kept"}));
    Missions->AgeMessageLog(0.5f);
    EXPECT_EQ(Texts(*Missions), std::vector<std::string>{"Kept"}) << "gone at exactly 0 s";
    // The false passed for "Kept" exempts it from ageing, so no amount of time removes it.
    Missions->AgeMessageLog(100.0f);
    EXPECT_EQ(Texts(*Missions), std::vector<std::string>{"Kept"});
    Missions->AddMessageLogEntry("", Green, false);
    Missions->RemoveLogEntriesWithText("");
    // Matching by text ignores letter case here too, just as it does when a repeated line is
    // added.
    Missions->RemoveLogEntriesWithText("kePT");
    EXPECT_TRUE(Missions->MessageLogEntries.empty());
}

TEST(VertigyroMissionMessageLog, CareerLinesNameTheMissionTypeWhenTheEventHasNoName)
{
    FMissionSystemCity Test;
    Test.BeginPlay();
    UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(Test.World.GameInstance);
    ASSERT_NE(Career, nullptr);
    // Lets one second of play pass, four steps of 0.25, so the time stamps are compared with a
    // value that differs from a default of zero.
    Test.Tick(4, 0.25f);
    const float Elapsed = Test.Missions->ElapsedSeconds;
    ASSERT_GT(Elapsed, 0.0f);
    // Both logs are emptied after the ticks, so the counts below cover nothing but the five posts
    // that follow.
    Career->LogEntries.clear();
    Test.Missions->MessageLogEntries.clear();

    Test.Missions->PostMessage(MakeMessage(EVertigyroMissionMessageKind::Started, ""));
    Test.Missions->PostMessage(MakeMessage(EVertigyroMissionMessageKind::Ended, "Tower Fire", -50, 200));
    Test.Missions->PostMessage(MakeMessage(EVertigyroMissionMessageKind::Points, "%s Tower", 25));
    Test.Missions->PostMessage(MakeMessage(EVertigyroMissionMessageKind::Cash, "Tower Fire", -40));
    Test.Missions->PostMessage(MakeMessage(EVertigyroMissionMessageKind::Charge, "Tower Fire", 10));

    struct FLine
    {
        EVertigyroCareerLogKind Kind;
        const char* Text;
    };
    // The career wording differs from the screen's: gains have no plus sign, and an unnamed event
    // goes by its type, "Fire", where the screen shows its number. The "%s" in a name must come
    // through unchanged.
    const FLine Expected[] = {
        {EVertigyroCareerLogKind::MissionStarted, "Fire: Started Delayed"},
        {EVertigyroCareerLogKind::MissionEnded, "Tower Fire: Ended, Award: -50 Points, 200 Bucks"},
        {EVertigyroCareerLogKind::PointsAward, "%s Tower: Fire Doused! 25 Points"},
        {EVertigyroCareerLogKind::CashAward, "Tower Fire: Fire Doused! -40 Bucks"},
    };
    // Has to stop the test on a mismatch, because the loop indexes the log by the length of
    // Expected.
    ASSERT_EQ(Career->LogEntries.size(), std::size(Expected)) << "a charge writes no line";
    for (size_t Index = 0; Index < std::size(Expected); ++Index)
    {
        const FVertigyroCareerLogEntry& Entry = Career->LogEntries[Index];
        EXPECT_EQ(Entry.Text, Expected[Index].Text);
        EXPECT_EQ(Entry.Kind, Expected[Index].Kind);
        EXPECT_EQ(Entry.TypeMask, EVertigyroMissionEventType::BuildingFire);
        EXPECT_FLOAT_EQ(Entry.SessionSeconds, Elapsed);
    }
    EXPECT_EQ(Test.Missions->MessageLogEntries.size(), 4u) << "nor a screen line";
    // The screen log is newest first, so the message posted first sits at the back, whereas the
    // career log above reads oldest first.
    EXPECT_EQ(Test.Missions->MessageLogEntries.back().Text, "Mission started: Mission #7");
}

TEST(VertigyroMissionMessageLog, ARecordingTakeGetsEveryLineEvenWithTheLogOff)
{
    FMissionSystemCity Test;
    Test.BeginPlay();
    Test.Missions->bShowMissionMessageLog = false;
    // Installed after play has begun, so nothing sent during start-up lands in the buffer.
    const FRecordingHookScope Hook;
    Test.Missions->PostMessage(MakeMessage(EVertigyroMissionMessageKind::Started, "Tower Fire"));
    Test.Missions->PostMessage(MakeMessage(EVertigyroMissionMessageKind::Charge, "Tower Fire", 10));
    Test.Missions->PostMessage(MakeMessage(EVertigyroMissionMessageKind::Cash, "Tower Fire", 40));

    EXPECT_TRUE(Test.Missions->MessageLogEntries.empty());
    // Three messages but two events: the charge has no text and is not sent, while switching off
    // the screen log does not hold back the other two.
    ASSERT_EQ(GRecorded.size(), 2u);
    EXPECT_EQ(GRecorded[0].Kind, EVertigyroReplayEventKindValue::Mission);
    EXPECT_EQ(GRecorded[0].Text, std::optional<std::string>("Mission started: Tower Fire"));
    EXPECT_EQ(GRecorded[0].Source, Test.Missions);
    EXPECT_EQ(GRecorded[1].Text, std::optional<std::string>("Fire Doused!: +40 cash (Tower Fire)"));
}

TEST(VertigyroMissionMessageLog, TheOverlayShowsOnlyWithLinesAndLeavesWithTheActor)
{
    // Declared ahead of the city so that it is destroyed after it; the actor adds its overlay to
    // this viewport and takes it out again.
    const FGameViewportScope Viewport;
    FMissionSystemCity Test;
    Test.BeginPlay();
    const std::shared_ptr<SBox> Overlay = Test.Missions->GetMessageLogOverlay();
    ASSERT_NE(Overlay, nullptr);
    const FOverlaySlot* const Slot = FindViewportSlot(Viewport, Overlay);
    ASSERT_NE(Slot, nullptr);
    EXPECT_EQ(Slot->ZOrder, 20);
    EXPECT_EQ(Overlay->GetVisibility(), EVisibility::Collapsed);

    // Line for line the entries, through pushes, repeats, drops at the end and expiries.
    AVertigyroMissionSystemActor* const Missions = Test.Missions;
    Missions->AddMessageLogEntry("Kept", Gold, false);
    for (int32 Index = 1; Index <= 7; ++Index)
    {
        Missions->PostMessage(
            MakeMessage(EVertigyroMissionMessageKind::Started, ("Event " + std::to_string(Index)).c_str()));
        // One second after each post staggers the lives: when the loop ends, Event 7 has 7 seconds
        // left, Event 6 has 6, and so on down to 2 for Event 2. Event 1 has already been dropped
        // by the limit of six.
        Missions->AgeMessageLog(1.0f);
    }
    Missions->AddMessageLogEntry("Mission started: Event 4", Red, true);
    // The repeat has put Event 4 back to 8 seconds. This step removes Event 2 and leaves Event 7
    // with 4.5, Event 6 with 3.5, Event 5 with 2.5, Event 4 with 5.5 and Event 3 with 0.5.
    Missions->AgeMessageLog(2.5f);
    // "Kept" was pushed off the end by the sixth event; it comes back on top.
    Missions->AddMessageLogEntry("Kept", Gold, false);
    // Three more seconds finish Events 5 and 3. Event 4 outlives the younger Event 5 only because
    // of its repeat, so the list loses lines from its middle, which the widgets must follow.
    Missions->AgeMessageLog(3.0f);
    ASSERT_EQ(Texts(*Missions), (std::vector<std::string>{"Kept", "Mission started: Event 7",
                                                          "Mission started: Event 6", "Mission started: Event 4"}));
    const std::shared_ptr<SVerticalBox> Lines = Missions->GetMessageLogLines();
    ASSERT_EQ(Lines->NumSlots(), 4);
    // Comparing text and colour at each index catches a widget removed from the wrong place, which
    // the slot count alone would miss.
    for (int32 Index = 0; Index < 4; ++Index)
    {
        const auto Line = std::static_pointer_cast<STextBlock>(Lines->GetSlot(Index).GetWidget());
        const FVertigyroMessageLogEntry& Entry = Missions->MessageLogEntries[static_cast<size_t>(Index)];
        EXPECT_EQ(Line->GetText().ToString(), Entry.Text);
        EXPECT_EQ(Line->GetColorAndOpacity().GetSpecifiedColor(), Entry.Colour);
    }
    EXPECT_EQ(Overlay->GetVisibility(), EVisibility::HitTestInvisible);
    Missions->RemoveLogEntriesWithText("kept");
    // "Kept" has to be removed by name first, because ageing alone would never empty the log.
    // Eight seconds then finish whatever else is left.
    Missions->AgeMessageLog(8.0f);
    EXPECT_EQ(Lines->NumSlots(), 0);
    EXPECT_EQ(Overlay->GetVisibility(), EVisibility::Collapsed);

    Test.Missions->PostMessage(MakeMessage(EVertigyroMissionMessageKind::Started, "Tower Fire"));
    EXPECT_EQ(Overlay->GetVisibility(), EVisibility::HitTestInvisible);
    // As with the markers, true hides the overlay. A line posted meanwhile is still stored, and
    // false shows the log at once, with no further post or ageing needed.
    Test.Missions->SetOverlaysVisible(true);
    EXPECT_EQ(Overlay->GetVisibility(), EVisibility::Collapsed);
    Test.Missions->PostMessage(MakeMessage(EVertigyroMissionMessageKind::Started, "Second Fire"));
    EXPECT_EQ(Overlay->GetVisibility(), EVisibility::Collapsed) << "a review keeps it hidden";
    Test.Missions->SetOverlaysVisible(false);
    EXPECT_EQ(Overlay->GetVisibility(), EVisibility::HitTestInvisible);
    // Neither of the two lines has aged since it was posted, so exactly 8 seconds ends both and
    // the empty log folds away.
    Test.Missions->AgeMessageLog(8.0f);
    EXPECT_EQ(Overlay->GetVisibility(), EVisibility::Collapsed);

    Test.Missions->Destroy();
    // The local shared pointer still holds the widget, so the lookup tests that it left the
    // viewport, not that it ceased to exist.
    EXPECT_EQ(FindViewportSlot(Viewport, Overlay), nullptr);
    EXPECT_EQ(Test.Missions->GetMessageLogOverlay(), nullptr);
}
