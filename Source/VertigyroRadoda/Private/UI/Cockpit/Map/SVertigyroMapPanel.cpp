// The cockpit map panel. Sections: construction and art, the buttons, the map picture.
#include "UI/Cockpit/Map/SVertigyroMapPanel.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Core/Strings/Text.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "OriginalAssets/RuntimeTextures.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/Map/VertigyroMapArt.h"
#include "UI/Cockpit/Map/VertigyroMapTexture.h"
#include "UI/Cockpit/VertigyroCockpitActorLookup.h"
#include "World/Components/SceneComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
// Also keeps the scale above zero, which matters because ScreenToPanelPoint divides by it.
constexpr float MinPanelScale = 0.5f;

constexpr const char* PanelBitmap = "DASH5.BMP";
constexpr const char* ButtonBitmap = "MAPBTTN.BMP";
constexpr int32 ButtonCellSize = 16;
// The sheet's pressed pictures stand two columns right of the released ones.
constexpr int32 PressedColumnShift = 2;

// The map picture's place in the panel art.
constexpr float MapLeft = 54.0f;
constexpr float MapTop = 13.0f;
// Clicks on the map window and its far edges go no further.
constexpr int32 MapWindowRight = 178;
// Both far limits are inclusive, unlike the button rectangles.
constexpr int32 MapWindowBottom = 111;

constexpr float LabelLeft = 30.0f;
constexpr float LabelTop = 124.0f;
constexpr float LabelWidth = 145.0f;
constexpr float LabelHeight = 13.0f;
// Multiplied by the panel scale and rounded to the nearest whole size: scale 1 gives 9 and scale 2
// gives 18.
constexpr float LabelFontPerScale = 9.1f;
const FLinearColor LabelColor(0.94f, 0.94f, 0.94f, 1.0f);

// A button's picture stands at its corner; its hit rectangle is one pixel short of the picture on
// the right and bottom (right and bottom exclusive).
struct FMapButtonSpec
{
    // Left and Top are panel art pixels; SheetColumn and SheetRow count cells of ButtonCellSize.
    int32 Left;
    int32 Top;
    int32 SheetColumn;
    int32 SheetRow;
    const char* ToolTipKey;
    const char* ToolTip;
};
// A button at 9 takes clicks on pixels 9 to 23, and its neighbour starts at 27, so a click on 24
// to 26 hits neither.
constexpr int32 ButtonHitSize = 15;
// The position in this array is the button number used to index ButtonImages and to compare with
// the class's button constants, so rows and constants must change together.
constexpr std::array<FMapButtonSpec, SVertigyroMapPanel::ButtonCount> Buttons = {{
    {9, 54, 0, 0, "ZoomOutToolTip", "Zoom Out"},
    {27, 54, 1, 0, "ZoomInToolTip", "Zoom In"},
    {9, 73, 0, 1, "PreviousMissionToolTip", "Previous Mission"},
    {27, 73, 1, 1, "NextMissionToolTip", "Next Mission"},
    {9, 92, 0, 2, "ToggleMissionBlipsToolTip", "Toggle Mission Markers"},
    {27, 92, 1, 2, "ToggleServiceBlipsToolTip", "Toggle Service Vehicle Markers"},
}};

// Button is not range-checked here. Callers pass the button constants, or ArmedButton once it is
// known not to be negative.
bool IsInButton(int32 Button, int32 X, int32 Y)
{
    const FMapButtonSpec& Spec = Buttons[Button];
    return X >= Spec.Left && X < Spec.Left + ButtonHitSize && Y >= Spec.Top && Y < Spec.Top + ButtonHitSize;
}

// Doubled and rounded half to even, as the panel's hit test is made: a coordinate a hair past the
// art's last pixel still counts as on it.
bool IsWithinArt(double Coordinate, float Extent)
{
    // With an extent of 100 the upper limit is 199: 99.99 gives 199.48, rounds to 199 and is
    // inside, while 100.0 gives 199.5, rounds to the even 200 and is outside. At the low end 0.0
    // gives -0.5, which rounds to zero and counts as inside; -0.1 rounds to -1 and does not.
    const double Doubled = std::nearbyint(2.0 * Coordinate - 0.5);
    return Doubled >= 0.0 && Doubled <= 2.0 * Extent - 1.0;
}

