#pragma once

#include "Core/Math/Color.h"
#include "Slate/Types/Attribute.h"
#include "Slate/Types/SlateDelegates.h"
#include "Slate/Widgets/SCompoundWidget.h"
#include "Slate/Widgets/SLeafWidget.h"

#include <memory>
#include <vector>

class SEditableTextBox;

struct FVertigyroReplayTimelineMarker
{
    float Time = 0.0f;
    FLinearColor Color = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
};

// The panel's time bar: the take's length, filled up to the playhead, one tick per event, and a
// left-button scrub. It knows nothing of the replay; times come in through attributes and go out
// through the scrub delegates.
class SVertigyroReplayTimeline : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroReplayTimeline) : _Height(26.0f) {}
    SLATE_ATTRIBUTE(float, Duration)
    SLATE_ATTRIBUTE(float, Playhead)
    SLATE_ARGUMENT(float, Height)
    SLATE_EVENT(FOnFloatValueChanged, OnScrub)
    SLATE_EVENT(FSimpleDelegate, OnScrubBegin)
    SLATE_EVENT(FSimpleDelegate, OnScrubEnd)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);

    void SetMarkers(std::vector<FVertigyroReplayTimelineMarker>&& InMarkers);
    const std::vector<FVertigyroReplayTimelineMarker>& GetMarkers() const { return Markers; }
    float GetTimeAtPosition(const FGeometry& MyGeometry, const FVector2D& ScreenPosition) const;
    bool IsScrubbing() const { return bScrubbing; }

    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const override;

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    // A broken clip's non-finite time reads as no time, so no NaN reaches the draw list.
    float ReadDuration() const;
    float ReadPlayhead() const;

    TAttribute<float> Duration;
    TAttribute<float> Playhead;
    std::vector<FVertigyroReplayTimelineMarker> Markers;
    float Height = 26.0f;
    FOnFloatValueChanged OnScrub;
    FSimpleDelegate OnScrubBegin;
    FSimpleDelegate OnScrubEnd;
    bool bScrubbing = false;
};

// The replay's control strip along the bottom of the game viewport. For now it holds only its
// clip-name box, the one part the player controller asks about; its rows come with the panel.
class SVertigyroReplayPanel : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroReplayPanel) {}
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);

    // The player is typing a clip name: the box or something inside it holds the keyboard focus.
    bool IsTextEntryFocused() const;
    const std::shared_ptr<SEditableTextBox>& GetClipNameBox() const { return ClipNameBox; }

private:
    std::shared_ptr<SEditableTextBox> ClipNameBox;
};
