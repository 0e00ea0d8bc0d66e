/*
 * Tests the audio subsystem of a world against real sound files, a clock set by hand and a hook
 * that collects replay events. Numbered slots come first: starting, stopping, volume, pitch,
 * distance, queueing and reassigning. The second half covers the other ways to play, namely
 * one-shots, attached loops, music and the radio channel. Much of the state is judged by comparing
 * an end time with the clock, while Tick does the cleaning up, so many tests check once after
 * moving the clock and again after a tick. Volumes are in hundredths of a decibel below 10000.
 */
#include "Audio/VertigyroAudioSubsystem.h"

#include "Audio/AudioComponent.h"
#include "Audio/SoundAttenuation.h"
#include "Audio/SoundWave.h"
#include "Audio/SoundWaveProcedural.h"
#include "Core/Math/MathUtility.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "World/Actor.h"

#include "AudioTestInstall.h"
#include "Engine/World/WorldTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// The hook is a plain function without a place for its own data, so the events go into this
// global, which SetUp empties for each test.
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
        // The install must exist by now, because the world finds the sound folder through the
        // project folder variable. Single sounds may still be added later, as several tests do,
        // since names are looked up when they are needed.
        World = std::make_unique<FTestWorld>();
        Audio = UVertigyroAudioSubsystem::Get(World->World);
        ASSERT_NE(Audio, nullptr);
        Audio->SetClockForTesting([this] { return Clock; });
        GRecordedSounds.clear();
        // Recording is switched on only after the world exists, so the list holds just what the
        // test itself causes. Both this flag and the hook are global and outlive the fixture
        // unless TearDown resets them.
        GVertigyroReplayRecording = true;
        SetReplayEventHook(&RecordSoundEvent);
    }
    void TearDown() override
    {
        // The hook goes before the world does; otherwise sounds stopped at the end of the world
        // could still be reported, and the next test would inherit the hook.
        SetReplayEventHook(nullptr);
        GVertigyroReplayRecording = false;
        World.reset();
    }

    // Actors with a registered root at x = 0, 100, ...; attached loops follow the roots.
    std::vector<USceneComponent*> SpawnWalkerRoots(int32 Count) const
    {
        std::vector<USceneComponent*> Roots;
        for (int32 Index = 0; Index < Count; ++Index)
        {
            AActor* const Walker = World->World->SpawnActor<AActor>();
            // The actor is the root's outer; the test that destroys a parent gets back to the
            // actor through GetOwner.
            USceneComponent* const Root = NewObject<USceneComponent>(Walker);
            Walker->SetRootComponent(Root);
            Root->RegisterComponent();
            Root->SetWorldLocation(FVector(100.0 * Index, 0.0, 0.0));
            Roots.push_back(Root);
        }
        return Roots;
    }

    FAudioTestInstall Install;
    std::unique_ptr<FTestWorld> World;
    UVertigyroAudioSubsystem* Audio = nullptr;
    // An end time of 0 marks a slot that is not active, so a clock starting at 1000 keeps real end
    // times apart from it.
    double Clock = 1000.0;
};

// The fields of a replay event that differ between sounds. In the lists below, kind 5 is a start
// and kind 6 a stop; flag 1 comes from a looping start and flag 2 from a restart. Stops carry
// neither flags nor a position.
struct FExpectedSound
{
    uint8 Kind;
    int32 SlotId;
    int32 Flags;
    bool bHasPosition;
};

