/*
 * Feeds decoded audio from a media player into the audio component through one procedural wave,
 * made on the first Start and reused after that. QueueMediaAudio accepts samples only once the
 * wave exists and the component is playing, so Start has to come first.
 */
#include "Media/MediaSoundComponent.h"

#include "Audio/SoundWaveProcedural.h"
#include "Media/MediaPlayer.h"
#include "Media/MediaSession.h"

IMPLEMENT_CLASS(UMediaSoundComponent);

UMediaSoundComponent::UMediaSoundComponent()
{
    bIsUISound = true;
    bAllowSpatialization = false;
}

void UMediaSoundComponent::SetMediaPlayer(UMediaPlayer* NewMediaPlayer)
{
    MediaPlayer = NewMediaPlayer;
    // Runs for null too, so samples queued from the former player do not play on after the change.
    FlushAudio();
    if (NewMediaPlayer)
    {
        NewMediaPlayer->AttachSound(this);
    }
}

void UMediaSoundComponent::Start()
{
    if (!Wave)
    {
        Wave = NewObject<USoundWaveProcedural>(this);
        Wave->SetSampleRate(FMediaAudioChunk::SampleRate);
        Wave->NumChannels = FMediaAudioChunk::NumChannels;
    }
    if (Sound != Wave)
    {
        SetSound(Wave);
    }
    if (!IsPlaying())
    {
        Play();
    }
}

void UMediaSoundComponent::Stop()
{
    UAudioComponent::Stop();
    FlushAudio();
}

void UMediaSoundComponent::QueueMediaAudio(const uint8* Data, int32 NumBytes, int32 MaxQueuedBytes)
{
    if (!Wave || !IsPlaying())
    {
        return;
    }
    // Tested before the new block goes in, so the queue may pass the limit by one block.
    if (Wave->GetAvailableAudioByteCount() > MaxQueuedBytes)
    {
        Wave->ResetAudio();
    }
    Wave->QueueAudio(Data, NumBytes);
}

void UMediaSoundComponent::FlushAudio()
{
    if (Wave)
    {
        Wave->ResetAudio();
    }
}

UMediaPlayer* UMediaSoundComponent::GetMediaPlayer() const
{
    return MediaPlayer.Get();
}
