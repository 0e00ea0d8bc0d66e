#pragma once

#include "Audio/AudioBackend.h"

#include <vector>

// The back end without a device: voices are taken and given back like real sources and their
// last parameters are kept, so tests can read what would be heard. A whole non-looping wave
// finishes when its play time has passed on the monotonic clock.
class FNullAudioBackend : public IAudioBackend
{
public:
    explicit FNullAudioBackend(int32 InMaxVoices = 256);

    int32 StartVoice(USoundWave& Wave, const FAudioVoiceParams& Params, float StartTime) override;
    void UpdateVoice(int32 Voice, const FAudioVoiceParams& Params) override;
    void StopVoice(int32 Voice) override;
    bool IsVoiceFinished(int32 Voice) const override;
    void SetListener(const FAudioListener& InListener) override { Listener = InListener; }
    int32 GetMaxVoices() const override { return static_cast<int32>(Voices.size()); }

    bool IsVoiceInUse(int32 Voice) const;
    const FAudioVoiceParams* GetVoiceParams(int32 Voice) const;
    const FAudioListener& GetListener() const { return Listener; }
    int32 GetNumVoicesInUse() const;

private:
    struct FVoice
    {
        bool bInUse = false;
        FAudioVoiceParams Params;
        // Monotonic end of a whole non-looping wave; negative when it never ends by itself.
        double EndSeconds = -1.0;
    };
    std::vector<FVoice> Voices;
    FAudioListener Listener;
};