void ExpectRecorded(const std::vector<FExpectedSound>& Expected)
{
    // Checked first so that the loop never reads past the recorded events. A failed assertion
    // leaves only this helper, and the calling test goes on.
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
    // Must come after the install without sounds, whose project folder variable it reads while
    // being made. It is also destroyed before that install.
    FTestWorld SilentWorld;
    UVertigyroAudioSubsystem* const Silent = UVertigyroAudioSubsystem::Get(SilentWorld.World);
    ASSERT_NE(Silent, nullptr);
    // The subsystem exists even without sounds, so callers get a valid pointer and learn from the
    // results that nothing plays.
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
    // The engine only pans these sounds. Loudness over distance comes from the slot volume, so
    // engine attenuation on top would fade them twice.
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
    // 11025 frames at 22050 Hz last 0.5 s, counted from the clock at 1000.
    EXPECT_DOUBLE_EQ(Audio->GetSlot(1)->EndTime, 1000.5);
    EXPECT_TRUE(Audio->IsSlotPlaying(1));

    Audio->SetSlotVolume(1, -2000);
    USoundWave* const FirstWave = Component->Sound;
    Clock += 0.25;
    // A start without the restart flag succeeds while the slot plays, but leaves the wave, the
    // volume and the end time as they are.
    EXPECT_TRUE(Audio->PlaySlot(1, 0));
    EXPECT_EQ(Component->Sound, FirstWave);
    EXPECT_EQ(Audio->GetSlot(1)->Volume, 8000);
    // The offset of -2000 gives 8000, which is 20 dB below full volume, and 10 to the power of
    // -20/20 is 0.1.
    EXPECT_FLOAT_EQ(Component->VolumeMultiplier, 0.1f);

    // A restart makes a new wave, destroys the old one and returns the volume to 10000. The end is
    // counted again from the present: 1000.25 + 0.5 = 1000.75.
    EXPECT_TRUE(Audio->PlaySlot(1, VertigyroSoundFlagRestart));
    EXPECT_NE(Component->Sound, FirstWave);
    EXPECT_FALSE(IsValid(FirstWave));
    EXPECT_EQ(Audio->GetSlot(1)->Volume, 10000);
    EXPECT_DOUBLE_EQ(Audio->GetSlot(1)->EndTime, 1000.75);
    // Three calls but two events, since the call in the middle started nothing.
    ExpectRecorded({{5, 1, 0, true}, {5, 1, 2, true}});
    EXPECT_EQ(GRecordedSounds[0].Position, FVector::ZeroVector);

    // Ends by itself in the tick, silently for the replay.
    Clock += 0.5;
    // The clock stands exactly on the end time, which already counts as over. This answer needs no
    // tick; the tick then clears the end time and stops the component.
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
    // Ids outside the table are refused when queued. An id inside it without a file does get into
    // the queue and is dropped when its turn comes.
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
    // The sound is 10000 away on each axis, about 14142 in a straight line and so beyond the range
    // of 12000. Checking the axes one by one would let it through.
    EXPECT_FALSE(Audio->PlaySlotAtLocation(0, FVector(10500.0, 10500.0, 0.0), VertigyroSoundFlagLoop));
    // The distance check comes before any component is made.
    EXPECT_EQ(Audio->GetSlotComponent(0), nullptr);

    const FVector Near(6500.0, 500.0, 0.0);
    ASSERT_TRUE(Audio->PlaySlotAtLocation(0, Near, VertigyroSoundFlagLoop));
    UAudioComponent* const Component = Audio->GetSlotComponent(0);
    ASSERT_NE(Component, nullptr);
    // At a distance of 6000, half the range, the slot volume is 8000.
    EXPECT_EQ(Audio->GetSlot(0)->Volume, 8000);
    EXPECT_TRUE(Component->bAllowSpatialization);
    EXPECT_EQ(Component->AttenuationSettings, Audio->GetSpatialAttenuation());
    EXPECT_EQ(Component->GetComponentLocation(), Near);

    // Already playing: only moved, not restarted or reported.
    USoundWave* const Wave = Component->Sound;
    Audio->PlaySlotAtLocation(0, FVector(500.0, 500.0, 0.0), VertigyroSoundFlagLoop);
    // The new place is the listener's own, so the volume rises to full while the wave stays the
    // same.
    EXPECT_EQ(Component->Sound, Wave);
    EXPECT_EQ(Audio->GetSlot(0)->Volume, 10000);
    // Out of range, it keeps playing where it was.
    EXPECT_FALSE(Audio->PlaySlotAtLocation(0, FVector(500.0, 20000.0, 0.0), VertigyroSoundFlagLoop));
    EXPECT_TRUE(Audio->IsSlotPlaying(0));

    // The entry put in beforehand shows that the call empties the list before filling it.
    std::vector<FVertigyroPlayingSlot> Playing = {{99, FVector::OneVector}};
    Audio->GatherPlayingSlots(Playing);
    ASSERT_EQ(Playing.size(), 1u);
    EXPECT_EQ(Playing[0].SlotId, 0);
    // This is the last place that was accepted; the refused call did not move the sound.
    EXPECT_EQ(Playing[0].Location, FVector(500.0, 500.0, 0.0));
    ExpectRecorded({{5, 0, 1, true}});
    EXPECT_EQ(GRecordedSounds[0].Position, Near);

    // A plain play makes it non-positional again.
    ASSERT_TRUE(Audio->PlaySlot(0, VertigyroSoundFlagRestart | VertigyroSoundFlagLoop));
    EXPECT_FALSE(Component->bAllowSpatialization);
    Audio->GatherPlayingSlots(Playing);
    // The slot still plays, but the list holds positional slots only.
    EXPECT_TRUE(Playing.empty());
}

TEST_F(VertigyroAudioSubsystemTest, LoopingSlotsPlayUntilStopped)
{
    ASSERT_TRUE(Audio->PlaySlot(0, VertigyroSoundFlagLoop));
    // A loop reports a length of 10000 seconds, although its file lasts one second.
    EXPECT_FLOAT_EQ(Audio->GetSlotComponent(0)->Sound->Duration, 10000.0f);
    Clock += 3600.0;
    Audio->Tick(0.1f);
    // An hour has passed and the tick has not ended the slot, so a loop is over only when
    // something stops it.
    EXPECT_TRUE(Audio->IsSlotPlaying(0));
    EXPECT_TRUE(Audio->GetSlotComponent(0)->IsPlaying());
    Audio->StopSlot(0);
    EXPECT_FALSE(Audio->IsSlotPlaying(0));
    ExpectRecorded({{5, 0, 1, true}, {6, 0, 0, false}});
}

