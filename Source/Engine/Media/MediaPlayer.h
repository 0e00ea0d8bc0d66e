#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Media/MediaSession.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <string>
#include <vector>

class UMediaSoundComponent;
class UMediaTexture;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnMediaOpened, const std::string&, OpenedUrl);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnMediaOpenFailed, const std::string&, FailedUrl);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnMediaEvent);

// Plays one movie file at a time into the media textures and sound components that name it. The
// media step moves it on: its clock follows real time (not the game's dilation or pause), frames
// and audio are handed over as the clock reaches them, and its events fire there, on the game
// thread, once per cause. Handlers may close or reopen the player.
class UMediaPlayer : public UObject
{
    DECLARE_CLASS(UMediaPlayer, UObject)

    UMediaPlayer();

    FOnMediaOpened OnMediaOpened;
    FOnMediaOpenFailed OnMediaOpenFailed;
    FOnMediaEvent OnEndReached;
    FOnMediaEvent OnMediaClosed;

    bool PlayOnOpen = true;

    // Closes what was open. False at once (one warning) for an empty path, one that does not
    // resolve to a regular file, or a file that does not begin with an MP4 "ftyp" box; else true,
    // preparing until the back end has the file open.
    bool OpenFile(const std::string& FullPath);
    // Stops and forgets the file; OnMediaClosed fires when one was open or preparing.
    void Close();
    // Resumes, or starts again from the beginning after the end.
    bool Play();
    bool Pause();
    void SetLooping(bool bInLooping);
    bool IsLooping() const { return bLooping; }

    bool IsPreparing() const { return Session && !bReady; }
    bool IsReady() const { return Session && bReady; }
    bool IsPlaying() const { return IsReady() && bPlaying; }
    bool IsPaused() const { return IsReady() && !bPlaying; }
    bool HasError() const { return bHasError; }
    // Seconds into the clip (into the current loop pass when looping).
    double GetTime() const { return Clock; }
    const std::string& GetUrl() const { return Url; }

    // For the media step.
    void TickPlayer(double StepSeconds);

    // For UMediaTexture::SetMediaPlayer and UMediaSoundComponent::SetMediaPlayer.
    void AttachTexture(UMediaTexture* Texture);
    void AttachSound(UMediaSoundComponent* Sound);

protected:
    void BeginDestroy() override;

private:
    void ReleaseSession();
    void FailOpen();
    // False when a handler closed or reopened the player meanwhile.
    bool IsSameOpen(uint32 OpenSerial) const { return Session && OpenSerial == CurrentOpenSerial; }
    void AdvancePlayback(double StepSeconds);
    void PresentFrame();
    void PresentAudio();
    void ClearTextures();
    bool WantsAudio() const;

    std::unique_ptr<IMediaSession> Session;
    std::string Url;
    FMediaVideoFrame Frame;
    std::vector<int16> AudioScratch;
    std::vector<TWeakObjectPtr<UMediaTexture>> Textures;
    std::vector<TWeakObjectPtr<UMediaSoundComponent>> Sounds;
    double Clock = 0.0;
    int32 Pass = 0;
    uint32 CurrentOpenSerial = 0;
    bool bReady = false;
    bool bPlaying = false;
    bool bEnded = false;
    bool bLooping = false;
    bool bHasError = false;
    bool bAudioEnabled = false;
};
