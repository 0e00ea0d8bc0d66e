#pragma once

#include "Core/CoreTypes.h"

#include <array>
#include <span>
#include <vector>

// The position hash and value noise behind the tile class variants and the extension ring. All
// integer arithmetic wraps at 32 bits; the noise is evaluated in single precision.

inline constexpr uint32 CityHashPrimeX = 0x8DA6B343u;
inline constexpr uint32 CityHashPrimeY = 0xD8163841u;

constexpr uint32 LowBias32(uint32 Value)
{
    Value ^= Value >> 16;
    Value *= 0x7FEB352Du;
    Value ^= Value >> 15;
    Value *= 0x846CA68Bu;
    Value ^= Value >> 16;
    return Value;
}

// Signed coordinates mixed by their wrapping products with the two primes.
constexpr uint32 HashCityPositionX(int32 X)
{
    return static_cast<uint32>(X) * CityHashPrimeX;
}
constexpr uint32 HashCityPositionY(int32 Y)
{
    return static_cast<uint32>(Y) * CityHashPrimeY;
}

// Smoothly interpolated lattice noise in 0..1.
float CityValueNoise(float X, float Y, uint32 Seed);

// Three octaves of CityValueNoise.
float CityLayeredNoise(float X, float Y, uint32 Seed);

// One term Weight * CityValueNoise(Frequency * x + OffsetX, Frequency * y + OffsetY, Seed).
struct FCityNoiseTerm
{
    float Frequency;
    float OffsetX;
    float OffsetY;
    uint32 Seed;
    float Weight;
};

// Start plus the terms at (X, Y), added in table order.
float SumCityNoiseTerms(std::span<const FCityNoiseTerm> Terms, float X, float Y, float Start = 0.0f);

// The terms of CityLayeredNoise for one seed, so that a table can stand for it.
std::array<FCityNoiseTerm, 3> MakeCityLayeredNoiseTerms(uint32 Seed);

// Four single-precision lanes (GCC vector extension); every lane does the scalar operations.
using FCityFloat4 = float __attribute__((vector_size(16)));

// SumCityNoiseTerms over rows of integer positions: x from FirstX for Count positions, at one
// integer y per call. A term's blend along x depends only on the lattice row that y falls in, so
// it is kept while y stays in that row; per position what remains is the blend along y and the
// weighted sum. Bit for bit the same as SumCityNoiseTerms at (float(x), float(y)).
class FCityNoiseRows
{
public:
    FCityNoiseRows(std::span<const FCityNoiseTerm> Terms, int32 FirstX, int32 Count);

    // Count rounded up to a multiple of four: the room Sum's Values need.
    int32 GetPaddedCount() const { return PaddedCount; }

    // Values[i] holds the start for x = FirstX + i and receives the sum; the padding lanes are
    // written too.
    void Sum(int32 Y, std::span<float> Values);

private:
    struct FTermRows
    {
        FCityNoiseTerm Term;
        // Lattice row whose blends Blend0 / Blend1 hold; none before the first call.
        int32 CachedRow = 0;
        bool bCached = false;
        int32 FirstCell = 0;
        std::vector<int32> CellOfX;
        std::vector<float> SmoothX;
        std::vector<float> Lattice0;
        std::vector<float> Lattice1;
        std::vector<float> Blend0;
        std::vector<float> Blend1;
    };

    void FillRows(FTermRows& Rows, int32 CellY);

    int32 PaddedCount = 0;
    std::vector<FTermRows> Terms;
};

// SumCityNoiseTerms for up to four terms at four points at once, for points within a window of
// coordinates known in advance (the edge jitter of the extension ring): the lattice values of the
// window are hashed once into a table. Points outside the window are hashed as they come, so the
// result is the same as SumCityNoiseTerms everywhere, bit for bit.
class FCityNoiseWindow
{
public:
    static constexpr int32 MaxTerms = 4;

    FCityNoiseWindow(std::span<const FCityNoiseTerm> Terms, float MinX, float MaxX, float MinY, float MaxY);

    // Per lane: the sum of the terms at (X, Y), from zero.
    FCityFloat4 Sum4(FCityFloat4 X, FCityFloat4 Y) const;

private:
    struct FTermLattice
    {
        FCityNoiseTerm Term;
        int32 FirstCellX = 0;
        int32 FirstCellY = 0;
        int32 LastCellX = 0;
        int32 LastCellY = 0;
        // Lattice values at (FirstCellX + i, FirstCellY + j), i up to LastCellX + 1, j up to
        // LastCellY + 1, at index i + Stride j.
        int32 Stride = 0;
        std::vector<float> Lattice;
    };

    int32 TermCount = 0;
    FTermLattice Terms[MaxTerms];
};
