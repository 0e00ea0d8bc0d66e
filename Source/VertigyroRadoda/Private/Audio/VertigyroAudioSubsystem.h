#pragma once

#include "Audio/VertigyroDecodedSoundCache.h"
#include "Audio/VertigyroSoundPaths.h"
#include "Audio/VertigyroSoundSlot.h"
#include "Audio/VertigyroSoundTables.h"
#include "Core/Math/Rotator.h"
#include "Object/WeakObjectPtr.h"
#include "World/Subsystems/WorldSubsystem.h"

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class UAudioComponent;
class USceneComponent;
class USoundAttenuation;
class USoundWave;
class USoundWaveProcedural;

// The one entry for every sound of the game. Sounds are the numbered slots of the sound table,
// played through one audio component each with the original game's volume (hundredths of a
// decibel), distance gate and pitch rules. Silent for the world's life when the install has no
// sound folder. All times are readings of the monotonic clock, so pausing or slowing the world
// does not stretch a sound. Slot starts and stops are reported to the replay while it records.
class UVertigyroAudioSubsystem : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVertigyroAudioSubsystem, UTickableWorldSubsystem)

    UVertigyroAudioSubsystem();

    static UVertigyroAudioSubsystem* Get(const UObject* WorldContextObject);

    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void Tick(float DeltaTime) override;

    // Slots. An id outside 0..131 is ignored by every operation.
    // Plays without position at full volume; one that plays goes on untouched unless restarted.
    bool PlaySlot(int32 SlotId, uint32 Flags);
    // Fails, leaving the slot as it was, when the sound is 120 m or more from the listener.
    bool PlaySlotAtLocation(int32 SlotId, const FVector& Location, uint32 Flags);
    bool IsSlotPlaying(int32 SlotId) const;
    void StopSlot(int32 SlotId);
    // Moves the slot and sets its volume from the distance, replacing any offset.
    void SetSlotLocation(int32 SlotId, const FVector& Location);
    // Volume = Offset + 10000 (offsets of 0 or below, hundredths of a decibel).
    void SetSlotVolume(int32 SlotId, int32 Offset);
    void SetSlotFrequency(int32 SlotId, int32 FrequencyHz);
    void SetSlotFrequencyOffset(int32 SlotId, int32 OffsetHz);
    void ResetSlotFrequency(int32 SlotId) { SetSlotFrequencyOffset(SlotId, 0); }
    // Binds a named sound to the slot; a sound of the slot that still plays finishes as a one-shot.
    bool AssignSoundToSlot(int32 SlotId, const std::string& SoundName, bool bPreferLanguageFolder);
    // The first free slot of 113..126, now in use; -1 when all are.
    int32 AllocateVoiceSlot();
    void ReleaseVoiceSlot(int32 SlotId);
    // Queued slots play one after another, at most one starting per frame.
    void QueueSlot(int32 SlotId);
    void GatherPlayingSlots(std::vector<FVertigyroPlayingSlot>& OutSlots) const;

    // Voice groups: a variant picked at random. Without the loop flag a one-shot at the location
    // (the slot id is not used; one group never overlaps itself); with it the variant loops in
    // voice slot 113..126 by the slot rules, any other slot failing.
    bool PlayVoiceGroupInSlot(int32 SlotId, int32 GroupId, const FVector& Location, int32 FrequencyOffsetHz,
                              bool bNonPositional, uint32 Flags);
    // A looping variant that follows Parent and fades out linearly at RadiusCm; none when the
    // listener is already at or beyond the radius. The caller stops it with StopAttachedVoiceLoop,
    // which keeps it for a later start of the same variant; one whose parent goes away or that no
    // longer plays is destroyed by the tick.
    UAudioComponent* PlayAttachedVoiceLoop(int32 GroupId, USceneComponent* Parent, int32 FrequencyHz, float RadiusCm,
                                           float VolumeScale);
    // Absolute pitch from the sample rate of the group's first variant.
    void ApplyVoicePitch(UAudioComponent* Component, int32 GroupId, int32 FrequencyHz);
    void StopAttachedVoiceLoop(UAudioComponent* Component);

    // Menu sounds. Without overlap, a sound whose file still plays is not started again.
    bool PlayNamedOneShot(const std::string& SoundName, bool bPreferLanguageFolder, float VolumeScale,
                          bool bAllowOverlap);
    // Loops until stopped or replaced; a new track replaces the old one at once.
    bool PlayMusic(const std::string& SoundName, bool bPreferLanguageFolder, float VolumeScale);
    void StopMusic();

    // The radio channel: one item at a time, decoded from its full path on each play.
    bool PlayRadioFile(const std::string& Path, float Volume);
    bool IsRadioPlaying() const;
    void SetRadioVolume(float Volume);
    void StopRadioAudio();

    void SetListener(const FVector& Location, const FRotator& Rotation);
    void SetMasterVolume(int32 Volume);
    void StopAll();
    void StopLooseSounds();

    // The decoded sound for a name, loaded on first use; null when it cannot be.
    const FVertigyroDecodedWave* GetDecodedSound(const std::string& Name, bool bPreferLanguageFolder);

    bool IsReady() const { return bReady; }
    int32 GetMasterVolume() const { return MasterVolume; }
    const FVector& GetListenerLocation() const { return ListenerLocation; }
    const FVertigyroSoundSlot* GetSlot(int32 SlotId) const;
    UAudioComponent* GetSlotComponent(int32 SlotId) const;
    const std::vector<FVertigyroAudioOneShot>& GetOneShots() const { return OneShots; }
    const std::vector<int32>& GetPendingSlots() const { return PendingSlots; }
    const std::vector<UAudioComponent*>& GetLooseComponents() const { return LooseComponents; }
    // One loop: its component, the wave it plays and the decoded variant the wave holds.
    struct FAttachedVoiceLoop
    {
        UAudioComponent* Component = nullptr;
        USoundWaveProcedural* Wave = nullptr;
        const FVertigyroDecodedWave* Decoded = nullptr;
    };
    const std::vector<FAttachedVoiceLoop>& GetAttachedVoiceLoops() const { return AttachedVoiceLoops; }
    const std::vector<FAttachedVoiceLoop>& GetIdleVoiceLoops() const { return IdleVoiceLoops; }
    UAudioComponent* GetMusicComponent() const { return MusicComponent; }
    UAudioComponent* GetRadioComponent() const { return RadioComponent; }
    float GetRadioVolume() const { return RadioVolume; }
    int32 GetCurrentQueuedSlot() const { return CurrentQueuedSlot; }
    USoundAttenuation* GetSpatialAttenuation() const { return SpatialAttenuation; }
    const FVertigyroSoundFolders& GetSoundFolders() const { return SoundFolders; }

    // Tests drive the clock; the default is the monotonic clock.
    void SetClockForTesting(std::function<double()> InClock) { Clock = std::move(InClock); }

