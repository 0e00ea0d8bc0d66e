#include "Audio/VertigyroAudioSubsystem.h"

#include "Audio/AudioComponent.h"
#include "Audio/SoundAttenuation.h"
#include "Audio/SoundWave.h"
#include "Replay/VertigyroReplayHooks.h"

#include "AudioTestInstall.h"
#include "Engine/World/WorldTestFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
std::vector<FVertigyroReplayEventInput> GRecordedSounds;

void RecordSoundEvent(const FVertigyroReplayEventInput& Input)
{
    GRecordedSounds.push_back(Input);
}

// Sounds at 22050 Hz: COPLOOP (slot 0) lasts 1 s, EXPLODE (1) 0.5 s, D1000 and D1001 (47, 48) 2 s
// and 1 s in the language folder. Slot 2 (CHOPSTOP) has no file.
class VertigyroAudioSubsystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Install.WriteSound("COPLOOP.WAV", 22050);
        Install.WriteSound("EXPLODE.wav", 11025);
        Install.WriteSound("English/D1000.WAV", 44100);
        Install.WriteSound("English/D1001.WAV", 22050);
        Install.WriteSound("people/grunt1.wav", 2205);
        World = std::make_unique<FTestWorld>();
        Audio = UVertigyroAudioSubsystem::Get(World->World);
        ASSERT_NE(Audio, nullptr);
        Audio->SetClockForTesting([this] { return Clock; });
        GRecordedSounds.clear();
        GVertigyroReplayRecording = true;
        SetReplayEventHook(&RecordSoundEvent);
    }
    void TearDown() override
    {
        SetReplayEventHook(nullptr);
        GVertigyroReplayRecording = false;
        World.reset();
    }

    FAudioTestInstall Install;
    std::unique_ptr<FTestWorld> World;
    UVertigyroAudioSubsystem* Audio = nullptr;
    double Clock = 1000.0;
};

struct FExpectedSound
{
    uint8 Kind;
    int32 SlotId;
    int32 Flags;
    bool bHasPosition;
};

void ExpectRecorded(const std::vector<FExpectedSound>& Expected)
{
    ASSERT_EQ(GRecordedSounds.size(), Expected.size());
    for (size_t Index = 0; Index < Expected.size(); ++Index)
    {
        const FVertigyroReplayEventInput& Event = GRecordedSounds[Index];
        EXPECT_EQ(Event.Kind, Expected[Index].Kind) << Index;
        EXPECT_EQ(Event.SoundId, Expected[Index].SlotId) << Index;
        EXPECT_EQ(Event.SoundFlags, Expected[Index].Flags) << Index;
        EXPECT_EQ(Event.HasPosition, Expected[Index].bHasPosition) << Index;
        EXPECT_EQ(Event.Value, -1) << Index;
    }
}
} // namespace

TEST_F(VertigyroAudioSubsystemTest, StaysSilentWithoutASoundFolder)
{
    World.reset();
    FAudioTestInstall WithoutSounds(false);
    FTestWorld SilentWorld;
    UVertigyroAudioSubsystem* const Silent = UVertigyroAudioSubsystem::Get(SilentWorld.World);
    ASSERT_NE(Silent, nullptr);
    EXPECT_FALSE(Silent->IsReady());
    EXPECT_EQ(Silent->GetSpatialAttenuation(), nullptr);
    EXPECT_FALSE(Silent->PlaySlot(0, 0));
    EXPECT_FALSE(Silent->AssignSoundToSlot(0, "COPLOOP", false));
    EXPECT_EQ(UVertigyroAudioSubsystem::Get(nullptr), nullptr);
}

