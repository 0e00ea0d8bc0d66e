#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <utility>
#include <vector>

// Writes small MP4 movies at test time with FFmpeg's own mpeg4 video and aac audio encoders, so no
// movie file is kept in the repository.
struct FMediaClipSpec
{
    enum class EPattern : uint8
    {
        // Each frame shows its number as 4 x 2 black and white blocks (bit 0 top left).
        FrameNumberBlocks,
        // A gradient that moves every frame, for decoding benchmarks.
        MovingGradient,
    };

    int32 SizeX = 64;
    int32 SizeY = 48;
    int32 NumFrames = 30;
    int32 FrameRate = 30;
    EPattern Pattern = EPattern::FrameNumberBlocks;
    // A 48 kHz stereo sine of this frequency as long as the pictures; zero: no audio stream.
    double ToneHz = 440.0;
};

bool WriteMediaClip(const std::string& Path, const FMediaClipSpec& Spec, std::string& OutError);
// The same clip as bytes (written through a temporary file); empty on failure.
std::vector<uint8> MakeMediaClipBytes(const FMediaClipSpec& Spec);

// Small clips (with and without sound, a single frame, an odd size) for the demuxer's fuzz corpus.
std::vector<std::pair<std::string, std::vector<uint8>>> MakeMediaClipFuzzSeeds();

// The frame number shown by a FrameNumberBlocks picture in B8G8R8A8 layout.
int32 ReadMediaClipFrameNumber(const uint8* Pixels, int32 SizeX, int32 SizeY);
