// The dashboard. Sections: construction, the upper strip, the lower panel, the values read on
// every paint. Positions are the original art's pixels; where the upscaled panel picture moves an
// element, its table row holds both places.
#include "UI/Cockpit/SVertigyroDashboard.h"

#include "Audio/Radio/VertigyroRadioSubsystem.h"
#include "Core/Strings/Text.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/SVertigyroGaugeNeedle.h"
#include "UI/Cockpit/SVertigyroRadioControls.h"
#include "UI/Cockpit/VertigyroCockpitActorLookup.h"
#include "UI/Cockpit/VertigyroTriStateStrip.h"
#include "World/Components/SceneComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float DashboardArtHeight = 125.0f;
// Construct and GetScaledSize both clamp to this, so the height reported for laying out the HUD
// matches the panel that is built, even for a Scale of 0.
constexpr float MinDashboardScale = 0.5f;
constexpr float MinTextScale = 0.1f;

constexpr const char* UpscaledDashPng = "DASH6-plus-DASH4-upscaled.png";
constexpr const char* UpscaledAltimeterPng = "altimeter-indicator-400h.png";
constexpr const char* UpscaledCompassPng = "compass-indicator-512w.png";
constexpr const char* NeedlePng = "gauge-needle.png";

// An element's place in art pixels, with the upscaled panel picture and with the original bitmaps.
struct FArtPlace
{
    float UpscaledX;
    float UpscaledY;
    float OriginalX;
    float OriginalY;
    // The size is shared by both layouts; only the corner moves between the two pictures.
    float Width;
    float Height;
};

constexpr float StackWidth = 458.0f;
constexpr float UpperStripWidth = 455.0f;
// Together with the lower panel's height this makes up DashboardArtHeight: 43 + 82 = 125. Changing
// one of the three means changing another.
constexpr float UpperStripHeight = 43.0f;
constexpr float LowerPanelWidth = 458.0f;
constexpr float LowerPanelHeight = 82.0f;

// Places are relative to the canvas they are used on: the compass and radio places count from the
// upper strip's corner, the money, points and altimeter places from the lower panel's, 43 pixels
// further down.
constexpr FArtPlace CompassPlace{399, 14, 402, 11, 37, 16};
constexpr FArtPlace RadioTunerPlace{17, 28, 17, 24, 76, 7};
constexpr FArtPlace RadioVolumePlace{95, 13, 98, 13, 12, 32};
// The money's rectangle {20, 12, 94, 26}: one pixel left on the upscaled picture, two up on the
// original.
constexpr FArtPlace MoneyPlace{20 - 1, 12, 20, 12 - 2, 94 - 20, 26 - 12};
constexpr FArtPlace PointsToolTipPlace{20, 37, 20, 37, 75, 13};
// Chosen by the upscaled altimeter picture, not by the panel picture.
constexpr FArtPlace AltimeterPlace{300, 35, 300, 31, 7.5f, 9};

constexpr float PointsCellLeft = 20.0f;
constexpr float PointsCellTop = 37.0f;
constexpr int32 PointsCellWidth = 5;
constexpr int32 PointsCellHeight = 13;

// Left edges by lamp index. The steps are 14, 14, 13, 14 and 14 pixels, so they are listed rather
// than computed from one spacing.
constexpr std::array<float, SVertigyroDashboard::DamageLampCount> DamageLampX = {11, 25, 39, 52, 66, 80};
constexpr float DamageLampY = 63.0f;
// Indexed by lamp state minus one. State 0 has no picture: an unlit lamp leaves the panel art
// showing.
constexpr FVertigyroArtRect DamageLampRects[2] = {{15, 0, 30, 14}, {30, 0, 45, 14}};
// Lamps from this one on light in their second state.
constexpr int32 FirstSecondStateLamp = 4;

constexpr FVertigyroArtRect UpperStripRect{0, 0, 455, 43};
constexpr FVertigyroArtRect LowerPanelRect{0, 0, 458, 82};
constexpr FVertigyroArtRect AltimeterStripRect{0, 0, 8, 99};
constexpr FVertigyroArtRect CompassStripRect{0, 0, 160, 16};

