#include "Fixtures/Cities/FixtureCityGenerator.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Math/Color.h"
#include "Fixtures/Writers/Files/FlameObjectWriter.h"
#include "Fixtures/Writers/Files/QuorlBitmapWriter.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"
#include "Fixtures/Writers/Files/WindowsBitmapWriter.h"
#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

// Sections: the city's tiles, the palette, the atlases and small images, the mesh objects, the
// files.

namespace
{
constexpr int32 Side = FCityFileWriter::TilesPerSide;

uint32 TileHash(int32 X, int32 Y, uint32 Salt)
{
    uint32 Hash = static_cast<uint32>(X) * 0x8DA6B343u ^ static_cast<uint32>(Y) * 0xD8163841u ^ Salt;
    Hash ^= Hash >> 16;
    Hash *= 0x7FEB352Du;
    Hash ^= Hash >> 15;
    Hash *= 0x846CA68Bu;
    return Hash ^ (Hash >> 16);
}

// Section: the city's tiles

// Zone kinds (the low four bits of the zone code).
constexpr uint8 HomeZone = 1;
constexpr uint8 ShopZone = 3;
constexpr uint8 WorksZone = 5;
constexpr uint8 AirportZone = 8;

constexpr uint8 RoadAlongX = 29;
constexpr uint8 RoadAlongY = 30;
constexpr uint8 RoadCrossing = 43;
constexpr uint8 HouseCode = 113;
constexpr uint8 ShopCode = 150;
constexpr uint8 WorksCode = 180;
constexpr uint8 FirstTreeCode = 6;
constexpr uint8 WaterTerrainCode = 16;
constexpr uint8 SeaWaterAltitude = 2;

constexpr int32 RoadRows[] = {36, FixtureCity::BridgeRow, 64, 78};
constexpr int32 RoadColumns[] = {26, 60, 90};
constexpr int32 RoadFirstColumn = 22;
constexpr int32 RoadLastColumn = 108;
constexpr int32 RoadFirstRow = 30;
constexpr int32 RoadLastRow = 92;
// The hills rise north of this row and west of this column.
constexpr int32 HillsEndRow = 28;
constexpr int32 HillsEndColumn = 20;

constexpr double MountainX = 72.0;
constexpr double MountainY = 11.0;
constexpr double MountainRadius = 14.0;

int32 CoastRowAt(int32 X)
{
    return FixtureCity::CoastRow + static_cast<int32>(std::lround(3.0 * std::sin(X * 0.15)));
}

bool IsSea(int32 X, int32 Y)
{
    return Y >= CoastRowAt(X);
}

bool IsRiver(int32 X, int32 Y)
{
    const int32 First = FixtureCity::RiverColumn(Y);
    return (X == First || X == First + 1) && !IsSea(X, Y);
}

// The river falls from the hills to the plateau, and to sea level over the last rows.
int32 RiverWaterAltitude(int32 Y)
{
    if (Y < HillsEndRow)
    {
        return 3 + static_cast<int32>((HillsEndRow - Y) * 0.2);
    }
    return Y > 92 ? SeaWaterAltitude : 3;
}

uint8 LandAltitude(int32 X, int32 Y)
{
    double Height = FixtureCity::TownAltitude;
    if (Y < HillsEndRow)
    {
        Height += (HillsEndRow - Y) * 0.35 + 1.0 + 2.0 * std::sin(X * 0.12) * std::cos(Y * 0.2);
    }
    if (X < HillsEndColumn)
    {
        Height += (HillsEndColumn - X) * 0.3;
    }
    // A mountain in the north, bare enough at its top to reach the two highest bands.
    const double MountainDistance = std::hypot(X - MountainX, Y - MountainY);
    if (MountainDistance < MountainRadius)
    {
        Height += 12.0 * (1.0 - MountainDistance / MountainRadius);
    }
    const double HillDistance = std::hypot(X - 116.0, Y - 58.0);
    if (HillDistance < 10.0)
    {
        Height += 6.0 * (1.0 - HillDistance / 10.0);
    }
    const int32 Coast = CoastRowAt(X);
    if (Y > 92)
    {
        const double Toward = std::clamp((Y - 92.0) / std::max(1, Coast - 92), 0.0, 1.0);
        Height += (SeaWaterAltitude - Height) * Toward;
    }
    const int32 River = FixtureCity::RiverColumn(Y);
    const int32 FromRiver = X < River ? River - X : std::max(0, X - (River + 1));
    if (FromRiver <= 6)
    {
        Height = std::min(Height, RiverWaterAltitude(Y) + 1.0 + FromRiver * 0.8);
    }
    return static_cast<uint8>(std::clamp(static_cast<int32>(std::lround(Height)), 1, 31));
}

struct FTileLayers
{
    FCityFileWriter& Writer;
    std::vector<bool> Taken = std::vector<bool>(FCityFileWriter::TileCount, false);