TEST_F(VertigyroAudioSubsystemTest, PitchAndTiming)
{
    Audio->SetSlotFrequency(0, 50);
    // 50 / 22050 is about 0.002, which is raised to the lowest pitch of 0.4.
    EXPECT_FLOAT_EQ(Audio->GetSlot(0)->Pitch, 0.4f);
    Audio->SetSlotFrequency(0, 44100);
    EXPECT_FLOAT_EQ(Audio->GetSlot(0)->Pitch, 2.0f);
    ASSERT_TRUE(Audio->PlaySlot(0, 0));
    EXPECT_FLOAT_EQ(Audio->GetSlotComponent(0)->PitchMultiplier, 2.0f);
    // At double pitch the sound of one second takes half a second, so the pitch has to be set
    // before the start to count towards the end time.
    EXPECT_DOUBLE_EQ(Audio->GetSlot(0)->EndTime, 1000.5);
    // A new pitch leaves the end time alone.
    Audio->SetSlotFrequencyOffset(0, -11025);
    // The offset applies to the sound's own rate, not to the 44100 set before: (22050 - 11025) /
    // 22050 = 0.5.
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
    // The slot stays at 10000; the master's 2000 below full takes off 20 dB, which leaves a gain
    // of 0.1.
    EXPECT_FLOAT_EQ(Component->VolumeMultiplier, 0.1f);
    Audio->SetMasterVolume(-5);
    // Below 0 the master is clamped to 0, and 0 means true silence, not merely a very small gain.
    // Above 10000 it acts as full volume.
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
    // Queueing starts nothing by itself; the tick takes the first id.
    Audio->Tick(0.1f);
    EXPECT_EQ(Audio->GetCurrentQueuedSlot(), 47);
    EXPECT_TRUE(Audio->IsSlotPlaying(47));
    EXPECT_FALSE(Audio->IsSlotPlaying(48));
    Clock += 1.9;
    Audio->Tick(0.1f);
    // Slot 47 lasts two seconds and the clock is at 1001.9. The next tick, at 1002.1, finds it
    // over and starts slot 48.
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
    // A tick takes at most one id from the queue. This one ends slot 48, takes slot 2, fails to
    // load it and leaves no current slot; slot 1 waits for the tick after.
    EXPECT_EQ(Audio->GetCurrentQueuedSlot(), -1);
    Audio->Tick(0.1f);
    EXPECT_EQ(Audio->GetCurrentQueuedSlot(), 1);
    // Neither the natural end of a queued sound nor the dropped slot 2 leaves an event.
    ExpectRecorded({{5, 47, 0, true}, {5, 48, 0, true}, {5, 1, 0, true}});
}

TEST_F(VertigyroAudioSubsystemTest, AssignSoundToSlotHandsAPlayingSoundToAOneShot)
{
    const int32 Voice = Audio->AllocateVoiceSlot();
    // The pool of voice slots starts at 113.
    ASSERT_EQ(Voice, 113);
    ASSERT_TRUE(Audio->AssignSoundToSlot(Voice, "grunt1", false));
    ASSERT_TRUE(Audio->PlaySlot(Voice, 0));
    Audio->SetSlotVolume(Voice, -500);
    UAudioComponent* const OldComponent = Audio->GetSlotComponent(Voice);

    // The same name, in any case, changes nothing.
    EXPECT_TRUE(Audio->AssignSoundToSlot(Voice, "GRUNT1", false));
    EXPECT_EQ(Audio->GetSlotComponent(Voice), OldComponent);
    EXPECT_TRUE(Audio->GetOneShots().empty());

    // A different name frees the slot at once without cutting off the sound: the playing component
    // moves to the one-shots, along with its end time and volume, and the slot is left without a
    // component.
    ASSERT_TRUE(Audio->AssignSoundToSlot(Voice, "EXPLODE", false));
    ASSERT_EQ(Audio->GetOneShots().size(), 1u);
    const FVertigyroAudioOneShot OneShot = Audio->GetOneShots()[0];
    EXPECT_EQ(OneShot.Component, OldComponent);
    // grunt1 has 2205 frames, so it ends 0.1 s after its start at 1000, hand-over or not.
    EXPECT_NEAR(OneShot.EndTime, 1000.1, 1e-6);
    EXPECT_EQ(OneShot.Volume, 9500);
    // -1 means that the one-shot belongs to no voice group and so blocks none.
    EXPECT_EQ(OneShot.VoiceGroupId, -1);
    EXPECT_TRUE(OldComponent->IsPlaying());
    EXPECT_EQ(Audio->GetSlotComponent(Voice), nullptr);
    EXPECT_FALSE(Audio->IsSlotPlaying(Voice));
    EXPECT_EQ(Audio->GetSlot(Voice)->Name, "EXPLODE");
    // 11025 frames of 16-bit mono take two bytes each.
    EXPECT_EQ(Audio->GetSlot(Voice)->Decoded.Pcm.size(), 22050u);
    // The hand-over is no stop.
    ExpectRecorded({{5, 113, 0, true}});

    Audio->SetMasterVolume(0);
    // A master change still reaches the sound after it has left its slot.
    EXPECT_FLOAT_EQ(OldComponent->VolumeMultiplier, 0.0f);
    EXPECT_FALSE(Audio->AssignSoundToSlot(Voice, "NOSUCH", false));
    Clock += 0.2;
    Audio->Tick(0.1f);
    EXPECT_TRUE(Audio->GetOneShots().empty());
    // One-shots are destroyed when they end, while a slot keeps its component for the next start.
    EXPECT_FALSE(IsValid(OldComponent));
}

