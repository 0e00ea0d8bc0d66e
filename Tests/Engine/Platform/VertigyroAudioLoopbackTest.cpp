#include "Audio/AudioComponent.h"
#include "Audio/AudioDevice.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/WaveFileWriter.h"
#include "LoopbackAudioDevice.h"
#include "VertigyroRadoda/Audio/AudioTestInstall.h"
#include "World/Actor.h"

#include <gtest/gtest.h>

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
