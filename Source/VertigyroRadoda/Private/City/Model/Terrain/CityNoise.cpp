/*
 * Computes two-dimensional value noise: a hash gives every integer lattice corner a fixed number
 * from 0 to 1, and points between corners blend the four around them along a smooth curve.
 * Weighted terms, each with its own frequency, offset and seed, add up to layered noise. The sum
 * can be taken for single points, for whole rows along x, or for four free points at a time. The
 * row and window classes save work by keeping corner values that depend only on cell and seed,
 * while the arithmetic follows the same steps as the scalar functions.
 */
#include "City/Model/Terrain/CityNoise.h"

#include <algorithm>
#include <bit>

namespace
{
// 1 / 16777215 as the float with this bit pattern.
const float LatticeScale = std::bit_cast<float>(0x33800001u);

// Keeps the low 24 bits of the hash, which a float holds exactly, so 0 maps to 0.0 and 16777215 to
// 1.0. The result depends on nothing but corner and seed; neighbouring cells therefore agree on
// their shared corners, and stored values can stand in for fresh ones.
float LatticeValue(int32 I, int32 J, uint32 MixedSeed)
{
    return static_cast<float>(LowBias32(HashCityPositionY(J) ^ MixedSeed ^ HashCityPositionX(I)) & 0xFFFFFFu) *
           LatticeScale;
}

// The multiplication wraps modulo 2^32. As the factor is odd, different seeds stay different.
uint32 MixSeed(uint32 Seed)
{
    return Seed * 0xCB1AB31Fu;
}

// Maps 0 to 0 and 1 to 1 with zero slope at both ends, so the noise shows no crease where cells
// meet. For example, 0.25 becomes 0.0625 * 2.5 = 0.15625.
float SmoothCurve(float T)
{
    return T * T * (3.0f - 2.0f * T);
}

float Blend(float A, float B, float T)
{
    return A + (B - A) * T;
}

// floor() for the small coordinates the city uses, without a library call.
int32 FloorToInt32(float Value)
{
    // The cast cuts towards zero, which is one too high for negative fractions: -2.3 gives -2,
    // which is greater than -2.3, so the result is -3. The value must fit into an int32.
    const int32 Truncated = static_cast<int32>(Value);
    return static_cast<float>(Truncated) > Value ? Truncated - 1 : Truncated;
}

// Four lanes of the scalar steps above; every lane does the same single-precision operations.
using FFloat4 = FCityFloat4;
using FInt4 = int32 __attribute__((vector_size(16)));

FFloat4 Load4(const float* Values)
{
    FFloat4 Result;
    // Copying the bytes lets Values start at any float, without the 16-byte alignment a direct
    // vector access would expect.
    __builtin_memcpy(&Result, Values, sizeof(Result));
    return Result;
}

FFloat4 SmoothCurve4(FFloat4 T)
{
    return T * T * (3.0f - 2.0f * T);
}

FFloat4 Blend4(FFloat4 A, FFloat4 B, FFloat4 T)
{
    return A + (B - A) * T;
}

FInt4 FloorToInt4(FFloat4 Value)
{
    const FInt4 Truncated = __builtin_convertvector(Value, FInt4);
    // A true comparison is -1 in every bit, which takes one off.
    return Truncated + (__builtin_convertvector(Truncated, FFloat4) > Value);
}
} // namespace

// Blends along x on the cell's two lattice rows first, then between them along y. At X = 2.25 the
// cell is 2 and the x weight is SmoothCurve(0.25) = 0.15625.
float CityValueNoise(float X, float Y, uint32 Seed)
{
    const uint32 MixedSeed = MixSeed(Seed);
    const int32 IX = FloorToInt32(X);
    const int32 IY = FloorToInt32(Y);
    const float FX = SmoothCurve(X - static_cast<float>(IX));
    const float FY = SmoothCurve(Y - static_cast<float>(IY));
    const float Row0 = Blend(LatticeValue(IX, IY, MixedSeed), LatticeValue(IX + 1, IY, MixedSeed), FX);
    const float Row1 = Blend(LatticeValue(IX, IY + 1, MixedSeed), LatticeValue(IX + 1, IY + 1, MixedSeed), FX);
    return Blend(Row0, Row1, FY);
}

std::array<FCityNoiseTerm, 3> MakeCityLayeredNoiseTerms(uint32 Seed)
{
    // The weights 0.3, 0.58 and 0.12 add up to 1, which keeps the layered sum within about 0 to 1.
    // The strongest term has the lowest frequency, with cells about 18 units wide (1 / 0.055).
    return {{{0.145f, 37.0f, -19.0f, Seed ^ 0x6BF21C11u, 0.3f},
             {0.055f, 0.0f, 0.0f, Seed, 0.58f},
             {0.33f, -11.0f, 23.0f, Seed ^ 0x21F0AAADu, 0.12f}}};
}

float CityLayeredNoise(float X, float Y, uint32 Seed)
{
    return SumCityNoiseTerms(MakeCityLayeredNoiseTerms(Seed), X, Y);
}

