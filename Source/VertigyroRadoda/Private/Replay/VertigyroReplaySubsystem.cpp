/*
 * Ties the replay tool to its world: it keeps the clock, opens and closes the panel, switches
 * camera views, drops takes and prints the state as text. Each tick hands the engine's delta to
 * the recorder and separately measured real seconds to playback, since a review almost stops the
 * world's time. The state of idle, recording or reviewing decides how much a call may undo, so
 * closing the panel restores the live view only when idle. The free camera and the spawned puppets
 * are created for the tool and destroyed by it explicitly.
 */
#include "Replay/VertigyroReplaySubsystem.h"

#include "Core/Strings/Printf.h"
#include "Core/Time/PlatformTime.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Replay/Hooks/VertigyroReplayFrameTime.h"
#include "Replay/Hooks/VertigyroReplayRecordable.h"
#include "Replay/VertigyroReplayFreeCamera.h"
#include "World/ActorIterator.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>

IMPLEMENT_CLASS(UVertigyroReplaySubsystem);

// Gives null for a null context, so callers have to test the result.
UVertigyroReplaySubsystem* UVertigyroReplaySubsystem::Get(const UObject* WorldContextObject)
{
    return WorldContextObject ? UWorld::GetSubsystem<UVertigyroReplaySubsystem>(WorldContextObject->GetWorld())
                              : nullptr;
}

// Section: life ------------------------------------------------------------------------------------

bool UVertigyroReplaySubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    // Every world this engine makes is a game world.
    return Cast<UWorld>(Outer) != nullptr;
}

void UVertigyroReplaySubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // Left empty on purpose: GetCityLabel and OpenPanel call StoreCityKeyWhenEmpty when they first
    // need the values.
    CityKey.clear();
    CityLabel.clear();
}

// Tears down whatever is still running, in any state, without going through StopReview. Time
// dilation is given back first, then the spawned actors are removed while the world can still be
// reached.
void UVertigyroReplaySubsystem::Deinitialize()
{
    ReleaseRecording();
    SetReplayReviewRealTime(false);
    if (bWorldFrozen)
    {
        if (UWorld* const World = GetWorld())
        {
            World->SetTimeDilation(SavedTimeDilation);
        }
        bWorldFrozen = false;
    }
    DestroyPuppets();
    DestroyFreeCamera();
    // The world is going away: parked actors are not given back their poses.
    SuspendedActors.clear();
    Super::Deinitialize();
}

// Measures the real step first, then records, plays back and updates the camera, so the camera
// sees the pose that this tick's playback applied.
void UVertigyroReplaySubsystem::Tick(float DeltaTime)
{
    const double Now = ReadClock();
    float RealSeconds = 0.0f;
    // The first tick has no earlier stamp to measure from and counts as zero seconds.
    if (bHasRealTimeStamp)
    {
        // A clock that runs backwards gives zero, and a long stall is cut to MaxRealFrameSeconds
        // so the playhead does not leap ahead by all of it.
        RealSeconds = std::clamp(static_cast<float>(Now - LastRealTimeStamp), 0.0f, MaxRealFrameSeconds);
    }
    LastRealTimeStamp = Now;
    bHasRealTimeStamp = true;

    TickRecording(DeltaTime);
    TickPlayback(RealSeconds);
    // The parked helicopter does not tick during a review, so its camera is driven from here, and
    // by real seconds. The free view does not use the helicopter's camera.
    if (State == EVertigyroReplayState::Reviewing && CameraView != EVertigyroReplayCameraView::Free)
    {
        if (AVertigyroHelicopterPawn* const Helicopter = FindPlayerHelicopter())
        {
            Helicopter->UpdateCameraAndClearFlags(RealSeconds);
        }
    }
}

// A clock function, if one is set, replaces the platform's. Play and Tick must both read time
// here, because they compare each other's stamps.
double UVertigyroReplaySubsystem::ReadClock() const
{
    return Clock ? Clock() : FPlatformTime::Seconds();
}

// Section: what the panel reads -----------------------------------------------------------------------

float UVertigyroReplaySubsystem::GetRecordedDuration() const
{
    // Frames mark the ends of intervals, so 21 frames at 0.05 seconds last 1 second, and a single
    // frame lasts none.
    return RecordedFrameCount < 2 ? 0.0f : static_cast<float>(RecordedFrameCount - 1) * Clip.FrameInterval;
}

