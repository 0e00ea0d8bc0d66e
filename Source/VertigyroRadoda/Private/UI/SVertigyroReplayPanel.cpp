/*
 * Builds the strip of replay controls at the bottom of the screen and passes its clicks to the
 * replay subsystem. The timeline turns mouse positions into seconds and reports them through
 * delegates, which the panel answers by pausing, seeking and resuming. Texts, tints and enabled
 * states are attributes that ask the subsystem when they are read. Timeline ticks, event rows and
 * clip rows are copies, so OnReplayChanged rebuilds them. The subsystem is held weakly and looked
 * up again for each use, so the panel can outlive it.
 */
#include "UI/SVertigyroReplayPanel.h"

// Sections: timeline, panel building, getters, handlers, lists.

#include "Core/Strings/Printf.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Rendering/DrawElements.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Input/SEditableTextBox.h"
#include "Slate/Widgets/Input/SSlider.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SScrollBox.h"
#include "Slate/Widgets/Layout/SSpacer.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/VertigyroGameViewportFocus.h"
#include "UI/VertigyroReplayKeyLabels.h"

#include <algorithm>
#include <cmath>

#define LOCTEXT_NAMESPACE "VertigyroReplayPanel"

namespace
{
const FLinearColor TimelineBackground(0.06f, 0.07f, 0.10f, 0.95f);
const FLinearColor TimelineFill(0.18f, 0.38f, 0.68f, 0.85f);
const FLinearColor TimelinePlayhead(0.98f, 0.82f, 0.28f, 1.0f);
const FLinearColor TimelineEdge(0.35f, 0.39f, 0.46f, 1.0f);
// Only the width the bar asks for; a slot that fills its row makes it wider.
constexpr float TimelineDesiredWidth = 120.0f;
// Ticks stand on the bottom edge over this share of the height, never shorter than the minimum.
constexpr float MarkerHeightFraction = 0.4f;
constexpr float MinMarkerHeight = 4.0f;

// NaN and infinity become 0, which the timeline reads as an empty take, so no such value reaches
// the divisions and coordinates below.
float FiniteOrZero(float Value)
{
    return std::isfinite(Value) ? Value : 0.0f;
}
} // namespace

// Section: timeline

void SVertigyroReplayTimeline::Construct(const FArguments& InArgs)
{
    // Duration and Playhead are stored as attributes and not read here, so painting and mouse
    // handling see the value of that moment, also while a take is growing.
    Duration = InArgs._Duration;
    Playhead = InArgs._Playhead;
    Height = InArgs._Height;
    OnScrub = InArgs._OnScrub;
    OnScrubBegin = InArgs._OnScrubBegin;
    OnScrubEnd = InArgs._OnScrubEnd;
    // Painting reads the attributes itself, so there is nothing to do in a tick.
    SetCanTick(false);
}

float SVertigyroReplayTimeline::ReadDuration() const
{
    return FiniteOrZero(Duration.Get(0.0f));
}

float SVertigyroReplayTimeline::ReadPlayhead() const
{
    return FiniteOrZero(Playhead.Get(0.0f));
}

// Takes over the caller's list. The ticks are kept in seconds and not in pixels, so they stay
// right when the bar is resized or the duration grows.
void SVertigyroReplayTimeline::SetMarkers(std::vector<FVertigyroReplayTimelineMarker>&& InMarkers)
{
    // Moving a vector into itself could lose its contents.
    if (&InMarkers == &Markers)
    {
        return;
    }
    Markers = std::move(InMarkers);
    // A NaN time would pass through the clamp in OnPaint unchanged and end up as a coordinate, so
    // such markers are dropped once here.
    std::erase_if(Markers, [](const FVertigyroReplayTimelineMarker& Marker) { return !std::isfinite(Marker.Time); });
    // Ticks do not change the desired size, so a repaint is enough and no new layout is needed.
    Invalidate(EInvalidateWidgetReason::Paint);
}

// Maps a screen position to seconds along the bar. On a bar 200 wide with a 60 second take, local
// x = 50 gives 0.25 and so 15 seconds; x = -30 is clamped to 0, so a drag beyond either end stops
// at the first or last moment. The minimum width of 1 avoids a division by zero before layout.
float SVertigyroReplayTimeline::GetTimeAtPosition(const FGeometry& MyGeometry, const FVector2D& ScreenPosition) const
{
    const double Width = std::max(MyGeometry.GetLocalSize().X, 1.0);
    const double Fraction = std::clamp(MyGeometry.AbsoluteToLocal(ScreenPosition).X / Width, 0.0, 1.0);
    // A degenerate transform gives NaN; the start of the bar is the safe answer.
    return std::isfinite(Fraction) ? static_cast<float>(Fraction) * ReadDuration() : 0.0f;
}

// Starts a scrub. The begin goes out before the first time, because the panel has to note whether
// it was playing and pause before it seeks. An empty take has nothing to scrub, so the click is
// left to others.
FReply SVertigyroReplayTimeline::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !(ReadDuration() > 0.0f))
    {
        return FReply::Unhandled();
    }
    bScrubbing = true;
    OnScrubBegin.ExecuteIfBound();
    OnScrub.ExecuteIfBound(GetTimeAtPosition(MyGeometry, MouseEvent.GetScreenSpacePosition()));
    // With the mouse captured, moves and the release still arrive when the pointer leaves the thin
    // bar.
    return FReply::Handled().CaptureMouse(shared_from_this());
}

FReply SVertigyroReplayTimeline::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    // Both are needed: the flag says the drag began here, and the capture says it is still ours.
    // Plain hovering passes through unhandled.
    if (!bScrubbing || !HasMouseCapture())
    {
        return FReply::Unhandled();
    }
    OnScrub.ExecuteIfBound(GetTimeAtPosition(MyGeometry, MouseEvent.GetScreenSpacePosition()));
    return FReply::Handled();
}

FReply SVertigyroReplayTimeline::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bScrubbing)
    {
        return FReply::Unhandled();
    }
    // Cleared before the delegates run, so a mouse move that arrives from inside a handler is not
    // taken for part of the drag.
    bScrubbing = false;
    // The final time goes out before the end, so a scrub always closes on where it stopped.
    OnScrub.ExecuteIfBound(GetTimeAtPosition(MyGeometry, MouseEvent.GetScreenSpacePosition()));
    OnScrubEnd.ExecuteIfBound();
    return FReply::Handled().ReleaseMouseCapture();
}

// The resize cursor appears under the same condition that lets OnMouseButtonDown start a scrub.
FCursorReply SVertigyroReplayTimeline::OnCursorQuery(const FGeometry&, const FPointerEvent&) const
{
    return ReadDuration() > 0.0f ? FCursorReply::Cursor(EMouseCursor::ResizeLeftRight) : FCursorReply::Unhandled();
}

FVector2D SVertigyroReplayTimeline::ComputeDesiredSize(float) const
{
    return FVector2D(TimelineDesiredWidth, Height);
}