TEST_F(VertigyroAudioSubsystemTest, VoiceSlotsAreHandedOutOnce)
{
    for (int32 Expected = 113; Expected <= 126; ++Expected)
    {
        EXPECT_EQ(Audio->AllocateVoiceSlot(), Expected);
    }
    // The pool runs from 113 to 126, fourteen slots; after that the caller gets -1 and has to cope
    // without one.
    EXPECT_EQ(Audio->AllocateVoiceSlot(), -1);
    Audio->ReleaseVoiceSlot(112);
    Audio->ReleaseVoiceSlot(120);
    // Slot 112 lies outside the pool, so releasing it adds nothing, and the slot handed out next
    // is 120.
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
    // Slot 1 ended at 1000.5 and the clock is at 1000.6, yet its stop is reported because no tick
    // has cleared it. The stops follow in slot order.
    ExpectRecorded(
        {{5, 0, 1, true}, {5, 1, 0, true}, {5, 47, 0, true}, {6, 0, 0, false}, {6, 1, 0, false}, {6, 47, 0, false}});
    EXPECT_TRUE(Audio->GetPendingSlots().empty());
    for (const int32 SlotId : {0, 1, 47})
    {
        EXPECT_FALSE(Audio->IsSlotPlaying(SlotId));
        // Stopping leaves the components in place, merely silent.
        EXPECT_FALSE(Audio->GetSlotComponent(SlotId)->IsPlaying());
    }
    GRecordedSounds.clear();
    // Nothing is active any more, so a second call reports no stops.
    Audio->StopAll();
    EXPECT_TRUE(GRecordedSounds.empty());
}

TEST_F(VertigyroAudioSubsystemTest, NothingIsReportedWhileNotRecording)
{
    // The hook is still set; the flag alone keeps the events away.
    GVertigyroReplayRecording = false;
    ASSERT_TRUE(Audio->PlaySlot(0, VertigyroSoundFlagLoop));
    Audio->StopSlot(0);
    EXPECT_TRUE(GRecordedSounds.empty());
}

TEST_F(VertigyroAudioSubsystemTest, WorldEndStopsAndDestroysEverything)
{
    ASSERT_TRUE(Audio->PlaySlot(0, VertigyroSoundFlagLoop));
    // A weak pointer, because the component is destroyed with its world and the test has to ask
    // about it afterwards.
    const TWeakObjectPtr<UAudioComponent> Component = Audio->GetSlotComponent(0);
    ASSERT_TRUE(Component.IsValid());
    World.reset();
    EXPECT_FALSE(Component.IsValid());
}

// Section: voice groups, named sounds, music and the radio channel --------------------------------