bool UVertigyroReplaySubsystem::HasReviewableTake() const
{
    return Clip.FrameCount > 0 && State == EVertigyroReplayState::Idle;
}

bool UVertigyroReplaySubsystem::CanStartRecording() const
{
    return bPanelOpen && State == EVertigyroReplayState::Idle && GetWorld() != nullptr;
}

const std::string& UVertigyroReplaySubsystem::GetCityLabel()
{
    StoreCityKeyWhenEmpty();
    return CityLabel;
}

// Lists up to Count events, newest first, leaving out sounds and whatever lies after the current
// frame. The pointers lead into the clip's own event list, so they must not be kept once that list
// changes or the take is dropped.
void UVertigyroReplaySubsystem::GetRecentEvents(int32 Count, std::vector<const FVertigyroReplayEvent*>& OutEvents) const
{
    OutEvents.clear();
    if (Count <= 0 || Clip.Events.empty())
    {
        return;
    }
    // While recording, now is the last frame taken, or 0 before the first one; otherwise it is the
    // frame under the playhead.
    const int32 CurrentFrame = State == EVertigyroReplayState::Recording ? std::max(0, RecordedFrameCount - 1)
                                                                         : Clip.FrameAtTime(PlayheadSeconds);
    for (auto Event = Clip.Events.rbegin(); Event != Clip.Events.rend(); ++Event)
    {
        if (static_cast<int32>(OutEvents.size()) >= Count)
        {
            break;
        }
        // Relies on the sound kinds being numbered next to each other. A new kind placed between
        // Sound and SoundPosition would be left out of the list as well.
        const bool bSound = Event->Kind >= static_cast<uint8>(EVertigyroReplayEventKind::Sound) &&
                            Event->Kind <= static_cast<uint8>(EVertigyroReplayEventKind::SoundPosition);
        // Later events are skipped rather than ending the loop, because going from the back meets
        // them first.
        if (!bSound && Event->Frame <= CurrentFrame)
        {
            OutEvents.push_back(&*Event);
        }
    }
}

// Prefers the helicopter the player controls. When the pawn is something else or missing, the
// first helicopter in the world stands in, and the result is null if there is none.
AVertigyroHelicopterPawn* UVertigyroReplaySubsystem::FindPlayerHelicopter() const
{
    const UWorld* const World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    if (const APlayerController* const Controller = World->GetFirstPlayerController())
    {
        if (AVertigyroHelicopterPawn* const Helicopter = Controller->GetPawn<AVertigyroHelicopterPawn>())
        {
            return Helicopter;
        }
    }
    TActorIterator<AVertigyroHelicopterPawn> Helicopter(World);
    return Helicopter ? *Helicopter : nullptr;
}

AVertigyroReplayFreeCamera* UVertigyroReplaySubsystem::GetFreeCamera() const
{
    return FreeCamera.Get();
}

// Section: panel and HUD ------------------------------------------------------------------------------

void UVertigyroReplaySubsystem::OpenPanel()
{
    if (bPanelOpen)
    {
        return;
    }
    bPanelOpen = true;
    StoreCityKeyWhenEmpty();
    // The live view is saved only when idle. Opening the panel in the middle of a review would
    // otherwise save the review's view as the one to return to.
    if (State == EVertigyroReplayState::Idle)
    {
        if (const AVertigyroHelicopterPawn* const Helicopter = FindPlayerHelicopter())
        {
            // A plain cast, so both camera enums must give the same numbers to the views they
            // share. ApplyCameraView and RestoreLiveView cast the other way.
            CameraView = static_cast<EVertigyroReplayCameraView>(Helicopter->CameraMode);
        }
        SavedCameraView = CameraView;
    }
    EnsureFreeCamera();
    NotifyChanged();
}

void UVertigyroReplaySubsystem::ClosePanel()
{
    if (!bPanelOpen)
    {
        return;
    }
    bPanelOpen = false;
    // During a recording or a review only the open flag drops. ExitReview reads that flag and does
    // this cleanup when the review ends.
    if (State == EVertigyroReplayState::Idle)
    {
        if (bHudHidden)
        {
            SetHudHidden(false);
        }
        CameraView = SavedCameraView;
        // The view goes back to the pawn before the free camera is destroyed, so the controller is
        // not left looking through a destroyed actor.
        RestoreLiveView();
        DestroyFreeCamera();
    }
    NotifyChanged();
}

