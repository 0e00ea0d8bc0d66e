/*
 * Plays one media file at a time through a session from the module's back end. OpenFile only
 * starts the session; TickPlayer, called on each media step, waits for it to become ready, then
 * moves Clock forward and hands due frames to the attached textures and audio to the attached
 * sounds. Pass counts runs from the beginning, so a loop or a replay asks the session for a new
 * pass. Textures and sounds are held weakly and are served only while they still name this player.
 */
#include "Media/MediaPlayer.h"

#include "Core/Logging/LogMacros.h"
#include "Media/MediaFileCheck.h"
#include "Media/MediaModule.h"
#include "Media/MediaSoundComponent.h"
#include "Media/MediaTexture.h"

#include <algorithm>

DEFINE_LOG_CATEGORY_STATIC(LogMediaPlayer, Log, All);

IMPLEMENT_CLASS(UMediaPlayer);

namespace
{
// Audio is handed over this far ahead of the clock, and what lags further behind is dropped.
constexpr double AudioLeadSeconds = 0.2;
// At a clock of 5.0, PresentAudio asks for audio from 4.9 to 5.2 seconds.
constexpr double AudioLagSeconds = 0.1;
// A sound that nobody drains (no device) must not collect audio without bound.
constexpr int32 MaxQueuedAudioBytes = FMediaAudioChunk::SampleRate * FMediaAudioChunk::NumChannels * 2;
} // namespace

UMediaPlayer::UMediaPlayer()
{
    FMediaModule::Get().RegisterPlayer(this);
}

void UMediaPlayer::BeginDestroy()
{
    // Only the session goes: Close would also broadcast OnMediaClosed and touch textures and
    // sounds while this object is being destroyed.
    ReleaseSession();
    FMediaModule::Get().UnregisterPlayer(this);
    Super::BeginDestroy();
}

bool UMediaPlayer::OpenFile(const std::string& FullPath)
{
    Close();
    std::string Resolved;
    std::string Reason;
    if (!CheckMediaFile(FullPath, Resolved, Reason))
    {
        UE_LOG(LogMediaPlayer, Warning, "Cannot open media file \"%s\": %s", FullPath.c_str(), Reason.c_str());
        return false;
    }
    Session = FMediaModule::Get().GetBackend().OpenSession(Resolved);
    if (!Session)
    {
        UE_LOG(LogMediaPlayer, Warning, "Cannot open media file \"%s\": no back end", FullPath.c_str());
        return false;
    }
    ++CurrentOpenSerial;
    Url = FullPath;
    Session->SetLooping(bLooping);
    bAudioEnabled = WantsAudio();
    Session->SetAudioEnabled(bAudioEnabled);
    // True means the session exists, not that the file plays; OnMediaOpened or OnMediaOpenFailed
    // from a later tick tells the outcome.
    return true;
}

void UMediaPlayer::ReleaseSession()
{
    Session.reset();
    Frame = FMediaVideoFrame();
    Clock = 0.0;
    Pass = 0;
    bReady = false;
    bPlaying = false;
    bEnded = false;
}

void UMediaPlayer::Close()
{
    // Read before the release, which clears Session; closing an idle player must not broadcast.
    const bool bWasOpen = Session != nullptr;
    ReleaseSession();
    bHasError = false;
    ClearTextures();
    for (const TWeakObjectPtr<UMediaSoundComponent>& Weak : Sounds)
    {
        if (UMediaSoundComponent* const Sound = Weak.Get(); Sound && Sound->GetMediaPlayer() == this)
        {
            Sound->FlushAudio();
        }
    }
    if (bWasOpen)
    {
        Url.clear();
        OnMediaClosed.Broadcast();
    }
}

bool UMediaPlayer::Play()
{
    if (!Session)
    {
        return false;
    }
    if (!bReady)
    {
        // Too early to play: the wish is kept in PlayOnOpen, which TickPlayer reads once the
        // session is ready.
        PlayOnOpen = true;
        return true;
    }
    if (bEnded)
    {
        // From the beginning again: the next pass.
        bEnded = false;
        Clock = 0.0;
        ++Pass;
        Session->RequestPass(Pass);
    }
    bPlaying = true;
    return true;
}

bool UMediaPlayer::Pause()
{
    if (!IsReady())
    {
        return false;
    }
    bPlaying = false;
    return true;
}

void UMediaPlayer::SetLooping(bool bInLooping)
{
    bLooping = bInLooping;
    if (Session)
    {
        Session->SetLooping(bLooping);
    }
}

void UMediaPlayer::AttachTexture(UMediaTexture* Texture)
{
    std::erase_if(Textures, [](const TWeakObjectPtr<UMediaTexture>& Weak) { return !Weak.IsValid(); });
    if (std::find(Textures.begin(), Textures.end(), Texture) == Textures.end())
    {
        Textures.emplace_back(Texture);
    }
    // A texture joining late shows the current frame at once.
    for (const TWeakObjectPtr<UMediaTexture>& Weak : Textures)
    {
        if (const UMediaTexture* const Other = Weak.Get();
            Other && Other != Texture && Other->HasFrame() && Other->GetMediaPlayer() == this)
        {
            // Copied from a sibling texture, because the first texture took the pixels out of
            // Frame when it was presented.
            Texture->CopyFrame(*Other);
            break;
        }
    }
}

void UMediaPlayer::AttachSound(UMediaSoundComponent* Sound)
{
    std::erase_if(Sounds, [](const TWeakObjectPtr<UMediaSoundComponent>& Weak) { return !Weak.IsValid(); });
    if (std::find(Sounds.begin(), Sounds.end(), Sound) == Sounds.end())
    {
        Sounds.emplace_back(Sound);
    }
}

