// Recording a take: the frames captured from the live actors and the reports of the hooks.
#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Strings/CaseRules.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "Replay/Hooks/VertigyroReplayRecordable.h"
#include "Replay/VertigyroReplayConsoleVariables.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "World/Components/SceneComponent.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Decisions and opcodes of one frame beyond this many are dropped; sounds never are.
constexpr int32 MaxEventsPerFrame = 96;
// A tick longer than this (a hitch, a breakpoint) records no more than this much time.
constexpr float MaxRecordedSecondsPerTick = 0.5f;
// A float sum of whole intervals falls just short of them, and would lose a frame to rounding.
constexpr float IntervalToleranceSeconds = 1e-5f;
// How many actors or tracks ahead of the one being captured their memory is asked for: far enough
// to arrive in time, near enough to be still there.
constexpr size_t PrefetchDistance = 8;

// The hooks are plain functions, so they reach the recording subsystem through this.
TWeakObjectPtr<UVertigyroReplaySubsystem> GCurrentRecorder;

void ForwardEvent(const FVertigyroReplayEventInput& Input)
{
    if (UVertigyroReplaySubsystem* const Recorder = GCurrentRecorder.Get())
    {
        Recorder->OnEventRecorded(Input);
    }
}

void ForwardEffectSpawn(const std::string& ComponentStableId, const FVertigyroReplayEffectSpawn& Spawn)
{
    if (UVertigyroReplaySubsystem* const Recorder = GCurrentRecorder.Get())
    {
        Recorder->OnEffectSpawnRecorded(ComponentStableId, Spawn);
    }
}

bool IsSoundKind(uint8 Kind)
{
    return Kind >= static_cast<uint8>(EVertigyroReplayEventKind::Sound) &&
           Kind <= static_cast<uint8>(EVertigyroReplayEventKind::SoundPosition);
}

template <int32 Count> bool AllFinite(const float (&Values)[Count])
{
    return std::all_of(std::begin(Values), std::end(Values), [](float Value) { return std::isfinite(Value); });
}

// The clip reader refuses non-finite floats, so one of them kept would make the whole take
// unreadable once saved.
bool IsFinite(const FVertigyroReplaySample& Sample)
{
    return AllFinite(Sample.Location) && AllFinite(Sample.Rotation) && AllFinite(Sample.VisualRotation) &&
           std::isfinite(Sample.AuxAngleA) && std::isfinite(Sample.AuxAngleB);
}

bool IsFinite(const FVertigyroReplayEffectSpawn& Spawn)
{
    return AllFinite(Spawn.Location) && AllFinite(Spawn.Direction) && std::isfinite(Spawn.FloatA) &&
           AllFinite(Spawn.Color);
}

// A position that is not finite is stored as zero, keeping the event.
void StorePosition(const FVector& Position, float (&OutPosition)[3])
{
    if (!std::isfinite(Position.X) || !std::isfinite(Position.Y) || !std::isfinite(Position.Z))
    {
        OutPosition[0] = OutPosition[1] = OutPosition[2] = 0.0f;
        return;
    }
    OutPosition[0] = static_cast<float>(Position.X);
    OutPosition[1] = static_cast<float>(Position.Y);
    OutPosition[2] = static_cast<float>(Position.Z);
}
} // namespace

void UVertigyroReplaySubsystem::StartRecording()
{
    if (!CanStartRecording())
    {
        return;
    }
    DiscardTake();
    StoreCityKeyWhenEmpty();
    Clip.FrameInterval = FVertigyroReplayClip::DefaultFrameIntervalSeconds;
    Clip.CityKey = CityKey;
    Clip.CityLabel = CityLabel;
    Clip.RecordedAt = FDateTime::UtcNow();
    RecordedFrameCount = 0;
    SamplingAccumulatorSeconds = 0.0f;
    MemoryEstimateBytes = 0;
    bBudgetHit = false;

    State = EVertigyroReplayState::Recording;
    GCurrentRecorder = this;
    SetReplayEventHook(&ForwardEvent);
    SetReplayEffectSpawnHook(&ForwardEffectSpawn);
    GVertigyroReplayRecording = true;
    // Read once: the people code checks the flag on every opcode.
    GVertigyroReplayRecordOpcodes = ShouldReplayRecordOpcodes();

    CaptureFrame();
    NotifyChanged();
}

