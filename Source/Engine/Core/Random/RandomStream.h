#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

#include <string>

// A seeded pseudo-random stream. Each draw first advances the seed
// (Seed = Seed * 196314165 + 907633515, modulo 2^32) and then reads it. Draws are const, like
// reading a value, so a stream can be drawn from through a const reference.
struct FRandomStream
{
public:
    FRandomStream() = default;
    explicit FRandomStream(int32 InSeed) { Initialize(InSeed); }

    void Initialize(int32 InSeed)
    {
        InitialSeed = InSeed;
        Seed = static_cast<uint32>(InSeed);
    }
    // Back to the initial seed.
    void Reset() const { Seed = static_cast<uint32>(InitialSeed); }
    int32 GetInitialSeed() const { return InitialSeed; }
    int32 GetCurrentSeed() const { return static_cast<int32>(Seed); }
    // Reseeds from the process-wide generator.
    void GenerateNewSeed();

    // [0, 1): the top 23 bits of the new seed as the mantissa of a float in [1, 2), minus 1.
    float GetFraction() const;
    float FRand() const { return GetFraction(); }
    uint32 GetUnsignedInt() const
    {
        MutateSeed();
        return Seed;
    }
    // [0, A - 1]; 0 when A is not positive.
    int32 RandHelper(int32 A) const;
    // Both ends included.
    int32 RandRange(int32 Min, int32 Max) const;
    float RandRange(float Min, float Max) const { return FRandRange(Min, Max); }
    double RandRange(double Min, double Max) const { return FRandRange(Min, Max); }
    float FRandRange(float Min, float Max) const { return Min + (Max - Min) * FRand(); }
    double FRandRange(double Min, double Max) const { return Min + (Max - Min) * FRand(); }
    bool RandBool() const { return RandRange(0, 1) == 1; }
    // A uniformly distributed unit vector (rejection sampling in the unit ball).
    FVector GetUnitVector() const;
    FVector VRand() const { return GetUnitVector(); }

    // "FRandomStream(InitialSeed=%i, Seed=%u)"
    std::string ToString() const;

private:
    void MutateSeed() const { Seed = Seed * 196314165u + 907633515u; }

    int32 InitialSeed = 0;
    mutable uint32 Seed = 0;
};