// Paints from back to front on rising layers: background, filled part, marker ticks, playhead,
// then the top and bottom edges. Ticks therefore stay visible over the fill, and the playhead
// covers a tick at the same place. The return value is one above the highest layer used, so a new
// layer here needs that number raised too.
int32 SVertigyroReplayTimeline::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                                        FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle&,
                                        bool) const
{
    const FSlateBrush* const White = FCoreStyle::Get().GetBrush("WhiteBrush");
    const auto Box = [&](int32 Layer, const FVector2D& Position, const FVector2D& Size, const FLinearColor& Color)
    {
        FSlateDrawElement::MakeBox(OutDrawElements, Layer, AllottedGeometry.ToPaintGeometry(Position, Size), White,
                                   ESlateDrawEffect::None, Color);
    };
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), White,
                               ESlateDrawEffect::None, TimelineBackground);
    const float Length = ReadDuration();
    // An empty take shows the bare background. Leaving here also keeps the divisions by Length
    // below away from zero.
    if (!(Length > 0.0f))
    {
        return LayerId + 1;
    }
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    const double Width = std::max(Size.X, 1.0);
    // With a width of 200, a length of 60 and the playhead at 15, this is 50. The clamp keeps a
    // playhead beyond the end inside the bar.
    const double Filled = std::clamp(static_cast<double>(ReadPlayhead() / Length), 0.0, 1.0) * Width;
    Box(LayerId + 1, FVector2D(0.0, 0.0), FVector2D(Filled, Size.Y), TimelineFill);

    // A bar 26 high gives ticks of 10.4; one 8 high would give 3.2, so the minimum of 4 applies.
    const double MarkerHeight = std::max(static_cast<double>(MarkerHeightFraction) * Size.Y, double{MinMarkerHeight});
    for (const FVertigyroReplayTimelineMarker& Marker : Markers)
    {
        // Moving back by one unit centres the two-unit tick on its time, just as the playhead is
        // centred on the end of the fill.
        const double X = std::clamp(static_cast<double>(Marker.Time / Length), 0.0, 1.0) * Width - 1.0;
        Box(LayerId + 2, FVector2D(X, Size.Y - MarkerHeight), FVector2D(2.0, MarkerHeight), Marker.Color);
    }
    Box(LayerId + 3, FVector2D(Filled - 1.0, 0.0), FVector2D(2.0, Size.Y), TimelinePlayhead);
    Box(LayerId + 4, FVector2D(0.0, 0.0), FVector2D(Width, 1.0), TimelineEdge);
    Box(LayerId + 4, FVector2D(0.0, Size.Y - 1.0), FVector2D(Width, 1.0), TimelineEdge);
    return LayerId + 5;
}

// Section: panel building

namespace
{
const FLinearColor NormalTint(0.10f, 0.13f, 0.18f, 1.0f);
const FLinearColor ActiveTint(0.18f, 0.38f, 0.68f, 1.0f);
const FLinearColor RecordingTint(0.62f, 0.14f, 0.14f, 1.0f);
const FLinearColor LabelGrey(0.62f, 0.66f, 0.72f, 1.0f);
const FLinearColor StateAmber(0.98f, 0.82f, 0.28f, 1.0f);
const FLinearColor PanelBackground(0.02f, 0.03f, 0.05f, 0.88f);
constexpr float TimelineHeight = 26.0f;
constexpr float ClipListMaxHeight = 140.0f;
constexpr float EventLogHeight = 112.0f;
constexpr float SpeedSliderWidth = 150.0f;
constexpr float SpeedTextMinWidth = 52.0f;
constexpr float ClipNameBoxWidth = 240.0f;
// The slider spans 0.1 to 4 times on a log scale: speed = 0.1 * 40^v.
const double SpeedSliderSpan = std::log(40.0);
// Subtracting this offset puts position 0 at exp(-log 10) = 0.1 and position 1 at exp(log 40 - log
// 10) = 4. Normal speed is at log 10 / log 40, about 0.62 of the way. A new range needs both
// constants changed together.
const double SpeedSliderOffset = std::log(10.0);

FSlateFontInfo BoldFont(float Size)
{
    return FCoreStyle::GetDefaultFontStyle("Bold", Size);
}

FSlateFontInfo RegularFont(float Size)
{
    return FCoreStyle::GetDefaultFontStyle("Regular", Size);
}

std::shared_ptr<STextBlock> MakeLabel(const FText& Text, const FSlateFontInfo& Font)
{
    return SNew(STextBlock).Text(Text).Font(Font).ColorAndOpacity(LabelGrey);
}

// A plain function, so that its address can be given to BindReplayFlag and BindTint as well as
// called directly.
bool IsRecording(const UVertigyroReplaySubsystem& Replay)
{
    return Replay.GetState() == EVertigyroReplayState::Recording;
}

bool IsReviewing(const UVertigyroReplaySubsystem& Replay)
{
    return Replay.GetState() == EVertigyroReplayState::Reviewing;
}

// The hint names the keys the player has bound, in the layout of the default keys.
FText MakeHintText()
{
    // The labels are read once, when the panel is built. A key that is bound anew shows up in the
    // hint when a new panel is made.
    const FVertigyroReplayKeyLabels Keys = FVertigyroReplayKeyLabels::FromInputSettings();
    // Key labels are inserted as they are and not translated.
    const auto Key = [](const std::string& Label) { return FText::AsCultureInvariant(Label); };
    return FText::FormatNamed(
        LOCTEXT("PanelHint",
                "{Panel} hides these controls — a take keeps recording, a review keeps playing    {Camera} camera    "
                "{HideHud} hide HUD    {PlayPause} play/pause    {StepBack} {StepForward} one frame    {Mark} marker\n"
                "Free cam: {Move} move, {Down}/{Up} down/up, hold {Look} to look, {Zoom} FOV.    CLOSE ends the "
                "review and hands the city back."),
        "Panel", Key(Keys.Panel), "Camera", Key(Keys.Camera), "HideHud", Key(Keys.HideHud), "PlayPause",
        Key(Keys.PlayPause), "StepBack", Key(Keys.StepBack), "StepForward", Key(Keys.StepForward), "Mark",
        Key(Keys.Mark), "Move", Key(Keys.Move), "Down", Key(Keys.Down), "Up", Key(Keys.Up), "Look", Key(Keys.Look),
        "Zoom", Key(Keys.Zoom));
}
} // namespace

// Minutes are not padded but seconds are: 125.25 gives 2 whole minutes and 5.25 left over, shown
// as "2:05.25". A negative time reads as 0. The sum is done in double, so the remainder keeps its
// hundredths on long takes.
FText FormatReplayTime(float Seconds)
{
    // NaN fails the comparison too and reads as 0.
    const double Clamped = Seconds > 0.0f ? static_cast<double>(Seconds) : 0.0;
    const double Minutes = std::floor(Clamped / 60.0);
    return FText::AsCultureInvariant(Printf("%d:%05.2f", static_cast<int32>(Minutes), Clamped - 60.0 * Minutes));
}