TEST_F(VertigyroAudioSubsystemTest, VoiceGroupOneShotsNeverOverlapTheirGroup)
{
    Install.WriteSound("people/xFtShoes.wav", 22050); // group 14, one variant, 1 s
    Install.WriteSound("people/mdvc1.wav", 11025);    // group 19
    // The one-shot path does not use the slot id.
    ASSERT_TRUE(Audio->PlayVoiceGroupInSlot(5, 14, FVector(6000.0, 0.0, 0.0), 0, false, 0));
    // The slot id passed was 5, but without the loop flag the sound becomes a one-shot and that
    // slot stays untouched.
    ASSERT_EQ(Audio->GetOneShots().size(), 1u);
    const FVertigyroAudioOneShot First = Audio->GetOneShots()[0];
    EXPECT_EQ(First.VoiceGroupId, 14);
    EXPECT_EQ(First.Volume, 8000); // 60 m
    EXPECT_DOUBLE_EQ(First.EndTime, 1001.0);
    EXPECT_TRUE(First.Component->bAllowSpatialization);
    EXPECT_EQ(First.Component->AttenuationSettings, Audio->GetSpatialAttenuation());
    EXPECT_EQ(First.Component->GetComponentLocation(), FVector(6000.0, 0.0, 0.0));
    EXPECT_FLOAT_EQ(First.Component->VolumeMultiplier, 0.1f);
    EXPECT_TRUE(First.Component->IsPlaying());
    EXPECT_EQ(Audio->GetSlotComponent(5), nullptr);

    // The second of the group stands in for itself while the first lasts.
    Clock += 0.5;
    EXPECT_TRUE(Audio->PlayVoiceGroupInSlot(-1, 14, FVector::ZeroVector, 0, true, 0));
    // The call returns true although nothing new was started, so a caller cannot take true as a
    // sign of a new sound.
    EXPECT_EQ(Audio->GetOneShots().size(), 1u);
    // Another group plays; non-positional at full volume, pitched by the offset.
    EXPECT_TRUE(Audio->PlayVoiceGroupInSlot(-1, 19, FVector::ZeroVector, 11025, true, 0));
    ASSERT_EQ(Audio->GetOneShots().size(), 2u);
    const FVertigyroAudioOneShot Other = Audio->GetOneShots()[1];
    EXPECT_EQ(Other.Volume, 10000);
    EXPECT_FALSE(Other.Component->bAllowSpatialization);
    EXPECT_EQ(Other.Component->AttenuationSettings, nullptr);
    // The offset is added to the rate of the file: (22050 + 11025) / 22050 = 1.5, which also
    // shortens 0.5 s to about 0.33 s.
    EXPECT_FLOAT_EQ(Other.Component->PitchMultiplier, 1.5f);
    EXPECT_NEAR(Other.EndTime, 1000.5 + 0.5 / 1.5, 1e-6);

    Clock += 0.6;
    // The clock is at 1001.1, past both ends at 1001.0 and about 1000.83, so one tick removes
    // both.
    Audio->Tick(0.1f);
    EXPECT_TRUE(Audio->GetOneShots().empty());
    // Out of range, unknown groups and groups without a file fail.
    EXPECT_FALSE(Audio->PlayVoiceGroupInSlot(-1, 19, FVector(12000.0, 0.0, 0.0), 0, false, 0));
    // A distance of exactly 12000 was already out of range. Here 63 is no known group, while 29 is
    // refused for want of a file.
    EXPECT_FALSE(Audio->PlayVoiceGroupInSlot(-1, 63, FVector::ZeroVector, 0, true, 0));
    EXPECT_FALSE(Audio->PlayVoiceGroupInSlot(-1, 29, FVector::ZeroVector, 0, true, 0));
    EXPECT_TRUE(Audio->GetOneShots().empty());
    // Group 14 may sound again now that its earlier one-shot has been reaped.
    EXPECT_TRUE(Audio->PlayVoiceGroupInSlot(-1, 14, FVector::ZeroVector, 0, true, 0));
    EXPECT_EQ(Audio->GetOneShots().size(), 1u);
}

TEST_F(VertigyroAudioSubsystemTest, LoopingVoiceGroupsPlayOnlyInVoiceSlots)
{
    Install.WriteSound("people/xFtShoes.wav", 22050);
    const uint32 Loop = VertigyroSoundFlagLoop;
    // Slot 5 is an ordinary slot, and 127 lies just behind the last voice slot, 126. A loop needs
    // a real voice slot, since a slot is what it is stopped by.
    EXPECT_FALSE(Audio->PlayVoiceGroupInSlot(5, 14, FVector::ZeroVector, 0, true, Loop));
    EXPECT_FALSE(Audio->PlayVoiceGroupInSlot(127, 14, FVector::ZeroVector, 0, true, Loop));
    EXPECT_FALSE(Audio->IsSlotPlaying(5));

    ASSERT_TRUE(Audio->PlayVoiceGroupInSlot(113, 14, FVector::ZeroVector, -11025, true, Loop));
    // The slot takes over the file name of the variant picked from the group.
    EXPECT_EQ(Audio->GetSlot(113)->Name, "xFtShoes");
    EXPECT_TRUE(Audio->GetSlot(113)->bLooping);
    // (22050 - 11025) / 22050 = 0.5.
    EXPECT_FLOAT_EQ(Audio->GetSlotComponent(113)->PitchMultiplier, 0.5f);
    EXPECT_FALSE(Audio->GetSlot(113)->bPositional);

    // Positional: gated, then placed and faded by the slot rules.
    EXPECT_FALSE(Audio->PlayVoiceGroupInSlot(114, 14, FVector(12000.0, 0.0, 0.0), 0, false, Loop));
    ASSERT_TRUE(Audio->PlayVoiceGroupInSlot(114, 14, FVector(6000.0, 0.0, 0.0), 0, false, Loop));
    EXPECT_TRUE(Audio->GetSlot(114)->bPositional);
    EXPECT_EQ(Audio->GetSlot(114)->Volume, 8000);
    // The start refused at 12000 left no event, so just the two successful ones are listed.
    ExpectRecorded({{5, 113, 1, true}, {5, 114, 1, true}});
    EXPECT_EQ(GRecordedSounds[1].Position, FVector(6000.0, 0.0, 0.0));
}

