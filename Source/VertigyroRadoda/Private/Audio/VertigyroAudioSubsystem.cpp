/*
 * Plays the game's sounds for one world and works out loudness, pitch and end times itself.
 * Numbered slots keep one lasting component each; one-shots and named sounds get a component per
 * play; attached voice loops are recycled through an idle pool; music and radio have one channel
 * each. A play call wraps decoded or streamed samples in a procedural wave that belongs to the
 * component, and for finite sounds notes an end time. Tick compares those times with the clock,
 * retires what has ended and then moves the queue of slots on. Loading and playing depend on
 * bReady, which Initialize sets once a sound folder is found.
 */
#include "Audio/VertigyroAudioSubsystem.h"

#include "Audio/AudioComponent.h"
#include "Audio/SoundAttenuation.h"
#include "Audio/SoundWaveProcedural.h"
#include "Audio/VertigyroProceduralWave.h"
#include "Audio/VertigyroSoundRules.h"
#include "Core/Math/MathUtility.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Time/PlatformTime.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "OriginalData/Sound/WaveFile.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "World/Engine.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

// Sections: life; loading and components; slot operations; voice groups; named sounds, music and
// the radio channel; whole subsystem; tick.

IMPLEMENT_CLASS(UVertigyroAudioSubsystem);

namespace
{
constexpr float SpatialFalloffDistanceCm = 12000.0f;
// Lower bound for the divisor when a slot's end time is worked out, so a pitch of 0 cannot divide
// by zero.
constexpr double MinPitchForTiming = 0.0001;
// Enough for the walkers near the listener, each with a few variants of its voice.
constexpr size_t MaxIdleVoiceLoops = 32;
} // namespace

UVertigyroAudioSubsystem::UVertigyroAudioSubsystem() : Clock([] { return FPlatformTime::Seconds(); }) {}

UVertigyroAudioSubsystem* UVertigyroAudioSubsystem::Get(const UObject* WorldContextObject)
{
    if (!WorldContextObject)
    {
        return nullptr;
    }
    return UWorld::GetSubsystem<UVertigyroAudioSubsystem>(WorldContextObject->GetWorld());
}

bool UVertigyroAudioSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    // Every world this engine makes is a game world; editor-only worlds do not exist here.
    return Cast<UWorld>(Outer) != nullptr;
}

// Section: life ------------------------------------------------------------------------------------

void UVertigyroAudioSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // Reserved now so the first stop of a walk does not allocate mid-game.
    IdleVoiceLoops.reserve(MaxIdleVoiceLoops);
    SoundFolders.SoundFolder = ResolveOriginalGameFolder("sound");
    // bReady stays false on this path, so slots, voices, named sounds, music and radio all refuse
    // to start.
    if (SoundFolders.SoundFolder.empty())
    {
        return;
    }
    SpatialAttenuation = NewObject<USoundAttenuation>(this, "VertigyroSpatialAttenuation");
    if (SpatialAttenuation)
    {
        // The engine only pans: loudness over distance comes from the game's own volume rule.
        FSoundAttenuationSettings& Settings = SpatialAttenuation->Attenuation;
        Settings.FalloffDistance = SpatialFalloffDistanceCm;
        Settings.bAttenuate = false;
        Settings.bSpatialize = true;
        Settings.bAttenuateWithLPF = false;
        Settings.bEnableOcclusion = false;
        Settings.bEnableReverbSend = false;
    }
    bReady = true;
}

void UVertigyroAudioSubsystem::Deinitialize()
{
    // Components go before the cache is emptied, because the voice loops hold pointers to decoded
    // sounds inside it.
    DestroyOneShots();
    for (UAudioComponent*& Component : SlotComponents)
    {
        StopAndDestroy(Component);
    }
    SlotComponents.clear();
    DestroyVoiceLoops(AttachedVoiceLoops);
    DestroyVoiceLoops(IdleVoiceLoops);
    StopLooseSounds();
    StopAndDestroy(RadioComponent);
    StopAndDestroy(MusicComponent);
    RadioComponent = nullptr;
    MusicComponent = nullptr;
    RadioEndTime = 0.0;
    // The slot components are already gone, so for a queued slot this only resets its state and
    // clears the queue.
    EndQueue();
    DecodedSoundCache.Empty();
    bReady = false;
    Super::Deinitialize();
}

// Takes the pointer by value, so a caller that keeps it in a member or a list must clear that
// itself. An invalid component is skipped.
void UVertigyroAudioSubsystem::StopAndDestroy(UAudioComponent* Component)
{
    if (IsValid(Component))
    {
        Component->Stop();
        Component->DestroyComponent();
    }
}

// Gives a lasting component its next wave. The component is stopped before the old wave goes. The
// old wave is destroyed here because waves are created inside their component, and a slot or
// channel would otherwise gather one more with each play. Setting the same wave again keeps it.
void UVertigyroAudioSubsystem::ReplaceSound(UAudioComponent& Component, USoundWave* Wave)
{
    USoundWave* const PreviousWave = Component.Sound;
    Component.Stop();
    Component.SetSound(Wave);
    if (IsValid(PreviousWave) && PreviousWave != Wave)
    {
        PreviousWave->ConditionalBeginDestroy();
    }
}

// Section: loading and components ------------------------------------------------------------------

const FVertigyroDecodedWave* UVertigyroAudioSubsystem::GetDecodedSound(const std::string& Name,
                                                                       bool bPreferLanguageFolder)
{
    return DecodedSoundCache.GetDecodedSound(SoundFolders, Name, bPreferLanguageFolder);
}

const FVertigyroSoundSlot* UVertigyroAudioSubsystem::GetSlot(int32 SlotId) const
{
    return IsSlotId(SlotId) ? &Slots[static_cast<size_t>(SlotId)] : nullptr;
}

// Looks up without creating. SlotComponents stays empty until GetOrCreateSlotComponent sizes it,
// so a valid id alone does not mean there is an entry to read.
UAudioComponent* UVertigyroAudioSubsystem::GetSlotComponent(int32 SlotId) const
{
    if (!IsSlotId(SlotId) || static_cast<size_t>(SlotId) >= SlotComponents.size())
    {
        return nullptr;
    }
    UAudioComponent* const Component = SlotComponents[static_cast<size_t>(SlotId)];
    return IsValid(Component) ? Component : nullptr;
}

