#pragma once

#include "Audio/AudioBackend.h"
#include "Audio/AudioListener.h"

#include <memory>
#include <vector>

class UAudioComponent;
class USoundWave;

// The engine's mixer state, one per process: the playing components, the listener and the back
// end that voices them. Game thread only.
class FAudioDevice
{
public:
    static FAudioDevice& Get();

    // Plays through Backend from now on; null means the built-in null back end. The owner keeps
    // the back end alive while it is set. Sounds that play move to the new back end.
    void SetBackend(IAudioBackend* InBackend);
    IAudioBackend& GetBackend() const { return *Backend; }
    bool IsUsingNullBackend() const { return Backend == NullBackend.get(); }

    // False (and the component stays silent) when the back end has no source free.
    bool PlaySound(UAudioComponent& Component, float StartTime);
    void StopSound(UAudioComponent& Component);
    void StopSoundsUsingWave(const USoundWave& Wave);
    int32 GetNumActiveSounds() const { return static_cast<int32>(ActiveComponents.size()); }

    void SetListener(const FAudioListener& InListener) { Listener = InListener; }
    const FAudioListener& GetListener() const { return Listener; }

    // The audio frame: components that finished end (auto-destroying ones go), the others pass
    // their position, gain and pitch on, then the listener; a lost device falls back to null.
    void Update();

    FAudioVoiceParams MakeVoiceParams(const UAudioComponent& Component) const;

private:
    FAudioDevice();
    void FinishSound(UAudioComponent& Component);

    std::unique_ptr<IAudioBackend> NullBackend;
    IAudioBackend* Backend = nullptr;
    std::vector<UAudioComponent*> ActiveComponents;
    FAudioListener Listener;
};