// Takes art pixels and scales them. With both anchors at the top left corner and automatic sizing
// off, the last two margin values act as width and height, not as distances from the far edges.
void AddArtSlot(SConstraintCanvas& Canvas, float Scale, float Left, float Top, float Width, float Height,
                const std::shared_ptr<SWidget>& Widget)
{
    Canvas.AddSlot()
        .Offset(FMargin(Left * Scale, Top * Scale, Width * Scale, Height * Scale))
        .Anchors(FAnchors(0.0, 0.0))
        .Alignment(FVector2D(0.0, 0.0))
        .AutoSize(false)[Widget];
}

FVertigyroMapPoint MapPoint(int32 X, int32 Y)
{
    return FVertigyroMapPoint{X, Y};
}
} // namespace

// Section: construction and art

void SVertigyroMapPanel::Construct(const FArguments& InArgs)
{
    Pawn = InArgs._Pawn;
    Art = InArgs._Art;
    // Set before any slot is added, since each slot's place and size are multiplied by it.
    Scale = std::max(InArgs._Scale, MinPanelScale);
    // May not succeed yet; Tick calls it again until the palette has loaded.
    LoadMapArt();

    MapBrush.SetImageSize(FVector2D(VertigyroMap::CanvasWidth, VertigyroMap::CanvasHeight));
    MapBrush.DrawAs = ESlateBrushDrawType::Image;
    // This local widget hides the member of the same name, which holds the map drawing that
    // UpdateMapTexture redraws and uploads.
    const std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    // Starts without a picture; UpdateMapTexture sets the brush after the first upload.
    MapImage = SNew(SImage);
    AddArtSlot(*Canvas, Scale, MapLeft, MapTop, VertigyroMap::CanvasWidth, VertigyroMap::CanvasHeight, MapImage);
    for (int32 Button = 0; Button < ButtonCount; ++Button)
    {
        const FMapButtonSpec& Spec = Buttons[Button];
        ButtonImages[Button] =
            SNew(SImage).ToolTipText(FText::MakeLocalized("VertigyroMap", Spec.ToolTipKey, Spec.ToolTip));
        AddArtSlot(*Canvas, Scale, Spec.Left, Spec.Top, ButtonCellSize, ButtonCellSize, ButtonImages[Button]);
    }
    MissionLabel = SNew(STextBlock)
                       .Justification(ETextJustify::Center)
                       .ColorAndOpacity(FSlateColor(LabelColor))
                       .Font(FCoreStyle::GetDefaultFontStyle("Bold", std::floor(LabelFontPerScale * Scale + 0.5f)));
    AddArtSlot(*Canvas, Scale, LabelLeft, LabelTop, LabelWidth, LabelHeight, MissionLabel);

    UVertigyroHangarArt* const Pictures = Art.Get();
    // Without the art or its brush the backdrop is a null widget, while the box keeps its size and
    // the controls are still built.
    const FSlateBrush* const PanelArt = Pictures ? Pictures->GetBrush(PanelBitmap, true) : nullptr;
    const std::shared_ptr<SWidget> Backdrop =
        PanelArt ? std::shared_ptr<SWidget>(SNew(SImage).Image(PanelArt)) : SNullWidget::NullWidget;
    // The canvas goes in the second overlay slot so that it draws over the backdrop.
    SetContent(
        SNew(SBox)
            .WidthOverride(ArtWidth * Scale)
            .HeightOverride(ArtHeight * Scale)[SNew(SOverlay) + SOverlay::Slot()[Backdrop] + SOverlay::Slot()[Canvas]]);
    // Has to follow the loop that creates the button images, because it skips those that do not
    // exist.
    RefreshButtonImages();
}

void SVertigyroMapPanel::LoadMapArt()
{
    const UVertigyroHangarArt* const Pictures = Art.Get();
    // Runs on every tick, so the flag keeps the files from being read again once loading is done.
    if (bArtLoaded || !Pictures)
    {
        return;
    }
    std::string Error;
    // Returning before the flag is set means a failed palette load is tried again on the next
    // tick. The palette is the only part the map cannot do without.
    if (!LoadMapPalette(Pictures->GetOriginalGameRoot(), Palette, Error))
    {
        return;
    }
    // The map draws without its icons: a missing strip is not tried again.
    LoadMapIconStrip(Pictures->GetOriginalGameRoot(), VertigyroMap::MissionIconPicture,
                     VertigyroMap::MissionIconMaxFrames, MissionIcons, Error);
    LoadMapIconStrip(Pictures->GetOriginalGameRoot(), VertigyroMap::ServiceIconPicture,
                     VertigyroMap::ServiceIconMaxFrames, ServiceIcons, Error);
    bArtLoaded = true;
}

