// The cockpit map's drawing: tiles, routes, heading dots, mission icons and service units. Deltas
// and pixel positions are 64-bit, so a tile far off the grid cannot overflow them.
#include "UI/Cockpit/Map/VertigyroMapColours.h"
#include "UI/Cockpit/Map/VertigyroMapModel.h"

#include <algorithm>
#include <cstdlib>

namespace
{
using namespace VertigyroMap;

// At zoom 2 and 3 each tile carries a grid line on this pixel row of its block.
constexpr int32 GridRowAtZoom2 = 1;
// A tile is 8 pixels high at zoom 3, so this is the last row of its block.
constexpr int32 GridRowAtZoom3 = 7;
constexpr int32 FixedPointShift = 16;

// Signed, so a position may lie left of or above the canvas; Plot does the clipping.
struct FPixel
{
    int64 Column = 0;
    int64 Row = 0;
};

bool IsOnCanvas(const FPixel& Pixel)
{
    return Pixel.Column >= 0 && Pixel.Column < CanvasWidth && Pixel.Row >= 0 && Pixel.Row < CanvasHeight;
}

// Zero counts as positive. Trace therefore still moves when both deltas are zero: one row down for
// each move.
int64 SignOf(int64 Value)
{
    return Value < 0 ? -1 : 1;
}

// Drawing tools for one redraw, bound to one canvas and one zoom. Plot checks the position but not
// the size of Pixels, so the canvas must already hold CanvasPixelCount entries; Redraw sees to
// that before making a painter.
class FMapPainter
{
public:
    FMapPainter(FVertigyroMapCanvas& InCanvas, int32 InZoom)
        : Canvas(InCanvas), Zoom(InZoom), TileSize(int64{1} << InZoom)
    {
    }

    void Plot(const FPixel& Pixel, uint8 Colour)
    {
        if (IsOnCanvas(Pixel))
        {
            Canvas.Pixels[Pixel.Row * CanvasWidth + Pixel.Column] = Colour;
        }
    }

    // Steps from Start by (Delta), the longer axis every move and the shorter one whenever the
    // accumulated share passes the longer; a tie moves the row. Plots the position before each
    // move when Colour is set. Stops after MoveLimit moves or on leaving the canvas, and gives
    // the last position reached.
    FPixel Trace(FPixel Start, int64 DeltaColumns, int64 DeltaRows, int64 MoveLimit, uint8 Colour)
    {
        // For 5 columns and 2 rows, the share runs 2, 4, 6, 3, 5 over five moves. Only the third
        // passes 5, so that move is diagonal and the share drops to 1. The walk is then 5 columns
        // and 1 row from Start; a sixth move would be diagonal again and reach 6 and 2.
        const int64 AbsColumns = std::llabs(DeltaColumns);
        const int64 AbsRows = std::llabs(DeltaRows);
        const int64 Longer = std::max(AbsColumns, AbsRows);
        const int64 Shorter = std::min(AbsColumns, AbsRows);
        const int64 StepColumn = SignOf(DeltaColumns);
        const int64 StepRow = SignOf(DeltaRows);
        FPixel Position = Start;
        int64 Share = 0;
        for (int64 Move = 0; Move < MoveLimit; ++Move)
        {
            if (Colour != MapColours::Clear)
            {
                Plot(Position, Colour);
            }
            Share += Shorter;
            if (Share > Longer)
            {
                Share -= Longer;
                Position.Column += StepColumn;
                Position.Row += StepRow;
            }
            else if (AbsRows >= AbsColumns)
            {
                Position.Row += StepRow;
            }
            else
            {
                Position.Column += StepColumn;
            }
            // The position returned here is one pixel off the canvas, and BlitClamped pulls an
            // icon back from it. The break also bounds the work: from the centre no walk takes
            // more than 63 moves, however far away the target is.
            if (!IsOnCanvas(Position))
            {
                break;
            }
        }
        return Position;
    }

