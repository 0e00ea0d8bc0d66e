#include "City/Model/Terrain/CityMapExtensionRing.h"

#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Model/Terrain/CityNoise.h"
#include "City/Model/Tiles/TileClassMap.h"
#include "Core/Math/MathUtility.h"
#include "OriginalData/City/CityFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

// Sections: noise tables; edge samples; ring tiles (decision, shore, smoothing, codes); corners.
// The ring is built a row at a time: the noise of a whole row at once, the edge samples four
// cells at a time, and the grid passes over copies of the work grid bordered by repeats of its
// edge tiles, which is what clamping coordinates into the ring square reads.

namespace
{
// Section: noise tables, each row one weighted octave at the ring cell's coordinates.
constexpr FCityNoiseTerm CoastNoise[] = {
    {0.0667f, 33.665f, -9.285f, 0x515B3BCCu, 0.3f},
    {0.0253f, -1.265f, 3.685f, 0x3AA927DDu, 0.58f},
    {0.1518f, -18.59f, 45.11f, 0x1B598D70u, 0.12f},
};
constexpr FCityNoiseTerm ShapeNoise[] = {
    {0.02755f, 42.945f, -21.465f, 0x9B4A5238u, 0.096f}, {0.01045f, 2.255f, -0.935f, 0xF0B84E29u, 0.1856f},
    {0.0627f, 2.53f, 17.39f, 0xD148E484u, 0.0384f},     {0.02475f, -11.0f, 23.0f, 0xB4020C6Au, 0.0696f},
    {0.004125f, 0.0f, 0.0f, 0x95F2A6C7u, 0.3364f},      {0.010875f, 37.0f, -19.0f, 0xFE00BAD6u, 0.174f},
};
constexpr FCityNoiseTerm ReliefRidgeNoise[] = {
    {0.0232f, 38.015f, -23.205f, 0x1440D84Cu, 0.3f},
    {0.0088f, 0.385f, -1.595f, 0x7FB2C45Du, 0.58f},
    {0.0528f, -8.69f, 13.43f, 0x5E426EF0u, 0.12f},
};
constexpr FCityNoiseTerm ReliefNoise[] = {
    {0.02805f, -37.07f, 60.29f, 0x4A83F5ECu, 0.522f},
    {0.004675f, -4.345f, 6.215f, 0x6B735F41u, 2.523f},
    {0.012325f, 25.545f, -2.615f, 0x00814350u, 1.305f},
};
constexpr FCityNoiseTerm RippleNoise[] = {
    {0.03335f, 37.0f, -19.0f, 0x066336E6u, 0.015f},
    {0.01265f, 0.0f, 0.0f, 0x6D912AF7u, 0.029f},
    {0.0759f, -11.0f, 23.0f, 0x4C61805Au, 0.006f},
};
constexpr FCityNoiseTerm CornerReliefNoise[] = {
    {0.01045f, 5.555f, -2.585f, 0x44BA9871u, 0.3248f}, {0.02755f, 51.645f, -25.815f, 0x2F488460u, 0.168f},
    {0.0627f, 22.33f, 7.49f, 0x654A32DCu, 0.0672f},    {0.02145f, -11.0f, 23.0f, 0x126857FEu, 0.1872f},
    {0.009425f, 37.0f, -19.0f, 0x586AE142u, 0.468f},   {0.003575f, 0.0f, 0.0f, 0x3398FD53u, 0.9048f},
};
constexpr FCityNoiseTerm RidgeNoise[] = {
    {0.01595f, 32.505f, -10.445f, 0x4BC904ECu, 0.3f},
    {0.00605f, -1.705f, 3.245f, 0x203B18FDu, 0.58f},
    {0.0363f, -21.23f, 42.47f, 0x01CBB250u, 0.12f},
};

// Seeds of the edge samples by side, for ring tiles and for ring corners.
constexpr uint32 TileEdgeSeeds[] = {0xA13F4F31u, 0x9D447B73u, 0x64A0DCA5u, 0xCB13E839u};
constexpr uint32 CornerEdgeSeeds[] = {0x1F123BB5u, 0x34591B07u, 0x8DBA174Du, 0xF2E1662Bu};

constexpr int32 LastCityTile = CityTilesPerSide - 1;
constexpr int32 LastCityCorner = CityCornersPerSide - 1;

using FFloat4 = FCityFloat4;

float SmoothCurve(float T)
{
    return T * T * (3.0f - 2.0f * T);
}

int32 OutsideDistance(int32 Value, int32 Last)
{
    return Value < 0 ? -Value : (Value > Last ? Value - Last : 0);
}

float EdgeFade(int32 D, int32 W, float Land)
{
    const float Reach = std::max(static_cast<float>(W) * ((1.0f - Land) * 0.56f + 0.26f), 1.0f);
    return std::clamp(std::exp(-static_cast<float>(D) / Reach), 0.0f, 1.0f);
}

// Band and water tests of every code, looked up rather than called per neighbour.
struct FCodeTables
{
    int32 Band[256] = {};
    // The band, or -1 for water.
    int8 LandBand[256] = {};
    // By base index (code / 16 - 1) and neighbour code: whether the neighbour sets a mask bit.
    bool MaskNeighbour[6][256] = {};