// Makes an attribute that calls a getter of this panel whenever it is read. It holds the panel
// weakly: a child widget holding a strong pointer to its own parent would keep both alive for
// ever. Once the panel is gone the attribute gives a default value. The shared pointer must
// already exist, so this works from Construct on but not in a constructor.
template <typename ValueType>
TAttribute<ValueType> SVertigyroReplayPanel::Bind(ValueType (SVertigyroReplayPanel::*Getter)() const)
{
    const std::weak_ptr<SVertigyroReplayPanel> Self =
        std::static_pointer_cast<SVertigyroReplayPanel>(shared_from_this());
    return TAttribute<ValueType>::CreateLambda(
        [Self, Getter]
        {
            const std::shared_ptr<SVertigyroReplayPanel> Panel = Self.lock();
            return Panel ? (Panel.get()->*Getter)() : ValueType();
        });
}

// Asks the subsystem directly, without going through the panel, and gives false when it is gone,
// so a button enabled by it turns itself off. Test is a bare function pointer, so a lambda passed
// here must capture nothing.
TAttribute<bool> SVertigyroReplayPanel::BindReplayFlag(bool (*Test)(const UVertigyroReplaySubsystem&))
{
    return TAttribute<bool>::CreateLambda(
        [Weak = Replay, Test]
        {
            const UVertigyroReplaySubsystem* const Subsystem = Weak.Get();
            return Subsystem && Test(*Subsystem);
        });
}

// Tints a button while Test holds and uses the normal tint otherwise, also without a subsystem.
// OnTint is copied into the lambda, because the reference may not last as long as the attribute.
TAttribute<FSlateColor> SVertigyroReplayPanel::BindTint(bool (*Test)(const UVertigyroReplaySubsystem&),
                                                        const FLinearColor& OnTint)
{
    return TAttribute<FSlateColor>::CreateLambda(
        [Weak = Replay, Test, OnTint]
        {
            const UVertigyroReplaySubsystem* const Subsystem = Weak.Get();
            return FSlateColor(Subsystem && Test(*Subsystem) ? OnTint : NormalTint);
        });
}

// Binds through the panel's shared pointer and not a bare this, so the click handler is tied to
// the panel's lifetime.
FOnClicked SVertigyroReplayPanel::BindClick(FReply (SVertigyroReplayPanel::*Handler)())
{
    return FOnClicked::CreateSP(std::static_pointer_cast<SVertigyroReplayPanel>(shared_from_this()), Handler);
}

// The button cannot take focus, so a click leaves the keyboard with the game and the flight and
// replay keys keep working. The minimum width stops the row from shifting when a bound label
// changes, as from play to pause.
std::shared_ptr<SWidget> SVertigyroReplayPanel::MakeButton(TAttribute<FText> Label, FOnClicked OnClicked,
                                                           TAttribute<FSlateColor> Tint, float Width,
                                                           TAttribute<bool> IsEnabled) const
{
    return SNew(SBox).MinDesiredWidth(
        Width)[SNew(SButton)
                   .HAlign(HAlign_Center)
                   .VAlign(VAlign_Center)
                   .ContentPadding(FMargin(8.0f, 4.0f, 8.0f, 4.0f))
                   .ButtonColorAndOpacity(std::move(Tint))
                   .OnClicked(std::move(OnClicked))
                   .IsEnabled(std::move(IsEnabled))
                   .IsFocusable(false)[SNew(STextBlock).Text(std::move(Label)).Font(BoldFont(11.0f))]];
}

void SVertigyroReplayPanel::Construct(const FArguments& InArgs)
{
    // Has to come before any row is made: BindReplayFlag and BindTint copy this weak pointer when
    // they are called, and a later change would not reach those copies.
    Replay = InArgs._Replay;
    OnCloseRequested = InArgs._OnCloseRequested;
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        // The handle is kept so the destructor can remove exactly this subscription.
        ChangedHandle = Subsystem->OnChanged.AddSP(std::static_pointer_cast<SVertigyroReplayPanel>(shared_from_this()),
                                                   &SVertigyroReplayPanel::OnReplayChanged);
    }
    // Clicks beside the strip's controls reach the game.
    SetVisibility(EVisibility::SelfHitTestInvisible);
    // The panel may be given the whole screen; the strip fills its width and stays at the bottom.
    ChildSlot.HAlign(HAlign_Fill).VAlign(VAlign_Bottom);

    // SAssignNew stores the timeline, the clip list, the event log and the name box in members
    // while the tree is built. The rebuild methods and handlers reach these widgets through the
    // members and do nothing to one that is still null.
    SetContent(
        SNew(SBorder)
            .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
            .BorderBackgroundColor(PanelBackground)
            .Padding(FMargin(
                14.0f, 10.0f, 14.0f,
                10.0f))[SNew(SVerticalBox) +
                        SVerticalBox::Slot().AutoHeight().Padding(0.0f, 0.0f, 0.0f, 6.0f)[MakeTitleRow()] +
                        SVerticalBox::Slot().AutoHeight().Padding(
                            0.0f, 0.0f, 0.0f,
                            4.0f)[SAssignNew(Timeline, SVertigyroReplayTimeline)
                                      .Duration(Bind(&SVertigyroReplayPanel::GetTimelineDuration))
                                      .Playhead(Bind(&SVertigyroReplayPanel::GetTimelinePlayhead))
                                      .Height(TimelineHeight)
                                      .OnScrub(FOnFloatValueChanged::CreateSP(
                                          std::static_pointer_cast<SVertigyroReplayPanel>(shared_from_this()),
                                          &SVertigyroReplayPanel::OnTimelineScrub))
                                      .OnScrubBegin(FSimpleDelegate::CreateSP(
                                          std::static_pointer_cast<SVertigyroReplayPanel>(shared_from_this()),
                                          &SVertigyroReplayPanel::OnTimelineScrubBegin))
                                      .OnScrubEnd(FSimpleDelegate::CreateSP(
                                          std::static_pointer_cast<SVertigyroReplayPanel>(shared_from_this()),
                                          &SVertigyroReplayPanel::OnTimelineScrubEnd))] +
                        SVerticalBox::Slot().AutoHeight().Padding(0.0f, 2.0f, 0.0f, 2.0f)[MakeTransportRow()] +
                        SVerticalBox::Slot().AutoHeight().Padding(0.0f, 2.0f, 0.0f, 2.0f)[MakeSpeedRow()] +
                        SVerticalBox::Slot().AutoHeight().Padding(0.0f, 2.0f, 0.0f, 2.0f)[MakeClipNameRow()] +
                        SVerticalBox::Slot().AutoHeight().Padding(
                            0.0f, 4.0f, 0.0f,
                            0.0f)[SNew(SBox)
                                      .MaxDesiredHeight(ClipListMaxHeight)
                                      .Visibility(Bind(&SVertigyroReplayPanel::GetClipListVisibility))
                                          [SAssignNew(ClipListScroll, SScrollBox) +
                                           SScrollBox::Slot()[SAssignNew(ClipListBox, SVerticalBox)]]] +
                        SVerticalBox::Slot().AutoHeight().Padding(0.0f, 6.0f, 0.0f, 0.0f)[SNew(SBox).HeightOverride(
                            EventLogHeight)[SAssignNew(EventLogScroll, SScrollBox)]] +
                        SVerticalBox::Slot().AutoHeight().Padding(0.0f, 6.0f, 0.0f,
                                                                  0.0f)[MakeLabel(MakeHintText(), RegularFont(9.0f))]]);
    // Slate's scroll boxes take no keyboard focus here, so the game keeps the keys without more.
    RebuildTimelineMarkers();
    // The first fill is done by hand, because OnChanged reports only what happens after the
    // subscription and a take may already exist. The clip list is left out; OnLoadClicked fills it
    // when it opens.
    RebuildEventLog();
}