    // From the centre to one step past the target (or the canvas edge).
    FPixel TraceFromCentre(int64 DeltaColumns, int64 DeltaRows, uint8 Colour)
    {
        const int64 Moves = std::max(std::llabs(DeltaColumns), std::llabs(DeltaRows)) + 1;
        return Trace(FPixel{CentreColumn, CentreRow}, DeltaColumns, DeltaRows, Moves, Colour);
    }

    void Blit(const FVertigyroMapIconStrip& Strip, int32 Frame, int64 Left, int64 Top)
    {
        // Turns away the -1 that stands for no frame, as well as frames that a short strip lacks.
        // The strip must have passed IsUsable, since Pixels is indexed below without a check.
        if (Frame < 0 || Frame >= Strip.FrameCount)
        {
            return;
        }
        const int64 Size = Strip.FrameSize;
        const int64 FrameLeft = static_cast<int64>(Frame) * Size;
        for (int64 Row = 0; Row < Size; ++Row)
        {
            // The test against Strip.Width keeps a frame that runs past the picture's right edge
            // from reading into the next row.
            for (int64 Column = 0; Column < Size && FrameLeft + Column < Strip.Width; ++Column)
            {
                const uint8 Index = Strip.Pixels[Row * Strip.Width + FrameLeft + Column];
                if (Index != MapColours::Clear)
                {
                    Plot(FPixel{Left + Column, Top + Row}, Index);
                }
            }
        }
    }

    // An icon centred on Pixel, pulled inside the canvas.
    void BlitClamped(const FVertigyroMapIconStrip& Strip, int32 Frame, const FPixel& Pixel)
    {
        const int64 Size = Strip.FrameSize;
        // A 16 pixel icon is held to Left 0..108 and Top 0..82. A walk that ended at column 124
        // gives 116, pulled back to 108. The outer max wins for an icon larger than the canvas,
        // which then starts at 0.
        const int64 Left = std::max<int64>(0, std::min<int64>(Pixel.Column - Size / 2, CanvasWidth - Size));
        const int64 Top = std::max<int64>(0, std::min<int64>(Pixel.Row - Size / 2, CanvasHeight - Size));
        Blit(Strip, Frame, Left, Top);
    }

    // Pixel deltas from the centre to a tile.
    int64 ColumnsTo(const FVertigyroMapDrawContext& Context, int64 Y) const { return (Context.CenterY - Y) * TileSize; }
    // Tile x grows upwards but canvas rows grow downwards, hence centre minus tile. With CenterX
    // 64, tile x 70 at zoom 1 gives (64 - 70) * 2 = -12, which is 12 rows up.
    int64 RowsTo(const FVertigyroMapDrawContext& Context, int64 X) const { return (Context.CenterX - X) * TileSize; }