bool UMediaPlayer::WantsAudio() const
{
    // A sound that has moved to another player may stay listed but does not count. Once none is
    // left, TickPlayer switches the session's audio off.
    return std::any_of(Sounds.begin(), Sounds.end(),
                       [this](const TWeakObjectPtr<UMediaSoundComponent>& Weak)
                       { return Weak.IsValid() && Weak->GetMediaPlayer() == this; });
}

void UMediaPlayer::FailOpen()
{
    // Url and the session's error text are read before they are cleared below. The broadcast comes
    // last, so a handler can open another file at once.
    const std::string FailedUrl = Url;
    UE_LOG(LogMediaPlayer, Warning, "Media file \"%s\" did not open: %s", FailedUrl.c_str(),
           Session->GetError().c_str());
    ReleaseSession();
    Url.clear();
    bHasError = true;
    OnMediaOpenFailed.Broadcast(FailedUrl);
}

void UMediaPlayer::TickPlayer(double StepSeconds)
{
    if (!Session)
    {
        return;
    }
    const uint32 OpenSerial = CurrentOpenSerial;
    if (WantsAudio() != bAudioEnabled)
    {
        bAudioEnabled = !bAudioEnabled;
        Session->SetAudioEnabled(bAudioEnabled);
    }
    // Ticked even while opening or paused, so a status change is noticed then too.
    Session->Tick(StepSeconds);
    if (!bReady)
    {
        const EMediaSessionStatus Status = Session->GetStatus();
        if (Status == EMediaSessionStatus::OpenFailed || Status == EMediaSessionStatus::PlaybackError)
        {
            FailOpen();
            return;
        }
        if (Status != EMediaSessionStatus::Ready)
        {
            return;
        }
        bReady = true;
        bPlaying = PlayOnOpen;
        OnMediaOpened.Broadcast(Url);
        // A handler may have closed this file or opened another one. OpenSerial was taken before
        // the broadcast to tell; going on regardless could reach a null Session.
        if (!IsSameOpen(OpenSerial))
        {
            return;
        }
        // The first frame shows at once; the clock starts with the next step.
        PresentFrame();
        return;
    }
    if (Session->GetStatus() == EMediaSessionStatus::PlaybackError)
    {
        // Logged once: later ticks can find the same error status, and bHasError stays set until
        // Close.
        if (!bHasError)
        {
            UE_LOG(LogMediaPlayer, Warning, "Media file \"%s\" stopped: %s", Url.c_str(), Session->GetError().c_str());
        }
        bHasError = true;
        bPlaying = false;
        return;
    }
    if (!bPlaying)
    {
        return;
    }
    AdvancePlayback(StepSeconds);
}

void UMediaPlayer::AdvancePlayback(double StepSeconds)
{
    Clock += StepSeconds;
    PresentFrame();
    PresentAudio();
    double EndTime = 0.0;
    if (!Session->GetPassEnd(Pass, EndTime) || Clock < EndTime)
    {
        return;
    }
    if (bLooping)
    {
        // The overshoot carries into the next pass: a clock of 10.1 against an end of 10.0 starts
        // it at 0.1, so loops do not drift.
        Clock = std::max(0.0, Clock - EndTime);
        ++Pass;
        Session->RequestPass(Pass);
        PresentFrame();
        return;
    }
    // The last frame stays on the textures.
    Clock = EndTime;
    bPlaying = false;
    bEnded = true;
    // State is settled before the broadcast, so a handler that calls Play finds bEnded set and
    // starts the next pass.
    OnEndReached.Broadcast();
}

void UMediaPlayer::PresentFrame()
{
    if (!Session->TakeVideoFrame(Pass, Clock, Frame))
    {
        return;
    }
    // The first texture takes the pixels without a copy; any others copy from it.
    const UMediaTexture* First = nullptr;
    for (const TWeakObjectPtr<UMediaTexture>& Weak : Textures)
    {
        UMediaTexture* const Texture = Weak.Get();
        if (!Texture || Texture->GetMediaPlayer() != this)
        {
            continue;
        }
        if (First)
        {
            Texture->CopyFrame(*First);
        }
        else
        {
            Texture->PresentFrame(Frame);
            First = Texture;
        }
    }
}

void UMediaPlayer::PresentAudio()
{
    if (!bAudioEnabled)
    {
        return;
    }
    AudioScratch.clear();
    Session->TakeAudio(Pass, Clock - AudioLagSeconds, Clock + AudioLeadSeconds, AudioScratch);
    if (AudioScratch.empty())
    {
        return;
    }
    const int32 Bytes = static_cast<int32>(AudioScratch.size() * sizeof(int16));
    for (const TWeakObjectPtr<UMediaSoundComponent>& Weak : Sounds)
    {
        UMediaSoundComponent* const Sound = Weak.Get();
        if (Sound && Sound->GetMediaPlayer() == this)
        {
            // Each sound gets the same bytes. The cap is one second of 16-bit audio: sample rate
            // times channels times two bytes.
            Sound->QueueMediaAudio(reinterpret_cast<const uint8*>(AudioScratch.data()), Bytes, MaxQueuedAudioBytes);
        }
    }
}

void UMediaPlayer::ClearTextures()
{
    for (const TWeakObjectPtr<UMediaTexture>& Weak : Textures)
    {
        // A texture with AutoClear off is left as it is when the player closes.
        if (UMediaTexture* const Texture = Weak.Get();
            Texture && Texture->GetMediaPlayer() == this && Texture->AutoClear)
        {
            Texture->ShowClearColor();
        }
    }
}