// Loads a slot's default sound on first use and tells whether the slot has samples to play.
// AssignSoundToSlot sets bLoadAttempted too, which keeps this method from putting the default back
// over an assigned sound.
bool UVertigyroAudioSubsystem::EnsureSlotLoaded(int32 SlotId)
{
    const FVertigyroSoundSlotDef* const Def = FindSoundSlotDef(SlotId);
    if (!Def || !bReady)
    {
        return false;
    }
    FVertigyroSoundSlot& Slot = Slots[static_cast<size_t>(SlotId)];
    if (!Slot.bLoadAttempted)
    {
        // A failed first load is not retried: the slot stays silent for the world.
        Slot.bLoadAttempted = true;
        if (const FVertigyroDecodedWave* const Decoded = GetDecodedSound(Def->Name, Def->bPreferLanguageFolder))
        {
            Slot.Decoded = *Decoded;
            Slot.Name = Def->Name;
        }
    }
    return Slot.Decoded.IsUsable();
}

UAudioComponent* UVertigyroAudioSubsystem::CreateComponent()
{
    UWorld* const World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    UAudioComponent* const Component = NewObject<UAudioComponent>(this);
    if (!Component)
    {
        return nullptr;
    }
    // The subsystem keeps raw pointers to its components, so they must not destroy themselves at
    // the end of a sound; the methods here decide when each one goes.
    Component->bAutoActivate = false;
    Component->bAutoDestroy = false;
    Component->RegisterComponentWithWorld(World);
    return Component;
}

UAudioComponent* UVertigyroAudioSubsystem::CreateComponentWithSound(const FVertigyroDecodedWave& Decoded, bool bLoop)
{
    UAudioComponent* const Component = CreateComponent();
    if (!Component)
    {
        return nullptr;
    }
    // The wave lives inside the component and goes with it.
    USoundWaveProcedural* const Wave = CreateProceduralWave(Decoded, bLoop, Component);
    if (!Wave)
    {
        // The component is in no list yet, so this is the last chance to remove it.
        StopAndDestroy(Component);
        return nullptr;
    }
    Component->SetSound(Wave);
    return Component;
}

// Returns the slot's component, making it on first use or when the old one is no longer valid. The
// table gets its full size before a reference into it is taken, so the new component is stored
// through that reference.
UAudioComponent* UVertigyroAudioSubsystem::GetOrCreateSlotComponent(int32 SlotId)
{
    if (!GetWorld() || !IsSlotId(SlotId))
    {
        return nullptr;
    }
    if (SlotComponents.size() < NumVertigyroSoundSlots)
    {
        SlotComponents.resize(NumVertigyroSoundSlots, nullptr);
    }
    UAudioComponent*& Component = SlotComponents[static_cast<size_t>(SlotId)];
    if (IsValid(Component))
    {
        return Component;
    }
    Component = CreateComponent();
    if (Component)
    {
        Component->bAllowSpatialization = false;
        Component->bStopWhenOwnerDestroyed = true;
        Component->VolumeMultiplier = 1.0f;
    }
    return Component;
}

// Scales the slot's own volume by the master volume, then turns the result into a gain. Without a
// component there is nothing to do: the volume stays in the slot, and StartSlot applies it once
// the component exists.
void UVertigyroAudioSubsystem::ApplySlotVolume(int32 SlotId)
{
    if (UAudioComponent* const Component = GetSlotComponent(SlotId))
    {
        const int32 Volume = Slots[static_cast<size_t>(SlotId)].Volume;
        Component->SetVolumeMultiplier(VolumeToGain(ScaleVolumeByMaster(Volume, MasterVolume)));
    }
}

void UVertigyroAudioSubsystem::UseNonPositionalSettings(UAudioComponent& Component) const
{
    Component.bAllowSpatialization = false;
    Component.bOverrideAttenuation = false;
    Component.AttenuationSettings = nullptr;
}

// Points the component at the shared settings that only pan. Loudness over distance is not set
// here; SetSlotLocation puts it into the slot's volume.
void UVertigyroAudioSubsystem::UsePositionalSettings(UAudioComponent& Component, const FVector& Location) const
{
    Component.bAllowSpatialization = true;
    Component.bOverrideAttenuation = false;
    Component.AttenuationSettings = SpatialAttenuation;
    Component.SetWorldLocation(Location);
}

// Section: slot operations -------------------------------------------------------------------------

bool UVertigyroAudioSubsystem::StartSlot(int32 SlotId, bool bLoop)
{
    // The slot must already hold usable samples; both callers run EnsureSlotLoaded first.
    UAudioComponent* const Component = GetOrCreateSlotComponent(SlotId);
    if (!Component)
    {
        return false;
    }
    FVertigyroSoundSlot& Slot = Slots[static_cast<size_t>(SlotId)];
    // The wave lives inside the component that plays it and goes when the next one replaces it.
    USoundWaveProcedural* const Wave = CreateProceduralWave(Slot.Decoded, bLoop, Component);
    // Checked before ReplaceSound, so a failure here leaves the sound that is already playing
    // alone.
    if (!Wave)
    {
        return false;
    }
    ReplaceSound(*Component, Wave);
    Component->SetPitchMultiplier(Slot.Pitch);
    ApplySlotVolume(SlotId);
    Slot.bLooping = bLoop;
    // A sound of 2 seconds at pitch 0.5 ends 4 seconds from now. A loop has no end, and 0 stands
    // for no end time.
    Slot.EndTime =
        bLoop ? 0.0
              : Now() + Slot.Decoded.DurationSeconds / std::max(static_cast<double>(Slot.Pitch), MinPitchForTiming);
    Component->Play(0.0f);
    return true;
}

void UVertigyroAudioSubsystem::ReportSlotStart(int32 SlotId, uint32 Flags, const FVector& Position) const
{
    if (GVertigyroReplayRecording)
    {
        RecordReplaySound(EVertigyroReplayEventKindValue::Sound, SlotId, static_cast<int32>(Flags), Position, true);
    }
}