TEST_F(VertigyroAudioSubsystemTest, SpatialAttenuationOnlyPans)
{
    USoundAttenuation* const Attenuation = Audio->GetSpatialAttenuation();
    ASSERT_NE(Attenuation, nullptr);
    EXPECT_EQ(Attenuation->GetName(), "VertigyroSpatialAttenuation");
    EXPECT_FALSE(Attenuation->Attenuation.bAttenuate);
    EXPECT_TRUE(Attenuation->Attenuation.bSpatialize);
    EXPECT_FLOAT_EQ(Attenuation->Attenuation.FalloffDistance, 12000.0f);
    EXPECT_FALSE(Attenuation->Attenuation.bEnableReverbSend);
}

TEST_F(VertigyroAudioSubsystemTest, PlaySlotStartsOnceUnlessRestarted)
{
    ASSERT_TRUE(Audio->PlaySlot(1, 0));
    UAudioComponent* const Component = Audio->GetSlotComponent(1);
    ASSERT_NE(Component, nullptr);
    EXPECT_TRUE(Component->IsPlaying());
    EXPECT_FALSE(Component->bAllowSpatialization);
    EXPECT_EQ(Component->AttenuationSettings, nullptr);
    EXPECT_EQ(Component->GetOuter(), Audio);
    EXPECT_DOUBLE_EQ(Audio->GetSlot(1)->EndTime, 1000.5);
    EXPECT_TRUE(Audio->IsSlotPlaying(1));

    Audio->SetSlotVolume(1, -2000);
    USoundWave* const FirstWave = Component->Sound;
    Clock += 0.25;
    EXPECT_TRUE(Audio->PlaySlot(1, 0));
    EXPECT_EQ(Component->Sound, FirstWave);
    EXPECT_EQ(Audio->GetSlot(1)->Volume, 8000);
    EXPECT_FLOAT_EQ(Component->VolumeMultiplier, 0.1f);

    EXPECT_TRUE(Audio->PlaySlot(1, VertigyroSoundFlagRestart));
    EXPECT_NE(Component->Sound, FirstWave);
    EXPECT_FALSE(IsValid(FirstWave));
    EXPECT_EQ(Audio->GetSlot(1)->Volume, 10000);
    EXPECT_DOUBLE_EQ(Audio->GetSlot(1)->EndTime, 1000.75);
    ExpectRecorded({{5, 1, 0, true}, {5, 1, 2, true}});
    EXPECT_EQ(GRecordedSounds[0].Position, FVector::ZeroVector);

    // Ends by itself in the tick, silently for the replay.
    Clock += 0.5;
    EXPECT_FALSE(Audio->IsSlotPlaying(1));
    Audio->Tick(0.1f);
    EXPECT_EQ(Audio->GetSlot(1)->EndTime, 0.0);
    EXPECT_FALSE(Component->IsPlaying());
    EXPECT_EQ(GRecordedSounds.size(), 2u);
}

TEST_F(VertigyroAudioSubsystemTest, UnknownAndUnloadableSlotsAreIgnored)
{
    for (const int32 SlotId : {-1, 132})
    {
        EXPECT_FALSE(Audio->PlaySlot(SlotId, 0));
        EXPECT_FALSE(Audio->PlaySlotAtLocation(SlotId, FVector::ZeroVector, 0));
        EXPECT_FALSE(Audio->IsSlotPlaying(SlotId));
        EXPECT_FALSE(Audio->AssignSoundToSlot(SlotId, "COPLOOP", false));
        Audio->StopSlot(SlotId);
        Audio->SetSlotVolume(SlotId, -100);
        Audio->QueueSlot(SlotId);
    }
    EXPECT_TRUE(Audio->GetPendingSlots().empty());
    // CHOPSTOP has no file; putting one there later does not bring it back in this world.
    EXPECT_FALSE(Audio->PlaySlot(2, 0));
    Install.WriteSound("CHOPSTOP.WAV");
    EXPECT_FALSE(Audio->PlaySlot(2, 0));
    EXPECT_TRUE(GRecordedSounds.empty());
}

