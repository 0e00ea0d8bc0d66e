#include "Audio/AudioComponent.h"
#include "Audio/AudioDevice.h"
#include "Audio/SoundWaveProcedural.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "Audio/VertigyroProceduralWave.h"
#include "Engine/Platform/Support/LoopbackAudioDevice.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Writers/Files/WaveFileWriter.h"
#include "OriginalData/Sound/WaveFile.h"
#include "VertigyroRadoda/Audio/AudioTestInstall.h"
#include "World/Actor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

// The game's attached voice loops and radio items rendered by OpenAL Soft's loopback device.

namespace
{
constexpr int32 OutputRate = FLoopbackAudioDevice::OutputRate;

class VertigyroAudioLoopbackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string Reason;
        ASSERT_TRUE(Loopback.Open(Reason)) << Reason;
        // 500 Hz sines of whole periods, so a loop of one is continuous: 0.1 s for the voice, 1 s
        // for the radio item.
        FWaveFileWriter Voice;
        Voice.Samples16(MakeSineSamples(2205, 22050, 500.0, 10000));
        Install.WriteSound("people/xFtShoes.wav", Voice);
        FWaveFileWriter Item;
        Item.Samples16(MakeSineSamples(22050, 22050, 500.0, 10000));
        Install.WriteSound("radio/item.wav", Item);
        World = std::make_unique<FTestWorld>();
        Audio = UVertigyroAudioSubsystem::Get(World->World);
        ASSERT_NE(Audio, nullptr);
    }
    void TearDown() override
    {
        World.reset();
        Loopback.Close();
    }

    // Energy of the left channel over 0.05 s, after 0.05 s for the new gains to settle.
    double RenderEnergy()
    {
        FAudioDevice::Get().Update();
        std::vector<int16> Samples(static_cast<size_t>(OutputRate / 20) * 2);
        Loopback.Backend->RenderLoopback(Samples.data(), OutputRate / 20);
        Loopback.Backend->RenderLoopback(Samples.data(), OutputRate / 20);
        double Sum = 0.0;
        for (size_t Index = 0; Index < Samples.size(); Index += 2)
        {
            Sum += static_cast<double>(Samples[Index]) * Samples[Index];
        }
        return Sum;
    }

    // Both channels of Seconds of output.
    std::vector<int16> Render(double Seconds)
    {
        FAudioDevice::Get().Update();
        const int32 Frames = static_cast<int32>(Seconds * OutputRate);
        std::vector<int16> Samples(static_cast<size_t>(Frames) * 2);
        Loopback.Backend->RenderLoopback(Samples.data(), Frames);
        return Samples;
    }

    FAudioTestInstall Install;
    FLoopbackAudioDevice Loopback;
    std::unique_ptr<FTestWorld> World;
    UVertigyroAudioSubsystem* Audio = nullptr;
};
} // namespace

TEST_F(VertigyroAudioLoopbackTest, AttachedVoiceLoopFadesLinearlyToSilenceAtItsRadius)
{
    AActor* const Walker = World->World->SpawnActor<AActor>();
    USceneComponent* const Root = NewObject<USceneComponent>(Walker);
    Walker->SetRootComponent(Root);
    Root->RegisterComponent();
    Root->SetWorldLocation(FVector(1000.0, 0.0, 0.0));
    ASSERT_NE(Audio->PlayAttachedVoiceLoop(14, Root, 22050, 2000.0f, 1.0f), nullptr);

    const double Half = RenderEnergy();
    EXPECT_GT(Half, 0.0);
    // Three quarters of full gain at a quarter of the radius: energy grows by (0.75 / 0.5)^2.
    Root->SetWorldLocation(FVector(500.0, 0.0, 0.0));
    EXPECT_NEAR(RenderEnergy() / Half, 2.25, 0.25);
    Root->SetWorldLocation(FVector(2500.0, 0.0, 0.0));
    EXPECT_LT(RenderEnergy(), Half * 0.001);
}

TEST_F(VertigyroAudioLoopbackTest, RadioItemIsHeardAtItsVolume)
{
    ASSERT_TRUE(Audio->PlayRadioFile(Install.SoundFolder() + "/radio/item.wav", 1.0f));
    const double Full = RenderEnergy();
    EXPECT_GT(Full, 0.0);
    ASSERT_TRUE(Audio->PlayRadioFile(Install.SoundFolder() + "/radio/item.wav", 0.5f));
    EXPECT_NEAR(RenderEnergy() / Full, 0.25, 0.05);
}

// A radio item is read from its file while it plays; what is heard must be the whole decode's
// samples, for both bit depths and past the first block.
TEST_F(VertigyroAudioLoopbackTest, RadioItemStreamedSoundsAsTheWholeDecode)
{
    constexpr int32 ItemFrames = 2 * 22050;
    for (const uint16 Bits : {uint16(16), uint16(8)})
    {
        SCOPED_TRACE(Bits);
        FWaveFileWriter Item;
        Item.NumChannels = 2;
        Item.BitsPerSample = Bits;
        // Noise, so a sample lost or repeated anywhere shows.
        uint32 Seed = 12345;
        for (int32 Byte = 0; Byte < ItemFrames * 2 * (Bits / 8); ++Byte)
        {
            Seed = Seed * 1664525u + 1013904223u;
            Item.SampleBytes.push_back(static_cast<uint8>(Seed >> 24));
        }
        Install.WriteSound("radio/noise.wav", Item);
        const std::string Path = Install.SoundFolder() + "/radio/noise.wav";

        ASSERT_TRUE(Audio->PlayRadioFile(Path, 1.0f));
        const std::vector<int16> Streamed = Render(2.5);
        Audio->StopRadioAudio();

        FVertigyroDecodedWave Whole;
        ASSERT_TRUE(DecodeWaveFile(Path, Whole));
        UAudioComponent* const Radio = Audio->GetRadioComponent();
        ASSERT_NE(Radio, nullptr);
        Radio->SetSound(CreateProceduralWave(std::move(Whole), Radio));
        Radio->Play(0.0f);
        const std::vector<int16> Decoded = Render(2.5);
        Radio->Stop();

        // OpenAL Soft dithers its 16-bit output, so the two renders differ in the last bits only;
        // a block lost, repeated or misread differs by thousands.
        ASSERT_EQ(Streamed.size(), Decoded.size());
        int32 Peak = 0;
        int32 WorstDifference = 0;
        for (size_t Index = 0; Index < Decoded.size(); ++Index)
        {
            Peak = std::max(Peak, std::abs(static_cast<int32>(Decoded[Index])));
            WorstDifference = std::max(WorstDifference, std::abs(Streamed[Index] - Decoded[Index]));
        }
        EXPECT_GT(Peak, 16000);
        EXPECT_LE(WorstDifference, 4);
    }
}
