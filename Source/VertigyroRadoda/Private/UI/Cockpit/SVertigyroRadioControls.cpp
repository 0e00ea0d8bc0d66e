/*
 * Draws and handles the radio's tuner and volume slider, turning cursor positions into stations
 * and volumes and those back into marker positions. Both work in art columns or rows scaled to the
 * size Slate gives them, so input and painting must share the same constants. The tuner acts and
 * saves at once on a left click. The slider passes each captured mouse move on to the settings and
 * the radio straight away, but saves only when the button goes up or the capture is lost. Radio
 * and settings are weak pointers, checked afresh at each use.
 */
#include "UI/Cockpit/SVertigyroRadioControls.h"

#include "Audio/Radio/VertigyroRadioSubsystem.h"
#include "Core/Strings/Text.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Slate/Rendering/DrawEffects.h"
#include "Slate/Rendering/DrawElements.h"
#include "Slate/Styling/CoreStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
// sRGB (252, 60, 56) while the radio plays; the volume knob always uses it.
const FLinearColor MarkerOnColor(0.97344530f, 0.04518620f, 0.03954624f, 1.0f);
const FLinearColor TunerOffColor(0.45f, 0.12f, 0.1f, 0.65f);

// The dial's stations run from column 5 to column 67.
constexpr float TunerFirstColumn = 5.0f;
constexpr float TunerColumnSpan = 62.0f;

// The slider's 32 rows are strip rows 13 to 44.
constexpr float VolumeFirstStripRow = 13.0f;
// The upscaled picture's track: 21 of its rows for 20 of the original's.
constexpr float UpscaledRowsPerRow = 1.0500001f;
// The inverse of UpscaledRowsPerRow (1 / 1.05 = 0.95238). Painting uses one and dragging the
// other, so change them together or the knob drifts from the cursor.
constexpr float RowsPerUpscaledRow = 0.95238096f;
constexpr int32 UpscaledFirstRow = 20;

void PaintMarker(FSlateWindowElementList& OutDrawElements, int32 LayerId, const FGeometry& Geometry,
                 const FVector2D& Offset, const FVector2D& Size, const FLinearColor& Color,
                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled)
{
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, Geometry.ToPaintGeometry(Offset, Size),
                               FCoreStyle::Get().GetBrush("WhiteBrush"), GetDrawEffects(bParentEnabled),
                               MultiplyColors(Color, InWidgetStyle.GetColorAndOpacityTint()));
}
} // namespace

// Section: the tuner

void SVertigyroRadioTuner::Construct(const FArguments& InArgs)
{
    Radio = InArgs._Radio;
    Settings = InArgs._Settings;
    SetCanTick(false);
    SetToolTipText(TAttribute<FText>::CreateLambda([this] { return GetToolTip(); }));
}

FVector2D SVertigyroRadioTuner::ComputeDesiredSize(float) const
{
    return FVector2D(ArtWidth, ArtHeight);
}

// Without a radio or stations the click goes on unhandled. A left click that hits no station is
// still handled but changes nothing.
FReply SVertigyroRadioTuner::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    UVertigyroRadioSubsystem* const Tuned = Radio.Get();
    if (!Tuned || Tuned->GetNumStations() <= 0)
    {
        return FReply::Unhandled();
    }
    if (MouseEvent.GetEffectingButton() == EKeys::RightMouseButton)
    {
        Tuned->SetEnabled(!Tuned->IsEnabled());
        return FReply::Handled();
    }
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Unhandled();
    }
    const FVector2D Local = MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition());
    const float Width = static_cast<float>(MyGeometry.GetLocalSize().X);
    // A click at x 72 on a 152 wide dial is art column 72 / 2 = 36, hence tuner fraction (36 - 5)
    // / 62 = 0.5. The minimum width of 1 avoids a division by zero.
    const float Column = static_cast<float>(Local.X) / std::max(std::max(Width, 1.0f) * (1.0f / ArtWidth), 0.0001f);
    const int32 Station = Tuned->StationIndexFromTuner((Column - TunerFirstColumn) * (1.0f / TunerColumnSpan));
    if (Station != -1)
    {
        Tuned->SetEnabled(true);
        Tuned->SetStation(Station);
        if (UVertigyroSettings* const Saved = Settings.Get())
        {
            Saved->SetRadioStation(Station);
            Saved->SaveAndApply();
        }
    }
    return FReply::Handled();
}

FCursorReply SVertigyroRadioTuner::OnCursorQuery(const FGeometry&, const FPointerEvent&) const
{
    return FCursorReply::Cursor(EMouseCursor::Hand);
}