void UVertigyroReplaySubsystem::StopRecording()
{
    EndTake(true);
}

void UVertigyroReplaySubsystem::EndTake(bool bStartReview)
{
    if (State != EVertigyroReplayState::Recording)
    {
        return;
    }
    ReleaseRecording();
    CloseOpenTracks();
    Clip.FrameCount = RecordedFrameCount;
    Clip.NameTable = NameTable.GetNames();
    // Ids stay as they were, so events keep naming their tracks.
    Clip.Tracks.erase(std::remove_if(Clip.Tracks.begin(), Clip.Tracks.end(),
                                     [](const FVertigyroReplayTrack& Track) { return Track.Keys.empty(); }),
                      Clip.Tracks.end());
    ResetRecordingBookkeeping();
    State = EVertigyroReplayState::Idle;
    if (bStartReview && Clip.FrameCount > 0)
    {
        StartReview();
    }
    NotifyChanged();
}

void UVertigyroReplaySubsystem::CloseOpenTracks()
{
    const int32 LastFrame = std::max(0, RecordedFrameCount - 1);
    for (const int32 TrackIndex : OpenTracks)
    {
        FVertigyroReplayTrack& Track = Clip.Tracks[static_cast<size_t>(TrackIndex)];
        if (!Track.Keys.empty() && Track.Keys.back().Frame < LastFrame)
        {
            FVertigyroReplayKey Closing = Track.Keys.back();
            Closing.Frame = LastFrame;
            Track.Keys.push_back(Closing);
        }
        Track.LastFrame = LastFrame;
    }
}

void UVertigyroReplaySubsystem::CaptureFrame()
{
    const int32 Frame = RecordedFrameCount++;
    const UWorld* const World = GetWorld();
    CapturedSamples.clear();
    if (World)
    {
        // By index, as the world's array may grow under a capture.
        const std::vector<AActor*>& Actors = World->GetActors();
        for (size_t Index = 0; Index < Actors.size(); ++Index)
        {
            PrefetchActorAhead(Actors, Index);
            AActor* const Actor = Actors[Index];
            if (!Actor || Actor->IsActorBeingDestroyed())
            {
                continue;
            }
            FVertigyroReplayActorSlot* const Slot = FindActorSlot(*Actor);
            if (Slot && Slot->Recordable)
            {
                CaptureActor(*Actor, *Slot, *Slot->Recordable, Frame);
                PrefetchTrack(CapturedSamples.back().TrackIndex);
            }
        }
    }
    for (size_t Index = 0; Index < CapturedSamples.size(); ++Index)
    {
        PrefetchTrackAhead(Index);
        KeepCapturedSample(CapturedSamples[Index], Frame);
    }
    // An actor gone from the world ends its track; should it come back it starts a new one.
    for (const int32 TrackIndex : OpenTracks)
    {
        if (TrackCursors[static_cast<size_t>(TrackIndex)].LastCapturedFrame != Frame)
        {
            CloseTrack(TrackIndex);
        }
    }
    OpenTracks.clear();
    for (const FVertigyroReplayCapturedSample& Captured : CapturedSamples)
    {
        OpenTracks.push_back(Captured.TrackIndex);
    }

    if (const UVertigyroAudioSubsystem* const Audio = UWorld::GetSubsystem<UVertigyroAudioSubsystem>(World))
    {
        Audio->GatherPlayingSlots(PlayingSlots);
        for (const FVertigyroPlayingSlot& Slot : PlayingSlots)
        {
            FVertigyroReplayEvent& Event = Clip.Events.emplace_back();
            Event.Frame = Frame;
            Event.Kind = static_cast<uint8>(EVertigyroReplayEventKind::SoundPosition);
            Event.SoundId = Slot.SlotId;
            StorePosition(Slot.Location, Event.Position);
        }
    }

    MemoryEstimateBytes = EstimateRecordingBytes();
    if (MemoryEstimateBytes >= GetReplayMemoryBudgetBytes())
    {
        bBudgetHit = true;
        EndTake(true);
    }
}

