/*
 * Paints synthetic cockpit art pixel by pixel and saves it as indexed bitmaps in the install's BMP
 * folder or as PNG pictures at slate paths. The helpers compute each pixel from its position:
 * framed strips, stepped strips, painted rectangles and free-form pictures. The public functions
 * supply names, sizes and fills. Frames within a strip get different indices, so a test can tell
 * from a pixel which frame was drawn. WriteCockpitArt runs four of the public writers, while the
 * upscaled dashboard pictures need their own call.
 */
#include "Fixtures/Writers/Installs/CockpitArtWriter.h"

#include "Core/Image/PngWriter.h"
#include "Core/Math/Color.h"
#include "Fixtures/Writers/Files/QuorlBitmapWriter.h"
#include "Fixtures/Writers/Installs/FrontEndArtWriter.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// Frames side by side, each its own framed field.
void WriteFramedStrip(const FHangarArtFolders& Folders, const char* Name, int32 FrameWidth, int32 Height,
                      std::vector<uint8> Fills, uint8 Frame)
{
    // The number of fills sets the number of frames: DAMAGE has three of 15 pixels, so it is 45
    // wide.
    const int32 Width = FrameWidth * static_cast<int32>(Fills.size());
    std::vector<uint8> Indices;
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            const int32 InFrame = X % FrameWidth;
            // The edge is tested inside the frame rather than the whole strip, so neighbouring
            // frames each bring a border and two border columns meet between them. With a frame
            // width of 5, columns 0 and 4 are border and 1 to 3 are fill.
            const bool bEdge = InFrame < 1 || InFrame >= FrameWidth - 1 || Y < 1 || Y >= Height - 1;
            Indices.push_back(bEdge ? Frame : Fills[X / FrameWidth]);
        }
    }
    Folders.WriteBitmap(Folders.InstallFile("BMP/" + std::string(Name) + ".BMP"), Width, Height, std::move(Indices));
}

// A scroll strip whose steps alternate between two fields, so its position shows.
void WriteSteppedStrip(const FHangarArtFolders& Folders, const char* Name, int32 Width, int32 Height, int32 Step,
                       bool bAlongX, uint8 First, uint8 Second)
{
    std::vector<uint8> Indices;
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            // The integer division gives the step number and its parity picks the field. ALTNUMBR
            // has steps of 9 rows, so rows 0 to 8 use First and 9 to 17 use Second; its 99 rows
            // make eleven steps, which begin and end with First.
            Indices.push_back(((bAlongX ? X : Y) / Step) % 2 == 0 ? First : Second);
        }
    }
    Folders.WriteBitmap(Folders.InstallFile("BMP/" + std::string(Name) + ".BMP"), Width, Height, std::move(Indices));
}

// Asks PixelAt for every pixel, row by row from y = 0, and saves the result as a PNG. PixelAt must
// accept any x below Width and y below Height.
void WritePicture(const FHangarArtFolders& Folders, const std::string& Name, int32 Width, int32 Height,
                  const std::function<FColor(int32, int32)>& PixelAt)
{
    std::vector<FColor> Pixels;
    Pixels.reserve(static_cast<std::size_t>(Width) * Height);
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            Pixels.push_back(PixelAt(X, Y));
        }
    }
    const std::string Path = Folders.SlateFile(Name);
    // Stops the whole run at once, so no test goes on with the picture missing.
    if (!FPngWriter::WriteBgra8(Path, Width, Height, Pixels))
    {
        std::fprintf(stderr, "Test fixture could not write '%s'\n", Path.c_str());
        std::abort();
    }
}

// Square frames side by side, each filled with its own index and see-through at its corners.
FQuorlBitmapWriter::FImage MakeIconStrip(int32 FrameSize, std::vector<uint8> Fills)
{
    const int32 Width = FrameSize * static_cast<int32>(Fills.size());
    std::vector<uint8> Picture;
    for (int32 Y = 0; Y < FrameSize; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            const int32 InFrame = X % FrameSize;
            // Both coordinates must be at an end, so just four pixels of each frame are cleared
            // and the rest of its outline keeps the fill.
            const bool bCorner = (InFrame == 0 || InFrame == FrameSize - 1) && (Y == 0 || Y == FrameSize - 1);
            Picture.push_back(bCorner ? 0 : Fills[X / FrameSize]);
        }
    }
    return FQuorlBitmapWriter::MakeImageFromPicture(Width, FrameSize, Picture);
}