    FCodeTables()
    {
        for (int32 Code = 0; Code < 256; ++Code)
        {
            Band[Code] = GetTileClassBand(static_cast<uint8>(Code));
            LandBand[Code] = IsWaterTileClass(static_cast<uint8>(Code)) ? -1 : static_cast<int8>(Band[Code]);
            for (int32 Base = 0; Base < 6; ++Base)
            {
                MaskNeighbour[Base][Code] =
                    IsTileClassMaskNeighbour(TileClassMaskBases[Base], static_cast<uint8>(Code));
            }
        }
    }
};

// Section: edge samples. An accumulator as four lanes: LandWeight, BandSum, HeightSum, WeightSum.
FFloat4 ToLanes(const FCityRingEdgeAccumulator& Accumulator)
{
    return FFloat4{Accumulator.LandWeight, Accumulator.BandSum, Accumulator.HeightSum, Accumulator.WeightSum};
}

FCityRingEdgeAccumulator FromLanes(FFloat4 Sum)
{
    return {Sum[0], Sum[1], Sum[2], Sum[3]};
}

// A tap as the four things it adds, each times its weight: land share, band, surface height and
// 1 for the weight itself. Water adds nothing to the land weight (0 times the weight is 0).
FFloat4 MakeTap(const FCityRingEdges::FEdgeTile& Tile, float HeightScale)
{
    return FFloat4{Tile.LandShare, Tile.Band, Tile.SurfaceLevel * HeightScale, 1.0f};
}

// Tap i of a sample weighs (7 - |i - 6|) / (Distance + 1)^2.
struct FTapWeights
{
    float Weights[13];
};

FTapWeights MakeTapWeights(int32 Distance)
{
    const float FDistance = static_cast<float>(Distance);
    const float Divisor = (FDistance + 1.0f) * (FDistance + 1.0f);
    FTapWeights Result;
    for (int32 Tap = 0; Tap < 13; ++Tap)
    {
        Result.Weights[Tap] = static_cast<float>(7 - std::abs(Tap - 6)) / Divisor;
    }
    return Result;
}

FFloat4 AddTaps(const FFloat4* Taps, const FTapWeights& Weights, FFloat4 Sum)
{
#pragma GCC unroll 13
    for (int32 Tap = 0; Tap < 13; ++Tap)
    {
        Sum += Taps[Tap] * Weights.Weights[Tap];
    }
    return Sum;
}

// How far the jitter may move a sample at Distance: its amplitude and the smoothed share of the ring.
struct FJitterReach
{
    float Amplitude = 0.0f;
    float Smooth = 0.0f;
};

FJitterReach MakeJitterReach(int32 Distance, int32 RingWidth)
{
    const float FDistance = static_cast<float>(Distance);
    const float T = std::clamp(FDistance / static_cast<float>(RingWidth), 0.0f, 1.0f);
    return {std::min(0.55f * FDistance, 0.2f * static_cast<float>(RingWidth)), SmoothCurve(T)};
}

float JitterNoiseX(float Along, float Distance)
{
    return 0.37f * Distance + 0.29f * Along;
}

float JitterNoiseY(float Along, float Distance)
{
    return 0.11f * Along - 0.23f * Distance;
}

// The edge samples of one ring build for one set of seeds (the tiles' or the corners'): by side
// the tap line and the jitter noise over the coordinates the ring's samples reach, by distance
// the tap weights and the jitter's reach.
class FEdgeSampler
{
public:
    FEdgeSampler(const FCityRingEdges& Edges, int32 W, float H, const uint32 (&Seeds)[4])
    {
        // Along runs over the ring square's corners, Distance from 1 to W.
        const float MinAlong = static_cast<float>(-W);
        const float MaxAlong = static_cast<float>(W + CityCornersPerSide);
        const float MaxDistance = static_cast<float>(W);
        for (int32 Side = 0; Side < 4; ++Side)
        {
            Lines[Side].resize(FCityRingEdges::PaddedLength);
            for (int32 Position = 0; Position < FCityRingEdges::PaddedLength; ++Position)
            {
                Lines[Side][Position] = MakeTap(Edges.Lines[Side][Position], H);
            }
            Jitter.emplace_back(MakeCityLayeredNoiseTerms(Seeds[Side]), JitterNoiseX(MinAlong, 1.0f),
                                JitterNoiseX(MaxAlong, MaxDistance), JitterNoiseY(MinAlong, MaxDistance),
                                JitterNoiseY(MaxAlong, 1.0f));
        }
        for (int32 Distance = 0; Distance <= W; ++Distance)
        {
            Weights.push_back(MakeTapWeights(Distance));
            Reaches.push_back(MakeJitterReach(Distance, W));
        }
    }