int64 UVertigyroReplaySubsystem::EstimateRecordingBytes()
{
    // Events are only appended while recording (a mark lands on the last frame and so sorts last).
    for (; EstimatedEventCount < Clip.Events.size(); ++EstimatedEventCount)
    {
        EstimatedEventBytes += FVertigyroReplayClip::EstimateEventBytes(Clip.Events[EstimatedEventCount]);
    }
    return Clip.EstimateArrayBytes() + EstimatedTrackBytes + EstimatedEventBytes;
}

FVertigyroReplayActorSlot* UVertigyroReplaySubsystem::FindActorSlot(AActor& Actor)
{
    const int32 ObjectIndex = Actor.GetUniqueIndex();
    if (ObjectIndex < 0)
    {
        return nullptr;
    }
    const size_t SlotIndex = static_cast<size_t>(ObjectIndex);
    if (SlotIndex >= ActorSlots.size())
    {
        ActorSlots.resize(SlotIndex + 1);
    }
    FVertigyroReplayActorSlot& Slot = ActorSlots[SlotIndex];
    const FWeakObjectPtr Weak(&Actor);
    if (Slot.Actor != Weak)
    {
        // A new actor, or a new one in a freed slot: whatever was cached there is not its.
        Slot.Actor = Weak;
        Slot.Recordable = dynamic_cast<const IVertigyroReplayRecordable*>(&Actor);
        Slot.TrackIndex = -1;
    }
    return &Slot;
}

int32 UVertigyroReplaySubsystem::FindOpenTrack(const AActor& Actor) const
{
    const int32 ObjectIndex = Actor.GetUniqueIndex();
    if (ObjectIndex < 0 || static_cast<size_t>(ObjectIndex) >= ActorSlots.size())
    {
        return -1;
    }
    const FVertigyroReplayActorSlot& Slot = ActorSlots[static_cast<size_t>(ObjectIndex)];
    return Slot.Actor == FWeakObjectPtr(&Actor) ? Slot.TrackIndex : -1;
}

void UVertigyroReplaySubsystem::CloseTrack(int32 TrackIndex)
{
    const int32 ObjectIndex = TrackCursors[static_cast<size_t>(TrackIndex)].ObjectIndex;
    // The slot may already hold a newer actor with a track of its own.
    if (ObjectIndex >= 0 && static_cast<size_t>(ObjectIndex) < ActorSlots.size() &&
        ActorSlots[static_cast<size_t>(ObjectIndex)].TrackIndex == TrackIndex)
    {
        ActorSlots[static_cast<size_t>(ObjectIndex)].TrackIndex = -1;
    }
}

void UVertigyroReplaySubsystem::ResetRecordingBookkeeping()
{
    ActorSlots.clear();
    OpenTracks.clear();
    CapturedSamples.clear();
    TrackCursors.clear();
    EstimatedTrackBytes = 0;
    EstimatedEventBytes = 0;
    EstimatedEventCount = 0;
}

void UVertigyroReplaySubsystem::CaptureActor(AActor& Actor, FVertigyroReplayActorSlot& Slot,
                                             const IVertigyroReplayRecordable& Recordable, int32 Frame)
{
    int32 TrackIndex = Slot.TrackIndex;
    if (TrackIndex < 0)
    {
        TrackIndex = static_cast<int32>(Clip.Tracks.size());
        Slot.TrackIndex = TrackIndex;
        FVertigyroReplayTrack& Track = Clip.Tracks.emplace_back();
        Track.Id = TrackIndex + 1;
        Track.Kind = Recordable.GetReplayKind();
        Track.Label = Recordable.GetReplayLabel();
        Track.RoleId = Recordable.GetReplayRoleId();
        Recordable.GetReplayDescription(Track.Description);
        Track.FirstFrame = Frame;
        Track.LastFrame = Frame;
        FVertigyroReplayTrackCursor& Cursor = TrackCursors.emplace_back();
        Cursor.ObjectIndex = Actor.GetUniqueIndex();
        Cursor.EstimatedBytes = FVertigyroReplayClip::EstimateTrackBytes(Track);
        EstimatedTrackBytes += Cursor.EstimatedBytes;
    }
    FVertigyroReplayCapturedSample& Captured = CapturedSamples.emplace_back();
    Captured.TrackIndex = TrackIndex;
    Captured.Key.Frame = Frame;
    Recordable.CaptureReplaySample(NameTable, Captured.Key.Sample);
}

