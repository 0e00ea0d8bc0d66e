#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <utility>
#include <vector>

// Builds RIFF WAVE files for tests. The defaults make a valid 16-bit mono PCM file; the fields let
// a test break one thing at a time.
struct FWaveFileWriter
{
    uint16 FormatTag = 1;
    uint16 NumChannels = 1;
    uint32 SampleRate = 22050;
    uint16 BitsPerSample = 16;
    std::vector<uint8> SampleBytes;
    // Put an unknown chunk ("LIST") between "fmt " and "data", as many editors do.
    bool bExtraChunk = false;
    // Added to the data chunk's declared size, so a positive value runs it past the end.
    int32 DataSizeSurplus = 0;

    // Samples as signed 16-bit values, written little-endian.
    FWaveFileWriter& Samples16(const std::vector<int16>& Samples);
    // Frames of silence in the current format.
    FWaveFileWriter& Silence(int32 Frames);

    std::vector<uint8> ToBytes() const;

    // Named files for the WAV reader's fuzz target: both bit depths, stereo, an extra chunk, an
    // odd-sized chunk and a damaged one.
    static std::vector<std::pair<std::string, std::vector<uint8>>> MakeFuzzSeeds();
};

// A mono 16-bit sine of Frames frames at Rate, for sounds a test should hear.
std::vector<int16> MakeSineSamples(int32 Frames, int32 SampleRate, double FrequencyHz, int16 Amplitude);