void SVertigyroMapPanel::Tick(const FGeometry&, double InCurrentTime, float)
{
    LoadMapArt();
    if (InCurrentTime >= NextRedrawTime)
    {
        // Counted from the current time and not from the missed due time, so a long stall is
        // followed by one redraw, not a burst.
        NextRedrawTime = InCurrentTime + RedrawIntervalSeconds;
        UpdateMapTexture();
    }
}

// The result can be null, so callers test it before use.
AVertigyroTrafficSystemActor* SVertigyroMapPanel::FindTrafficSystemActor() const
{
    return FindFirstCockpitActor(Pawn.Get(), FoundTrafficSystem);
}

AVertigyroMissionSystemActor* SVertigyroMapPanel::FindMissionSystemActor() const
{
    return FindFirstCockpitActor(Pawn.Get(), FoundMissionSystem);
}

// Section: the buttons

void SVertigyroMapPanel::AdjustZoom(int32 Delta)
{
    // Stepping past either end leaves the zoom where it is.
    Zoom = std::clamp(Zoom + Delta, 0, VertigyroMap::MaxZoom);
}

SVertigyroMapPanel::FPanelPoint SVertigyroMapPanel::ScreenToPanelPoint(const FGeometry& MyGeometry,
                                                                       const FPointerEvent& MouseEvent) const
{
    // Dividing by Scale undoes the multiplication in AddArtSlot, giving art pixels: at scale 2 a
    // local X of 109 becomes 54.5 and then pixel 54, the map's left edge.
    const FVector2D Local = MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition()) / Scale;
    FPanelPoint Point;
    // Floor, not a plain cast, so that -0.3 becomes -1 and does not land on pixel 0.
    Point.X = static_cast<int32>(std::floor(Local.X));
    Point.Y = static_cast<int32>(std::floor(Local.Y));
    // Tested on the unrounded coordinates, since IsWithinArt does its own rounding.
    Point.bInside = IsWithinArt(Local.X, ArtWidth) && IsWithinArt(Local.Y, ArtHeight);
    return Point;
}

FReply SVertigyroMapPanel::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Unhandled();
    }
    const FPanelPoint Point = ScreenToPanelPoint(MyGeometry, MouseEvent);
    if (!Point.bInside)
    {
        return FReply::Unhandled();
    }
    // A click on the map is consumed without doing anything. The buttons end at pixel 41, left of
    // the map, so this test cannot hide one of them.
    if (Point.X >= MapLeft && Point.X <= MapWindowRight && Point.Y >= MapTop && Point.Y <= MapWindowBottom)
    {
        return FReply::Handled();
    }
    for (const int32 Toggle : {MissionMarkersButton, ServiceMarkersButton})
    {
        if (IsInButton(Toggle, Point.X, Point.Y))
        {
            // Toggles act on the press. The capture is still taken, so the matching release comes
            // back to this panel.
            PressMapButton(Toggle);
            return FReply::Handled().CaptureMouse(shared_from_this());
        }
    }
    // Relies on the zoom and mission buttons having consecutive numbers, from ZoomOutButton to
    // NextMissionButton.
    for (int32 Button = ZoomOutButton; Button <= NextMissionButton; ++Button)
    {
        if (IsInButton(Button, Point.X, Point.Y))
        {
            // Only arms the button; the action waits for OnMouseButtonUp, which checks where the
            // pointer was let go.
            ArmedButton = Button;
            RefreshButtonImages();
            return FReply::Handled().CaptureMouse(shared_from_this());
        }
    }
    return FReply::Unhandled();
}

FReply SVertigyroMapPanel::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || ArmedButton < 0)
    {
        // A toggle acted on its press but still holds the capture it took then.
        return HasMouseCapture() ? FReply::Unhandled().ReleaseMouseCapture() : FReply::Unhandled();
    }
    const FPanelPoint Point = ScreenToPanelPoint(MyGeometry, MouseEvent);
    // Letting go outside the armed button cancels the press. The capture taken on the press is
    // what delivers that release here even when the pointer has left the panel.
    ReleaseMapButton(ArmedButton, IsInButton(ArmedButton, Point.X, Point.Y));
    return FReply::Handled().ReleaseMouseCapture();
}