void UVertigyroReplaySubsystem::KeepCapturedSample(const FVertigyroReplayCapturedSample& Captured, int32 Frame)
{
    const size_t Index = static_cast<size_t>(Captured.TrackIndex);
    const FVertigyroReplaySample& Sample = Captured.Key.Sample;
    FVertigyroReplayTrackCursor& Cursor = TrackCursors[Index];
    Cursor.LastCapturedFrame = Frame;
    FVertigyroReplayTrack& Track = Clip.Tracks[Index];
    Track.LastFrame = Frame;

    const bool bHasKeys = Cursor.LastKeyFrame >= 0;
    // A broken pose holds the last good one rather than spoil the take.
    if (!IsFinite(Sample) || (bHasKeys && !Sample.Differs(Cursor.LastSample)))
    {
        return;
    }
    const size_t CapacityBefore = Track.Keys.capacity();
    if (bHasKeys && Cursor.LastKeyFrame < Frame - 1)
    {
        // Interpolation keeps the old pose until just before the change.
        Track.Keys.push_back(FVertigyroReplayKey{Frame - 1, Cursor.LastSample});
    }
    Track.Keys.push_back(Captured.Key);
    Cursor.LastSample = Sample;
    Cursor.LastKeyFrame = Frame;
    if (Track.Keys.capacity() != CapacityBefore)
    {
        const int64 Bytes = FVertigyroReplayClip::EstimateTrackBytes(Track);
        EstimatedTrackBytes += Bytes - Cursor.EstimatedBytes;
        Cursor.EstimatedBytes = Bytes;
    }
}

void UVertigyroReplaySubsystem::PrefetchActorAhead(const std::vector<AActor*>& Actors, size_t Index) const
{
    if (Index + PrefetchDistance < Actors.size())
    {
        __builtin_prefetch(Actors[Index + PrefetchDistance]);
    }
    // Fetched a while ago, so its slot number is at hand.
    if (Index + PrefetchDistance / 2 < Actors.size())
    {
        const AActor* const Actor = Actors[Index + PrefetchDistance / 2];
        const int32 ObjectIndex = Actor ? Actor->GetUniqueIndex() : INDEX_NONE;
        if (ObjectIndex >= 0 && static_cast<size_t>(ObjectIndex) < ActorSlots.size())
        {
            __builtin_prefetch(&ActorSlots[static_cast<size_t>(ObjectIndex)]);
        }
    }
}

void UVertigyroReplaySubsystem::PrefetchTrack(int32 TrackIndex) const
{
    // Into the outer cache: the rest of the actors are captured before these are read.
    const FVertigyroReplayTrackCursor& Cursor = TrackCursors[static_cast<size_t>(TrackIndex)];
    __builtin_prefetch(&Cursor, 1, 2);
    __builtin_prefetch(&Cursor.LastCapturedFrame, 1, 2);
    const FVertigyroReplayTrack& Track = Clip.Tracks[static_cast<size_t>(TrackIndex)];
    __builtin_prefetch(&Track.LastFrame, 1, 2);
    __builtin_prefetch(&Track.Keys, 0, 2);
}

void UVertigyroReplaySubsystem::PrefetchTrackAhead(size_t Index) const
{
    // Its track was fetched during the actors' capture, so where the next key goes is at hand.
    if (Index + PrefetchDistance < CapturedSamples.size())
    {
        const std::vector<FVertigyroReplayKey>& Keys =
            Clip.Tracks[static_cast<size_t>(CapturedSamples[Index + PrefetchDistance].TrackIndex)].Keys;
        __builtin_prefetch(Keys.data() + Keys.size(), 1);
    }
}