// Plays a slot without a place in the world, at full volume. Without the restart flag, a slot that
// still plays is left as it is and counts as success, so the call can be repeated each frame.
bool UVertigyroAudioSubsystem::PlaySlot(int32 SlotId, uint32 Flags)
{
    if (!EnsureSlotLoaded(SlotId))
    {
        return false;
    }
    if ((Flags & VertigyroSoundFlagRestart) == 0 && IsSlotPlaying(SlotId))
    {
        return true;
    }
    FVertigyroSoundSlot& Slot = Slots[static_cast<size_t>(SlotId)];
    // Set before StartSlot, which applies the slot's volume. A slot last used at a location would
    // otherwise start with its old distance volume.
    Slot.bPositional = false;
    Slot.Volume = FullSoundVolume;
    if (UAudioComponent* const Component = GetOrCreateSlotComponent(SlotId))
    {
        UseNonPositionalSettings(*Component);
    }
    if (!StartSlot(SlotId, (Flags & VertigyroSoundFlagLoop) != 0))
    {
        return false;
    }
    ReportSlotStart(SlotId, Flags, FVector::ZeroVector);
    return true;
}

bool UVertigyroAudioSubsystem::PlaySlotAtLocation(int32 SlotId, const FVector& Location, uint32 Flags)
{
    // Out of earshot nothing starts and the slot keeps its state. The range test uses the
    // octagonal distance, while the volume in SetSlotLocation comes from the straight one.
    if (!EnsureSlotLoaded(SlotId) || !IsAudibleOctagonalDistance(OctagonalSoundDistance(Location, ListenerLocation)))
    {
        return false;
    }
    if ((Flags & VertigyroSoundFlagRestart) != 0 || !IsSlotPlaying(SlotId))
    {
        if (!StartSlot(SlotId, (Flags & VertigyroSoundFlagLoop) != 0))
        {
            return false;
        }
        SetSlotLocation(SlotId, Location);
        ReportSlotStart(SlotId, Flags, Location);
        return true;
    }
    // Already playing and no restart asked for: the sound only moves and takes the volume for its
    // new distance, and no new start goes to the replay.
    SetSlotLocation(SlotId, Location);
    return true;
}

// Goes by the slot's own state and the clock, not by the component: a loop plays until it is
// stopped, and a finite sound plays until its end time.
bool UVertigyroAudioSubsystem::IsSlotPlaying(int32 SlotId) const
{
    const FVertigyroSoundSlot* const Slot = GetSlot(SlotId);
    return Slot && (Slot->bLooping || (Slot->EndTime > 0.0 && Slot->EndTime > Now()));
}

void UVertigyroAudioSubsystem::StopSlot(int32 SlotId)
{
    if (!IsSlotId(SlotId))
    {
        return;
    }
    FVertigyroSoundSlot& Slot = Slots[static_cast<size_t>(SlotId)];
    // Read before the state is cleared. Only a slot that was active is reported, so StopAll does
    // not fill a recording with stops of silent slots.
    const bool bWasActive = Slot.bLooping || Slot.EndTime > 0.0;
    Slot.bLooping = false;
    Slot.EndTime = 0.0;
    if (UAudioComponent* const Component = GetSlotComponent(SlotId))
    {
        Component->Stop();
    }
    if (bWasActive && GVertigyroReplayRecording)
    {
        RecordReplaySound(EVertigyroReplayEventKindValue::SoundOff, SlotId, 0, FVector::ZeroVector, false);
    }
}

void UVertigyroAudioSubsystem::SetSlotLocation(int32 SlotId, const FVector& Location)
{
    if (!IsSlotId(SlotId))
    {
        return;
    }
    FVertigyroSoundSlot& Slot = Slots[static_cast<size_t>(SlotId)];
    Slot.bPositional = true;
    Slot.Location = Location;
    // Uses the listener's place at the time of the call. SetListener only stores a new place, so a
    // moving listener or source needs this method called again to change the loudness.
    Slot.Volume = DistanceCmToSoundVolume(FVector::Dist(Location, ListenerLocation));
    if (bReady)
    {
        if (UAudioComponent* const Component = GetOrCreateSlotComponent(SlotId))
        {
            UsePositionalSettings(*Component, Location);
        }
    }
    ApplySlotVolume(SlotId);
}

void UVertigyroAudioSubsystem::SetSlotVolume(int32 SlotId, int32 Offset)
{
    if (!IsSlotId(SlotId))
    {
        return;
    }
    // Offset counts from full volume and not from the current one, so calls do not add up: -100
    // twice gives the same as -100 once.
    Slots[static_cast<size_t>(SlotId)].Volume = SaturatingAddVolume(Offset, FullSoundVolume);
    ApplySlotVolume(SlotId);
}

// Sets the pitch as a playback frequency. A frequency has meaning only against the sample rate of
// the slot's sound, so that sound is loaded first. The pitch stays in the slot and is used again
// by the next StartSlot.
void UVertigyroAudioSubsystem::SetSlotFrequency(int32 SlotId, int32 FrequencyHz)
{
    if (!EnsureSlotLoaded(SlotId))
    {
        return;
    }
    FVertigyroSoundSlot& Slot = Slots[static_cast<size_t>(SlotId)];
    Slot.Pitch = FrequencyToPitch(FrequencyHz, Slot.Decoded.SampleRate);
    if (UAudioComponent* const Component = GetSlotComponent(SlotId))
    {
        Component->SetPitchMultiplier(Slot.Pitch);
    }
}

// Like SetSlotFrequency, but the value is a difference in hertz from the sound's own rate. It
// replaces the earlier pitch and is not added to it.
void UVertigyroAudioSubsystem::SetSlotFrequencyOffset(int32 SlotId, int32 OffsetHz)
{
    if (!EnsureSlotLoaded(SlotId))
    {
        return;
    }
    FVertigyroSoundSlot& Slot = Slots[static_cast<size_t>(SlotId)];
    Slot.Pitch = FrequencyOffsetToPitch(OffsetHz, Slot.Decoded.SampleRate);
    if (UAudioComponent* const Component = GetSlotComponent(SlotId))
    {
        Component->SetPitchMultiplier(Slot.Pitch);
    }
}

