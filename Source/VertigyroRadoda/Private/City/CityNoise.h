#pragma once

#include "Core/CoreTypes.h"

#include <array>
#include <span>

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

// SumCityNoiseTerms for one table of up to eight terms, evaluated four terms at a time and keeping
// the lattice values of the cell each term last fell into: neighbouring ring cells mostly share
// them, so the hashing is mostly skipped. The result is the same as SumCityNoiseTerms, bit for bit.
class FCityNoiseTable
{
public:
    static constexpr int32 MaxTerms = 8;

    explicit FCityNoiseTable(std::span<const FCityNoiseTerm> Terms);

    float Sum(float X, float Y, float Start = 0.0f);

private:
    void FillCell(int32 Term, int32 CellX, int32 CellY);

    int32 TermCount = 0;
    alignas(16) float Frequency[MaxTerms] = {};
    alignas(16) float OffsetX[MaxTerms] = {};
    alignas(16) float OffsetY[MaxTerms] = {};
    float Weight[MaxTerms] = {};
    uint32 Seed[MaxTerms] = {};
    // The cached cell of each term; INT_MIN before the first evaluation.
    alignas(16) int32 CachedX[MaxTerms];
    alignas(16) int32 CachedY[MaxTerms];
    alignas(16) float V00[MaxTerms] = {};
    alignas(16) float V10[MaxTerms] = {};
    alignas(16) float V01[MaxTerms] = {};
    alignas(16) float V11[MaxTerms] = {};
};
