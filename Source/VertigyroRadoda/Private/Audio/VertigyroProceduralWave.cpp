#include "Audio/VertigyroProceduralWave.h"

#include "Audio/SoundWaveProcedural.h"
#include "OriginalData/WaveFile.h"

#include <memory>
#include <utility>

namespace
{
constexpr float LoopingWaveDurationSeconds = 10000.0f;
}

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