// Puts another sound into a slot without starting it. When the slot already holds usable samples
// under that name, ignoring case, nothing changes, so a loop plays on and keeps its pitch.
bool UVertigyroAudioSubsystem::AssignSoundToSlot(int32 SlotId, const std::string& SoundName, bool bPreferLanguageFolder)
{
    if (!FindSoundSlotDef(SlotId) || !bReady)
    {
        return false;
    }
    FVertigyroSoundSlot& Slot = Slots[static_cast<size_t>(SlotId)];
    if (EqualsIgnoreCase(Slot.Name, SoundName) && Slot.Decoded.IsUsable())
    {
        return true;
    }
    // Looked up before the slot is touched, so a sound that cannot be loaded leaves the old one in
    // place.
    const FVertigyroDecodedWave* const Decoded = GetDecodedSound(SoundName, bPreferLanguageFolder);
    if (!Decoded)
    {
        return false;
    }
    UAudioComponent* const Component = GetSlotComponent(SlotId);
    // Only a finite sound is handed over to finish. A loop has no end time for Tick to wait for,
    // so StopSlot below ends it.
    if (!Slot.bLooping && IsSlotPlaying(SlotId) && Component)
    {
        // The old sound finishes on its own component; the slot gets a fresh one.
        OneShots.push_back(FVertigyroAudioOneShot{Component, Slot.EndTime, Slot.Volume, -1});
        // Pointer and end time are cleared before StopSlot runs. Otherwise StopSlot would silence
        // the component just handed over and report a stop for a sound that plays on.
        SlotComponents[static_cast<size_t>(SlotId)] = nullptr;
        Slot.EndTime = 0.0;
    }
    StopSlot(SlotId);
    Slot.Decoded = *Decoded;
    Slot.Name = SoundName;
    Slot.bLoadAttempted = true;
    // The old pitch was worked out against the previous sound's sample rate.
    Slot.Pitch = 1.0f;
    return true;
}

// Reserves the first free slot of the voice range, or gives -1 when all are taken. The end of a
// sound does not free the slot; its user must call ReleaseVoiceSlot.
int32 UVertigyroAudioSubsystem::AllocateVoiceSlot()
{
    for (int32 SlotId = FirstVertigyroVoiceSlot; SlotId <= LastVertigyroVoiceSlot; ++SlotId)
    {
        FVertigyroSoundSlot& Slot = Slots[static_cast<size_t>(SlotId)];
        if (!Slot.bVoiceSlotInUse)
        {
            Slot.bVoiceSlotInUse = true;
            return SlotId;
        }
    }
    return -1;
}

void UVertigyroAudioSubsystem::ReleaseVoiceSlot(int32 SlotId)
{
    // Ids outside the voice range are ignored, so this call cannot stop an ordinary slot.
    if (SlotId < FirstVertigyroVoiceSlot || SlotId > LastVertigyroVoiceSlot)
    {
        return;
    }
    StopSlot(SlotId);
    Slots[static_cast<size_t>(SlotId)].bVoiceSlotInUse = false;
}

// Adds a slot to the end of the queue that Tick plays one at a time. The same slot may wait in it
// more than once.
void UVertigyroAudioSubsystem::QueueSlot(int32 SlotId)
{
    if (IsSlotId(SlotId))
    {
        PendingSlots.push_back(SlotId);
    }
}

// Lists the slots that play at a place in the world, in order of id. The place comes from the
// component and not from the slot, and earlier contents of OutSlots are dropped.
void UVertigyroAudioSubsystem::GatherPlayingSlots(std::vector<FVertigyroPlayingSlot>& OutSlots) const
{
    OutSlots.clear();
    for (int32 SlotId = 0; SlotId < NumVertigyroSoundSlots; ++SlotId)
    {
        if (!Slots[static_cast<size_t>(SlotId)].bPositional || !IsSlotPlaying(SlotId))
        {
            continue;
        }
        if (const UAudioComponent* const Component = GetSlotComponent(SlotId))
        {
            OutSlots.push_back(FVertigyroPlayingSlot{SlotId, Component->GetComponentLocation()});
        }
    }
}

// Section: voice groups ---------------------------------------------------------------------------

const std::string* UVertigyroAudioSubsystem::PickVoiceVariant(const FVertigyroVoiceGroupDef& Group)
{
    // Must come first: with no variants the upper bound of the roll would be -1. With 3 variants
    // the roll runs from 0 to 2.
    if (Group.Variants.empty())
    {
        return nullptr;
    }
    const int32 Index = FMath::RandRange(0, static_cast<int32>(Group.Variants.size()) - 1);
    return &Group.Variants[static_cast<size_t>(Index)];
}

// Plays a random variant of a voice group in one of two ways. Without the loop flag it becomes a
// one-shot on a component of its own, and SlotId is not used. With the flag it loops in SlotId,
// which must lie in the voice range that AllocateVoiceSlot hands out.
bool UVertigyroAudioSubsystem::PlayVoiceGroupInSlot(int32 SlotId, int32 GroupId, const FVector& Location,
                                                    int32 FrequencyOffsetHz, bool bNonPositional, uint32 Flags)
{
    const FVertigyroVoiceGroupDef* const Group = FindVoiceGroupDef(GroupId);
    if (!bReady || !Group)
    {
        return false;
    }
    // Chosen anew on each call, so repeating a looped call may put another variant in the slot,
    // which stops the old one and starts the new one.
    const std::string* const Variant = PickVoiceVariant(*Group);
    if (!Variant)
    {
        return false;
    }
    if ((Flags & VertigyroSoundFlagLoop) == 0)
    {
        return PlayOneShotAtLocation(GetDecodedSound(*Variant, false), Location, FrequencyOffsetHz, bNonPositional,
                                     GroupId);
    }
    if (SlotId < FirstVertigyroVoiceSlot || SlotId > LastVertigyroVoiceSlot ||
        !AssignSoundToSlot(SlotId, *Variant, false))
    {
        return false;
    }
    // Comes after the assignment, which sets the pitch of a new sound back to 1, and before the
    // start, which reads the pitch.
    SetSlotFrequencyOffset(SlotId, FrequencyOffsetHz);
    if (bNonPositional)
    {
        return PlaySlot(SlotId, Flags);
    }
    return PlaySlotAtLocation(SlotId, Location, Flags);
}