void UVertigyroReplaySubsystem::OnEventRecorded(const FVertigyroReplayEventInput& Input)
{
    if (State != EVertigyroReplayState::Recording)
    {
        return;
    }
    const bool bSound = IsSoundKind(Input.Kind);
    if (!bSound && (!Input.Text || Input.Text->empty()))
    {
        return;
    }
    const int32 Frame = std::max(0, RecordedFrameCount - 1);
    // Events come in frame order, so the last ones of a frame are the newest.
    const size_t EventCount = Clip.Events.size();
    if (!bSound && EventCount >= MaxEventsPerFrame && Clip.Events[EventCount - MaxEventsPerFrame].Frame == Frame)
    {
        return;
    }
    FVertigyroReplayEvent& Event = Clip.Events.emplace_back();
    Event.Frame = Frame;
    Event.Kind = Input.Kind;
    Event.Value = Input.Value;
    Event.SoundId = Input.SoundId;
    Event.SoundFlags = Input.SoundFlags;
    if (Input.Text)
    {
        Event.Text = *Input.Text;
    }
    if (Input.HasPosition)
    {
        StorePosition(Input.Position, Event.Position);
    }
    else if (const AActor* const Source = Cast<const AActor>(Input.Source))
    {
        if (const USceneComponent* const Root = Source->GetRootComponent())
        {
            StorePosition(Root->GetComponentLocation(), Event.Position);
        }
        if (const int32 Track = FindOpenTrack(*Source); Track >= 0)
        {
            Event.SourceTrackId = Clip.Tracks[static_cast<size_t>(Track)].Id;
        }
    }
}

void UVertigyroReplaySubsystem::OnEffectSpawnRecorded(const std::string& ComponentStableId,
                                                      const FVertigyroReplayEffectSpawn& Spawn)
{
    if (State != EVertigyroReplayState::Recording || !IsFinite(Spawn))
    {
        return;
    }
    std::vector<std::string>& Ids = Clip.EffectComponentIds;
    auto Id = std::find_if(Ids.begin(), Ids.end(),
                           [&ComponentStableId](const std::string& Known)
                           { return EqualsIgnoreCase(Known, ComponentStableId); });
    if (Id == Ids.end())
    {
        if (static_cast<int32>(Ids.size()) >= FVertigyroReplayClip::MaxEffectComponents)
        {
            return;
        }
        Ids.push_back(ComponentStableId);
        Id = Ids.end() - 1;
    }
    FVertigyroReplayEffectSpawn& Recorded = Clip.EffectSpawns.emplace_back(Spawn);
    Recorded.ComponentIndex = static_cast<uint8>(Id - Ids.begin());
    Recorded.Frame = std::max(0, RecordedFrameCount - 1);
}

void UVertigyroReplaySubsystem::AddMark(const std::string& Label)
{
    const bool bRecording = State == EVertigyroReplayState::Recording;
    if (!bRecording && Clip.FrameCount < 1)
    {
        return;
    }
    FVertigyroReplayEvent Mark;
    Mark.Kind = static_cast<uint8>(EVertigyroReplayEventKind::Mark);
    Mark.Text = Label.empty() ? std::string("Mark") : Label;
    Mark.Frame = bRecording ? std::max(0, RecordedFrameCount - 1) : Clip.FrameAtTime(PlayheadSeconds);
    Clip.Events.push_back(std::move(Mark));
    std::stable_sort(Clip.Events.begin(), Clip.Events.end(),
                     [](const FVertigyroReplayEvent& A, const FVertigyroReplayEvent& B) { return A.Frame < B.Frame; });
    NotifyChanged();
}

void UVertigyroReplaySubsystem::TickRecording(float DeltaSeconds)
{
    if (State != EVertigyroReplayState::Recording)
    {
        return;
    }
    // NaN counts as no time.
    SamplingAccumulatorSeconds += DeltaSeconds > 0.0f ? std::min(DeltaSeconds, MaxRecordedSecondsPerTick) : 0.0f;
    while (SamplingAccumulatorSeconds >= Clip.FrameInterval - IntervalToleranceSeconds)
    {
        SamplingAccumulatorSeconds -= Clip.FrameInterval;
        CaptureFrame();
        if (State != EVertigyroReplayState::Recording)
        {
            break;
        }
    }
}

void UVertigyroReplaySubsystem::ReleaseRecording()
{
    const UVertigyroReplaySubsystem* const Current = GCurrentRecorder.Get();
    // Another world's take owns the globals now.
    if (State != EVertigyroReplayState::Recording || (Current && Current != this))
    {
        return;
    }
    GVertigyroReplayRecording = false;
    GVertigyroReplayRecordOpcodes = false;
    SetReplayEventHook(nullptr);
    SetReplayEffectSpawnHook(nullptr);
    GCurrentRecorder.Reset();
}