// The digit strip scrolls 9 pixels per 100 altitude units and stops at 1000.
constexpr float AltimeterPixelsPerStep = 9.0f;
constexpr float AltimeterStepUnits = 100.0f;
constexpr float AltimeterMaxSteps = 10.0f;
// Eleven rows of 9 pixels, for steps 0 to 10. At the last step the strip has moved up 90 pixels
// and its final row exactly fills the 9-pixel window.
constexpr float AltimeterStripHeight = 99.0f;

// 120 strip pixels make a full turn; strip pixel 20.46875 + yaw / 3 sits at the window's centre.
constexpr float CompassPixelsPerDegree = 0.33333334f;
constexpr float CompassTurnPixels = 120.0f;
// Half of the compass window's width of 37.
constexpr float CompassWindowCentre = 18.5f;
constexpr float CompassNorthPixel = 20.46875f;

// A needle's centre and length in art pixels, then the angle at zero and the degrees per unit.
struct FNeedleSpec
{
    float CentreX;
    float CentreY;
    float Length;
    float BaseAngle;
    // The unit differs by gauge: the whole tank for fuel, one altitude unit for altitude, one step
    // of ten speed units for speed. The product is subtracted from BaseAngle, so a rising reading
    // lowers the angle.
    float DegreesPerUnit;
};
// Fuel turns 3.35 degrees per percent, so 335 over the whole tank.
constexpr FNeedleSpec FuelNeedle{161, 47, 28, 258, 335};
constexpr FNeedleSpec AltitudeNeedle{316, 38, 24, 90, 3.6f};
constexpr FNeedleSpec SpeedNeedle{398, 32, 26, 90, 14};
constexpr float UpscaledNeedleDropY = 1.5f;
constexpr float UpscaledSpeedNeedleShift = 1.0f;
// The slot that puts the needle picture's pivot, pixel (24, 282) of 47 x 350, on the centre.
constexpr float NeedleSlotLeftPerLength = 0.08510638f;
constexpr float NeedleSlotTopPerLength = 0.99999994f;
constexpr float NeedleSlotWidthPerLength = 0.16666666f;
constexpr float NeedleSlotHeightPerLength = 1.2411348f;

constexpr float AltitudeUnitsPerNeedleTurn = 100.0f;
constexpr float SpeedUnitsPerStep = 0.1f;
// The speed needle stops at 25 steps, a speed of 250, after turning 25 * 14 = 350 degrees.
constexpr float SpeedMaxSteps = 25.0f;

constexpr float MoneyFontSize = 18.0f;
const FLinearColor MoneyColor(1.0f, 0.86f, 0.42f, 1.0f);

std::shared_ptr<SWidget> MakePicture(const FSlateBrush* Brush)
{
    // A missing picture becomes the null widget, so callers can fill their slot without a check.
    return Brush ? std::shared_ptr<SWidget>(SNew(SImage).Image(Brush)) : SNullWidget::NullWidget;
}
} // namespace

// Section: construction

float SVertigyroDashboard::GetScaledSize(float Scale)
{
    // A Scale of 2 gives 250 pixels; 0.25 is raised to 0.5 and gives 62.5.
    return std::max(Scale, MinDashboardScale) * DashboardArtHeight;
}

void SVertigyroDashboard::Construct(const FArguments& InArgs)
{
    Pawn = InArgs._Pawn;
    Art = InArgs._Art;
    // Scale, TextScale and the two picture flags must be set before the Build calls below, which
    // read them to size and place their slots.
    Scale = std::max(InArgs._Scale, MinDashboardScale);
    TextScale = std::max(InArgs._TextScale, MinTextScale);
    UVertigyroHangarArt* const Pictures = Art.Get();
    const FSlateBrush* const UpscaledDash = Pictures ? Pictures->LoadSlatePngBrush(UpscaledDashPng) : nullptr;
    bHasUpscaledDash = UpscaledDash != nullptr;
    // Tested apart from the panel picture, since either file can be present without the other; the
    // altimeter window follows this flag alone.
    bHasUpscaledAltimeter = Pictures && Pictures->LoadSlatePngBrush(UpscaledAltimeterPng);

    // The 455-wide strip ends flush with the right edge of the 458-wide panel.
    const std::shared_ptr<SWidget> Stack = SNew(SVerticalBox) +
                                           SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Right)[BuildUpperStrip()] +
                                           SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Right)[BuildLowerPanel()];
    std::shared_ptr<SWidget> Dash = Stack;
    if (UpscaledDash)
    {
        // The upscaled picture replaces both original bitmaps, so it lies behind the whole stack,
        // while the strip and the panel leave out their own backgrounds. The box holds it to 458 x
        // 125 art pixels, the area the stack covers.
        Dash = SNew(SBox)
                   .WidthOverride(StackWidth * Scale)
                   .HeightOverride(DashboardArtHeight *
                                   Scale)[SNew(SOverlay) + SOverlay::Slot()[SNew(SImage).Image(UpscaledDash)] +
                                          SOverlay::Slot()[Stack]];
    }
    // Bottom alignment keeps the seat well and the dashboard on one base line when their heights
    // differ.
    const std::shared_ptr<SHorizontalBox> Row =
        SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Bottom)[BuildSeatWell()] +
        SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Bottom)[Dash];
    // The seats' layers stay below the dashboard's instead of interleaving with them.
    Row->SetPaintEachChildAbove(true);
    SetContent(Row);
    // The well is sized for a single row until a rebuild, so this first call fits it to the pawn's
    // seats without waiting for a change.
    RebuildPassengerSeats();
}