SVertigyroReplayPanel::~SVertigyroReplayPanel()
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        // If the subsystem went first, its delegate went with it and there is nothing to remove.
        Subsystem->OnChanged.Remove(ChangedHandle);
    }
}

// The stretching spacer between the two groups pushes the status line to the right edge. The amber
// state text follows the subsystem, while the grey status line mostly tells the result of the last
// action.
std::shared_ptr<SWidget> SVertigyroReplayPanel::MakeTitleRow()
{
    return SNew(SHorizontalBox) +
           SHorizontalBox::Slot().AutoWidth().VAlign(
               VAlign_Center)[SNew(STextBlock).Text(LOCTEXT("PanelTitle", "REPLAY")).Font(BoldFont(13.0f))] +
           SHorizontalBox::Slot()
               .AutoWidth()
               .VAlign(VAlign_Center)
               .Padding(12.0f, 0.0f, 0.0f, 0.0f)[SNew(STextBlock)
                                                     .Text(Bind(&SVertigyroReplayPanel::GetStateText))
                                                     .Font(BoldFont(11.0f))
                                                     .ColorAndOpacity(StateAmber)] +
           SHorizontalBox::Slot().FillWidth(1.0f)[SNew(SSpacer)] +
           SHorizontalBox::Slot().AutoWidth().VAlign(
               VAlign_Center)[SNew(STextBlock)
                                  .Text(Bind(&SVertigyroReplayPanel::GetStatusLineText))
                                  .Font(RegularFont(10.0f))
                                  .ColorAndOpacity(LabelGrey)];
}

// Each button is enabled by a question to the subsystem, so the row follows the state without
// being rebuilt: STOP works while recording, and CLOSE, go to start and play while reviewing.
// RESET is enabled in every state.
std::shared_ptr<SWidget> SVertigyroReplayPanel::MakeTransportRow()
{
    const auto Always = TAttribute<bool>(true);
    const auto Normal = TAttribute<FSlateColor>(FSlateColor(NormalTint));
    // Wraps a button in a slot with a gap on its right: 4 inside a group, 14 where a group ends.
    const auto Button = [this](float RightMargin, std::shared_ptr<SWidget> Made)
    { return SHorizontalBox::Slot().AutoWidth().Padding(0.0f, 0.0f, RightMargin, 0.0f)[std::move(Made)]; };
    return SNew(SHorizontalBox) +
           Button(4.0f, MakeButton(
                            LOCTEXT("Record", "● REC"), BindClick(&SVertigyroReplayPanel::OnRecordClicked),
                            BindTint(&IsRecording, RecordingTint), 76.0f,
                            BindReplayFlag([](const UVertigyroReplaySubsystem& R) { return R.CanStartRecording(); }))) +
           Button(4.0f, MakeButton(LOCTEXT("Stop", "■ STOP"), BindClick(&SVertigyroReplayPanel::OnStopClicked), Normal,
                                   76.0f, BindReplayFlag(&IsRecording))) +
           Button(4.0f, MakeButton(LOCTEXT("CloseClip", "CLOSE"), BindClick(&SVertigyroReplayPanel::OnCloseClicked),
                                   Normal, 66.0f, BindReplayFlag(&IsReviewing))) +
           Button(4.0f,
                  MakeButton(
                      LOCTEXT("Review", "REVIEW"), BindClick(&SVertigyroReplayPanel::OnReviewClicked), Normal, 72.0f,
                      BindReplayFlag([](const UVertigyroReplaySubsystem& R) { return R.HasReviewableTake(); }))) +
           Button(14.0f, MakeButton(LOCTEXT("Reset", "RESET"), BindClick(&SVertigyroReplayPanel::OnResetClicked),
                                    Normal, 66.0f, Always)) +
           Button(4.0f, MakeButton(LOCTEXT("GoToStart", "|◀"), BindClick(&SVertigyroReplayPanel::OnGoToStartClicked),
                                   Normal, 40.0f, BindReplayFlag(&IsReviewing))) +
           Button(14.0f,
                  MakeButton(Bind(&SVertigyroReplayPanel::GetPlayPauseText),
                             BindClick(&SVertigyroReplayPanel::OnPlayPauseClicked),
                             BindTint([](const UVertigyroReplaySubsystem& R) { return R.IsPlaying(); }, ActiveTint),
                             52.0f, BindReplayFlag(&IsReviewing))) +
           SHorizontalBox::Slot().AutoWidth().VAlign(
               VAlign_Center)[SNew(STextBlock).Text(Bind(&SVertigyroReplayPanel::GetTimeText)).Font(BoldFont(12.0f))];
}

// The slider does not own the speed. It shows what GetSpeedSliderValue computes from the subsystem
// and sends changes to OnSpeedChanged, so a speed set elsewhere moves it too. These two methods
// must stay exact inverses, or the thumb would jump away from the pointer during a drag.
std::shared_ptr<SWidget> SVertigyroReplayPanel::MakeSpeedRow()
{
    const auto Always = TAttribute<bool>(true);
    return SNew(SHorizontalBox) +
           SHorizontalBox::Slot()
               .AutoWidth()
               .VAlign(VAlign_Center)
               .Padding(0.0f, 0.0f, 6.0f, 0.0f)[MakeLabel(LOCTEXT("SpeedLabel", "SPEED"), BoldFont(10.0f))] +
           SHorizontalBox::Slot()
               .AutoWidth()
               .VAlign(VAlign_Center)
               .Padding(0.0f, 0.0f, 6.0f, 0.0f)[SNew(SBox).WidthOverride(
                   SpeedSliderWidth)[SNew(SSlider)
                                         .MinValue(0.0f)
                                         .MaxValue(1.0f)
                                         .IsFocusable(false)
                                         .Value(Bind(&SVertigyroReplayPanel::GetSpeedSliderValue))
                                         .OnValueChanged(FOnFloatValueChanged::CreateSP(
                                             std::static_pointer_cast<SVertigyroReplayPanel>(shared_from_this()),
                                             &SVertigyroReplayPanel::OnSpeedChanged))]] +
           SHorizontalBox::Slot()
               .AutoWidth()
               .VAlign(VAlign_Center)
               .Padding(0.0f, 0.0f, 14.0f, 0.0f)
                   [SNew(SBox).MinDesiredWidth(SpeedTextMinWidth)
                        [SNew(STextBlock).Text(Bind(&SVertigyroReplayPanel::GetSpeedText)).Font(BoldFont(11.0f))]] +
           SHorizontalBox::Slot().AutoWidth().Padding(0.0f, 0.0f, 4.0f, 0.0f)[MakeButton(
               Bind(&SVertigyroReplayPanel::GetCameraText), BindClick(&SVertigyroReplayPanel::OnCameraClicked),
               BindTint([](const UVertigyroReplaySubsystem& R) { return R.IsFreeCameraActive(); }, ActiveTint), 136.0f,
               Always)] +
           SHorizontalBox::Slot().AutoWidth().Padding(0.0f, 0.0f, 4.0f, 0.0f)[MakeButton(
               Bind(&SVertigyroReplayPanel::GetSmoothText), BindClick(&SVertigyroReplayPanel::OnSmoothClicked),
               BindTint([](const UVertigyroReplaySubsystem& R) { return R.IsSmoothCamera(); }, ActiveTint), 126.0f,
               Always)] +
           SHorizontalBox::Slot()
               .AutoWidth()[MakeButton(
                   Bind(&SVertigyroReplayPanel::GetHudText), BindClick(&SVertigyroReplayPanel::OnHudClicked),
                   BindTint([](const UVertigyroReplaySubsystem& R) { return R.IsHudHidden(); }, ActiveTint), 110.0f,
                   Always)];
}

