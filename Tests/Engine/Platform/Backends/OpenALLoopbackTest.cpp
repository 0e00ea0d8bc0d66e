/*
 * Renders looping sounds through OpenAL into memory and checks the samples themselves for gaps and
 * panning, then the handling of destroyed components and exhausted voices. PlayLooping builds a
 * component around a decoded wave and starts it; Render updates the audio device and pulls
 * interleaved stereo frames, which Energy and the loops in the tests measure. The device moves on
 * as frames are pulled, so the tests do not wait for real playback. Components are collected in
 * the fixture and destroyed before the device closes.
 */
#include "Audio/AudioComponent.h"
#include "Audio/AudioDevice.h"
#include "Audio/SoundAttenuation.h"
#include "Audio/SoundWaveProcedural.h"
#include "Audio/VertigyroProceduralWave.h"
#include "Engine/Platform/Support/LoopbackAudioDevice.h"
#include "Fixtures/Writers/Files/WaveFileWriter.h"
#include "OriginalData/Sound/WaveFile.h"
#include "Platform/OpenAL/OpenALAudioBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// Sounds rendered into memory by OpenAL Soft's loopback device at 48 kHz stereo.

namespace
{
constexpr int32 OutputRate = FLoopbackAudioDevice::OutputRate;

// 0.1 s of a 500 Hz sine at 22050 Hz: fifty whole periods, so the loop seam is continuous.
FVertigyroDecodedWave MakeSineSound(int16 Amplitude = 10000)
{
    FWaveFileWriter Writer;
    Writer.Samples16(MakeSineSamples(2205, 22050, 500.0, Amplitude));
    FVertigyroDecodedWave Decoded;
    std::string Error;
    EXPECT_TRUE(DecodeWaveBytes(Writer.ToBytes(), Decoded, Error)) << Error;
    return Decoded;
}

class OpenALLoopbackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string Reason;
        ASSERT_TRUE(Loopback.Open(Reason)) << Reason;
    }
    void TearDown() override
    {
        for (UAudioComponent* Component : Components)
        {
            // A test may have destroyed a component itself, so validity is checked first. One that
            // was also purged has to be off the list by now, as its pointer would dangle.
            if (IsValid(Component))
            {
                Component->ConditionalBeginDestroy();
            }
        }
        PurgeDestroyedObjects();
        Loopback.Close();
    }

    UAudioComponent* PlayLooping(const FVertigyroDecodedWave& Decoded, bool bSpatialize, const FVector& Location)
    {
        UAudioComponent* const Component = NewObject<UAudioComponent>();
        Components.push_back(Component);
        Component->bAllowSpatialization = bSpatialize;
        Component->bOverrideAttenuation = bSpatialize;
        // Distance must not change the loudness, so that left and right differ by panning alone.
        Component->AttenuationOverrides.bAttenuate = false;
        Component->SetWorldLocation(Location);
        Component->SetSound(CreateProceduralWave(Decoded, true, Component));
        Component->Play();
        return Component;
    }

    std::vector<int16> Render(int32 Frames)
    {
        FAudioDevice::Get().Update();
        std::vector<int16> Samples(static_cast<size_t>(Frames) * 2);
        Loopback.Backend->RenderLoopback(Samples.data(), Frames);
        return Samples;
    }

    static double Energy(const std::vector<int16>& Samples, int32 Channel)
    {
        double Sum = 0.0;
        // Left samples sit at even indices and right ones at odd, so starting at the channel
        // number and stepping by two stays on one side.
        for (size_t Index = static_cast<size_t>(Channel); Index < Samples.size(); Index += 2)
        {
            Sum += static_cast<double>(Samples[Index]) * Samples[Index];
        }
        return Sum;
    }

    FLoopbackAudioDevice Loopback;
    std::vector<UAudioComponent*> Components;
};
} // namespace

TEST_F(OpenALLoopbackTest, LoopingWavePlaysPastItsLengthWithoutAGap)
{
    UAudioComponent* const Component = PlayLooping(MakeSineSound(), false, FVector::ZeroVector);
    ASSERT_TRUE(Component->IsPlaying());
    // Five times the sound's length, in frame-sized pieces as the game would.
    std::vector<int16> Output;
    // 30 pieces of 800 frames are 24000 frames, or 0.5 s at 48 kHz.
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        const std::vector<int16> Piece = Render(800);
        Output.insert(Output.end(), Piece.begin(), Piece.end());
    }
    EXPECT_TRUE(Component->IsPlaying());
    EXPECT_FLOAT_EQ(Component->Sound->Duration, 10000.0f);

    // A 500 Hz sine moves by at most A * 2 pi * 500 / 48000 (about 650 here) between frames; a
    // gap or a seam out of phase jumps by thousands. Every 5 ms window carries the tone.
    const size_t SettleFrames = 480;
    int32 LargestStep = 0;
    // The first 480 frames, 10 ms, are skipped so that the start of the sound is not taken for a
    // jump.
    for (size_t Frame = SettleFrames + 1; Frame < Output.size() / 2; ++Frame)
    {
        LargestStep = std::max(LargestStep, std::abs(Output[Frame * 2] - Output[(Frame - 1) * 2]));
    }
    EXPECT_LT(LargestStep, 1200);
    // A period of the tone is 96 frames, so 240 frames hold two and a half of them and a window
    // contains crests wherever it starts.
    for (size_t Window = SettleFrames; Window + 240 <= Output.size() / 2; Window += 240)
    {
        int32 Peak = 0;
        for (size_t Frame = Window; Frame < Window + 240; ++Frame)
        {
            Peak = std::max(Peak, std::abs(static_cast<int32>(Output[Frame * 2])));
        }
        ASSERT_GT(Peak, 3000) << "silent window at frame " << Window;
    }
}