float SumCityNoiseTerms(std::span<const FCityNoiseTerm> Terms, float X, float Y, float Start)
{
    float Sum = Start;
    for (const FCityNoiseTerm& Term : Terms)
    {
        Sum += Term.Weight *
               CityValueNoise(Term.Frequency * X + Term.OffsetX, Term.Frequency * Y + Term.OffsetY, Term.Seed);
    }
    return Sum;
}

FCityNoiseRows::FCityNoiseRows(std::span<const FCityNoiseTerm> InTerms, int32 FirstX, int32 Count)
{
    // Rounds up to whole groups of four, so 5 positions take 8 lanes; a Count of 0 or less leaves
    // no lanes.
    PaddedCount = (std::max(Count, 0) + 3) / 4 * 4;
    Terms.resize(InTerms.size());
    for (std::size_t Index = 0; Index < InTerms.size(); ++Index)
    {
        FTermRows& Rows = Terms[Index];
        Rows.Term = InTerms[Index];
        Rows.CellOfX.resize(PaddedCount);
        Rows.SmoothX.resize(PaddedCount);
        Rows.Blend0.resize(PaddedCount);
        Rows.Blend1.resize(PaddedCount);
        // The padding lanes repeat the last position, so they stay inside the hashed cells.
        for (int32 I = 0; I < PaddedCount; ++I)
        {
            const float PX =
                Rows.Term.Frequency * static_cast<float>(FirstX + std::min(I, Count - 1)) + Rows.Term.OffsetX;
            Rows.CellOfX[I] = FloorToInt32(PX);
            Rows.SmoothX[I] = SmoothCurve(PX - static_cast<float>(Rows.CellOfX[I]));
        }
        if (PaddedCount > 0)
        {
            const auto [Lowest, Highest] = std::minmax_element(Rows.CellOfX.begin(), Rows.CellOfX.end());
            Rows.FirstCell = *Lowest;
            // One entry per cell plus the right-hand corner of the last one: cells 3 to 5 need the
            // four corners 3 to 6.
            Rows.Lattice0.resize(*Highest - *Lowest + 2);
            Rows.Lattice1.resize(*Highest - *Lowest + 2);
        }
    }
}

// Does all the work that depends on x for one lattice row of cells: hashes each corner once, then
// blends along x for every position. Sum is left with just the blend along y.
void FCityNoiseRows::FillRows(FTermRows& Rows, int32 CellY)
{
    const uint32 MixedSeed = MixSeed(Rows.Term.Seed);
    for (std::size_t Cell = 0; Cell < Rows.Lattice0.size(); ++Cell)
    {
        const int32 CellX = Rows.FirstCell + static_cast<int32>(Cell);
        Rows.Lattice0[Cell] = LatticeValue(CellX, CellY, MixedSeed);
        Rows.Lattice1[Cell] = LatticeValue(CellX, CellY + 1, MixedSeed);
    }
    for (int32 I = 0; I < PaddedCount; ++I)
    {
        const int32 Cell = Rows.CellOfX[I] - Rows.FirstCell;
        Rows.Blend0[I] = Blend(Rows.Lattice0[Cell], Rows.Lattice0[Cell + 1], Rows.SmoothX[I]);
        Rows.Blend1[I] = Blend(Rows.Lattice1[Cell], Rows.Lattice1[Cell + 1], Rows.SmoothX[I]);
    }
    Rows.CachedRow = CellY;
    Rows.bCached = true;
}

// Adds the terms to what Values already holds, so the caller sets the starting values. Values
// needs room for the padded count, otherwise it stays unchanged; the padding lanes are written
// too.
void FCityNoiseRows::Sum(int32 Y, std::span<float> Values)
{
    if (static_cast<int32>(Values.size()) < PaddedCount)
    {
        return;
    }
    for (FTermRows& Rows : Terms)
    {
        const float PY = Rows.Term.Frequency * static_cast<float>(Y) + Rows.Term.OffsetY;
        const int32 CellY = FloorToInt32(PY);
        // Consecutive rows often share a lattice row. At frequency 0.055 and offset 0, Y = 0 to 18
        // all lie in cell 0, so one fill serves 19 calls.
        if (!Rows.bCached || Rows.CachedRow != CellY)
        {
            FillRows(Rows, CellY);
        }
        const float SmoothY = SmoothCurve(PY - static_cast<float>(CellY));
        const FFloat4 FY = {SmoothY, SmoothY, SmoothY, SmoothY};
        const float Weight = Rows.Term.Weight;
        for (int32 I = 0; I < PaddedCount; I += 4)
        {
            const FFloat4 Row0 = Load4(Rows.Blend0.data() + I);
            const FFloat4 Row1 = Load4(Rows.Blend1.data() + I);
            const FFloat4 Sum = Load4(Values.data() + I) + Weight * Blend4(Row0, Row1, FY);
            __builtin_memcpy(Values.data() + I, &Sum, sizeof(Sum));
        }
    }
}