TEST_F(VertigyroAudioSubsystemTest, PositionalSlotsAreGatedAndFadedByDistance)
{
    Audio->SetListener(FVector(500.0, 500.0, 0.0), FRotator::ZeroRotator);
    EXPECT_FALSE(Audio->PlaySlotAtLocation(0, FVector(10500.0, 10500.0, 0.0), VertigyroSoundFlagLoop));
    EXPECT_EQ(Audio->GetSlotComponent(0), nullptr);

    const FVector Near(6500.0, 500.0, 0.0);
    ASSERT_TRUE(Audio->PlaySlotAtLocation(0, Near, VertigyroSoundFlagLoop));
    UAudioComponent* const Component = Audio->GetSlotComponent(0);
    ASSERT_NE(Component, nullptr);
    EXPECT_EQ(Audio->GetSlot(0)->Volume, 8000);
    EXPECT_TRUE(Component->bAllowSpatialization);
    EXPECT_EQ(Component->AttenuationSettings, Audio->GetSpatialAttenuation());
    EXPECT_EQ(Component->GetComponentLocation(), Near);

    // Already playing: only moved, not restarted or reported.
    USoundWave* const Wave = Component->Sound;
    Audio->PlaySlotAtLocation(0, FVector(500.0, 500.0, 0.0), VertigyroSoundFlagLoop);
    EXPECT_EQ(Component->Sound, Wave);
    EXPECT_EQ(Audio->GetSlot(0)->Volume, 10000);
    // Out of range, it keeps playing where it was.
    EXPECT_FALSE(Audio->PlaySlotAtLocation(0, FVector(500.0, 20000.0, 0.0), VertigyroSoundFlagLoop));
    EXPECT_TRUE(Audio->IsSlotPlaying(0));

    std::vector<FVertigyroPlayingSlot> Playing = {{99, FVector::OneVector}};
    Audio->GatherPlayingSlots(Playing);
    ASSERT_EQ(Playing.size(), 1u);
    EXPECT_EQ(Playing[0].SlotId, 0);
    EXPECT_EQ(Playing[0].Location, FVector(500.0, 500.0, 0.0));
    ExpectRecorded({{5, 0, 1, true}});
    EXPECT_EQ(GRecordedSounds[0].Position, Near);

    // A plain play makes it non-positional again.
    ASSERT_TRUE(Audio->PlaySlot(0, VertigyroSoundFlagRestart | VertigyroSoundFlagLoop));
    EXPECT_FALSE(Component->bAllowSpatialization);
    Audio->GatherPlayingSlots(Playing);
    EXPECT_TRUE(Playing.empty());
}

TEST_F(VertigyroAudioSubsystemTest, LoopingSlotsPlayUntilStopped)
{
    ASSERT_TRUE(Audio->PlaySlot(0, VertigyroSoundFlagLoop));
    EXPECT_FLOAT_EQ(Audio->GetSlotComponent(0)->Sound->Duration, 10000.0f);
    Clock += 3600.0;
    Audio->Tick(0.1f);
    EXPECT_TRUE(Audio->IsSlotPlaying(0));
    EXPECT_TRUE(Audio->GetSlotComponent(0)->IsPlaying());
    Audio->StopSlot(0);
    EXPECT_FALSE(Audio->IsSlotPlaying(0));
    ExpectRecorded({{5, 0, 1, true}, {6, 0, 0, false}});
}

TEST_F(VertigyroAudioSubsystemTest, PitchAndTiming)
{
    Audio->SetSlotFrequency(0, 50);
    EXPECT_FLOAT_EQ(Audio->GetSlot(0)->Pitch, 0.4f);
    Audio->SetSlotFrequency(0, 44100);
    EXPECT_FLOAT_EQ(Audio->GetSlot(0)->Pitch, 2.0f);
    ASSERT_TRUE(Audio->PlaySlot(0, 0));
    EXPECT_FLOAT_EQ(Audio->GetSlotComponent(0)->PitchMultiplier, 2.0f);
    EXPECT_DOUBLE_EQ(Audio->GetSlot(0)->EndTime, 1000.5);
    // A new pitch leaves the end time alone.
    Audio->SetSlotFrequencyOffset(0, -11025);
    EXPECT_FLOAT_EQ(Audio->GetSlotComponent(0)->PitchMultiplier, 0.5f);
    EXPECT_DOUBLE_EQ(Audio->GetSlot(0)->EndTime, 1000.5);
    Audio->ResetSlotFrequency(0);
    EXPECT_FLOAT_EQ(Audio->GetSlot(0)->Pitch, 1.0f);
}

