/*
 * Checks the replay timeline bar by painting it into an element list and by feeding it pointer
 * input. The paint tests turn the draw elements into plain boxes and compare their order,
 * position, size and layer with worked values. The input tests record the scrub delegates in one
 * shared log, so the order between begin, scrub and end is tested along with the times. Input
 * reaches the widget either through the fixture's simulated mouse, where capture is granted, or by
 * calling its handlers directly, where the returned reply is dropped and no capture follows.
 */
#include "Engine/Slate/SlateApplicationFixture.h"
#include "Engine/Slate/SlateTestHelpers.h"

#include "UI/SVertigyroReplayPanel.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{
// One draw element reduced to what the tests compare. Position is the top-left corner after the
// element's transform, while Size stays in local units; the two agree because painting here uses
// scale 1.
struct FPaintedBox
{
    int32 Layer;
    FVector2D Position;
    FVector2D Size;
    FLinearColor Tint;
};

// Keeps the order of the draw elements, which the tests rely on when they index boxes by number.
std::vector<FPaintedBox> BoxesOf(const FSlateWindowElementList& List)
{
    std::vector<FPaintedBox> Boxes;
    for (const FSlateDrawElement& Element : List.GetDrawElements())
    {
        Boxes.push_back(
            {Element.Layer, Element.Transform.TransformPoint(FVector2D(0.0, 0.0)), Element.LocalSize, Element.Tint});
    }
    return Boxes;
}

// Not zero, so a widget that ignored the layer it was given and started from 0 would fail the
// layer checks.
constexpr int32 FirstLayer = 7;

// Painted from a known layer, so the layers the bar takes can be counted.
int32 PaintTimeline(const std::shared_ptr<SWidget>& Timeline, const FVector2D& Size, FSlateWindowElementList& List)
{
    // Clears the list, so the boxes read back come from this paint alone.
    List.Reset(Size);
    // Slate computes desired sizes in the prepass, so it runs before the paint as it would in a
    // real frame.
    Timeline->SlatePrepass(1.0f);
    const FSlateRect Window(0.0f, 0.0f, static_cast<float>(Size.X), static_cast<float>(Size.Y));
    return Timeline->Paint(FPaintArgs(), FGeometry::MakeRoot(Size, 1.0f), Window, List, FirstLayer, FWidgetStyle(),
                           true);
}

FPointerEvent MakePointer(const FVector2D& Position, const FKey& Button)
{
    // The current and last positions are the same, so the event carries no cursor movement. The
    // button counts both as held and as the one that caused the event.
    return FPointerEvent(0, Position, Position, {Button}, Button, 0.0f, FModifierKeysState());
}

const FLinearColor Red(1.0f, 0.0f, 0.0f, 1.0f);
} // namespace

class SVertigyroReplayTimelineTest : public SlateApplicationFixture
{
protected:
    std::shared_ptr<SVertigyroReplayTimeline> MakeTimeline(float Duration, float Playhead, float Height = 26.0f)
    {
        // The delegates capture the fixture, so the timeline must not call them after the fixture
        // is gone.
        return SNew(SVertigyroReplayTimeline)
            .Duration_Lambda([this, Duration] { return DurationOverride.value_or(Duration); })
            .Playhead(Playhead)
            .Height(Height)
            .OnScrub_Lambda([this](float Time) { Calls.push_back("scrub " + std::to_string(Time)); })
            .OnScrubBegin_Lambda([this] { Calls.push_back("begin"); })
            .OnScrubEnd_Lambda([this] { Calls.push_back("end"); });
    }
    std::optional<float> DurationOverride;
    // Shared by the three delegates. Times are logged through std::to_string, so expected entries
    // have to be built the same way to match.
    std::vector<std::string> Calls;
};

