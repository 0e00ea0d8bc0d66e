#pragma once

#include "Audio/SoundAttenuation.h"
#include "World/Components/SceneComponent.h"

class USoundWave;

// Plays one wave at its place in the world. Its world location follows the attach parent, and the
// audio frame passes it on every frame. A spatialised sound (bAllowSpatialization with attenuation
// settings that spatialise) is panned and faded by distance; any other sound, and every UI sound,
// is heard centred on the listener.
class UAudioComponent : public USceneComponent
{
    DECLARE_CLASS(UAudioComponent, USceneComponent)

    UAudioComponent();

    USoundWave* Sound = nullptr;
    float VolumeMultiplier = 1.0f;
    float PitchMultiplier = 1.0f;
    bool bAllowSpatialization = true;
    // With it the overrides below win over AttenuationSettings.
    bool bOverrideAttenuation = false;
    USoundAttenuation* AttenuationSettings = nullptr;
    FSoundAttenuationSettings AttenuationOverrides;
    bool bIsUISound = false;
    // Destroys the component when its sound has played to the end.
    bool bAutoDestroy = false;
    bool bStopWhenOwnerDestroyed = true;

    // Stops what plays and sets the wave that the next Play starts.
    void SetSound(USoundWave* NewSound);
    // Starts the sound from StartTime seconds (whole waves); restarts one that plays. Without a
    // sound or a free source nothing plays and IsPlaying stays false.
    void Play(float StartTime = 0.0f);
    void Stop();
    bool IsPlaying() const { return VoiceHandle != INDEX_NONE; }
    void SetVolumeMultiplier(float NewVolumeMultiplier) { VolumeMultiplier = NewVolumeMultiplier; }
    void SetPitchMultiplier(float NewPitchMultiplier) { PitchMultiplier = NewPitchMultiplier; }
    // The overrides, the attenuation object's settings, or null when there are none.
    const FSoundAttenuationSettings* GetAttenuationSettingsToApply() const;

protected:
    void OnUnregister() override;
    void BeginDestroy() override;

private:
    friend class FAudioDevice;
    int32 VoiceHandle = INDEX_NONE;
};