void SVertigyroDashboard::AddArtSlot(SConstraintCanvas& Canvas, float Left, float Top, float Width, float Height,
                                     const std::shared_ptr<SWidget>& Widget) const
{
    // With anchors and alignment at zero, the offset margin is read as left, top, width and height
    // from the canvas's top left corner. At Scale 2 the compass at 399, 14, sized 37 x 16, becomes
    // 798, 28, sized 74 x 32.
    Canvas.AddSlot()
        .Offset(FMargin(Left * Scale, Top * Scale, Width * Scale, Height * Scale))
        .Anchors(FAnchors(0.0, 0.0))
        .Alignment(FVector2D(0.0, 0.0))
        .AutoSize(false)[Widget];
}

// Section: the upper strip

std::shared_ptr<SWidget> SVertigyroDashboard::BuildUpperStrip()
{
    UVertigyroHangarArt* const Pictures = Art.Get();
    const std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    const bool bUp = bHasUpscaledDash;
    if (!bHasUpscaledDash)
    {
        // Added before the instruments so that they lie over it.
        AddArtSlot(*Canvas, 0, 0, UpperStripWidth, UpperStripHeight,
                   MakePicture(Pictures ? Pictures->GetSubRectBrush("DASH4.BMP", UpperStripRect, true) : nullptr));
    }
    const auto Place = [&](const FArtPlace& At, const std::shared_ptr<SWidget>& Widget)
    {
        AddArtSlot(*Canvas, bUp ? At.UpscaledX : At.OriginalX, bUp ? At.UpscaledY : At.OriginalY, At.Width, At.Height,
                   Widget);
    };
    Place(CompassPlace, BuildCompassWindow());
    AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    // Looked up once, while building. Without a pawn both pointers stay null, yet the radio
    // controls are still created with them.
    const TWeakObjectPtr<UVertigyroRadioSubsystem> Radio(Owner ? UVertigyroRadioSubsystem::Get(Owner) : nullptr);
    const TWeakObjectPtr<UVertigyroSettings> Settings(Owner ? GetVertigyroSettingsForObject(Owner) : nullptr);
    Place(RadioTunerPlace, SNew(SVertigyroRadioTuner).Radio(Radio).Settings(Settings));
    Place(RadioVolumePlace, SNew(SVertigyroRadioVolume).Radio(Radio).Settings(Settings).UpscaledArt(bHasUpscaledDash));
    return SNew(SBox).WidthOverride(UpperStripWidth * Scale).HeightOverride(UpperStripHeight * Scale)[Canvas];
}