// Tells whether a one-shot of this group has time left. The id -1 marks one-shots without a group,
// so the caller leaves it out before asking.
bool UVertigyroAudioSubsystem::IsVoiceGroupOneShotPlaying(int32 VoiceGroupId, double Time) const
{
    return std::any_of(OneShots.begin(), OneShots.end(),
                       [VoiceGroupId, Time](const FVertigyroAudioOneShot& OneShot)
                       { return OneShot.VoiceGroupId == VoiceGroupId && OneShot.Component && OneShot.EndTime > Time; });
}

// Plays a sound once on a component made for it. Decoded may be null, as callers pass the result
// of a lookup straight in. True means that the sound or another remark of its group is playing, so
// it does not prove that a new one started.
bool UVertigyroAudioSubsystem::PlayOneShotAtLocation(const FVertigyroDecodedWave* Decoded, const FVector& Location,
                                                     int32 FrequencyOffsetHz, bool bNonPositional, int32 VoiceGroupId)
{
    const double Time = Now();
    // One group never overlaps itself: the remark that plays stands for this one.
    if (VoiceGroupId != -1 && IsVoiceGroupOneShotPlaying(VoiceGroupId, Time))
    {
        return true;
    }
    if (!GetWorld() || !Decoded || !Decoded->IsUsable())
    {
        return false;
    }
    if (!bNonPositional && !IsAudibleOctagonalDistance(OctagonalSoundDistance(Location, ListenerLocation)))
    {
        return false;
    }
    UAudioComponent* const Component = CreateComponentWithSound(*Decoded, false);
    if (!Component)
    {
        return false;
    }
    Component->bAllowSpatialization = !bNonPositional;
    Component->AttenuationSettings = bNonPositional ? nullptr : SpatialAttenuation;
    Component->SetWorldLocation(Location);
    const float Pitch = FrequencyOffsetToPitch(FrequencyOffsetHz, Decoded->SampleRate);
    Component->SetPitchMultiplier(Pitch);

    // The distance volume works in original units (centimetres x 0.16).
    const double DistanceSquaredCm = FVector::DistSquared(Location, ListenerLocation);
    // 0.0256 is 0.16 squared, as it is applied before the root: 1000 cm gives 1,000,000 x 0.0256 =
    // 25,600, whose root is 160 units.
    const int32 Volume = bNonPositional
                             ? FullSoundVolume
                             : DistanceToSoundVolume(static_cast<float>(std::sqrt(DistanceSquaredCm * 0.0256)));
    // The volume is kept as it was before the master volume, so SetMasterVolume can work out the
    // gain again. Tick destroys the component after the end time.
    OneShots.push_back(
        FVertigyroAudioOneShot{Component, Time + Decoded->DurationSeconds / Pitch, Volume, VoiceGroupId});
    Component->SetVolumeMultiplier(VolumeToGain(ScaleVolumeByMaster(Volume, MasterVolume)));
    Component->Play(0.0f);
    return true;
}

// Starts a looping voice that follows Parent, on an idle component when one holds the same sound.
// Null comes back when the listener is at the radius or beyond it, so the caller has to ask again
// when the listener gets nearer. The component still belongs to the subsystem, and the caller ends
// it with StopAttachedVoiceLoop.
UAudioComponent* UVertigyroAudioSubsystem::PlayAttachedVoiceLoop(int32 GroupId, USceneComponent* Parent,
                                                                 int32 FrequencyHz, float RadiusCm, float VolumeScale)
{
    const FVertigyroVoiceGroupDef* const Group = FindVoiceGroupDef(GroupId);
    // Written as a negated comparison so that a radius that is not a number is refused along with
    // zero and negative ones.
    if (!GetWorld() || !bReady || !IsValid(Parent) || !Group || Group->Variants.empty() || !(RadiusCm > 0.0f))
    {
        return nullptr;
    }
    const double Radius = RadiusCm;
    // Comparing squares saves the root: with a radius of 500, a parent 500 away gives 250,000 on
    // both sides and is refused.
    if (FVector::DistSquared(ListenerLocation, Parent->GetComponentLocation()) >= Radius * Radius)
    {
        return nullptr;
    }
    const FVertigyroDecodedWave* const Decoded = GetDecodedSound(*PickVoiceVariant(*Group), false);
    if (!Decoded)
    {
        return nullptr;
    }
    FAttachedVoiceLoop Loop = TakeIdleVoiceLoop(*Decoded);
    if (!Loop.Component)
    {
        Loop = CreateVoiceLoop(*Decoded);
    }
    UAudioComponent* const Component = Loop.Component;
    if (!Component)
    {
        return nullptr;
    }
    // Everything is set again on each start, because a component from the idle pool still carries
    // the radius, pitch and volume of its last use.
    Component->bStopWhenOwnerDestroyed = true;
    Component->bAllowSpatialization = true;
    Component->bOverrideAttenuation = true;
    // Full at the parent, silent at the radius; the subsystem never checks the distance again.
    FSoundAttenuationSettings& Overrides = Component->AttenuationOverrides;
    Overrides.DistanceAlgorithm = EAttenuationDistanceModel::Linear;
    Overrides.AttenuationShape = EAttenuationShape::Sphere;
    Overrides.AttenuationShapeExtents = FVector::ZeroVector;
    Overrides.FalloffDistance = RadiusCm;
    Overrides.bAttenuate = true;
    Overrides.bSpatialize = true;
    Overrides.bAttenuateWithLPF = false;
    Overrides.bEnableOcclusion = false;
    Overrides.bEnableReverbSend = false;
    Component->SetPitchMultiplier(FrequencyToPitch(FrequencyHz, Decoded->SampleRate));
    // A negative scale counts as 0, which makes the loop silent.
    Component->SetVolumeMultiplier(VolumeToGain(MasterVolume) * std::max(VolumeScale, 0.0f));
    Component->AttachToComponent(Parent,
                                 FAttachmentTransformRules(EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget,
                                                           EAttachmentRule::KeepWorld, false));
    Component->Play(0.0f);
    AttachedVoiceLoops.push_back(Loop);
    return Component;
}