// A toggle flips at once, while another button is only armed and takes effect in ReleaseMapButton.
void SVertigyroMapPanel::PressMapButton(int32 Button)
{
    if (Button == MissionMarkersButton)
    {
        bShowMissionMarkers = !bShowMissionMarkers;
    }
    else if (Button == ServiceMarkersButton)
    {
        bShowServiceMarkers = !bShowServiceMarkers;
    }
    else
    {
        ArmedButton = Button;
    }
    RefreshButtonImages();
}

void SVertigyroMapPanel::ReleaseMapButton(int32 Button, bool bInside)
{
    // Cleared whether or not the action runs, so the refresh at the end draws the button released.
    ArmedButton = -1;
    if (bInside)
    {
        if (Button == ZoomOutButton || Button == ZoomInButton)
        {
            AdjustZoom(Button == ZoomOutButton ? -1 : 1);
        }
        else if (Button == PreviousMissionButton || Button == NextMissionButton)
        {
            FVertigyroMapDrawContext Context;
            // Builds its own context so that the step works on the current events and not on those
            // of the last redraw. It fails while there is no pawn, traffic system or valid tile
            // buffer, and the selection then stays as it was.
            if (FillMapDrawContext(Context))
            {
                const int32 Chosen = Button == PreviousMissionButton
                                         ? PreviousActiveMission(Context.Missions, Context.SelectedMission)
                                         : NextActiveMission(Context.Missions, Context.SelectedMission);
                // Guards the index below against a result that names no mission, such as one from
                // an empty list.
                if (Chosen >= 0 && Chosen < static_cast<int32>(Context.Missions.size()))
                {
                    // The event id is kept instead of the index, because the mission list is
                    // rebuilt on each fill and positions can shift.
                    SelectedEventId = Context.Missions[Chosen].EventId;
                }
            }
        }
    }
    RefreshButtonImages();
}

bool SVertigyroMapPanel::IsButtonShownPressed(int32 Button) const
{
    if (Button == MissionMarkersButton)
    {
        return bShowMissionMarkers;
    }
    if (Button == ServiceMarkersButton)
    {
        return bShowServiceMarkers;
    }
    // ArmedButton is -1 when nothing is held, which matches no button.
    return Button == ArmedButton;
}

void SVertigyroMapPanel::RefreshButtonImages()
{
    UVertigyroHangarArt* const Pictures = Art.Get();
    if (!Pictures)
    {
        return;
    }
    for (int32 Button = 0; Button < ButtonCount; ++Button)
    {
        const FMapButtonSpec& Spec = Buttons[Button];
        // A pressed Zoom In button takes column 1 + 2 = 3, so its source starts at 48 and ends at
        // 64 in the top row.
        const int32 Left =
            (Spec.SheetColumn + (IsButtonShownPressed(Button) ? PressedColumnShift : 0)) * ButtonCellSize;
        const int32 Top = Spec.SheetRow * ButtonCellSize;
        const FSlateBrush* const Brush =
            Pictures->GetSubRectBrush(ButtonBitmap, {Left, Top, Left + ButtonCellSize, Top + ButtonCellSize}, true);
        // A missing brush leaves the picture the button already shows.
        if (ButtonImages[Button] && Brush)
        {
            ButtonImages[Button]->SetImage(Brush);
        }
    }
}

// Section: the map picture

void SVertigyroMapPanel::RefreshMapBuffer()
{
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystemActor();
    AUrbanexCityActor* const City = Traffic ? Traffic->GetCityActor() : nullptr;
    // The tile data is copied once per city. Another city, or a buffer that is not yet valid,
    // triggers a new copy.
    if (!City || (TileBuffer.SourceCity.Get() == City && TileBuffer.IsValid()))
    {
        return;
    }
    std::vector<uint8> Classes;
    std::vector<uint8> Levels;
    // Copied into locals first, so a failed copy leaves the present buffer whole and the next
    // redraw tries again.
    if (!City->CopyTileMapForMapPanel(Classes, Levels))
    {
        return;
    }
    TileBuffer.TileClasses = std::move(Classes);
    TileBuffer.HeightLevels = std::move(Levels);
    TileBuffer.BuildingCodes.resize(VertigyroMap::CityTileCount);
    for (int32 Y = 0; Y < VertigyroMap::CityTilesPerSide; ++Y)
    {
        for (int32 X = 0; X < VertigyroMap::CityTilesPerSide; ++X)
        {
            // Tiles are stored row by row, X + side * Y, the same layout that the flame marks use.
            TileBuffer.BuildingCodes[X + VertigyroMap::CityTilesPerSide * Y] = Traffic->GetTileBuildingCode(X, Y);
        }
    }
    TileBuffer.MarkerTiles.resize(VertigyroMap::CityTileCount, 0);
    TileBuffer.HangarSite = Traffic->GetHangarSiteTile();
    // Records which city the buffer describes; the early return above compares against it.
    TileBuffer.SourceCity = City;
}

