/*
 * Builds the land and water that surround the 128 x 128 city, so the map runs on past its edges.
 * BuildMapExtensionRing copies the city's classes into a larger square, decides each outside tile
 * from noise blended with the nearest city edges, then marks shores and evens out the bands. Only
 * when that work grid is final does it derive the water flags, the neighbour masks and variants,
 * and last the corner heights. The steps share the work grid and one set of noise tables, and each
 * reads what the one before left, so their order matters.
 */
#include "City/CityMapExtensionRing.h"

#include "City/CityCornerHeights.h"
#include "City/CityNoise.h"
#include "City/TileClassMap.h"
#include "Core/Math/MathUtility.h"
#include "OriginalData/CityFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

// Sections: noise tables; edge samples; ring tiles (decision, shore, smoothing, codes); corners.

namespace
{
// Section: noise tables, each row one weighted octave at the ring cell's coordinates.
constexpr FCityNoiseTerm CoastNoise[] = {
    {0.0667f, 33.665f, -9.285f, 0x515B3BCCu, 0.3f},
    {0.0253f, -1.265f, 3.685f, 0x3AA927DDu, 0.58f},
    {0.1518f, -18.59f, 45.11f, 0x1B598D70u, 0.12f},
};
// These weights add up to 0.9; DecideRingTile adds a tenth of the coast noise, whose weights add
// up to 1, to fill the range to 1.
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
// In bands, not in 0..1: the weights add up to 4.35, and DecideRingTile clamps the result to 0..5.
constexpr FCityNoiseTerm ReliefNoise[] = {
    {0.02805f, -37.07f, 60.29f, 0x4A83F5ECu, 0.522f},
    {0.004675f, -4.345f, 6.215f, 0x6B735F41u, 2.523f},
    {0.012325f, 25.545f, -2.615f, 0x00814350u, 1.305f},
};
// In surface levels: the weights add up to 0.05, and RingCornerHeight takes off half of that to
// centre the ripple on the water level.
constexpr FCityNoiseTerm RippleNoise[] = {
    {0.03335f, 37.0f, -19.0f, 0x066336E6u, 0.015f},
    {0.01265f, 0.0f, 0.0f, 0x6D912AF7u, 0.029f},
    {0.0759f, -11.0f, 23.0f, 0x4C61805Au, 0.006f},
};
// Two groups of three octaves, whose weights add up to 0.56 and 1.56. RingCornerHeight subtracts
// 0.28 and 0.78, half of each, so a changed weight needs its offset changed too.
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
// Entry order is first row, last row, first column, last column, the order in which SampleEdges
// picks its seed and table.
constexpr uint32 CornerEdgeSeeds[] = {0x1F123BB5u, 0x34591B07u, 0x8DBA174Du, 0xF2E1662Bu};

// Every noise table of one ring build, so each keeps its lattice cells from one ring cell to the next.
struct FRingNoise
{
    FCityNoiseTable Coast{CoastNoise};
    FCityNoiseTable Shape{ShapeNoise};
    FCityNoiseTable ReliefRidge{ReliefRidgeNoise};
    FCityNoiseTable Relief{ReliefNoise};
    FCityNoiseTable Ripple{RippleNoise};
    FCityNoiseTable CornerRelief{CornerReliefNoise};
    FCityNoiseTable Ridge{RidgeNoise};
    // By side, for the tiles' and the corners' edge samples.
    FCityNoiseTable TileEdges[4] = {
        FCityNoiseTable(MakeCityLayeredNoiseTerms(TileEdgeSeeds[0])),
        FCityNoiseTable(MakeCityLayeredNoiseTerms(TileEdgeSeeds[1])),
        FCityNoiseTable(MakeCityLayeredNoiseTerms(TileEdgeSeeds[2])),
        FCityNoiseTable(MakeCityLayeredNoiseTerms(TileEdgeSeeds[3])),
    };
    // Must be built from the same seeds that RingCornerHeight hands to SampleEdges, because
    // SampleMapEdgeForRing ignores the seed when it is given a table.
    FCityNoiseTable CornerEdges[4] = {
        FCityNoiseTable(MakeCityLayeredNoiseTerms(CornerEdgeSeeds[0])),
        FCityNoiseTable(MakeCityLayeredNoiseTerms(CornerEdgeSeeds[1])),
        FCityNoiseTable(MakeCityLayeredNoiseTerms(CornerEdgeSeeds[2])),
        FCityNoiseTable(MakeCityLayeredNoiseTerms(CornerEdgeSeeds[3])),
    };
};

constexpr int32 LastCityTile = CityTilesPerSide - 1;
constexpr int32 LastCityCorner = CityCornersPerSide - 1;

// Eases 0..1 with a flat start and end: 0.25 gives 0.15625 and 0.5 gives 0.5. It does not clamp,
// so callers pass T already within 0..1.
float SmoothCurve(float T)
{
    return T * T * (3.0f - 2.0f * T);
}

bool IsInCity(int32 X, int32 Y)
{
    return X >= 0 && X <= LastCityTile && Y >= 0 && Y <= LastCityTile;
}

// Steps beyond the range 0..Last, 0 inside it. With Last = 127, both -1 and 128 give 1, so the two
// sides of the city count alike.
int32 OutsideDistance(int32 Value, int32 Last)
{
    return Value < 0 ? -Value : (Value > Last ? Value - Last : 0);
}

// Edge samples towards every city edge the cell lies beyond (two beyond a corner of the city).
FCityRingEdgeAccumulator SampleEdges(const FCityRingEdges& Edges, int32 X, int32 Y, int32 Last,
                                     const uint32 (&Seeds)[4], FCityNoiseTable (&Jitter)[4], int32 W, float H)
{
    // The sides add into one accumulator whose weights fall with the square of the distance. At X
    // = -1, Y = -3 the column weighs 49 / 4 in all and the row 49 / 16, so the nearer edge counts
    // four times as much.
    FCityRingEdgeAccumulator Accumulator;
    if (Y < 0)
    {
        SampleMapEdgeForRing(Edges, ECityRingEdgeSide::FirstRow, X, -Y, W, H, Seeds[0], Accumulator, &Jitter[0]);
    }
    if (Y > Last)
    {
        SampleMapEdgeForRing(Edges, ECityRingEdgeSide::LastRow, X, Y - Last, W, H, Seeds[1], Accumulator, &Jitter[1]);
    }
    if (X < 0)
    {
        SampleMapEdgeForRing(Edges, ECityRingEdgeSide::FirstColumn, Y, -X, W, H, Seeds[2], Accumulator, &Jitter[2]);
    }
    if (X > Last)
    {
        SampleMapEdgeForRing(Edges, ECityRingEdgeSide::LastColumn, Y, X - Last, W, H, Seeds[3], Accumulator,
                             &Jitter[3]);
    }
    return Accumulator;
}

float EdgeFade(int32 D, int32 W, float Land)
{
    // Reach is the distance at which the city's influence has dropped to 1/e, and land fades
    // sooner than water. For W = 96 it is about 25 tiles beside pure land and 79 beside pure
    // water; the minimum of 1 keeps narrow rings from dividing by a tiny reach.
    const float Reach = std::max(static_cast<float>(W) * ((1.0f - Land) * 0.56f + 0.26f), 1.0f);
    return std::clamp(std::exp(-static_cast<float>(D) / Reach), 0.0f, 1.0f);
}

// Section: ring tiles. Whether the tile is water, and its band code when it is land.
uint8 DecideRingTile(const FCityRingEdges& Edges, FRingNoise& Noise, int32 X, int32 Y, int32 W, float H)
{
    // Chebyshev distance to the city, so beyond a city corner the larger of the two offsets
    // counts.
    const int32 D = std::max(OutsideDistance(X, LastCityTile), OutsideDistance(Y, LastCityTile));
    const FCityRingEdgeAccumulator Edge = SampleEdges(Edges, X, Y, LastCityTile, TileEdgeSeeds, Noise.TileEdges, W, H);
    float Land = 0.5f;
    float EdgeBand = 2.0f;
    // Dividing by the summed weight turns the sums into averages. One side weighs 49 / (distance +
    // 1)^2, so the neutral defaults above stand in only from about 699 tiles out.
    if (Edge.WeightSum > 0.0001f)
    {
        Land = Edge.LandWeight / Edge.WeightSum;
        EdgeBand = Edge.BandSum / Edge.WeightSum;
    }
    const float Fade = EdgeFade(D, W, Land);
    const float FX = static_cast<float>(X);
    const float FY = static_cast<float>(Y);
    const float Coast = Noise.Coast.Sum(FX, FY);
    const float Shape = std::clamp(Noise.Shape.Sum(FX, FY) + 0.1f * Coast, 0.0f, 1.0f);
    // Near the city Fade is close to 1 and the edge's land share rules; far out Shape takes over.
    // The coast term grows from 0.048 to 0.16 as Fade falls, so the coastline gets more ragged
    // with distance.
    const float Landness =
        std::clamp(Shape + Fade * (Land - Shape) + (0.16f - 0.112f * Fade) * (Coast - 0.5f), 0.0f, 1.0f);
    // The threshold leans towards whatever the edge is: beside land it drops to 0.36 and beside
    // water it rises to 0.64, easing to a neutral 0.48 far out.
    const float Pull = Land >= 0.5f ? 0.36f : 0.64f;
    const float Threshold = 0.48f + Fade * (Pull - 0.48f);

    bool bLand = false;
    // Right beside the city a clear edge overrides the noise, so a land edge does not meet stray
    // water within 2 tiles, nor a water edge stray land within 4.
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

    const float Ridge = Noise.ReliefRidge.Sum(FX, FY);
    // Ridge noise matters only above 0.62: a value of 0.72 raises the third argument from 0.35 to
    // 0.65.
    const float Relief = std::clamp(Noise.Relief.Sum(FX, FY, 3.0f * std::max(Ridge - 0.62f, 0.0f) + 0.35f), 0.0f, 5.0f);
    // 3.846154 is 1 / 0.26, so land reaches its full band once Landness is 0.26 above the
    // threshold and lies at band 0 on the threshold itself. Land forced by the rule above may be
    // below it; the clamp then gives band 0.
    const float S = std::clamp((Landness - Threshold) * 3.846154f, 0.0f, 1.0f);
    const float Value = (Relief + Fade * (EdgeBand - Relief)) * SmoothCurve(S);
    const int32 Band = std::clamp(FMath::RoundToInt(Value), 0, 5);
    // Band 0 gives 16 and band 5 gives 96. With Relief 3, EdgeBand 1 and Fade 0.5 the mix is 2; an
    // S of 0.5 halves it to 1, which is band 1 and code 32.
    return static_cast<uint8>(16 * (Band + 1));
}

// Visits every ring tile outside the city, rows from Origin upward.
template <typename VisitType> void ForEachRingTile(const FCityMapExtensionRing& Ring, VisitType&& Visit)
{
    for (int32 Y = Ring.Origin; Y < Ring.Origin + Ring.Size; ++Y)
    {
        for (int32 X = Ring.Origin; X < Ring.Origin + Ring.Size; ++X)
        {
            if (!IsInCity(X, Y))
            {
                Visit(X, Y);
            }
        }
    }
}

// Reads a grid with neighbour offsets that may leave the ring square; a tile on the outer rim then
// sees the nearest rim tile, often itself. It keeps references, so the ring and the grid must
// outlive it.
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

// 1 where a water tile lies within Radius tiles (Chebyshev, coordinates clamped into the ring
// square). The window is a product of two clamped ranges, so it is taken one axis at a time.
std::vector<uint8> WaterWithin(const FCityMapExtensionRing& Ring, const std::vector<uint8>& WorkGrid, int32 Radius)
{
    // Works on grid positions 0..Size - 1, not on ring coordinates, and its result is read back
    // through Ring.TileIndex, so the layout X + Size * Y must stay the same in both.
    const int32 Size = Ring.Size;
    std::vector<uint8> Rows(WorkGrid.size());
    for (int32 Y = 0; Y < Size; ++Y)
    {
        for (int32 X = 0; X < Size; ++X)
        {
            uint8 Found = 0;
            for (int32 DX = -Radius; DX <= Radius && !Found; ++DX)
            {
                Found = IsWaterTileClass(WorkGrid[std::clamp(X + DX, 0, Size - 1) + Size * Y]) ? 1 : 0;
            }
            Rows[X + Size * Y] = Found;
        }
    }
    // The second pass looks for marked rows above and below. For Radius 2 that is at most 10 reads
    // per tile instead of 25, with the same answer.
    std::vector<uint8> Near(WorkGrid.size());
    for (int32 Y = 0; Y < Size; ++Y)
    {
        for (int32 X = 0; X < Size; ++X)
        {
            uint8 Found = 0;
            for (int32 DY = -Radius; DY <= Radius && !Found; ++DY)
            {
                Found = Rows[X + Size * std::clamp(Y + DY, 0, Size - 1)];
            }
            Near[X + Size * Y] = Found;
        }
    }
    return Near;
}

// Water near a ring land tile makes it shore; a little further off, low land becomes shore and
// higher land band 1. Only land codes are written, so what counts as water stays as it was.
void MarkShores(const FCityMapExtensionRing& Ring, std::vector<uint8>& WorkGrid)
{
    // Both masks are taken before any code changes. They also see the city's own tiles, so city
    // water turns the ring land beside it into shore.
    const std::vector<uint8> WaterBeside = WaterWithin(Ring, WorkGrid, 1);
    const std::vector<uint8> WaterNear = WaterWithin(Ring, WorkGrid, 2);
    ForEachRingTile(Ring,
                    [&](int32 X, int32 Y)
                    {
                        const int32 Index = Ring.TileIndex(X, Y);
                        uint8& Code = WorkGrid[Index];
                        if (IsWaterTileClass(Code))
                        {
                            return;
                        }
                        if (WaterBeside[Index])
                        {
                            Code = TileClassShore;
                        }
                        else if (WaterNear[Index])
                        {
                            Code = GetTileClassBand(Code) == 0 ? TileClassShore : TileClassBand1;
                        }
                    });
}

// Neighbouring bands may differ by one at most; land next to water is at most band 1.
void SmoothBands(const FCityMapExtensionRing& Ring, std::vector<uint8>& WorkGrid)
{
    struct FOffset
    {
        int32 DX;
        int32 DY;
    };
    // Each neighbour clamps what the one before left, so the order is part of the result.
    constexpr FOffset Neighbours[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int32 Iteration = 0; Iteration < 3; ++Iteration)
    {
        // Every tile of a pass reads this copy, so the visiting order has no effect and a change
        // travels one tile per pass. City tiles are read as neighbours but keep their codes.
        const std::vector<uint8> Previous = WorkGrid;
        const FWorkGridView View(Ring, Previous);
        ForEachRingTile(Ring,
                        [&](int32 X, int32 Y)
                        {
                            const uint8 Code = Previous[Ring.TileIndex(X, Y)];
                            if (IsWaterTileClass(Code))
                            {
                                return;
                            }
                            int32 Band = GetTileClassBand(Code);
                            for (const FOffset& Offset : Neighbours)
                            {
                                const uint8 Neighbour = View.At(X + Offset.DX, Y + Offset.DY);
                                if (IsWaterTileClass(Neighbour))
                                {
                                    Band = std::min(Band, 1);
                                }
                                else
                                {
                                    const int32 NeighbourBand = GetTileClassBand(Neighbour);
                                    // Band 5 with neighbours 1, 4, 2, 3 in table order goes 2, 3,
                                    // 3, 3 and ends as band 3, code 64. When neighbours disagree
                                    // the later one wins, so a pass narrows steps without
                                    // promising to remove them all.
                                    Band = std::clamp(Band, NeighbourBand - 1, NeighbourBand + 1);
                                }
                            }
                            WorkGrid[Ring.TileIndex(X, Y)] = static_cast<uint8>(16 * (std::clamp(Band, 0, 5) + 1));
                        });
    }
}

// Section: corners outside the city.
float RingCornerHeight(const FCityRingEdges& Edges, FRingNoise& Noise, const FCityMapExtensionRing& Ring,
                       const std::vector<uint8>& WorkGrid, int32 X, int32 Y, float H)
{
    const int32 W = Ring.ExtensionTiles;
    // Corners run 0..128, one more than tiles, so the distance is taken from the last corner:
    // corner 129 is 1 away.
    const int32 D = std::max(OutsideDistance(X, LastCityCorner), OutsideDistance(Y, LastCityCorner));
    const FCityRingEdgeAccumulator Edge =
        SampleEdges(Edges, X, Y, LastCityCorner, CornerEdgeSeeds, Noise.CornerEdges, W, H);
    float Land = 0.5f;
    float EdgeBand = 2.0f;
    float EdgeHeight = Ring.WaterLevel;
    if (Edge.WeightSum > 0.0001f)
    {
        Land = Edge.LandWeight / Edge.WeightSum;
        EdgeBand = Edge.BandSum / Edge.WeightSum;
        EdgeHeight = Edge.HeightSum / Edge.WeightSum;
    }
    const float Fade = EdgeFade(D, W, Land);
    // W is at least 1 here because BuildMapExtensionRing returns early for a width of 0.
    const float Rel = std::clamp(static_cast<float>(D) / static_cast<float>(W), 0.0f, 1.0f);

    int32 WaterCount = 0;
    int32 LandCount = 0;
    int32 BandTotal = 0;
    // The four tiles that meet at corner (X, Y). On the outer rim some of them do not exist, and
    // Contains keeps the arrays from being read outside their bounds.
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
                BandTotal += GetTileClassBand(WorkGrid[Index]);
            }
        }
    }

    const float FX = static_cast<float>(X);
    const float FY = static_cast<float>(Y);
    // Only a corner with no land around it takes the water height; a single land tile makes it a
    // shore corner, handled below.
    if (WaterCount > 0 && LandCount == 0)
    {
        const float Ripple = Noise.Ripple.Sum(FX, FY);
        const float WaterHeight = Ring.WaterLevel + H * (Ripple - 0.025f);
        return WaterHeight + Fade * (EdgeHeight - WaterHeight);
    }

    // The average band of the land tiles at this corner; the edge's band stands in when none was
    // counted, which also avoids a division by zero.
    const float L = LandCount > 0 ? static_cast<float>(BandTotal) / static_cast<float>(LandCount) : EdgeBand;
    const float Q = Noise.CornerRelief.Sum(FX, FY) - 0.28f - 0.78f;
    // The first term is SmoothCurve(Rel) multiplied out, so relief grows smoothly from 45 percent
    // beside the city to its full size at the outer rim. With H = 200 and L = 2 it goes from 90 to
    // 200 cm.
    const float Amplitude =
        Rel * Rel * (H * (0.231f * L + 1.188f) - Rel * H * (0.154f * L + 0.792f)) + H * (0.063f * L + 0.324f);
    const float Ridge = Noise.Ridge.Sum(FX, FY);
    // The base height rises with the band: for H = 200 and L = 2 it is 232 cm above the water
    // level. Ridges add height only where their noise passes 0.55.
    float LandHeight = Q * Amplitude + H * (0.34f * L + 0.48f) + Ring.WaterLevel +
                       H * std::max(Ridge - 0.55f, 0.0f) * (0.15f * L + 0.65f);
    if (WaterCount > 0)
    {
        // Land beside water stays a little above it, as a shore.
        const float Lowest = Ring.WaterLevel + 0.35f * H;
        // For H = 200 and L = 1 this keeps the corner between 70 and 276 cm above the water level,
        // before the blend with the city edge.
        LandHeight = std::clamp(LandHeight, Lowest, Lowest + H * (0.18f * L + 0.85f));
    }
    // Comes last so that the edge height also pulls on shore corners; close to the city Fade is
    // near 1 and the ground meets the city's level without a cliff.
    return LandHeight + Fade * (EdgeHeight - LandHeight);
}
} // namespace