    bool IsFree(int32 X, int32 Y) const
    {
        return X >= 0 && Y >= 0 && X < Side && Y < Side && !Taken[FCityFileWriter::TileIndex(X, Y)];
    }
    void Put(int32 X, int32 Y, uint8 Building, uint8 Zone)
    {
        Writer.SetBuilding(X, Y, Building);
        Writer.SetZone(X, Y, Zone);
        Taken[FCityFileWriter::TileIndex(X, Y)] = true;
    }
    // Square buildings of FootprintSide packed row by row into the rectangle, leaving some lots empty.
    void PackBuildings(int32 MinX, int32 MinY, int32 MaxX, int32 MaxY, int32 FootprintSide, uint8 Code, uint8 Zone)
    {
        for (int32 Y = MinY; Y + FootprintSide - 1 <= MaxY; ++Y)
        {
            for (int32 X = MinX; X + FootprintSide - 1 <= MaxX; ++X)
            {
                bool bFits = TileHash(X, Y, Code) % 5 != 0;
                for (int32 J = 0; J < FootprintSide && bFits; ++J)
                {
                    for (int32 I = 0; I < FootprintSide && bFits; ++I)
                    {
                        bFits = IsFree(X + I, Y + J);
                    }
                }
                if (!bFits)
                {
                    continue;
                }
                for (int32 J = 0; J < FootprintSide; ++J)
                {
                    for (int32 I = 0; I < FootprintSide; ++I)
                    {
                        Put(X + I, Y + J, Code, Zone);
                    }
                }
            }
        }
    }
};

void WriteGround(FCityFileWriter& Writer)
{
    for (int32 Y = 0; Y < Side; ++Y)
    {
        for (int32 X = 0; X < Side; ++X)
        {
            if (IsSea(X, Y))
            {
                Writer.SetAltitude(X, Y, 0, SeaWaterAltitude);
                Writer.SetTerrain(X, Y, WaterTerrainCode);
            }
            else if (IsRiver(X, Y))
            {
                const int32 Water = RiverWaterAltitude(Y);
                Writer.SetAltitude(X, Y, static_cast<uint8>(Water - 1), static_cast<uint8>(Water));
                Writer.SetTerrain(X, Y, WaterTerrainCode);
            }
            else
            {
                Writer.SetAltitude(X, Y, LandAltitude(X, Y), 0);
            }
        }
    }
}

void WriteRoads(FTileLayers& Layers)
{
    for (const int32 Row : RoadRows)
    {
        const int32 River = FixtureCity::RiverColumn(Row);
        for (int32 X = RoadFirstColumn; X <= RoadLastColumn; ++X)
        {
            uint8 Code = RoadAlongX;
            if (Row == FixtureCity::BridgeRow)
            {
                Code = X == River - 1    ? FixtureCity::WestRampCode
                       : X == River + 2  ? FixtureCity::EastRampCode
                       : IsRiver(X, Row) ? FixtureCity::BridgeCode
                                         : RoadAlongX;
            }
            else if (X >= River - 1 && X <= River + 2)
            {
                // Only the bridge row crosses the river.
                continue;
            }
            Layers.Put(X, Row, Code, 0);
        }
    }
    for (const int32 Column : RoadColumns)
    {
        for (int32 Y = RoadFirstRow; Y <= RoadLastRow; ++Y)
        {
            const bool bCrossing = std::find(std::begin(RoadRows), std::end(RoadRows), Y) != std::end(RoadRows);
            Layers.Put(Column, Y, bCrossing ? RoadCrossing : RoadAlongY, 0);
        }
    }
}

void WriteDistricts(FTileLayers& Layers)
{
    for (int32 Y = FixtureCity::AirportMinY; Y <= FixtureCity::AirportMaxY; ++Y)
    {
        for (int32 X = FixtureCity::AirportMinX; X <= FixtureCity::AirportMaxX; ++X)
        {
            if (Layers.IsFree(X, Y))
            {
                Layers.Put(X, Y, 0, AirportZone);
            }
        }
    }
    const int32 RiverAtTown = FixtureCity::RiverColumn(60);
    Layers.PackBuildings(RiverAtTown + 4, 37, 89, 63, 2, ShopCode, ShopZone);
    Layers.PackBuildings(RiverAtTown + 4, 65, 89, 77, 3, WorksCode, WorksZone);
    Layers.PackBuildings(91, 37, 108, 63, 1, HouseCode, HomeZone);
    Layers.PackBuildings(RiverAtTown + 4, 80, 108, 92, 1, HouseCode, HomeZone);
    for (int32 Y = RoadFirstRow; Y <= RoadLastRow; ++Y)
    {
        const int32 RiverWest = FixtureCity::RiverColumn(Y) - 3;
        for (int32 X = RoadFirstColumn; X <= RiverWest; ++X)
        {
            if (!Layers.IsFree(X, Y))
            {
                continue;
            }
            const uint32 Hash = TileHash(X, Y, 0x51);
            if (Hash % 3 != 0)
            {
                Layers.Put(X, Y, HouseCode, HomeZone);
            }
            else if (Hash % 2 == 0)
            {
                Layers.Put(X, Y, static_cast<uint8>(FirstTreeCode + Hash % 3), HomeZone);
            }
        }
    }
    // Trees on the hills.
    for (int32 Y = 0; Y < Side; ++Y)
    {
        for (int32 X = 0; X < Side; ++X)
        {
            // Trees make their tiles forest (band 1), so the mountain top stays bare.
            const bool bHills = (Y < HillsEndRow || X < HillsEndColumn) &&
                                std::hypot(X - MountainX, Y - MountainY) > MountainRadius * 0.6;
            const uint32 Hash = TileHash(X, Y, 0x7E);
            if (bHills && Layers.IsFree(X, Y) && !IsSea(X, Y) && !IsRiver(X, Y) && Hash % 10 < 3)
            {
                Layers.Put(X, Y, static_cast<uint8>(FirstTreeCode + Hash % 7), 0);
            }
        }
    }
    // A patch of rubble where something burnt down.
    for (int32 Y = 84; Y <= 85; ++Y)
    {
        for (int32 X = 70; X <= 72; ++X)
        {
            Layers.Put(X, Y, static_cast<uint8>(1 + TileHash(X, Y, 0x99) % 4), HomeZone);
        }
    }
}

// Section: the palette

// Ranges of the palette; colour runs from the first to the last colour of a range.
struct FPaletteRange
{
    uint8 First = 0;
    uint8 Count = 0;
};

constexpr FPaletteRange WaterColors{1, 15};
constexpr FPaletteRange SandColors{16, 16};
constexpr FPaletteRange MeadowColors{32, 16};
constexpr FPaletteRange GrassColors{48, 16};
constexpr FPaletteRange ForestColors{64, 16};
constexpr FPaletteRange RockColors{80, 16};
constexpr FPaletteRange SnowColors{96, 16};
constexpr FPaletteRange AsphaltColors{112, 16};
constexpr FPaletteRange RoofColors{128, 16};
constexpr FPaletteRange ConcreteColors{144, 16};
constexpr FPaletteRange WindowColors{160, 16};
constexpr FPaletteRange MarkingColors{176, 16};
constexpr FPaletteRange BarkColors{192, 16};
constexpr FPaletteRange RubbleColors{208, 16};

uint8 Shade(FPaletteRange Range, int32 Step)
{
    return static_cast<uint8>(Range.First + std::clamp(Step, 0, Range.Count - 1));
}

std::vector<FColor> MakeFixturePalette()
{
    std::vector<FColor> Palette(256, FColor(0, 0, 0, 255));
    auto Ramp = [&Palette](FPaletteRange Range, FColor From, FColor To)
    {
        for (int32 Step = 0; Step < Range.Count; ++Step)
        {
            const double T = Range.Count > 1 ? static_cast<double>(Step) / (Range.Count - 1) : 0.0;
            auto Mix = [T](uint8 A, uint8 B) { return static_cast<uint8>(std::lround(A + (B - A) * T)); };
            Palette[Range.First + Step] = FColor(Mix(From.R, To.R), Mix(From.G, To.G), Mix(From.B, To.B), 255);
        }
    };
    Ramp(WaterColors, FColor(10, 40, 90), FColor(110, 175, 215));
    Ramp(SandColors, FColor(175, 155, 105), FColor(238, 222, 172));
    Ramp(MeadowColors, FColor(115, 155, 65), FColor(175, 200, 105));
    Ramp(GrassColors, FColor(45, 105, 40), FColor(100, 160, 70));
    Ramp(ForestColors, FColor(35, 70, 30), FColor(90, 110, 60));
    Ramp(RockColors, FColor(95, 82, 64), FColor(165, 145, 118));
    Ramp(SnowColors, FColor(185, 188, 196), FColor(252, 252, 252));
    Ramp(AsphaltColors, FColor(38, 38, 42), FColor(120, 120, 126));
    Ramp(RoofColors, FColor(115, 38, 28), FColor(205, 95, 72));
    Ramp(ConcreteColors, FColor(145, 140, 130), FColor(215, 210, 200));
    Ramp(WindowColors, FColor(40, 60, 85), FColor(150, 185, 210));
    Ramp(MarkingColors, FColor(200, 160, 30), FColor(255, 235, 120));
    Ramp(BarkColors, FColor(60, 40, 25), FColor(125, 90, 55));
    Ramp(RubbleColors, FColor(70, 65, 60), FColor(150, 135, 120));
    // The last entries: signal lights.
    const FColor Lights[] = {{255, 30, 30, 255}, {30, 255, 60, 255}, {255, 255, 255, 255}, {255, 200, 40, 255}};
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Palette[252 + Index] = Lights[Index];
    }
    return Palette;
}

