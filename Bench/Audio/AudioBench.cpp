// Audio costs. Loopback rendering: OpenAL Soft's loopback device at 48 kHz stereo with 64
// streaming sources (looping procedural waves, half of them positional), rendered a frame's worth
// at a time as the game does; one iteration is one second of audio, so its time is milliseconds
// per second of audio (under 20 is the target). Subsystem tick: 132 slots with sounds and 40 one-shots waiting to end;
// reported as microseconds per tick (under 30 is the target).

#include "Audio/AudioComponent.h"
#include "Audio/AudioDevice.h"
#include "Audio/SoundWaveProcedural.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "Audio/VertigyroProceduralWave.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/WaveFileWriter.h"
#include "OriginalData/Sound/WaveFile.h"
#include "Platform/OpenAL/OpenALAudioBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
constexpr int32 OutputRate = 48000;
constexpr int32 StreamingSources = 64;
constexpr int32 FramesPerGameFrame = OutputRate / 60;
constexpr int32 OneShotCount = 40;

FVertigyroDecodedWave MakeTone(int32 Frames)
{
    FWaveFileWriter Writer;
    Writer.Samples16(MakeSineSamples(Frames, 22050, 441.0, 6000));
    FVertigyroDecodedWave Decoded;
    std::string Error;
    DecodeWaveBytes(Writer.ToBytes(), Decoded, Error);
    return Decoded;
}

void BM_LoopbackRendering64Streams(benchmark::State& State)
{
    FOpenALAudioBackend::FSettings Settings;
    Settings.bLoopback = true;
    Settings.SampleRate = OutputRate;
    std::string Reason;
    std::unique_ptr<FOpenALAudioBackend> Backend = FOpenALAudioBackend::Create(Settings, Reason);
    if (!Backend)
    {
        State.SkipWithError(Reason.c_str());
        return;
    }
    FAudioDevice& Device = FAudioDevice::Get();
    Device.SetBackend(Backend.get());
    const FVertigyroDecodedWave Tone = MakeTone(22050 / 4);
    std::vector<UAudioComponent*> Components;
    for (int32 Index = 0; Index < StreamingSources; ++Index)
    {
        UAudioComponent* const Component = NewObject<UAudioComponent>();
        Component->bAllowSpatialization = Index % 2 == 0;
        Component->bOverrideAttenuation = true;
        Component->SetWorldLocation(FVector(1000.0 * (Index % 8), 500.0 * (Index / 8), 0.0));
        Component->SetSound(CreateProceduralWave(Tone, true, Component));
        Component->Play();
        Components.push_back(Component);
    }
    std::vector<int16> Output(static_cast<size_t>(FramesPerGameFrame) * 2);
    for (auto _ : State)
    {
        // One second of audio, a game frame at a time.
        for (int32 Frame = 0; Frame < 60; ++Frame)
        {
            Device.Update();
            Backend->RenderLoopback(Output.data(), FramesPerGameFrame);
        }
        benchmark::DoNotOptimize(Output.data());
    }
    for (UAudioComponent* Component : Components)
    {
        Component->ConditionalBeginDestroy();
    }
    PurgeDestroyedObjects();
    Device.SetBackend(nullptr);
}
BENCHMARK(BM_LoopbackRendering64Streams)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AudioSubsystemTick(benchmark::State& State)
{
    FTemporaryFolder Folder;
    Folder.MakeFolder("Work/Game/Content");
    Folder.MakeFolder("Work/Vertigyro/sound");
    FWaveFileWriter Writer;
    Writer.Silence(2205);
    Folder.WriteBytes("Work/Vertigyro/sound/TONE.WAV", Writer.ToBytes());
    Folder.WriteBytes("Work/Vertigyro/sound/OTHER.WAV", Writer.ToBytes());
    FScopedEnvironmentVariable ProjectDir("VERTIGYRO_PROJECT_DIR", Folder.File("Work/Game"));
    FTestWorld World;
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(World.World);
    // A stopped clock: nothing ends while the tick is measured.
    Audio->SetClockForTesting([] { return 100.0; });
    for (int32 SlotId = 0; SlotId < NumVertigyroSoundSlots; ++SlotId)
    {
        Audio->AssignSoundToSlot(SlotId, "TONE", false);
        Audio->PlaySlot(SlotId, SlotId % 3 == 0 ? VertigyroSoundFlagLoop : 0);
    }
    // A playing slot that takes another sound hands the old one over as a one-shot.
    for (int32 Index = 0; Index < OneShotCount; ++Index)
    {
        const int32 SlotId = 1 + Index * 3 % 130;
        Audio->AssignSoundToSlot(SlotId, "OTHER", false);
        Audio->PlaySlot(SlotId, 0);
    }
    Audio->QueueSlot(47);
    for (auto _ : State)
    {
        Audio->Tick(0.016f);
    }
    State.counters["one_shots"] = static_cast<double>(Audio->GetOneShots().size());
}
BENCHMARK(BM_AudioSubsystemTick)->Unit(benchmark::kMicrosecond);
} // namespace