// Returns without a notification when nothing changes, so it can be called repeatedly with the
// same value.
void UVertigyroReplaySubsystem::SetHudHidden(bool bHidden)
{
    if (bHidden == bHudHidden)
    {
        return;
    }
    bHudHidden = bHidden;
    if (AVertigyroHelicopterPawn* const Helicopter = FindPlayerHelicopter())
    {
        Helicopter->SetHudHidden(bHidden);
    }
    ApplyMissionOverlays();
    NotifyChanged();
}

void UVertigyroReplaySubsystem::ApplyMissionOverlays()
{
    const UWorld* const World = GetWorld();
    if (!World)
    {
        return;
    }
    TActorIterator<AVertigyroMissionSystemActor> Missions(World);
    if (Missions)
    {
        (*Missions)->SetOverlaysVisible(bHudHidden || State == EVertigyroReplayState::Reviewing);
    }
}

// Section: the take -----------------------------------------------------------------------------------

void UVertigyroReplaySubsystem::DiscardTake()
{
    // The running activity ends before the clip and the name table are reset: StopReview still
    // needs the table to give the parked actors their live samples back.
    if (State == EVertigyroReplayState::Recording)
    {
        ReleaseRecording();
    }
    else if (State == EVertigyroReplayState::Reviewing)
    {
        StopReview();
    }
    Clip.Reset();
    NameTable.Reset();
    ResetRecordingBookkeeping();
    MemoryEstimateBytes = 0;
    bBudgetHit = false;
    SamplingAccumulatorSeconds = 0.0f;
    RecordedFrameCount = 0;
    PlayheadSeconds = 0.0f;
    bPlaying = false;
    // StopReview has already set this on the review path; this line makes it hold for every path.
    State = EVertigyroReplayState::Idle;
    NotifyChanged();
}

// Section: cameras ------------------------------------------------------------------------------------

void UVertigyroReplaySubsystem::CycleCameraView()
{
    switch (CameraView)
    {
    case EVertigyroReplayCameraView::Chase:
        CameraView = EVertigyroReplayCameraView::Orbit;
        break;
    case EVertigyroReplayCameraView::Orbit:
        CameraView = EVertigyroReplayCameraView::Rescue;
        break;
    case EVertigyroReplayCameraView::Rescue:
        CameraView = EVertigyroReplayCameraView::Cockpit;
        break;
    case EVertigyroReplayCameraView::Cockpit:
        CameraView = EVertigyroReplayCameraView::Free;
        break;
    // Takes the free view back to the start of the round, and any unexpected value with it.
    default:
        CameraView = EVertigyroReplayCameraView::Chase;
        break;
    }
    ApplyCameraView();
    NotifyChanged();
}

// Points the player's view at whatever CameraView asks for. The blend time of zero makes each
// change a cut. Without a player controller nothing happens, but CameraView keeps its value for
// the next call.
void UVertigyroReplaySubsystem::ApplyCameraView()
{
    UWorld* const World = GetWorld();
    APlayerController* const Controller = World ? World->GetFirstPlayerController() : nullptr;
    if (!Controller)
    {
        return;
    }
    AVertigyroHelicopterPawn* const Helicopter = FindPlayerHelicopter();
    if (Helicopter)
    {
        Helicopter->UpdateCrosshairVisibility();
    }
    if (IsFreeCameraActive())
    {
        // Makes the camera again if it is gone; an existing one stays where it was.
        EnsureFreeCamera();
        Controller->SetViewTargetWithBlend(FreeCamera.Get(), 0.0f);
    }
    else if (Helicopter)
    {
        Helicopter->SetCameraMode(static_cast<EVertigyroCameraMode>(CameraView));
        Controller->SetViewTargetWithBlend(Helicopter, 0.0f);
    }
    else
    {
        // With no helicopter in the world the view rests on the player's own pawn.
        Controller->SetViewTargetWithBlend(Controller->GetPawn(), 0.0f);
    }
}

