// Reviewing a take in the frozen city: puppets, the playhead and the transport.
#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "Replay/Hooks/VertigyroReplayFrameTime.h"
#include "Replay/Hooks/VertigyroReplayRecordable.h"
#include "Replay/VertigyroReplayConsoleVariables.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <algorithm>

namespace
{
// Small but not zero: one real second moves the world's time on by about 0.0001 seconds, so
// anything that still runs on world time barely advances during a review.
constexpr float FrozenTimeDilation = 0.0001f;
// A step of more than this much take time is a jump: its sounds and spawns are not replayed.
constexpr float MaxReplayedStepSeconds = 0.25f;
// Play takes a playhead this close to the end as standing on it, and starts over. In a take of 10
// seconds, 9.99995 rewinds and 9.9 does not.
constexpr float EndToleranceSeconds = 0.0001f;
constexpr float MinPlaybackSpeed = 0.1f;
// At this speed a tick of more than 0.0625 real seconds covers over 0.25 seconds of the take, so
// it counts as a jump and its sounds and spawns are skipped.
constexpr float MaxPlaybackSpeed = 4.0f;
constexpr uint8 EffectFormTearGasLaunch = 6;

// Managers only lose their tick during a review. They are not hidden, sampled or bound to a track.
bool IsManager(const AActor* Actor)
{
    return Cast<const AVertigyroMissionSystemActor>(Actor) || Cast<const AVertigyroTrafficSystemActor>(Actor) ||
           Cast<const AVertigyroAmbientVehiclesActor>(Actor);
}

// The first item after Frame, from the cursor when it still stands there, else by bisection: a
// tick moves the playhead a little forward, a seek anywhere.
template <typename T> size_t SyncCursor(const std::vector<T>& Items, size_t Cursor, float Frame)
{
    // Items must be sorted by Frame. The cursor stands right when the item before it is at or
    // before Frame and the item under it is later. With items at frames 3, 7, 7 and 12 and Frame
    // 7, only cursor 3 passes. A cursor past the end of the list fails the first test, which also
    // keeps the two index reads in bounds.
    const bool bStillThere = Cursor <= Items.size() &&
                             (Cursor == 0 || static_cast<float>(Items[Cursor - 1].Frame) <= Frame) &&
                             (Cursor == Items.size() || static_cast<float>(Items[Cursor].Frame) > Frame);
    if (bStillThere)
    {
        return Cursor;
    }
    // The upper bound puts items that lie exactly on Frame behind the cursor, which matches the
    // test above, so both ways give the same index.
    return static_cast<size_t>(std::upper_bound(Items.begin(), Items.end(), Frame,
                                                [](float Value, const T& Item)
                                                { return Value < static_cast<float>(Item.Frame); }) -
                               Items.begin());
}

bool IsReplayedStep(float FromFrame, float ToFrame, float FrameInterval)
{
    const float Step = ToFrame - FromFrame;
    return Step > 0.0f && Step <= MaxReplayedStepSeconds / FrameInterval;
}

FVector ToVector(const float (&Values)[3])
{
    return FVector(Values[0], Values[1], Values[2]);
}
} // namespace

// Section: entering and leaving ------------------------------------------------------------------------

void UVertigyroReplaySubsystem::Review()
{
    if (State == EVertigyroReplayState::Idle && Clip.FrameCount > 0)
    {
        StartReview();
    }
    NotifyChanged();
}