private:
    double Now() const { return Clock(); }
    bool IsSlotId(int32 SlotId) const { return SlotId >= 0 && SlotId < NumVertigyroSoundSlots; }
    bool EnsureSlotLoaded(int32 SlotId);
    UAudioComponent* CreateComponent();
    UAudioComponent* GetOrCreateSlotComponent(int32 SlotId);
    void ApplySlotVolume(int32 SlotId);
    void UseNonPositionalSettings(UAudioComponent& Component) const;
    void UsePositionalSettings(UAudioComponent& Component, const FVector& Location) const;
    bool StartSlot(int32 SlotId, bool bLoop);
    void ReportSlotStart(int32 SlotId, uint32 Flags, const FVector& Position) const;
    bool PlayOneShotAtLocation(const FVertigyroDecodedWave* Decoded, const FVector& Location, int32 FrequencyOffsetHz,
                               bool bNonPositional, int32 VoiceGroupId);
    bool IsVoiceGroupOneShotPlaying(int32 VoiceGroupId, double Time) const;
    // A new component with a wave of the sound set; none when either cannot be made.
    UAudioComponent* CreateComponentWithSound(const FVertigyroDecodedWave& Decoded, bool bLoop);
    UAudioComponent* CreateChannelComponent();
    static void UseChannelSettings(UAudioComponent& Component);
    void ApplyRadioVolume();
    // Stops the component and gives it the wave; the wave it had before goes.
    static void ReplaceSound(UAudioComponent& Component, USoundWave* Wave);
    static const std::string* PickVoiceVariant(const FVertigyroVoiceGroupDef& Group);
    // An idle loop of the variant, its wave rewound to the start; none when there is no such loop.
    FAttachedVoiceLoop TakeIdleVoiceLoop(const FVertigyroDecodedWave& Decoded);
    FAttachedVoiceLoop CreateVoiceLoop(const FVertigyroDecodedWave& Decoded);
    void DestroyVoiceLoops(std::vector<FAttachedVoiceLoop>& Loops);
    void DestroyOneShots();
    void EndQueue();
    static void StopAndDestroy(UAudioComponent* Component);

    std::array<FVertigyroSoundSlot, NumVertigyroSoundSlots> Slots;
    std::vector<UAudioComponent*> SlotComponents;
    FVertigyroSoundFolders SoundFolders;
    bool bReady = false;
    int32 MasterVolume = 10000;
    FVector ListenerLocation = FVector::ZeroVector;
    FRotator ListenerRotation = FRotator::ZeroRotator;
    USoundAttenuation* SpatialAttenuation = nullptr;
    std::vector<UAudioComponent*> LooseComponents;
    std::unordered_map<UAudioComponent*, double> LooseEndTimes;
    std::unordered_map<std::string, TWeakObjectPtr<UAudioComponent>> LooseByPath;
    std::vector<FVertigyroAudioOneShot> OneShots;
    std::vector<FAttachedVoiceLoop> AttachedVoiceLoops;
    // Stopped loops kept so a walker's next start makes nothing new; the oldest goes past the cap.
    std::vector<FAttachedVoiceLoop> IdleVoiceLoops;
    UAudioComponent* RadioComponent = nullptr;
    float RadioVolume = 1.0f;
    UAudioComponent* MusicComponent = nullptr;
    double RadioEndTime = 0.0;
    std::vector<int32> PendingSlots;
    int32 CurrentQueuedSlot = -1;
    double QueuedEndTime = 0.0;
    FVertigyroDecodedSoundCache DecodedSoundCache;
    std::function<double()> Clock;
};