    // Adds the samples of Side for Count (1 to 4) cells to Sums: cell i at Along[i], Distance[i]
    // (1 to W).
    void Add(ECityRingEdgeSide Side, const int32 (&Along)[4], const int32 (&Distance)[4], int32 Count,
             FFloat4* Sums) const
    {
        FFloat4 FAlong;
        FFloat4 FDistance;
        FFloat4 Amplitude;
        FFloat4 Smooth;
        for (int32 Lane = 0; Lane < 4; ++Lane)
        {
            // Lanes past Count repeat the first cell and are dropped.
            const int32 Cell = Lane < Count ? Lane : 0;
            FAlong[Lane] = static_cast<float>(Along[Cell]);
            FDistance[Lane] = static_cast<float>(Distance[Cell]);
            Amplitude[Lane] = Reaches[Distance[Cell]].Amplitude;
            Smooth[Lane] = Reaches[Distance[Cell]].Smooth;
        }
        const int32 SideIndex = static_cast<int32>(Side);
        const FFloat4 NoiseX = 0.37f * FDistance + 0.29f * FAlong;
        const FFloat4 NoiseY = 0.11f * FAlong - 0.23f * FDistance;
        const FFloat4 Noise = Jitter[SideIndex].Sum4(NoiseX, NoiseY);
        const FFloat4 Centre = FAlong + (2.0f * Noise - 1.0f) * Amplitude * Smooth;
        const std::vector<FFloat4>& Line = Lines[SideIndex];
        for (int32 Lane = 0; Lane < Count; ++Lane)
        {
            const int32 FirstTap = FMath::RoundToInt(Centre[Lane]) - 6 + FCityRingEdges::Padding;
            FFloat4 ClampedTaps[13];
            const FFloat4* Taps = ClampedTaps;
            if (FirstTap >= 0 && FirstTap + 12 < FCityRingEdges::PaddedLength)
            {
                Taps = Line.data() + FirstTap;
            }
            else
            {
                // Beyond the padding (never for a ring's own samples) the end tiles still repeat.
                for (int32 Tap = 0; Tap < 13; ++Tap)
                {
                    ClampedTaps[Tap] = Line[std::clamp(FirstTap + Tap, 0, FCityRingEdges::PaddedLength - 1)];
                }
            }
            Sums[Lane] = AddTaps(Taps, Weights[Distance[Lane]], Sums[Lane]);
        }
    }

private:
    std::vector<FFloat4> Lines[4];
    std::vector<FCityNoiseWindow> Jitter;
    std::vector<FTapWeights> Weights;
    std::vector<FJitterReach> Reaches;
};

// The edge sums of the cells X = First .. First + Count - 1 of row Y, each cell taking a sample
// towards every city edge it lies beyond (Last is the city's last tile or corner), in side order.
void SumRowEdges(const FEdgeSampler& Sampler, int32 Y, int32 First, int32 Count, int32 Last, std::vector<FFloat4>& Sums)
{
    std::fill(Sums.begin(), Sums.begin() + Count, FFloat4{0.0f, 0.0f, 0.0f, 0.0f});
    const int32 End = First + Count;
    auto AddRun = [&](ECityRingEdgeSide Side, int32 RunFirst, int32 RunEnd, auto AlongOf, auto DistanceOf)
    {
        for (int32 X = RunFirst; X < RunEnd; X += 4)
        {
            const int32 Cells = std::min(4, RunEnd - X);
            int32 Along[4] = {};
            int32 Distance[4] = {};
            for (int32 Lane = 0; Lane < Cells; ++Lane)
            {
                Along[Lane] = AlongOf(X + Lane);
                Distance[Lane] = DistanceOf(X + Lane);
            }
            Sampler.Add(Side, Along, Distance, Cells, Sums.data() + (X - First));
        }
    };
    const auto AlongRow = [](int32 X) { return X; };
    const auto AlongColumn = [Y](int32) { return Y; };
    if (Y < 0)
    {
        AddRun(ECityRingEdgeSide::FirstRow, First, End, AlongRow, [Y](int32) { return -Y; });
    }
    if (Y > Last)
    {
        AddRun(ECityRingEdgeSide::LastRow, First, End, AlongRow, [Y, Last](int32) { return Y - Last; });
    }
    AddRun(ECityRingEdgeSide::FirstColumn, First, std::min(End, 0), AlongColumn, [](int32 X) { return -X; });
    AddRun(ECityRingEdgeSide::LastColumn, std::max(First, Last + 1), End, AlongColumn,
           [Last](int32 X) { return X - Last; });
}

// Section: ring tiles. The noise of one row of the ring square, for every tile of the row.
struct FTileRowNoise
{
    FCityNoiseRows Coast;
    FCityNoiseRows Shape;
    FCityNoiseRows ReliefRidge;
    FCityNoiseRows Relief;
    std::vector<float> CoastRow;
    std::vector<float> ShapeRow;
    std::vector<float> ReliefRow;

    FTileRowNoise(int32 First, int32 Count)
        : Coast(CoastNoise, First, Count), Shape(ShapeNoise, First, Count), ReliefRidge(ReliefRidgeNoise, First, Count),
          Relief(ReliefNoise, First, Count), CoastRow(Coast.GetPaddedCount()), ShapeRow(Coast.GetPaddedCount()),
          ReliefRow(Coast.GetPaddedCount())
    {
    }

