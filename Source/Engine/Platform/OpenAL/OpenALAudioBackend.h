#pragma once

#include "Audio/AudioBackend.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Audio on OpenAL Soft: one source per voice, whole waves in one buffer, procedural waves
// streamed through a short buffer queue that a stream thread keeps filled. Every OpenAL call and
// every touch of a streaming wave happens under one lock, so stopping a voice waits for a refill
// in progress and the wave is never read after StopVoice returns.
//
// Distance fading comes in with the gain, so OpenAL only pans (no distance model). Engine axes
// (X forward, Y right, Z up) map to OpenAL's (right, up, back).
//
// The loopback device (ALC_SOFT_loopback) renders into memory on request instead of playing,
// for tests and benchmarks.
class FOpenALAudioBackend : public IAudioBackend
{
public:
    struct FSettings
    {
        bool bLoopback = false;
        // Loopback output rate; 16-bit stereo.
        int32 SampleRate = 48000;
        int32 MaxVoices = 256;
    };

    // Null with the reason when no device or context can be made.
    static std::unique_ptr<FOpenALAudioBackend> Create(const FSettings& Settings, std::string& OutReason);
    ~FOpenALAudioBackend() override;
    FOpenALAudioBackend(const FOpenALAudioBackend&) = delete;
    FOpenALAudioBackend& operator=(const FOpenALAudioBackend&) = delete;

    int32 StartVoice(USoundWave& Wave, const FAudioVoiceParams& Params, float StartTime) override;
    void UpdateVoice(int32 Voice, const FAudioVoiceParams& Params) override;
    void StopVoice(int32 Voice) override;
    bool IsVoiceFinished(int32 Voice) const override;
    void SetListener(const FAudioListener& Listener) override;
    bool IsConnected() const override;
    int32 GetMaxVoices() const override;

    // Loopback only: renders Frames frames of interleaved 16-bit stereo into Out, refilling the
    // streams between short slices so none runs dry. Does nothing on a real device.
    void RenderLoopback(int16* Out, int32 Frames);
    bool IsLoopback() const { return bLoopback; }
    int32 GetOutputSampleRate() const { return OutputSampleRate; }

private:
    struct FVoice;
    struct FDevice;

    FOpenALAudioBackend();
    bool Open(const FSettings& Settings, std::string& OutReason);
    void ApplyParams(FVoice& Voice, const FAudioVoiceParams& Params);
    void RefillStream(FVoice& Voice);
    void RefillStreams();
    void RunStreamThread();

    std::unique_ptr<FDevice> Device;
    std::vector<FVoice> Voices;
    std::vector<uint8> Scratch;
    bool bLoopback = false;
    int32 OutputSampleRate = 0;

    mutable std::mutex Mutex;
    std::condition_variable StopSignal;
    bool bStopThread = false;
    std::thread StreamThread;
};