FText SVertigyroRadioTuner::GetToolTip() const
{
    const UVertigyroRadioSubsystem* const Tuned = Radio.Get();
    if (!Tuned || Tuned->IsEnabled())
    {
        return NSLOCTEXT("VertigyroDashboard", "RadioToolTipOn", "Radio (Right-click to turn off)");
    }
    return NSLOCTEXT("VertigyroDashboard", "RadioToolTipOff", "Radio (Right-click to turn on)");
}

int32 SVertigyroRadioTuner::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                                    FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                    const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const UVertigyroRadioSubsystem* const Tuned = Radio.Get();
    if (!Tuned || Tuned->GetNumStations() <= 0)
    {
        return LayerId;
    }
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    const double Column = Size.X / ArtWidth;
    // At least one unit wide, so the marker does not vanish on a small dial. It is centred on its
    // column: fraction 0.5 on a 152 wide dial is column 36, so the left edge is 72 - 1 = 71.
    const double MarkerWidth = std::max(Column, 1.0);
    const double Left = (Tuned->GetTunerFraction() * TunerColumnSpan + TunerFirstColumn) * Column - MarkerWidth / 2.0;
    PaintMarker(OutDrawElements, LayerId, AllottedGeometry, FVector2D(Left, 0.0), FVector2D(MarkerWidth, Size.Y),
                Tuned->IsEnabled() ? MarkerOnColor : TunerOffColor, InWidgetStyle, bParentEnabled);
    return LayerId;
}

// Section: the volume slider

int32 SVertigyroRadioVolume::GetVolumeOfRow(int32 Row)
{
    // The off rows return before the logarithm, which also keeps row 39 from dividing by zero.
    const int32 Clamped = std::clamp(Row, LoudestRow, LastRow);
    if (Clamped >= FirstOffRow)
    {
        return 0;
    }
    // 10000 - 2000 log2(20 / (39 - row)): each row down a little quieter, 8000 at row 29.
    const double PerLog = 2000.0 / std::log(2.0);
    // Row 20 gives 19 * 500 = 9500 and log2(10000 / 9500) = 0.0740, so 10000 - 148.001 truncates
    // to 9851.
    const double Volume = std::trunc(10000.0 - std::log(10000.0 / ((LastRow - Clamped) * 500.0)) * PerLog);
    return std::clamp(static_cast<int32>(Volume), UVertigyroSettings::QuietestVolume, UVertigyroSettings::FullVolume);
}

int32 SVertigyroRadioVolume::GetRowOfVolume(int32 Volume)
{
    const int32 Clamped = std::clamp(Volume, 0, UVertigyroSettings::FullVolume);
    // Inverts GetVolumeOfRow: 2000 less volume halves the level, and the level sets how many of
    // the 20 rows above the bottom the knob climbs. Volume 8000 gives level 5000, 10 rows up, row
    // 29; volume 0 gives level 312, which truncates to no rows, row 39.
    const int32 Level = static_cast<int32>(std::trunc(10000.0 * std::pow(0.5, (10000 - Clamped) * 0.0005)));
    return LastRow - (20 * Level) / 10000;
}

void SVertigyroRadioVolume::Construct(const FArguments& InArgs)
{
    Radio = InArgs._Radio;
    Settings = InArgs._Settings;
    bUpscaledArt = InArgs._UpscaledArt;
    SetCanTick(false);
    SetToolTipText(NSLOCTEXT("VertigyroDashboard", "RadioVolumeToolTip", "Radio volume (drag; bottom turns off)"));
}

FVector2D SVertigyroRadioVolume::ComputeDesiredSize(float) const
{
    return FVector2D(ArtWidth, ArtHeight);
}