    void Evaluate(int32 Y)
    {
        std::fill(CoastRow.begin(), CoastRow.end(), 0.0f);
        std::fill(ShapeRow.begin(), ShapeRow.end(), 0.0f);
        std::fill(ReliefRow.begin(), ReliefRow.end(), 0.0f);
        Coast.Sum(Y, CoastRow);
        Shape.Sum(Y, ShapeRow);
        // The ridge term is where the relief sum starts.
        ReliefRidge.Sum(Y, ReliefRow);
        for (float& Value : ReliefRow)
        {
            Value = 3.0f * std::max(Value - 0.62f, 0.0f) + 0.35f;
        }
        Relief.Sum(Y, ReliefRow);
    }
};

// Whether the tile is water, and its band code when it is land. ShapeSum is the shape table's sum,
// Relief the relief sum (ridge term included), both unclamped.
uint8 DecideRingTile(FFloat4 Edge, int32 D, int32 W, float Coast, float ShapeSum, float ReliefSum)
{
    float Land = 0.5f;
    float EdgeBand = 2.0f;
    if (Edge[3] > 0.0001f)
    {
        Land = Edge[0] / Edge[3];
        EdgeBand = Edge[1] / Edge[3];
    }
    const float Fade = EdgeFade(D, W, Land);
    const float Shape = std::clamp(ShapeSum + 0.1f * Coast, 0.0f, 1.0f);
    const float Landness =
        std::clamp(Shape + Fade * (Land - Shape) + (0.16f - 0.112f * Fade) * (Coast - 0.5f), 0.0f, 1.0f);
    const float Pull = Land >= 0.5f ? 0.36f : 0.64f;
    const float Threshold = 0.48f + Fade * (Pull - 0.48f);

    bool bLand = false;
    if (D <= 2 && Land > 0.82f)
    {
        bLand = true;
    }
    else if (D <= 4 && Land < 0.18f)
    {
        bLand = false;
    }
    else
    {
        bLand = !(Threshold > Landness);
    }
    if (!bLand)
    {
        return TileClassOpenWater;
    }

    const float Relief = std::clamp(ReliefSum, 0.0f, 5.0f);
    const float S = std::clamp((Landness - Threshold) * 3.846154f, 0.0f, 1.0f);
    const float Value = (Relief + Fade * (EdgeBand - Relief)) * SmoothCurve(S);
    const int32 Band = std::clamp(FMath::RoundToInt(Value), 0, 5);
    return static_cast<uint8>(16 * (Band + 1));
}

// Visits the runs of ring tiles outside the city row by row, in coordinates relative to the ring
// square's first row and column: Visit(Y, FirstX, EndX).
template <typename VisitType> void ForEachRingRun(const FCityMapExtensionRing& Ring, VisitType&& Visit)
{
    const int32 W = Ring.ExtensionTiles;
    for (int32 Y = 0; Y < Ring.Size; ++Y)
    {
        if (Y < W || Y >= W + CityTilesPerSide)
        {
            Visit(Y, 0, Ring.Size);
        }
        else
        {
            Visit(Y, 0, W);
            Visit(Y, W + CityTilesPerSide, Ring.Size);
        }
    }
}

// A copy of a Size x Size grid with Border more cells on every side that repeat its edge cells,
// so a neighbour read from the copy is the neighbour clamped into the grid; Map turns each code
// into what the pass wants to read.
struct FBorderedGrid
{
    int32 Border = 0;
    int32 Stride = 0;
    std::vector<int8> Cells;

    template <typename MapType>
    FBorderedGrid(const std::vector<uint8>& Grid, int32 Size, int32 InBorder, MapType&& Map)
        : Border(InBorder), Stride(Size + 2 * InBorder), Cells(static_cast<std::size_t>(Stride) * Stride)
    {
        for (int32 Y = 0; Y < Stride; ++Y)
        {
            const uint8* Source = Grid.data() + static_cast<std::size_t>(Size) * std::clamp(Y - Border, 0, Size - 1);
            int8* Target = Cells.data() + static_cast<std::size_t>(Stride) * Y;
            for (int32 X = 0; X < Stride; ++X)
            {
                Target[X] = Map(Source[std::clamp(X - Border, 0, Size - 1)]);
            }
        }
    }