    FVertigyroMapCanvas& Canvas;
    const int32 Zoom;
    const int64 TileSize;
};

struct FMissionPoints
{
    FVertigyroMapPoint First;
    FVertigyroMapPoint Second; // unset when it would repeat First
};

FMissionPoints GetMissionPoints(const FVertigyroMapMission& Mission)
{
    // Usually Point1 comes first, followed by Point2 or, if that is unset, Point3. A mission
    // waiting for help drops Point1 and uses Point2 and Point3, but only when Point2 is set. First
    // can still be unset, so callers test both points.
    FMissionPoints Points{Mission.Point1, Mission.Point2.IsSet() ? Mission.Point2 : Mission.Point3};
    if (Mission.bWaitingForHelp && Mission.Point2.IsSet())
    {
        Points = {Mission.Point2, Mission.Point3};
    }
    if (Points.Second == Points.First)
    {
        Points.Second = FVertigyroMapPoint();
    }
    return Points;
}

void DrawTiles(FMapPainter& Painter, const FVertigyroMapDrawContext& Context)
{
    const FVertigyroMapTileBuffer* const Tiles = Context.Tiles;
    if (!Tiles)
    {
        return;
    }
    const int32 Zoom = Painter.Zoom;
    const int64 Size = Painter.TileSize;
    // The shifts divide evenly at each zoom from 0 to 3: zoom 3 gives 10 rows and 13 columns of 8
    // pixels, exactly 80 x 104. The blocks thus stay inside the tile area, which is why the writes
    // below go straight to Pixels without Plot's bounds check.
    const int64 TileRows = TileAreaHeight >> Zoom;
    const int64 TileColumns = TileAreaWidth >> Zoom;
    const int64 HalfColumns = TileColumns >> 1;
    const int64 HalfRows = TileRows >> 1;
    const bool bCloseZoom = Zoom >= 2;
    const int64 GridRow = Zoom == 2 ? GridRowAtZoom2 : Zoom == 3 ? GridRowAtZoom3 : -1;
    std::vector<uint8>& Pixels = Painter.Canvas.Pixels;

    for (int64 TileRow = 0; TileRow < TileRows; ++TileRow)
    {
        // The top row shows the highest x. At zoom 0 with CenterX 64, rows 0 to 79 show x 104 down
        // to 25, and row 40 shows the helicopter's x on canvas row 9 + 40 = 49, the centre row.
        const int64 X = Context.CenterX + HalfRows - TileRow;
        const int64 Top = TileAreaTop + TileRow * Size;
        for (int64 TileColumn = 0; TileColumn < TileColumns; ++TileColumn)
        {
            const int64 Y = Context.CenterY + HalfColumns - TileColumn;
            const bool bHelicopter = bCloseZoom && X == Context.CenterX && Y == Context.CenterY;
            // At zoom 2 and 3 the helicopter's colour replaces whatever the tile would show, a
            // marker included.
            const uint8 Colour =
                bHelicopter ? MapColours::Helicopter : GetTileColour(*Tiles, X, Y, Painter.Canvas.AnimPhase);
            uint8* const FirstRow = Pixels.data() + Top * CanvasWidth + TileAreaLeft + TileColumn * Size;
            std::fill(FirstRow, FirstRow + Size, Colour);
            if (bCloseZoom)
            {
                // Set before the copies below, so that it repeats down the block and forms the
                // vertical grid line.
                FirstRow[0] = MapColours::GridLine;
            }
            for (int64 PixelRow = 1; PixelRow < Size; ++PixelRow)
            {
                std::copy(FirstRow, FirstRow + Size, FirstRow + PixelRow * CanvasWidth);
            }
        }
        if (GridRow >= 0)
        {
            // Drawn once the whole row of tiles is done, because the tile blocks would otherwise
            // paint over it.
            uint8* const Line = Pixels.data() + (Top + GridRow) * CanvasWidth + TileAreaLeft;
            std::fill(Line, Line + TileAreaWidth, MapColours::GridLine);
        }
    }
}

// The division truncates. A tile delta of 10 by 20 gives distance 50, so the first route is 63 -
// 200 / 97 = 61 and the second 106 - 100 / 97 = 105.
uint8 RouteColour(int64 Base, int64 Scale, int64 Distance)
{
    return static_cast<uint8>(Base - Scale * Distance / MapColours::RouteFadeDivisor);
}

void DrawSelectedRoutes(FMapPainter& Painter, const FVertigyroMapDrawContext& Context)
{
    // A selection of -1 or one past the list draws no route. The marker toggles are not consulted,
    // so routes stay visible when the icons are hidden.
    if (Context.SelectedMission < 0 || static_cast<std::size_t>(Context.SelectedMission) >= Context.Missions.size())
    {
        return;
    }
    const FMissionPoints Points = GetMissionPoints(Context.Missions[Context.SelectedMission]);
    const auto DrawRoute = [&Painter, &Context](const FVertigyroMapPoint& Point, int64 Base, int64 Scale)
    {
        if (!Point.IsSet())
        {
            return;
        }
        const int64 DeltaX = std::llabs(static_cast<int64>(Point.X) - Context.CenterX);
        const int64 DeltaY = std::llabs(static_cast<int64>(Point.Y) - Context.CenterY);
        // Measured in tiles rather than pixels, so a route keeps its colour when the zoom changes.
        const int64 Distance = 2 * std::max(DeltaX, DeltaY) + std::min(DeltaX, DeltaY);
        Painter.TraceFromCentre(Painter.ColumnsTo(Context, Point.Y), Painter.RowsTo(Context, Point.X),
                                RouteColour(Base, Scale, Distance));
    };
    DrawRoute(Points.First, MapColours::FirstRouteBase, MapColours::FirstRouteScale);
    DrawRoute(Points.Second, MapColours::SecondRouteBase, MapColours::SecondRouteScale);
}

// The whole part of a 16.16 offset rounds towards minus infinity (an arithmetic shift).
void DrawHeadingDots(FMapPainter& Painter, const FVertigyroMapDrawContext& Context)
{
    for (int64 Dot = 0; Dot < HeadingDotCount; ++Dot)
    {
        // Dot is 64-bit, which makes the product 64-bit too. A step of 98304 is 1.5 pixels: dot 3
        // lands 4 columns right for 4.5, but 5 rows up for -4.5, because the row offset is negated
        // before the shift. Dot 0 is always the centre.
        const int64 Columns = (Dot * Context.HeadingStepX) >> FixedPointShift;
        const int64 Rows = (-Dot * Context.HeadingStepY) >> FixedPointShift;
        if (Columns >= -CentreColumn && Columns < CanvasWidth - CentreColumn && Rows >= -CentreRow &&
            Rows < CanvasHeight - CentreRow)
        {
            Painter.Plot(FPixel{CentreColumn + Columns, CentreRow + Rows}, MapColours::Helicopter);
        }
    }
}

void DrawMissionIcons(FMapPainter& Painter, const FVertigyroMapDrawContext& Context,
                      const FVertigyroMapDrawOptions& Options)
{
    const FVertigyroMapIconStrip* const Strip = Context.MissionIcons;
    if (!Options.bShowMissionMarkers || !Strip || !Strip->IsUsable())
    {
        return;
    }
    const int32 Listed = static_cast<int32>(std::min<std::size_t>(Context.Missions.size(), MaxListedMissions));
    for (int32 Index = 0; Index < Listed; ++Index)
    {
        const FVertigyroMapMission& Mission = Context.Missions[Index];
        // The selected mission gets no icon, as its routes already point to it. Index is compared
        // with SelectedMission directly, so both must refer to the same order of Context.Missions.
        if (!Mission.IsListedActive() || Index == Context.SelectedMission)
        {
            continue;
        }
        const FVertigyroMapIconFrames Frames = GetMissionIconFrames(Mission.TypeFlags);
        const FMissionPoints Points = GetMissionPoints(Mission);
        const auto DrawIcon = [&](const FVertigyroMapPoint& Point, int32 Frame)
        {
            if (Point.IsSet() && Frame >= 0)
            {
                // Clear makes this walk plot nothing; only its end matters. A target beyond the
                // canvas therefore puts its icon at the edge, in the target's direction.
                const FPixel End = Painter.TraceFromCentre(Painter.ColumnsTo(Context, Point.Y),
                                                           Painter.RowsTo(Context, Point.X), MapColours::Clear);
                Painter.BlitClamped(*Strip, Frame, End);
            }
        };
        DrawIcon(Points.First, Frames.First);
        DrawIcon(Points.Second, Frames.Second);
    }
}

uint8 ServiceLineColour(EVertigyroStationKind Kind)
{
    switch (Kind)
    {
    case EVertigyroStationKind::Fire:
        return MapColours::FireStation;
    case EVertigyroStationKind::Police:
        return MapColours::PoliceStation;
    case EVertigyroStationKind::Hospital:
        return MapColours::Hospital;
    }
    return MapColours::OtherServiceUnit;
}

void DrawServiceUnits(FMapPainter& Painter, const FVertigyroMapDrawContext& Context,
                      const FVertigyroMapDrawOptions& Options)
{
    const int64 HalfColumns = (TileAreaWidth >> Painter.Zoom) >> 1;
    const int64 HalfRows = (TileAreaHeight >> Painter.Zoom) >> 1;
    const FVertigyroMapIconStrip* const Strip = Context.ServiceIcons;
    const bool bIcons = Options.bShowServiceMarkers && Strip && Strip->IsUsable();
    // The limit counts units before the visibility test, so units outside the view use up places
    // as well.
    const std::size_t Considered = std::min<std::size_t>(Context.ServiceUnits.size(), MaxServiceUnits);
    for (std::size_t Index = 0; Index < Considered; ++Index)
    {
        const FVertigyroMapServiceUnit& Unit = Context.ServiceUnits[Index];
        const int64 OffX = static_cast<int64>(Unit.X) - Context.CenterX;
        const int64 OffY = static_cast<int64>(Unit.Y) - Context.CenterY;
        // Tile x runs along the picture's height, so OffX is held to the rows and OffY to the
        // columns. A unit that passes has its pixel on the canvas at each zoom.
        if (Unit.X < 0 || Unit.Y < 0 || std::llabs(OffX) > HalfRows || std::llabs(OffY) > HalfColumns)
        {
            continue;
        }
        const FPixel Pixel{CentreColumn - OffY * Painter.TileSize, CentreRow - OffX * Painter.TileSize};
        if (Unit.TargetX >= 0 && Unit.TargetY >= 0)
        {
            // The deltas point from the unit to its target: unit y 60 and target y 57 at zoom 1
            // give 6 columns to the right. Trace plots before it moves, so the line covers the
            // unit's pixel and stops short of its end position. A unit already at its target gets
            // no line.
            const int64 DeltaColumns = (static_cast<int64>(Unit.Y) - Unit.TargetY) * Painter.TileSize;
            const int64 DeltaRows = (static_cast<int64>(Unit.X) - Unit.TargetX) * Painter.TileSize;
            Painter.Trace(Pixel, DeltaColumns, DeltaRows, std::max(std::llabs(DeltaColumns), std::llabs(DeltaRows)),
                          ServiceLineColour(Unit.Kind));
        }
        // The toggle hides only the icons; the target lines above are drawn either way.
        if (bIcons)
        {
            const int64 Half = Strip->FrameSize / 2;
            // The kind's number serves as the frame index, so the strip's order must match the
            // enum. Unlike mission icons these are not pulled inside, and Plot cuts off what
            // crosses the edge. Drawn after the line, the icon covers its start.
            Painter.Blit(*Strip, static_cast<int32>(Unit.Kind), Pixel.Column - Half, Pixel.Row - Half);
        }
    }
}
} // namespace

void FVertigyroMapCanvas::Redraw(const FVertigyroMapDrawContext& Context, const FVertigyroMapDrawOptions& Options)
{
    // Tiles do not fill the whole canvas, so without this clearing old routes and icons would
    // remain in the margins.
    Pixels.assign(CanvasPixelCount, MapColours::Clear);
    // Advanced before the tiles are drawn, since they read it for the marker colour. The colours
    // thus repeat after 16 redraws.
    AnimPhase = (AnimPhase + 1) % AnimPhaseCount;
    // The clamp keeps the tile size between 1 and 8 pixels, which DrawTiles depends on for its
    // unchecked writes.
    FMapPainter Painter(*this, std::clamp(Options.Zoom, 0, MaxZoom));
    // Later steps paint over earlier ones, so the tiles must come first and the service units end
    // up on top.
    DrawTiles(Painter, Context);
    DrawSelectedRoutes(Painter, Context);
    DrawHeadingDots(Painter, Context);
    DrawMissionIcons(Painter, Context, Options);
    DrawServiceUnits(Painter, Context, Options);
}
