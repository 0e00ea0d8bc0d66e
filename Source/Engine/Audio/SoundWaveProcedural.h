#pragma once

#include "Audio/SoundWave.h"
#include "Core/Delegates/DelegateCombinations.h"

#include <mutex>
#include <vector>

class USoundWaveProcedural;

// Called on the back end's stream thread when less audio is queued than a refill needs; the
// handler may queue more. Never called once the wave is off its source.
DECLARE_DELEGATE_TwoParams(FOnSoundWaveProceduralUnderflow, USoundWaveProcedural*, int32);

// A wave fed while it plays: the game queues PCM, the back end's stream thread takes it. The
// queue is guarded by a lock, so QueueAudio may be called from the underflow callback or the game.
class USoundWaveProcedural : public USoundWave
{
    DECLARE_CLASS(USoundWaveProcedural, USoundWave)

    FOnSoundWaveProceduralUnderflow OnSoundWaveProceduralUnderflow;

    void QueueAudio(const uint8* AudioData, int32 BufferSize);
    void ResetAudio();
    int32 GetAvailableAudioByteCount() const;
    bool IsProcedural() const override { return true; }

    // Stream side: copies up to MaxFrames whole frames into Out and returns the frames written,
    // asking the underflow callback for more first when fewer are queued. A partial frame stays
    // queued until the rest of it arrives.
    int32 GeneratePCMData(uint8* Out, int32 MaxFrames);

private:
    int32 TakeFrames(uint8* Out, int32 MaxFrames);

    mutable std::mutex QueueMutex;
    std::vector<uint8> Queued;
    // Bytes at the front of Queued already handed out; compacted when it passes half the buffer.
    size_t ReadOffset = 0;
};
