#pragma once

#include "Core/CoreTypes.h"

#include <memory>
#include <string>
#include <vector>

// A decoded picture in the layout media textures hold: B, G, R, A bytes, rows top first. Time is
// seconds from the start of its pass (each loop of a looping clip is a new pass).
struct FMediaVideoFrame
{
    int32 Pass = 0;
    double Time = 0.0;
    int32 SizeX = 0;
    int32 SizeY = 0;
    std::vector<uint8> Pixels;
};

// Interleaved 16-bit stereo at the media rate, starting at Time within its pass.
struct FMediaAudioChunk
{
    static constexpr int32 SampleRate = 48000;
    static constexpr int32 NumChannels = 2;

    int32 Pass = 0;
    double Time = 0.0;
    std::vector<int16> Samples;

    int32 GetNumFrames() const { return static_cast<int32>(Samples.size() / NumChannels); }
    double GetEndTime() const { return Time + static_cast<double>(GetNumFrames()) / SampleRate; }
};

enum class EMediaSessionStatus : uint8
{
    Preparing,
    Ready,
    // Never became ready: no video, no decodable frame, a file the back end refuses.
    OpenFailed,
    // Was ready, then decoding broke down for good.
    PlaybackError,
};

// One open file in a back end. The player drives it from the game thread; whatever decodes
// behind it (a thread, a script) stays inside. Destroying the session stops that work at once.
class IMediaSession
{
public:
    virtual ~IMediaSession() = default;

    // Once per media step, before anything is taken.
    virtual void Tick(double RealDeltaSeconds) { (void)RealDeltaSeconds; }
    virtual EMediaSessionStatus GetStatus() const = 0;
    // Why it failed, once the status says so.
    virtual std::string GetError() const { return "no playable video"; }
    // Looping passes run on without a gap; without it decoding waits after a pass for RequestPass.
    virtual void SetLooping(bool bInLooping) = 0;
    // Audio is decoded only while enabled.
    virtual void SetAudioEnabled(bool bInEnabled) = 0;

    // The newest frame at or before (Pass, Clock) swapped into InOutFrame; older ones dropped.
    // False (InOutFrame untouched) when there is no newer frame.
    virtual bool TakeVideoFrame(int32 Pass, double Clock, FMediaVideoFrame& InOutFrame) = 0;
    // Appends the samples of Pass timed before Until; samples before DropBefore are discarded.
    virtual void TakeAudio(int32 Pass, double DropBefore, double Until, std::vector<int16>& OutSamples) = 0;
    // True with the pass's end time once it is fully decoded and no frame of it is left.
    virtual bool GetPassEnd(int32 Pass, double& OutEndTime) const = 0;
    // Starts decoding Pass from the beginning unless it is already under way.
    virtual void RequestPass(int32 Pass) = 0;
};

// Makes sessions. The player has checked the file before (it exists and is an MP4 box file).
class IMediaBackend
{
public:
    virtual ~IMediaBackend() = default;
    virtual std::unique_ptr<IMediaSession> OpenSession(const std::string& FullPath) = 0;
};
