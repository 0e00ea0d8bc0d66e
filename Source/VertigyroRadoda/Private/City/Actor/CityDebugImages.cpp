/*
 * Renders the city's tile classes and corner heights as two square PNG pictures. Each writer
 * checks that the city array has its full size, picks a frame that covers the city or the city
 * with its ring, and fills one colour per tile or corner. Cells inside the city come from the
 * city's own array and the others from the ring. A shared last step enlarges the cells to pixel
 * blocks, outlines the city and saves the file. A console command runs both writers on a city
 * found in the game world.
 */
#include "City/Actor/CityDebugImages.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Model/Terrain/CityMapExtensionRing.h"
#include "City/Model/Tiles/TileClassMap.h"
#include "Core/Console/AutoConsoleCommand.h"
#include "Core/Files/Paths.h"
#include "Core/Image/PngWriter.h"
#include "Core/Math/Color.h"
#include "Core/Strings/Printf.h"
#include "OriginalData/City/CityFile.h"
#include "World/ActorIterator.h"
#include "World/Engine.h"

#include <algorithm>
#include <vector>

namespace
{
// About 640 pixels across, whatever the ring's width.
constexpr int32 TargetImageSide = 640;

const FColor CityOutline(255, 40, 40);

// By band: shore sand, three greens to rock, then snow.
constexpr FColor BandColors[6] = {{222, 205, 140}, {150, 190, 90}, {90, 150, 60},
                                  {70, 115, 50},   {130, 110, 85}, {235, 235, 235}};

// Works in int, so the product cannot wrap in 8 bits, and caps the result: 235 at 110 percent is
// 258 and becomes 255, while 90 at 70 percent is 63.
FColor Scaled(FColor Color, int32 Percent)
{
    auto Channel = [Percent](uint8 Value) { return static_cast<uint8>(std::min(255, Value * Percent / 100)); };
    return FColor(Channel(Color.R), Channel(Color.G), Channel(Color.B));
}

// The tests run from special codes to the general case, and their order decides the colour of a
// code that fits more than one.
FColor ClassColor(uint8 Code)
{
    // Tested before the general water check so that coastal water keeps its lighter blue even if
    // that check accepts it as well.
    if (Code == TileClassCoastalWater)
    {
        return FColor(90, 160, 220);
    }
    if (IsWaterTileClass(Code))
    {
        return FColor(20, 60, 140);
    }
    if (Code == 10 || Code == 11)
    {
        return FColor(150, 120, 90);
    }
    // Magenta appears nowhere in the band colours, so codes above 126 stand out in the picture.
    if (Code > 126)
    {
        return FColor::Magenta;
    }
    const uint8 Base = GetTileClassBaseCode(Code);
    // The band indexes BandColors directly and so must lie between 0 and 5.
    const FColor Band = BandColors[GetTileClassBand(Base)];
    // This has to come before the low-digit test: 113 has a low hex digit of 1 but is drawn
    // lighter, not darker.
    if (Code >= 112)
    {
        return Scaled(Band, 110);
    }
    // A code that gets this far with a zero low hex digit shows the plain band colour; any other
    // digit darkens it to 70 percent.
    return (Code & 0x0F) != 0 ? Scaled(Band, 70) : Band;
}

// The square the pictures show: the ring's, or the city's alone.
struct FImageFrame
{
    int32 Origin = 0;
    int32 Size = CityTilesPerSide;
    int32 PixelsPerCell = 1;
};

// ExtraCells is 1 for corners, as a row has one more corner than tiles. For the city alone, tiles
// get 640 / 128 = 5 pixels each, and corners get 640 / 129 = 4, for a picture 516 pixels wide.
FImageFrame FrameFor(const FCityMapExtensionRing& Ring, int32 ExtraCells)
{
    FImageFrame Frame;
    if (Ring.ExtensionTiles > 0 && Ring.Size > CityTilesPerSide)
    {
        Frame.Origin = Ring.Origin;
        Frame.Size = Ring.Size;
    }
    // A frame wider than the target would divide to 0, so each cell keeps at least one pixel and
    // the picture grows past the target instead.
    Frame.PixelsPerCell = std::max(1, TargetImageSide / (Frame.Size + ExtraCells));
    return Frame;
}

// Cells is Side x Side colours, one per tile or corner from the frame's origin.
bool WriteCells(const std::string& Path, const std::vector<FColor>& Cells, int32 Side, const FImageFrame& Frame,
                int32 CityCells, std::string& OutError)
{
    const int32 Scale = Frame.PixelsPerCell;
    const int32 ImageSide = Side * Scale;
    std::vector<FColor> Pixels(static_cast<std::size_t>(ImageSide) * ImageSide);
    for (int32 Y = 0; Y < ImageSide; ++Y)
    {
        for (int32 X = 0; X < ImageSide; ++X)
        {
            // Integer division repeats each cell over a block: at 5 pixels per cell, X from 0 to 4
            // reads cell 0 and X = 5 reads cell 1.
            Pixels[X + static_cast<std::size_t>(ImageSide) * Y] = Cells[X / Scale + Side * (Y / Scale)];
        }
    }
    // The city's border: the first pixel row and column of cell 0 and the last of the city's last cell.
    const int32 First = -Frame.Origin * Scale;
    // With an origin of -32 and a frame of 192 tiles, the scale is 3, so the city's 128 tiles
    // cover pixels 96 to 479 of 576.
    const int32 Last = First + CityCells * Scale - 1;
    // Without a ring the origin is 0 and the city fills the picture, so an outline would only hide
    // its outermost pixels.
    if (Frame.Origin < 0)
    {
        for (int32 P = First; P <= Last; ++P)
        {
            for (const int32 Edge : {First, Last})
            {
                Pixels[P + static_cast<std::size_t>(ImageSide) * Edge] = CityOutline;
                Pixels[Edge + static_cast<std::size_t>(ImageSide) * P] = CityOutline;
            }
        }
    }
    return FPngWriter::WriteBgra8(Path, ImageSide, ImageSide, Pixels, &OutError);
}
} // namespace

