/*
 * Tests how audio components claim and release the sources of a back end, and what gain, position
 * and listener that back end receives. The fixture installs a two-source null back end in the
 * global audio device, and the tests play components and then read the back end's voices. Changes
 * to a playing sound are checked after the device's Update. Further tests cover the byte queue of
 * the procedural wave and the loss of a device during playback.
 */
#include "Audio/AudioComponent.h"
#include "Audio/AudioDevice.h"
#include "Audio/AudioFrameHook.h"
#include "Audio/NullAudioBackend.h"
#include "Audio/SoundAttenuation.h"
#include "Audio/SoundWaveProcedural.h"

#include "Engine/World/WorldTestFixture.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"

#include <gtest/gtest.h>

namespace
{
// Each test plays through its own null back end, small enough to run out of sources.
class AudioComponentTest : public testing::Test
{
protected:
    // The device is a global that keeps a pointer to this member, so TearDown has to detach it
    // before the fixture is destroyed.
    void SetUp() override { FAudioDevice::Get().SetBackend(&Backend); }
    void TearDown() override
    {
        FAudioDevice::Get().SetBackend(nullptr);
        // The listener also lives in the global device; without this reset, one test's pose would
        // carry over into the next.
        FAudioDevice::Get().SetListener(FAudioListener());
    }

    UAudioComponent* MakeComponent(AActor* Owner)
    {
        UAudioComponent* const Component = NewObject<UAudioComponent>(Owner);
        Component->RegisterComponent();
        Component->SetSound(MakeWave(Component));
        return Component;
    }

    static USoundWaveProcedural* MakeWave(UObject* Outer)
    {
        USoundWaveProcedural* const Wave = NewObject<USoundWaveProcedural>(Outer);
        Wave->SetSampleRate(22050);
        Wave->NumChannels = 1;
        return Wave;
    }

    const FAudioVoiceParams& ParamsOf(const UAudioComponent* Component) const
    {
        // Static because the function returns a reference, which must stay valid when no voice
        // matches.
        static const FAudioVoiceParams None;
        const FAudioVoiceParams* const Params = Backend.GetVoiceParams(VoiceOf(Component));
        return Params ? *Params : None;
    }

    // Finds a voice by its exact location, as the back end offers no link to the component. Two
    // sounds at the same place can't be told apart, and a moved component matches only once the
    // device has passed on its new position.
    int32 VoiceOf(const UAudioComponent* Component) const
    {
        for (int32 Voice = 0; Voice < Backend.GetMaxVoices(); ++Voice)
        {
            const FAudioVoiceParams* const Params = Backend.GetVoiceParams(Voice);
            if (Params && Params->Location == Component->GetComponentLocation())
            {
                return Voice;
            }
        }
        return INDEX_NONE;
    }

    // Two sources let a third sound run out. Members are destroyed in reverse order, so the back
    // end outlives the world and its components.
    FNullAudioBackend Backend{2};
    FTestWorld World;
};
} // namespace

TEST_F(AudioComponentTest, PlayFailsCleanlyWithNoSourceFree)
{
    AActor* const Actor = World->SpawnActor<AActor>();
    UAudioComponent* const First = MakeComponent(Actor);
    UAudioComponent* const Second = MakeComponent(Actor);
    UAudioComponent* const Third = MakeComponent(Actor);
    First->Play();
    Second->Play();
    Third->Play();
    EXPECT_TRUE(First->IsPlaying());
    EXPECT_TRUE(Second->IsPlaying());
    EXPECT_FALSE(Third->IsPlaying());
    EXPECT_EQ(FAudioDevice::Get().GetNumActiveSounds(), 2);

    // Stopping the first sound frees one of the two sources, and the third can now take it.
    First->Stop();
    Third->Play();
    EXPECT_TRUE(Third->IsPlaying());
    // A component that goes gives its source back.
    Second->DestroyComponent();
    // Second and Third held both sources, so one remains in use.
    EXPECT_EQ(Backend.GetNumVoicesInUse(), 1);
    // So does one whose wave goes.
    Third->Sound->ConditionalBeginDestroy();
    EXPECT_FALSE(Third->IsPlaying());
    EXPECT_EQ(Backend.GetNumVoicesInUse(), 0);
}