const FCityRingEdges::FEdgeTile& FCityRingEdges::At(ECityRingEdgeSide Side, int32 P) const
{
    // Positions beyond either end of the edge repeat its end tile, the same values FromCity stores
    // in the padding.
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
            // The padding repeats the end tiles, which lets a whole run of taps be read without
            // clamping each one.
            const int32 P = std::clamp(Position - Padding, 0, LastCityTile);
            // Indexed by side in the order of ECityRingEdgeSide: for P = 5 the tiles are 5, 16261,
            // 640 and 767. Reordering the enum would mix up the edges.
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
                          int32 RingWidth, float HeightScale, uint32 Seed, FCityRingEdgeAccumulator& Accumulator,
                          FCityNoiseTable* JitterNoise)
{
    const float FDistance = static_cast<float>(Distance);
    const float FAlong = static_cast<float>(Along);
    const float T = std::clamp(FDistance / static_cast<float>(RingWidth), 0.0f, 1.0f);
    // The sideways wander is limited to 0.55 tiles per tile of distance and to a fifth of the ring
    // width. For W = 96 the cap of 19.2 is reached about 35 tiles out.
    const float Amplitude = std::min(0.55f * FDistance, 0.2f * static_cast<float>(RingWidth));
    const float NoiseX = 0.37f * FDistance + 0.29f * FAlong;
    const float NoiseY = 0.11f * FAlong - 0.23f * FDistance;
    const float Noise = JitterNoise ? JitterNoise->Sum(NoiseX, NoiseY) : CityLayeredNoise(NoiseX, NoiseY, Seed);
    // Noise 0.5 means no shift. For W = 96 and Distance = 48 the curve is 0.5, so a noise of 1
    // moves the centre 9.6 tiles along the edge; beside the city the shift is close to zero, so
    // tiles continue what they touch.
    const int32 Centre = FMath::RoundToInt(FAlong + (2.0f * Noise - 1.0f) * Amplitude * SmoothCurve(T));

    // Tap i weighs (7 - |i|) / (Distance + 1)^2.
    const float Divisor = (FDistance + 1.0f) * (FDistance + 1.0f);
    // The 13 weights add up to 49 / Divisor. The divisor cancels out for a single side and matters
    // only when two sides share the accumulator.
    const float W1 = 1.0f / Divisor;
    const float W2 = 2.0f / Divisor;
    const float W3 = 3.0f / Divisor;
    const float W4 = 4.0f / Divisor;
    const float W5 = 5.0f / Divisor;
    const float W6 = 6.0f / Divisor;
    const float W7 = 7.0f / Divisor;
    const float Weights[13] = {W1, W2, W3, W4, W5, W6, W7, W6, W5, W4, W3, W2, W1};

    // Summed in locals (the same additions in the same order) so they can stay in registers. Water
    // adds nothing to the land weight, and adding zero leaves a sum as it is.
    FCityRingEdgeAccumulator Sum = Accumulator;
    auto AddTap = [&Sum, HeightScale](const FCityRingEdges::FEdgeTile& Tile, float Weight)
    {
        Sum.LandWeight += Tile.LandShare * Weight;
        Sum.BandSum += Tile.Band * Weight;
        Sum.HeightSum += Weight * (Tile.SurfaceLevel * HeightScale);
        Sum.WeightSum += Weight;
    };
    const int32 FirstTap = Centre - 6;
    // True when all 13 taps lie within the padded line and can be read straight from memory.
    // Otherwise At clamps each tap, with the same values where both apply.
    if (FirstTap >= -FCityRingEdges::Padding && FirstTap + 12 < CityTilesPerSide + FCityRingEdges::Padding)
    {
        const FCityRingEdges::FEdgeTile* Taps =
            Edges.Lines[static_cast<int32>(Side)].data() + FCityRingEdges::Padding + FirstTap;
        for (int32 Tap = 0; Tap < 13; ++Tap)
        {
            AddTap(Taps[Tap], Weights[Tap]);
        }
    }
    else
    {
        for (int32 Tap = 0; Tap < 13; ++Tap)
        {
            AddTap(Edges.At(Side, FirstTap + Tap), Weights[Tap]);
        }
    }
    Accumulator = Sum;
}