bool WriteTileClassImage(const std::string& Path, std::span<const uint8> CityClassMap,
                         const FCityMapExtensionRing& Ring, std::string& OutError)
{
    // The loop below indexes the map without further checks, so anything but a full map is refused
    // here.
    if (CityClassMap.size() != static_cast<std::size_t>(CityTileCount))
    {
        OutError = Printf("Cannot write the tile class image '%s': the city is not built.", Path.c_str());
        return false;
    }
    const FImageFrame Frame = FrameFor(Ring, 0);
    std::vector<FColor> Cells(static_cast<std::size_t>(Frame.Size) * Frame.Size);
    for (int32 Y = 0; Y < Frame.Size; ++Y)
    {
        for (int32 X = 0; X < Frame.Size; ++X)
        {
            // Frame cells count from 0, while city tiles do so from the city's corner. With an
            // origin of -32, cell 0 is tile -32 and cell 32 is tile 0.
            const int32 TX = X + Frame.Origin;
            const int32 TY = Y + Frame.Origin;
            const bool bInCity = TX >= 0 && TX < CityTilesPerSide && TY >= 0 && TY < CityTilesPerSide;
            // Without a ring the frame equals the city, so each tile takes the first branch and
            // the ring's empty arrays are not read.
            const uint8 Code =
                bInCity ? CityClassMap[TX + CityTilesPerSide * TY] : Ring.Classes[Ring.TileIndex(TX, TY)];
            Cells[X + static_cast<std::size_t>(Frame.Size) * Y] = ClassColor(Code);
        }
    }
    return WriteCells(Path, Cells, Frame.Size, Frame, CityTilesPerSide, OutError);
}