// Holds the box in which the player types, so this is where the keyboard can leave the game;
// OnClipNameCommitted gives it back. SAVE needs a clip of at least one frame, while LOAD is always
// enabled because it only opens and closes the list.
std::shared_ptr<SWidget> SVertigyroReplayPanel::MakeClipNameRow()
{
    const std::weak_ptr<SVertigyroReplayPanel> Self =
        std::static_pointer_cast<SVertigyroReplayPanel>(shared_from_this());
    return SNew(SHorizontalBox) +
           SHorizontalBox::Slot()
               .AutoWidth()
               .VAlign(VAlign_Center)
               .Padding(0.0f, 0.0f, 6.0f, 0.0f)[MakeLabel(LOCTEXT("ClipNameLabel", "NAME"), BoldFont(10.0f))] +
           SHorizontalBox::Slot()
               .AutoWidth()
               .VAlign(VAlign_Center)
               .Padding(0.0f, 0.0f, 6.0f, 0.0f)[SNew(SBox).WidthOverride(
                   ClipNameBoxWidth)[SAssignNew(ClipNameBox, SEditableTextBox)
                                         .Font(RegularFont(11.0f))
                                         .HintText(LOCTEXT("ClipNameHint", "Name this clip"))
                                         .OnTextCommitted(FOnTextCommitted::CreateSP(
                                             std::static_pointer_cast<SVertigyroReplayPanel>(shared_from_this()),
                                             &SVertigyroReplayPanel::OnClipNameCommitted))]] +
           SHorizontalBox::Slot().AutoWidth().Padding(0.0f, 0.0f, 4.0f, 0.0f)[MakeButton(
               LOCTEXT("Save", "SAVE"), BindClick(&SVertigyroReplayPanel::OnSaveClicked), FSlateColor(NormalTint),
               66.0f, BindReplayFlag([](const UVertigyroReplaySubsystem& R) { return R.GetClip().FrameCount >= 1; }))] +
           SHorizontalBox::Slot().AutoWidth().Padding(
               0.0f, 0.0f, 14.0f,
               0.0f)[MakeButton(LOCTEXT("Load", "LOAD"), BindClick(&SVertigyroReplayPanel::OnLoadClicked),
                                TAttribute<FSlateColor>::CreateLambda(
                                    [Self]
                                    {
                                        // This tint depends on the panel's own flag and not on the
                                        // subsystem, so BindTint cannot supply it and the panel is
                                        // held weakly here instead.
                                        const std::shared_ptr<SVertigyroReplayPanel> Panel = Self.lock();
                                        return FSlateColor(Panel && Panel->bClipListOpen ? ActiveTint : NormalTint);
                                    }),
                                66.0f, true)] +
           SHorizontalBox::Slot().FillWidth(1.0f).VAlign(
               VAlign_Center)[SNew(STextBlock)
                                  .Text(Bind(&SVertigyroReplayPanel::GetClipsForCityText))
                                  .Font(RegularFont(10.0f))
                                  .ColorAndOpacity(LabelGrey)];
}

// The keyboard focus can be on a widget inside the text box and not on the box itself, so both are
// asked.
bool SVertigyroReplayPanel::IsTextEntryFocused() const
{
    return ClipNameBox && (ClipNameBox->HasKeyboardFocus() || ClipNameBox->HasFocusedDescendants());
}

// Runs on each change the subsystem announces and refreshes what was copied out of it. Bound texts
// and tints need nothing here. A closed clip list is skipped, since it is listed afresh when it
// opens.
void SVertigyroReplayPanel::OnReplayChanged()
{
    RebuildTimelineMarkers();
    RebuildEventLog();
    if (bClipListOpen)
    {
        RebuildClipList();
    }
}

// Section: getters

FText SVertigyroReplayPanel::GetStateText() const
{
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (!Subsystem)
    {
        return FText::GetEmpty();
    }
    switch (Subsystem->GetState())
    {
    case EVertigyroReplayState::Recording:
        return LOCTEXT("StateRecording", "RECORDING — Tab to hide these controls and keep flying");
    case EVertigyroReplayState::Reviewing:
        return LOCTEXT("StateReviewing", "REVIEWING — Tab to watch it full screen, CLOSE to end it");
    case EVertigyroReplayState::Idle:
        break;
    }
    // When idle, the frame count decides: with no frames there is nothing to review or save, so
    // the text points to REC; otherwise it points to REVIEW and SAVE.
    return Subsystem->GetClip().FrameCount < 1
               ? LOCTEXT("StateIdle", "READY — press REC")
               : LOCTEXT("StateHasClip", "CLIP LOADED — REVIEW to watch it, SAVE to keep it");
}

FText SVertigyroReplayPanel::GetStatusLineText() const
{
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    // The budget message comes before StatusText for as long as the subsystem reports it.
    // StatusText is not changed, so it shows again once the report ends.
    if (Subsystem && Subsystem->HasHitMemoryBudget())
    {
        return LOCTEXT("BudgetHit",
                       "Recording stopped: the take reached its memory budget (Vertigyro.Replay.MemoryBudgetMB).");
    }
    return StatusText;
}

FText SVertigyroReplayPanel::GetTimeText() const
{
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (!Subsystem)
    {
        return FText::GetEmpty();
    }
    // A running take has no separate playhead, so a single time is shown, such as "1:15.50".
    // Otherwise the position and the whole length are shown, as in "0:15.00 / 1:15.50".
    if (IsRecording(*Subsystem))
    {
        return FText::Format(LOCTEXT("RecTime", "{0}"), FormatReplayTime(Subsystem->GetRecordedDuration()));
    }
    return FText::Format(LOCTEXT("PlayTime", "{0} / {1}"), FormatReplayTime(Subsystem->GetPlayhead()),
                         FormatReplayTime(Subsystem->GetClip().GetDuration()));
}