// Sets up a review from a clip that has frames. The order matters: names, frozen time and silence
// come first, then the live actors are parked, then the puppets are bound, and only then is the
// first frame posed.
void UVertigyroReplaySubsystem::StartReview()
{
    // A second start during a review would park actors that are already hidden and stopped, and
    // the state to give back at the end would be lost.
    if (State == EVertigyroReplayState::Reviewing || Clip.FrameCount <= 0)
    {
        return;
    }
    // The live samples taken in SuspendLiveActors and given back in StopReview go through this
    // table, as do the clip's own samples. It has to be loaded before the actors are parked and
    // stay until the review has ended.
    NameTable.Assign(Clip.NameTable);
    UWorld* const World = GetWorld();
    // The flag keeps the frozen value from being saved as the one to go back to.
    if (World && !bWorldFrozen)
    {
        SavedTimeDilation = World->GetTimeDilation();
        SetReplayReviewRealTime(true);
        World->SetTimeDilation(FrozenTimeDilation);
        bWorldFrozen = true;
    }
    if (UVertigyroAudioSubsystem* const Audio = UWorld::GetSubsystem<UVertigyroAudioSubsystem>(World))
    {
        Audio->StopAll();
    }
    LastSoundFrame = 0.0f;
    LastEffectFrame = 0.0f;
    // Both cursors start behind everything stamped frame 0, so the first step of playback begins
    // with what comes after it.
    SoundEventCursor = SyncCursor(Clip.Events, 0, 0.0f);
    EffectSpawnCursor = SyncCursor(Clip.EffectSpawns, 0, 0.0f);

    // Parking comes before spawning for two reasons: helicopter and player tracks are bound to
    // parked actors, and a puppet that already existed would itself be found by the search for
    // recordable actors and parked as a live one. Effect components are collected first, so the
    // maps hold none that belong to puppets spawned here.
    CollectEffectComponents();
    SuspendLiveActors();
    SpawnPuppets();
    EnsureFreeCamera();

    // Set before the calls below because ApplyMissionOverlays reads the state.
    State = EVertigyroReplayState::Reviewing;
    bPlaying = false;
    PlayheadSeconds = 0.0f;
    ApplyMissionOverlays();
    // The last frames were set to 0 above and the playhead is at 0, so this step has no length: it
    // poses the puppets without replaying a sound or a spawn.
    ApplyPlayhead();
    ApplyCameraView();
}

// Gives the city back to its live actors and its own pace. The camera view and the notification
// are left to the callers, ExitReview and DiscardTake.
void UVertigyroReplaySubsystem::StopReview()
{
    if (State != EVertigyroReplayState::Reviewing)
    {
        return;
    }
    bPlaying = false;
    DestroyPuppets();
    for (const FVertigyroReplaySuspendedActor& Parked : SuspendedActors)
    {
        // The pointer is weak, so an actor that was destroyed during the review is passed over.
        AActor* const Actor = Parked.Actor.Get();
        if (!Actor)
        {
            continue;
        }
        if (!Parked.bIsManager)
        {
            if (IVertigyroReplayRecordable* const Recordable = dynamic_cast<IVertigyroReplayRecordable*>(Actor))
            {
                // The pose held at the moment of parking goes back through the same name table
                // that captured it, so the table must not have been reset yet.
                Recordable->ApplyReplaySample(NameTable, Parked.LiveSample);
                Recordable->EndReplayPuppet();
            }
            // Done after the sample, so the saved flag has the last word over hiding done while
            // the actor followed its track.
            Actor->SetActorHiddenInGame(Parked.bWasHidden);
        }
        Actor->SetActorTickEnabled(Parked.bWasTickEnabled);
    }
    SuspendedActors.clear();
    UWorld* const World = GetWorld();
    if (UVertigyroAudioSubsystem* const Audio = UWorld::GetSubsystem<UVertigyroAudioSubsystem>(World))
    {
        Audio->StopAll();
    }
    SetReplayReviewRealTime(false);
    if (bWorldFrozen)
    {
        if (World)
        {
            World->SetTimeDilation(SavedTimeDilation);
        }
        bWorldFrozen = false;
    }
    State = EVertigyroReplayState::Idle;
    ApplyMissionOverlays();
}

// Goes back to the live game, or to the idle panel if that is still open. ClosePanel leaves the
// view, the free camera and the HUD alone while a review runs, so the cleanup it put off is done
// here.
void UVertigyroReplaySubsystem::ExitReview()
{
    if (State != EVertigyroReplayState::Reviewing)
    {
        return;
    }
    StopReview();
    // The view may have been changed during the review; this one was stored by OpenPanel while
    // nothing was running.
    CameraView = SavedCameraView;
    if (bPanelOpen)
    {
        ApplyCameraView();
    }
    else
    {
        RestoreLiveView();
        DestroyFreeCamera();
        if (bHudHidden)
        {
            SetHudHidden(false);
        }
    }
    NotifyChanged();
}

// Section: the live actors and the puppets ---------------------------------------------------------------

