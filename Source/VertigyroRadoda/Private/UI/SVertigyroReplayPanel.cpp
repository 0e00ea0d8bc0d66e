#include "UI/SVertigyroReplayPanel.h"

#include "Slate/Rendering/DrawElements.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Input/SEditableTextBox.h"

#include <algorithm>
#include <cmath>

namespace
{
const FLinearColor TimelineBackground(0.06f, 0.07f, 0.10f, 0.95f);
const FLinearColor TimelineFill(0.18f, 0.38f, 0.68f, 0.85f);
const FLinearColor TimelinePlayhead(0.98f, 0.82f, 0.28f, 1.0f);
const FLinearColor TimelineEdge(0.35f, 0.39f, 0.46f, 1.0f);
constexpr float TimelineDesiredWidth = 120.0f;
// Ticks stand on the bottom edge over this share of the height, never shorter than the minimum.
constexpr float MarkerHeightFraction = 0.4f;
constexpr float MinMarkerHeight = 4.0f;

float FiniteOrZero(float Value)
{
    return std::isfinite(Value) ? Value : 0.0f;
}
} // namespace

void SVertigyroReplayTimeline::Construct(const FArguments& InArgs)
{
    Duration = InArgs._Duration;
    Playhead = InArgs._Playhead;
    Height = InArgs._Height;
    OnScrub = InArgs._OnScrub;
    OnScrubBegin = InArgs._OnScrubBegin;
    OnScrubEnd = InArgs._OnScrubEnd;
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

void SVertigyroReplayTimeline::SetMarkers(std::vector<FVertigyroReplayTimelineMarker>&& InMarkers)
{
    if (&InMarkers == &Markers)
    {
        return;
    }
    Markers = std::move(InMarkers);
    std::erase_if(Markers, [](const FVertigyroReplayTimelineMarker& Marker) { return !std::isfinite(Marker.Time); });
    Invalidate(EInvalidateWidgetReason::Paint);
}

float SVertigyroReplayTimeline::GetTimeAtPosition(const FGeometry& MyGeometry, const FVector2D& ScreenPosition) const
{
    const double Width = std::max(MyGeometry.GetLocalSize().X, 1.0);
    const double Fraction = std::clamp(MyGeometry.AbsoluteToLocal(ScreenPosition).X / Width, 0.0, 1.0);
    // A degenerate transform gives NaN; the start of the bar is the safe answer.
    return std::isfinite(Fraction) ? static_cast<float>(Fraction) * ReadDuration() : 0.0f;
}

FReply SVertigyroReplayTimeline::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !(ReadDuration() > 0.0f))
    {
        return FReply::Unhandled();
    }
    bScrubbing = true;
    OnScrubBegin.ExecuteIfBound();
    OnScrub.ExecuteIfBound(GetTimeAtPosition(MyGeometry, MouseEvent.GetScreenSpacePosition()));
    return FReply::Handled().CaptureMouse(shared_from_this());
}

FReply SVertigyroReplayTimeline::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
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
    bScrubbing = false;
    // The final time goes out before the end, so a scrub always closes on where it stopped.
    OnScrub.ExecuteIfBound(GetTimeAtPosition(MyGeometry, MouseEvent.GetScreenSpacePosition()));
    OnScrubEnd.ExecuteIfBound();
    return FReply::Handled().ReleaseMouseCapture();
}

FCursorReply SVertigyroReplayTimeline::OnCursorQuery(const FGeometry&, const FPointerEvent&) const
{
    return ReadDuration() > 0.0f ? FCursorReply::Cursor(EMouseCursor::ResizeLeftRight) : FCursorReply::Unhandled();
}

FVector2D SVertigyroReplayTimeline::ComputeDesiredSize(float) const
{
    return FVector2D(TimelineDesiredWidth, Height);
}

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
    if (!(Length > 0.0f))
    {
        return LayerId + 1;
    }
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    const double Width = std::max(Size.X, 1.0);
    const double Filled = std::clamp(static_cast<double>(ReadPlayhead() / Length), 0.0, 1.0) * Width;
    Box(LayerId + 1, FVector2D(0.0, 0.0), FVector2D(Filled, Size.Y), TimelineFill);

    const double MarkerHeight = std::max(static_cast<double>(MarkerHeightFraction) * Size.Y, double{MinMarkerHeight});
    for (const FVertigyroReplayTimelineMarker& Marker : Markers)
    {
        const double X = std::clamp(static_cast<double>(Marker.Time / Length), 0.0, 1.0) * Width - 1.0;
        Box(LayerId + 2, FVector2D(X, Size.Y - MarkerHeight), FVector2D(2.0, MarkerHeight), Marker.Color);
    }
    Box(LayerId + 3, FVector2D(Filled - 1.0, 0.0), FVector2D(2.0, Size.Y), TimelinePlayhead);
    Box(LayerId + 4, FVector2D(0.0, 0.0), FVector2D(Width, 1.0), TimelineEdge);
    Box(LayerId + 4, FVector2D(0.0, Size.Y - 1.0), FVector2D(Width, 1.0), TimelineEdge);
    return LayerId + 5;
}

void SVertigyroReplayPanel::Construct(const FArguments& InArgs)
{
    (void)InArgs;
    SetContent(SAssignNew(ClipNameBox, SEditableTextBox));
}

bool SVertigyroReplayPanel::IsTextEntryFocused() const
{
    return ClipNameBox && (ClipNameBox->HasKeyboardFocus() || ClipNameBox->HasFocusedDescendants());
}