// Turns the cursor into a knob row and applies it at once; a cursor beyond either end counts as
// the end row. On a 64 high slider y 20 is 20 * 32 / 64 + 13 = row 23; with the upscaled art that
// becomes (23 - 20) * 0.95238 + 19 = 21.86, so row 21.
void SVertigyroRadioVolume::ApplyDrag(const FGeometry& MyGeometry, const FVector2D& ScreenPosition)
{
    const FVector2D Local = MyGeometry.AbsoluteToLocal(ScreenPosition);
    const float Height = static_cast<float>(MyGeometry.GetLocalSize().Y);
    float Row = static_cast<float>(Local.Y) * ArtHeight / std::max(Height, 1.0f) + VolumeFirstStripRow;
    if (bUpscaledArt)
    {
        Row = (Row - UpscaledFirstRow) * RowsPerUpscaledRow + LoudestRow;
    }
    const int32 KnobRow = std::clamp(static_cast<int32>(std::floor(Row)), LoudestRow, LastRow);
    UVertigyroSettings* const Saved = Settings.Get();
    UVertigyroRadioSubsystem* const Tuned = Radio.Get();
    if (KnobRow >= FirstOffRow)
    {
        if (Saved)
        {
            // For the off rows the settings store QuietestVolume, while the radio itself gets 0
            // and is switched off.
            Saved->SetRadioVolume(UVertigyroSettings::QuietestVolume);
        }
        if (Tuned)
        {
            Tuned->SetVolume(0.0f);
            Tuned->SetEnabled(false);
        }
    }
    else
    {
        const int32 Volume = GetVolumeOfRow(KnobRow);
        if (Saved)
        {
            Saved->SetRadioVolume(Volume);
        }
        if (Tuned)
        {
            Tuned->SetVolume(static_cast<float>(Volume) * 0.0001f);
            Tuned->SetEnabled(true);
        }
    }
    bVolumeDirty = true;
}

void SVertigyroRadioVolume::SaveIfDirty()
{
    if (bVolumeDirty)
    {
        if (UVertigyroSettings* const Saved = Settings.Get())
        {
            Saved->SaveAndApply();
        }
    }
    // Cleared even when the settings are gone. The button release saves before it gives up the
    // capture, so a capture loss that follows finds nothing left to save.
    bVolumeDirty = false;
}

FReply SVertigyroRadioVolume::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Unhandled();
    }
    ApplyDrag(MyGeometry, MouseEvent.GetScreenSpacePosition());
    // The capture keeps the drag going when the cursor leaves the narrow slider.
    return FReply::Handled().CaptureMouse(shared_from_this());
}

FReply SVertigyroRadioVolume::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    // Only a drag begun on this slider counts, not a cursor passing over with the button already
    // down.
    if (!HasMouseCapture() || !MouseEvent.IsMouseButtonDown(EKeys::LeftMouseButton))
    {
        return FReply::Unhandled();
    }
    ApplyDrag(MyGeometry, MouseEvent.GetScreenSpacePosition());
    return FReply::Handled();
}

FReply SVertigyroRadioVolume::OnMouseButtonUp(const FGeometry&, const FPointerEvent& MouseEvent)
{
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !HasMouseCapture())
    {
        return FReply::Unhandled();
    }
    SaveIfDirty();
    return FReply::Handled().ReleaseMouseCapture();
}

void SVertigyroRadioVolume::OnMouseCaptureLost(const FCaptureLostEvent&)
{
    SaveIfDirty();
}

FCursorReply SVertigyroRadioVolume::OnCursorQuery(const FGeometry&, const FPointerEvent&) const
{
    return FCursorReply::Cursor(EMouseCursor::Hand);
}

int32 SVertigyroRadioVolume::GetKnobRow() const
{
    if (const UVertigyroRadioSubsystem* const Tuned = Radio.Get())
    {
        // A switched-off radio shows the bottom row whatever volume it holds. Adding 0.5 before
        // the floor rounds to the nearest volume, so float error cannot turn 8000 into 7999, which
        // would show one row lower.
        return Tuned->IsEnabled() ? GetRowOfVolume(static_cast<int32>(std::floor(Tuned->GetVolume() * 10000.0f + 0.5f)))
                                  : LastRow;
    }
    if (const UVertigyroSettings* const Saved = Settings.Get())
    {
        return GetRowOfVolume(Saved->RadioVolume);
    }
    return -1;
}

int32 SVertigyroRadioVolume::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                                     FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                     const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const int32 KnobRow = GetKnobRow();
    if (KnobRow < 0)
    {
        return LayerId;
    }
    // The reverse of the upscaled step in ApplyDrag: knob row 29 is drawn at picture row 10 * 1.05
    // + 20 = 30.5.
    const double ArtRow = bUpscaledArt ? (KnobRow - LoudestRow) * UpscaledRowsPerRow + UpscaledFirstRow : KnobRow;
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    // A 2 x 2 knob at art column 2.
    const FVector2D Offset(Size.X / 6.0, (ArtRow - VolumeFirstStripRow) * Size.Y / ArtHeight);
    PaintMarker(OutDrawElements, LayerId, AllottedGeometry, Offset,
                FVector2D(std::max(Size.X / 6.0, 1.0), std::max(Size.Y / 16.0, 1.0)), MarkerOnColor, InWidgetStyle,
                bParentEnabled);
    return LayerId;
}