void UVertigyroReplaySubsystem::SuspendLiveActors()
{
    SuspendedActors.clear();
    for (TActorIterator<AActor> It(GetWorld()); It; ++It)
    {
        AActor* const Actor = *It;
        if (Actor->IsActorBeingDestroyed())
        {
            continue;
        }
        // Asked first, so an actor that is both manager and recordable is handled as a manager and
        // stays visible.
        const bool bManager = IsManager(Actor);
        const IVertigyroReplayRecordable* const Recordable =
            bManager ? nullptr : dynamic_cast<const IVertigyroReplayRecordable*>(Actor);
        if (!bManager && !Recordable)
        {
            continue;
        }
        FVertigyroReplaySuspendedActor& Parked = SuspendedActors.emplace_back();
        Parked.Actor = Actor;
        // Both flags are read before the lines below change them; StopReview puts these values
        // back rather than simply showing and starting every actor.
        Parked.bWasHidden = Actor->IsHidden();
        Parked.bWasTickEnabled = Actor->IsActorTickEnabled();
        Parked.bIsManager = bManager;
        if (Recordable)
        {
            // Captured before hiding, so the sample describes the actor as it was live.
            Recordable->CaptureReplaySample(NameTable, Parked.LiveSample);
            Actor->SetActorHiddenInGame(true);
        }
        Actor->SetActorTickEnabled(false);
    }
}

