#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/IntPoint.h"
#include "Object/WeakObjectPtr.h"
#include "Traffic/Types/VertigyroStationSite.h"

#include <span>
#include <string>
#include <vector>

class AUrbanexCityActor;

// The cockpit map's picture: the city around the helicopter as 124 x 98 palette indices, with the
// helicopter's heading, the selected mission's routes, the other missions' icons and the service
// units. Plain values and free functions; the panel fills them and the texture upload
// (VertigyroMapTexture.h) shows the canvas.
//
// Map geometry: tile x runs up the picture and tile y to the left. The tile area is columns 10 to
// 113 and rows 9 to 88; lines, icons and dots start from the centre (62, 49), the helicopter.

namespace VertigyroMap
{
inline constexpr int32 CanvasWidth = 124;
inline constexpr int32 CanvasHeight = 98;
inline constexpr int32 CanvasPixelCount = CanvasWidth * CanvasHeight;
inline constexpr int32 CentreColumn = 62;
inline constexpr int32 CentreRow = 49;
inline constexpr int32 TileAreaLeft = 10;
inline constexpr int32 TileAreaTop = 9;
inline constexpr int32 TileAreaWidth = 104;
inline constexpr int32 TileAreaHeight = 80;
inline constexpr int32 MaxZoom = 3;
inline constexpr int32 AnimPhaseCount = 16;

inline constexpr int32 CityTilesPerSide = 128;
inline constexpr int32 CityTileCount = CityTilesPerSide * CityTilesPerSide;
inline constexpr int32 HangarSiteSide = 4;

// The first missions the map draws and the next and previous searches choose among.
inline constexpr int32 MaxListedMissions = 30;
inline constexpr int32 MaxServiceUnits = 20;
inline constexpr int32 HeadingDotCount = 20;

inline constexpr const char* PaletteBitmapName = "DASH5.BMP";
inline constexpr const char* IconBitmapName = "VYR3D.BMP";
inline constexpr int32 MissionIconPicture = 3;
inline constexpr int32 MissionIconMaxFrames = 8;
inline constexpr int32 ServiceIconPicture = 12;
inline constexpr int32 ServiceIconMaxFrames = 3;
} // namespace VertigyroMap

// The city grid as the map reads it, each array indexed x + 128 y.
struct FVertigyroMapTileBuffer
{
    std::vector<uint8> BuildingCodes;
    std::vector<uint8> TileClasses;
    std::vector<uint8> HeightLevels; // 0..15
    std::vector<uint8> MarkerTiles;  // 1 where a mission marker targets the tile
    // Where the 4 x 4 hangar site begins; (-1, -1) until known, (128, 128) for a city without one.
    FIntPoint HangarSite = FIntPoint(-1, -1);
    TWeakObjectPtr<AUrbanexCityActor> SourceCity;

    // BuildingCodes, TileClasses and HeightLevels hold a whole grid each.
    bool IsValid() const;
};

// Square frames side by side, palette indices with 0 see-through; frame k covers columns
// k * FrameSize to (k + 1) * FrameSize - 1.
struct FVertigyroMapIconStrip
{
    int32 FrameSize = 0;
    int32 Width = 0;
    int32 FrameCount = 0;
    std::vector<uint8> Pixels; // Width * FrameSize, top row first

    bool IsUsable() const;
};

struct FVertigyroMapPoint
{
    int32 X = -1; // -1: no point
    int32 Y = -1;

    bool IsSet() const { return X != -1; }
    bool operator==(const FVertigyroMapPoint&) const = default;
};

// One marker target of the mission system, in its order.
struct FVertigyroMapMission
{
    std::string Label;
    int32 EventId = 0;
    int32 TypeFlags = 0;
    int32 State = 0;
    bool bActive = false;
    bool bWaitingForHelp = false;
    FVertigyroMapPoint Point1;
    FVertigyroMapPoint Point2;
    FVertigyroMapPoint Point3;

    // Active and not pending: drawn as an icon and found by the next and previous searches.
    bool IsListedActive() const;
};

// One live unit of the traffic system's station tables.
struct FVertigyroMapServiceUnit
{
    int32 Id = 0; // kind * 100 + index in its table
    EVertigyroStationKind Kind = EVertigyroStationKind::Fire;
    int32 X = -1;
    int32 Y = -1;
    int32 TargetX = -1; // -1: no target
    int32 TargetY = -1;
};

// What one redraw draws from; the panel fills it each time. Null strips or tiles draw nothing of theirs.
struct FVertigyroMapDrawContext
{
    const FVertigyroMapTileBuffer* Tiles = nullptr;
    const FVertigyroMapIconStrip* MissionIcons = nullptr;
    const FVertigyroMapIconStrip* ServiceIcons = nullptr;
    int32 CenterX = 64;
    int32 CenterY = 64;
    int32 HeadingStepX = 0; // 16.16 fixed point, pixels a dot
    int32 HeadingStepY = 0;
    std::vector<FVertigyroMapMission> Missions;
    int32 SelectedMission = -1;
    std::vector<FVertigyroMapServiceUnit> ServiceUnits;
};

struct FVertigyroMapDrawOptions
{
    int32 Zoom = 0; // used clamped to 0..3; a tile is 2^zoom pixels
    bool bShowMissionMarkers = true;
    bool bShowServiceMarkers = true;
};

struct FVertigyroMapCanvas
{
    std::vector<uint8> Pixels = std::vector<uint8>(VertigyroMap::CanvasPixelCount, 0); // row * 124 + column
    int32 AnimPhase = 0;                                                               // 0..15

    // Clears the picture, advances AnimPhase and draws the tiles, the selected mission's routes,
    // the heading dots, the other missions' icons and the service units, in that order.
    void Redraw(const FVertigyroMapDrawContext& Context, const FVertigyroMapDrawOptions& Options);
};

// The palette index of a tile: marker, service buildings, hangar site, then building code ranges,
// then tile class and height. Tiles outside the city read code, class and level 0 and so show
// 144, unless the hangar site covers them; so do arrays that hold less than a whole grid.
uint8 GetTileColour(const FVertigyroMapTileBuffer& Buffer, int64 X, int64 Y, int32 Phase);

// The next (previous) mission among the first 30 that is active and not pending, searching on
// from Index and wrapping round; Index itself when there is none or Index is outside Missions.
int32 NextActiveMission(std::span<const FVertigyroMapMission> Missions, int32 Index);
int32 PreviousActiveMission(std::span<const FVertigyroMapMission> Missions, int32 Index);

// The two icon frames of a mission type, compared as a whole value, not as bits; -1 for none.
struct FVertigyroMapIconFrames
{
    int32 First = -1;
    int32 Second = -1;
};
FVertigyroMapIconFrames GetMissionIconFrames(int32 TypeFlags);