// The sign names what the click will do, not the present state: the pause sign while playing, the
// play sign otherwise.
FText SVertigyroReplayPanel::GetPlayPauseText() const
{
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    return Subsystem && Subsystem->IsPlaying() ? LOCTEXT("Pause", "‖") : LOCTEXT("Play", "▶");
}

FText SVertigyroReplayPanel::GetSpeedText() const
{
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    return FText::AsCultureInvariant(Printf("%.2fx", Subsystem ? Subsystem->GetPlaybackSpeed() : 1.0f));
}

// The inverse of OnSpeedChanged. Speed 2 gives (0.693 + 2.303) / 3.689, about 0.81. Speeds outside
// 0.1 to 4 are held at the ends of the track, and a speed of 0, whose logarithm is minus infinity,
// lands at the left end.
float SVertigyroReplayPanel::GetSpeedSliderValue() const
{
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (!Subsystem)
    {
        return 0.5f;
    }
    const double Value =
        (std::log(static_cast<double>(Subsystem->GetPlaybackSpeed())) + SpeedSliderOffset) / SpeedSliderSpan;
    return static_cast<float>(std::clamp(Value, 0.0, 1.0));
}

FText SVertigyroReplayPanel::GetCameraText() const
{
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (!Subsystem)
    {
        return FText::GetEmpty();
    }
    switch (Subsystem->GetCameraView())
    {
    case EVertigyroReplayCameraView::Orbit:
        return LOCTEXT("CamOrbit", "CAM: ORBIT");
    case EVertigyroReplayCameraView::Rescue:
        return LOCTEXT("CamRescue", "CAM: RESCUE");
    case EVertigyroReplayCameraView::Cockpit:
        return LOCTEXT("CamCockpit", "CAM: COCKPIT");
    case EVertigyroReplayCameraView::Free:
        // The free camera also shows its field of view, rounded to whole degrees, since the player
        // can change it with the zoom keys.
        return FText::Format(LOCTEXT("CamFree", "CAM: FREE {0}°"),
                             FText::AsNumber(static_cast<int32>(std::lround(Subsystem->GetFreeCameraFov()))));
    // Chase leaves the switch for the shared return below, so a value without a case of its own is
    // labelled as chase too.
    case EVertigyroReplayCameraView::Chase:
        break;
    }
    return LOCTEXT("CamChase", "CAM: CHASE");
}

FText SVertigyroReplayPanel::GetSmoothText() const
{
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    return Subsystem && Subsystem->IsSmoothCamera() ? LOCTEXT("SmoothOn", "SMOOTH: ON")
                                                    : LOCTEXT("SmoothOff", "SMOOTH: OFF");
}

FText SVertigyroReplayPanel::GetHudText() const
{
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    // The label tells whether the HUD is shown, but the button lights up when it is hidden, so
    // "HUD: OFF" goes with the active tint.
    return Subsystem && Subsystem->IsHudHidden() ? LOCTEXT("HudHidden", "HUD: OFF") : LOCTEXT("HudShown", "HUD: ON");
}

FText SVertigyroReplayPanel::GetClipsForCityText() const
{
    UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (!Subsystem)
    {
        return FText::GetEmpty();
    }
    return FText::Format(LOCTEXT("ClipsForCity", "Clips for {0}"), FText::FromString(Subsystem->GetCityLabel()));
}

float SVertigyroReplayPanel::GetTimelineDuration() const
{
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (!Subsystem)
    {
        return 0.0f;
    }
    // A growing take is measured by its recorded duration, a finished one by its clip.
    // GetTimelinePlayhead makes the same choice, so while recording both values are equal and the
    // bar is full.
    return IsRecording(*Subsystem) ? Subsystem->GetRecordedDuration() : Subsystem->GetClip().GetDuration();
}

float SVertigyroReplayPanel::GetTimelinePlayhead() const
{
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (!Subsystem)
    {
        return 0.0f;
    }
    // While recording the playhead rides at the end of the growing take.
    return IsRecording(*Subsystem) ? Subsystem->GetRecordedDuration() : Subsystem->GetPlayhead();
}

EVisibility SVertigyroReplayPanel::GetClipListVisibility() const
{
    // Collapsed takes no room in the layout, so the strip becomes lower when the list closes;
    // Hidden would leave a gap.
    return bClipListOpen ? EVisibility::Visible : EVisibility::Collapsed;
}

// Section: handlers

FReply SVertigyroReplayPanel::OnRecordClicked()
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        // Cleared so that a message about the previous clip does not stand beside the new take.
        StatusText = FText::GetEmpty();
        Subsystem->StartRecording();
    }
    return FReply::Handled();
}

FReply SVertigyroReplayPanel::OnStopClicked()
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        Subsystem->StopRecording();
        // Set after the stop. If the take ended on its memory budget, GetStatusLineText shows that
        // message in place of this one.
        StatusText = LOCTEXT("StoppedNameIt", "Take finished. Click the name box, type a name, then SAVE.");
    }
    return FReply::Handled();
}

FReply SVertigyroReplayPanel::OnCloseClicked()
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        // The review ends first, while the panel and its subsystem pointer are still there. After
        // the delegate only a static function is called, which needs no member of the panel.
        Subsystem->ExitReview();
        // The owner removes the panel; nothing of it may be touched after this.
        OnCloseRequested.ExecuteIfBound();
    }
    return FReply::Handled();
}

FReply SVertigyroReplayPanel::OnReviewClicked()
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        Subsystem->Review();
        // The review pauses the city, so the message also names the button that gives it back.
        StatusText = LOCTEXT("ReviewStarted", "Reviewing — the city is paused. CLOSE hands it back.");
    }
    return FReply::Handled();
}

FReply SVertigyroReplayPanel::OnResetClicked()
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        Subsystem->DiscardTake();
        StatusText = LOCTEXT("ClipDiscarded", "Clip discarded.");
        if (ClipNameBox)
        {
            // The name belonged to the discarded take; left in the box, it would be used for the
            // next one on SAVE.
            ClipNameBox->SetText(FText::GetEmpty());
        }
    }
    return FReply::Handled();
}

FReply SVertigyroReplayPanel::OnGoToStartClicked()
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        Subsystem->GoToStart();
    }
    return FReply::Handled();
}

FReply SVertigyroReplayPanel::OnPlayPauseClicked()
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        Subsystem->TogglePlayback();
    }
    return FReply::Handled();
}

FReply SVertigyroReplayPanel::OnCameraClicked()
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        Subsystem->CycleCameraView();
    }
    return FReply::Handled();
}

FReply SVertigyroReplayPanel::OnSmoothClicked()
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        // The new value is the opposite of what the subsystem reports now. The panel keeps no copy
        // of its own, so a change made by key cannot put the button out of step. OnHudClicked
        // works the same way.
        Subsystem->SetSmoothCamera(!Subsystem->IsSmoothCamera());
    }
    return FReply::Handled();
}