TEST_F(VertigyroAudioSubsystemTest, MasterVolumeScalesSlotGains)
{
    ASSERT_TRUE(Audio->PlaySlot(0, VertigyroSoundFlagLoop));
    UAudioComponent* const Component = Audio->GetSlotComponent(0);
    Audio->SetMasterVolume(8000);
    EXPECT_FLOAT_EQ(Component->VolumeMultiplier, 0.1f);
    Audio->SetMasterVolume(-5);
    EXPECT_EQ(Audio->GetMasterVolume(), 0);
    EXPECT_FLOAT_EQ(Component->VolumeMultiplier, 0.0f);
    Audio->SetMasterVolume(20000);
    EXPECT_FLOAT_EQ(Component->VolumeMultiplier, 1.0f);
    // An offset that would wrap round saturates to silence.
    Audio->SetSlotVolume(0, std::numeric_limits<int32>::min());
    EXPECT_FLOAT_EQ(Component->VolumeMultiplier, 0.0f);
}

TEST_F(VertigyroAudioSubsystemTest, QueuePlaysOneSlotAfterAnother)
{
    Audio->QueueSlot(47);
    Audio->QueueSlot(48);
    Audio->Tick(0.1f);
    EXPECT_EQ(Audio->GetCurrentQueuedSlot(), 47);
    EXPECT_TRUE(Audio->IsSlotPlaying(47));
    EXPECT_FALSE(Audio->IsSlotPlaying(48));
    Clock += 1.9;
    Audio->Tick(0.1f);
    EXPECT_EQ(Audio->GetCurrentQueuedSlot(), 47);
    EXPECT_FALSE(Audio->IsSlotPlaying(48));
    Clock += 0.2;
    Audio->Tick(0.1f);
    EXPECT_EQ(Audio->GetCurrentQueuedSlot(), 48);
    EXPECT_TRUE(Audio->IsSlotPlaying(48));
    EXPECT_FALSE(Audio->IsSlotPlaying(47));
    // An unloadable id is dropped; the queue goes on with the next.
    Audio->QueueSlot(2);
    Audio->QueueSlot(1);
    Clock += 1.5;
    Audio->Tick(0.1f);
    EXPECT_EQ(Audio->GetCurrentQueuedSlot(), -1);
    Audio->Tick(0.1f);
    EXPECT_EQ(Audio->GetCurrentQueuedSlot(), 1);
    ExpectRecorded({{5, 47, 0, true}, {5, 48, 0, true}, {5, 1, 0, true}});
}