// Section: the atlases and small images

constexpr int32 AtlasSide = 256;
constexpr int32 CellSide = 32;

// Paints cell Cell of a 256 x 256 atlas picture (top row first). The tile quads sample cell
// (column c mod 8, row c / 8) at texture rows (7 - row) * 32 onward, with the tile's y - 1 edge
// at the cell's bottom, x + 1 at its right, y + 1 at its top and x - 1 at its left: the mask bits
// 1, 2, 4 and 8 draw Edge colour along those sides.
void PaintCell(std::vector<uint8>& Picture, int32 Cell, FPaletteRange Base, FPaletteRange Edge, uint8 Mask, uint32 Salt)
{
    const int32 Left = Cell % 8 * CellSide;
    const int32 Top = (7 - Cell / 8) * CellSide;
    for (int32 V = 0; V < CellSide; ++V)
    {
        for (int32 U = 0; U < CellSide; ++U)
        {
            int32 EdgeDistance = CellSide;
            if (Mask & 1)
            {
                EdgeDistance = std::min(EdgeDistance, CellSide - 1 - V);
            }
            if (Mask & 2)
            {
                EdgeDistance = std::min(EdgeDistance, CellSide - 1 - U);
            }
            if (Mask & 4)
            {
                EdgeDistance = std::min(EdgeDistance, V);
            }
            if (Mask & 8)
            {
                EdgeDistance = std::min(EdgeDistance, U);
            }
            const uint32 Noise = TileHash(Left + U, Top + V, Salt);
            const bool bEdge = EdgeDistance < 5 + static_cast<int32>(Noise % 4);
            const FPaletteRange Range = bEdge ? Edge : Base;
            Picture[(Top + V) * AtlasSide + Left + U] =
                Shade(Range, Range.Count / 4 + static_cast<int32>(Noise % (Range.Count / 2)));
        }
    }
}