TEST_F(OpenALLoopbackTest, PositionalSourcePansWithTheListener)
{
    // Listener at the origin looking along +X: +Y is to its right.
    PlayLooping(MakeSineSound(), true, FVector(0.0, 1000.0, 0.0));
    // The first tenth of a second is thrown away so that the measurement covers the settled sound.
    // Four times the energy, as asked for below, means twice the amplitude.
    Render(4800);
    const std::vector<int16> Facing = Render(4800);
    EXPECT_GT(Energy(Facing, 1), 4.0 * Energy(Facing, 0));

    // Turned half round, the listener faces -X and the source at +Y is on the left.
    FAudioDevice::Get().SetListener(FAudioListener{FVector::ZeroVector, FRotator(0.0, 180.0, 0.0)});
    Render(4800);
    const std::vector<int16> Turned = Render(4800);
    EXPECT_GT(Energy(Turned, 0), 4.0 * Energy(Turned, 1));

    // Moving the listener past the source swaps the sides too.
    FAudioDevice::Get().SetListener(FAudioListener{FVector(0.0, 2000.0, 0.0), FRotator::ZeroRotator});
    Render(4800);
    const std::vector<int16> Passed = Render(4800);
    EXPECT_GT(Energy(Passed, 0), 4.0 * Energy(Passed, 1));
}

TEST_F(OpenALLoopbackTest, DestroyingComponentsWhileTheyRefillIsClean)
{
    // Short loops make the stream side call the underflow handler all the time.
    FWaveFileWriter Writer;
    // 64 samples last about 2.9 ms, and 689 Hz fits almost exactly two periods into them.
    Writer.Samples16(MakeSineSamples(64, 22050, 689.0, 3000));
    FVertigyroDecodedWave Tiny;
    std::string Error;
    // A failed ASSERT returns from the test, so this one stands before the thread starts:
    // destroying a std::thread that is still joinable ends the process.
    ASSERT_TRUE(DecodeWaveBytes(Writer.ToBytes(), Tiny, Error)) << Error;

    std::atomic<bool> bRendering{true};
    std::thread Renderer(
        [this, &bRendering]
        {
            std::vector<int16> Scratch(512 * 2);
            while (bRendering)
            {
                Loopback.Backend->RenderLoopback(Scratch.data(), 512);
                // A device takes its audio at a pace; an unpaced loop would starve the game thread.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    for (int32 Round = 0; Round < 40; ++Round)
    {
        std::vector<UAudioComponent*> Playing;
        for (int32 Index = 0; Index < 16; ++Index)
        {
            Playing.push_back(PlayLooping(Tiny, Index % 2 == 0, FVector(100.0 * Index, 0.0, 0.0)));
        }
        FAudioDevice::Get().Update();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        for (UAudioComponent* Component : Playing)
        {
            Component->ConditionalBeginDestroy();
        }
        PurgeDestroyedObjects();
        // These components are purged, so their pointers must not be left for TearDown to look at.
        Components.clear();
    }
    bRendering = false;
    // The thread uses bRendering and the fixture's device, so it is joined before either can go
    // away.
    Renderer.join();
    EXPECT_EQ(FAudioDevice::Get().GetNumActiveSounds(), 0);
}

TEST_F(OpenALLoopbackTest, PlayFailsCleanlyWhenEverySourceIsTaken)
{
    const FVertigyroDecodedWave Sound = MakeSineSound();
    int32 Started = 0;
    // Three more plays than there are voices: the extra ones must report that they are not
    // playing, and the earlier ones keep their sources.
    for (int32 Index = 0; Index < Loopback.Backend->GetMaxVoices() + 3; ++Index)
    {
        Started += PlayLooping(Sound, false, FVector::ZeroVector)->IsPlaying() ? 1 : 0;
    }
    EXPECT_EQ(Started, Loopback.Backend->GetMaxVoices());
    Render(480);
}