bool WriteCornerHeightImage(const std::string& Path, std::span<const float> CityCornerHeightsCm,
                            const FCityMapExtensionRing& Ring, std::string& OutError)
{
    if (CityCornerHeightsCm.size() != static_cast<std::size_t>(CityCornerCount))
    {
        OutError = Printf("Cannot write the corner height image '%s': the city is not built.", Path.c_str());
        return false;
    }
    const FImageFrame Frame = FrameFor(Ring, 1);
    const int32 Side = Frame.Size + 1;
    std::vector<float> Heights(static_cast<std::size_t>(Side) * Side);
    for (int32 Y = 0; Y < Side; ++Y)
    {
        for (int32 X = 0; X < Side; ++X)
        {
            const int32 CX = X + Frame.Origin;
            const int32 CY = Y + Frame.Origin;
            // Corners on the city's border are shared with the ring; the city's height is used for
            // them.
            const bool bInCity = CX >= 0 && CX < CityCornersPerSide && CY >= 0 && CY < CityCornersPerSide;
            Heights[X + static_cast<std::size_t>(Side) * Y] =
                bInCity ? CityCornerHeightsCm[CityCornerIndex(CX, CY)] : Ring.CornerHeights[Ring.CornerIndex(CX, CY)];
        }
    }
    // The extremes include the ring's corners, so the same city height can get a different grey
    // when a ring is present.
    const auto [Lowest, Highest] = std::minmax_element(Heights.begin(), Heights.end());
    // The minimum range of 1 avoids dividing by zero on flat ground, which comes out black.
    // Otherwise, with heights from 0 to 400, a corner at 100 gets grey 63.
    const float Range = std::max(*Highest - *Lowest, 1.0f);
    std::vector<FColor> Cells(Heights.size());
    for (std::size_t Index = 0; Index < Heights.size(); ++Index)
    {
        const uint8 Grey = static_cast<uint8>(std::clamp((Heights[Index] - *Lowest) / Range * 255.0f, 0.0f, 255.0f));
        Cells[Index] = FColor(Grey, Grey, Grey);
    }
    // The outline is measured in corners here, so the corner count is passed rather than the tile
    // count.
    return WriteCells(Path, Cells, Side, Frame, CityCornersPerSide, OutError);
}

bool WriteCityDebugImages(const AUrbanexCityActor& City, const std::string& Folder, std::string& OutError)
{
    // The first failure ends the call with its message in OutError. If the heights fail, the class
    // picture already written stays in the folder.
    return WriteTileClassImage(FPaths::Combine(Folder, CityClassImageFileName), City.TileClassMap,
                               City.MapExtensionRing, OutError) &&
           WriteCornerHeightImage(FPaths::Combine(Folder, CityHeightImageFileName), City.CornerHeightsCm,
                                  City.MapExtensionRing, OutError);
}

namespace
{
const TAutoConsoleTypedCommand<std::string> VyrWriteCityImages(
    "VyrWriteCityImages",
    "Usage: VyrWriteCityImages <Folder>. Writes the tile class map and the corner heights of the current city, "
    "with its extension ring, as TileClasses.png and CornerHeights.png into the folder.",
    [](FOutputDevice& Ar, const std::string& Folder)
    {
        const UWorld* World = GEngine ? GEngine->GetGameWorld() : nullptr;
        const TActorIterator<AUrbanexCityActor> City(World);
        if (!City)
        {
            Ar.Logf(ELogVerbosity::Error, "VyrWriteCityImages: there is no city in the current world.");
            return;
        }
        std::string Error;
        if (!WriteCityDebugImages(**City, Folder, Error))
        {
            Ar.Logf(ELogVerbosity::Error, "VyrWriteCityImages: %s", Error.c_str());
            return;
        }
        Ar.Logf("VyrWriteCityImages: wrote %s and %s to '%s'.", CityClassImageFileName, CityHeightImageFileName,
                Folder.c_str());
    });
} // namespace
