/*
 * Plays sound waves through OpenAL, either on the default output device or, in loopback mode, into
 * memory on request. Create opens the device and a fixed set of sources, one per voice, then
 * starts a thread that keeps procedural waves supplied with short buffers; other waves are
 * uploaded whole. StartVoice returns a voice index for UpdateVoice and IsVoiceFinished, and
 * StopVoice must be called before that slot can be used again. One mutex guards the voices, the
 * scratch memory and the stop flag. It is held while a wave generates samples, so slow generation
 * delays callers too.
 */
#include "Platform/OpenAL/OpenALAudioBackend.h"

#include "Audio/SoundWaveProcedural.h"
#include "Core/Math/Quat.h"
#include "Core/Strings/Printf.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

namespace
{
constexpr int32 StreamBuffersPerVoice = 4;
// A stream buffer holds about 20 ms at the wave's rate, never fewer frames than this.
constexpr int32 MinStreamBufferFrames = 256;
constexpr int32 StreamBuffersPerSecond = 50;
constexpr auto StreamThreadPeriod = std::chrono::milliseconds(4);
// Loopback renders in slices this long (about 21 ms at 48 kHz, a quarter of a stream's queue) so
// refills keep up with the output.
constexpr int32 LoopbackSliceFrames = 1024;

// Turns the engine's axes into OpenAL's, where -Z is ahead, X right and Y up: (100, 0, 0) becomes
// (0, 0, -100), straight ahead of an unturned listener.
std::array<ALfloat, 3> ToOpenAL(const FVector& V)
{
    return {static_cast<ALfloat>(V.Y), static_cast<ALfloat>(V.Z), static_cast<ALfloat>(-V.X)};
}

// At 48000 Hz this gives 960 frames; at 8000 Hz the 160 frames of 20 ms are raised to 256, which
// last 32 ms.
int32 StreamBufferFrames(int32 SampleRate)
{
    return std::max(MinStreamBufferFrames, SampleRate / StreamBuffersPerSecond);
}
} // namespace

struct FOpenALAudioBackend::FDevice
{
    ALCdevice* Handle = nullptr;
    ALCcontext* Context = nullptr;
    LPALCRENDERSAMPLESSOFT RenderSamples = nullptr;
    bool bCanReportDisconnect = false;
};

struct FOpenALAudioBackend::FVoice
{
    ALuint Source = 0;
    bool bInUse = false;
    bool bLooping = false;
    // The wave being streamed; read by the stream thread under the lock.
    USoundWaveProcedural* Stream = nullptr;
    ALenum Format = AL_FORMAT_MONO16;
    int32 SampleRate = 0;
    int32 FrameBytes = 0;
    // Both kinds of buffer are made on first use and kept for later sounds on this voice until the
    // backend is destroyed; 0 means not made yet.
    ALuint WholeBuffer = 0;
    std::array<ALuint, StreamBuffersPerVoice> StreamBuffers{};
    std::vector<ALuint> FreeStreamBuffers;
    // What OpenAL last got: an unchanged source is not touched, which spares the mixer its update.
    FAudioVoiceParams Applied;
};

FOpenALAudioBackend::FOpenALAudioBackend() : Device(std::make_unique<FDevice>()) {}

std::unique_ptr<FOpenALAudioBackend> FOpenALAudioBackend::Create(const FSettings& Settings, std::string& OutReason)
{
    std::unique_ptr<FOpenALAudioBackend> Backend(new FOpenALAudioBackend());
    if (!Backend->Open(Settings, OutReason))
    {
        return nullptr;
    }
    // Starts after Open has succeeded, so the thread finds a working context. The raw pointer
    // stays valid because the destructor joins the thread before any member goes away.
    Backend->StreamThread = std::thread([Raw = Backend.get()] { Raw->RunStreamThread(); });
    return Backend;
}

