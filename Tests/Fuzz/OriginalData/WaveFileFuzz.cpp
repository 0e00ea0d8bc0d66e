#include "OriginalData/Sound/WaveFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    FVertigyroDecodedWave Wave;
    std::string Error;
    const bool bDecoded = DecodeWaveBytes(std::span<const uint8>(Data, Size), Wave, Error);
    if (!bDecoded)
    {
        // A failure says why and leaves nothing behind.
        if (Error.empty() || !Wave.Pcm.empty() || Wave.SampleRate != 0 || Wave.NumChannels != 0)
        {
            __builtin_trap();
        }
        return 0;
    }
    // A success is playable and whole frames only, so loops stay aligned on their channels.
    const size_t FrameBytes = static_cast<size_t>(Wave.NumChannels) * 2;
    if (!Wave.IsUsable() || Wave.Pcm.size() % FrameBytes != 0 || Wave.Pcm.size() > Size * 2 ||
        !(Wave.DurationSeconds > 0.0f))
    {
        __builtin_trap();
    }
    return 0;
}