TEST_F(AudioComponentTest, SpatialisedSoundsFollowTheirParentAndFadeLinearly)
{
    AActor* const Actor = World->SpawnActor<AActor>();
    USceneComponent* const Root = NewObject<USceneComponent>(Actor);
    Actor->SetRootComponent(Root);
    Root->RegisterComponent();
    UAudioComponent* const Component = MakeComponent(Actor);
    Component->AttachToComponent(Root, FAttachmentTransformRules::KeepRelativeTransform);
    Component->SetRelativeLocation(FVector(0.0, 100.0, 0.0));
    Component->bOverrideAttenuation = true;
    Component->AttenuationOverrides.AttenuationShapeExtents = FVector(1000.0, 0.0, 0.0);
    Component->AttenuationOverrides.FalloffDistance = 2000.0f;
    Component->VolumeMultiplier = 0.5f;
    Component->Play();

    struct FCase
    {
        double RootX;
        float ExpectedGain;
    };
    // Full inside the radius, linear to silence over the falloff beyond it.
    const FCase Cases[] = {{500.0, 0.5f}, {2000.0, 0.25f}, {3000.0, 0.0f}, {10000.0, 0.0f}};
    for (const FCase& Case : Cases)
    {
        // The root's Y of -100 cancels the component's relative 100, which puts the sound at
        // (RootX, 0, 0). This also shows that the attached position is used, not the relative one.
        Root->SetWorldLocation(FVector(Case.RootX, -100.0, 0.0));
        FAudioDevice::Get().Update();
        EXPECT_EQ(ParamsOf(Component).Location, FVector(Case.RootX, 0.0, 0.0));
        EXPECT_TRUE(ParamsOf(Component).bSpatialize);
        // At 2000 the sound is 1000 past the radius, half of the 2000 falloff, so the multiplier
        // of 0.5 is halved to 0.25. At 3000 the falloff is used up.
        EXPECT_NEAR(ParamsOf(Component).Gain, Case.ExpectedGain, 1e-6f) << Case.RootX;
    }

    // Without attenuation the source only pans.
    Component->AttenuationOverrides.bAttenuate = false;
    // The root is still at 10000, where attenuation gave silence, so a gain of 0.5 shows that
    // distance no longer counts.
    FAudioDevice::Get().Update();
    EXPECT_FLOAT_EQ(ParamsOf(Component).Gain, 0.5f);
    EXPECT_TRUE(ParamsOf(Component).bSpatialize);
    // UI sounds and sounds without spatialisation are heard centred and whole.
    for (const bool bUISound : {true, false})
    {
        // Attenuation is back on at a distance that would silence the sound. The first pass is a
        // UI sound with spatialisation allowed, the second an ordinary sound with it disallowed,
        // so each condition is tested on its own.
        Component->AttenuationOverrides.bAttenuate = true;
        Component->bIsUISound = bUISound;
        Component->bAllowSpatialization = bUISound;
        FAudioDevice::Get().Update();
        EXPECT_FALSE(ParamsOf(Component).bSpatialize);
        EXPECT_FLOAT_EQ(ParamsOf(Component).Gain, 0.5f);
    }
}

TEST_F(AudioComponentTest, ListenerFollowsThePlayersView)
{
    FAudioFrameHook Hook;
    // A pose away from the default, so that a listener reset by the hook would be noticed.
    FAudioDevice::Get().SetListener(FAudioListener{FVector(1.0, 2.0, 3.0), FRotator(0.0, 90.0, 0.0)});
    // Without a player the listener stays where it was.
    Hook.Tick(0.016f, World.World);
    EXPECT_EQ(Backend.GetListener().Location, FVector(1.0, 2.0, 3.0));
    EXPECT_EQ(Backend.GetListener().Rotation, FRotator(0.0, 90.0, 0.0));

    APlayerController* const Player = World->SpawnActor<APlayerController>();
    ASSERT_NE(Player->PlayerCameraManager, nullptr);
    AActor* const Target = World->SpawnActor<AActor>();
    USceneComponent* const Root = NewObject<USceneComponent>(Target);
    Target->SetRootComponent(Root);
    Root->RegisterComponent();
    Target->SetActorLocationAndRotation(FVector(500.0, -20.0, 70.0), FRotator(0.0, 45.0, 0.0));
    Player->SetViewTarget(Target);
    // The world ticks before the hook, so the camera cache already holds the new view target when
    // the hook reads it.
    World.Tick(1, 0.016f);
    Hook.Tick(0.016f, World.World);
    const FMinimalViewInfo& View = Player->PlayerCameraManager->GetCameraCacheView();
    // Pins the cached view to the target first; otherwise the listener could match a view that
    // never moved.
    EXPECT_EQ(View.Location, FVector(500.0, -20.0, 70.0));
    EXPECT_EQ(Backend.GetListener().Location, View.Location);
    EXPECT_EQ(Backend.GetListener().Rotation, View.Rotation);
}

