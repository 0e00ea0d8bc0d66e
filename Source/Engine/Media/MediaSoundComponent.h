#pragma once

#include "Audio/AudioComponent.h"
#include "Object/WeakObjectPtr.h"

class UMediaPlayer;
class USoundWaveProcedural;

// Plays the sound track of its media player as a non-spatial UI sound (48 kHz stereo). While no
// component names a player, that player decodes no audio.
class UMediaSoundComponent : public UAudioComponent
{
    DECLARE_CLASS(UMediaSoundComponent, UAudioComponent)

    UMediaSoundComponent();

    void SetMediaPlayer(UMediaPlayer* NewMediaPlayer);
    UMediaPlayer* GetMediaPlayer() const;
    void Start();
    // Stop is the audio component's; what was queued goes with it.
    void Stop();

    // For the player: queues decoded audio while playing; a backlog past MaxQueuedBytes (nobody
    // drains it) is dropped first.
    void QueueMediaAudio(const uint8* Data, int32 NumBytes, int32 MaxQueuedBytes);
    void FlushAudio();
    USoundWaveProcedural* GetMediaWave() const { return Wave; }

private:
    TWeakObjectPtr<UMediaPlayer> MediaPlayer;
    USoundWaveProcedural* Wave = nullptr;
};