TEST_F(VertigyroAudioSubsystemTest, AssignSoundToSlotHandsAPlayingSoundToAOneShot)
{
    const int32 Voice = Audio->AllocateVoiceSlot();
    ASSERT_EQ(Voice, 113);
    ASSERT_TRUE(Audio->AssignSoundToSlot(Voice, "grunt1", false));
    ASSERT_TRUE(Audio->PlaySlot(Voice, 0));
    Audio->SetSlotVolume(Voice, -500);
    UAudioComponent* const OldComponent = Audio->GetSlotComponent(Voice);

    // The same name, in any case, changes nothing.
    EXPECT_TRUE(Audio->AssignSoundToSlot(Voice, "GRUNT1", false));
    EXPECT_EQ(Audio->GetSlotComponent(Voice), OldComponent);
    EXPECT_TRUE(Audio->GetOneShots().empty());

    ASSERT_TRUE(Audio->AssignSoundToSlot(Voice, "EXPLODE", false));
    ASSERT_EQ(Audio->GetOneShots().size(), 1u);
    const FVertigyroAudioOneShot OneShot = Audio->GetOneShots()[0];
    EXPECT_EQ(OneShot.Component, OldComponent);
    EXPECT_NEAR(OneShot.EndTime, 1000.1, 1e-6);
    EXPECT_EQ(OneShot.Volume, 9500);
    EXPECT_EQ(OneShot.VoiceGroupId, -1);
    EXPECT_TRUE(OldComponent->IsPlaying());
    EXPECT_EQ(Audio->GetSlotComponent(Voice), nullptr);
    EXPECT_FALSE(Audio->IsSlotPlaying(Voice));
    EXPECT_EQ(Audio->GetSlot(Voice)->Name, "EXPLODE");
    EXPECT_EQ(Audio->GetSlot(Voice)->Decoded.Pcm.size(), 22050u);
    // The hand-over is no stop.
    ExpectRecorded({{5, 113, 0, true}});

    Audio->SetMasterVolume(0);
    EXPECT_FLOAT_EQ(OldComponent->VolumeMultiplier, 0.0f);
    EXPECT_FALSE(Audio->AssignSoundToSlot(Voice, "NOSUCH", false));
    Clock += 0.2;
    Audio->Tick(0.1f);
    EXPECT_TRUE(Audio->GetOneShots().empty());
    EXPECT_FALSE(IsValid(OldComponent));
}

TEST_F(VertigyroAudioSubsystemTest, VoiceSlotsAreHandedOutOnce)
{
    for (int32 Expected = 113; Expected <= 126; ++Expected)
    {
        EXPECT_EQ(Audio->AllocateVoiceSlot(), Expected);
    }
    EXPECT_EQ(Audio->AllocateVoiceSlot(), -1);
    Audio->ReleaseVoiceSlot(112);
    Audio->ReleaseVoiceSlot(120);
    EXPECT_EQ(Audio->AllocateVoiceSlot(), 120);
}

TEST_F(VertigyroAudioSubsystemTest, StopAllReportsOnlyActiveSlots)
{
    ASSERT_TRUE(Audio->PlaySlot(0, VertigyroSoundFlagLoop));
    ASSERT_TRUE(Audio->PlaySlot(1, 0));
    ASSERT_TRUE(Audio->PlaySlot(47, 0));
    Clock += 0.6;
    // Slot 1 is over but not yet reaped by a tick; it still counts as active for the stop.
    Audio->QueueSlot(48);
    Audio->StopAll();
    ExpectRecorded({{5, 0, 1, true}, {5, 1, 0, true}, {5, 47, 0, true}, {6, 0, 0, false}, {6, 1, 0, false},
                    {6, 47, 0, false}});
    EXPECT_TRUE(Audio->GetPendingSlots().empty());
    for (const int32 SlotId : {0, 1, 47})
    {
        EXPECT_FALSE(Audio->IsSlotPlaying(SlotId));
        EXPECT_FALSE(Audio->GetSlotComponent(SlotId)->IsPlaying());
    }
    GRecordedSounds.clear();
    Audio->StopAll();
    EXPECT_TRUE(GRecordedSounds.empty());
}

TEST_F(VertigyroAudioSubsystemTest, NothingIsReportedWhileNotRecording)
{
    GVertigyroReplayRecording = false;
    ASSERT_TRUE(Audio->PlaySlot(0, VertigyroSoundFlagLoop));
    Audio->StopSlot(0);
    EXPECT_TRUE(GRecordedSounds.empty());
}

TEST_F(VertigyroAudioSubsystemTest, WorldEndStopsAndDestroysEverything)
{
    ASSERT_TRUE(Audio->PlaySlot(0, VertigyroSoundFlagLoop));
    const TWeakObjectPtr<UAudioComponent> Component = Audio->GetSlotComponent(0);
    ASSERT_TRUE(Component.IsValid());
    World.reset();
    EXPECT_FALSE(Component.IsValid());
}