TEST_F(VertigyroAudioSubsystemTest, NamedOneShotsDoNotOverlapTheSameFile)
{
    Install.WriteSound("CLICK.WAV", 11025);
    ASSERT_TRUE(Audio->PlayNamedOneShot("CLICK", false, 0.5f, false));
    ASSERT_EQ(Audio->GetLooseComponents().size(), 1u);
    UAudioComponent* const First = Audio->GetLooseComponents()[0];
    EXPECT_TRUE(First->bIsUISound);
    EXPECT_FALSE(First->bAllowSpatialization);
    // This volume is a plain gain from 0 to 1, unlike the slot volumes.
    EXPECT_FLOAT_EQ(First->VolumeMultiplier, 0.5f);
    EXPECT_TRUE(First->IsPlaying());

    // Another spelling of the name resolves to the same file.
    EXPECT_TRUE(Audio->PlayNamedOneShot("click", false, 1.0f, false));
    // The call succeeds without a second component. The comparison uses the file found, not the
    // spelling; the last argument lifts this limit and lets the same file overlap.
    EXPECT_EQ(Audio->GetLooseComponents().size(), 1u);
    EXPECT_TRUE(Audio->PlayNamedOneShot("click", false, 1.0f, true));
    EXPECT_EQ(Audio->GetLooseComponents().size(), 2u);
    EXPECT_FALSE(Audio->PlayNamedOneShot("MISSING", false, 1.0f, false));

    // Once it has ended the tick reaps it and the file may start again.
    Clock += 0.5;
    // Both copies last 0.5 s and end exactly now, so this single tick clears them.
    Audio->Tick(0.1f);
    EXPECT_TRUE(Audio->GetLooseComponents().empty());
    EXPECT_FALSE(IsValid(First));
    EXPECT_TRUE(Audio->PlayNamedOneShot("CLICK", false, 1.0f, false));
    EXPECT_EQ(Audio->GetLooseComponents().size(), 1u);
}