std::shared_ptr<SWidget> SVertigyroDashboard::BuildCompassWindow()
{
    const std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    // Decided once, at construction: with no strip picture now, the window stays empty for as long
    // as this layout lives. The image itself asks for its brush again on each paint.
    if (GetCompassBrush())
    {
        // Two copies of the strip lie one full turn apart, so the scale carries on past the point
        // where the heading wraps. Copy is captured by value because the lambda outlives the loop.
        for (const float Copy : {0.0f, CompassTurnPixels})
        {
            Canvas->AddSlot()
                .Offset_Lambda(
                    [this, Copy]
                    {
                        const float Heading = GetHeadingDegrees();
                        float Turn = std::fmod(Heading, 360.0f);
                        // fmod keeps the sign of its input, so a yaw of -90 has to be lifted to
                        // 270 before it is turned into strip pixels.
                        Turn += Turn < 0.0f ? 360.0f : 0.0f;
                        // A yaw just below zero can round to a full 360 above; this second fmod
                        // folds the resulting 120 pixels back to 0.
                        const float Pixel = std::fmod(Turn * CompassPixelsPerDegree, CompassTurnPixels);
                        // Moves the strip so that the heading's pixel lands on the window's
                        // centre. A yaw of 90 gives Pixel 30, so the copies start at 18.5 -
                        // 50.46875 = -31.96875 and, 120 further right, at 88.03125, both times
                        // Scale.
                        const float Left = (CompassWindowCentre - (Pixel + CompassNorthPixel - Copy)) * Scale;
                        return FMargin(Left, 0.0f, CompassStripRect.Width() * Scale, CompassStripRect.Height() * Scale);
                    })
                .Anchors(FAnchors(0.0, 0.0))
                .Alignment(FVector2D(0.0, 0.0))
                .AutoSize(false)[SNew(SImage).Image_Lambda([this] { return GetCompassBrush(); })];
        }
    }
    else
    {
        AddArtSlot(*Canvas, 0, 0, CompassStripRect.Width(), CompassStripRect.Height(), SNullWidget::NullWidget);
    }
    // The strip is 160 pixels wide behind a window of 37; without the clipping it would be drawn
    // across the neighbouring instruments.
    return SNew(SBox).Clipping(EWidgetClipping::ClipToBounds)[Canvas];
}

// Section: the lower panel

std::shared_ptr<SWidget> SVertigyroDashboard::BuildLowerPanel()
{
    UVertigyroHangarArt* const Pictures = Art.Get();
    const std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    if (!bHasUpscaledDash)
    {
        AddArtSlot(*Canvas, 0, 0, LowerPanelWidth, LowerPanelHeight,
                   MakePicture(Pictures ? Pictures->GetSubRectBrush("DASH6.BMP", LowerPanelRect, false) : nullptr));
    }
    PlaceMoneyText(*Canvas);
    PlacePointsBar(*Canvas);
    PlaceDamageLamps(*Canvas);
    PlaceAltimeterWindow(*Canvas);
    PlaceNeedles(*Canvas);
    return SNew(SBox).WidthOverride(LowerPanelWidth * Scale).HeightOverride(LowerPanelHeight * Scale)[Canvas];
}

void SVertigyroDashboard::PlaceMoneyText(SConstraintCanvas& Canvas)
{
    // The font follows TextScale alone, not Scale, and is rounded to a whole size: 1.0 gives 18,
    // 1.25 gives 22.5 and so 23.
    const float FontSize = std::max(std::floor(MoneyFontSize * TextScale + 0.5f), 1.0f);
    const std::shared_ptr<SWidget> Money = SNew(STextBlock)
                                               .Text_Lambda([this] { return GetMoneyText(); })
                                               .Justification(ETextJustify::Right)
                                               .Font(FCoreStyle::GetDefaultFontStyle("Bold", FontSize))
                                               .ColorAndOpacity(FSlateColor(MoneyColor));
    AddArtSlot(Canvas, bHasUpscaledDash ? MoneyPlace.UpscaledX : MoneyPlace.OriginalX,
               bHasUpscaledDash ? MoneyPlace.UpscaledY : MoneyPlace.OriginalY, MoneyPlace.Width, MoneyPlace.Height,
               Money);
}