// Water cells 0 to 9: five wave frames of coastal water, then five of open water.
void PaintWaterCell(std::vector<uint8>& Picture, int32 Cell)
{
    const int32 Left = Cell % 8 * CellSide;
    const int32 Top = (7 - Cell / 8) * CellSide;
    const int32 Frame = Cell % 5;
    const int32 Lightness = Cell < 5 ? 9 : 6;
    for (int32 V = 0; V < CellSide; ++V)
    {
        for (int32 U = 0; U < CellSide; ++U)
        {
            const double Wave = std::sin((U + V) * 0.4 + Frame * 1.2566) + 0.5 * std::sin(U * 0.7 - Frame * 2.5);
            const int32 Step = Lightness + static_cast<int32>(std::lround(2.0 * Wave)) +
                               static_cast<int32>(TileHash(U, V, 0x3A + Frame) % 2);
            Picture[(Top + V) * AtlasSide + Left + U] = Shade(WaterColors, Step);
        }
    }
}

// The band of class codes 16..111 as colours: the band's own and the one its mask borders on.
struct FBandColors
{
    FPaletteRange Own;
    FPaletteRange Below;
};
constexpr FBandColors BandColors[6] = {{SandColors, WaterColors},   {MeadowColors, SandColors},
                                       {GrassColors, MeadowColors}, {ForestColors, GrassColors},
                                       {RockColors, ForestColors},  {SnowColors, RockColors}};

// Cells 0..63 of the low atlas: class codes below 64.
std::vector<uint8> MakeLowTerrainAtlas()
{
    std::vector<uint8> Picture(AtlasSide * AtlasSide, Shade(SandColors, 8));
    for (int32 Cell = 0; Cell < 10; ++Cell)
    {
        PaintWaterCell(Picture, Cell);
    }
    PaintCell(Picture, 10, RubbleColors, RubbleColors, 0, 10);
    PaintCell(Picture, 11, RubbleColors, ConcreteColors, 0, 11);
    for (int32 Cell = 12; Cell < 16; ++Cell)
    {
        PaintCell(Picture, Cell, SandColors, SandColors, 0, static_cast<uint32>(Cell));
    }
    for (int32 Cell = 16; Cell < 64; ++Cell)
    {
        const FBandColors& Band = BandColors[Cell / 16 - 1];
        PaintCell(Picture, Cell, Band.Own, Band.Below, static_cast<uint8>(Cell & 15), static_cast<uint32>(Cell));
    }
    return Picture;
}

// Cells 0..63 of the high atlas: class codes 64..127 (bands 3 to 5, then the variants 112..126).
std::vector<uint8> MakeHighTerrainAtlas()
{
    std::vector<uint8> Picture(AtlasSide * AtlasSide, Shade(RockColors, 8));
    for (int32 Cell = 0; Cell < 48; ++Cell)
    {
        const FBandColors& Band = BandColors[3 + Cell / 16];
        PaintCell(Picture, Cell, Band.Own, Band.Below, static_cast<uint8>(Cell & 15), static_cast<uint32>(Cell + 64));
    }
    // Three variants each of bands 0, 1, 2, 3 and 5.
    const int32 VariantBands[5] = {0, 1, 2, 3, 5};
    for (int32 Cell = 48; Cell < 63; ++Cell)
    {
        const FBandColors& Band = BandColors[VariantBands[(Cell - 48) / 3]];
        PaintCell(Picture, Cell, Band.Own, Band.Own, 0, static_cast<uint32>(Cell + 64));
    }
    return Picture;
}