// Fills one slot per track, with Puppets[i] belonging to Clip.Tracks[i]; ApplyPlayhead and
// DumpTracks rely on the shared index. People and vehicles get newly spawned agents, while
// helicopters and the player borrow the parked actors. A slot stays null when the track has no
// keys, the cap is reached, the spawn fails or no parked actor fits.
void UVertigyroReplaySubsystem::SpawnPuppets()
{
    UWorld* const World = GetWorld();
    if (!World)
    {
        return;
    }
    DestroyPuppets();
    Puppets.assign(Clip.Tracks.size(), TWeakObjectPtr<AActor>());

    // The traffic system's agent class is preferred, so puppets are built like its own agents; the
    // base class serves when there is no traffic actor or it names no class.
    const UClass* PuppetClass = AVertigyroGroundAgent::StaticClass();
    TActorIterator<AVertigyroTrafficSystemActor> Traffic(World);
    if (Traffic)
    {
        if (const UClass* const AgentClass = (*Traffic)->GetGroundAgentClass())
        {
            PuppetClass = AgentClass;
        }
    }
    const std::string OriginalGameRoot = FindOriginalGameRoot();
    // At least one puppet is allowed even if the setting is zero or negative. Only spawned agents
    // count towards the cap.
    const int32 Cap = std::max(1, GetReplayMaxPuppets());
    int32 Spawned = 0;
    // Helicopter tracks take the parked helicopters in turn, so several helicopters each act their
    // own track rather than one acting them all.
    size_t NextHelicopter = 0;

    // Leaves the index on the actor it found, not after it, so a caller that wants the next one
    // must step on by itself. Managers are turned into null, which the cast passes through as not
    // recordable. When nothing fits, the index ends at the list's size and later searches from it
    // find nothing either.
    const auto ParkedOfKind = [this](uint8 Kind, size_t& InOutFrom) -> AActor*
    {
        for (; InOutFrom < SuspendedActors.size(); ++InOutFrom)
        {
            const FVertigyroReplaySuspendedActor& Parked = SuspendedActors[InOutFrom];
            AActor* const Actor = Parked.bIsManager ? nullptr : Parked.Actor.Get();
            const IVertigyroReplayRecordable* const Recordable = dynamic_cast<IVertigyroReplayRecordable*>(Actor);
            if (Recordable && Recordable->GetReplayKind() == Kind)
            {
                return Actor;
            }
        }
        return nullptr;
    };

    for (size_t Index = 0; Index < Clip.Tracks.size(); ++Index)
    {
        const FVertigyroReplayTrack& Track = Clip.Tracks[Index];
        if (Track.Keys.empty())
        {
            continue;
        }
        switch (static_cast<EVertigyroReplayTrackKind>(Track.Kind))
        {
        case EVertigyroReplayTrackKind::Person:
        case EVertigyroReplayTrackKind::Vehicle:
        {
            if (Spawned >= Cap)
            {
                // Leaves the switch, not the loop, so helicopter and player tracks further on are
                // still bound once the cap is reached.
                break;
            }
            const FVertigyroReplaySample& First = Track.Keys.front().Sample;
            const FTransform Transform(FRotator(First.Rotation[0], First.Rotation[1], First.Rotation[2]),
                                       ToVector(First.Location));
            // The spawn is deferred so that the puppet mode, figure, behavior and variant are set
            // before FinishSpawning completes it. Collision must not refuse it, since recorded
            // actors may start close together or inside something.
            AVertigyroGroundAgent* const Agent = World->SpawnActorDeferred<AVertigyroGroundAgent>(
                PuppetClass, Transform, nullptr, nullptr, ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
            if (!Agent)
            {
                break;
            }
            const FVertigyroReplayActorDescription& Description = Track.Description;
            Agent->BeginReplayPuppet();
            // An empty name keeps the figure the agent class came with.
            if (!Description.FigureName.empty())
            {
                Agent->PedestrianFigureName = Description.FigureName;
            }
            Agent->SetInitialBehaviorClass(Description.BehaviorClass);
            Agent->SetFigureVariant(Description.FigureVariant);
            Agent->FinishSpawning(Transform);
            const bool bVehicle = Track.Kind == static_cast<uint8>(EVertigyroReplayTrackKind::Vehicle);
            Agent->ConfigureAgent(bVehicle ? EVertigyroGroundAgentKind::Vehicle : EVertigyroGroundAgentKind::Pedestrian,
                                  Description.MeshTableName, OriginalGameRoot, 0.0f);
            // The slot is for posing, the second list for ownership: DestroyPuppets destroys only
            // what stands in SpawnedPuppets.
            Puppets[Index] = Agent;
            SpawnedPuppets.emplace_back(Agent);
            ++Spawned;
            break;
        }
        case EVertigyroReplayTrackKind::Helicopter:
        {
            if (AActor* const Helicopter = ParkedOfKind(Track.Kind, NextHelicopter))
            {
                Puppets[Index] = Helicopter;
                // Steps past the helicopter just taken; without this the next helicopter track
                // would get the same one.
                ++NextHelicopter;
            }
            break;
        }
        case EVertigyroReplayTrackKind::Player:
        {
            // Starts from the front for each player track, so several such tracks share the first
            // parked player actor. The two passes in ApplyPlayhead make that work.
            size_t From = 0;
            Puppets[Index] = ParkedOfKind(Track.Kind, From);
            break;
        }
        default:
            break;
        }
    }
}

// Maps stable ids to the components living in this world, since the clip names its effect sources
// by id. If two components carry the same id, the one met last wins.
void UVertigyroReplaySubsystem::CollectEffectComponents()
{
    ParticleEffectComponents.clear();
    TearGasComponents.clear();
    std::vector<UVertigyroParticleFXComponent*> Particles;
    std::vector<UVertigyroTearGasPoolComponent*> Pools;
    for (TActorIterator<AActor> It(GetWorld()); It; ++It)
    {
        It->GetComponents(Particles);
        for (UVertigyroParticleFXComponent* const Component : Particles)
        {
            ParticleEffectComponents[Component->GetStableId()] = Component;
        }
        It->GetComponents(Pools);
        for (UVertigyroTearGasPoolComponent* const Component : Pools)
        {
            TearGasComponents[Component->GetStableId()] = Component;
        }
    }
}

// Section: the playhead -----------------------------------------------------------------------------------

void UVertigyroReplaySubsystem::ApplyPlayhead()
{
    const float Interval = Clip.FrameInterval;
    // Written as a negation so that NaN is turned away along with zero and negative intervals.
    if (!(Interval > 0.0f))
    {
        return;
    }
    // The frame keeps its fraction: 0.33 seconds at 0.1 seconds a frame is about frame 3.3.
    const float Frame = PlayheadSeconds / Interval;
    const float Previous = LastSoundFrame;
    size_t Cursor = SyncCursor(Clip.Events, SoundEventCursor, Previous);
    UVertigyroAudioSubsystem* const Audio = UWorld::GetSubsystem<UVertigyroAudioSubsystem>(GetWorld());
    // Replays the events after Previous up to and including Frame. From 10 to 12.5 that is frames
    // 11 and 12; frame 10 belonged to the step before. A jump or a step back skips the loop, and
    // the cursor is only moved to its new place below.
    if (Audio && IsReplayedStep(Previous, Frame, Interval))
    {
        for (; Cursor < Clip.Events.size() && static_cast<float>(Clip.Events[Cursor].Frame) <= Frame; ++Cursor)
        {
            const FVertigyroReplayEvent& Event = Clip.Events[Cursor];
            const FVector Position = ToVector(Event.Position);
            switch (static_cast<EVertigyroReplayEventKind>(Event.Kind))
            {
            case EVertigyroReplayEventKind::SoundOff:
                Audio->StopSlot(Event.SoundId);
                break;
            case EVertigyroReplayEventKind::Sound:
                // A position within 0.0001 of the origin on every axis counts as no position, and
                // the sound is played without a place in the world.
                if (Position.GetAbsMax() > 0.0001)
                {
                    Audio->PlaySlotAtLocation(Event.SoundId, Position, static_cast<uint32>(Event.SoundFlags));
                }
                else
                {
                    Audio->PlaySlot(Event.SoundId, static_cast<uint32>(Event.SoundFlags));
                }
                break;
            case EVertigyroReplayEventKind::SoundPosition:
                if (Audio->IsSlotPlaying(Event.SoundId))
                {
                    Audio->SetSlotLocation(Event.SoundId, Position);
                }
                break;
            default:
                break;
            }
        }
    }
    SoundEventCursor = SyncCursor(Clip.Events, Cursor, Frame);
    LastSoundFrame = Frame;
    ApplyEffectSpawns(LastEffectFrame, Frame);
    LastEffectFrame = Frame;

    // Every slot is hidden before any is posed, so an actor that two tracks share shows the one
    // that has a pose now.
    PuppetSamples.resize(Puppets.size());
    PuppetSampled.assign(Puppets.size(), 0);
    for (size_t Index = 0; Index < Puppets.size() && Index < Clip.Tracks.size(); ++Index)
    {
        AActor* const Puppet = Puppets[Index].Get();
        // A skipped slot keeps its flag at 0, which lets the second pass use the actor and its
        // cast without testing either.
        if (!Puppet || !dynamic_cast<IVertigyroReplayRecordable*>(Puppet))
        {
            continue;
        }
        PuppetSamples[Index] = FVertigyroReplaySample();
        // False means the track has no pose at this frame, and the actor is then hidden.
        PuppetSampled[Index] = Clip.Tracks[Index].SampleAt(Frame, PuppetSamples[Index]) ? 1 : 0;
        if (!PuppetSampled[Index])
        {
            Puppet->SetActorHiddenInGame(true);
        }
    }
    for (size_t Index = 0; Index < PuppetSampled.size(); ++Index)
    {
        if (PuppetSampled[Index])
        {
            dynamic_cast<IVertigyroReplayRecordable*>(Puppets[Index].Get())
                ->ApplyReplaySample(NameTable, PuppetSamples[Index]);
        }
    }
}

// Replays particle spawns and tear gas launches by the same rule as the sounds: after FromFrame,
// up to and including ToFrame, and nothing on a jump or a step back.
void UVertigyroReplaySubsystem::ApplyEffectSpawns(float FromFrame, float ToFrame)
{
    const std::vector<FVertigyroReplayEffectSpawn>& Spawns = Clip.EffectSpawns;
    size_t Cursor = SyncCursor(Spawns, EffectSpawnCursor, FromFrame);
    if (!Spawns.empty() && Clip.FrameInterval > 0.0f && IsReplayedStep(FromFrame, ToFrame, Clip.FrameInterval))
    {
        for (; Cursor < Spawns.size() && static_cast<float>(Spawns[Cursor].Frame) <= ToFrame; ++Cursor)
        {
            const FVertigyroReplayEffectSpawn& Spawn = Spawns[Cursor];
            // An index outside the clip's id list drops this spawn only; the loop still advances
            // the cursor past it.
            if (Spawn.ComponentIndex >= Clip.EffectComponentIds.size())
            {
                continue;
            }
            const std::string& Id = Clip.EffectComponentIds[Spawn.ComponentIndex];
            // Launches go to a tear gas pool and every other form to a particle component, each
            // looked up in its own map. An id that this world does not have is passed over.
            if (Spawn.Form == EffectFormTearGasLaunch)
            {
                const auto Found = TearGasComponents.find(Id);
                if (Found != TearGasComponents.end())
                {
                    if (auto* const Pool = Cast<UVertigyroTearGasPoolComponent>(Found->second.Get()))
                    {
                        Pool->LaunchCanister(ToVector(Spawn.Location), ToVector(Spawn.Direction), Spawn.IntA,
                                             Spawn.IntB);
                    }
                }
                continue;
            }
            const auto Found = ParticleEffectComponents.find(Id);
            if (Found != ParticleEffectComponents.end())
            {
                if (auto* const Effects = Cast<UVertigyroParticleFXComponent>(Found->second.Get()))
                {
                    Effects->ReplayEffectSpawn(Spawn);
                }
            }
        }
    }
    EffectSpawnCursor = SyncCursor(Spawns, Cursor, ToFrame);
}

// Section: transport ---------------------------------------------------------------------------------

void UVertigyroReplaySubsystem::TickPlayback(float RealSeconds)
{
    if (State != EVertigyroReplayState::Reviewing || !bPlaying)
    {
        return;
    }
    // Real time is scaled by the speed, so 0.016 real seconds at speed 4 move the playhead 0.064
    // seconds.
    PlayheadSeconds += RealSeconds * PlaybackSpeed;
    const float Duration = Clip.GetDuration();
    if (PlayheadSeconds >= Duration)
    {
        // Stops exactly on the end instead of beyond it. The playhead is still applied below, so
        // the last frame is shown and its sounds are replayed.
        PlayheadSeconds = Duration;
        bPlaying = false;
        NotifyChanged();
    }
    ApplyPlayhead();
}

void UVertigyroReplaySubsystem::Play()
{
    if (State != EVertigyroReplayState::Reviewing || Clip.FrameCount <= 0)
    {
        return;
    }
    // Playing from the end starts over. Only the playhead moves here; the next tick poses the
    // puppets, and since that is normally a step back, it replays no sounds.
    if (PlayheadSeconds >= Clip.GetDuration() - EndToleranceSeconds)
    {
        PlayheadSeconds = 0.0f;
    }
    bPlaying = true;
    // Time spent paused must not count as the next tick's step.
    LastRealTimeStamp = ReadClock();
    bHasRealTimeStamp = true;
    NotifyChanged();
}

// Limits the speed to 0.1 through 4, so 10 becomes 4, and 0 becomes 0.1 rather than a pause. The
// order of the arguments matters: std::max returns its first one when the comparison with NaN
// fails. The speed can be set in any state.
void UVertigyroReplaySubsystem::SetPlaybackSpeed(float Speed)
{
    // NaN lands on the slowest speed.
    PlaybackSpeed = std::min(MaxPlaybackSpeed, std::max(MinPlaybackSpeed, Speed));
    NotifyChanged();
}

// Each path notifies exactly once, even when there is nothing to play, so listeners hear of every
// press.
void UVertigyroReplaySubsystem::TogglePlayback()
{
    if (bPlaying)
    {
        bPlaying = false;
        NotifyChanged();
        return;
    }
    if (State != EVertigyroReplayState::Reviewing || Clip.FrameCount <= 0)
    {
        NotifyChanged();
        return;
    }
    // Play notifies once, which is this operation's own notification.
    Play();
}

void UVertigyroReplaySubsystem::Pause()
{
    if (bPlaying)
    {
        bPlaying = false;
        NotifyChanged();
    }
}

// Clamps to the take and poses at once, leaving the playing flag as it is, so a running playback
// carries on from the new place. A seek forward of no more than 0.25 seconds still counts as a
// step and replays its sounds; a longer one or one backwards is silent.
void UVertigyroReplaySubsystem::SeekTo(float Seconds)
{
    if (State != EVertigyroReplayState::Reviewing)
    {
        return;
    }
    // NaN lands on the start as well.
    PlayheadSeconds = std::min(Clip.GetDuration(), std::max(0.0f, Seconds));
    ApplyPlayhead();
    NotifyChanged();
}

// Playback that is running goes on from the start, because the playing flag is not touched.
void UVertigyroReplaySubsystem::GoToStart()
{
    if (State != EVertigyroReplayState::Reviewing)
    {
        return;
    }
    PlayheadSeconds = 0.0f;
    ApplyPlayhead();
    NotifyChanged();
}