// Takes an idle loop that was built for this same decoded sound, or returns an empty one so that
// the caller builds a new loop. Sounds are matched by address, so an idle entry is of use only
// while the cache keeps its sound in place.
UVertigyroAudioSubsystem::FAttachedVoiceLoop
UVertigyroAudioSubsystem::TakeIdleVoiceLoop(const FVertigyroDecodedWave& Decoded)
{
    // Drops entries that can no longer be reused: the component or wave is gone, or the component
    // has been given another sound.
    std::erase_if(IdleVoiceLoops, [](const FAttachedVoiceLoop& Idle)
                  { return !IsValid(Idle.Component) || !IsValid(Idle.Wave) || Idle.Component->Sound != Idle.Wave; });
    const auto Found = std::find_if(IdleVoiceLoops.begin(), IdleVoiceLoops.end(),
                                    [&Decoded](const FAttachedVoiceLoop& Idle) { return Idle.Decoded == &Decoded; });
    if (Found == IdleVoiceLoops.end())
    {
        return {};
    }
    // Copied out first, because erasing the entry makes Found invalid.
    const FAttachedVoiceLoop Loop = *Found;
    IdleVoiceLoops.erase(Found);
    // The queue keeps its capacity, so queueing the sound again allocates nothing.
    Loop.Wave->ResetAudio();
    // The samples are queued from their beginning, so a reused loop starts like a new one and not
    // where it was stopped.
    Loop.Wave->QueueAudio(Decoded.Pcm.data(), static_cast<int32>(Decoded.Pcm.size()));
    return Loop;
}

UVertigyroAudioSubsystem::FAttachedVoiceLoop
UVertigyroAudioSubsystem::CreateVoiceLoop(const FVertigyroDecodedWave& Decoded)
{
    UAudioComponent* const Component = CreateComponentWithSound(Decoded, true);
    if (!Component)
    {
        return {};
    }
    // The address of the decoded sound is stored with the component, since TakeIdleVoiceLoop
    // searches by it.
    return FAttachedVoiceLoop{Component, Cast<USoundWaveProcedural>(Component->Sound), &Decoded};
}

void UVertigyroAudioSubsystem::DestroyVoiceLoops(std::vector<FAttachedVoiceLoop>& Loops)
{
    for (const FAttachedVoiceLoop& Loop : Loops)
    {
        StopAndDestroy(Loop.Component);
    }
    Loops.clear();
}

// Retunes a running voice loop. The frequency is measured against the rate of the group's first
// variant, whichever variant the component plays. A bad component or an unknown or empty group
// changes nothing.
void UVertigyroAudioSubsystem::ApplyVoicePitch(UAudioComponent* Component, int32 GroupId, int32 FrequencyHz)
{
    const FVertigyroVoiceGroupDef* const Group = FindVoiceGroupDef(GroupId);
    if (!IsValid(Component) || !Group || Group->Variants.empty())
    {
        return;
    }
    // Without the first variant's rate there is nothing to measure the frequency against.
    if (const FVertigyroDecodedWave* const Decoded = GetDecodedSound(Group->Variants.front(), false))
    {
        Component->SetPitchMultiplier(FrequencyToPitch(FrequencyHz, Decoded->SampleRate));
    }
}

// Ends a voice loop and keeps its component for reuse. An attached loop goes to the idle pool, one
// already idle is left alone, and a component in neither list is destroyed. The caller must forget
// its pointer afterwards, because the component may soon speak for another parent.
void UVertigyroAudioSubsystem::StopAttachedVoiceLoop(UAudioComponent* Component)
{
    if (!Component)
    {
        return;
    }
    const auto Found =
        std::find_if(AttachedVoiceLoops.begin(), AttachedVoiceLoops.end(),
                     [Component](const FAttachedVoiceLoop& Loop) { return Loop.Component == Component; });
    if (Found == AttachedVoiceLoops.end())
    {
        // Already idle: stopping it twice must not list it twice.
        if (std::none_of(IdleVoiceLoops.begin(), IdleVoiceLoops.end(),
                         [Component](const FAttachedVoiceLoop& Idle) { return Idle.Component == Component; }))
        {
            StopAndDestroy(Component);
        }
        return;
    }
    const FAttachedVoiceLoop Loop = *Found;
    AttachedVoiceLoops.erase(Found);
    // Without its wave a loop cannot be refilled by TakeIdleVoiceLoop, so it is not worth keeping.
    if (!IsValid(Component) || !Loop.Wave)
    {
        StopAndDestroy(Component);
        return;
    }
    Component->Stop();
    // An idle component must not hang on a parent that may move or go away.
    Component->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    // The loop that has been idle longest makes room. The list thus stays within 32 entries, the
    // capacity reserved in Initialize.
    if (IdleVoiceLoops.size() >= MaxIdleVoiceLoops)
    {
        StopAndDestroy(IdleVoiceLoops.front().Component);
        IdleVoiceLoops.erase(IdleVoiceLoops.begin());
    }
    IdleVoiceLoops.push_back(Loop);
}

// Section: named sounds, music and the radio channel -----------------------------------------------

void UVertigyroAudioSubsystem::UseChannelSettings(UAudioComponent& Component)
{
    Component.bAllowSpatialization = false;
    Component.bIsUISound = true;
}

UAudioComponent* UVertigyroAudioSubsystem::CreateChannelComponent()
{
    UAudioComponent* const Component = CreateComponent();
    if (Component)
    {
        UseChannelSettings(*Component);
    }
    return Component;
}

// Plays a sound by name, flat and without a slot. When overlap is not allowed and the same file
// still plays, nothing new starts and the result is true.
bool UVertigyroAudioSubsystem::PlayNamedOneShot(const std::string& SoundName, bool bPreferLanguageFolder,
                                                float VolumeScale, bool bAllowOverlap)
{
    if (!GetWorld() || !bReady)
    {
        return false;
    }
    // Keyed by the file, so two names for one file do not overlap either.
    const std::string PathKey = ToLowerAscii(ResolveSoundFilePath(SoundFolders, SoundName, bPreferLanguageFolder));
    const double Time = Now();
    if (!bAllowOverlap)
    {
        const auto Previous = LooseByPath.find(PathKey);
        if (Previous != LooseByPath.end())
        {
            UAudioComponent* const PreviousComponent = Previous->second.Get();
            // When the earlier component is gone, Get gives null and the search is skipped, so the
            // sound is played anew.
            const auto EndTime = PreviousComponent ? LooseEndTimes.find(PreviousComponent) : LooseEndTimes.end();
            if (EndTime != LooseEndTimes.end() && EndTime->second > Time)
            {
                return true;
            }
        }
    }
    const FVertigyroDecodedWave* const Decoded = GetDecodedSound(SoundName, bPreferLanguageFolder);
    if (!Decoded)
    {
        return false;
    }
    UAudioComponent* const Component = CreateComponentWithSound(*Decoded, false);
    if (!Component)
    {
        return false;
    }
    UseChannelSettings(*Component);
    Component->SetVolumeMultiplier(VolumeToGain(MasterVolume) * VolumeScale);
    Component->Play(0.0f);
    // These three records belong together: the list finds what to destroy, the end time is keyed
    // by component, and the path leads to the latest component for a file. With overlap allowed,
    // the path entry moves to the newest sound while older ones finish through the list.
    LooseComponents.push_back(Component);
    LooseEndTimes[Component] = Time + Decoded->DurationSeconds;
    LooseByPath[PathKey] = Component;
    return true;
}

