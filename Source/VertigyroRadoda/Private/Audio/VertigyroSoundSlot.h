#pragma once

#include "Core/Math/Vector.h"
#include "OriginalData/Sound/WaveFile.h"

#include <string>

class UAudioComponent;

// Play flags of the slot operations.
inline constexpr uint32 VertigyroSoundFlagLoop = 1u << 0;
// Start again even when the slot already plays.
inline constexpr uint32 VertigyroSoundFlagRestart = 1u << 1;

// One numbered slot: its current sound and playback state. Idle (not looping, EndTime 0), timed
// (EndTime > 0) or looping (until stopped).
struct FVertigyroSoundSlot
{
    FVertigyroDecodedWave Decoded;
    std::string Name;
    bool bLoadAttempted = false;
    // Hundredths of a decibel, 10000 = 0 dB.
    int32 Volume = 10000;
    bool bLooping = false;
    bool bPositional = false;
    FVector Location = FVector::ZeroVector;
    // Monotonic seconds; 0 means not timed.
    double EndTime = 0.0;
    float Pitch = 1.0f;
    // Slots 113..126 only.
    bool bVoiceSlotInUse = false;
};

// A sound that plays to its end on its own component and is then reaped.
struct FVertigyroAudioOneShot
{
    UAudioComponent* Component = nullptr;
    double EndTime = 0.0;
    int32 Volume = 10000;
    // -1 for a slot's sound handed over when the slot took another.
    int32 VoiceGroupId = -1;
};

// A positional slot that plays, with where its component is.
struct FVertigyroPlayingSlot
{
    int32 SlotId = 0;
    FVector Location = FVector::ZeroVector;
};
