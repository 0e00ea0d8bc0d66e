/*
 * Plays one sound at a time through the shared audio device: changing the wave, replaying,
 * unregistering and destruction each stop the current voice first.
 */
#include "Audio/AudioComponent.h"

#include "Audio/AudioDevice.h"
#include "Audio/SoundWave.h"

IMPLEMENT_CLASS(UAudioComponent);

UAudioComponent::UAudioComponent()
{
    bAutoActivate = false;
}

void UAudioComponent::SetSound(USoundWave* NewSound)
{
    // Stopping comes before the swap, so the device still finds the old wave in Sound while it
    // ends the voice.
    Stop();
    Sound = NewSound;
}

void UAudioComponent::Play(float StartTime)
{
    Stop();
    if (!IsValid(Sound) || IsBeingDestroyed())
    {
        return;
    }
    FAudioDevice::Get().PlaySound(*this, StartTime);
}

void UAudioComponent::Stop()
{
    if (IsPlaying())
    {
        FAudioDevice::Get().StopSound(*this);
    }
}

const FSoundAttenuationSettings* UAudioComponent::GetAttenuationSettingsToApply() const
{
    if (bOverrideAttenuation)
    {
        return &AttenuationOverrides;
    }
    return IsValid(AttenuationSettings) ? &AttenuationSettings->Attenuation : nullptr;
}

void UAudioComponent::OnUnregister()
{
    Stop();
    Super::OnUnregister();
}

void UAudioComponent::BeginDestroy()
{
    // Covers destruction without an earlier unregister; after one, IsPlaying decides whether
    // anything is left to stop.
    Stop();
    Super::BeginDestroy();
}
