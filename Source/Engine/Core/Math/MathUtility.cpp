/*
 * Implements the FMath functions that need the shared random state or the complete vector and
 * rotator types. The random functions build on Rand, which advances one atomic state, so all
 * callers draw from a single sequence and reseeding affects them all. The interpolation functions
 * keep no state: the caller passes the current value with the elapsed time and feeds the result
 * back in on the next step. Range mapping turns a value into a fraction of one range and applies
 * that fraction to another.
 */
#include "Core/Math/MathUtility.h"

#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"

#include <atomic>

namespace
{
// The classic C runtime generator: 15-bit results from the high word of a 32-bit LCG.
std::atomic<uint32> GRandState{1};
} // namespace

int32 FMath::Rand()
{
    uint32 State = GRandState.load(std::memory_order_relaxed);
    uint32 Next = 0;
    do
    {
        // A failed exchange reloads State, so Next must be recomputed inside the loop; two threads
        // therefore never consume the same step. From state 1, Next is 2745024, whose high word
        // gives 41.
        Next = State * 214013u + 2531011u;
    } while (!GRandState.compare_exchange_weak(State, Next, std::memory_order_relaxed));
    return static_cast<int32>((Next >> 16) & 0x7FFFu);
}

void FMath::RandInit(int32 Seed)
{
    GRandState.store(static_cast<uint32>(Seed), std::memory_order_relaxed);
}

float FMath::FRand()
{
    return static_cast<float>(Rand()) / 32768.0f;
}

int32 FMath::RandHelper(int32 A)
{
    // With A = 6 the largest fraction, 32767/32768, gives about 5.9998, which truncates to 5.
    return (A > 0) ? Min(TruncToInt(FRand() * static_cast<float>(A)), A - 1) : 0;
}

int64 FMath::RandHelper64(int64 A)
{
    return (A > 0) ? Min(TruncToInt64(static_cast<double>(FRand()) * static_cast<double>(A)), A - 1) : 0;
}

int32 FMath::RandRange(int32 InMin, int32 InMax)
{
    // Widened before subtracting: -2000000000 to 2000000000 spans 4000000001 values, too many for
    // int32.
    const int64 Range = int64(InMax) - int64(InMin) + 1;
    if (Range <= MAX_int32)
    {
        return InMin + RandHelper(static_cast<int32>(Range));
    }
    return static_cast<int32>(InMin + RandHelper64(Range));
}

int64 FMath::RandRange(int64 InMin, int64 InMax)
{
    // Unsigned arithmetic wraps instead of overflowing. The full int64 span has 2^64 values, which
    // wraps to 0, hence the test for zero below.
    const uint64 Range = uint64(InMax) - uint64(InMin) + 1;
    if (Range == 0 || Range > uint64(MAX_int64))
    {
        // The full or nearly full 64-bit range: a fraction cannot reach every value anyway.
        return static_cast<int64>(uint64(InMin) + uint64(RandHelper64(MAX_int64)));
    }
    return static_cast<int64>(uint64(InMin) + uint64(RandHelper64(static_cast<int64>(Range))));
}

FVector FMath::VRand()
{
    FVector Result;
    double LengthSquared = 0.0;
    // Points drawn in the cube are kept only inside the unit ball, so directions are uniform.
    do
    {
        Result.X = FRand() * 2.0f - 1.0f;
        Result.Y = FRand() * 2.0f - 1.0f;
        Result.Z = FRand() * 2.0f - 1.0f;
        // About half of the cube lies inside the ball, so roughly two tries are expected. Points
        // very near the centre are rejected too, because the scaling below divides by their
        // length.
        LengthSquared = Result.SizeSquared();
    } while (LengthSquared > 1.0 || LengthSquared < KINDA_SMALL_NUMBER);
    return Result * (1.0 / std::sqrt(LengthSquared));
}

double FMath::ClampAngle(double AngleDegrees, double MinAngleDegrees, double MaxAngleDegrees)
{
    // The arc is handled as a centre and a half width, so it may cross 180. For limits 170 and
    // -170 the half width is 10 and the centre 180; an angle of 150 lies 30 below the centre and
    // returns 170.
    const double MaxDelta = FRotator::ClampAxis(MaxAngleDegrees - MinAngleDegrees) * 0.5;
    const double RangeCenter = FRotator::ClampAxis(MinAngleDegrees + MaxDelta);
    const double DeltaFromCenter = FRotator::NormalizeAxis(AngleDegrees - RangeCenter);
    if (DeltaFromCenter > MaxDelta)
    {
        return FRotator::NormalizeAxis(RangeCenter + MaxDelta);
    }
    if (DeltaFromCenter < -MaxDelta)
    {
        return FRotator::NormalizeAxis(RangeCenter - MaxDelta);
    }
    return FRotator::NormalizeAxis(AngleDegrees);
}

