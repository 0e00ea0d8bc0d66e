#pragma once

#include "Audio/AudioListener.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

#include <memory>

class USoundWave;

// What a back end needs to play one voice. Distance fading is already in Gain (the device
// evaluates the attenuation); the back end only pans a spatialised voice by its position and plays
// every other voice centred on the listener.
struct FAudioVoiceParams
{
    FVector Location = FVector::ZeroVector;
    bool bSpatialize = false;
    float Gain = 1.0f;
    float Pitch = 1.0f;
};

// The seam between the engine's audio and a device. All calls come from the game thread. A voice
// is a handle in 0..GetMaxVoices()-1.
class IAudioBackend
{
public:
    virtual ~IAudioBackend() = default;

    // Starts Wave (whole or procedural) at StartTime seconds into a whole wave; INDEX_NONE when no
    // source is free.
    virtual int32 StartVoice(USoundWave& Wave, const FAudioVoiceParams& Params, float StartTime) = 0;
    virtual void UpdateVoice(int32 Voice, const FAudioVoiceParams& Params) = 0;
    // Once this returns the back end never touches the voice's wave again.
    virtual void StopVoice(int32 Voice) = 0;
    // A whole wave that played to its end; procedural waves never finish by themselves.
    virtual bool IsVoiceFinished(int32 Voice) const = 0;
    virtual void SetListener(const FAudioListener& Listener) = 0;
    // Once a frame, after the voices were updated.
    virtual void Update() {}
    // False once the device is gone (unplugged); the engine then falls back to the null back end.
    virtual bool IsConnected() const { return true; }
    virtual int32 GetMaxVoices() const = 0;
};

// Keeps every voice's state and plays nothing.
std::unique_ptr<IAudioBackend> CreateNullAudioBackend(int32 MaxVoices = 256);