bool FOpenALAudioBackend::Open(const FSettings& Settings, std::string& OutReason)
{
    bLoopback = Settings.bLoopback;
    std::vector<ALCint> Attributes;
    if (bLoopback)
    {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        {
            OutReason = "OpenAL has no loopback device (ALC_SOFT_loopback)";
            return false;
        }
        const auto OpenLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        const auto IsFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        Device->RenderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        Device->Handle = OpenLoopback ? OpenLoopback(nullptr) : nullptr;
        if (!Device->Handle || !IsFormatSupported || !Device->RenderSamples ||
            !IsFormatSupported(Device->Handle, Settings.SampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT))
        {
            OutReason = Printf("OpenAL cannot render %d Hz 16-bit stereo into memory", Settings.SampleRate);
            return false;
        }
        // A loopback context must be told its render format, as there is no hardware to take it
        // from.
        Attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                      ALC_SHORT_SOFT,           ALC_FREQUENCY,   Settings.SampleRate};
    }
    else
    {
        Device->Handle = alcOpenDevice(nullptr);
        if (!Device->Handle)
        {
            OutReason = "OpenAL found no audio output device";
            return false;
        }
    }
    // Panning must stay plain stereo: no head-related filtering.
    Attributes.insert(Attributes.end(), {ALC_MONO_SOURCES, Settings.MaxVoices, ALC_STEREO_SOURCES, Settings.MaxVoices,
                                         ALC_HRTF_SOFT, ALC_FALSE, 0});
    Device->Context = alcCreateContext(Device->Handle, Attributes.data());
    // The current context is shared by the whole process, so the stream thread's calls reach it as
    // well.
    if (!Device->Context || !alcMakeContextCurrent(Device->Context))
    {
        OutReason = Printf("OpenAL could not make a context (error 0x%x)", alcGetError(Device->Handle));
        return false;
    }
    Device->bCanReportDisconnect = alcIsExtensionPresent(Device->Handle, "ALC_EXT_disconnect") == ALC_TRUE;
    ALCint Frequency = Settings.SampleRate;
    alcGetIntegerv(Device->Handle, ALC_FREQUENCY, 1, &Frequency);
    OutputSampleRate = Frequency;
    // Neither the distance model nor the source rolloff lowers the volume with distance, so
    // loudness has to come in through Params.Gain.
    alDistanceModel(AL_NONE);

    Voices.reserve(static_cast<size_t>(std::max(Settings.MaxVoices, 0)));
    for (int32 Index = 0; Index < Settings.MaxVoices; ++Index)
    {
        ALuint Source = 0;
        alGetError();
        alGenSources(1, &Source);
        // Running out of sources is not a failure: with 64 asked for and 32 granted, the backend
        // works with 32 and GetMaxVoices says so.
        if (alGetError() != AL_NO_ERROR)
        {
            break;
        }
        alSourcef(Source, AL_ROLLOFF_FACTOR, 0.0f);
        Voices.emplace_back();
        Voices.back().Source = Source;
    }
    if (Voices.empty())
    {
        OutReason = "OpenAL gave no sources";
        return false;
    }
    return true;
}

FOpenALAudioBackend::~FOpenALAudioBackend()
{
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        bStopThread = true;
    }
    StopSignal.notify_all();
    if (StreamThread.joinable())
    {
        // Joined first, since the thread still uses the sources and buffers deleted below.
        StreamThread.join();
    }
    if (Device->Context)
    {
        for (FVoice& Voice : Voices)
        {
            alSourceStop(Voice.Source);
            // A buffer cannot be deleted while a source holds it, so the source lets go before its
            // buffers are freed.
            alSourcei(Voice.Source, AL_BUFFER, 0);
            alDeleteSources(1, &Voice.Source);
            if (Voice.WholeBuffer)
            {
                alDeleteBuffers(1, &Voice.WholeBuffer);
            }
            if (Voice.StreamBuffers[0])
            {
                alDeleteBuffers(StreamBuffersPerVoice, Voice.StreamBuffers.data());
            }
        }
        // The context must not be current when it is destroyed, and the device can close only once
        // its context is gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Device->Context);
    }
    if (Device->Handle)
    {
        alcCloseDevice(Device->Handle);
    }
}