FReply SVertigyroReplayPanel::OnHudClicked()
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        Subsystem->SetHudHidden(!Subsystem->IsHudHidden());
    }
    return FReply::Handled();
}

// Also called from OnClipNameCommitted when Enter is pressed, where the SAVE button's enabled
// state is not consulted. Whether the clip can be saved is therefore left to SaveClip, and its
// error text becomes the status line.
FReply SVertigyroReplayPanel::OnSaveClicked()
{
    UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (!Subsystem || !ClipNameBox)
    {
        return FReply::Handled();
    }
    // The typed name goes as it is: the subsystem cleans it, and the status shows what it kept.
    std::string Error;
    if (Subsystem->SaveClip(ClipNameBox->GetText().ToString(), Error))
    {
        StatusText = FText::Format(LOCTEXT("ClipSaved", "Saved “{0}”."), FText::FromString(Subsystem->GetClip().Name));
        if (bClipListOpen)
        {
            // Adds the new clip to an open list at once. A closed list is read again when it
            // opens.
            RebuildClipList();
        }
    }
    else
    {
        StatusText = FText::FromString(Error);
    }
    return FReply::Handled();
}

// LOAD only opens or closes the list; the loading itself is done by OnClipClicked. The rows are
// built on every opening, so clips saved or deleted in the meantime are shown correctly.
FReply SVertigyroReplayPanel::OnLoadClicked()
{
    if (Replay.Get())
    {
        bClipListOpen = !bClipListOpen;
        if (bClipListOpen)
        {
            RebuildClipList();
        }
    }
    return FReply::Handled();
}

void SVertigyroReplayPanel::OnClipNameCommitted(const FText& Text, ETextCommit::Type CommitType)
{
    (void)Text;
    // Clicking elsewhere also commits the text, and that must not write a clip; only Enter does.
    if (CommitType == ETextCommit::OnEnter)
    {
        OnSaveClicked();
    }
    // Typing ends with any commit, so the flight and replay keys reach the game again.
    FocusGameViewport();
}

// Turns the slider position into a speed on a log scale, so equal distances multiply the speed by
// equal factors. Position 0.5 gives exp(1.844 - 2.303), about 0.63 times, and position 1 gives 4
// times. Change it only together with GetSpeedSliderValue.
void SVertigyroReplayPanel::OnSpeedChanged(float SliderValue)
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        const double Position = std::clamp(static_cast<double>(SliderValue), 0.0, 1.0);
        Subsystem->SetPlaybackSpeed(static_cast<float>(std::exp(Position * SpeedSliderSpan - SpeedSliderOffset)));
    }
}

void SVertigyroReplayPanel::OnTimelineScrubBegin()
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        // Read before Pause, which would otherwise make the answer false every time and leave the
        // replay stopped after each scrub.
        bResumeAfterScrub = Subsystem->IsPlaying();
        Subsystem->Pause();
    }
}

void SVertigyroReplayPanel::OnTimelineScrub(float Seconds)
{
    if (UVertigyroReplaySubsystem* const Subsystem = Replay.Get())
    {
        // Called on the press, on each move and once more on the release. The timeline has already
        // limited the time to the length of the take.
        Subsystem->SeekTo(Seconds);
    }
}

void SVertigyroReplayPanel::OnTimelineScrubEnd()
{
    UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    // Playback goes on only if it was running when the scrub began, so scrubbing a paused replay
    // leaves it paused on the chosen moment.
    if (Subsystem && bResumeAfterScrub)
    {
        Subsystem->Play();
    }
    // Reset so that the answer from this scrub cannot restart playback after a later one.
    bResumeAfterScrub = false;
}

// Section: lists

namespace
{
// These colours are used for the timeline ticks and for the log rows, so a tick can be matched
// with its line of text.
const FLinearColor OpcodeColor(0.35f, 0.40f, 0.48f, 1.0f);
const FLinearColor MissionColor(0.98f, 0.62f, 0.16f, 1.0f);
const FLinearColor MarkColor(0.42f, 0.92f, 0.48f, 1.0f);
const FLinearColor OtherEventColor(0.55f, 0.72f, 0.95f, 1.0f);
// However long the take, the frequent kinds get at most this many ticks.
constexpr int32 MaxFrequentMarkers = 400;
constexpr int32 EventLogRows = 8;
constexpr float DeleteButtonWidth = 28.0f;

// Events store their kind as a plain byte. A value without a case here still gets a colour, so an
// unknown kind is shown and not dropped.
const FLinearColor& GetEventKindColor(uint8 Kind)
{
    switch (static_cast<EVertigyroReplayEventKind>(Kind))
    {
    case EVertigyroReplayEventKind::Opcode:
        return OpcodeColor;
    case EVertigyroReplayEventKind::Mission:
        return MissionColor;
    case EVertigyroReplayEventKind::Mark:
        return MarkColor;
    default:
        return OtherEventColor;
    }
}

// Sound events get no tick on the timeline; RebuildTimelineMarkers leaves them out of both its
// count and its list.
bool IsSoundEvent(uint8 Kind)
{
    return Kind == static_cast<uint8>(EVertigyroReplayEventKind::Sound) ||
           Kind == static_cast<uint8>(EVertigyroReplayEventKind::SoundOff) ||
           Kind == static_cast<uint8>(EVertigyroReplayEventKind::SoundPosition);
}

// Missions and marks are few and always shown; the frequent kinds are thinned.
bool IsAlwaysMarked(uint8 Kind)
{
    return Kind == static_cast<uint8>(EVertigyroReplayEventKind::Mission) ||
           Kind == static_cast<uint8>(EVertigyroReplayEventKind::Mark);
}
} // namespace

// Goes over the events twice: first to count the frequent ones, then to place ticks, keeping one
// frequent event out of every Stride. Missions and marks skip the thinning. The list is built anew
// each time and handed over whole, so the timeline never shows a mixture of two takes.
void SVertigyroReplayPanel::RebuildTimelineMarkers()
{
    if (!Timeline)
    {
        return;
    }
    std::vector<FVertigyroReplayTimelineMarker> Markers;
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (Subsystem && !Subsystem->GetClip().Events.empty())
    {
        const FVertigyroReplayClip& Clip = Subsystem->GetClip();
        int32 FrequentCount = 0;
        for (const FVertigyroReplayEvent& Event : Clip.Events)
        {
            // The condition covers both tests: a sound, mission or mark adds 0 and anything else
            // adds 1.
            FrequentCount += IsSoundEvent(Event.Kind) || IsAlwaysMarked(Event.Kind) ? 0 : 1;
        }
        // Division rounded up, so the limit holds: 400 events give a stride of 1 and 400 ticks,
        // 401 give 2 and 201 ticks, and 1000 give 3 and 334 ticks. Without frequent events the
        // division gives 0, and the minimum of 1 keeps the remainder below from dividing by zero.
        const int32 Stride = std::max(1, (FrequentCount + MaxFrequentMarkers - 1) / MaxFrequentMarkers);
        int32 Counter = 0;
        for (const FVertigyroReplayEvent& Event : Clip.Events)
        {
            if (IsSoundEvent(Event.Kind))
            {
                continue;
            }
            // The order matters: Counter goes up only when the first test finds a frequent event,
            // so missions and marks do not disturb the spacing. The first frequent event is always
            // kept, since 0 % Stride is 0.
            if (!IsAlwaysMarked(Event.Kind) && Counter++ % Stride != 0)
            {
                continue;
            }
            // Events are stored by frame. The clip converts them to seconds, as it does for the
            // log, so a tick and its row agree.
            Markers.push_back({Clip.FrameToSeconds(static_cast<float>(Event.Frame)), GetEventKindColor(Event.Kind)});
        }
    }
    // Also when empty, so an emptied take clears the bar.
    Timeline->SetMarkers(std::move(Markers));
}

