/*
 * Converts between volumes, gains, distances and pitches with functions that share no state.
 * Volume sums and products are formed in 64 bits and narrowed by one saturating helper, while both
 * distance-to-volume functions use one rounding and halving rule. The audibility test takes the
 * distance that the octagonal measure yields.
 */
#include "Audio/VertigyroSoundRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float VolumePerDecade = 2000.0f;
constexpr float OriginalUnitsToVolumeSteps = 4.166667f;
constexpr float CentimetresToVolumeSteps = 0.6666667f;
// 65536 / 6.25: centimetres to 16.16 original units.
constexpr double CentimetresToFixedUnits = 10485.76;
constexpr int64 MinFrequencyHz = 100;
constexpr int64 MaxFrequencyHz = 100000;
constexpr float MinPitch = 0.4f;
constexpr float MaxPitch = 2.0f;

int32 SaturateToInt32(int64 Value)
{
    return static_cast<int32>(
        std::clamp<int64>(Value, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}

// Nearest, ties to even (the default rounding mode), saturated; NaN counts as 0.
int32 RoundToInt32Saturating(float Value)
{
    if (std::isnan(Value))
    {
        return 0;
    }
    const float Rounded = std::nearbyint(Value);
    // This is 2^31, since a float cannot hold 2147483647. Casting it would be undefined, hence
    // ">="; -2^31 itself fits, so the lower test is strict.
    if (Rounded >= 2147483648.0f)
    {
        return std::numeric_limits<int32>::max();
    }
    if (Rounded < -2147483648.0f)
    {
        return std::numeric_limits<int32>::min();
    }
    return static_cast<int32>(Rounded);
}

int32 VolumeFromSteps(float Steps)
{
    // For 6000 cm the steps are 4000: 3999.5 rounds to 4000, halves to 2000 and leaves 8000.
    return FullSoundVolume - (RoundToInt32Saturating(Steps - 0.5f) >> 1);
}

int64 AxisFixedDistance(double DeltaCm)
{
    const double Fixed = std::trunc(DeltaCm * CentimetresToFixedUnits);
    // NaN is sorted out first because clamp would pass it on to the cast. The lower limit's
    // magnitude, 2147483648, needs the 64-bit result.
    const double Clamped = std::isnan(Fixed) ? 0.0 : std::clamp(Fixed, -2147483648.0, 2147483647.0);
    return std::abs(static_cast<int64>(Clamped));
}
} // namespace

float VolumeToGain(int32 Volume)
{
    if (Volume <= 0)
    {
        return 0.0f;
    }
    // Never positive, so the gain stays at or below 1: volume 8000 gives -2000, an exponent of -1
    // and a gain of 0.1.
    const float Decibels100 = static_cast<float>(std::min(Volume, FullSoundVolume) - FullSoundVolume);
    return std::pow(10.0f, Decibels100 / VolumePerDecade);
}

int32 ScaleVolumeByMaster(int32 Volume, int32 MasterVolume)
{
    return SaturateToInt32(static_cast<int64>(Volume) * MasterVolume / FullSoundVolume);
}

int32 SaturatingAddVolume(int64 A, int64 B)
{
    return SaturateToInt32(A + B);
}

int32 DistanceToSoundVolume(float DistanceOriginalUnits)
{
    return VolumeFromSteps(DistanceOriginalUnits * OriginalUnitsToVolumeSteps);
}

int32 DistanceCmToSoundVolume(double DistanceCm)
{
    return VolumeFromSteps(static_cast<float>(DistanceCm) * CentimetresToVolumeSteps);
}

int64 OctagonalSoundDistance(const FVector& SoundLocation, const FVector& ListenerLocation)
{
    const int64 X = AxisFixedDistance(SoundLocation.X - ListenerLocation.X);
    const int64 Y = AxisFixedDistance(SoundLocation.Y - ListenerLocation.Y);
    const int64 W = AxisFixedDistance(SoundLocation.Z - ListenerLocation.Z);
    const int64 U = std::max(X, Y);
    const int64 V = std::min(X, Y);
    // Axis distances 400, 200 and 100 give 400 + (300 >> 2) = 475, whichever axis is the largest.
    return U < W ? W + ((U + V) >> 2) : U + ((V + W) >> 2);
}

bool IsAudibleOctagonalDistance(int64 Distance)
{
    return Distance < AudibleOctagonalDistance;
}

float FrequencyToPitch(int64 FrequencyHz, int32 NativeSampleRate)
{
    const int64 Frequency = std::clamp(FrequencyHz, MinFrequencyHz, MaxFrequencyHz);
    const int32 Rate = std::max(NativeSampleRate, 1);
    return std::clamp(static_cast<float>(Frequency) / static_cast<float>(Rate), MinPitch, MaxPitch);
}

float FrequencyOffsetToPitch(int32 OffsetHz, int32 NativeSampleRate)
{
    return FrequencyToPitch(static_cast<int64>(NativeSampleRate) + OffsetHz, NativeSampleRate);
}
