/*
 * Implements a locked byte queue between the code that supplies PCM and the code that plays it.
 * Reading advances ReadOffset instead of erasing bytes, and the consumed front is dropped later.
 * GeneratePCMData drains the queue and calls the underflow handler for more while the request is
 * unfilled.
 */
#include "Audio/SoundWaveProcedural.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

IMPLEMENT_CLASS(USoundWaveProcedural);

void USoundWaveProcedural::QueueAudio(const uint8* AudioData, int32 BufferSize)
{
    if (!AudioData || BufferSize <= 0)
    {
        return;
    }
    std::lock_guard<std::mutex> Lock(QueueMutex);
    // Compacts only when at least half is consumed, so no more bytes are moved than were read:
    // with 600 of 1000 bytes read, 400 move.
    if (ReadOffset > 0 && ReadOffset * 2 >= Queued.size())
    {
        Queued.erase(Queued.begin(), Queued.begin() + static_cast<std::ptrdiff_t>(ReadOffset));
        ReadOffset = 0;
    }
    Queued.insert(Queued.end(), AudioData, AudioData + BufferSize);
}

void USoundWaveProcedural::QueueAudio(std::vector<uint8>&& AudioData)
{
    {
        std::lock_guard<std::mutex> Lock(QueueMutex);
        // With nothing left unread, the caller's buffer is adopted whole without copying its
        // bytes.
        if (ReadOffset == Queued.size())
        {
            Queued = std::move(AudioData);
            ReadOffset = 0;
            return;
        }
    }
    // The block above has released the lock by now; the other overload takes it again, and
    // std::mutex is not recursive.
    QueueAudio(AudioData.data(), static_cast<int32>(std::min<size_t>(AudioData.size(), INT32_MAX)));
}

void USoundWaveProcedural::ResetAudio()
{
    std::lock_guard<std::mutex> Lock(QueueMutex);
    Queued.clear();
    ReadOffset = 0;
}

int32 USoundWaveProcedural::GetAvailableAudioByteCount() const
{
    std::lock_guard<std::mutex> Lock(QueueMutex);
    return static_cast<int32>(Queued.size() - ReadOffset);
}

int32 USoundWaveProcedural::TakeFrames(uint8* Out, int32 MaxFrames)
{
    const int32 FrameBytes = GetFrameByteSize();
    if (FrameBytes <= 0 || MaxFrames <= 0)
    {
        return 0;
    }
    std::lock_guard<std::mutex> Lock(QueueMutex);
    // Division rounds down to whole frames: 10 queued bytes of stereo give 2 frames of 4 bytes,
    // and 2 bytes stay queued.
    const size_t Available = (Queued.size() - ReadOffset) / static_cast<size_t>(FrameBytes);
    const size_t Frames = std::min(Available, static_cast<size_t>(MaxFrames));
    const size_t Bytes = Frames * static_cast<size_t>(FrameBytes);
    if (Bytes == 0)
    {
        // An empty queue may have no storage at all, and memcpy must not see its null data.
        return 0;
    }
    std::memcpy(Out, Queued.data() + ReadOffset, Bytes);
    ReadOffset += Bytes;
    if (ReadOffset == Queued.size())
    {
        Queued.clear();
        ReadOffset = 0;
    }
    return static_cast<int32>(Frames);
}

int32 USoundWaveProcedural::GeneratePCMData(uint8* Out, int32 MaxFrames)
{
    const int32 FrameBytes = GetFrameByteSize();
    if (FrameBytes <= 0 || MaxFrames <= 0)
    {
        return 0;
    }
    int32 Written = TakeFrames(Out, MaxFrames);
    // The handler runs outside the queue lock: it queues through QueueAudio. A sound shorter than
    // the refill is asked for again until the refill is full, so short loops leave no gap.
    while (Written < MaxFrames && OnSoundWaveProceduralUnderflow.IsBound())
    {
        // The handler is told the shortfall in samples, not frames: 100 missing stereo frames are
        // requested as 200.
        OnSoundWaveProceduralUnderflow.Execute(this, (MaxFrames - Written) * NumChannels);
        const int32 Taken = TakeFrames(Out + static_cast<size_t>(Written) * FrameBytes, MaxFrames - Written);
        // The handler supplied less than one frame; stopping here prevents an endless loop, and
        // the caller gets a short count.
        if (Taken == 0)
        {
            break;
        }
        Written += Taken;
    }
    return Written;
}
