#pragma once

#include "Audio/VertigyroSoundSlot.h"
#include "Core/CoreTypes.h"
#include "Core/Delegates/MulticastDelegate.h"
#include "Object/WeakObjectPtr.h"
#include "Replay/Hooks/VertigyroReplayNameTable.h"
#include "Replay/Hooks/VertigyroReplaySample.h"
#include "Replay/Hooks/VertigyroReplayView.h"
#include "Replay/VertigyroReplayClip.h"
#include "World/Subsystems/WorldSubsystem.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class AActor;
class AVertigyroHelicopterPawn;
class AVertigyroReplayFreeCamera;
class IVertigyroReplayRecordable;
class UObject;
struct FVertigyroReplayEventInput;

enum class EVertigyroReplayState : uint8
{
    Idle = 0,
    Recording = 1,
    Reviewing = 2,
};

// Views 0 to 3 are the helicopter's camera modes of the same numbers.
enum class EVertigyroReplayCameraView : uint8
{
    Chase = 0,
    Orbit = 1,
    Rescue = 2,
    Cockpit = 3,
    Free = 4,
};

// One row of the saved-clip list.
struct FVertigyroReplayClipInfo
{
    // Without folder and extension.
    std::string FileName;
    std::string ClipName;
    int64 RecordedAt = 0;
    float DurationSeconds = 0.0f;
    int32 TrackCount = 0;
    int32 EventCount = 0;
};

// A live actor parked while a take is reviewed, with what it gets back afterwards.
struct FVertigyroReplaySuspendedActor
{
    TWeakObjectPtr<AActor> Actor;
    FVertigyroReplaySample LiveSample;
    bool bWasHidden = false;
    bool bWasTickEnabled = false;
    // Managers are only stopped from ticking, never posed.
    bool bIsManager = false;
};

// Where the recording of one track stands, kept apart from the track so that a frame's capture
// reads only this compact array and not each track's keys.
struct FVertigyroReplayTrackCursor
{
    FVertigyroReplaySample LastSample;
    // -1 while the track has no key.
    int32 LastKeyFrame = -1;
    int32 LastCapturedFrame = -1;
    // The recorded actor's object slot, for ending the track when the actor is gone.
    int32 ObjectIndex = INDEX_NONE;
    // The track's share of the memory estimate, taken again whenever its keys grow.
    int64 EstimatedBytes = 0;
};

// A pose sampled in the frame being captured, before its key is kept or not. Sampled into the
// shape of a key, so that keeping it copies it across whole instead of building it on the stack.
struct FVertigyroReplayCapturedSample
{
    int32 TrackIndex = 0;
    FVertigyroReplayKey Key;
};

// What the recorder knows of one object slot between frames: an actor seen before costs neither
// a cast nor a hash lookup. The weak pointer tells a reused slot from the actor cached there.
struct FVertigyroReplayActorSlot
{
    FWeakObjectPtr Actor;
    // Null for an actor that records nothing.
    const IVertigyroReplayRecordable* Recordable = nullptr;
    // -1 while the actor has no open track.
    int32 TrackIndex = -1;
};

// Letters and digits of any script stay, every other character becomes "_", runs of "_" shrink to
// one and the ends lose theirs: "career:3" is "career_3".
std::string SanitizeReplayPathPart(const std::string& Text);

// The replay of the world's city: its take, its review, the panel's state and the clips saved for
// this city. A take lives only as long as its world.
class UVertigyroReplaySubsystem : public UTickableWorldSubsystem, public IVertigyroReplayView
{
    DECLARE_CLASS(UVertigyroReplaySubsystem, UTickableWorldSubsystem)

public:
    static constexpr const char* ClipExtension = ".vgreplay";
    static constexpr const char* ClipFolderName = "VertigyroReplays";
    // Clips are read whole; a take larger than this is refused on saving, as nobody could open it.
    static constexpr int64 MaxClipFileBytes = 1024LL * 1024 * 1024;
    static constexpr int32 MaxClipFileNameCharacters = 32;
    static constexpr float MaxRealFrameSeconds = 0.25f;

    // The subsystem of the object's world; null without object, world or subsystem.
    static UVertigyroReplaySubsystem* Get(const UObject* WorldContextObject);

    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    bool IsTickable() const override { return bPanelOpen || State != EVertigyroReplayState::Idle; }
    void Tick(float DeltaTime) override;

    // Every operation that changes what the panel shows ends with it.
    TMulticastDelegate<void()> OnChanged;
    void NotifyChanged() { OnChanged.Broadcast(); }