    // The cell at (X, Y) of the grid, X and Y from -Border to Size - 1 + Border.
    const int8* At(int32 X, int32 Y) const
    {
        return Cells.data() + (X + Border) + static_cast<std::ptrdiff_t>(Stride) * (Y + Border);
    }
};

// Water near a ring land tile makes it shore; a little further off, low land becomes shore and
// higher land band 1. Only land codes are written, so what counts as water stays as it was.
void MarkShores(const FCityMapExtensionRing& Ring, std::vector<uint8>& WorkGrid, const FCodeTables& Codes)
{
    const int32 Size = Ring.Size;
    const FBorderedGrid Water(WorkGrid, Size, 2, [](uint8 Code) { return int8(IsWaterTileClass(Code) ? 1 : 0); });
    // Water within one and two tiles along each row of the bordered grid, then across the rows.
    const int32 Rows = Water.Stride;
    std::vector<uint8> Beside(static_cast<std::size_t>(Size) * Rows);
    std::vector<uint8> Near(static_cast<std::size_t>(Size) * Rows);
    for (int32 Y = 0; Y < Rows; ++Y)
    {
        const int8* Row = Water.At(0, Y - 2);
        uint8* BesideRow = Beside.data() + static_cast<std::size_t>(Size) * Y;
        uint8* NearRow = Near.data() + static_cast<std::size_t>(Size) * Y;
        for (int32 X = 0; X < Size; ++X)
        {
            BesideRow[X] = static_cast<uint8>(Row[X - 1] | Row[X] | Row[X + 1]);
            NearRow[X] = static_cast<uint8>(BesideRow[X] | Row[X - 2] | Row[X + 2]);
        }
    }
    ForEachRingRun(Ring,
                   [&](int32 Y, int32 FirstX, int32 EndX)
                   {
                       // Row Y of the grid is row Y + 2 of the row maxima.
                       const uint8* BesideRows = Beside.data() + static_cast<std::size_t>(Size) * (Y + 1);
                       const uint8* NearRows = Near.data() + static_cast<std::size_t>(Size) * Y;
                       uint8* Target = WorkGrid.data() + static_cast<std::size_t>(Size) * Y;
                       for (int32 X = FirstX; X < EndX; ++X)
                       {
                           uint8& Code = Target[X];
                           if (IsWaterTileClass(Code))
                           {
                               continue;
                           }
                           if (BesideRows[X] | BesideRows[X + Size] | BesideRows[X + 2 * Size])
                           {
                               Code = TileClassShore;
                           }
                           else if (NearRows[X] | NearRows[X + Size] | NearRows[X + 2 * Size] | NearRows[X + 3 * Size] |
                                    NearRows[X + 4 * Size])
                           {
                               Code = Codes.Band[Code] == 0 ? TileClassShore : TileClassBand1;
                           }
                       }
                   });
}

// Neighbouring bands may differ by one at most; land next to water is at most band 1.
void SmoothBands(const FCityMapExtensionRing& Ring, std::vector<uint8>& WorkGrid, const FCodeTables& Codes)
{
    const int32 Size = Ring.Size;
    for (int32 Iteration = 0; Iteration < 3; ++Iteration)
    {
        // Each iteration reads the grid as it was when it began.
        const FBorderedGrid Previous(WorkGrid, Size, 1, [&Codes](uint8 Code) { return Codes.LandBand[Code]; });
        const int32 Stride = Previous.Stride;
        ForEachRingRun(Ring,
                       [&](int32 Y, int32 FirstX, int32 EndX)
                       {
                           const int8* Row = Previous.At(0, Y);
                           uint8* Target = WorkGrid.data() + static_cast<std::size_t>(Size) * Y;
                           for (int32 X = FirstX; X < EndX; ++X)
                           {
                               int32 Band = Row[X];
                               if (Band < 0)
                               {
                                   continue;
                               }
                               // Each neighbour clamps what the one before left, so the order
                               // (y - 1, x + 1, y + 1, x - 1) is part of the result.
                               for (const int32 Neighbour : {Row[X - Stride], Row[X + 1], Row[X + Stride], Row[X - 1]})
                               {
                                   if (Neighbour < 0)
                                   {
                                       Band = std::min(Band, 1);
                                   }
                                   else
                                   {
                                       Band = std::clamp(Band, Neighbour - 1, Neighbour + 1);
                                   }
                               }
                               Target[X] = static_cast<uint8>(16 * (std::clamp(Band, 0, 5) + 1));
                           }
                       });
    }
}

// The ring tiles' classes from the finished work grid: water coastal or open by its eight
// neighbours, land its band code with the mask of its four neighbours or, without a mask, a variant.
void WriteRingClasses(FCityMapExtensionRing& Ring, const std::vector<uint8>& WorkGrid, const FCodeTables& Codes)
{
    const int32 Size = Ring.Size;
    const FBorderedGrid Grid(WorkGrid, Size, 1, [](uint8 Code) { return static_cast<int8>(Code); });
    const int32 Stride = Grid.Stride;
    ForEachRingRun(
        Ring,
        [&](int32 Y, int32 FirstX, int32 EndX)
        {
            const int8* Row = Grid.At(0, Y);
            for (int32 X = FirstX; X < EndX; ++X)
            {
                const std::size_t Index = static_cast<std::size_t>(X) + static_cast<std::size_t>(Size) * Y;
                const int8* Cell = Row + X;
                const uint8 Code = static_cast<uint8>(Cell[0]);
                if (IsWaterTileClass(Code))
                {
                    Ring.WaterFlags[Index] = 1;
                    bool bBesideLand = false;
                    for (const int8 Neighbour : {Cell[-Stride - 1], Cell[-Stride], Cell[-Stride + 1], Cell[-1], Cell[1],
                                                 Cell[Stride - 1], Cell[Stride], Cell[Stride + 1]})
                    {
                        bBesideLand |= !IsWaterTileClass(static_cast<uint8>(Neighbour));
                    }
                    Ring.Classes[Index] = bBesideLand ? TileClassCoastalWater : TileClassOpenWater;
                    continue;
                }
                Ring.WaterFlags[Index] = 0;
                const uint8* Base = std::find(std::begin(TileClassMaskBases), std::end(TileClassMaskBases), Code);
                if (Base == std::end(TileClassMaskBases))
                {
                    Ring.Classes[Index] = PickTileClassVariant(Code, X + Ring.Origin, Y + Ring.Origin);
                    continue;
                }
                const bool* SetsBit = Codes.MaskNeighbour[Base - std::begin(TileClassMaskBases)];
                const uint8 Mask = static_cast<uint8>((SetsBit[static_cast<uint8>(Cell[-Stride])] ? 1 : 0) |
                                                      (SetsBit[static_cast<uint8>(Cell[1])] ? 2 : 0) |
                                                      (SetsBit[static_cast<uint8>(Cell[Stride])] ? 4 : 0) |
                                                      (SetsBit[static_cast<uint8>(Cell[-1])] ? 8 : 0));
                // Only maskless codes have variants.
                Ring.Classes[Index] = Mask != 0 ? static_cast<uint8>(Code + Mask)
                                                : PickTileClassVariant(Code, X + Ring.Origin, Y + Ring.Origin);
            }
        });
}

// Section: corners outside the city. The noise of one row of corners.
struct FCornerRowNoise
{
    FCityNoiseRows Ripple;
    FCityNoiseRows CornerRelief;
    FCityNoiseRows Ridge;
    std::vector<float> RippleRow;
    std::vector<float> CornerReliefRow;
    std::vector<float> RidgeRow;

