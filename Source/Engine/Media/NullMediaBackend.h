#pragma once

#include "Core/Math/Color.h"
#include "Media/MediaSession.h"

#include <string>
#include <unordered_map>

// What a scripted file does in the null back end.
struct FNullMediaClip
{
    // Fails while opening (OnMediaOpenFailed at the next step).
    bool bFailOpen = false;
    // Seconds of real time spent preparing; negative: forever.
    double PrepareSeconds = 0.0;
    // Seconds of playback; zero or less: plays forever.
    double Duration = 0.0;
    int32 SizeX = 0;
    int32 SizeY = 0;
    // Frames per second; zero gives no frames.
    double FrameRate = 0.0;
    // A sine of this frequency on both channels; zero: silence is not even produced.
    double ToneHz = 0.0;
    int16 ToneAmplitude = 8000;

    // Frame k is filled with this colour, so tests read the frame number back from a texel.
    static FColor GetFrameColor(int32 FrameNumber)
    {
        return FColor(static_cast<uint8>(FrameNumber & 0xff), static_cast<uint8>((FrameNumber >> 8) & 0xff), 0x5a, 255);
    }
    static int32 GetFrameNumber(const FColor& Color) { return Color.R | (Color.G << 8); }
};

// The back end without decoding, for tests and runs without a renderer. A file opened without a
// script is ready at the next step and plays forever without frames; scripts (by the path the
// player resolved) make clips that fail, stall, end, loop, show numbered frames and play a tone.
class FNullMediaBackend : public IMediaBackend
{
public:
    void AddClip(const std::string& FullPath, const FNullMediaClip& Clip) { Clips[FullPath] = Clip; }
    void ClearClips() { Clips.clear(); }

    std::unique_ptr<IMediaSession> OpenSession(const std::string& FullPath) override;

private:
    std::unordered_map<std::string, FNullMediaClip> Clips;
};