// Starts a looping piece on the one music channel, replacing what plays there. Asking for the same
// piece again starts it from the beginning. Music has no end time and runs until StopMusic or
// StopAll, or until another piece takes over.
bool UVertigyroAudioSubsystem::PlayMusic(const std::string& SoundName, bool bPreferLanguageFolder, float VolumeScale)
{
    if (!GetWorld() || !bReady)
    {
        return false;
    }
    const FVertigyroDecodedWave* const Decoded = GetDecodedSound(SoundName, bPreferLanguageFolder);
    if (!Decoded)
    {
        return false;
    }
    if (!IsValid(MusicComponent))
    {
        MusicComponent = CreateChannelComponent();
        if (!MusicComponent)
        {
            return false;
        }
    }
    // Made before the old wave is replaced, so if this fails the earlier music plays on.
    USoundWaveProcedural* const Wave = CreateProceduralWave(*Decoded, true, MusicComponent);
    if (!Wave)
    {
        return false;
    }
    ReplaceSound(*MusicComponent, Wave);
    MusicComponent->SetVolumeMultiplier(VolumeToGain(MasterVolume) * VolumeScale);
    MusicComponent->Play(0.0f);
    return true;
}

void UVertigyroAudioSubsystem::StopMusic()
{
    if (IsValid(MusicComponent))
    {
        // The component is kept, and the next PlayMusic uses it again.
        MusicComponent->Stop();
    }
}

// Streams one file on the radio channel, replacing the item that plays there. The file is opened
// before the channel is touched, so one that cannot be read returns false and leaves the current
// item running.
bool UVertigyroAudioSubsystem::PlayRadioFile(const std::string& Path, float Volume)
{
    if (!GetWorld() || !bReady || Path.empty())
    {
        return false;
    }
    // Radio items are long and each plays once in a while: they stay out of the sound cache, and
    // are read from the file as they play (decoding three minutes at once stalled the frame).
    auto Stream = std::make_unique<FVertigyroWaveFileStream>();
    std::string Error;
    if (!Stream->Open(Path, Error))
    {
        return false;
    }
    if (!IsValid(RadioComponent))
    {
        RadioComponent = CreateChannelComponent();
        if (!RadioComponent)
        {
            return false;
        }
    }
    // Read now, because the next line moves the stream into the wave and leaves Stream empty.
    const float DurationSeconds = Stream->GetDurationSeconds();
    USoundWaveProcedural* const Wave = CreateStreamingWave(std::move(Stream), RadioComponent);
    if (!Wave)
    {
        return false;
    }
    ReplaceSound(*RadioComponent, Wave);
    RadioVolume = std::clamp(Volume, 0.0f, 1.0f);
    ApplyRadioVolume();
    RadioEndTime = Now() + DurationSeconds;
    RadioComponent->Play(0.0f);
    return true;
}

// The radio subsystem asks this each tick to learn that an item is over. The answer comes from the
// clock, and an end time of 0 means that nothing plays.
bool UVertigyroAudioSubsystem::IsRadioPlaying() const
{
    return RadioEndTime > 0.0 && RadioEndTime > Now();
}

// The gain is the master volume's gain times the radio's own 0..1 volume. It is worked out from
// both each time, so either can change without knowing the other.
void UVertigyroAudioSubsystem::ApplyRadioVolume()
{
    if (IsValid(RadioComponent))
    {
        RadioComponent->SetVolumeMultiplier(VolumeToGain(MasterVolume) * RadioVolume);
    }
}

void UVertigyroAudioSubsystem::SetRadioVolume(float Volume)
{
    RadioVolume = std::clamp(Volume, 0.0f, 1.0f);
    ApplyRadioVolume();
}

void UVertigyroAudioSubsystem::StopRadioAudio()
{
    // Cleared even when there is no component, so IsRadioPlaying turns false at once and the radio
    // subsystem can go on.
    RadioEndTime = 0.0;
    if (IsValid(RadioComponent))
    {
        RadioComponent->Stop();
    }
}

// Section: whole subsystem -------------------------------------------------------------------------

void UVertigyroAudioSubsystem::SetListener(const FVector& Location, const FRotator& Rotation)
{
    ListenerLocation = Location;
    ListenerRotation = Rotation;
}

// Sets the overall volume, clamped to 0..FullSoundVolume. Slots, radio and one-shots get their
// gain again from their own stored volume and not from their current gain, so going down to 0 and
// back up restores each one.
void UVertigyroAudioSubsystem::SetMasterVolume(int32 Volume)
{
    MasterVolume = std::clamp(Volume, 0, FullSoundVolume);
    for (int32 SlotId = 0; SlotId < NumVertigyroSoundSlots; ++SlotId)
    {
        ApplySlotVolume(SlotId);
    }
    ApplyRadioVolume();
    for (const FVertigyroAudioOneShot& OneShot : OneShots)
    {
        if (IsValid(OneShot.Component))
        {
            OneShot.Component->SetVolumeMultiplier(VolumeToGain(ScaleVolumeByMaster(OneShot.Volume, MasterVolume)));
        }
    }
}

void UVertigyroAudioSubsystem::DestroyOneShots()
{
    for (const FVertigyroAudioOneShot& OneShot : OneShots)
    {
        StopAndDestroy(OneShot.Component);
    }
    OneShots.clear();
}

