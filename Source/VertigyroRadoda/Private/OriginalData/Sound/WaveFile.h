#pragma once

#include "Core/CoreTypes.h"

#include <fstream>
#include <span>
#include <string>
#include <vector>

// Reader of the original game's sounds: RIFF WAVE files of 8- or 16-bit integer PCM, turned into
// signed 16-bit little-endian samples with the channels interleaved.

struct FVertigyroDecodedWave
{
    std::vector<uint8> Pcm;
    int32 SampleRate = 0;
    int32 NumChannels = 0;
    // Play time at the native rate.
    float DurationSeconds = 0.0f;

    bool IsUsable() const { return !Pcm.empty() && SampleRate > 0 && NumChannels > 0; }
};

// False, with OutWave empty, for anything but a whole PCM WAVE of 8 or 16 bits with channels, a
// positive rate and at least one whole frame of samples: another format tag, other bit depths,
// a chunk that runs past the end. The samples are cut to whole frames, so a wave queued again
// and again stays aligned on its channels.
bool DecodeWaveBytes(std::span<const uint8> Bytes, FVertigyroDecodedWave& OutWave, std::string& OutError);

// Reads the file and decodes it; errors quote the path.
bool DecodeWaveFile(const std::string& Path, FVertigyroDecodedWave& OutWave, std::string& OutError);
bool DecodeWaveFile(const std::string& Path, FVertigyroDecodedWave& OutWave);

// A long sound read from its file while it plays. Open walks the chunks and checks the format as
// DecodeWaveFile does, with its messages, but reads no samples; ReadFrames then hands the samples
// over in order, turned into signed 16-bit as DecodeWaveFile turns them.
class FVertigyroWaveFileStream
{
public:
    bool Open(const std::string& Path, std::string& OutError);
    int32 GetSampleRate() const { return SampleRate; }
    int32 GetNumChannels() const { return NumChannels; }
    float GetDurationSeconds() const;
    // Appends up to MaxFrames whole frames to Out and returns how many; 0 at the end.
    int32 ReadFrames(int32 MaxFrames, std::vector<uint8>& Out);

private:
    std::ifstream File;
    int32 SampleRate = 0;
    int32 NumChannels = 0;
    uint16 BitsPerSample = 0;
    uint64 TotalFrames = 0;
    uint64 FramesRead = 0;
    // The file's bytes of one read, kept for the next.
    std::vector<uint8> Block;
};
