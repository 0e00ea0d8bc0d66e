// Draws the loading screen's hourglass atlas: 10 x 8 cells of 300 x 200 pixels, the first 75 in
// row order an hourglass whose sand runs from the upper bulb into the lower one, the rest empty.
// Usage: VertigyroHourglassAtlas [OUTPUT.png] (default Content/Generated/Loading/HRGLASS.png).

#include "Core/Image/PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int32 CellWidth = 300;
constexpr int32 CellHeight = 200;
constexpr int32 Columns = 10;
constexpr int32 Rows = 8;
constexpr int32 Frames = 75;
constexpr int32 AtlasWidth = CellWidth * Columns;
constexpr int32 AtlasHeight = CellHeight * Rows;

// The glass, in cell pixels: two bulbs meeting at a narrow neck between wooden caps.
constexpr double CentreX = CellWidth / 2.0;
constexpr double GlassTop = 24.0;
constexpr double GlassBottom = 176.0;
constexpr double NeckY = (GlassTop + GlassBottom) / 2.0;
constexpr double BulbHalfWidth = 48.0;
constexpr double NeckHalfWidth = 4.0;
constexpr double GlassLine = 3.0;

const FColor Wood(150, 105, 60, 255);
const FColor Glass(180, 205, 225, 255);
const FColor GlassInside(35, 50, 70, 255);
const FColor Sand(235, 190, 110, 255);

// Half the glass's inner width at height Y (0 outside it).
double GlassHalfWidth(double Y)
{
    if (Y < GlassTop || Y > GlassBottom)
    {
        return 0.0;
    }
    const double FromNeck = std::abs(Y - NeckY) / (NeckY - GlassTop);
    // Round bulbs: widest two thirds of the way out, narrowing again towards the caps.
    return NeckHalfWidth + (BulbHalfWidth - NeckHalfWidth) * std::sin(FromNeck * 0.75 * 3.14159265358979);
}

class FCell
{
public:
    FCell(std::vector<FColor>& InPixels, int32 Index)
        : Pixels(InPixels), OriginX((Index % Columns) * CellWidth), OriginY((Index / Columns) * CellHeight)
    {
    }
    void Set(int32 X, int32 Y, const FColor& Color)
    {
        if (X >= 0 && X < CellWidth && Y >= 0 && Y < CellHeight)
        {
            Pixels[static_cast<std::size_t>(OriginY + Y) * AtlasWidth + OriginX + X] = Color;
        }
    }
    void FillRect(int32 Left, int32 Top, int32 Right, int32 Bottom, const FColor& Color)
    {
        for (int32 Y = Top; Y < Bottom; ++Y)
        {
            for (int32 X = Left; X < Right; ++X)
            {
                Set(X, Y, Color);
            }
        }
    }

private:
    std::vector<FColor>& Pixels;
    int32 OriginX;
    int32 OriginY;
};

// Progress 0 (all sand above) to 1 (all below).
void DrawHourglass(FCell& Cell, double Progress)
{
    // Sand surfaces: the upper bulb empties from the top, the lower pile grows from the floor.
    const double UpperSurface = GlassTop + 8.0 + (NeckY - GlassTop - 8.0) * Progress;
    const double PileHeight = (GlassBottom - NeckY - 10.0) * Progress;
    for (int32 Y = static_cast<int32>(GlassTop); Y <= static_cast<int32>(GlassBottom); ++Y)
    {
        const double Half = GlassHalfWidth(Y + 0.5);
        for (int32 X = static_cast<int32>(CentreX - Half - GlassLine);
             X <= static_cast<int32>(CentreX + Half + GlassLine); ++X)
        {
            const double Offset = std::abs(X + 0.5 - CentreX);
            if (Offset > Half + GlassLine)
            {
                continue;
            }
            if (Offset > Half)
            {
                Cell.Set(X, Y, Glass);
                continue;
            }
            bool bSand = false;
            if (Y + 0.5 < NeckY)
            {
                bSand = Y + 0.5 >= UpperSurface;
            }
            else
            {
                // A mound: highest in the middle, reaching the walls at the floor.
                const double MoundTop = GlassBottom - PileHeight * (1.0 - 0.6 * Offset / BulbHalfWidth);
                bSand = PileHeight > 0.0 && Y + 0.5 >= MoundTop;
            }
            Cell.Set(X, Y, bSand ? Sand : GlassInside);
        }
    }
    // The falling stream while sand is left above.
    if (Progress < 1.0)
    {
        const int32 StreamBottom = static_cast<int32>(GlassBottom - PileHeight);
        Cell.FillRect(static_cast<int32>(CentreX) - 1, static_cast<int32>(NeckY), static_cast<int32>(CentreX) + 1,
                      StreamBottom, Sand);
    }
    const int32 CapLeft = static_cast<int32>(CentreX - BulbHalfWidth - 16.0);
    const int32 CapRight = static_cast<int32>(CentreX + BulbHalfWidth + 16.0);
    Cell.FillRect(CapLeft, static_cast<int32>(GlassTop) - 12, CapRight, static_cast<int32>(GlassTop), Wood);
    Cell.FillRect(CapLeft, static_cast<int32>(GlassBottom) + 1, CapRight, static_cast<int32>(GlassBottom) + 13, Wood);
}
} // namespace

int main(int ArgumentCount, char** Arguments)
{
    const std::string Output = ArgumentCount > 1 ? Arguments[1] : "Content/Generated/Loading/HRGLASS.png";
    std::vector<FColor> Pixels(static_cast<std::size_t>(AtlasWidth) * AtlasHeight, FColor(0, 0, 0, 0));
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        FCell Cell(Pixels, Frame);
        DrawHourglass(Cell, static_cast<double>(Frame) / (Frames - 1));
    }
    std::string Error;
    if (!FPngWriter::WriteBgra8(Output, AtlasWidth, AtlasHeight, Pixels, &Error))
    {
        std::fprintf(stderr, "%s\n", Error.c_str());
        return 1;
    }
    std::printf("Wrote %s (%d x %d, %d frames)\n", Output.c_str(), AtlasWidth, AtlasHeight, Frames);
    return 0;
}