// The tree sprite of VYR3D.BMP: a crown over a trunk on transparent ground, its two bottom rows
// empty so that the trees stand on the trunk's lowest pixels.
std::vector<uint8> MakeTreeSprite()
{
    constexpr int32 Side = 16;
    std::vector<uint8> Picture(Side * Side, 0);
    for (int32 Y = 0; Y < Side - 2; ++Y)
    {
        for (int32 X = 0; X < Side; ++X)
        {
            const int32 Dx = 2 * X - (Side - 1);
            const bool bTrunk = Y >= Side - 6 && (X == 7 || X == 8);
            const bool bCrown = Y < Side - 6 && Dx * Dx + (2 * Y - 10) * (2 * Y - 10) < 170;
            if (bTrunk)
            {
                Picture[X + Side * Y] = Shade(BarkColors, X + Y);
            }
            else if (bCrown)
            {
                Picture[X + Side * Y] = Shade(ForestColors, X * 3 + Y);
            }
        }
    }
    return Picture;
}

// Images up to 39 are single texels; image 40 is the sheet of one-colour cells.
void AppendTextureSheet(FQuorlBitmapWriter& Art)
{
    constexpr int32 SheetIndex = 40;
    constexpr int32 CellSide = 32;
    constexpr int32 Columns = 8;
    while (static_cast<int32>(Art.Images.size()) < SheetIndex)
    {
        Art.Images.push_back(FQuorlBitmapWriter::MakeImage(1, 1, {1}));
    }
    // Cell 0 is the tile row nearest the file's first row, as the atlas reader counts.
    constexpr int32 Side = CellSide * Columns;
    std::vector<uint8> FileRows(Side * Side);
    for (int32 Row = 0; Row < Side; ++Row)
    {
        for (int32 X = 0; X < Side; ++X)
        {
            FileRows[Row * Side + X] = static_cast<uint8>(1 + (Row / CellSide) * Columns + X / CellSide);
        }
    }
    Art.Images.push_back(FQuorlBitmapWriter::MakeImage(Side, Side, std::move(FileRows)));
}

// Small images 0 to 12 of VYR3D.BMP: roofs, walls with windows, asphalt and the like.
std::vector<uint8> MakeSmallImage(int32 Index)
{
    constexpr int32 ImageSide = 16;
    const FPaletteRange Ranges[] = {RoofColors, ConcreteColors, WindowColors, AsphaltColors,
                                    BarkColors, ForestColors,   RubbleColors, MarkingColors};
    const FPaletteRange Range = Ranges[Index % 8];
    std::vector<uint8> Picture(ImageSide * ImageSide);
    for (int32 Y = 0; Y < ImageSide; ++Y)
    {
        for (int32 X = 0; X < ImageSide; ++X)
        {
            const bool bStripe = (X / 4 + Y / 4 + Index) % 2 == 0;
            Picture[Y * ImageSide + X] =
                Shade(Range, (bStripe ? 10 : 4) + static_cast<int32>(TileHash(X, Y, Index) % 3));
        }
    }
    return Picture;
}

// Section: the mesh objects

// One tile of the city is 64 stored 16.16 units at the default scale (400 cm / 0.25 / 25 cm).
constexpr int32 RawUnit = FQuorlMeshFileWriter::RawOne;
constexpr int32 RawTile = 64 * RawUnit;
// One surface level (200 cm).
constexpr int32 RawLevel = 32 * RawUnit;

// A box on the ground: stored x and z across (engine y and x), stored y up. With a slope, the top
// rises from Height / 8 at one end to Height at the other, along stored z or, with bSlopeAlongX,
// along stored x.
FQuorlMeshFileWriter::FObject MakeBox(std::string Name, int32 GeoId, double HalfWidthTiles, double HeightLevels,
                                      uint8 Color, double BaseLevels = 0.0, bool bSloped = false,
                                      bool bSlopeAlongX = false)
{
    FQuorlMeshFileWriter::FObject Box;
    Box.Name = std::move(Name);
    Box.GeoId = GeoId;
    const int32 Half = static_cast<int32>(HalfWidthTiles * RawTile);
    const int32 Base = static_cast<int32>(BaseLevels * RawLevel);
    const int32 Top = Base + static_cast<int32>(HeightLevels * RawLevel);
    // Vertex i has x set by bit 0, y by bit 1 and z by bit 2, as the writer's cube.
    for (int32 Index = 0; Index < 8; ++Index)
    {
        const int32 X = (Index & 1) ? Half : -Half;
        const int32 Z = (Index & 4) ? Half : -Half;
        int32 Y = (Index & 2) ? Top : Base;
        if (bSloped && (Index & 2))
        {
            const bool bLowEnd = bSlopeAlongX ? X < 0 : Z < 0;
            Y = bLowEnd ? Base + (Top - Base) / 8 : Top;
        }
        Box.Vertices.emplace_back(X, Y, Z);
    }
    for (const std::vector<uint16>& Quad : std::vector<std::vector<uint16>>{
             {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}})
    {
        Box.AddFace(Quad, Color);
    }
    return Box;
}

