/*
 * Keeps the list of playing components in step with the voices of the current back end. A
 * component joins the list once the back end grants it a voice, and leaves when it is stopped,
 * finishes or gets no voice on a new back end. Update recomputes each remaining voice's parameters
 * from its component and the stored listener, so a listener set before Update counts in the same
 * frame.
 */
#include "Audio/AudioDevice.h"

#include "Audio/AudioComponent.h"
#include "Audio/SoundWave.h"
#include "Object/WeakObjectPtr.h"

#include <algorithm>
#include <cstdio>

FAudioDevice& FAudioDevice::Get()
{
    static FAudioDevice Device;
    return Device;
}

// NullBackend is declared before Backend in the class, so it already exists when Backend takes its
// pointer; swapping the two members would break this.
FAudioDevice::FAudioDevice() : NullBackend(CreateNullAudioBackend()), Backend(NullBackend.get()) {}

void FAudioDevice::SetBackend(IAudioBackend* InBackend)
{
    IAudioBackend* const NewBackend = InBackend ? InBackend : NullBackend.get();
    if (NewBackend == Backend)
    {
        return;
    }
    IAudioBackend* const OldBackend = Backend;
    Backend = NewBackend;
    // Iterates over a copy, because a component that gets no voice is erased from ActiveComponents
    // inside the loop.
    const std::vector<UAudioComponent*> Moving = ActiveComponents;
    for (UAudioComponent* Component : Moving)
    {
        OldBackend->StopVoice(Component->VoiceHandle);
        // A handle means something only to the back end that issued it, so the old voice is
        // stopped first and a new one replaces it. The sound restarts from its beginning.
        Component->VoiceHandle = Backend->StartVoice(*Component->Sound, MakeVoiceParams(*Component), 0.0f);
        if (Component->VoiceHandle == INDEX_NONE)
        {
            ActiveComponents.erase(std::find(ActiveComponents.begin(), ActiveComponents.end(), Component));
        }
    }
    Backend->SetListener(Listener);
}

bool FAudioDevice::PlaySound(UAudioComponent& Component, float StartTime)
{
    if (Component.IsPlaying() || !IsValid(Component.Sound))
    {
        return false;
    }
    const int32 Voice = Backend->StartVoice(*Component.Sound, MakeVoiceParams(Component), StartTime);
    if (Voice == INDEX_NONE)
    {
        return false;
    }
    Component.VoiceHandle = Voice;
    ActiveComponents.push_back(&Component);
    return true;
}

void FAudioDevice::StopSound(UAudioComponent& Component)
{
    const auto Found = std::find(ActiveComponents.begin(), ActiveComponents.end(), &Component);
    if (Found == ActiveComponents.end())
    {
        return;
    }
    Backend->StopVoice(Component.VoiceHandle);
    Component.VoiceHandle = INDEX_NONE;
    ActiveComponents.erase(Found);
}

void FAudioDevice::StopSoundsUsingWave(const USoundWave& Wave)
{
    const std::vector<UAudioComponent*> Playing = ActiveComponents;
    for (UAudioComponent* Component : Playing)
    {
        if (Component->Sound == &Wave)
        {
            StopSound(*Component);
        }
    }
}

FAudioVoiceParams FAudioDevice::MakeVoiceParams(const UAudioComponent& Component) const
{
    FAudioVoiceParams Params;
    Params.Location = Component.GetComponentLocation();
    Params.Gain = std::max(Component.VolumeMultiplier, 0.0f);
    Params.Pitch = std::max(Component.PitchMultiplier, 0.0001f);
    const FSoundAttenuationSettings* const Settings = Component.GetAttenuationSettingsToApply();
    // A sound that is not spatialised is heard as it is, wherever the component stands.
    if (Settings && Component.bAllowSpatialization && !Component.bIsUISound)
    {
        Params.bSpatialize = Settings->bSpatialize;
        // Distance gain multiplies the component's volume: volume 0.5 at a distance gain of 0.5
        // gives 0.25.
        Params.Gain *= Settings->EvaluateDistanceGain(FVector::Dist(Params.Location, Listener.Location));
    }
    return Params;
}

void FAudioDevice::FinishSound(UAudioComponent& Component)
{
    // The voice is released and the list entry removed before the component may be destroyed, so
    // no entry is left pointing at it.
    StopSound(Component);
    if (Component.bAutoDestroy)
    {
        Component.DestroyComponent();
    }
}

void FAudioDevice::Update()
{
    if (!Backend->IsConnected())
    {
        // Printed rather than logged: shipping builds compile logging out, and this must show.
        std::fprintf(stderr, "The audio device was disconnected; the game continues without sound.\n");
        // Switching before the loop below means that the finished checks and updates use handles
        // of the null back end, not of the lost device.
        SetBackend(nullptr);
    }
    // Backwards: a finished sound leaves the list at its own index.
    for (size_t Index = ActiveComponents.size(); Index-- > 0;)
    {
        UAudioComponent* const Component = ActiveComponents[Index];
        if (Backend->IsVoiceFinished(Component->VoiceHandle))
        {
            FinishSound(*Component);
        }
        else
        {
            Backend->UpdateVoice(Component->VoiceHandle, MakeVoiceParams(*Component));
        }
    }
    Backend->SetListener(Listener);
    Backend->Update();
}
