/*
 * Makes fixed input for drawing the map: city tiles, an icon strip, a palette, and a drawing
 * context with missions and service units. The patterns are regular, so an expected pixel can be
 * worked out by hand. The context keeps only pointers to the tiles and strips it is given, so the
 * caller must keep those alive while it uses the context.
 */
#include "Fixtures/UI/MapScenes.h"

#include "Core/Math/Color.h"
#include "Missions/Director/VertigyroMissionEventType.h"

namespace
{
constexpr int32 Side = VertigyroMap::CityTilesPerSide;

// Tiles lie row by row along x, so (70, 60) is index 70 + Side * 60. Neither coordinate is
// checked, and BuildingCodes must already have its full size.
void SetCode(FVertigyroMapTileBuffer& Tiles, int32 X, int32 Y, uint8 Code)
{
    Tiles.BuildingCodes[X + Side * Y] = Code;
}

// Points left out keep the point type's defaults, so a mission at one place needs only Point1.
FVertigyroMapMission MakeMission(int32 TypeFlags, FVertigyroMapPoint Point1, FVertigyroMapPoint Point2 = {},
                                 FVertigyroMapPoint Point3 = {})
{
    FVertigyroMapMission Mission;
    Mission.Label = "Fixture";
    Mission.TypeFlags = TypeFlags;
    Mission.bActive = true;
    Mission.Point1 = Point1;
    Mission.Point2 = Point2;
    Mission.Point3 = Point3;
    return Mission;
}
} // namespace

FVertigyroMapTileBuffer MakeMapFixtureTiles()
{
    FVertigyroMapTileBuffer Tiles;
    Tiles.BuildingCodes.assign(VertigyroMap::CityTileCount, 0);
    Tiles.TileClasses.assign(VertigyroMap::CityTileCount, 0);
    Tiles.HeightLevels.assign(VertigyroMap::CityTileCount, 0);
    Tiles.MarkerTiles.assign(VertigyroMap::CityTileCount, 0);
    for (int32 Y = 0; Y < Side; ++Y)
    {
        for (int32 X = 0; X < Side; ++X)
        {
            const int32 Index = X + Side * Y;
            // Water covers x 0..15, y 0..7, and the rest is a checkerboard: (16, 0) gets class 48
            // and (17, 0) gets 32. The height rises by one level every eight tiles along x, under
            // the water too, where x 8..15 has level 1.
            const bool bWater = Y < 8 && X < 16;
            Tiles.TileClasses[Index] = bWater ? 5 : ((X + Y) % 2 == 0 ? 48 : 32);
            Tiles.HeightLevels[Index] = static_cast<uint8>(X / 8);
        }
    }
    SetCode(Tiles, 70, 60, 209);
    SetCode(Tiles, 70, 61, 210);
    SetCode(Tiles, 70, 62, 211);
    // Rows 50..53 get two pairs of coded columns, 55 with 56 and 58 with 59, and column 57 between
    // them keeps code 0.
    for (int32 Y = 50; Y < 54; ++Y)
    {
        SetCode(Tiles, 58, Y, 6);
        SetCode(Tiles, 59, Y, 213);
        SetCode(Tiles, 56, Y, 111);
        SetCode(Tiles, 55, Y, 112);
    }
    Tiles.MarkerTiles[64 + Side * 70] = 1;
    Tiles.HangarSite = FIntPoint(80, 40);
    return Tiles;
}

FVertigyroMapIconStrip MakeMapFixtureStrip(int32 FrameSize, int32 FrameCount)
{
    FVertigyroMapIconStrip Strip;
    Strip.FrameSize = FrameSize;
    Strip.FrameCount = FrameCount;
    Strip.Width = FrameSize * FrameCount;
    Strip.Pixels.resize(static_cast<std::size_t>(Strip.Width) * FrameSize);
    for (int32 Row = 0; Row < FrameSize; ++Row)
    {
        for (int32 Column = 0; Column < Strip.Width; ++Column)
        {
            const int32 Frame = Column / FrameSize;
            // The top left pixel of each frame is index 0, which the fixture palette makes
            // transparent. The other pixels hold 240 plus the frame, so frame 3 is 243; from frame
            // 16 on the value would wrap round to 0.
            const bool bCorner = Row == 0 && Column % FrameSize == 0;
            Strip.Pixels[Row * Strip.Width + Column] = bCorner ? 0 : static_cast<uint8>(240 + Frame);
        }
    }
    return Strip;
}

std::vector<FColor> MakeMapFixturePalette()
{
    std::vector<FColor> Palette;
    for (int32 Index = 0; Index < 256; ++Index)
    {
        // Hues a golden angle apart, so neighbouring indices differ plainly.
        const float Hue = static_cast<float>((Index * 137) % 360);
        const float Value = Index % 2 == 0 ? 1.0f : 0.7f;
        // Degrees are scaled to a byte: index 1 has hue 137, which becomes 97, and its value of
        // 0.7 becomes 178.
        FColor Colour = FLinearColor::MakeFromHSV8(static_cast<uint8>(Hue * 255.0f / 360.0f), 200,
                                                   static_cast<uint8>(Value * 255.0f))
                            .ToFColor(false);
        Colour.A = Index == 0 ? 0 : 255;
        Palette.push_back(Colour);
    }
    return Palette;
}

FVertigyroMapDrawContext MakeMapMissionScene(const FVertigyroMapTileBuffer& Tiles,
                                             const FVertigyroMapIconStrip& MissionIcons,
                                             const FVertigyroMapIconStrip& ServiceIcons)
{
    namespace EType = EVertigyroMissionEventType;
    FVertigyroMapDrawContext Context;
    Context.Tiles = &Tiles;
    Context.MissionIcons = &MissionIcons;
    Context.ServiceIcons = &ServiceIcons;
    Context.CenterX = 64;
    Context.CenterY = 64;
    // The steps count in 65536ths: 3 << 15 is 98304, or 1.5, and 3 << 14 is half of that.
    Context.HeadingStepX = 3 << 15; // 1.5 pixels a dot to the right, 0.75 up
    Context.HeadingStepY = 3 << 14;
    // 0: selected, a transport from up left to down right.
    Context.Missions.push_back(MakeMission(EType::Transport, {80, 74}, {50, 56}));
    // 1: a fire on the helicopter's own tile; 2: a medevac far off up the map, with its hospital.
    Context.Missions.push_back(MakeMission(EType::BuildingFire, {64, 64}));
    Context.Missions.push_back(MakeMission(EType::MedEvac, {400, 60}, {70, 60}));
    // 3: a riot to the lower right; 4: the same, pending, not drawn.
    Context.Missions.push_back(MakeMission(EType::Riot, {52, 44}));
    Context.Missions.push_back(MakeMission(EType::Riot, {52, 84}));
    // Only the mission just added is changed; the others keep the default State.
    Context.Missions.back().State = EVertigyroMissionEventState::Pending;
    // This is an index into Missions, so the transport has to stay first in the list.
    Context.SelectedMission = 0;

    // The first tile of each unit is one that MakeMapFixtureTiles gives a code from 209 to 211, so
    // the two places must change together. The police unit has -1, -1 instead of a second tile.
    Context.ServiceUnits.push_back({0, EVertigyroStationKind::Fire, 70, 62, 58, 70});
    Context.ServiceUnits.push_back({100, EVertigyroStationKind::Police, 70, 61, -1, -1});
    Context.ServiceUnits.push_back({200, EVertigyroStationKind::Hospital, 70, 60, 66, 40});
    return Context;
}
