#pragma once

#include "Core/Delegates/DelegateHandle.h"
#include "Core/Math/Color.h"
#include "Core/Strings/Text.h"
#include "Object/WeakObjectPtr.h"
#include "Slate/Input/Reply.h"
#include "Slate/Styling/SlateColor.h"
#include "Slate/Types/Attribute.h"
#include "Slate/Types/SlateDelegates.h"
#include "Slate/Widgets/SCompoundWidget.h"
#include "Slate/Widgets/SLeafWidget.h"

#include <memory>
#include <string>
#include <vector>

class SEditableTextBox;
class SScrollBox;
class SVerticalBox;
class UVertigyroReplaySubsystem;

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

// The replay's control strip along the bottom of the game viewport. It owns no replay state: every
// control calls the world's replay subsystem, every text, tint and enabled flag is read from it
// when Slate asks, and the markers, the event log and the clip list are rebuilt on its change
// notification. It closes only through OnCloseRequested.
class SVertigyroReplayPanel : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroReplayPanel) {}
    SLATE_ARGUMENT(TWeakObjectPtr<UVertigyroReplaySubsystem>, Replay)
    SLATE_EVENT(FSimpleDelegate, OnCloseRequested)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    ~SVertigyroReplayPanel() override;

    // The player is typing a clip name: the box or something inside it holds the keyboard focus.
    bool IsTextEntryFocused() const;
    const std::shared_ptr<SEditableTextBox>& GetClipNameBox() const { return ClipNameBox; }
    const std::shared_ptr<SVertigyroReplayTimeline>& GetTimeline() const { return Timeline; }
    const std::shared_ptr<SScrollBox>& GetEventLogScroll() const { return EventLogScroll; }
    const std::shared_ptr<SVerticalBox>& GetClipListBox() const { return ClipListBox; }
    bool IsClipListOpen() const { return bClipListOpen; }

    // Bound to the subsystem's OnChanged.
    void OnReplayChanged();

    // Section: getters (the fallback without a subsystem in brackets)
    FText GetStateText() const;        // [empty]
    FText GetStatusLineText() const;   // [StatusText]
    FText GetTimeText() const;         // [empty]
    FText GetPlayPauseText() const;    // [the play label]
    FText GetSpeedText() const;        // [speed 1]
    float GetSpeedSliderValue() const; // [0.5]
    FText GetCameraText() const;       // [empty]
    FText GetSmoothText() const;       // [off]
    FText GetHudText() const;          // [on]
    FText GetClipsForCityText() const; // [empty]
    float GetTimelineDuration() const; // [0]
    float GetTimelinePlayhead() const; // [0]
    EVisibility GetClipListVisibility() const;

    // Section: handlers; each reports the click handled, also without a subsystem
    FReply OnRecordClicked();
    FReply OnStopClicked();
    FReply OnCloseClicked();
    FReply OnReviewClicked();
    FReply OnResetClicked();
    FReply OnGoToStartClicked();
    FReply OnPlayPauseClicked();
    FReply OnCameraClicked();
    FReply OnSmoothClicked();
    FReply OnHudClicked();
    FReply OnSaveClicked();
    FReply OnLoadClicked();
    void OnClipNameCommitted(const FText& Text, ETextCommit::Type CommitType);
    void OnSpeedChanged(float SliderValue);
    void OnTimelineScrubBegin();
    void OnTimelineScrub(float Seconds);
    void OnTimelineScrubEnd();

    // Section: lists, each rebuilt whole
    void RebuildTimelineMarkers();
    void RebuildEventLog();
    void RebuildClipList();
    FReply OnClipClicked(std::string FileName);
    FReply OnDeleteClipClicked(std::string FileName);

private:
    std::shared_ptr<SWidget> MakeButton(TAttribute<FText> Label, FOnClicked OnClicked, TAttribute<FSlateColor> Tint,
                                        float Width, TAttribute<bool> IsEnabled) const;
    std::shared_ptr<SWidget> MakeTitleRow();
    std::shared_ptr<SWidget> MakeTransportRow();
    std::shared_ptr<SWidget> MakeSpeedRow();
    std::shared_ptr<SWidget> MakeClipNameRow();
    // Getters and handlers bound to the panel through a weak pointer, as a shared-pointer target.
    template <typename ValueType> TAttribute<ValueType> Bind(ValueType (SVertigyroReplayPanel::*Getter)() const);
    TAttribute<bool> BindReplayFlag(bool (*Test)(const UVertigyroReplaySubsystem&));
    TAttribute<FSlateColor> BindTint(bool (*Test)(const UVertigyroReplaySubsystem&), const FLinearColor& OnTint);
    FOnClicked BindClick(FReply (SVertigyroReplayPanel::*Handler)());

    TWeakObjectPtr<UVertigyroReplaySubsystem> Replay;
    FSimpleDelegate OnCloseRequested;
    std::shared_ptr<SEditableTextBox> ClipNameBox;
    std::shared_ptr<SVerticalBox> ClipListBox;
    std::shared_ptr<SScrollBox> EventLogScroll;
    std::shared_ptr<SScrollBox> ClipListScroll;
    std::shared_ptr<SVertigyroReplayTimeline> Timeline;
    bool bClipListOpen = false;
    bool bResumeAfterScrub = false;
    FText StatusText;
    FDelegateHandle ChangedHandle;
};

// "%d:%05.2f" of whole minutes and the seconds left, negative times as 0: 75.5 s is "1:15.50".
FText FormatReplayTime(float Seconds);
