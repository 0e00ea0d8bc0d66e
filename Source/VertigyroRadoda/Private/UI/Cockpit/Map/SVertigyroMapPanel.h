#pragma once

#include "Missions/Types/VertigyroFlameTileCount.h"
#include "Object/WeakObjectPtr.h"
#include "Slate/Styling/SlateBrush.h"
#include "Slate/Widgets/SCompoundWidget.h"
#include "Traffic/Types/VertigyroActiveUnitTile.h"
#include "UI/Cockpit/Map/VertigyroMapModel.h"

#include <array>
#include <memory>
#include <vector>

class AVertigyroHelicopterPawn;
class AVertigyroMissionSystemActor;
class AVertigyroTrafficSystemActor;
class SImage;
class STextBlock;
class UVertigyroHangarArt;

// The cockpit's city map at the bottom left: the "DASH5" panel art, the live map picture in its
// window, six buttons (zoom out and in, previous and next mission, the mission and service marker
// toggles) and the selected mission's name. Laid out in the 185 x 148 art's pixels times Scale.
// It ticks itself, redrawing the map at most every 0.1 s of engine time into the one texture the
// art keeps under "VertigyroMapBuffer".
class SVertigyroMapPanel : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroMapPanel) : _Scale(2.0f) {}
    SLATE_ARGUMENT(TWeakObjectPtr<AVertigyroHelicopterPawn>, Pawn)
    SLATE_ARGUMENT(TWeakObjectPtr<UVertigyroHangarArt>, Art)
    SLATE_ARGUMENT(float, Scale)
    SLATE_END_ARGS()

    enum EButton : int32
    {
        ZoomOutButton = 0,
        ZoomInButton = 1,
        PreviousMissionButton = 2,
        NextMissionButton = 3,
        MissionMarkersButton = 4,
        ServiceMarkersButton = 5,
        ButtonCount = 6,
    };

    static constexpr float ArtWidth = 185.0f;
    static constexpr float ArtHeight = 148.0f;
    static constexpr double RedrawIntervalSeconds = 0.1;

    // A cursor in the panel's art pixels.
    struct FPanelPoint
    {
        int32 X = 0;
        int32 Y = 0;
        bool bInside = false;
    };

    void Construct(const FArguments& InArgs);

    void Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime) override;
    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

    // The pilot's zoom keys: the zoom moves by Delta, held to 0..3.
    void AdjustZoom(int32 Delta);

    FPanelPoint ScreenToPanelPoint(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) const;
    // A toggle flips its option; any other button is armed.
    void PressMapButton(int32 Button);
    // Disarms; acts only when released inside the button.
    void ReleaseMapButton(int32 Button, bool bInside);
    void RefreshButtonImages();
    void UpdateMapTexture();
    void RefreshMapBuffer();
    // False without the pawn, the traffic system or a valid tile buffer.
    bool FillMapDrawContext(FVertigyroMapDrawContext& Context);
    void LoadMapArt();
    void SetMissionLabel(const FVertigyroMapDrawContext& Context);
    AVertigyroTrafficSystemActor* FindTrafficSystemActor() const;
    AVertigyroMissionSystemActor* FindMissionSystemActor() const;

    float GetScale() const { return Scale; }
    int32 GetZoom() const { return Zoom; }
    bool IsShowingMissionMarkers() const { return bShowMissionMarkers; }
    bool IsShowingServiceMarkers() const { return bShowServiceMarkers; }
    int32 GetSelectedEventId() const { return SelectedEventId; }
    int32 GetArmedButton() const { return ArmedButton; }
    bool IsArtLoaded() const { return bArtLoaded; }
    const FVertigyroMapCanvas& GetCanvas() const { return Canvas; }
    const FVertigyroMapTileBuffer& GetTileBuffer() const { return TileBuffer; }
    const FSlateBrush& GetMapBrush() const { return MapBrush; }
    FText GetMissionLabelText() const;
    // Whether button i's picture shows it pressed.
    bool IsButtonShownPressed(int32 Button) const;

private:
    TWeakObjectPtr<AVertigyroHelicopterPawn> Pawn;
    TWeakObjectPtr<UVertigyroHangarArt> Art;
    float Scale = 2.0f;
    FVertigyroMapCanvas Canvas;
    int32 Zoom = 0;
    bool bShowMissionMarkers = true;
    bool bShowServiceMarkers = true;
    FVertigyroMapTileBuffer TileBuffer;
    FVertigyroMapIconStrip MissionIcons;
    FVertigyroMapIconStrip ServiceIcons;
    std::vector<FColor> Palette;
    bool bArtLoaded = false;
    // The selection follows the mission's event id, not its place in the list.
    int32 SelectedEventId = -1;
    int32 ArmedButton = -1;
    double NextRedrawTime = 0.0;
    std::shared_ptr<SImage> MapImage;
    FSlateBrush MapBrush;
    std::array<std::shared_ptr<SImage>, ButtonCount> ButtonImages;
    std::shared_ptr<STextBlock> MissionLabel;
    // Kept between redraws so a steady map allocates nothing new.
    std::vector<FVertigyroFlameTileCount> FlameTiles;
    std::vector<FVertigyroActiveUnitTile> UnitTiles;
    FVertigyroMapDrawContext DrawContext;
    // The first live ones found, while they live.
    mutable TWeakObjectPtr<AVertigyroTrafficSystemActor> FoundTrafficSystem;
    mutable TWeakObjectPtr<AVertigyroMissionSystemActor> FoundMissionSystem;
};