// Works from the saved view, not the current one, and must run before DestroyFreeCamera, as both
// callers do.
void UVertigyroReplaySubsystem::RestoreLiveView()
{
    UWorld* const World = GetWorld();
    APlayerController* const Controller = World ? World->GetFirstPlayerController() : nullptr;
    if (!Controller)
    {
        return;
    }
    AVertigyroHelicopterPawn* const Helicopter = FindPlayerHelicopter();
    // The free view is not a helicopter mode, so the cast is skipped and the helicopter keeps the
    // mode it has.
    if (Helicopter && SavedCameraView != EVertigyroReplayCameraView::Free)
    {
        Helicopter->SetCameraMode(static_cast<EVertigyroCameraMode>(SavedCameraView));
    }
    AActor* const Target = Controller->GetPawn() ? static_cast<AActor*>(Controller->GetPawn()) : Helicopter;
    Controller->SetViewTargetWithBlend(Target, 0.0f);
}

void UVertigyroReplaySubsystem::EnsureFreeCamera()
{
    UWorld* const World = GetWorld();
    // A living camera is kept, so repeated calls neither spawn a second one nor move the first.
    if (!World || FreeCamera.IsValid())
    {
        return;
    }
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AVertigyroReplayFreeCamera* const Camera =
        World->SpawnActor<AVertigyroReplayFreeCamera>(FVector::ZeroVector, FRotator::ZeroRotator, Parameters);
    if (!Camera)
    {
        return;
    }
    FreeCamera = Camera;
    // A new camera starts with the smoothing last chosen, which SetSmoothCamera remembers even
    // when no camera exists.
    Camera->SetSmooth(bSmoothCamera);
    if (const APlayerController* const Controller = World->GetFirstPlayerController())
    {
        FVector Location;
        FRotator Rotation;
        // Starts the camera at the player's present viewpoint, so switching to it does not make
        // the picture jump. Without a controller it stays at the origin.
        Controller->GetPlayerViewPoint(Location, Rotation);
        Camera->PlaceAt(Location, Rotation);
    }
}

void UVertigyroReplaySubsystem::SetSmoothCamera(bool bSmooth)
{
    bSmoothCamera = bSmooth;
    if (AVertigyroReplayFreeCamera* const Camera = FreeCamera.Get())
    {
        Camera->SetSmooth(bSmooth);
    }
    NotifyChanged();
}

// Reports the field of view the camera is heading for, or the default when there is no camera.
float UVertigyroReplaySubsystem::GetFreeCameraFov() const
{
    const AVertigyroReplayFreeCamera* const Camera = FreeCamera.Get();
    return Camera ? static_cast<float>(Camera->TargetFieldOfView)
                  : static_cast<float>(AVertigyroReplayFreeCamera::DefaultFieldOfViewDegrees);
}

void UVertigyroReplaySubsystem::DestroyFreeCamera()
{
    if (AVertigyroReplayFreeCamera* const Camera = FreeCamera.Get())
    {
        Camera->Destroy();
    }
    FreeCamera.Reset();
}

// Destroys only the agents that SpawnPuppets made. Helicopters and the player actor were borrowed
// from the parked list, so they are merely dropped from Puppets and given back by StopReview.
void UVertigyroReplaySubsystem::DestroyPuppets()
{
    for (const TWeakObjectPtr<AActor>& Puppet : SpawnedPuppets)
    {
        if (AActor* const Actor = Puppet.Get())
        {
            if (IVertigyroReplayRecordable* const Recordable = dynamic_cast<IVertigyroReplayRecordable*>(Actor))
            {
                // Puppet mode is ended while the actor still exists, before it is destroyed.
                Recordable->EndReplayPuppet();
            }
            Actor->Destroy();
        }
    }
    SpawnedPuppets.clear();
    Puppets.clear();
}

// Section: diagnostics --------------------------------------------------------------------------------

namespace
{
const char* StateName(EVertigyroReplayState State)
{
    switch (State)
    {
    case EVertigyroReplayState::Recording:
        return "Recording";
    case EVertigyroReplayState::Reviewing:
        return "Reviewing";
    default:
        return "Idle";
    }
}

std::string NameOrNone(const AActor* Actor)
{
    return Actor ? Actor->GetName() : std::string("<none>");
}
} // namespace

