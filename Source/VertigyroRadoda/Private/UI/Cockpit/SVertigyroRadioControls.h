#pragma once

#include "Object/WeakObjectPtr.h"
#include "Slate/Widgets/SLeafWidget.h"

class UVertigyroRadioSubsystem;
class UVertigyroSettings;

// The cockpit radio's two controls in the dashboard's upper strip. Both draw only their marker;
// the dial and the slider track are the dashboard art underneath. They keep no station or volume
// of their own: the radio and the settings hold them.

// The dial, 76 art columns wide with the stations from column 5 to column 67. A left click tunes
// to the station under the cursor and saves it; a right click switches the radio, unsaved.
class SVertigyroRadioTuner : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroRadioTuner) {}
    SLATE_ARGUMENT(TWeakObjectPtr<UVertigyroRadioSubsystem>, Radio)
    SLATE_ARGUMENT(TWeakObjectPtr<UVertigyroSettings>, Settings)
    SLATE_END_ARGS()

    static constexpr float ArtWidth = 76.0f;
    static constexpr float ArtHeight = 7.0f;

    void Construct(const FArguments& InArgs);

    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const override;
    FText GetToolTip() const;

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    TWeakObjectPtr<UVertigyroRadioSubsystem> Radio;
    TWeakObjectPtr<UVertigyroSettings> Settings;
};

// The volume slider over strip rows 13 to 44: dragging sets the volume, rows 34 and below switch
// the radio off. The settings are saved once a drag ends, and only when it changed something.
class SVertigyroRadioVolume : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroRadioVolume) : _UpscaledArt(false) {}
    SLATE_ARGUMENT(TWeakObjectPtr<UVertigyroRadioSubsystem>, Radio)
    SLATE_ARGUMENT(TWeakObjectPtr<UVertigyroSettings>, Settings)
    // The upscaled dashboard picture spaces the track's rows a little differently.
    SLATE_ARGUMENT(bool, UpscaledArt)
    SLATE_END_ARGS()

    static constexpr float ArtWidth = 12.0f;
    static constexpr float ArtHeight = 32.0f;
    static constexpr int32 LoudestRow = 19;
    static constexpr int32 FirstOffRow = 34;
    static constexpr int32 LastRow = 39;

    // The settings volume a knob row (19..39) stands for; rows from FirstOffRow on are off (0).
    static int32 GetVolumeOfRow(int32 Row);
    // The row the knob shows for a settings volume; it truncates, so 9851 (row 20) shows at 21.
    static int32 GetRowOfVolume(int32 Volume);

    void Construct(const FArguments& InArgs);

    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const override;
    void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;

    bool IsVolumeDirty() const { return bVolumeDirty; }

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    void ApplyDrag(const FGeometry& MyGeometry, const FVector2D& ScreenPosition);
    void SaveIfDirty();
    // The knob's row, or -1 when there is nothing to show it from.
    int32 GetKnobRow() const;

    TWeakObjectPtr<UVertigyroRadioSubsystem> Radio;
    TWeakObjectPtr<UVertigyroSettings> Settings;
    bool bUpscaledArt = false;
    bool bVolumeDirty = false;
};
