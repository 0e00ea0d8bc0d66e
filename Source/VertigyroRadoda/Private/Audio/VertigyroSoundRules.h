#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

// The original game's sound arithmetic. Volumes are hundredths of a decibel where 10000 is 0 dB;
// distances of the gate are 16.16 fixed-point original units (one unit is 6.25 cm).

inline constexpr int32 FullSoundVolume = 10000;
// 1920.0 original units, 120 m: a positional sound at or beyond it is not heard.
inline constexpr int64 AudibleOctagonalDistance = 0x7800000;

// 0 for v <= 0, else 10^((min(v, 10000) - 10000) / 2000) in single precision.
float VolumeToGain(int32 Volume);

// Volume * MasterVolume / 10000 in 64 bits, truncated and saturated to int32, so an extreme
// volume never wraps round to an audible one.
int32 ScaleVolumeByMaster(int32 Volume, int32 MasterVolume);

// A + B saturated to int32.
int32 SaturatingAddVolume(int64 A, int64 B);

// 10000 - (R(d * 4.166667 - 0.5) >> 1) for d in original units; R rounds to nearest even in single
// precision and saturates to int32.
int32 DistanceToSoundVolume(float DistanceOriginalUnits);
// The same rule for centimetres: 10000 - (R(cm * 0.6666667 - 0.5) >> 1). 60 m gives 8000.
int32 DistanceCmToSoundVolume(double DistanceCm);

// The largest axis plus a quarter of the other two, each axis the difference in centimetres times
// 10485.76 truncated to int32. Kept in 64 bits: a sound far out (the city's extension ring or
// beyond) stays far instead of wrapping to a small distance.
int64 OctagonalSoundDistance(const FVector& SoundLocation, const FVector& ListenerLocation);
bool IsAudibleOctagonalDistance(int64 Distance);

// Frequencies to the engine's pitch multiplier, 0.4..2.0: absolute hertz (limited to 100..100000)
// over the native rate (at least 1), or the native rate plus an offset in hertz.
float FrequencyToPitch(int64 FrequencyHz, int32 NativeSampleRate);
float FrequencyOffsetToPitch(int32 OffsetHz, int32 NativeSampleRate);