// Puts the whole state on one line. The temporary name strings live until the full return
// expression is done, so their character pointers hold throughout the Printf call.
std::string UVertigyroReplaySubsystem::DescribeState() const
{
    const UWorld* const World = GetWorld();
    const APlayerController* const Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Printf("state=%s panel=%d recorded=%.2fs clipFrames=%d tracks=%d events=%d playhead=%.2fs playing=%d "
                  "view=%d freeCamAlive=%d hudHidden=%d frozen=%d worldPaused=%d puppets=%d spawned=%d "
                  "suspended=%d pawn='%s' viewTarget='%s'",
                  StateName(State), bPanelOpen ? 1 : 0, GetRecordedDuration(), Clip.FrameCount,
                  static_cast<int32>(Clip.Tracks.size()), static_cast<int32>(Clip.Events.size()), PlayheadSeconds,
                  bPlaying ? 1 : 0, static_cast<int32>(CameraView), FreeCamera.IsValid() ? 1 : 0, bHudHidden ? 1 : 0,
                  bWorldFrozen ? 1 : 0, World && World->IsPaused() ? 1 : 0, static_cast<int32>(Puppets.size()),
                  static_cast<int32>(SpawnedPuppets.size()), static_cast<int32>(SuspendedActors.size()),
                  NameOrNone(Controller ? Controller->GetPawn() : nullptr).c_str(),
                  NameOrNone(Controller ? Controller->GetViewTarget() : nullptr).c_str());
}

void UVertigyroReplaySubsystem::DumpTracks(std::vector<std::string>& OutLines) const
{
    constexpr int32 MaxListedTracks = 12;
    OutLines.clear();
    OutLines.push_back(DescribeState());
    const int32 TrackCount = static_cast<int32>(Clip.Tracks.size());
    if (TrackCount == 0)
    {
        OutLines.push_back("NO TRACKS - the recorder captured no actors at all.");
        return;
    }
    // A clip without a valid interval is looked at from frame 0 instead of dividing by zero.
    const float Frame = Clip.FrameInterval > 0.0f ? PlayheadSeconds / Clip.FrameInterval : 0.0f;
    OutLines.push_back(Printf("%d tracks, %d events, playhead frame %.2f of %d, %d puppet slots", TrackCount,
                              static_cast<int32>(Clip.Events.size()), Frame, Clip.FrameCount,
                              static_cast<int32>(Puppets.size())));
    int32 Bound = 0;
    int32 Sampled = 0;
    for (int32 Index = 0; Index < TrackCount; ++Index)
    {
        const FVertigyroReplayTrack& Track = Clip.Tracks[Index];
        // Puppets is empty outside a review, so the index is tested against its size before it is
        // used.
        const AActor* const Puppet = Index < static_cast<int32>(Puppets.size()) ? Puppets[Index].Get() : nullptr;
        FVertigyroReplaySample Sample;
        const bool bSampled = Track.SampleAt(Frame, Sample);
        Bound += Puppet ? 1 : 0;
        Sampled += bSampled ? 1 : 0;
        // Only the first 12 tracks get a line, but the loop goes on, so the totals at the end
        // cover all of them.
        if (Index >= MaxListedTracks)
        {
            continue;
        }
        // Shown beside the sampled position so that the two can be compared. A track without a
        // puppet prints zeros here.
        const FVector Actual = Puppet ? Puppet->GetActorLocation() : FVector::ZeroVector;
        OutLines.push_back(Printf(
            "  [%3d] %-10s %-14s keys=%-4d frames=%d..%d puppet=%-28s hidden=%d clipPos=(%.0f,%.0f,%.0f) "
            "actualPos=(%.0f,%.0f,%.0f)%s",
            Index, GetReplayTrackKindName(Track.Kind), Track.Label.c_str(), static_cast<int32>(Track.Keys.size()),
            Track.FirstFrame, Track.LastFrame, Puppet ? Puppet->GetName().c_str() : "<NONE BOUND>",
            Puppet && Puppet->IsHidden() ? 1 : 0, Sample.Location[0], Sample.Location[1], Sample.Location[2], Actual.X,
            Actual.Y, Actual.Z, bSampled ? "" : "  <-- SAMPLE FAILED (playhead outside the track's life)"));
    }
    OutLines.push_back(Printf("%d/%d tracks have a puppet bound, %d/%d sample at the current playhead.", Bound,
                              TrackCount, Sampled, TrackCount));
}