int32 FOpenALAudioBackend::GetMaxVoices() const
{
    return static_cast<int32>(Voices.size());
}

// Section: voices ----------------------------------------------------------------------------------

void FOpenALAudioBackend::ApplyParams(FVoice& Voice, const FAudioVoiceParams& Params)
{
    // Keeps the caller's values from before the clamping, so UpdateVoice compares like with like.
    Voice.Applied = Params;
    const std::array<ALfloat, 3> Position =
        Params.bSpatialize ? ToOpenAL(Params.Location) : std::array<ALfloat, 3>{0.0f, 0.0f, 0.0f};
    // A sound that is not spatialized sits at the listener's own position, so moving or turning
    // the listener does not pan it.
    alSourcei(Voice.Source, AL_SOURCE_RELATIVE, Params.bSpatialize ? AL_FALSE : AL_TRUE);
    alSourcefv(Voice.Source, AL_POSITION, Position.data());
    // OpenAL rejects a negative gain and a pitch of zero or below, hence the two floors.
    alSourcef(Voice.Source, AL_GAIN, std::max(Params.Gain, 0.0f));
    alSourcef(Voice.Source, AL_PITCH, std::max(Params.Pitch, 0.0001f));
}

// Returns the voice index, or INDEX_NONE for an unsupported channel count, a rate that is not
// positive, no free voice, a non-procedural wave without a whole frame, or an OpenAL error. bInUse
// is set last, so a failed start leaves the slot free. Procedural waves ignore StartTime.
int32 FOpenALAudioBackend::StartVoice(USoundWave& Wave, const FAudioVoiceParams& Params, float StartTime)
{
    const int32 Rate = Wave.GetSampleRateForCurrentPlatform();
    if ((Wave.NumChannels != 1 && Wave.NumChannels != 2) || Rate <= 0)
    {
        return INDEX_NONE;
    }
    std::lock_guard<std::mutex> Lock(Mutex);
    const auto Free = std::find_if(Voices.begin(), Voices.end(), [](const FVoice& Voice) { return !Voice.bInUse; });
    if (Free == Voices.end())
    {
        return INDEX_NONE;
    }
    FVoice& Voice = *Free;
    Voice.Format = Wave.NumChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    Voice.SampleRate = Rate;
    Voice.FrameBytes = Wave.GetFrameByteSize();
    Voice.bLooping = Wave.bLooping;
    ApplyParams(Voice, Params);
    // OpenAL holds the first error until it is read. Clearing it here lets the single check at the
    // end judge just the calls in between.
    alGetError();
    if (Wave.IsProcedural())
    {
        if (!Voice.StreamBuffers[0])
        {
            alGenBuffers(StreamBuffersPerVoice, Voice.StreamBuffers.data());
        }
        // All of them are free here because the queue was detached when the voice last stopped.
        Voice.FreeStreamBuffers.assign(Voice.StreamBuffers.begin(), Voice.StreamBuffers.end());
        alSourcei(Voice.Source, AL_LOOPING, AL_FALSE);
        // Just the pointer is kept, so the wave must stay alive until StopVoice returns.
        Voice.Stream = static_cast<USoundWaveProcedural*>(&Wave);
        RefillStream(Voice);
    }
    else
    {
        // A trailing partial frame is cut off: 1003 bytes of 4-byte frames become 1000.
        const size_t Bytes = Wave.RawPCMData.size() / static_cast<size_t>(Voice.FrameBytes) * Voice.FrameBytes;
        if (Bytes == 0)
        {
            return INDEX_NONE;
        }
        if (!Voice.WholeBuffer)
        {
            alGenBuffers(1, &Voice.WholeBuffer);
        }
        // OpenAL refuses new data for a buffer that a source holds; this one was detached when the
        // voice last stopped.
        alBufferData(Voice.WholeBuffer, Voice.Format, Wave.RawPCMData.data(), static_cast<ALsizei>(Bytes), Rate);
        alSourcei(Voice.Source, AL_BUFFER, static_cast<ALint>(Voice.WholeBuffer));
        alSourcei(Voice.Source, AL_LOOPING, Wave.bLooping ? AL_TRUE : AL_FALSE);
        alSourcef(Voice.Source, AL_SEC_OFFSET, std::max(StartTime, 0.0f));
        alSourcePlay(Voice.Source);
    }
    if (alGetError() != AL_NO_ERROR)
    {
        alSourceStop(Voice.Source);
        alSourcei(Voice.Source, AL_BUFFER, 0);
        Voice.Stream = nullptr;
        return INDEX_NONE;
    }
    Voice.bInUse = true;
    return static_cast<int32>(Free - Voices.begin());
}