void SVertigyroDashboard::PlacePointsBar(SConstraintCanvas& Canvas)
{
    UVertigyroHangarArt* const Pictures = Art.Get();
    for (uint8 Frame = 0; Frame < PointsCellBrushes.size(); ++Frame)
    {
        // Kept in a member because the cell lambdas index this array at paint time, long after
        // this method has returned.
        PointsCellBrushes[Frame] =
            Pictures ? Pictures->GetSubRectBrush("MANAGGE.BMP",
                                                 GetTriStateFrameRect(Frame, PointsCellWidth, PointsCellHeight), true)
                     : nullptr;
    }
    // All three frames come from one bitmap, so the first stands for the set: without it no cells
    // are added, though the tooltip area below still is.
    if (PointsCellBrushes[0])
    {
        for (int32 Cell = 0; Cell < PointsCellCount; ++Cell)
        {
            AddArtSlot(
                Canvas, PointsCellLeft + PointsCellWidth * Cell, PointsCellTop, PointsCellWidth, PointsCellHeight,
                SNew(SImage)
                    .Visibility(EVisibility::HitTestInvisible)
                    .Image_Lambda([this, Cell] { return PointsCellBrushes[GetFillCellState(Cell, GetPointsFill())]; }));
        }
    }
    // Covers exactly the fifteen cells, 15 * 5 = 75 pixels wide, with an invisible border, so one
    // tooltip serves the whole bar. The original place fits both layouts because its two corners
    // are the same.
    AddArtSlot(Canvas, PointsToolTipPlace.OriginalX, PointsToolTipPlace.OriginalY, PointsToolTipPlace.Width,
               PointsToolTipPlace.Height,
               SNew(SBorder)
                   .BorderImage(FCoreStyle::Get().GetBrush("NoBorder"))
                   .ToolTipText(TAttribute<FText>::CreateLambda([this] { return GetPointsToolTip(); })));
}

void SVertigyroDashboard::PlaceDamageLamps(SConstraintCanvas& Canvas)
{
    UVertigyroHangarArt* const Pictures = Art.Get();
    for (int32 Lamp = 0; Lamp < DamageLampCount; ++Lamp)
    {
        // Both lit pictures of a lamp share one spot, and each shows itself only while the lamp is
        // in its state. In state 0 both are hidden.
        for (uint8 State = 1; State <= 2; ++State)
        {
            const FSlateBrush* const Brush =
                Pictures ? Pictures->GetSubRectBrush("DAMAGE.BMP", DamageLampRects[State - 1], true) : nullptr;
            std::shared_ptr<SWidget> Picture = SNullWidget::NullWidget;
            if (Brush)
            {
                Picture = SNew(SImage).Image(Brush).Visibility_Lambda(
                    [this, Lamp, State] {
                        return GetDamageLampState(Lamp) == State ? EVisibility::HitTestInvisible : EVisibility::Hidden;
                    });
            }
            AddArtSlot(Canvas, DamageLampX[Lamp], DamageLampY, DamageLampRects[0].Width(), DamageLampRects[0].Height(),
                       Picture);
        }
    }
}

void SVertigyroDashboard::PlaceAltimeterWindow(SConstraintCanvas& Canvas)
{
    const std::shared_ptr<SConstraintCanvas> Strip = SNew(SConstraintCanvas);
    // The upscaled strip is half a pixel narrower, 7.5 against 8. The width is fixed here for both
    // the strip and its window, so the two stay in step.
    const float StripWidth =
        bHasUpscaledAltimeter ? AltimeterPlace.Width : static_cast<float>(AltimeterStripRect.Width());
    if (GetAltimeterBrush())
    {
        Strip->AddSlot()
            .Offset_Lambda(
                [this, StripWidth]
                {
                    // The clamp keeps the strip inside its picture: below zero it rests on the
                    // first row, above 1000 on the last. At 250 units Steps is 2.5 and the strip
                    // moves up 22.5 art pixels, halfway between two rows.
                    const float Steps = std::clamp(GetAltitudeUnits() / AltimeterStepUnits, 0.0f, AltimeterMaxSteps);
                    return FMargin(0.0f, -AltimeterPixelsPerStep * Steps * Scale, StripWidth * Scale,
                                   AltimeterStripHeight * Scale);
                })
            .Anchors(FAnchors(0.0, 0.0))
            .Alignment(FVector2D(0.0, 0.0))
            .AutoSize(false)[SNew(SImage).Image_Lambda([this] { return GetAltimeterBrush(); })];
    }
    else
    {
        AddArtSlot(*Strip, 0, 0, StripWidth, AltimeterStripHeight, SNullWidget::NullWidget);
    }
    // The window is one row high and clips the other ten. UpscaledX serves both pictures, as the
    // two columns are equal.
    AddArtSlot(Canvas, AltimeterPlace.UpscaledX,
               bHasUpscaledAltimeter ? AltimeterPlace.UpscaledY : AltimeterPlace.OriginalY, StripWidth,
               AltimeterPlace.Height, SNew(SBox).Clipping(EWidgetClipping::ClipToBounds)[Strip]);
}