void WriteMapBitmaps(const FHangarArtFolders& Folders)
{
    const FFramedBitmapSpec Panel[] = {{"DASH5", 185, 148, 110, 90}};
    WriteFramedBitmaps(Folders, Panel);
    // Released buttons in columns 0 and 1, pressed ones in 2 and 3; each cell framed, its own fill.
    std::vector<uint8> Buttons;
    // The sheet is four columns by three rows of 16-pixel cells.
    for (int32 Y = 0; Y < 48; ++Y)
    {
        for (int32 X = 0; X < 64; ++X)
        {
            const int32 Column = X / 16;
            const bool bEdge = X % 16 == 0 || X % 16 == 15 || Y % 16 == 0 || Y % 16 == 15;
            // The column pair picks the base, each row adds 10 and an odd column adds 5, which
            // gives all twelve cells their own index. Column 3 in row 2 gets 200 + 20 + 5 = 225,
            // the highest, which still fits a byte. A pressed cell is 160 above its released one.
            const int32 Fill = (Column < 2 ? 40 : 200) + (Y / 16) * 10 + Column % 2 * 5;
            Buttons.push_back(static_cast<uint8>(bEdge ? 20 : Fill));
        }
    }
    Folders.WriteBitmap(Folders.InstallFile("BMP/MAPBTTN.BMP"), 64, 48, std::move(Buttons));
    // Picture 3: eight mission icons of 7 x 7; picture 12: the three service icons of 6 x 6.
    FQuorlBitmapWriter Icons;
    // Pictures are addressed by their position, so 13 one-pixel fillers go in first; without them
    // indices 3 and 12 would not exist to be replaced below.
    for (int32 Picture = 0; Picture < 13; ++Picture)
    {
        Icons.Images.push_back(FQuorlBitmapWriter::MakeImage(1, 1, {1}));
    }
    Icons.Images[3] = MakeIconStrip(7, {160, 168, 176, 184, 192, 208, 216, 224});
    Icons.Images[12] = MakeIconStrip(6, {26, 154, 234});
    const std::string Path = Folders.InstallFile("BMP/VYR3D.BMP");
    if (!Icons.SaveToFile(Path))
    {
        std::fprintf(stderr, "Test fixture could not write '%s'\n", Path.c_str());
        std::abort();
    }
}

// A rectangle of a bitmap (right and bottom exclusive) in one index.
struct FPaintedRect
{
    int32 Left;
    int32 Top;
    int32 Right;
    int32 Bottom;
    uint8 Index;
};

// A framed field with framed rectangles painted on it, later ones over earlier ones.
void WritePaintedBitmap(const FHangarArtFolders& Folders, const char* Name, int32 Width, int32 Height, uint8 Fill,
                        uint8 Frame, std::initializer_list<FPaintedRect> Rects)
{
    std::vector<uint8> Indices;
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            uint8 Index = X < 1 || Y < 1 || X >= Width - 1 || Y >= Height - 1 ? Frame : Fill;
            // The loop does not stop at the first hit, so the last rectangle covering a pixel
            // decides it, border included. The order of the list therefore matters wherever
            // rectangles overlap.
            for (const FPaintedRect& Rect : Rects)
            {
                if (X >= Rect.Left && X < Rect.Right && Y >= Rect.Top && Y < Rect.Bottom)
                {
                    // Right and Bottom are exclusive, so the last column and row lie one before
                    // them. A rectangle from 10 to 24 covers rows 10 to 23, and one starting at 24
                    // touches it without overlapping.
                    const bool bEdge = X == Rect.Left || Y == Rect.Top || X == Rect.Right - 1 || Y == Rect.Bottom - 1;
                    Index = bEdge ? Frame : Rect.Index;
                }
            }
            Indices.push_back(Index);
        }
    }
    Folders.WriteBitmap(Folders.InstallFile("BMP/" + std::string(Name) + ".BMP"), Width, Height, std::move(Indices));
}