    FCornerRowNoise(int32 First, int32 Count)
        : Ripple(RippleNoise, First, Count), CornerRelief(CornerReliefNoise, First, Count),
          Ridge(RidgeNoise, First, Count), RippleRow(Ripple.GetPaddedCount()), CornerReliefRow(Ripple.GetPaddedCount()),
          RidgeRow(Ripple.GetPaddedCount())
    {
    }

    void Evaluate(int32 Y)
    {
        for (std::vector<float>* Row : {&RippleRow, &CornerReliefRow, &RidgeRow})
        {
            std::fill(Row->begin(), Row->end(), 0.0f);
        }
        Ripple.Sum(Y, RippleRow);
        CornerRelief.Sum(Y, CornerReliefRow);
        Ridge.Sum(Y, RidgeRow);
    }
};

float RingCornerHeight(const FCityMapExtensionRing& Ring, const std::vector<uint8>& WorkGrid, const FCodeTables& Codes,
                       int32 X, int32 Y, FFloat4 Edge, float Ripple, float CornerRelief, float Ridge, float H)
{
    const int32 W = Ring.ExtensionTiles;
    const int32 D = std::max(OutsideDistance(X, LastCityCorner), OutsideDistance(Y, LastCityCorner));
    float Land = 0.5f;
    float EdgeBand = 2.0f;
    float EdgeHeight = Ring.WaterLevel;
    if (Edge[3] > 0.0001f)
    {
        Land = Edge[0] / Edge[3];
        EdgeBand = Edge[1] / Edge[3];
        EdgeHeight = Edge[2] / Edge[3];
    }
    const float Fade = EdgeFade(D, W, Land);
    const float Rel = std::clamp(static_cast<float>(D) / static_cast<float>(W), 0.0f, 1.0f);

    int32 WaterCount = 0;
    int32 LandCount = 0;
    int32 BandTotal = 0;
    for (int32 TY = Y - 1; TY <= Y; ++TY)
    {
        for (int32 TX = X - 1; TX <= X; ++TX)
        {
            if (!Ring.Contains(TX, TY))
            {
                continue;
            }
            const int32 Index = Ring.TileIndex(TX, TY);
            if (Ring.WaterFlags[Index] != 0)
            {
                ++WaterCount;
            }
            else
            {
                ++LandCount;
                BandTotal += Codes.Band[WorkGrid[Index]];
            }
        }
    }

    if (WaterCount > 0 && LandCount == 0)
    {
        const float WaterHeight = Ring.WaterLevel + H * (Ripple - 0.025f);
        return WaterHeight + Fade * (EdgeHeight - WaterHeight);
    }

    const float L = LandCount > 0 ? static_cast<float>(BandTotal) / static_cast<float>(LandCount) : EdgeBand;
    const float Q = CornerRelief - 0.28f - 0.78f;
    const float Amplitude =
        Rel * Rel * (H * (0.231f * L + 1.188f) - Rel * H * (0.154f * L + 0.792f)) + H * (0.063f * L + 0.324f);
    float LandHeight = Q * Amplitude + H * (0.34f * L + 0.48f) + Ring.WaterLevel +
                       H * std::max(Ridge - 0.55f, 0.0f) * (0.15f * L + 0.65f);
    if (WaterCount > 0)
    {
        // Land beside water stays a little above it, as a shore.
        const float Lowest = Ring.WaterLevel + 0.35f * H;
        LandHeight = std::clamp(LandHeight, Lowest, Lowest + H * (0.18f * L + 0.85f));
    }
    return LandHeight + Fade * (EdgeHeight - LandHeight);
}

class FWorkGridView
{
public:
    FWorkGridView(const FCityMapExtensionRing& InRing, const std::vector<uint8>& InGrid) : Ring(InRing), Grid(InGrid) {}
    // Coordinates clamped into the ring square.
    uint8 At(int32 X, int32 Y) const
    {
        const int32 Last = Ring.Origin + Ring.Size - 1;
        return Grid[Ring.TileIndex(std::clamp(X, Ring.Origin, Last), std::clamp(Y, Ring.Origin, Last))];
    }

private:
    const FCityMapExtensionRing& Ring;
    const std::vector<uint8>& Grid;
};
} // namespace