// Appends Part to Object (its vertices after Object's own).
void MergeInto(FQuorlMeshFileWriter::FObject& Object, const FQuorlMeshFileWriter::FObject& Part)
{
    const auto Offset = static_cast<uint16>(Object.Vertices.size());
    for (FQuorlMeshFileWriter::FFace Face : Part.Faces)
    {
        for (uint16& Index : Face.VertexIndices)
        {
            Index = static_cast<uint16>(Index + Offset);
        }
        Object.Faces.push_back(std::move(Face));
    }
    Object.Vertices.insert(Object.Vertices.end(), Part.Vertices.begin(), Part.Vertices.end());
}

// A one-vertex marker face (a blinking light or a smoke stack) at a stored point.
void AddMarker(FQuorlMeshFileWriter::FObject& Object, const FIntVector& Point, uint8 Kind, uint8 Color)
{
    Object.Vertices.push_back(Point);
    Object.AddFace({static_cast<uint16>(Object.Vertices.size() - 1)}, Color, Kind);
}

constexpr uint8 LightFaceKind = 25;
constexpr uint8 SmokeFaceKind = 26;
constexpr uint8 SpriteFaceKind = 2;
// After the small images and the high terrain atlas.
constexpr uint8 TreeSpriteImage = 14;
// Signal-light colours of the palette; the red one blinks in the fifth step of the cycle.
constexpr uint8 RedSignalColor = 252;