void FOpenALAudioBackend::UpdateVoice(int32 Voice, const FAudioVoiceParams& Params)
{
    std::lock_guard<std::mutex> Lock(Mutex);
    if (Voice < 0 || Voice >= GetMaxVoices() || !Voices[static_cast<size_t>(Voice)].bInUse)
    {
        return;
    }
    FVoice& Updated = Voices[static_cast<size_t>(Voice)];
    const FAudioVoiceParams& Applied = Updated.Applied;
    if (Applied.Location != Params.Location || Applied.bSpatialize != Params.bSpatialize ||
        Applied.Gain != Params.Gain || Applied.Pitch != Params.Pitch)
    {
        ApplyParams(Updated, Params);
    }
}

void FOpenALAudioBackend::StopVoice(int32 Voice)
{
    std::lock_guard<std::mutex> Lock(Mutex);
    if (Voice < 0 || Voice >= GetMaxVoices())
    {
        return;
    }
    FVoice& Stopped = Voices[static_cast<size_t>(Voice)];
    alSourceStop(Stopped.Source);
    // Detaches the whole queue; stopped buffers count as processed.
    alSourcei(Stopped.Source, AL_BUFFER, 0);
    Stopped.Stream = nullptr;
    // Nothing else frees a used slot, not even a sound reaching its end.
    Stopped.bInUse = false;
}

// A stream never counts as finished, because a stopped source may just have run dry and
// RefillStream restarts it when samples arrive. Looping voices also last until StopVoice, while an
// unused or invalid index counts as finished.
bool FOpenALAudioBackend::IsVoiceFinished(int32 Voice) const
{
    std::lock_guard<std::mutex> Lock(Mutex);
    if (Voice < 0 || Voice >= GetMaxVoices() || !Voices[static_cast<size_t>(Voice)].bInUse)
    {
        return true;
    }
    const FVoice& Playing = Voices[static_cast<size_t>(Voice)];
    if (Playing.Stream || Playing.bLooping)
    {
        return false;
    }
    ALint State = AL_STOPPED;
    alGetSourcei(Playing.Source, AL_SOURCE_STATE, &State);
    return State == AL_STOPPED;
}

void FOpenALAudioBackend::SetListener(const FAudioListener& Listener)
{
    const FQuat Rotation = Listener.Rotation.Quaternion();
    const std::array<ALfloat, 3> Position = ToOpenAL(Listener.Location);
    const std::array<ALfloat, 3> At = ToOpenAL(Rotation.GetForwardVector());
    const std::array<ALfloat, 3> Up = ToOpenAL(Rotation.GetUpVector());
    const std::array<ALfloat, 6> Orientation = {At[0], At[1], At[2], Up[0], Up[1], Up[2]};
    std::lock_guard<std::mutex> Lock(Mutex);
    alListenerfv(AL_POSITION, Position.data());
    alListenerfv(AL_ORIENTATION, Orientation.data());
}