TEST_F(SVertigyroReplayTimelineTest, PaintsTheBarFillTicksPlayheadAndEdges)
{
    const auto Timeline = MakeTimeline(10.0f, 2.5f);
    // One marker lies inside the 10 second range, one before it and one after it. All three must
    // still give a tick.
    Timeline->SetMarkers({{5.0f, Red}, {-3.0f, Red}, {25.0f, Red}});
    FSlateWindowElementList List;
    EXPECT_EQ(PaintTimeline(Timeline, FVector2D(400.0, 26.0), List), FirstLayer + 5);
    const std::vector<FPaintedBox> Boxes = BoxesOf(List);
    // Background, fill, three ticks, playhead and two edges. It is an assert because the indexing
    // below, and the eight-entry Layers table, depend on this count.
    ASSERT_EQ(Boxes.size(), 8u);
    EXPECT_EQ(Boxes[0].Size, FVector2D(400.0, 26.0));
    EXPECT_EQ(Boxes[0].Tint, FLinearColor(0.06f, 0.07f, 0.10f, 0.95f));
    EXPECT_EQ(Boxes[1].Position, FVector2D(0.0, 0.0));
    // The fill ends at the playhead: 2.5 / 10 * 400 = 100.
    EXPECT_EQ(Boxes[1].Size, FVector2D(100.0, 26.0));
    EXPECT_EQ(Boxes[1].Tint, FLinearColor(0.18f, 0.38f, 0.68f, 0.85f));
    // A tick is 2 wide and centred on its time: 5 / 10 * 400 = 200, less 1 gives 199. Its height
    // is 0.4 * 26 = 10.4, and it stands on the bottom of the bar, so it starts at 26 - 10.4 =
    // 15.6.
    EXPECT_NEAR(Boxes[2].Position.X, 199.0, 1e-4);
    EXPECT_NEAR(Boxes[2].Position.Y, 15.6, 1e-4);
    EXPECT_NEAR(Boxes[2].Size.X, 2.0, 1e-9);
    EXPECT_NEAR(Boxes[2].Size.Y, 10.4, 1e-4);
    EXPECT_EQ(Boxes[2].Tint, Red);
    EXPECT_NEAR(Boxes[3].Position.X, -1.0, 1e-9) << "before the start, clamped onto the bar";
    EXPECT_NEAR(Boxes[4].Position.X, 399.0, 1e-9) << "past the end, clamped onto the bar";
    // Centred like the ticks, 100 - 1 = 99, but over the full height of the bar.
    EXPECT_EQ(Boxes[5].Position, FVector2D(99.0, 0.0));
    EXPECT_EQ(Boxes[5].Size, FVector2D(2.0, 26.0));
    EXPECT_EQ(Boxes[5].Tint, FLinearColor(0.98f, 0.82f, 0.28f, 1.0f));
    EXPECT_EQ(Boxes[6].Position, FVector2D(0.0, 0.0));
    EXPECT_EQ(Boxes[6].Size, FVector2D(400.0, 1.0));
    // The bottom edge is one unit high and lies inside the bar, hence 26 - 1 = 25.
    EXPECT_EQ(Boxes[7].Position, FVector2D(0.0, 25.0));
    EXPECT_EQ(Boxes[7].Tint, FLinearColor(0.35f, 0.39f, 0.46f, 1.0f));
    // Offsets from FirstLayer. The ticks share a layer and so do the edges, which is why eight
    // boxes take five layers.
    const int32 Layers[] = {0, 1, 2, 2, 2, 3, 4, 4};
    for (std::size_t Index = 0; Index < Boxes.size(); ++Index)
    {
        EXPECT_EQ(Boxes[Index].Layer - FirstLayer, Layers[Index]) << Index;
    }
}

