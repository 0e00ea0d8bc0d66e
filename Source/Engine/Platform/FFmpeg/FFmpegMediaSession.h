#pragma once

#include "Media/MediaSession.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One movie decoded on its own thread, at most MaxFramesAhead pictures ahead of the player.
// Pictures change hands by swapping buffers under the lock, so the game thread never copies one.
// Destruction interrupts any blocking read and joins the thread.
class FFFmpegMediaSession : public IMediaSession
{
public:
    static constexpr size_t MaxFramesAhead = 3;
    // Sound queued beyond this (a file whose sound runs far ahead of its pictures) is dropped.
    static constexpr double MaxAudioAheadSeconds = 2.0;

    explicit FFFmpegMediaSession(std::string InPath);
    ~FFFmpegMediaSession() override;

    EMediaSessionStatus GetStatus() const override;
    std::string GetError() const override;
    void SetLooping(bool bInLooping) override;
    void SetAudioEnabled(bool bInEnabled) override;
    bool TakeVideoFrame(int32 Pass, double Clock, FMediaVideoFrame& InOutFrame) override;
    void TakeAudio(int32 Pass, double DropBefore, double Until, std::vector<int16>& OutSamples) override;
    bool GetPassEnd(int32 Pass, double& OutEndTime) const override;
    void RequestPass(int32 Pass) override;

private:
    void Run();
    // Under the lock: a file still preparing failed to open, a playing one broke down.
    void Fail(std::string Reason);

    std::string Path;
    mutable std::mutex Mutex;
    std::string Error;
    std::condition_variable Wake;
    std::deque<FMediaVideoFrame> Frames;
    std::vector<FMediaVideoFrame> SpareFrames;
    std::deque<FMediaAudioChunk> Audio;
    std::map<int32, double> PassEnds;
    EMediaSessionStatus Status = EMediaSessionStatus::Preparing;
    int32 WantedPass = 0;
    double QueuedAudioSeconds = 0.0;
    bool bLooping = false;
    bool bAudioEnabled = false;
    bool bWaitingForRoom = false;
    std::atomic<bool> bStop{false};
    std::thread Thread;
};