// Picks the colour of one pixel in a picture with a border Edge pixels thick. For 916 x 250 and an
// edge of 4, the fill spans x 4 to 911 and y 4 to 245.
FColor Framed(int32 X, int32 Y, int32 Width, int32 Height, int32 Edge, const FColor& Fill, const FColor& Frame)
{
    return X < Edge || Y < Edge || X >= Width - Edge || Y >= Height - Edge ? Frame : Fill;
}
} // namespace

void WriteCockpitBitmaps(const FHangarArtFolders& Folders)
{
    const FFramedBitmapSpec Panels[] = {{"DASH4", 455, 43, 60, 90}, {"DASH6", 458, 82, 70, 90}};
    WriteFramedBitmaps(Folders, Panels);
    // Filled, the edge of the fill, empty; the lamps' first frame is the unlit one.
    WriteFramedStrip(Folders, "MANAGGE", 5, 13, {150, 200, 30}, 20);
    WriteFramedStrip(Folders, "DAMAGE", 15, 14, {100, 180, 230}, 20);
    WriteSteppedStrip(Folders, "ALTNUMBR", 8, 99, 9, false, 200, 30);
    // Sixteen steps of 10 pixels: the even count keeps the alternation unbroken where the right
    // end meets the left.
    WriteSteppedStrip(Folders, "COMPASS1", 160, 16, 10, true, 200, 30);
    WriteMapBitmaps(Folders);
    // A bar up from the pivot, pixel (24, 282), to the tip, over a clear picture.
    WritePicture(Folders, "gauge-needle.png", 47, 350,
                 [](int32 X, int32 Y)
                 {
                     // The bounds are inclusive, so the bar is nine columns wide and centred on
                     // the pivot's x of 24. It runs 18 rows past the pivot, down to row 300.
                     const bool bBar = X >= 20 && X <= 28 && Y >= 10 && Y <= 300;
                     return bBar ? FColor(240, 40, 40, 255) : FColor(0, 0, 0, 0);
                 });
}

void WriteSeatBitmaps(const FHangarArtFolders& Folders)
{
    const FFramedBitmapSpec Frame[] = {{"SEATWIN2", 186, 115, 40, 90}};
    WriteFramedBitmaps(Folders, Frame);
    constexpr int32 CellWidth = 27;
    constexpr int32 CellHeight = 33;
    constexpr int32 Columns = 12;
    constexpr int32 Rows = 3;
    std::vector<uint8> Indices;
    for (int32 Y = 0; Y < CellHeight * Rows; ++Y)
    {
        for (int32 X = 0; X < CellWidth * Columns; ++X)
        {
            const int32 InX = X % CellWidth;
            const int32 InY = Y % CellHeight;
            const bool bEdge = InX < 2 || InX >= CellWidth - 2 || InY < 2 || InY >= CellHeight - 2;
            // Columns add 10 and rows at most 6, so no two of the 36 cells share an index. The
            // last cell gets 100 + 110 + 6 = 216, and none of them equals the border's 20.
            Indices.push_back(bEdge ? 20 : static_cast<uint8>(100 + (X / CellWidth) * 10 + (Y / CellHeight) * 3));
        }
    }
    Folders.WriteBitmap(Folders.InstallFile("BMP/PEOPLE1.BMP"), CellWidth * Columns, CellHeight * Rows,
                        std::move(Indices));
}