void SVertigyroMapPanel::UpdateMapTexture()
{
    RefreshMapBuffer();
    // Until the tiles and all 256 palette entries are there, the panel keeps whatever it shows
    // now.
    if (!TileBuffer.IsValid() || Palette.size() < 256)
    {
        return;
    }
    const AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor();
    if (TileBuffer.MarkerTiles.size() == static_cast<std::size_t>(VertigyroMap::CityTileCount))
    {
        // The buffer outlives a redraw, so old marks must go first or tiles that no longer burn
        // would stay marked.
        std::fill(TileBuffer.MarkerTiles.begin(), TileBuffer.MarkerTiles.end(), 0);
        if (Missions)
        {
            Missions->CollectFlameTileCounts(FlameTiles);
            for (const FVertigyroFlameTileCount& Tile : FlameTiles)
            {
                // Both axes are checked before the index is formed: an X equal to the side length
                // would otherwise mark the first tile of the next row.
                if (Tile.X >= 0 && Tile.X < VertigyroMap::CityTilesPerSide && Tile.Y >= 0 &&
                    Tile.Y < VertigyroMap::CityTilesPerSide)
                {
                    TileBuffer.MarkerTiles[Tile.X + VertigyroMap::CityTilesPerSide * Tile.Y] = 1;
                }
            }
        }
    }
    // A fresh context that keeps its lists' room.
    FVertigyroMapDrawContext Fresh;
    // Swapping the vectors keeps their allocated memory, while every other field returns to its
    // default. A centre tile from the last redraw therefore cannot linger when the position lookup
    // fails. The vectors still hold old entries here; FillMapDrawContext clears them.
    Fresh.Missions.swap(DrawContext.Missions);
    Fresh.ServiceUnits.swap(DrawContext.ServiceUnits);
    DrawContext = std::move(Fresh);
    if (!FillMapDrawContext(DrawContext))
    {
        return;
    }
    Canvas.Redraw(DrawContext, FVertigyroMapDrawOptions{Zoom, bShowMissionMarkers, bShowServiceMarkers});
    SetMissionLabel(DrawContext);
    UVertigyroHangarArt* const Pictures = Art.Get();
    if (!Pictures)
    {
        return;
    }
    UTexture2D* const Texture =
        UploadMapTexture(Pictures, Pictures->FindTexture(RuntimeTextureNames::MapBuffer), Canvas, Palette);
    Pictures->RegisterTexture(RuntimeTextureNames::MapBuffer, Texture);
    // The brush and image are touched only when the texture object changes. A null texture takes
    // the picture away.
    if (MapBrush.GetResourceObject() != Texture)
    {
        MapBrush.SetResourceObject(Texture);
        MapImage->SetImage(Texture ? &MapBrush : nullptr);
    }
}