// Hashes in advance the corners that points inside the window need. Terms past MaxTerms are left
// out of the sum.
FCityNoiseWindow::FCityNoiseWindow(std::span<const FCityNoiseTerm> InTerms, float MinX, float MaxX, float MinY,
                                   float MaxY)
{
    TermCount = static_cast<int32>(std::min<std::size_t>(InTerms.size(), MaxTerms));
    for (int32 Index = 0; Index < TermCount; ++Index)
    {
        FTermLattice& Lattice = Terms[Index];
        const FCityNoiseTerm& Term = InTerms[Index];
        Lattice.Term = Term;
        // The cell grows with the coordinate, so the window's corners bound it.
        Lattice.FirstCellX = FloorToInt32(Term.Frequency * MinX + Term.OffsetX);
        Lattice.LastCellX = FloorToInt32(Term.Frequency * MaxX + Term.OffsetX);
        Lattice.FirstCellY = FloorToInt32(Term.Frequency * MinY + Term.OffsetY);
        Lattice.LastCellY = FloorToInt32(Term.Frequency * MaxY + Term.OffsetY);
        if (Lattice.LastCellX < Lattice.FirstCellX || Lattice.LastCellY < Lattice.FirstCellY)
        {
            // An empty window: every point takes the hashing path.
            Lattice.LastCellX = Lattice.FirstCellX - 1;
            // With the last cell one below the first, every cell fails the range test in Sum4, so
            // the unfilled lattice is never read.
            Lattice.LastCellY = Lattice.FirstCellY - 1;
            continue;
        }
        // The range includes both end cells and needs one more corner: cells 4 to 6 give a stride
        // of 4.
        Lattice.Stride = Lattice.LastCellX - Lattice.FirstCellX + 2;
        const int32 Rows = Lattice.LastCellY - Lattice.FirstCellY + 2;
        Lattice.Lattice.resize(static_cast<std::size_t>(Lattice.Stride) * static_cast<std::size_t>(Rows));
        const uint32 MixedSeed = MixSeed(Term.Seed);
        for (int32 J = 0; J < Rows; ++J)
        {
            for (int32 I = 0; I < Lattice.Stride; ++I)
            {
                Lattice.Lattice[I + Lattice.Stride * J] =
                    LatticeValue(Lattice.FirstCellX + I, Lattice.FirstCellY + J, MixedSeed);
            }
        }
    }
}

// Unlike the row sum, this starts from zero. The window affects speed, not the result, because its
// lattice holds the same values the hashing path computes.
FCityFloat4 FCityNoiseWindow::Sum4(FCityFloat4 X, FCityFloat4 Y) const
{
    FFloat4 Result = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int32 Index = 0; Index < TermCount; ++Index)
    {
        const FTermLattice& Lattice = Terms[Index];
        const FCityNoiseTerm& Term = Lattice.Term;
        const FFloat4 PX = Term.Frequency * X + Term.OffsetX;
        const FFloat4 PY = Term.Frequency * Y + Term.OffsetY;
        const FInt4 IX = FloorToInt4(PX);
        const FInt4 IY = FloorToInt4(PY);
        const FInt4 Outside =
            (IX < Lattice.FirstCellX) | (IX > Lattice.LastCellX) | (IY < Lattice.FirstCellY) | (IY > Lattice.LastCellY);
        FFloat4 V00;
        FFloat4 V10;
        FFloat4 V01;
        FFloat4 V11;
        // A single lane outside the window sends all four through hashing for this term; the next
        // term is tested afresh.
        if ((Outside[0] | Outside[1] | Outside[2] | Outside[3]) == 0)
        {
            const FInt4 Offset = (IX - Lattice.FirstCellX) + Lattice.Stride * (IY - Lattice.FirstCellY);
            for (int32 Lane = 0; Lane < 4; ++Lane)
            {
                const float* Cell = Lattice.Lattice.data() + Offset[Lane];
                V00[Lane] = Cell[0];
                V10[Lane] = Cell[1];
                V01[Lane] = Cell[Lattice.Stride];
                V11[Lane] = Cell[Lattice.Stride + 1];
            }
        }
        else
        {
            const uint32 MixedSeed = MixSeed(Term.Seed);
            for (int32 Lane = 0; Lane < 4; ++Lane)
            {
                V00[Lane] = LatticeValue(IX[Lane], IY[Lane], MixedSeed);
                V10[Lane] = LatticeValue(IX[Lane] + 1, IY[Lane], MixedSeed);
                V01[Lane] = LatticeValue(IX[Lane], IY[Lane] + 1, MixedSeed);
                V11[Lane] = LatticeValue(IX[Lane] + 1, IY[Lane] + 1, MixedSeed);
            }
        }
        const FFloat4 FX = SmoothCurve4(PX - __builtin_convertvector(IX, FFloat4));
        const FFloat4 FY = SmoothCurve4(PY - __builtin_convertvector(IY, FFloat4));
        Result += Term.Weight * Blend4(Blend4(V00, V10, FX), Blend4(V01, V11, FX), FY);
    }
    return Result;
}