// Ends the queued slot that is playing, if there is one, and forgets the waiting ones in either
// case.
void UVertigyroAudioSubsystem::EndQueue()
{
    if (CurrentQueuedSlot != -1)
    {
        StopSlot(CurrentQueuedSlot);
        CurrentQueuedSlot = -1;
        QueuedEndTime = 0.0;
    }
    PendingSlots.clear();
}

void UVertigyroAudioSubsystem::StopLooseSounds()
{
    for (UAudioComponent* Component : LooseComponents)
    {
        StopAndDestroy(Component);
    }
    LooseComponents.clear();
    LooseEndTimes.clear();
    LooseByPath.clear();
}

// Silences everything but keeps the components of slots, music and radio, so they can play again
// right away. One-shots and named sounds are destroyed. Idle voice loops need no stop, as they
// were stopped when they went idle.
void UVertigyroAudioSubsystem::StopAll()
{
    DestroyOneShots();
    for (int32 SlotId = 0; SlotId < NumVertigyroSoundSlots; ++SlotId)
    {
        StopSlot(SlotId);
    }
    // Attached loops stay listed; the next Tick reaps them because they no longer play.
    for (const FAttachedVoiceLoop& Loop : AttachedVoiceLoops)
    {
        if (UAudioComponent* const Component = Loop.Component; IsValid(Component))
        {
            Component->Stop();
        }
    }
    StopLooseSounds();
    if (IsValid(MusicComponent))
    {
        MusicComponent->Stop();
    }
    RadioEndTime = 0.0;
    if (IsValid(RadioComponent))
    {
        RadioComponent->Stop();
    }
    // Without this the next Tick would start the first waiting slot and break the silence.
    EndQueue();
}

// Section: tick ------------------------------------------------------------------------------------

void UVertigyroAudioSubsystem::Tick(float DeltaTime)
{
    (void)DeltaTime;
    // Read once, so the sweeps below measure their end times against the same moment.
    const double Time = Now();

    // Goes backwards because a removed entry is filled with the last one, which has already been
    // looked at, so none is missed. The order of the list is lost, which does not matter here. The
    // condition tests before it decrements, so an empty list runs no pass and the unsigned index
    // cannot wrap into the loop. The sweeps over named sounds and attached loops work the same
    // way.
    for (size_t Index = OneShots.size(); Index-- > 0;)
    {
        const FVertigyroAudioOneShot& OneShot = OneShots[Index];
        if (IsValid(OneShot.Component) && OneShot.EndTime > Time)
        {
            continue;
        }
        StopAndDestroy(OneShot.Component);
        OneShots[Index] = OneShots.back();
        OneShots.pop_back();
    }

    // A natural end is not reported to the replay.
    for (int32 SlotId = 0; SlotId < NumVertigyroSoundSlots; ++SlotId)
    {
        FVertigyroSoundSlot& Slot = Slots[static_cast<size_t>(SlotId)];
        // Only the playback ends: the slot keeps its component, samples and pitch for the next
        // start. Clearing the end time makes this run once for each play.
        if (!Slot.bLooping && Slot.EndTime > 0.0 && Time >= Slot.EndTime)
        {
            Slot.EndTime = 0.0;
            if (UAudioComponent* const Component = GetSlotComponent(SlotId))
            {
                Component->Stop();
            }
        }
    }

    for (size_t Index = LooseComponents.size(); Index-- > 0;)
    {
        UAudioComponent* const Component = LooseComponents[Index];
        if (Component)
        {
            const auto EndTime = LooseEndTimes.find(Component);
            // A component without a noted end time is left alone until StopLooseSounds removes it.
            if (EndTime == LooseEndTimes.end() || Time < EndTime->second)
            {
                continue;
            }
            StopAndDestroy(Component);
            // Both maps must forget the component, or a later one at the same address could be
            // taken for it.
            LooseEndTimes.erase(EndTime);
            std::erase_if(LooseByPath, [Component](const auto& Entry) { return Entry.second.Get() == Component; });
        }
        LooseComponents[Index] = LooseComponents.back();
        LooseComponents.pop_back();
    }

    for (size_t Index = AttachedVoiceLoops.size(); Index-- > 0;)
    {
        UAudioComponent* const Component = AttachedVoiceLoops[Index].Component;
        // A loop whose parent went away without StopAttachedVoiceLoop would otherwise play on
        // where the parent last was, for the life of the world. Its caller may still hold it, so it
        // is destroyed rather than kept idle, where another walker could be handed it.
        if (IsValid(Component) && Component->IsPlaying() && IsValid(Component->GetAttachParent()))
        {
            continue;
        }
        StopAndDestroy(Component);
        AttachedVoiceLoops[Index] = AttachedVoiceLoops.back();
        AttachedVoiceLoops.pop_back();
    }

    // The queue plays one slot at a time; while that slot's turn lasts, Tick returns below and the
    // next one waits.
    if (CurrentQueuedSlot != -1)
    {
        bool bEnded = true;
        if (const FVertigyroSoundSlot* const Slot = GetSlot(CurrentQueuedSlot))
        {
            const bool bQueuedTimeOver = QueuedEndTime > 0.0 && Time >= QueuedEndTime;
            // A looping slot has no end of its own, so only the queue's time ends its turn. A
            // finite one also gives up its turn when its end time is 0, which is what StopSlot and
            // the sweep above leave behind. A sound of 2 seconds queued at 10 gives way at 12 at
            // the latest.
            bEnded =
                Slot->bLooping ? bQueuedTimeOver : (Slot->EndTime <= 0.0 || Time >= Slot->EndTime || bQueuedTimeOver);
        }
        if (!bEnded)
        {
            return;
        }
        CurrentQueuedSlot = -1;
        QueuedEndTime = 0.0;
    }
    if (!PendingSlots.empty())
    {
        const int32 SlotId = PendingSlots.front();
        PendingSlots.erase(PendingSlots.begin());
        // Flags of 0 mean neither loop nor restart, so a slot that already plays is not started
        // over but still takes its turn. A slot that cannot play has already left the queue, and
        // the next one is tried on the following tick.
        if (PlaySlot(SlotId, 0))
        {
            CurrentQueuedSlot = SlotId;
            QueuedEndTime = Time + Slots[static_cast<size_t>(SlotId)].Decoded.DurationSeconds;
        }
    }
}
