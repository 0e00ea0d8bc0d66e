#pragma once

#include "Audio/AudioDevice.h"
#include "Platform/OpenAL/OpenALAudioBackend.h"

#include <memory>
#include <string>

// OpenAL Soft's loopback device at 48 kHz stereo as the engine's back end, with the listener at
// the origin, until the object goes.
class FLoopbackAudioDevice
{
public:
    static constexpr int32 OutputRate = 48000;

    // False, with the reason, when OpenAL Soft cannot open a loopback device.
    bool Open(std::string& OutReason)
    {
        FOpenALAudioBackend::FSettings Settings;
        Settings.bLoopback = true;
        Settings.SampleRate = OutputRate;
        Backend = FOpenALAudioBackend::Create(Settings, OutReason);
        if (!Backend)
        {
            return false;
        }
        FAudioDevice::Get().SetBackend(Backend.get());
        FAudioDevice::Get().SetListener(FAudioListener());
        return true;
    }
    ~FLoopbackAudioDevice() { Close(); }

    // Gives the engine its null back end again.
    void Close()
    {
        if (Backend)
        {
            FAudioDevice::Get().SetBackend(nullptr);
            Backend.reset();
        }
    }

    std::unique_ptr<FOpenALAudioBackend> Backend;
};