void SVertigyroDashboard::PlaceNeedles(SConstraintCanvas& Canvas)
{
    UVertigyroHangarArt* const Pictures = Art.Get();
    const FSlateBrush* const Needle = Pictures ? Pictures->LoadSlatePngBrush(NeedlePng) : nullptr;
    // Without the needle picture the dials stay bare; the other instruments are unaffected.
    if (!Needle)
    {
        return;
    }
    // ReadAngle is a member function pointer that the angle attribute copies and calls at paint
    // time. Spec is used only while placing, so holding it by reference is enough.
    const auto Place = [&](const FNeedleSpec& Spec, float (SVertigyroDashboard::*ReadAngle)() const, bool bSpeed)
    {
        float CentreX = Spec.CentreX;
        float CentreY = Spec.CentreY;
        if (bHasUpscaledDash)
        {
            // The dials sit lower on the upscaled picture. The speed dial also moves one pixel
            // right and one more down, so its centre goes from 398, 32 to 399, 34.5.
            CentreY += UpscaledNeedleDropY;
            CentreX += bSpeed ? UpscaledSpeedNeedleShift : 0.0f;
            CentreY += bSpeed ? UpscaledSpeedNeedleShift : 0.0f;
        }
        const float Length = Spec.Length;
        AddArtSlot(Canvas, CentreX - Length * NeedleSlotLeftPerLength, CentreY - Length * NeedleSlotTopPerLength,
                   Length * NeedleSlotWidthPerLength, Length * NeedleSlotHeightPerLength,
                   SNew(SVertigyroGaugeNeedle)
                       .NeedleBrush(Needle)
                       .Angle(TAttribute<float>::CreateLambda([this, ReadAngle] { return (this->*ReadAngle)(); })));
    };
    Place(FuelNeedle, &SVertigyroDashboard::GetFuelNeedleAngle, false);
    Place(AltitudeNeedle, &SVertigyroDashboard::GetAltitudeNeedleAngle, false);
    Place(SpeedNeedle, &SVertigyroDashboard::GetSpeedNeedleAngle, true);
}

// Section: the values read on every paint

AVertigyroMissionSystemActor* SVertigyroDashboard::FindMissionSystemActor() const
{
    // FoundMissionSystem is mutable so that this const lookup, reached from several paint-time
    // readers, can keep the actor between calls.
    return FindFirstCockpitActor(Pawn.Get(), FoundMissionSystem);
}

float SVertigyroDashboard::GetFuelNeedleAngle() const
{
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    const float Fuel = Owner ? std::clamp(Owner->GetFuelFraction(), 0.0f, 1.0f) : 0.0f;
    // An empty tank, or no pawn, points to 258; half a tank gives 258 - 167.5 = 90.5 and a full
    // one -77.
    return FuelNeedle.BaseAngle - FuelNeedle.DegreesPerUnit * Fuel;
}

float SVertigyroDashboard::GetAltitudeNeedleAngle() const
{
    // The needle shows the part within the current hundred, while the digit strip shows the
    // hundreds: 250 units leave 50, so the angle is 90 - 180 = -90. Negative altitudes are held at
    // zero because fmod would return a negative remainder. Unlike the strip, the needle keeps
    // turning above 1000.
    return AltitudeNeedle.BaseAngle -
           AltitudeNeedle.DegreesPerUnit * std::fmod(std::max(GetAltitudeUnits(), 0.0f), AltitudeUnitsPerNeedleTurn);
}

float SVertigyroDashboard::GetSpeedNeedleAngle() const
{
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    const float Speed = Owner ? Owner->GetGroundSpeed() : 0.0f;
    // A speed of 100 is 10 steps, so the angle is 90 - 140 = -50. From 250 upwards it stays at
    // -260.
    return SpeedNeedle.BaseAngle -
           SpeedNeedle.DegreesPerUnit * std::clamp(Speed * SpeedUnitsPerStep, 0.0f, SpeedMaxSteps);
}

float SVertigyroDashboard::GetAltitudeUnits() const
{
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    return Owner ? Owner->GetAltitudeUnits() : 0.0f;
}