TEST_F(SVertigyroReplayTimelineTest, EdgeCasesOfThePaint)
{
    struct FCase
    {
        const char* Name;
        float Duration;
        float Playhead;
        FVector2D Size;
        // Either 1 for the background alone, or 6: background, fill, one tick, playhead and two
        // edges. The fill is counted even when the playhead is at 0, so the tick stays at index 2
        // and the playhead at index 3.
        std::size_t ExpectedBoxes;
        // The playhead's left edge, the marker's y and height (when drawn).
        double PlayheadX;
        double MarkerY;
        double MarkerHeight;
    };
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // In the short bar 0.4 * 5 = 2 is raised to 4, so the tick starts at 5 - 4 = 1. In the
    // zero-width bar the playhead lands at 10 / 10 * 1 = 1, and its left edge at 0.
    const FCase Cases[] = {
        {"no duration: background only", 0.0f, 1.0f, FVector2D(400, 26), 1, 0, 0, 0},
        {"a negative duration too", -5.0f, 1.0f, FVector2D(400, 26), 1, 0, 0, 0},
        {"a NaN duration reads as none", NaN, 1.0f, FVector2D(400, 26), 1, 0, 0, 0},
        {"a short bar keeps 4-high ticks", 10.0f, 0.0f, FVector2D(400, 5), 6, -1.0, 1.0, 4.0},
        {"a playhead past the end sits at the right", 10.0f, 30.0f, FVector2D(400, 26), 6, 399.0, 15.6, 10.4},
        {"a NaN playhead reads as the start", 10.0f, NaN, FVector2D(400, 26), 6, -1.0, 15.6, 10.4},
        {"a zero-width bar counts as one unit", 10.0f, 10.0f, FVector2D(0, 26), 6, 0.0, 15.6, 10.4},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const auto Timeline = MakeTimeline(Case.Duration, Case.Playhead, static_cast<float>(Case.Size.Y));
        Timeline->SetMarkers({{5.0f, Red}});
        FSlateWindowElementList List;
        const int32 Next = PaintTimeline(Timeline, Case.Size, List);
        const std::vector<FPaintedBox> Boxes = BoxesOf(List);
        ASSERT_EQ(Boxes.size(), Case.ExpectedBoxes);
        EXPECT_EQ(Next, FirstLayer + (Case.ExpectedBoxes > 1 ? 5 : 1));
        for (const FPaintedBox& Box : Boxes)
        {
            // A NaN duration or playhead must not leak into the geometry of a box.
            EXPECT_FALSE(Box.Position.ContainsNaN() || Box.Size.ContainsNaN());
        }
        if (Case.ExpectedBoxes > 1)
        {
            EXPECT_NEAR(Boxes[2].Position.Y, Case.MarkerY, 1e-4);
            EXPECT_NEAR(Boxes[2].Size.Y, Case.MarkerHeight, 1e-4);
            EXPECT_NEAR(Boxes[3].Position.X, Case.PlayheadX, 1e-4);
        }
    }
}

TEST_F(SVertigyroReplayTimelineTest, MarkersAreTakenOverAndBrokenTimesLeftOut)
{
    const auto Timeline = MakeTimeline(10.0f, 0.0f);
    std::vector<FVertigyroReplayTimelineMarker> Markers = {{1.0f, Red},
                                                           {std::numeric_limits<float>::quiet_NaN(), Red},
                                                           {std::numeric_limits<float>::infinity(), Red},
                                                           {2.0f, FLinearColor(0, 1, 0, 1)}};
    Timeline->SetMarkers(std::move(Markers));
    // The NaN and infinite times are dropped and the rest keep their order, so the marker at 2
    // seconds moves from index 3 to index 1.
    ASSERT_EQ(Timeline->GetMarkers().size(), 2u);
    EXPECT_EQ(Timeline->GetMarkers()[1].Time, 2.0f);

    // Hands the widget a reference to its own array. A setter that cleared its storage before
    // reading the argument would lose both markers here.
    auto& Own = const_cast<std::vector<FVertigyroReplayTimelineMarker>&>(Timeline->GetMarkers());
    Timeline->SetMarkers(std::move(Own));
    EXPECT_EQ(Timeline->GetMarkers().size(), 2u) << "its own array is left alone";

    EXPECT_EQ(FVertigyroReplayTimelineMarker().Color, FLinearColor(1, 1, 1, 1));
    Timeline->SlatePrepass();
    EXPECT_EQ(Timeline->GetDesiredSize(), FVector2D(120.0, 26.0));
    EXPECT_FALSE(Timeline->SupportsKeyboardFocus());
}

