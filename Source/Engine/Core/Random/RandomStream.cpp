/*
 * Turns one evolving seed into fractions, bounded integers and unit vectors. The integer and
 * vector draws are built on GetFraction, which advances the seed once per call, so results depend
 * on how many draws came before and in what order.
 */
#include "Core/Random/RandomStream.h"

#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"

#include <bit>

void FRandomStream::GenerateNewSeed()
{
    Initialize(FMath::Rand());
}

float FRandomStream::GetFraction() const
{
    MutateSeed();
    // 0x3F800000 is 1.0f; the shift keeps sign and exponent untouched. Seed 0x80000000 gives
    // 0x3FC00000, or 1.5f, hence 0.5.
    const float Result = std::bit_cast<float>(0x3F800000u | (Seed >> 9));
    return Result - 1.0f;
}

int32 FRandomStream::RandHelper(int32 A) const
{
    // A non-positive A draws nothing, so the seed stays put.
    return (A > 0) ? FMath::Min(FMath::TruncToInt(GetFraction() * static_cast<float>(A)), A - 1) : 0;
}

int32 FRandomStream::RandRange(int32 Min, int32 Max) const
{
    // Widened first, as Max - Min can overflow int32. Reversed bounds such as (5, 3) give -1, and
    // the result is Min.
    const int64 Range = int64(Max) - int64(Min) + 1;
    // A range wider than int32 (only from extreme arguments) is drawn in double precision.
    if (Range > MAX_int32)
    {
        const int64 Offset = FMath::Min(FMath::TruncToInt64(double(GetFraction()) * double(Range)), Range - 1);
        return static_cast<int32>(Min + Offset);
    }
    return Min + RandHelper(static_cast<int32>(Range));
}

FVector FRandomStream::GetUnitVector() const
{
    FVector Result;
    double LengthSquared = 0.0;
    do
    {
        Result.X = GetFraction() * 2.0f - 1.0f;
        Result.Y = GetFraction() * 2.0f - 1.0f;
        Result.Z = GetFraction() * 2.0f - 1.0f;
        LengthSquared = Result.SizeSquared();
    } while (LengthSquared > 1.0 || LengthSquared < KINDA_SMALL_NUMBER);
    // The loop has rejected near-zero lengths, so this division is sound.
    return Result.GetUnsafeNormal();
}

std::string FRandomStream::ToString() const
{
    return Printf("FRandomStream(InitialSeed=%i, Seed=%u)", InitialSeed, Seed);
}