bool FOpenALAudioBackend::IsConnected() const
{
    // Without the extension a lost device cannot be noticed, so the backend reports itself
    // connected.
    if (!Device->bCanReportDisconnect)
    {
        return true;
    }
    std::lock_guard<std::mutex> Lock(Mutex);
    ALCint Connected = ALC_TRUE;
    alcGetIntegerv(Device->Handle, ALC_CONNECTED, 1, &Connected);
    return Connected != ALC_FALSE;
}

// Section: streaming -------------------------------------------------------------------------------

void FOpenALAudioBackend::RefillStream(FVoice& Voice)
{
    // Played buffers go back to the free list first. With two of four played, the loop below
    // refills up to two while the others stay queued.
    ALint Processed = 0;
    alGetSourcei(Voice.Source, AL_BUFFERS_PROCESSED, &Processed);
    for (; Processed > 0; --Processed)
    {
        ALuint Buffer = 0;
        alSourceUnqueueBuffers(Voice.Source, 1, &Buffer);
        Voice.FreeStreamBuffers.push_back(Buffer);
    }
    const int32 BufferFrames = StreamBufferFrames(Voice.SampleRate);
    // One memory block serves all voices, which is one reason refills must run under the lock.
    Scratch.resize(static_cast<size_t>(BufferFrames) * Voice.FrameBytes);
    while (!Voice.FreeStreamBuffers.empty())
    {
        const int32 Frames = Voice.Stream->GeneratePCMData(Scratch.data(), BufferFrames);
        // A wave with nothing to give leaves the remaining buffers free for a later try.
        if (Frames <= 0)
        {
            break;
        }
        const ALuint Buffer = Voice.FreeStreamBuffers.back();
        Voice.FreeStreamBuffers.pop_back();
        alBufferData(Buffer, Voice.Format, Scratch.data(), Frames * Voice.FrameBytes, Voice.SampleRate);
        alSourceQueueBuffers(Voice.Source, 1, &Buffer);
    }
    // Starts a new stream, and restarts one that ran dry once audio is queued again.
    ALint State = AL_STOPPED;
    ALint Queued = 0;
    alGetSourcei(Voice.Source, AL_SOURCE_STATE, &State);
    alGetSourcei(Voice.Source, AL_BUFFERS_QUEUED, &Queued);
    if (State != AL_PLAYING && Queued > 0)
    {
        alSourcePlay(Voice.Source);
    }
}

void FOpenALAudioBackend::RefillStreams()
{
    for (FVoice& Voice : Voices)
    {
        if (Voice.bInUse && Voice.Stream)
        {
            RefillStream(Voice);
        }
    }
}

void FOpenALAudioBackend::RunStreamThread()
{
    std::unique_lock<std::mutex> Lock(Mutex);
    while (!bStopThread)
    {
        RefillStreams();
        // The wait gives up the lock, so other calls get in between refills.
        StopSignal.wait_for(Lock, StreamThreadPeriod, [this] { return bStopThread; });
    }
}

// Out must hold two samples per frame. 2500 frames are rendered as slices of 1024, 1024 and 452,
// with the streams refilled before each. The lock keeps the stream thread out meanwhile, so a long
// request rendered in one go would drain a stream's queue of about 80 ms and leave silence.
void FOpenALAudioBackend::RenderLoopback(int16* Out, int32 Frames)
{
    if (!bLoopback || !Out)
    {
        return;
    }
    std::lock_guard<std::mutex> Lock(Mutex);
    for (int32 Done = 0; Done < Frames; Done += LoopbackSliceFrames)
    {
        RefillStreams();
        const int32 Slice = std::min(LoopbackSliceFrames, Frames - Done);
        Device->RenderSamples(Device->Handle, Out + static_cast<size_t>(Done) * 2, Slice);
    }
}