TEST_F(AudioComponentTest, AutoDestroyingComponentsGoWhenTheirWholeWaveEnds)
{
    AActor* const Actor = World->SpawnActor<AActor>();
    UAudioComponent* const Component = NewObject<UAudioComponent>(Actor);
    Component->RegisterComponent();
    USoundWave* const Wave = NewObject<USoundWave>(Component);
    Wave->SetSampleRate(22050);
    Wave->NumChannels = 1;
    // A plain wave of zero length is over by the first update, so the test need not wait.
    Wave->Duration = 0.0f;
    Component->SetSound(Wave);
    Component->bAutoDestroy = true;
    Component->Play();
    ASSERT_TRUE(Component->IsPlaying());
    FAudioDevice::Get().Update();
    // The component has destroyed itself by now, so the pointer is only passed to IsValid.
    EXPECT_FALSE(IsValid(Component));
    EXPECT_EQ(Backend.GetNumVoicesInUse(), 0);
}

TEST_F(AudioComponentTest, ComponentsWithoutAnOwnerRegisterWithTheWorld)
{
    // The holder is a plain object, not an actor, so the component has no owner to take a world
    // from and must be given one.
    UObject* const Holder = NewObject<UObject>(World.World, "Holder");
    UAudioComponent* const Component = NewObject<UAudioComponent>(Holder);
    Component->RegisterComponentWithWorld(World.World);
    EXPECT_TRUE(Component->IsRegistered());
    EXPECT_EQ(Component->GetWorld(), World.World);
    Component->SetSound(MakeWave(Component));
    Component->Play();
    EXPECT_TRUE(Component->IsPlaying());
    // Destroying the holder takes the component inside it along, which frees the source.
    Holder->ConditionalBeginDestroy();
    EXPECT_EQ(Backend.GetNumVoicesInUse(), 0);
}

TEST(SoundWaveProceduralTest, HandsOutWholeFramesAndAsksForMore)
{
    USoundWaveProcedural* const Wave = NewObject<USoundWaveProcedural>(nullptr, "Stereo");
    // Two channels of 16-bit samples make a frame of 4 bytes, so the 10 bytes queued below are two
    // and a half frames.
    Wave->NumChannels = 2;
    const std::vector<uint8> Pcm = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Wave->QueueAudio(Pcm.data(), static_cast<int32>(Pcm.size()));
    std::vector<uint8> Out(64, 0);
    // Two whole frames; the half frame waits for the rest of it.
    EXPECT_EQ(Wave->GeneratePCMData(Out.data(), 8), 2);
    EXPECT_EQ(std::vector<uint8>(Out.begin(), Out.begin() + 8), std::vector<uint8>(Pcm.begin(), Pcm.begin() + 8));
    EXPECT_EQ(Wave->GetAvailableAudioByteCount(), 2);

    int32 Underflows = 0;
    const std::vector<uint8> Loop = {0xA0, 0xA1, 0xA2, 0xA3};
    // Drops the 2 bytes left over, which would otherwise shift the loop's frames.
    Wave->ResetAudio();
    Wave->OnSoundWaveProceduralUnderflow.BindLambda(
        [&Underflows, &Loop](USoundWaveProcedural* Underflowed, int32)
        {
            ++Underflows;
            Underflowed->QueueAudio(Loop.data(), static_cast<int32>(Loop.size()));
        });
    // A sound shorter than the request is asked for until the request is full.
    EXPECT_EQ(Wave->GeneratePCMData(Out.data(), 3), 3);
    // Each call queues 4 bytes, one stereo frame, so three frames take three calls.
    EXPECT_EQ(Underflows, 3);
    EXPECT_EQ(std::vector<uint8>(Out.begin(), Out.begin() + 4), Loop);
    EXPECT_EQ(std::vector<uint8>(Out.begin() + 8, Out.begin() + 12), Loop);
    Wave->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}

namespace
{
// A device that has been unplugged.
class FDisconnectedAudioBackend : public FNullAudioBackend
{
public:
    bool IsConnected() const override { return bConnected; }
    // Cleared by the test in mid-playback to act out the unplugging.
    bool bConnected = true;
};
} // namespace

TEST(AudioDeviceTest, ALostDeviceFallsBackToTheNullBackEndKeepingTheSounds)
{
    FDisconnectedAudioBackend Lost;
    FAudioDevice& Device = FAudioDevice::Get();
    Device.SetBackend(&Lost);
    UAudioComponent* const Component = NewObject<UAudioComponent>(nullptr, "Siren");
    USoundWaveProcedural* const Wave = NewObject<USoundWaveProcedural>(Component);
    Wave->NumChannels = 1;
    Component->SetSound(Wave);
    Component->Play();
    ASSERT_EQ(Lost.GetNumVoicesInUse(), 1);
    Lost.bConnected = false;
    // The loss is noticed in Update, which moves the sound to the null back end and releases the
    // lost one's voice.
    Device.Update();
    EXPECT_TRUE(Device.IsUsingNullBackend());
    EXPECT_EQ(Lost.GetNumVoicesInUse(), 0);
    EXPECT_TRUE(Component->IsPlaying());
    Component->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
    // The device is shared, so the test ends with no sound left in it.
    EXPECT_EQ(Device.GetNumActiveSounds(), 0);
}
