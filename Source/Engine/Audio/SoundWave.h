#pragma once

#include "Object/ObjectGlobals.h"

#include <vector>

enum ESoundGroup : uint8
{
    SOUNDGROUP_Default,
    SOUNDGROUP_Effects,
    SOUNDGROUP_UI,
    SOUNDGROUP_Music,
    SOUNDGROUP_Voice,
};

// A sound held whole in memory as signed 16-bit little-endian PCM, channels interleaved. The only
// sample format the engine plays.
class USoundWave : public UObject
{
    DECLARE_CLASS(USoundWave, UObject)

    int32 NumChannels = 0;
    // Play time at the native rate, seconds.
    float Duration = 0.0f;
    bool bLooping = false;
    ESoundGroup SoundGroup = SOUNDGROUP_Default;
    std::vector<uint8> RawPCMData;

    void SetSampleRate(int32 InSampleRate) { SampleRate = InSampleRate; }
    int32 GetSampleRateForCurrentPlatform() const { return SampleRate; }
    // Bytes of one frame (one sample of every channel).
    int32 GetFrameByteSize() const { return NumChannels * 2; }
    virtual bool IsProcedural() const { return false; }

protected:
    // A wave that goes away while a source plays it is first taken off that source.
    void BeginDestroy() override;

private:
    int32 SampleRate = 0;
};