void WriteToolFlapBitmaps(const FHangarArtFolders& Folders)
{
    // Each flap with its buttons painted where the invisible buttons lie.
    WritePaintedBitmap(Folders, "FLAP0", 138, 58, 60, 20,
                       {{102, 10, 119, 24, 150},
                        {102, 24, 119, 39, 150},
                        {77, 4, 98, 26, 180},
                        {10, 14, 32, 36, 180},
                        {15, 42, 72, 54, 30}});
    WritePaintedBitmap(Folders, "FLAP1", 138, 58, 70, 20, {{77, 9, 102, 40, 180}});
    WritePaintedBitmap(Folders, "FLAP2", 138, 58, 80, 20, {{80, 10, 99, 25, 150}, {80, 25, 99, 41, 150}});
    WritePaintedBitmap(Folders, "FLAP3", 138, 58, 90, 20, {{77, 9, 102, 40, 180}, {15, 9, 77, 40, 30}});
    // The arrows (normal, pressed) and the pressed picture of the dump and cannon buttons.
    WritePaintedBitmap(Folders, "FLAPBTN0", 74, 29, 30, 20,
                       {{0, 14, 17, 29, 100}, {17, 14, 34, 29, 230}, {54, 0, 74, 29, 230}});
    // A button (normal, pressed) and the unlit canister lamp.
    WritePaintedBitmap(Folders, "FLAPBTN1", 38, 24, 30, 20,
                       {{0, 0, 17, 24, 100}, {17, 0, 34, 24, 230}, {34, 4, 38, 8, 200}});
    // The pressed raise and lower pictures.
    WritePaintedBitmap(Folders, "FLAPBTN2", 34, 29, 30, 20, {{17, 0, 34, 14, 230}, {17, 14, 34, 29, 230}});
    WriteFramedStrip(Folders, "WATERGGE", 5, 10, {120, 200, 30}, 20);
    WritePicture(Folders, "red-light.png", 8, 8,
                 [](int32 X, int32 Y)
                 {
                     // Doubling the coordinates puts the centre between pixels 3 and 4 without
                     // fractions: x from 0 to 7 becomes -7 to 7. The limit of 64 is then a radius
                     // of 4 pixels. Pixel (0, 2) gives 49 + 9 = 58 and is lit; (0, 1) gives 49 +
                     // 25 = 74 and stays clear.
                     const int32 DX = 2 * X - 7;
                     const int32 DY = 2 * Y - 7;
                     return DX * DX + DY * DY <= 64 ? FColor(255, 40, 30, 255) : FColor(0, 0, 0, 0);
                 });
}

void WriteDispatchAndWeaponFlapBitmaps(const FHangarArtFolders& Folders)
{
    // A single index with no border; the vector's length has to match width times height, here
    // 13456.
    Folders.WriteBitmap(Folders.InstallFile("BMP/FLAP-dispatch.BMP"), 232, 58, std::vector<uint8>(232 * 58, 70));
    Folders.WriteBitmap(Folders.InstallFile("BMP/FLAP-apache-missles-gun.BMP"), 138, 58,
                        std::vector<uint8>(138 * 58, 80));
}

// The four writers produce files with different names, so their order is free and a test can call
// just the one it needs.
void WriteCockpitArt(const FHangarArtFolders& Folders)
{
    WriteCockpitBitmaps(Folders);
    WriteToolFlapBitmaps(Folders);
    WriteDispatchAndWeaponFlapBitmaps(Folders);
    WriteSeatBitmaps(Folders);
}

void WriteUpscaledDashboardPictures(const FHangarArtFolders& Folders)
{
    WritePicture(Folders, "DASH6-plus-DASH4-upscaled.png", 916, 250,
                 [](int32 X, int32 Y)
                 { return Framed(X, Y, 916, 250, 4, FColor(40, 70, 110, 255), FColor(200, 200, 220, 255)); });
    // Bands of 36 rows do not divide 400 evenly: eleven full ones are followed by a dark one of
    // four rows, 396 to 399.
    WritePicture(Folders, "altimeter-indicator-400h.png", 30, 400,
                 [](int32, int32 Y)
                 { return (Y / 36) % 2 == 0 ? FColor(250, 250, 250, 255) : FColor(20, 20, 20, 255); });
    // Sixteen bands of 32 columns start light and end dark, so the pattern carries on across the
    // seam if the strip is repeated.
    WritePicture(Folders, "compass-indicator-512w.png", 512, 51,
                 [](int32 X, int32)
                 { return (X / 32) % 2 == 0 ? FColor(250, 230, 120, 255) : FColor(20, 20, 20, 255); });
}
