/*
 * Simulates a fixed pool of voices without producing sound. A handle is an index into the pool,
 * and a slot is taken by StartVoice and freed by StopVoice. Passing its end time only makes a
 * voice report itself finished; it keeps its slot until stopped.
 */
#include "Audio/NullAudioBackend.h"

#include "Audio/SoundWave.h"
#include "Core/Time/PlatformTime.h"

#include <algorithm>

// A negative count becomes zero, which gives a pool where every StartVoice fails.
FNullAudioBackend::FNullAudioBackend(int32 InMaxVoices) : Voices(static_cast<size_t>(std::max(InMaxVoices, 0))) {}

std::unique_ptr<IAudioBackend> CreateNullAudioBackend(int32 MaxVoices)
{
    return std::make_unique<FNullAudioBackend>(MaxVoices);
}

int32 FNullAudioBackend::StartVoice(USoundWave& Wave, const FAudioVoiceParams& Params, float StartTime)
{
    for (size_t Index = 0; Index < Voices.size(); ++Index)
    {
        FVoice& Voice = Voices[Index];
        if (Voice.bInUse)
        {
            continue;
        }
        Voice.bInUse = true;
        Voice.Params = Params;
        Voice.EndSeconds = -1.0;
        if (!Wave.IsProcedural() && !Wave.bLooping)
        {
            const double Pitch = std::max(Params.Pitch, 0.0001f);
            // The remaining play time shrinks with pitch: a 3 second wave started at 1 second with
            // pitch 2 ends after 1 second. A start past the end gives zero, so the voice is
            // finished at once. Later pitch updates do not move this time.
            Voice.EndSeconds =
                FPlatformTime::Seconds() + std::max(0.0, static_cast<double>(Wave.Duration - StartTime)) / Pitch;
        }
        return static_cast<int32>(Index);
    }
    return INDEX_NONE;
}

void FNullAudioBackend::UpdateVoice(int32 Voice, const FAudioVoiceParams& Params)
{
    if (IsVoiceInUse(Voice))
    {
        Voices[static_cast<size_t>(Voice)].Params = Params;
    }
}

void FNullAudioBackend::StopVoice(int32 Voice)
{
    if (IsVoiceInUse(Voice))
    {
        Voices[static_cast<size_t>(Voice)] = FVoice();
    }
}

bool FNullAudioBackend::IsVoiceFinished(int32 Voice) const
{
    if (!IsVoiceInUse(Voice))
    {
        // An out-of-range or freed handle counts as finished, so a caller polling it does not wait
        // forever.
        return true;
    }
    const double EndSeconds = Voices[static_cast<size_t>(Voice)].EndSeconds;
    return EndSeconds >= 0.0 && FPlatformTime::Seconds() >= EndSeconds;
}

bool FNullAudioBackend::IsVoiceInUse(int32 Voice) const
{
    return Voice >= 0 && static_cast<size_t>(Voice) < Voices.size() && Voices[static_cast<size_t>(Voice)].bInUse;
}

const FAudioVoiceParams* FNullAudioBackend::GetVoiceParams(int32 Voice) const
{
    return IsVoiceInUse(Voice) ? &Voices[static_cast<size_t>(Voice)].Params : nullptr;
}

int32 FNullAudioBackend::GetNumVoicesInUse() const
{
    return static_cast<int32>(
        std::count_if(Voices.begin(), Voices.end(), [](const FVoice& Voice) { return Voice.bInUse; }));
}