// Serves both the redraw and the mission buttons. Besides filling the context it updates
// SelectedEventId, so a call can move the selection when the chosen mission is no longer listed as
// active.
bool SVertigyroMapPanel::FillMapDrawContext(FVertigyroMapDrawContext& Context)
{
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystemActor();
    if (!Owner || !Traffic || !TileBuffer.IsValid())
    {
        return false;
    }
    // The context borrows pointers to this panel's tiles and icons, so it must not outlive the
    // panel. An unusable icon strip is passed as null.
    Context.Tiles = &TileBuffer;
    Context.MissionIcons = MissionIcons.IsUsable() ? &MissionIcons : nullptr;
    Context.ServiceIcons = ServiceIcons.IsUsable() ? &ServiceIcons : nullptr;

    const USceneComponent* const Root = Owner->GetRootComponent();
    int32 TileX = -1;
    int32 TileY = -1;
    // The centre is written only on success; otherwise the context keeps the value it came with.
    if (Traffic->WorldToTile(Root ? Root->GetComponentLocation() : FVector::ZeroVector, TileX, TileY))
    {
        Context.CenterX = TileX;
        Context.CenterY = TileY;
    }
    FVector2D Heading;
    if (Traffic->WorldDirectionToCity(Root ? Root->GetForwardVector() : FVector(1.0, 0.0, 0.0), Heading))
    {
        // The step is the heading turned by a quarter, scaled by 65536 and rounded to the nearest
        // integer: heading (1, 0) gives (0, 65536), and heading (0, 1) gives (-65536, 0).
        Context.HeadingStepX = -static_cast<int32>(std::floor(Heading.Y * 65536.0 + 0.5));
        Context.HeadingStepY = static_cast<int32>(std::floor(Heading.X * 65536.0 + 0.5));
    }

    // The redraw passes in a list that still holds the last entries, so it is emptied even when
    // there is no mission system.
    Context.Missions.clear();
    if (const AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor())
    {
        // Inactive events are copied too; the selection below filters them with IsListedActive.
        for (const FVertigyroMissionEvent& Event : Missions->Director.Events)
        {
            FVertigyroMapMission& Mission = Context.Missions.emplace_back();
            Mission.Label = Event.Name;
            Mission.EventId = Event.Id;
            Mission.TypeFlags = Event.TypeFlags;
            Mission.State = Event.State;
            Mission.bActive = Event.bActive;
            Mission.bWaitingForHelp = Missions->HasEventPassengersAboard(Event);
            Mission.Point1 = MapPoint(Event.TileX, Event.TileY);
            Mission.Point2 = MapPoint(Event.TargetX, Event.TargetY);
            Mission.Point3 = MapPoint(Event.PickupX, Event.PickupY);
        }
    }
    // The remembered event wins if it is still listed active, then the first active one. With
    // event 7 ended and event 9 active, a remembered 7 moves to 9.
    Context.SelectedMission = -1;
    for (int32 Index = 0; Index < static_cast<int32>(Context.Missions.size()); ++Index)
    {
        const FVertigyroMapMission& Mission = Context.Missions[Index];
        if (Mission.IsListedActive() && Mission.EventId == SelectedEventId)
        {
            Context.SelectedMission = Index;
            break;
        }
    }
    if (Context.SelectedMission < 0)
    {
        const auto FirstActive =
            std::find_if(Context.Missions.begin(), Context.Missions.end(),
                         [](const FVertigyroMapMission& Mission) { return Mission.IsListedActive(); });
        if (FirstActive != Context.Missions.end())
        {
            Context.SelectedMission = static_cast<int32>(FirstActive - Context.Missions.begin());
        }
    }
    // Written back so that the next fill starts from the mission actually chosen, or from -1 when
    // none is active.
    SelectedEventId = Context.SelectedMission >= 0 ? Context.Missions[Context.SelectedMission].EventId : -1;

    Traffic->CollectActiveUnitTiles(UnitTiles);
    Context.ServiceUnits.clear();
    for (const FVertigyroActiveUnitTile& Unit : UnitTiles)
    {
        // The first value combines kind and slot into one number: kind 2 with slot 5 gives 205. It
        // stays distinct between kinds only while slots run from 0 to 99.
        Context.ServiceUnits.push_back({static_cast<int32>(Unit.Kind) * 100 + Unit.Slot, Unit.Kind, Unit.TileX,
                                        Unit.TileY, Unit.TargetTileX, Unit.TargetTileY});
    }
    return true;
}

void SVertigyroMapPanel::SetMissionLabel(const FVertigyroMapDrawContext& Context)
{
    // With no selected mission the index is -1, and the label is emptied so that an ended
    // mission's name does not remain.
    const bool bSelected =
        Context.SelectedMission >= 0 && Context.SelectedMission < static_cast<int32>(Context.Missions.size());
    MissionLabel->SetText(bSelected ? FText::FromString(Context.Missions[Context.SelectedMission].Label)
                                    : FText::GetEmpty());
}

FText SVertigyroMapPanel::GetMissionLabelText() const
{
    // The label exists only after Construct; before that the text is empty.
    return MissionLabel ? MissionLabel->GetText() : FText::GetEmpty();
}