float SVertigyroDashboard::GetHeadingDegrees() const
{
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    const USceneComponent* const Root = Owner ? Owner->GetRootComponent() : nullptr;
    // Without a pawn or root component the compass rests at yaw 0.
    return Root ? static_cast<float>(Root->GetComponentRotation().Yaw) : 0.0f;
}

uint8 SVertigyroDashboard::GetDamageLampState(int32 Lamp) const
{
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    const float Damage = Owner ? std::clamp(Owner->GetDamageFraction(), 0.0f, 1.0f) : 0.0f;
    // Each lamp stands for a sixth of the damage and lights once its sixth is complete. At 0.5 the
    // product is 3, so lamps 0 to 2 are lit and lamp 3 is not; at 1 the product 6 reaches the last
    // lamp too.
    if (Damage * static_cast<float>(DamageLampCount) < static_cast<float>(Lamp + 1))
    {
        return 0;
    }
    // Lamps 4 and 5, which need at least five sixths of the damage, use the second picture.
    return Lamp < FirstSecondStateLamp ? 1 : 2;
}

int32 SVertigyroDashboard::GetPointsFill() const
{
    const AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor();
    FVertigyroCareerCityParams Record;
    // The order matters: the actor is checked before it is read, and Record is used only after
    // GetCareerCityRecord has reported success. Outside city jobs the bar stays at zero fill.
    if (!Missions || Missions->SessionMode != EVertigyroMissionSessionMode::CityJobs ||
        !Missions->GetCareerCityRecord(Missions->Director.ActiveCityIndex, Record))
    {
        return 0;
    }
    return GetFilledCellCount(Missions->Director.Points, Record.Ctrl9, PointsCellCount);
}

FText SVertigyroDashboard::GetMoneyText() const
{
    const AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor();
    // With no mission system the text is empty rather than a zero amount. The digits are written
    // plainly, without the grouping that AsNumber can add in the tooltip.
    return Missions ? FText::FromString("$" + std::to_string(Missions->Director.Money)) : FText::GetEmpty();
}

FText SVertigyroDashboard::GetPointsToolTip() const
{
    const AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor();
    if (!Missions)
    {
        return FText::GetEmpty();
    }
    FVertigyroCareerCityParams Record;
    // A target is shown only when the city record is found and its Ctrl9 is positive; otherwise
    // the points appear alone. The tooltip therefore still gives a number in sessions where the
    // bar shows no fill.
    if (Missions->SessionMode == EVertigyroMissionSessionMode::CityJobs &&
        Missions->GetCareerCityRecord(Missions->Director.ActiveCityIndex, Record) && Record.Ctrl9 > 0)
    {
        return FText::Format(NSLOCTEXT("VertigyroDashboard", "PointsToolTipCareer", "Points: {0}/{1}"),
                             FText::AsNumber(Missions->Director.Points), FText::AsNumber(Record.Ctrl9));
    }
    return FText::Format(NSLOCTEXT("VertigyroDashboard", "PointsToolTipUserCity", "Points: {0}"),
                         FText::AsNumber(Missions->Director.Points));
}

const FSlateBrush* SVertigyroDashboard::GetAltimeterBrush() const
{
    UVertigyroHangarArt* const Pictures = Art.Get();
    if (!Pictures)
    {
        return nullptr;
    }
    // Tied to the flag set at construction because the strip's width was chosen from it: a picture
    // that appears later is not picked up. If the upscaled one can no longer be loaded, the
    // original bitmap takes its place.
    const FSlateBrush* const Upscaled =
        bHasUpscaledAltimeter ? Pictures->LoadSlatePngBrush(UpscaledAltimeterPng) : nullptr;
    return Upscaled ? Upscaled : Pictures->GetSubRectBrush("ALTNUMBR.BMP", AltimeterStripRect, true);
}

const FSlateBrush* SVertigyroDashboard::GetCompassBrush() const
{
    UVertigyroHangarArt* const Pictures = Art.Get();
    if (!Pictures)
    {
        return nullptr;
    }
    // Needs no flag, unlike the altimeter: both compass pictures are drawn into the same 160 x 16
    // slot, so either can be used on a given paint.
    const FSlateBrush* const Upscaled = Pictures->LoadSlatePngBrush(UpscaledCompassPng);
    return Upscaled ? Upscaled : Pictures->GetSubRectBrush("COMPASS1.BMP", CompassStripRect, true);
}