    // Section: what the panel and the controller read
    EVertigyroReplayState GetState() const { return State; }
    bool IsPanelOpen() const override { return bPanelOpen; }
    bool IsFreeCameraActive() const override
    {
        return (bPanelOpen || State != EVertigyroReplayState::Idle) && CameraView == EVertigyroReplayCameraView::Free;
    }
    const FVertigyroReplayClip& GetClip() const { return Clip; }
    float GetPlayhead() const { return PlayheadSeconds; }
    bool IsPlaying() const { return bPlaying; }
    float GetPlaybackSpeed() const { return PlaybackSpeed; }
    EVertigyroReplayCameraView GetCameraView() const { return CameraView; }
    bool IsSmoothCamera() const { return bSmoothCamera; }
    bool IsHudHidden() const { return bHudHidden; }
    // 0 below two frames.
    float GetRecordedDuration() const;
    bool HasHitMemoryBudget() const { return bBudgetHit; }
    bool HasReviewableTake() const;
    bool CanStartRecording() const;
    const std::string& GetCityLabel();
    // Up to Count events, newest first, sounds left out, none after the current frame.
    void GetRecentEvents(int32 Count, std::vector<const FVertigyroReplayEvent*>& OutEvents) const;
    // The first controller's pawn when it is a helicopter, else the world's first helicopter.
    AVertigyroHelicopterPawn* FindPlayerHelicopter() const;
    // The free review camera, while there is one.
    AVertigyroReplayFreeCamera* GetFreeCamera() const;

    // Section: panel and HUD
    void OpenPanel();
    void ClosePanel();
    void SetHudHidden(bool bHidden);
    void ApplyMissionOverlays();

    // Section: the take
    // Ends recording or review and empties the take; the camera stays where it is.
    void DiscardTake();

    // Section: recording (VertigyroReplayRecorder.cpp)
    void StartRecording();
    // Ends the take and reviews it.
    void StopRecording();
    void EndTake(bool bStartReview);
    void CaptureFrame();
    // Samples the actor, found in the actor-to-track map, into its track, made when it has none;
    // CaptureFrame keeps the key once every actor is sampled.
    void CaptureActor(AActor& Actor, FVertigyroReplayActorSlot& Slot, const IVertigyroReplayRecordable& Recordable,
                      int32 Frame);
    // The tracks of actors still alive get a last key at the last frame.
    void CloseOpenTracks();
    // What the hooks forward while this subsystem records.
    void OnEventRecorded(const FVertigyroReplayEventInput& Input);
    void OnEffectSpawnRecorded(const std::string& ComponentStableId, const FVertigyroReplayEffectSpawn& Spawn);
    // A named mark at the frame being recorded, or at the playhead of a reviewed or loaded clip.
    void AddMark(const std::string& Label);

    // Section: review (VertigyroReplayReview.cpp)
    void Review();
    void StartReview();
    void StopReview();
    void ExitReview();
    void SuspendLiveActors();
    void SpawnPuppets();
    void DestroyPuppets();
    void CollectEffectComponents();
    void ApplyPlayhead();
    // The recorded spawns after frame From up to frame To.
    void ApplyEffectSpawns(float FromFrame, float ToFrame);
    void Play();
    void TogglePlayback();
    void Pause();
    void SeekTo(float Seconds);
    void GoToStart();
    void SetPlaybackSpeed(float Speed);

    // Section: cameras
    // Chase, Orbit, Rescue, Cockpit, Free, then Chase again.
    void CycleCameraView();
    void ApplyCameraView();
    // The helicopter's saved camera mode, and the player's own pawn as the view.
    void RestoreLiveView();
    void EnsureFreeCamera();
    void SetSmoothCamera(bool bSmooth);
    // 90 without a free camera.
    float GetFreeCameraFov() const;

    // Section: clip library (VertigyroReplayClipLibrary.cpp); errors are the player's messages
    std::string ComputeCityKey(std::string& OutCityLabel) const;
    static std::string GetClipFolder(const std::string& CityKey);
    static std::string MakeClipFileName(const std::string& ClipName);
    void ListClips(std::vector<FVertigyroReplayClipInfo>& OutClips) const;
    bool OpenClip(const std::string& FileName, std::string& OutError);
    bool SaveClip(const std::string& ClipName, std::string& OutError);
    bool DeleteClip(const std::string& FileName, std::string& OutError);

    // Section: diagnostics (the console's VyrReplayDump)
    std::string DescribeState() const;
    void DumpTracks(std::vector<std::string>& OutLines) const;

    // Seconds from the high-resolution counter; tests drive it.
    void SetClockForTesting(std::function<double()> InClock) { Clock = std::move(InClock); }
    // When non-negative, saving fails once this many bytes are written, as a full disk would.
    int64 ClipWriteFailAfterBytesForTesting = -1;

    EVertigyroReplayState State = EVertigyroReplayState::Idle;
    bool bPanelOpen = false;

    // Section: the take
    FVertigyroReplayClip Clip;
    FVertigyroReplayNameTable NameTable;

