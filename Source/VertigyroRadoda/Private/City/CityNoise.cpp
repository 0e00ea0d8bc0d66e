/*
 * Computes seeded 2D value noise: each lattice point hashes to a fixed value, and a position
 * blends the four values around it. Weighted terms are summed either by a plain scalar loop or by
 * a table working four lanes at a time. The table keeps each term's last cell with its four corner
 * values and rehashes only when the position leaves that cell. Both paths must do the same float
 * operations in the same order, or their results stop matching bit for bit.
 */
#include "City/CityNoise.h"

#include <bit>
#include <climits>

namespace
{
// 1 / 16777215 as the float with this bit pattern.
const float LatticeScale = std::bit_cast<float>(0x33800001u);

// The low 24 bits convert to float exactly, and the largest, 0xFFFFFF, times the scale rounds to
// exactly 1.0, so the result stays in 0..1.
float LatticeValue(int32 I, int32 J, uint32 MixedSeed)
{
    return static_cast<float>(LowBias32(HashCityPositionY(J) ^ MixedSeed ^ HashCityPositionX(I)) & 0xFFFFFFu) *
           LatticeScale;
}

uint32 MixSeed(uint32 Seed)
{
    // The factor is odd, so different seeds stay different after wrapping.
    return Seed * 0xCB1AB31Fu;
}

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
    // The cast drops the fraction towards zero: -1.25 gives -1, which lies above the value and
    // becomes -2, while -2.0 stays -2. Value must fit an int32.
    const int32 Truncated = static_cast<int32>(Value);
    return static_cast<float>(Truncated) > Value ? Truncated - 1 : Truncated;
}

// Four lanes of the scalar steps above; every lane does the same single-precision operations.
using FFloat4 = float __attribute__((vector_size(16)));
using FInt4 = int32 __attribute__((vector_size(16)));

FFloat4 Load4(const float* Values)
{
    FFloat4 Result;
    __builtin_memcpy(&Result, Values, sizeof(Result));
    return Result;
}

FInt4 Load4(const int32* Values)
{
    FInt4 Result;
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

float CityValueNoise(float X, float Y, uint32 Seed)
{
    const uint32 MixedSeed = MixSeed(Seed);
    const int32 IX = FloorToInt32(X);
    const int32 IY = FloorToInt32(Y);
    // At X = 2.25 the cell is 2 and the fraction 0.25, which the curve turns into 0.0625 * 2.5 =
    // 0.15625.
    const float FX = SmoothCurve(X - static_cast<float>(IX));
    const float FY = SmoothCurve(Y - static_cast<float>(IY));
    const float Row0 = Blend(LatticeValue(IX, IY, MixedSeed), LatticeValue(IX + 1, IY, MixedSeed), FX);
    const float Row1 = Blend(LatticeValue(IX, IY + 1, MixedSeed), LatticeValue(IX + 1, IY + 1, MixedSeed), FX);
    return Blend(Row0, Row1, FY);
}

std::array<FCityNoiseTerm, 3> MakeCityLayeredNoiseTerms(uint32 Seed)
{
    // The weights add up to 1, which keeps the sum within 0..1 up to rounding.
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

FCityNoiseTable::FCityNoiseTable(std::span<const FCityNoiseTerm> Terms)
{
    // Terms past the eighth are dropped.
    TermCount = static_cast<int32>(std::min<std::size_t>(Terms.size(), MaxTerms));
    // Unused lanes evaluate at (0, 0) and are given that cell, so they never ask for a refill.
    for (int32 Term = 0; Term < MaxTerms; ++Term)
    {
        CachedX[Term] = Term < TermCount ? INT_MIN : 0;
        CachedY[Term] = Term < TermCount ? INT_MIN : 0;
    }
    for (int32 Term = 0; Term < TermCount; ++Term)
    {
        Frequency[Term] = Terms[Term].Frequency;
        OffsetX[Term] = Terms[Term].OffsetX;
        OffsetY[Term] = Terms[Term].OffsetY;
        Weight[Term] = Terms[Term].Weight;
        Seed[Term] = Terms[Term].Seed;
    }
}

void FCityNoiseTable::FillCell(int32 Term, int32 CellX, int32 CellY)
{
    const uint32 MixedSeed = MixSeed(Seed[Term]);
    CachedX[Term] = CellX;
    CachedY[Term] = CellY;
    V00[Term] = LatticeValue(CellX, CellY, MixedSeed);
    V10[Term] = LatticeValue(CellX + 1, CellY, MixedSeed);
    V01[Term] = LatticeValue(CellX, CellY + 1, MixedSeed);
    V11[Term] = LatticeValue(CellX + 1, CellY + 1, MixedSeed);
}

// Writes the cached cells as it goes, so one table must not be summed from two threads at once.
float FCityNoiseTable::Sum(float X, float Y, float Start)
{
    alignas(16) float Values[MaxTerms];
    // Five terms take two rounds; the three spare lanes are computed but left out of the final
    // sum.
    for (int32 First = 0; First < TermCount; First += 4)
    {
        const FFloat4 PX = Load4(Frequency + First) * X + Load4(OffsetX + First);
        const FFloat4 PY = Load4(Frequency + First) * Y + Load4(OffsetY + First);
        const FInt4 IX = FloorToInt4(PX);
        const FInt4 IY = FloorToInt4(PY);
        const FInt4 Moved = (IX != Load4(CachedX + First)) | (IY != Load4(CachedY + First));
        if ((Moved[0] | Moved[1] | Moved[2] | Moved[3]) != 0)
        {
            // Has to run before the corner loads below, which would otherwise blend values of the
            // old cell.
            for (int32 Lane = 0; Lane < 4; ++Lane)
            {
                if (Moved[Lane])
                {
                    FillCell(First + Lane, IX[Lane], IY[Lane]);
                }
            }
        }
        const FFloat4 FX = SmoothCurve4(PX - __builtin_convertvector(IX, FFloat4));
        const FFloat4 FY = SmoothCurve4(PY - __builtin_convertvector(IY, FFloat4));
        const FFloat4 Row0 = Blend4(Load4(V00 + First), Load4(V10 + First), FX);
        const FFloat4 Row1 = Blend4(Load4(V01 + First), Load4(V11 + First), FX);
        const FFloat4 Value = Blend4(Row0, Row1, FY);
        __builtin_memcpy(Values + First, &Value, sizeof(Value));
    }
    float Result = Start;
    // Added one by one in term order rather than across lanes, because float addition depends on
    // its order.
    for (int32 Term = 0; Term < TermCount; ++Term)
    {
        Result += Weight[Term] * Values[Term];
    }
    return Result;
}