void SVertigyroReplayPanel::RebuildEventLog()
{
    if (!EventLogScroll)
    {
        return;
    }
    // Cleared before the subsystem is checked, so a log without its subsystem becomes empty and
    // does not keep old rows.
    EventLogScroll->ClearChildren();
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (!Subsystem)
    {
        return;
    }
    std::vector<const FVertigyroReplayEvent*> Recent;
    // Recent holds pointers to events it does not own. They are read within this call, and the
    // rows keep only text made from them.
    Subsystem->GetRecentEvents(EventLogRows, Recent);
    for (const FVertigyroReplayEvent* const Event : Recent)
    {
        // Event texts come from clip files: they are arguments, never the pattern.
        const std::string Row = Printf(
            "%s  %-8s  %s",
            FormatReplayTime(Subsystem->GetClip().FrameToSeconds(static_cast<float>(Event->Frame))).ToString().c_str(),
            GetReplayEventKindName(Event->Kind), Event->Text.c_str());
        EventLogScroll->AddSlot()[SNew(STextBlock)
                                      .Text(FText::AsCultureInvariant(Row))
                                      .Font(RegularFont(9.0f))
                                      .ColorAndOpacity(GetEventKindColor(Event->Kind))];
    }
    // Tells an empty log apart from a broken one. The text wraps, because it is longer than an
    // ordinary row.
    if (Recent.empty())
    {
        EventLogScroll->AddSlot()[SNew(STextBlock)
                                      .Text(LOCTEXT("NoEvents", "Nothing recorded yet. Press REC and play; every "
                                                                "decision the city's people make is logged here."))
                                      .Font(RegularFont(10.0f))
                                      .ColorAndOpacity(LabelGrey)
                                      .AutoWrapText(true)];
    }
}

// Reads the list of clips again and makes one row for each: a wide button that opens the clip and
// a small one that deletes it. Old rows go first, so a rebuild cannot show a clip twice, and
// without a subsystem the list stays empty.
void SVertigyroReplayPanel::RebuildClipList()
{
    if (!ClipListBox)
    {
        return;
    }
    ClipListBox->ClearChildren();
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (!Subsystem)
    {
        return;
    }
    std::vector<FVertigyroReplayClipInfo> Clips;
    Subsystem->ListClips(Clips);
    // One shared pointer serves the handlers of all rows; CreateSP needs it to tie them to the
    // panel.
    const auto Self = std::static_pointer_cast<SVertigyroReplayPanel>(shared_from_this());
    for (const FVertigyroReplayClipInfo& Clip : Clips)
    {
        const FText RowText = FText::Format(LOCTEXT("ClipRow", "{0}   —   {1}   —   {2} actors, {3} events"),
                                            FText::FromString(Clip.ClipName), FormatReplayTime(Clip.DurationSeconds),
                                            FText::AsNumber(Clip.TrackCount), FText::AsNumber(Clip.EventCount));
        // The file name travels with each click handler, because Clips is gone when this method
        // returns. It is passed apart from the clip name, which is only shown in the row.
        ClipListBox->AddSlot().AutoHeight().Padding(
            0.0f, 1.0f, 0.0f,
            1.0f)[SNew(SHorizontalBox) +
                  SHorizontalBox::Slot().FillWidth(
                      1.0f)[SNew(SButton)
                                .HAlign(HAlign_Left)
                                .ContentPadding(FMargin(8.0f, 3.0f, 8.0f, 3.0f))
                                .ButtonColorAndOpacity(FSlateColor(NormalTint))
                                .IsFocusable(false)
                                .OnClicked(FOnClicked::CreateSP(
                                    Self, &SVertigyroReplayPanel::OnClipClicked,
                                    Clip.FileName))[SNew(STextBlock).Text(RowText).Font(RegularFont(10.0f))]] +
                  SHorizontalBox::Slot().AutoWidth().Padding(4.0f, 0.0f, 0.0f, 0.0f)[MakeButton(
                      LOCTEXT("DeleteClip", "✕"),
                      FOnClicked::CreateSP(Self, &SVertigyroReplayPanel::OnDeleteClipClicked, Clip.FileName),
                      FSlateColor(NormalTint), DeleteButtonWidth, true)]];
    }
    // An empty list still gets a line, so that pressing LOAD has a visible effect.
    if (Clips.empty())
    {
        ClipListBox->AddSlot()
            .AutoHeight()[MakeLabel(LOCTEXT("NoClips", "No clips saved in this city yet."), RegularFont(10.0f))];
    }
}

// FileName is taken by value: opening a clip can lead to a rebuild of the list, which removes the
// very row whose handler is running, and the copy outlasts it.
FReply SVertigyroReplayPanel::OnClipClicked(std::string FileName)
{
    UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (!Subsystem)
    {
        return FReply::Handled();
    }
    std::string Error;
    if (!Subsystem->OpenClip(FileName, Error))
    {
        // On failure the reason is shown, the list stays open for another choice and the name box
        // keeps its text.
        StatusText = FText::FromString(Error);
        return FReply::Handled();
    }
    // The list has served its purpose; its visibility is bound to this flag, so it folds away
    // without further work.
    bClipListOpen = false;
    const FText Name = FText::FromString(Subsystem->GetClip().Name);
    StatusText = FText::Format(LOCTEXT("ClipLoaded", "Loaded “{0}”."), Name);
    if (ClipNameBox)
    {
        // With the loaded clip's name in the box, SAVE passes that name on unless the player types
        // another.
        ClipNameBox->SetText(Name);
    }
    return FReply::Handled();
}

// Takes its own copy of the name for the same reason as OnClipClicked: the rebuild below removes
// the button that was clicked.
FReply SVertigyroReplayPanel::OnDeleteClipClicked(std::string FileName)
{
    UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (!Subsystem)
    {
        return FReply::Handled();
    }
    std::string Error;
    StatusText =
        Subsystem->DeleteClip(FileName, Error) ? LOCTEXT("ClipDeleted", "Clip deleted.") : FText::FromString(Error);
    // Done after a failure as well, so the rows show the clips that are listed now and not what
    // the click was meant to do.
    RebuildClipList();
    return FReply::Handled();
}

#undef LOCTEXT_NAMESPACE