    // Section: recording bookkeeping
    int32 RecordedFrameCount = 0;
    float SamplingAccumulatorSeconds = 0.0f;
    int64 MemoryEstimateBytes = 0;
    bool bBudgetHit = false;
    // The actor-to-track map, indexed by the actors' object slots.
    std::vector<FVertigyroReplayActorSlot> ActorSlots;
    // The tracks captured in the last frame, which are the ones still open.
    std::vector<int32> OpenTracks;
    // The frame's poses are all sampled before any key is kept, so that keeping them walks the
    // tracks with their memory fetched ahead instead of waiting on each in turn.
    std::vector<FVertigyroReplayCapturedSample> CapturedSamples;
    // Parallel to the tracks, with their last captured samples.
    std::vector<FVertigyroReplayTrackCursor> TrackCursors;
    // The memory estimate summed as the take grows: every track's share, and the events before
    // EstimatedEventCount. Summing them afresh every frame would cost more the longer the take.
    int64 EstimatedTrackBytes = 0;
    int64 EstimatedEventBytes = 0;
    size_t EstimatedEventCount = 0;
    // Kept between frames so that asking the audio for its slots allocates nothing.
    std::vector<FVertigyroPlayingSlot> PlayingSlots;

    // Section: playback
    bool bPlaying = false;
    float PlayheadSeconds = 0.0f;
    float PlaybackSpeed = 1.0f;
    float LastSoundFrame = 0.0f;
    float LastEffectFrame = 0.0f;
    // The first event and spawn after the frames last applied, so a tick scans only what is new.
    size_t SoundEventCursor = 0;
    size_t EffectSpawnCursor = 0;
    // Kept between frames so that posing the puppets allocates nothing.
    std::vector<FVertigyroReplaySample> PuppetSamples;
    std::vector<uint8> PuppetSampled;

    // One slot per track, null where a track has no puppet.
    std::vector<TWeakObjectPtr<AActor>> Puppets;
    // The puppets review made and must destroy.
    std::vector<TWeakObjectPtr<AActor>> SpawnedPuppets;
    TWeakObjectPtr<AVertigyroReplayFreeCamera> FreeCamera;
    std::vector<FVertigyroReplaySuspendedActor> SuspendedActors;
    std::unordered_map<std::string, TWeakObjectPtr<UObject>> ParticleEffectComponents;
    std::unordered_map<std::string, TWeakObjectPtr<UObject>> TearGasComponents;

    // Section: cameras and HUD
    EVertigyroReplayCameraView CameraView = EVertigyroReplayCameraView::Chase;
    EVertigyroReplayCameraView SavedCameraView = EVertigyroReplayCameraView::Chase;
    bool bSmoothCamera = false;
    bool bHudHidden = false;

    bool bWorldFrozen = false;
    float SavedTimeDilation = 1.0f;

    bool bHasRealTimeStamp = false;
    double LastRealTimeStamp = 0.0;

    std::string CityKey;
    std::string CityLabel;

private:
    // Recording's and review's shares of the tick: game time, and real time (already clamped).
    void TickRecording(float DeltaSeconds);
    void TickPlayback(float RealSeconds);
    // When this subsystem records: the recording flags, the hooks and the current recorder
    // cleared; the tracks are not closed.
    void ReleaseRecording();
    // Clip.EstimateMemoryBytes of the take being recorded, from the sums kept as it grows.
    int64 EstimateRecordingBytes();
    // The actor's entry in the actor-to-track map, made on first sight; null for an actor
    // without an object slot.
    FVertigyroReplayActorSlot* FindActorSlot(AActor& Actor);
    // The captured sample's key, a hold before it after a pause, or none when the pose held.
    void KeepCapturedSample(const FVertigyroReplayCapturedSample& Captured, int32 Frame);
    // The actor's open track, or -1.
    int32 FindOpenTrack(const AActor& Actor) const;
    // Asks for the memory that capturing the actor, or keeping the sample, some steps ahead will
    // read, while this one is captured.
    void PrefetchActorAhead(const std::vector<AActor*>& Actors, size_t Index) const;
    void PrefetchTrack(int32 TrackIndex) const;
    void PrefetchTrackAhead(size_t Index) const;
    // Ends the track of an actor that was not captured in the last frame.
    void CloseTrack(int32 TrackIndex);
    // Empties the actor-to-track map and the bookkeeping of the tracks.
    void ResetRecordingBookkeeping();
    void StoreCityKeyWhenEmpty();
    void DestroyFreeCamera();
    // The clip file of that name in the current city's folder, or "" when the name could reach
    // another file: separators, drive colons, control characters, "." and "..".
    std::string FindClipPath(const std::string& FileName) const;

    double ReadClock() const;

    std::function<double()> Clock;
};