void ApplyRingTileClassNeighbourMask(FCityMapExtensionRing& Ring, const std::vector<uint8>& WorkGrid, uint8 Base)
{
    struct FNeighbour
    {
        int32 DX;
        int32 DY;
        uint8 Bit;
    };
    // The bits run 1, 2, 4, 8 for -Y, +X, +Y, -X. A tile of base 32 that matches its -Y and +X
    // neighbours becomes 32 + 1 + 2 = 35.
    constexpr FNeighbour Neighbours[] = {{0, -1, 1}, {0, 1, 4}, {1, 0, 2}, {-1, 0, 8}};
    const FWorkGridView View(Ring, WorkGrid);
    ForEachRingTile(Ring,
                    [&](int32 X, int32 Y)
                    {
                        const int32 Index = Ring.TileIndex(X, Y);
                        // Compares the work grid, not Ring.Classes, because there masks already
                        // added would hide the base codes.
                        if (WorkGrid[Index] != Base)
                        {
                            return;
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
                    });
}

FCityMapExtensionRing BuildMapExtensionRing(std::span<const FCityTile> Tiles, std::span<const int16> CornerHeights,
                                            std::span<const uint8> ClassMap, int32 ExtensionTiles, float HeightScale)
{
    FCityMapExtensionRing Ring;
    // A negative width becomes 0, which like wrongly sized input returns the default ring; callers
    // must expect that.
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
    // A width of 96 gives 320 tiles per side, from -96 to 223, and 321 corners per side.
    Ring.Size = 2 * W + CityTilesPerSide;
    const std::size_t TileCount = static_cast<std::size_t>(Ring.Size) * static_cast<std::size_t>(Ring.Size);
    Ring.Classes.assign(TileCount, 0);
    Ring.WaterFlags.assign(TileCount, 0);
    Ring.CornerHeights.assign(static_cast<std::size_t>(Ring.Size + 1) * static_cast<std::size_t>(Ring.Size + 1), 0.0f);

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
            // Either sign of water counts towards the mean level, while WaterFlags above follows
            // the class alone.
            if (Tiles[CityIndex].bWater || IsWaterTileClass(Base))
            {
                WaterHeightSum += static_cast<float>(GetCityTileSurfaceLevel(Tiles[CityIndex])) * H;
                ++WaterTileCount;
            }
        }
    }
    // Without any water the lowest city corner serves as the level: 64 height units at H = 200
    // make 400 cm.
    Ring.WaterLevel = WaterTileCount > 0 ? static_cast<float>(WaterHeightSum / WaterTileCount)
                                         : static_cast<float>(LowestCorner) * H / CityHeightUnitsPerLevel;

    const FCityRingEdges Edges = FCityRingEdges::FromCity(Tiles, ClassMap);
    FRingNoise Noise;
    // The city part of the work grid must be filled by now, since the two steps after this look
    // across the city edge.
    ForEachRingTile(Ring, [&](int32 X, int32 Y)
                    { WorkGrid[Ring.TileIndex(X, Y)] = DecideRingTile(Edges, Noise, X, Y, W, H); });
    MarkShores(Ring, WorkGrid);
    SmoothBands(Ring, WorkGrid);

    const FWorkGridView View(Ring, WorkGrid);
    ForEachRingTile(Ring,
                    [&](int32 X, int32 Y)
                    {
                        const int32 Index = Ring.TileIndex(X, Y);
                        const uint8 Code = WorkGrid[Index];
                        Ring.Classes[Index] = Code;
                        Ring.WaterFlags[Index] = IsWaterTileClass(Code) ? 1 : 0;
                    });
    ForEachRingTile(Ring,
                    [&](int32 X, int32 Y)
                    {
                        const int32 Index = Ring.TileIndex(X, Y);
                        if (!IsWaterTileClass(WorkGrid[Index]))
                        {
                            return;
                        }
                        // Looks at all eight neighbours, diagonals included, and at the work grid,
                        // so codes already written to Ring.Classes do not affect later tiles.
                        bool bBesideLand = false;
                        for (int32 DY = -1; DY <= 1 && !bBesideLand; ++DY)
                        {
                            for (int32 DX = -1; DX <= 1; ++DX)
                            {
                                if ((DX != 0 || DY != 0) && !IsWaterTileClass(View.At(X + DX, Y + DY)))
                                {
                                    bBesideLand = true;
                                    break;
                                }
                            }
                        }
                        Ring.Classes[Index] = bBesideLand ? TileClassCoastalWater : TileClassOpenWater;
                    });
    for (const uint8 Base : TileClassMaskBases)
    {
        ApplyRingTileClassNeighbourMask(Ring, WorkGrid, Base);
    }
    // Runs last on the classes, because it picks from the finished code and the mask pass would
    // overwrite its choice.
    ForEachRingTile(Ring,
                    [&](int32 X, int32 Y)
                    {
                        uint8& Code = Ring.Classes[Ring.TileIndex(X, Y)];
                        Code = PickTileClassVariant(Code, X, Y);
                    });

    for (int32 Y = Ring.Origin; Y <= Ring.Origin + Ring.Size; ++Y)
    {
        for (int32 X = Ring.Origin; X <= Ring.Origin + Ring.Size; ++X)
        {
            float& Height = Ring.CornerHeights[Ring.CornerIndex(X, Y)];
            // Corners on the city's border count as city and keep its exact heights, so the ring
            // joins the city without a gap.
            if (X >= 0 && X <= LastCityCorner && Y >= 0 && Y <= LastCityCorner)
            {
                Height = static_cast<float>(CornerHeights[CityCornerIndex(X, Y)]) * H / CityHeightUnitsPerLevel;
            }
            else
            {
                // Needs the final water flags and bands of the tiles around the corner, hence
                // after all the tile passes.
                Height = RingCornerHeight(Edges, Noise, Ring, WorkGrid, X, Y, H);
            }
        }
    }
    return Ring;
}