const FCityRingEdges::FEdgeTile& FCityRingEdges::At(ECityRingEdgeSide Side, int32 P) const
{
    return Lines[static_cast<int32>(Side)][std::clamp(P, 0, LastCityTile) + Padding];
}

FCityRingEdges FCityRingEdges::FromCity(std::span<const FCityTile> Tiles, std::span<const uint8> ClassMap)
{
    FCityRingEdges Edges;
    for (int32 Side = 0; Side < 4; ++Side)
    {
        std::vector<FEdgeTile>& Line = Edges.Lines[Side];
        Line.resize(PaddedLength);
        for (int32 Position = 0; Position < PaddedLength; ++Position)
        {
            const int32 P = std::clamp(Position - Padding, 0, LastCityTile);
            const int32 SideTiles[4] = {P, P + CityTilesPerSide * LastCityTile, CityTilesPerSide * P,
                                        LastCityTile + CityTilesPerSide * P};
            const FCityTile& Tile = Tiles[SideTiles[Side]];
            const uint8 Base = GetTileClassBaseCode(ClassMap[SideTiles[Side]]);
            // Water counts as band 0.
            const bool bLand = !Tile.bWater && !IsWaterTileClass(Base);
            FEdgeTile& Edge = Line[Position];
            Edge.LandShare = bLand ? 1.0f : 0.0f;
            Edge.Band = bLand ? static_cast<float>(GetTileClassBand(Base)) : 0.0f;
            Edge.SurfaceLevel = static_cast<float>(GetCityTileSurfaceLevel(Tile));
        }
    }
    return Edges;
}

void SampleMapEdgeForRing(const FCityRingEdges& Edges, ECityRingEdgeSide Side, int32 Along, int32 Distance,
                          int32 RingWidth, float HeightScale, uint32 Seed, FCityRingEdgeAccumulator& Accumulator)
{
    const float FAlong = static_cast<float>(Along);
    const float FDistance = static_cast<float>(Distance);
    const FJitterReach Reach = MakeJitterReach(Distance, RingWidth);
    const float Noise = CityLayeredNoise(JitterNoiseX(FAlong, FDistance), JitterNoiseY(FAlong, FDistance), Seed);
    const int32 Centre = FMath::RoundToInt(FAlong + (2.0f * Noise - 1.0f) * Reach.Amplitude * Reach.Smooth);
    FFloat4 Taps[13];
    for (int32 Tap = 0; Tap < 13; ++Tap)
    {
        Taps[Tap] = MakeTap(Edges.At(Side, Centre - 6 + Tap), HeightScale);
    }
    Accumulator = FromLanes(AddTaps(Taps, MakeTapWeights(Distance), ToLanes(Accumulator)));
}

void ApplyRingTileClassNeighbourMask(FCityMapExtensionRing& Ring, const std::vector<uint8>& WorkGrid, uint8 Base)
{
    struct FNeighbour
    {
        int32 DX;
        int32 DY;
        uint8 Bit;
    };
    constexpr FNeighbour Neighbours[] = {{0, -1, 1}, {0, 1, 4}, {1, 0, 2}, {-1, 0, 8}};
    const FWorkGridView View(Ring, WorkGrid);
    ForEachRingRun(Ring,
                   [&](int32 RowY, int32 FirstX, int32 EndX)
                   {
                       const int32 Y = RowY + Ring.Origin;
                       for (int32 X = FirstX + Ring.Origin; X < EndX + Ring.Origin; ++X)
                       {
                           const int32 Index = Ring.TileIndex(X, Y);
                           if (WorkGrid[Index] != Base)
                           {
                               continue;
                           }
                           uint8 Mask = 0;
                           for (const FNeighbour& Neighbour : Neighbours)
                           {
                               if (IsTileClassMaskNeighbour(Base, View.At(X + Neighbour.DX, Y + Neighbour.DY)))
                               {
                                   Mask |= Neighbour.Bit;
                               }
                           }
                           Ring.Classes[Index] = static_cast<uint8>(Base + Mask);
                       }
                   });
}