std::vector<FQuorlMeshFileWriter> MakeMeshFiles()
{
    const std::vector<FColor> Palette = MakeFixturePalette();
    std::vector<FQuorlMeshFileWriter> Files(3);
    for (FQuorlMeshFileWriter& File : Files)
    {
        File.Palette = Palette;
    }
    std::vector<FQuorlMeshFileWriter::FObject>& Main = Files[0].Objects;
    // Bridge ramps for codes 63 to 66 (GEO id code + 313): 376 and 378 run along y, 377 and 379
    // along x, each climbing one level over its tile.
    Main.push_back(MakeBox("RAMP376", 376, 0.5, 1.0, Shade(AsphaltColors, 6), 0.0, true, true));
    Main.push_back(MakeBox("RAMP377", 377, 0.5, 1.0, Shade(AsphaltColors, 6), 0.0, true, false));
    Main.push_back(MakeBox("RAMP378", 378, 0.5, 1.0, Shade(AsphaltColors, 6), 0.0, true, true));
    Main.push_back(MakeBox("RAMP379", 379, 0.5, 1.0, Shade(AsphaltColors, 6), 0.0, true, false));
    // Flat road pieces of codes 29 and 30, and the bridge deck of code 81.
    Main.push_back(MakeBox("ROAD59", 59, 0.5, 0.02, Shade(AsphaltColors, 4)));
    Main.push_back(MakeBox("ROAD60", 60, 0.5, 0.02, Shade(AsphaltColors, 4)));
    // The same roads where the ground under them is not level (beside the bridge's ramps).
    Main.push_back(MakeBox("ROAD29", 29, 0.5, 0.05, Shade(AsphaltColors, 4)));
    Main.push_back(MakeBox("ROAD30", 30, 0.5, 0.05, Shade(AsphaltColors, 4)));
    Main.push_back(MakeBox("BRIDGE102", 102, 0.5, 0.1, Shade(ConcreteColors, 6), 0.9));
    Main.push_back(MakeBox("BRIDGE103", 103, 0.5, 0.1, Shade(ConcreteColors, 6), 0.9));
    // Buildings: house 113 (object 176), shop 150 (object 5), works 180 (object 171), hangar 246
    // (object 150) and helipad 222 (object 139), with their lot plates.
    Main.push_back(MakeBox("HOUSE176", 176, 0.35, 1.5, Shade(RoofColors, 8)));
    Main.push_back(MakeBox("SHOP5", 5, 0.9, 3.0, Shade(WindowColors, 9)));
    // The works have a chimney that smokes; the hangar has red lights on its roof corners.
    FQuorlMeshFileWriter::FObject Works = MakeBox("WORKS171", 171, 1.35, 2.0, Shade(ConcreteColors, 5));
    FQuorlMeshFileWriter::FObject Chimney = MakeBox("", 0, 0.12, 1.6, Shade(RubbleColors, 4), 2.0);
    for (FIntVector& Vertex : Chimney.Vertices)
    {
        Vertex.X += RawTile;
    }
    MergeInto(Works, Chimney);
    AddMarker(Works, FIntVector(RawTile, static_cast<int32>(3.6 * RawLevel), 0), SmokeFaceKind, 1);
    Main.push_back(std::move(Works));
    FQuorlMeshFileWriter::FObject Hangar = MakeBox("HANGAR150", 150, 0.9, 2.0, Shade(ConcreteColors, 10));
    for (const int32 Corner : {0, 1, 2, 3})
    {
        const int32 Half = static_cast<int32>(0.9 * RawTile);
        AddMarker(Hangar, FIntVector(Corner & 1 ? Half : -Half, 2 * RawLevel, Corner & 2 ? Half : -Half), LightFaceKind,
                  RedSignalColor);
    }
    Main.push_back(std::move(Hangar));
    Main.push_back(MakeBox("HELIPAD139", 139, 0.45, 0.05, Shade(MarkingColors, 8)));
    Main.push_back(MakeBox("LOT1", 1, 0.5, 0.01, Shade(GrassColors, 10)));
    Main.push_back(MakeBox("LOT361", 361, 1.0, 0.01, Shade(ConcreteColors, 3)));
    Main.push_back(MakeBox("LOT362", 362, 1.5, 0.01, Shade(ConcreteColors, 2)));
    Main.push_back(MakeBox("LOT356", 356, 0.5, 0.01, Shade(ConcreteColors, 4)));
    Main.push_back(MakeBox("LOT357", 357, 1.0, 0.01, Shade(ConcreteColors, 5)));
    // The crossing of code 43 on flat ground, with its signal post (decoration 389) at a corner.
    Main.push_back(MakeBox("ROAD69", 69, 0.5, 0.02, Shade(AsphaltColors, 3)));
    FQuorlMeshFileWriter::FObject Signal = MakeBox("SIGNAL389", 389, 0.03, 0.6, Shade(AsphaltColors, 1));
    for (FIntVector& Vertex : Signal.Vertices)
    {
        Vertex.X += static_cast<int32>(0.4 * RawTile);
        Vertex.Z += static_cast<int32>(0.4 * RawTile);
    }
    AddMarker(Signal,
              FIntVector(static_cast<int32>(0.4 * RawTile), static_cast<int32>(0.6 * RawLevel),
                         static_cast<int32>(0.4 * RawTile)),
              LightFaceKind, RedSignalColor);
    Main.push_back(std::move(Signal));
    // Trees of codes 6 to 12 (objects 269 to 275) and the rubble of codes 1 to 4 (object 335).
    std::vector<FQuorlMeshFileWriter::FObject>& Nature = Files[1].Objects;
    for (int32 Tree = 0; Tree < 7; ++Tree)
    {
        FQuorlMeshFileWriter::FObject Crown = MakeBox("TREE" + std::to_string(269 + Tree), 269 + Tree,
                                                      0.2 + 0.02 * Tree, 1.0, Shade(ForestColors, 6 + Tree), 0.4);
        FQuorlMeshFileWriter::FObject Trunk = MakeBox("", 0, 0.04, 0.4, Shade(BarkColors, 8));
        for (FQuorlMeshFileWriter::FFace& Face : Trunk.Faces)
        {
            for (uint16& Index : Face.VertexIndices)
            {
                Index = static_cast<uint16>(Index + Crown.Vertices.size());
            }
        }
        Crown.Vertices.insert(Crown.Vertices.end(), Trunk.Vertices.begin(), Trunk.Vertices.end());
        Crown.Faces.insert(Crown.Faces.end(), Trunk.Faces.begin(), Trunk.Faces.end());
        // With the art written, the city draws the tree as this sprite card alone: its centre and a
        // corner give the half sizes.
        const auto Centre = static_cast<uint16>(Crown.Vertices.size());
        Crown.Vertices.push_back(FIntVector(0, static_cast<int32>(0.7 * RawLevel), 0));
        Crown.Vertices.push_back(FIntVector(static_cast<int32>((0.22 + 0.02 * Tree) * RawTile), 0, 0));
        Crown.AddFace({Centre, static_cast<uint16>(Centre + 1)}, TreeSpriteImage, SpriteFaceKind);
        Nature.push_back(std::move(Crown));
    }
    // Rubble of codes 1 to 4, also left by demolished buildings of side 1; 336 to 338 for the
    // larger footprints.
    Nature.push_back(MakeBox("RUBBLE335", 335, 0.45, 0.15, Shade(RubbleColors, 7)));
    for (int32 Side = 2; Side <= 4; ++Side)
    {
        Nature.push_back(MakeBox("RUBBLE" + std::to_string(333 + Side), 333 + Side, 0.45 * Side, 0.15 + 0.05 * Side,
                                 Shade(RubbleColors, 5 + Side)));
    }
    // The third file holds what a city of this kind never needs.
    Files[2].Objects.push_back(MakeBox("SPARE1", 9001, 0.25, 0.25, Shade(MarkingColors, 2)));
    // The traffic's road vehicles, so a population that requires its original meshes gets them.
    const char* const Vehicles[] = {"AUTO",  "AUTO2",    "AUTO3",    "AUTO4",    "AUTO5",
                                    "AUTO6", "CARPOLIC", "CARAMBUL", "CARFIRET", "CARROBBR"};
    for (int32 Index = 0; Index < 10; ++Index)
    {
        Files[2].Objects.push_back(MakeBox(Vehicles[Index], 9002 + Index, 0.1, 0.1, Shade(MarkingColors, Index % 4)));
    }
    // The beacons over a dispatched unit's target: fire, police and ambulance. Tall and bright, so a
    // quarter of one still stands out over a roof.
    const std::pair<const char*, int32> Beacons[] = {{"FICON", 0x123}, {"PICON", 0x122}, {"AICON", 0x121}};
    for (const auto& [Name, GeoId] : Beacons)
    {
        Files[2].Objects.push_back(MakeBox(Name, GeoId, 0.5, 2.0, Shade(MarkingColors, 9), 0.0));
    }
    // The ambient vehicles: plane, UFO, rescue boat, boat, locomotive and the two train cars. Each
    // box is as many 100 cm tall as its place in this list, so a test can tell them apart.
    const std::pair<const char*, int32> Ambient[] = {{"PLANE", 302},    {"UFO", 380},  {"RESCUE", 355},
                                                     {"BOAT", 303},     {"LOCO", 301}, {"TRAINCAR1", 332},
                                                     {"TRAINCAR2", 333}};
    for (int32 Index = 0; Index < 7; ++Index)
    {
        const auto& [Name, GeoId] = Ambient[Index];
        Files[2].Objects.push_back(MakeBox(Name, GeoId, 0.3, 0.5 * (Index + 1), Shade(MarkingColors, Index % 4)));
    }
    // The flame object, with flame colours where the fire colour groups read; this file's own
    // objects use only the marking and rubble colours.
    Files[2].Objects.push_back(MakeFlamePointsObject());
    PaintFireColourGroups(Files[2].Palette);
    // The three debris shapes that crashes throw, so their pieces are drawn.
    for (int32 GeoId = 329; GeoId <= 331; ++GeoId)
    {
        Files[2].Objects.push_back(
            MakeBox("DEBRIS" + std::to_string(GeoId), GeoId, 0.05, 0.1, Shade(RubbleColors, GeoId - 329)));
    }
    return Files;
}

