/*
 * Assembles a RIFF WAVE file in memory. Samples16 and Silence append raw bytes to SampleBytes, and
 * ToBytes wraps them in headers computed from the fields as they stand at that moment. Set the
 * format fields before calling Silence, which sizes its frames from them; a later change alters
 * the header but not the bytes already stored.
 */
#include "Fixtures/Writers/Files/WaveFileWriter.h"

#include <cmath>
#include <numbers>

namespace
{
void Put16(std::vector<uint8>& Out, uint16 Value)
{
    Out.push_back(static_cast<uint8>(Value & 0xFF));
    Out.push_back(static_cast<uint8>(Value >> 8));
}

void Put32(std::vector<uint8>& Out, uint32 Value)
{
    Put16(Out, static_cast<uint16>(Value & 0xFFFF));
    Put16(Out, static_cast<uint16>(Value >> 16));
}

void PutTag(std::vector<uint8>& Out, const char* Tag)
{
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Out.push_back(static_cast<uint8>(Tag[Index]));
    }
}
} // namespace

FWaveFileWriter& FWaveFileWriter::Samples16(const std::vector<int16>& Samples)
{
    for (const int16 Sample : Samples)
    {
        Put16(SampleBytes, static_cast<uint16>(Sample));
    }
    return *this;
}

FWaveFileWriter& FWaveFileWriter::Silence(int32 Frames)
{
    const size_t FrameBytes = static_cast<size_t>(NumChannels) * (BitsPerSample / 8);
    // 8-bit WAV samples are unsigned around a midpoint of 128, while 16-bit ones are signed around
    // zero.
    const uint8 Zero = BitsPerSample == 8 ? 128 : 0;
    SampleBytes.insert(SampleBytes.end(), static_cast<size_t>(Frames) * FrameBytes, Zero);
    return *this;
}

std::vector<uint8> FWaveFileWriter::ToBytes() const
{
    std::vector<uint8> Body;
    PutTag(Body, "WAVE");
    PutTag(Body, "fmt ");
    Put32(Body, 16);
    Put16(Body, FormatTag);
    Put16(Body, NumChannels);
    Put32(Body, SampleRate);
    const uint16 BlockAlign = static_cast<uint16>(NumChannels * (BitsPerSample / 8));
    Put32(Body, SampleRate * BlockAlign);
    Put16(Body, BlockAlign);
    Put16(Body, BitsPerSample);
    if (bExtraChunk)
    {
        PutTag(Body, "LIST");
        // Three bytes are declared and the fourth is the pad that RIFF puts after an odd-sized
        // chunk, so a reader must round up to find "data".
        Put32(Body, 3);
        Body.insert(Body.end(), {'a', 'b', 'c', 0});
    }
    PutTag(Body, "data");
    // The Truncated seed holds 8 frames of 2 bytes and declares 16 + 4 = 20.
    Put32(Body, static_cast<uint32>(static_cast<int64>(SampleBytes.size()) + DataSizeSurplus));
    Body.insert(Body.end(), SampleBytes.begin(), SampleBytes.end());
    // The pad depends on the real byte count and is left out of the declared data size.
    if (SampleBytes.size() % 2 != 0)
    {
        Body.push_back(0);
    }
    std::vector<uint8> File;
    PutTag(File, "RIFF");
    // The RIFF size covers everything after this field, including the "WAVE" tag that starts Body.
    Put32(File, static_cast<uint32>(Body.size()));
    File.insert(File.end(), Body.begin(), Body.end());
    return File;
}

std::vector<std::pair<std::string, std::vector<uint8>>> FWaveFileWriter::MakeFuzzSeeds()
{
    FWaveFileWriter Mono16;
    Mono16.Samples16(MakeSineSamples(64, 22050, 440.0, 8000));
    FWaveFileWriter Stereo8;
    Stereo8.NumChannels = 2;
    Stereo8.BitsPerSample = 8;
    Stereo8.bExtraChunk = true;
    Stereo8.SampleBytes = {0, 255, 128, 64, 200};
    FWaveFileWriter Truncated;
    Truncated.Silence(8);
    Truncated.DataSizeSurplus = 4;
    return {
        {"mono16.wav", Mono16.ToBytes()}, {"stereo8.wav", Stereo8.ToBytes()}, {"truncated.wav", Truncated.ToBytes()}};
}

std::vector<int16> MakeSineSamples(int32 Frames, int32 SampleRate, double FrequencyHz, int16 Amplitude)
{
    std::vector<int16> Samples(static_cast<size_t>(Frames));
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        const double Phase = 2.0 * std::numbers::pi * FrequencyHz * Frame / SampleRate;
        Samples[static_cast<size_t>(Frame)] = static_cast<int16>(std::lround(Amplitude * std::sin(Phase)));
    }
    return Samples;
}