FCityMapExtensionRing BuildMapExtensionRing(std::span<const FCityTile> Tiles, std::span<const int16> CornerHeights,
                                            std::span<const uint8> ClassMap, int32 ExtensionTiles, float HeightScale)
{
    FCityMapExtensionRing Ring;
    const int32 W = std::clamp(ExtensionTiles, 0, FCityMapExtensionRing::MaxExtensionTiles);
    if (W == 0 || Tiles.size() != static_cast<std::size_t>(CityTileCount) ||
        CornerHeights.size() != static_cast<std::size_t>(CityCornerCount) ||
        ClassMap.size() != static_cast<std::size_t>(CityTileCount))
    {
        return Ring;
    }
    const float H = HeightScale;
    Ring.ExtensionTiles = W;
    Ring.Origin = -W;
    Ring.Size = 2 * W + CityTilesPerSide;
    const int32 Origin = Ring.Origin;
    const int32 Size = Ring.Size;
    const std::size_t TileCount = static_cast<std::size_t>(Size) * static_cast<std::size_t>(Size);
    Ring.Classes.assign(TileCount, 0);
    Ring.WaterFlags.assign(TileCount, 0);
    Ring.CornerHeights.assign(static_cast<std::size_t>(Size + 1) * static_cast<std::size_t>(Size + 1), 0.0f);

    const int16 LowestCorner = *std::min_element(CornerHeights.begin(), CornerHeights.end());
    double WaterHeightSum = 0.0;
    int32 WaterTileCount = 0;
    std::vector<uint8> WorkGrid(TileCount, 0);
    for (int32 Y = 0; Y < CityTilesPerSide; ++Y)
    {
        for (int32 X = 0; X < CityTilesPerSide; ++X)
        {
            const int32 CityIndex = X + CityTilesPerSide * Y;
            const int32 Index = Ring.TileIndex(X, Y);
            const uint8 Base = GetTileClassBaseCode(ClassMap[CityIndex]);
            WorkGrid[Index] = Base;
            Ring.Classes[Index] = ClassMap[CityIndex];
            Ring.WaterFlags[Index] = IsWaterTileClass(Base) ? 1 : 0;
            if (Tiles[CityIndex].bWater || IsWaterTileClass(Base))
            {
                WaterHeightSum += static_cast<float>(GetCityTileSurfaceLevel(Tiles[CityIndex])) * H;
                ++WaterTileCount;
            }
        }
    }
    Ring.WaterLevel = WaterTileCount > 0 ? static_cast<float>(WaterHeightSum / WaterTileCount)
                                         : static_cast<float>(LowestCorner) * H / CityHeightUnitsPerLevel;

    const FCodeTables Codes;
    const FCityRingEdges Edges = FCityRingEdges::FromCity(Tiles, ClassMap);
    std::vector<FFloat4> EdgeSums(static_cast<std::size_t>(Size) + 1);
    {
        const FEdgeSampler Sampler(Edges, W, H, TileEdgeSeeds);
        FTileRowNoise Noise(Origin, Size);
        for (int32 Y = Origin; Y < Origin + Size; ++Y)
        {
            Noise.Evaluate(Y);
            SumRowEdges(Sampler, Y, Origin, Size, LastCityTile, EdgeSums);
            const int32 DY = OutsideDistance(Y, LastCityTile);
            uint8* Row = WorkGrid.data() + static_cast<std::size_t>(Size) * (Y - Origin);
            for (int32 I = 0; I < Size; ++I)
            {
                const int32 X = Origin + I;
                const int32 D = std::max(OutsideDistance(X, LastCityTile), DY);
                if (D == 0)
                {
                    continue;
                }
                Row[I] = DecideRingTile(EdgeSums[I], D, W, Noise.CoastRow[I], Noise.ShapeRow[I], Noise.ReliefRow[I]);
            }
        }
    }
    MarkShores(Ring, WorkGrid, Codes);
    SmoothBands(Ring, WorkGrid, Codes);
    WriteRingClasses(Ring, WorkGrid, Codes);

    const FEdgeSampler Sampler(Edges, W, H, CornerEdgeSeeds);
    FCornerRowNoise Noise(Origin, Size + 1);
    for (int32 Y = Origin; Y <= Origin + Size; ++Y)
    {
        Noise.Evaluate(Y);
        SumRowEdges(Sampler, Y, Origin, Size + 1, LastCityCorner, EdgeSums);
        float* Row = Ring.CornerHeights.data() + static_cast<std::size_t>(Size + 1) * (Y - Origin);
        for (int32 I = 0; I <= Size; ++I)
        {
            const int32 X = Origin + I;
            if (X >= 0 && X <= LastCityCorner && Y >= 0 && Y <= LastCityCorner)
            {
                Row[I] = static_cast<float>(CornerHeights[CityCornerIndex(X, Y)]) * H / CityHeightUnitsPerLevel;
            }
            else
            {
                Row[I] = RingCornerHeight(Ring, WorkGrid, Codes, X, Y, EdgeSums[I], Noise.RippleRow[I],
                                          Noise.CornerReliefRow[I], Noise.RidgeRow[I], H);
            }
        }
    }
    return Ring;
}
