#pragma once

#include "Object/WeakObjectPtr.h"
#include "Slate/Widgets/SCompoundWidget.h"

#include <array>
#include <memory>
#include <string>

class AVertigyroHelicopterPawn;
class AVertigyroMissionSystemActor;
class SBox;
class SConstraintCanvas;
class UVertigyroHangarArt;
struct FSlateBrush;

// The cockpit panel at the bottom right: the fuel, altitude and speed needles, the scrolling
// altimeter digits and compass, the damage lamps, the money and the points bar, laid out in the
// original art's pixels times Scale. Every value is read from the pawn and the mission system as
// the widget paints; the rest of the HUD is laid out around its height.
class SVertigyroDashboard : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroDashboard) : _Scale(2.0f), _TextScale(1.0f) {}
    SLATE_ARGUMENT(TWeakObjectPtr<AVertigyroHelicopterPawn>, Pawn)
    SLATE_ARGUMENT(TWeakObjectPtr<UVertigyroHangarArt>, Art)
    SLATE_ARGUMENT(float, Scale)
    SLATE_ARGUMENT(float, TextScale)
    SLATE_END_ARGS()

    static constexpr int32 PointsCellCount = 15;
    static constexpr int32 DamageLampCount = 6;

    void Construct(const FArguments& InArgs);

    // The panel's height in pixels at Scale (at least 0.5), the same scale the pawn builds it with.
    static float GetScaledSize(float Scale);

    // Lays the seat well out again for the pawn's seats and passengers; the pawn calls it whenever
    // its slots, their portraits or its type change. Without the pawn the well stays as it was.
    void RebuildPassengerSeats();
    int32 GetLastSeatCount() const { return LastSeatCount; }
    int32 GetLastPassengerCount() const { return LastPassengerCount; }

    // The first live mission system of the pawn's world; null when the pawn or its world is gone.
    AVertigyroMissionSystemActor* FindMissionSystemActor() const;

    float GetScale() const { return Scale; }
    float GetTextScale() const { return TextScale; }
    bool HasUpscaledDash() const { return bHasUpscaledDash; }
    bool HasUpscaledAltimeter() const { return bHasUpscaledAltimeter; }

private:
    std::shared_ptr<SWidget> BuildUpperStrip();
    std::shared_ptr<SWidget> BuildLowerPanel();
    void PlaceMoneyText(SConstraintCanvas& Canvas);
    void PlacePointsBar(SConstraintCanvas& Canvas);
    void PlaceDamageLamps(SConstraintCanvas& Canvas);
    void PlaceAltimeterWindow(SConstraintCanvas& Canvas);
    void PlaceNeedles(SConstraintCanvas& Canvas);
    std::shared_ptr<SWidget> BuildCompassWindow();
    std::shared_ptr<SWidget> BuildSeatWell();
    const FSlateBrush* FindPortraitBrush(int32 Column, int32 Row);
    // Adds a slot at an art rectangle (left, top, width, height), times Scale.
    void AddArtSlot(SConstraintCanvas& Canvas, float Left, float Top, float Width, float Height,
                    const std::shared_ptr<SWidget>& Widget) const;

    // Section: what the pictures show, read on every paint
    float GetFuelNeedleAngle() const;
    float GetAltitudeNeedleAngle() const;
    float GetSpeedNeedleAngle() const;
    float GetAltitudeUnits() const;
    float GetHeadingDegrees() const;
    uint8 GetDamageLampState(int32 Lamp) const;
    int32 GetPointsFill() const;
    FText GetMoneyText() const;
    FText GetPointsToolTip() const;
    const FSlateBrush* GetAltimeterBrush() const;
    const FSlateBrush* GetCompassBrush() const;

    TWeakObjectPtr<AVertigyroHelicopterPawn> Pawn;
    TWeakObjectPtr<UVertigyroHangarArt> Art;
    float Scale = 2.0f;
    float TextScale = 1.0f;
    bool bHasUpscaledDash = false;
    bool bHasUpscaledAltimeter = false;
    // The seat well, sized for one row of seats until the first rebuild.
    std::shared_ptr<SConstraintCanvas> SeatCanvas;
    std::shared_ptr<SBox> SeatBox;
    // A private copy of the upscaled seat frame, sized and cropped to the rows shown.
    std::shared_ptr<FSlateBrush> SeatFrameBrush;
    int32 LastSeatCount = 0;
    int32 LastPassengerCount = 0;
    // The portrait cells (column + 12 x row) asked of the art for its install root, so a rebuild
    // builds no art keys; null is not asked yet.
    std::array<const FSlateBrush*, 36> PortraitCellBrushes{};
    std::string PortraitCellRoot;
    // The three frames of a points-bar cell: filled, the edge of the fill, empty.
    std::array<const FSlateBrush*, 3> PointsCellBrushes{};
    // The first live one found, while it lives: it stays the first.
    mutable TWeakObjectPtr<AVertigyroMissionSystemActor> FoundMissionSystem;
};