// Section: the files

bool SaveBytes(const std::vector<uint8>& Bytes, const std::string& Path)
{
    return FFileHelper::SaveArrayToFile(Bytes, Path);
}
} // namespace

int32 FixtureCity::RiverColumn(int32 Row)
{
    return 44 + static_cast<int32>(std::lround(3.0 * std::sin(Row * 0.09)));
}

FCityFileWriter MakeFixtureCityWriter()
{
    FCityFileWriter Writer;
    Writer.CityName = FixtureCity::CityName;
    WriteGround(Writer);
    FTileLayers Layers{Writer};
    WriteRoads(Layers);
    WriteDistricts(Layers);
    return Writer;
}

std::string WriteFixtureCity(const std::string& RootFolder, const FFixtureCityOptions& Options)
{
    const std::string Root = FPaths::ConvertRelativePathToFull(RootFolder);
    const std::string CityPath = FPaths::Combine(Root, FixtureCity::CityFileRelativePath);
    if (!MakeFixtureCityWriter().SaveToFile(CityPath))
    {
        return {};
    }
    if (Options.bWriteMeshFiles)
    {
        std::vector<FQuorlMeshFileWriter> Files = MakeMeshFiles();
        Files[0].Objects.insert(Files[0].Objects.end(), Options.ExtraMeshObjects.begin(),
                                Options.ExtraMeshObjects.end());
        for (std::size_t Index = 0; Index < Files.size(); ++Index)
        {
            if (!SaveBytes(Files[Index].Build(), FPaths::Combine(Root, "GEO", QuorlLibraryFileNames[Index])))
            {
                return {};
            }
        }
    }
    if (Options.bWriteMeshFiles)
    {
        // The agents' figures, every one a pedestrian may be given; an install without them is not
        // taken for one.
        if (!SaveBytes(FPeopleInstallWriter().BuildFigureFile(), FPaths::Combine(Root, "X", "privanim.df")))
        {
            return {};
        }
    }
    if (Options.bWriteBitmaps)
    {
        FQuorlBitmapWriter CityArt;
        for (int32 Index = 0; Index < 13; ++Index)
        {
            CityArt.Images.push_back(FQuorlBitmapWriter::MakeImageFromPicture(16, 16, MakeSmallImage(Index)));
        }
        CityArt.Images.push_back(
            FQuorlBitmapWriter::MakeImageFromPicture(AtlasSide, AtlasSide, MakeHighTerrainAtlas()));
        CityArt.Images.push_back(FQuorlBitmapWriter::MakeImageFromPicture(16, 16, MakeTreeSprite()));
        if (Options.bWriteTextureSheet)
        {
            AppendTextureSheet(CityArt);
        }
        FQuorlBitmapWriter LowTerrain;
        LowTerrain.Images.push_back(
            FQuorlBitmapWriter::MakeImageFromPicture(AtlasSide, AtlasSide, MakeLowTerrainAtlas()));
        // The pedestrian sprite sheet at its fixed size, one colour throughout.
        FWindowsBitmapWriter People;
        People.Width = 324;
        People.Height = 99;
        People.Palette = FWindowsBitmapWriter::MakeTestPalette();
        People.Picture.assign(324u * 99u, 3);
        if (!SaveBytes(People.Build(), FPaths::Combine(Root, "BMP", "PEOPLE1.BMP")) ||
            !CityArt.SaveToFile(FPaths::Combine(Root, "BMP", "VYR3D.BMP")) ||
            !LowTerrain.SaveToFile(FPaths::Combine(Root, "BMP", "TILED1.BMP")))
        {
            return {};
        }
    }
    return CityPath;
}