TEST_F(SVertigyroReplayTimelineTest, ScrubbingReportsTimesUnderTheCursorInOrder)
{
    const auto Timeline = Place(MakeTimeline(10.0f, 0.0f), 50, 100, 200, 26);
    // Runs a frame first, so the widget has been laid out and has a cached geometry before input
    // and the queries below use it.
    Frame();
    Press(50, 110);
    EXPECT_TRUE(Timeline->IsScrubbing());
    EXPECT_TRUE(Timeline->HasMouseCapture());
    // The bar starts at x = 50 and is 200 wide, so 150 gives (150 - 50) / 200 * 10 = 5 seconds.
    MoveTo(150, 110);
    // Beyond the right end and above the bar. Capture keeps the moves coming, and the time is
    // clamped to 10; the next move, left of the bar, is clamped to 0.
    MoveTo(390, 20);
    MoveTo(5, 110);
    // The release reports its own position, 50 / 200 * 10 = 2.5, before the end. The move after it
    // must add nothing to the log.
    Release(100, 110);
    EXPECT_FALSE(Timeline->IsScrubbing());
    EXPECT_FALSE(Timeline->HasMouseCapture());
    MoveTo(150, 110);
    EXPECT_EQ(Calls,
              (std::vector<std::string>{"begin", "scrub " + std::to_string(0.0f), "scrub " + std::to_string(5.0f),
                                        "scrub " + std::to_string(10.0f), "scrub " + std::to_string(0.0f),
                                        "scrub " + std::to_string(2.5f), "end"}));

    const FGeometry& Geometry = Timeline->GetCachedGeometry();
    EXPECT_EQ(
        Timeline->OnCursorQuery(Geometry, MakePointer(FVector2D(60, 110), EKeys::LeftMouseButton)).GetCursorType(),
        EMouseCursor::ResizeLeftRight);
    Calls.clear();
    EXPECT_FALSE(Timeline->OnMouseButtonDown(Geometry, MakePointer(FVector2D(60, 110), EKeys::RightMouseButton))
                     .IsEventHandled());
    EXPECT_TRUE(Calls.empty());
}

TEST_F(SVertigyroReplayTimelineTest, WithoutADurationOrTheCaptureNothingIsSent)
{
    const auto Timeline = Place(MakeTimeline(10.0f, 0.0f), 50, 100, 200, 26);
    Frame();
    const FGeometry& Geometry = Timeline->GetCachedGeometry();

    // Takes effect on the placed timeline at once, since the duration is read through the lambda.
    // With no duration, the press and the cursor query both go unhandled.
    DurationOverride = 0.0f;
    EXPECT_FALSE(Timeline->OnMouseButtonDown(Geometry, MakePointer(FVector2D(60, 110), EKeys::LeftMouseButton))
                     .IsEventHandled());
    EXPECT_FALSE(
        Timeline->OnCursorQuery(Geometry, MakePointer(FVector2D(60, 110), EKeys::LeftMouseButton)).IsEventHandled());
    EXPECT_TRUE(Calls.empty());
    EXPECT_FALSE(Timeline->IsScrubbing());

    // Pressed without the application taking the capture: moves send nothing, the release still
    // ends the scrub.
    DurationOverride.reset();
    ASSERT_TRUE(Timeline->OnMouseButtonDown(Geometry, MakePointer(FVector2D(50, 110), EKeys::LeftMouseButton))
                    .IsEventHandled());
    // Drops the begin and first scrub sent by the press, leaving the log to show what follows.
    Calls.clear();
    EXPECT_FALSE(
        Timeline->OnMouseMove(Geometry, MakePointer(FVector2D(150, 110), EKeys::LeftMouseButton)).IsEventHandled());
    EXPECT_TRUE(Calls.empty());
    // Releasing another button must not end the scrub that the left button began.
    EXPECT_FALSE(Timeline->OnMouseButtonUp(Geometry, MakePointer(FVector2D(150, 110), EKeys::RightMouseButton))
                     .IsEventHandled());
    EXPECT_TRUE(
        Timeline->OnMouseButtonUp(Geometry, MakePointer(FVector2D(150, 110), EKeys::LeftMouseButton)).IsEventHandled());
    EXPECT_EQ(Calls, (std::vector<std::string>{"scrub " + std::to_string(5.0f), "end"}));
    EXPECT_FALSE(
        Timeline->OnMouseButtonUp(Geometry, MakePointer(FVector2D(150, 110), EKeys::LeftMouseButton)).IsEventHandled())
        << "a release without a scrub";
}
