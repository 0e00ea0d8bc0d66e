#include "Audio/VertigyroProceduralWave.h"

#include "Audio/SoundWaveProcedural.h"
#include "OriginalData/Sound/WaveFile.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr float LoopingWaveDurationSeconds = 10000.0f;
// A quarter of a second read at a time: small enough for the game thread's first block, large
// enough that the stream thread seldom goes back to the file.
constexpr int32 StreamBlockDivisor = 4;
} // namespace

namespace
{
// The wave with the sound's format and no audio queued yet.
USoundWaveProcedural* NewWaveFor(const FVertigyroDecodedWave& Decoded, bool bLoop, UObject* Outer)
{
    if (!Decoded.IsUsable())
    {
        return nullptr;
    }
    USoundWaveProcedural* const Wave = NewObject<USoundWaveProcedural>(Outer);
    if (!Wave)
    {
        return nullptr;
    }
    Wave->SetSampleRate(Decoded.SampleRate);
    Wave->NumChannels = Decoded.NumChannels;
    Wave->SoundGroup = SOUNDGROUP_Default;
    Wave->bLooping = false;
    Wave->Duration = bLoop ? LoopingWaveDurationSeconds : Decoded.DurationSeconds;
    return Wave;
}
} // namespace

USoundWaveProcedural* CreateProceduralWave(const FVertigyroDecodedWave& Decoded, bool bLoop, UObject* Outer)
{
    USoundWaveProcedural* const Wave = NewWaveFor(Decoded, bLoop, Outer);
    if (!Wave)
    {
        return nullptr;
    }
    Wave->QueueAudio(Decoded.Pcm.data(), static_cast<int32>(Decoded.Pcm.size()));
    if (bLoop)
    {
        // Read on the stream thread and never changed, so sharing it needs no lock.
        const std::shared_ptr<const std::vector<uint8>> LoopPcm =
            std::make_shared<const std::vector<uint8>>(Decoded.Pcm);
        Wave->OnSoundWaveProceduralUnderflow.BindLambda(
            [LoopPcm](USoundWaveProcedural* Underflowed, int32)
            { Underflowed->QueueAudio(LoopPcm->data(), static_cast<int32>(LoopPcm->size())); });
    }
    return Wave;
}

USoundWaveProcedural* CreateProceduralWave(FVertigyroDecodedWave&& Decoded, UObject* Outer)
{
    USoundWaveProcedural* const Wave = NewWaveFor(Decoded, false, Outer);
    if (Wave)
    {
        Wave->QueueAudio(std::move(Decoded.Pcm));
    }
    return Wave;
}

USoundWaveProcedural* CreateStreamingWave(std::unique_ptr<FVertigyroWaveFileStream> Stream, UObject* Outer)
{
    if (!Stream || Stream->GetSampleRate() <= 0 || Stream->GetNumChannels() <= 0)
    {
        return nullptr;
    }
    USoundWaveProcedural* const Wave = NewObject<USoundWaveProcedural>(Outer);
    if (!Wave)
    {
        return nullptr;
    }
    Wave->SetSampleRate(Stream->GetSampleRate());
    Wave->NumChannels = Stream->GetNumChannels();
    Wave->SoundGroup = SOUNDGROUP_Default;
    Wave->bLooping = false;
    Wave->Duration = Stream->GetDurationSeconds();
    const int32 BlockFrames = std::max(1, Stream->GetSampleRate() / StreamBlockDivisor);
    std::vector<uint8> First;
    Stream->ReadFrames(BlockFrames, First);
    Wave->QueueAudio(std::move(First));
    // From here on the stream is read only through the underflow, which the back end calls under
    // its own lock from whichever thread refills the voice; it lives as long as the delegate.
    const std::shared_ptr<FVertigyroWaveFileStream> Shared(std::move(Stream));
    Wave->OnSoundWaveProceduralUnderflow.BindLambda(
        [Shared, BlockFrames](USoundWaveProcedural* Underflowed, int32 SamplesNeeded)
        {
            const int32 FramesNeeded = SamplesNeeded / std::max(1, Underflowed->NumChannels);
            std::vector<uint8> Block;
            if (Shared->ReadFrames(std::max(FramesNeeded, BlockFrames), Block) > 0)
            {
                Underflowed->QueueAudio(std::move(Block));
            }
        });
    return Wave;
}