FVector FMath::VInterpTo(const FVector& Current, const FVector& Target, double DeltaTime, double InterpSpeed)
{
    if (InterpSpeed <= 0.0)
    {
        return Target;
    }
    const FVector Dist = Target - Current;
    // The squared length is compared, so the snap happens within 0.01 units of the target.
    if (Dist.SizeSquared() < KINDA_SMALL_NUMBER)
    {
        return Target;
    }
    // The fraction is capped at 1 so that a long frame lands on the target instead of passing it.
    const FVector DeltaMove = Dist * Clamp(DeltaTime * InterpSpeed, 0.0, 1.0);
    return Current + DeltaMove;
}

FVector FMath::VInterpConstantTo(const FVector& Current, const FVector& Target, double DeltaTime, double InterpSpeed)
{
    const FVector Delta = Target - Current;
    const double DeltaSize = Delta.Size();
    const double MaxStep = InterpSpeed * DeltaTime;
    if (DeltaSize > MaxStep)
    {
        // A zero or negative step stays put, whereas VInterpTo jumps to the target for such a
        // speed. Past this test DeltaSize exceeds a positive MaxStep, so the division below cannot
        // be by zero.
        if (MaxStep > 0.0)
        {
            const FVector DeltaNormal = Delta / DeltaSize;
            return Current + DeltaNormal * MaxStep;
        }
        return Current;
    }
    return Target;
}

FVector2D FMath::Vector2DInterpTo(const FVector2D& Current, const FVector2D& Target, double DeltaTime,
                                  double InterpSpeed)
{
    if (InterpSpeed <= 0.0)
    {
        return Target;
    }
    const FVector2D Dist = Target - Current;
    if (Dist.SizeSquared() < KINDA_SMALL_NUMBER)
    {
        return Target;
    }
    return Current + Dist * Clamp(DeltaTime * InterpSpeed, 0.0, 1.0);
}

FRotator FMath::RInterpTo(const FRotator& Current, const FRotator& Target, double DeltaTime, double InterpSpeed)
{
    // No time passed: the value for this frame is already there.
    if (DeltaTime == 0.0 || Current == Target)
    {
        return Current;
    }
    if (InterpSpeed <= 0.0)
    {
        return Target;
    }
    const double DeltaInterpSpeed = InterpSpeed * DeltaTime;
    // Normalizing picks the short way: from yaw 170 to -170 the raw difference is -340, which
    // becomes +20.
    const FRotator Delta = (Target - Current).GetNormalized();
    if (Delta.IsNearlyZero())
    {
        return Target;
    }
    const FRotator DeltaMove = Delta * Clamp(DeltaInterpSpeed, 0.0, 1.0);
    return (Current + DeltaMove).GetNormalized();
}

FRotator FMath::RInterpConstantTo(const FRotator& Current, const FRotator& Target, double DeltaTime, double InterpSpeed)
{
    if (DeltaTime == 0.0 || Current == Target)
    {
        return Current;
    }
    if (InterpSpeed <= 0.0)
    {
        return Target;
    }
    const double DeltaInterpSpeed = InterpSpeed * DeltaTime;
    const FRotator DeltaMove = (Target - Current).GetNormalized();
    FRotator Result = Current;
    // Each axis is limited on its own, so an axis with less to turn arrives first. At speed 90 and
    // 0.1 seconds, each may turn at most 9 degrees.
    Result.Pitch += Clamp(DeltaMove.Pitch, -DeltaInterpSpeed, DeltaInterpSpeed);
    Result.Yaw += Clamp(DeltaMove.Yaw, -DeltaInterpSpeed, DeltaInterpSpeed);
    Result.Roll += Clamp(DeltaMove.Roll, -DeltaInterpSpeed, DeltaInterpSpeed);
    return Result.GetNormalized();
}

double FMath::GetRangePct(const FVector2D& Range, double Value)
{
    return GetRangePct(Range.X, Range.Y, Value);
}

double FMath::GetRangeValue(const FVector2D& Range, double Pct)
{
    return Lerp(Range.X, Range.Y, Pct);
}

double FMath::GetMappedRangeValueClamped(const FVector2D& InputRange, const FVector2D& OutputRange, double Value)
{
    // For input 0 to 10, output 100 to 200 and value 15, the fraction 1.5 is cut to 1 and gives
    // 200; the unclamped form gives 250.
    const double ClampedPct = Clamp(GetRangePct(InputRange, Value), 0.0, 1.0);
    return GetRangeValue(OutputRange, ClampedPct);
}

double FMath::GetMappedRangeValueUnclamped(const FVector2D& InputRange, const FVector2D& OutputRange, double Value)
{
    return GetRangeValue(OutputRange, GetRangePct(InputRange, Value));
}