TEST_F(VertigyroAudioSubsystemTest, AttachedVoiceLoopsFollowTheirParentWithinTheRadius)
{
    Install.WriteSound("people/xFtShoes.wav", 22050);
    USceneComponent* const Root = SpawnWalkerRoots(1)[0];
    Root->SetWorldLocation(FVector(3000.0, 0.0, 0.0));

    // At or beyond the radius nothing starts.
    EXPECT_EQ(Audio->PlayAttachedVoiceLoop(14, Root, 22050, 3000.0f, 1.0f), nullptr);
    // The parent is 3000 from the listener, and a radius of 3000 was already too small. A radius
    // of 0, an unknown group and a missing parent fail too, each without leaving an entry.
    EXPECT_EQ(Audio->PlayAttachedVoiceLoop(14, Root, 22050, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(Audio->PlayAttachedVoiceLoop(63, Root, 22050, 5000.0f, 1.0f), nullptr);
    EXPECT_EQ(Audio->PlayAttachedVoiceLoop(14, nullptr, 22050, 5000.0f, 1.0f), nullptr);
    EXPECT_TRUE(Audio->GetAttachedVoiceLoops().empty());

    UAudioComponent* const Loop = Audio->PlayAttachedVoiceLoop(14, Root, 44100, 5000.0f, -1.0f);
    ASSERT_NE(Loop, nullptr);
    EXPECT_TRUE(Loop->IsPlaying());
    EXPECT_EQ(Loop->GetAttachParent(), Root);
    EXPECT_EQ(Loop->GetComponentLocation(), FVector(3000.0, 0.0, 0.0));
    // Each loop has its own radius, so it carries its own attenuation instead of sharing the one
    // for slots. Here the engine does the fading, because the loop moves with its parent and no
    // slot volume follows it. With extents of zero the fade begins right at the source.
    EXPECT_TRUE(Loop->bOverrideAttenuation);
    EXPECT_FLOAT_EQ(Loop->AttenuationOverrides.FalloffDistance, 5000.0f);
    EXPECT_EQ(Loop->AttenuationOverrides.AttenuationShapeExtents, FVector::ZeroVector);
    EXPECT_TRUE(Loop->AttenuationOverrides.bAttenuate);
    EXPECT_FALSE(Loop->AttenuationOverrides.bEnableReverbSend);
    // The third argument is a playback rate and not an offset: 44100 / 22050 = 2.
    EXPECT_FLOAT_EQ(Loop->PitchMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(Loop->VolumeMultiplier, 0.0f); // a negative scale counts as silence
    EXPECT_FLOAT_EQ(Loop->Sound->Duration, 10000.0f);
    Audio->ApplyVoicePitch(Loop, 14, 11025);
    EXPECT_FLOAT_EQ(Loop->PitchMultiplier, 0.5f);

    // It plays on while its parent lives, moving with it, however long.
    Clock += 60.0;
    Root->SetWorldLocation(FVector(100.0, 0.0, 0.0));
    Audio->Tick(0.1f);
    ASSERT_EQ(Audio->GetAttachedVoiceLoops().size(), 1u);
    EXPECT_EQ(Loop->GetComponentLocation(), FVector(100.0, 0.0, 0.0));

    // Stopped, it is kept aside, silent and detached, for the next start of the variant.
    Audio->StopAttachedVoiceLoop(Loop);
    // Stopping the same loop again, or null, changes nothing. Otherwise the component would be in
    // the idle list twice and could be given to two parents.
    Audio->StopAttachedVoiceLoop(Loop);
    Audio->StopAttachedVoiceLoop(nullptr);
    EXPECT_TRUE(Audio->GetAttachedVoiceLoops().empty());
    ASSERT_EQ(Audio->GetIdleVoiceLoops().size(), 1u);
    EXPECT_FALSE(Loop->IsPlaying());
    EXPECT_EQ(Loop->GetAttachParent(), nullptr);
}

TEST_F(VertigyroAudioSubsystemTest, ARestartedAttachedLoopReusesTheComponentOfItsVariant)
{
    // Two variants told apart by their rates: a reused component must play the variant picked.
    Install.WriteSound("people/ah1.wav", 11025, 11025);
    Install.WriteSound("people/ah2.wav", 22050, 22050);
    const FVertigyroDecodedWave* const Variants[] = {Audio->GetDecodedSound("ah1", false),
                                                     Audio->GetDecodedSound("ah2", false)};
    ASSERT_NE(Variants[0], nullptr);
    ASSERT_NE(Variants[1], nullptr);
    const std::vector<USceneComponent*> Parents = SpawnWalkerRoots(2);

    // A fixed seed makes the choice of variants repeatable; the test relies on both of them coming
    // up within 24 starts.
    FMath::RandInit(7);
    std::vector<UAudioComponent*> Seen;
    bool bPlayed[2] = {false, false};
    // -1 means that the variant has not been started yet.
    int32 FreshQueued[2] = {-1, -1};
    for (int32 Start = 0; Start < 24; ++Start)
    {
        // Radius, volume and parent change from one start to the next, so a value left over in a
        // reused component shows up. The largest radius is 3300, and both parents are within 100
        // of the listener.
        const float Radius = 1000.0f + 100.0f * static_cast<float>(Start);
        const float Scale = (Start % 2) != 0 ? 0.5f : 1.0f;
        USceneComponent* const Parent = Parents[static_cast<size_t>(Start % 2)];
        UAudioComponent* const Loop = Audio->PlayAttachedVoiceLoop(12, Parent, 22050, Radius, Scale);
        ASSERT_NE(Loop, nullptr);
        const auto* const Wave = Cast<USoundWaveProcedural>(Loop->Sound);
        ASSERT_NE(Wave, nullptr);
        // The group picks the variant itself, and the sample rate of the wave tells which one it
        // was.
        const size_t Variant = Wave->GetSampleRateForCurrentPlatform() == 11025 ? 0 : 1;
        bPlayed[Variant] = true;
        EXPECT_TRUE(Loop->IsPlaying());
        EXPECT_EQ(Loop->GetAttachParent(), Parent);
        EXPECT_EQ(Loop->GetComponentLocation(), Parent->GetComponentLocation());
        // For the same target rate, ah1 needs a pitch of 22050 / 11025 = 2 and ah2 a pitch of 1.
        EXPECT_FLOAT_EQ(Loop->PitchMultiplier, 22050.0f / static_cast<float>(Variants[Variant]->SampleRate));
        EXPECT_FLOAT_EQ(Loop->VolumeMultiplier, Scale);
        EXPECT_FLOAT_EQ(Loop->AttenuationOverrides.FalloffDistance, Radius);
        // Rewound: as much is queued as on the variant's first start, not what the last play left.
        if (FreshQueued[Variant] < 0)
        {
            FreshQueued[Variant] = Wave->GetAvailableAudioByteCount();
        }
        EXPECT_EQ(Wave->GetAvailableAudioByteCount(), FreshQueued[Variant]);
        if (std::find(Seen.begin(), Seen.end(), Loop) == Seen.end())
        {
            Seen.push_back(Loop);
        }
        Audio->Tick(0.1f);
        Audio->StopAttachedVoiceLoop(Loop);
    }
    EXPECT_TRUE(bPlayed[0] && bPlayed[1]);
    // 24 starts used two components, one for each variant, so idle loops are matched by variant
    // and not simply taken in turn.
    EXPECT_EQ(Seen.size(), 2u);

    // The listener beyond the radius still gates a start, idle loops or not.
    Audio->SetListener(FVector(5000.0, 0.0, 0.0), FRotator::ZeroRotator);
    EXPECT_EQ(Audio->PlayAttachedVoiceLoop(12, Parents[0], 22050, 4000.0f, 1.0f), nullptr);
    // The listener is 5000 away with a radius of 4000. The refused start took nothing from the
    // idle list.
    EXPECT_EQ(Audio->GetIdleVoiceLoops().size(), 2u);
}

TEST_F(VertigyroAudioSubsystemTest, TickReapsStoppedLoopsAndLoopsWhoseParentWent)
{
    Install.WriteSound("people/xFtShoes.wav", 22050);
    const std::vector<USceneComponent*> Parents = SpawnWalkerRoots(2);
    UAudioComponent* const Kept = Audio->PlayAttachedVoiceLoop(14, Parents[0], 22050, 2000.0f, 1.0f);
    // Both loops play the same variant at once, so the second cannot share the component of the
    // first.
    UAudioComponent* const Orphan = Audio->PlayAttachedVoiceLoop(14, Parents[1], 22050, 2000.0f, 1.0f);
    ASSERT_NE(Kept, nullptr);
    ASSERT_NE(Orphan, nullptr);

    Parents[1]->GetOwner()->Destroy();
    Audio->Tick(0.1f);
    ASSERT_EQ(Audio->GetAttachedVoiceLoops().size(), 1u);
    EXPECT_EQ(Audio->GetAttachedVoiceLoops()[0].Component, Kept);
    // A loop whose parent is gone is destroyed, unlike a stopped one, which is kept for reuse.
    EXPECT_FALSE(IsValid(Orphan));

    // StopAll stops them at once; they leave the list on the next tick.
    Audio->StopAll();
    EXPECT_FALSE(Kept->IsPlaying());
    // The entry stays until the tick, so being in this list does not prove that a loop is still
    // playing.
    EXPECT_EQ(Audio->GetAttachedVoiceLoops().size(), 1u);
    Audio->Tick(0.1f);
    EXPECT_TRUE(Audio->GetAttachedVoiceLoops().empty());
}

TEST_F(VertigyroAudioSubsystemTest, MusicLoopsAndANewTrackReplacesIt)
{
    Install.WriteSound("THEME1.WAV", 22050);
    Install.WriteSound("THEME2.WAV", 11025);
    EXPECT_FALSE(Audio->PlayMusic("NOTHEME", false, 1.0f));
    // A track that cannot be found fails before the component is made.
    EXPECT_EQ(Audio->GetMusicComponent(), nullptr);
    ASSERT_TRUE(Audio->PlayMusic("THEME1", false, 0.5f));
    UAudioComponent* const Music = Audio->GetMusicComponent();
    ASSERT_NE(Music, nullptr);
    USoundWave* const FirstTrack = Music->Sound;
    EXPECT_TRUE(Music->IsPlaying());
    EXPECT_TRUE(Music->bIsUISound);
    EXPECT_FLOAT_EQ(FirstTrack->Duration, 10000.0f);
    EXPECT_FLOAT_EQ(Music->VolumeMultiplier, 0.5f);

    ASSERT_TRUE(Audio->PlayMusic("THEME2", false, 1.0f));
    // One component serves all tracks; only its wave is replaced, and the old wave is destroyed.
    // Pointers to the component stay good across tracks, pointers to its wave do not.
    EXPECT_EQ(Audio->GetMusicComponent(), Music);
    EXPECT_FALSE(IsValid(FirstTrack));
    EXPECT_TRUE(Music->IsPlaying());
    // Music keeps the gain it started with.
    Audio->SetMasterVolume(8000);
    // If the master applied here, the gain would now be 0.1.
    EXPECT_FLOAT_EQ(Music->VolumeMultiplier, 1.0f);

    Audio->StopMusic();
    EXPECT_FALSE(Music->IsPlaying());
    EXPECT_EQ(Audio->GetMusicComponent(), Music);
}

TEST_F(VertigyroAudioSubsystemTest, RadioChannelPlaysOneTimedItem)
{
    Install.WriteSound("radio/item.wav", 44100);
    // Just the beginning of a header, so the file exists but cannot be decoded. It fails in the
    // same way as an empty path and a missing file.
    Install.Folder.WriteFile("Work/Vertigyro/sound/radio/damaged.wav", "RIFF....WAVEfmt ");
    EXPECT_FALSE(Audio->PlayRadioFile("", 1.0f));
    EXPECT_FALSE(Audio->PlayRadioFile(Install.SoundFolder() + "/radio/damaged.wav", 1.0f));
    EXPECT_FALSE(Audio->PlayRadioFile(Install.SoundFolder() + "/radio/missing.wav", 1.0f));
    EXPECT_FALSE(Audio->IsRadioPlaying());

    ASSERT_TRUE(Audio->PlayRadioFile(Install.SoundFolder() + "/radio/item.wav", 2.0f));
    UAudioComponent* const Radio = Audio->GetRadioComponent();
    ASSERT_NE(Radio, nullptr);
    EXPECT_TRUE(Radio->IsPlaying());
    EXPECT_TRUE(Radio->bIsUISound);
    // The requested 2.0 is cut to full volume.
    EXPECT_FLOAT_EQ(Audio->GetRadioVolume(), 1.0f);
    EXPECT_TRUE(Audio->IsRadioPlaying());
    Clock += 1.9;
    // The item has 44100 frames and lasts two seconds. It still plays at 1001.9 and is over at
    // 1002.1, and no tick is needed to notice, which the radio relies on.
    EXPECT_TRUE(Audio->IsRadioPlaying());

    Audio->SetRadioVolume(0.5f);
    Audio->SetMasterVolume(8000);
    // Unlike music, the radio follows the master while it plays: 0.5 times 0.1 is 0.05.
    EXPECT_FLOAT_EQ(Radio->VolumeMultiplier, 0.05f);
    Clock += 0.2;
    EXPECT_FALSE(Audio->IsRadioPlaying());

    ASSERT_TRUE(Audio->PlayRadioFile(Install.SoundFolder() + "/radio/item.wav", 1.0f));
    Audio->StopRadioAudio();
    EXPECT_FALSE(Audio->IsRadioPlaying());
    EXPECT_FALSE(Radio->IsPlaying());
}
