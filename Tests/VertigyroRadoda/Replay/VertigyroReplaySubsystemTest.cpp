/*
 * Checks the replay subsystem's state handling around recording and review: the panel, camera
 * views, HUD and mission overlays, the event list, the text dumps, and cleanup on discard and at
 * the world's end. Most tests write the state, clip or playhead fields directly instead of
 * recording, which isolates one rule at a time. The fixture counts change notifications, so calls
 * that alter nothing can be shown to stay silent. Tests that need a pawn call Fly first; the
 * others run with a bare player controller.
 */
#include "Replay/VertigyroReplaySubsystem.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Replay/ReplayTakes.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Replay/Hooks/VertigyroReplayFrameTime.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "Replay/VertigyroReplayFreeCamera.h"
#include "World/GameFramework/PlayerController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class VertigyroReplaySubsystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Replay = UVertigyroReplaySubsystem::Get(World.World);
        ASSERT_NE(Replay, nullptr);
        Replay->OnChanged.AddLambda([this] { ++Changes; });
    }

    void Fly()
    {
        Helicopter = World->SpawnActor<AVertigyroHelicopterPawn>();
        Player->Possess(Helicopter);
    }

    // Builds a track with one key at its first frame, though its life runs on to Last. Any sample
    // within that life therefore gives the same X.
    FVertigyroReplayTrack MakeTrack(int32 First, int32 Last, float X)
    {
        FVertigyroReplayTrack Track;
        Track.Kind = 1;
        Track.Label = "walker";
        Track.FirstFrame = First;
        Track.LastFrame = Last;
        FVertigyroReplayKey Key;
        Key.Frame = First;
        Key.Sample.Location[0] = X;
        Track.Keys.push_back(Key);
        return Track;
    }

    FTestWorld World;
    // Spawned by a member initializer that uses World, so it has to be declared after World.
    APlayerController* Player = World->SpawnActor<APlayerController>();
    AVertigyroHelicopterPawn* Helicopter = nullptr;
    UVertigyroReplaySubsystem* Replay = nullptr;
    int32 Changes = 0;
};
} // namespace

TEST_F(VertigyroReplaySubsystemTest, AnIdlePanelTakesTheHelicoptersViewAndClosingGivesItBack)
{
    Fly();
    // Rescue is set before opening so that the panel has a distinct view to adopt and to give back
    // on closing.
    Helicopter->SetCameraMode(EVertigyroCameraMode::Rescue);
    Player->SetViewTargetWithBlend(Helicopter);
    EXPECT_FALSE(Replay->IsTickable());

    Replay->OpenPanel();
    EXPECT_TRUE(Replay->IsTickable());
    EXPECT_EQ(Replay->GetCameraView(), EVertigyroReplayCameraView::Rescue);
    ASSERT_NE(Replay->GetFreeCamera(), nullptr);
    EXPECT_EQ(Player->GetViewTarget(), Helicopter) << "opening leaves the view alone";
    EXPECT_EQ(Changes, 1);
    // Opening an open panel is a no-op and sends no second notification.
    Replay->OpenPanel();
    EXPECT_EQ(Changes, 1);

    // The first steps go from Rescue to Cockpit, Free and Chase. Helicopter views change the
    // pawn's camera mode, while Free moves the view target to the free camera.
    Replay->CycleCameraView();
    EXPECT_EQ(Helicopter->CameraMode, EVertigyroCameraMode::Cockpit);
    EXPECT_EQ(Player->GetViewTarget(), Helicopter);
    Replay->CycleCameraView();
    EXPECT_EQ(Replay->GetCameraView(), EVertigyroReplayCameraView::Free);
    EXPECT_TRUE(Replay->IsFreeCameraActive());
    EXPECT_EQ(Player->GetViewTarget(), Replay->GetFreeCamera());
    Replay->CycleCameraView();
    EXPECT_EQ(Replay->GetCameraView(), EVertigyroReplayCameraView::Chase);
    // Further steps move the view on; closing must return to Rescue whatever view they end on.
    Replay->CycleCameraView();
    Replay->CycleCameraView();
    Replay->CycleCameraView();
    Replay->CycleCameraView();

    Replay->SetHudHidden(true);
    EXPECT_TRUE(Helicopter->IsHudHidden());
    // Held here because the subsystem drops its own pointer on closing, and the camera's
    // destruction is checked after that.
    AVertigyroReplayFreeCamera* const Camera = Replay->GetFreeCamera();
    Replay->ClosePanel();
    EXPECT_FALSE(Replay->IsPanelOpen());
    EXPECT_FALSE(Replay->IsHudHidden());
    EXPECT_FALSE(Helicopter->IsHudHidden());
    EXPECT_EQ(Replay->GetCameraView(), EVertigyroReplayCameraView::Rescue);
    EXPECT_EQ(Helicopter->CameraMode, EVertigyroCameraMode::Rescue);
    EXPECT_EQ(Player->GetViewTarget(), Helicopter);
    EXPECT_EQ(Replay->GetFreeCamera(), nullptr);
    EXPECT_TRUE(Camera == nullptr || Camera->IsActorBeingDestroyed());
    EXPECT_FALSE(Replay->IsTickable());
}

// Outside Idle, closing must not tear anything down: the recording goes on, so the subsystem keeps
// ticking and keeps its free camera.
TEST_F(VertigyroReplaySubsystemTest, ClosingWhileRecordingOnlyHidesThePanel)
{
    Fly();
    Replay->OpenPanel();
    Replay->State = EVertigyroReplayState::Recording;
    Replay->ClosePanel();
    EXPECT_EQ(Replay->GetState(), EVertigyroReplayState::Recording);
    EXPECT_NE(Replay->GetFreeCamera(), nullptr);
    EXPECT_TRUE(Replay->IsTickable());
    EXPECT_FALSE(Replay->CanStartRecording());
}

TEST_F(VertigyroReplaySubsystemTest, TheFreeCameraStartsAtThePlayersViewLevel)
{
    // With no camera spawned yet, the field of view falls back to 90 degrees.
    EXPECT_FLOAT_EQ(Replay->GetFreeCameraFov(), 90.0f);
    Player->SetControlRotation(FRotator(10.0, 30.0, 45.0));
    // Set before the camera exists, so the subsystem has to remember the choice and apply it when
    // it spawns one.
    Replay->SetSmoothCamera(true);
    Replay->EnsureFreeCamera();
    AVertigyroReplayFreeCamera* const Camera = Replay->GetFreeCamera();
    ASSERT_NE(Camera, nullptr);
    EXPECT_TRUE(Camera->IsSmooth());
    FVector Location;
    FRotator Rotation;
    Player->GetPlayerViewPoint(Location, Rotation);
    EXPECT_EQ(Camera->GetActorLocation(), Location);
    EXPECT_DOUBLE_EQ(Camera->GetActorRotation().Yaw, Rotation.Yaw);
    // The control rotation has a roll of 45, which the camera drops so that it starts level;
    // location and yaw are kept.
    EXPECT_DOUBLE_EQ(Camera->GetActorRotation().Roll, 0.0);
    Replay->EnsureFreeCamera();
    EXPECT_EQ(Replay->GetFreeCamera(), Camera);
    // The reported value follows the target, without any tick to move the lens there.
    Camera->TargetFieldOfView = 40.0;
    EXPECT_FLOAT_EQ(Replay->GetFreeCameraFov(), 40.0f);
    Replay->SetSmoothCamera(false);
    EXPECT_FALSE(Camera->IsSmooth());
}

TEST_F(VertigyroReplaySubsystemTest, MissionOverlaysHideWithTheHudAndDuringReview)
{
    AVertigyroMissionSystemActor* const Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
    ASSERT_NE(Missions, nullptr);
    Replay->SetHudHidden(true);
    EXPECT_TRUE(Missions->AreOverlaysHidden());
    EXPECT_EQ(Changes, 1);
    Replay->SetHudHidden(true);
    EXPECT_EQ(Changes, 1);
    Replay->SetHudHidden(false);
    EXPECT_FALSE(Missions->AreOverlaysHidden());
    // The HUD is shown again by now, so hidden overlays here come from the review state alone.
    // Writing State directly runs no transition, which is why the overlays are applied by hand.
    Replay->State = EVertigyroReplayState::Reviewing;
    Replay->ApplyMissionOverlays();
    EXPECT_TRUE(Missions->AreOverlaysHidden());
}

TEST_F(VertigyroReplaySubsystemTest, RecentEventsAreTheNewestNonSoundsUpToTheCurrentFrame)
{
    FVertigyroReplayClip& Clip = Replay->Clip;
    Clip.FrameCount = 200;
    // Frames divisible by 15 become sounds: 60 gets kind 6, 75 gets kind 7 and 90 gets kind 5.
    for (int32 Frame = 60; Frame <= 150; Frame += 5)
    {
        FVertigyroReplayEvent& Event = Clip.Events.emplace_back();
        Event.Frame = Frame;
        // Every third event is a sound of one of the three kinds.
        Event.Kind = Frame % 15 == 0 ? static_cast<uint8>(5 + (Frame / 15) % 3) : static_cast<uint8>(Frame % 5);
    }
    // The leftover null entry shows that the list is emptied even when no events are asked for.
    std::vector<const FVertigyroReplayEvent*> Events = {nullptr};
    Replay->GetRecentEvents(0, Events);
    EXPECT_TRUE(Events.empty());

    Replay->State = EVertigyroReplayState::Reviewing;
    // In review the current frame comes from the playhead, here 100, and an event on that very
    // frame counts. Going back from there, 90 and 75 are skipped as sounds, which gives 100, 95,
    // 85, 80, 70.
    Replay->PlayheadSeconds = 100.0f * Clip.FrameInterval;
    Replay->GetRecentEvents(5, Events);
    std::vector<int32> Frames;
    for (const FVertigyroReplayEvent* Event : Events)
    {
        Frames.push_back(Event->Frame);
    }
    EXPECT_EQ(Frames, (std::vector<int32>{100, 95, 85, 80, 70}));

    Replay->State = EVertigyroReplayState::Recording;
    // While recording, the current frame is the last one recorded: 66 frames end at frame 65.
    // Frame 60 is a sound, so only 65 is left.
    Replay->RecordedFrameCount = 66;
    Replay->GetRecentEvents(5, Events);
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0]->Frame, 65);
}

TEST_F(VertigyroReplaySubsystemTest, DiscardingARecordingReleasesTheHooksAndEmptiesTheTake)
{
    Replay->Clip = MakeSmallReplayTake();
    Replay->State = EVertigyroReplayState::Recording;
    Replay->RecordedFrameCount = 12;
    Replay->bBudgetHit = true;
    Replay->MemoryEstimateBytes = 1000;
    Replay->CameraView = EVertigyroReplayCameraView::Orbit;
    // Both flags are global and are raised here as a running recording would have them; the
    // discard has to lower them.
    GVertigyroReplayRecording = true;
    GVertigyroReplayRecordOpcodes = true;
    // Twelve frames span eleven intervals.
    EXPECT_FLOAT_EQ(Replay->GetRecordedDuration(), 11.0f * Replay->Clip.FrameInterval);

    Replay->DiscardTake();
    EXPECT_FALSE(GVertigyroReplayRecording);
    EXPECT_FALSE(GVertigyroReplayRecordOpcodes);
    EXPECT_EQ(Replay->GetState(), EVertigyroReplayState::Idle);
    EXPECT_EQ(Replay->GetClip().FrameCount, 0);
    EXPECT_TRUE(Replay->GetClip().Tracks.empty());
    EXPECT_FALSE(Replay->HasHitMemoryBudget());
    EXPECT_FALSE(Replay->HasReviewableTake());
    EXPECT_EQ(Replay->MemoryEstimateBytes, 0);
    EXPECT_EQ(Replay->GetRecordedDuration(), 0.0f);
    EXPECT_EQ(Replay->GetCameraView(), EVertigyroReplayCameraView::Orbit) << "the camera stays";
    EXPECT_EQ(Changes, 1);
}

TEST_F(VertigyroReplaySubsystemTest, DescribeStateIsOneLineOfEveryField)
{
    Fly();
    Player->SetViewTargetWithBlend(Helicopter);
    Replay->Clip = MakeSmallReplayTake();
    // Recorded length comes from this count and not from the clip: 41 frames make 40 intervals, or
    // 2.00 s, while the clip itself has 12 frames.
    Replay->RecordedFrameCount = 41;
    Replay->State = EVertigyroReplayState::Reviewing;
    Replay->PlayheadSeconds = 1.234f;
    Replay->bPanelOpen = true;
    Replay->CameraView = EVertigyroReplayCameraView::Cockpit;
    const std::string Name = Helicopter->GetName();
    EXPECT_EQ(Replay->DescribeState(),
              "state=Reviewing panel=1 recorded=2.00s clipFrames=12 tracks=2 events=" +
                  std::to_string(Replay->Clip.Events.size()) +
                  " playhead=1.23s playing=0 view=3 freeCamAlive=0 hudHidden=0 frozen=0 worldPaused=0 puppets=0 "
                  "spawned=0 suspended=0 pawn='" +
                  Name + "' viewTarget='" + Name + "'");

    // Without a pawn the line must still be complete, with a placeholder for the name. The panel
    // stays open, as nothing here closes it.
    Player->UnPossess();
    Replay->Clip.Reset();
    Replay->RecordedFrameCount = 0;
    Replay->State = EVertigyroReplayState::Idle;
    const std::string Line = Replay->DescribeState();
    EXPECT_NE(Line.find("state=Idle panel=1 recorded=0.00s clipFrames=0 tracks=0 events=0"), std::string::npos);
    EXPECT_NE(Line.find("pawn='<none>'"), std::string::npos) << Line;
}

TEST_F(VertigyroReplaySubsystemTest, DumpTracksListsTwelveRowsAndCountsThemAll)
{
    std::vector<std::string> Lines;
    Replay->DumpTracks(Lines);
    // With no tracks the dump is the state line plus one message.
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Lines[1], "NO TRACKS - the recorder captured no actors at all.");

    Replay->Clip.FrameCount = 100;
    for (int32 Index = 0; Index < 13; ++Index)
    {
        // Tracks 0 to 9 live through frame 20, the rest end at frame 5.
        Replay->Clip.Tracks.push_back(MakeTrack(0, Index < 10 ? 40 : 5, 100.0f * static_cast<float>(Index)));
    }
    // One second is frame 20, so the ten tracks that live to 40 can be sampled and the three that
    // end at 5 cannot.
    Replay->PlayheadSeconds = 1.0f;
    Replay->DumpTracks(Lines);
    // The state line, a summary, twelve rows and a total make 15. The two lines of the first dump
    // are gone, so the list is refilled, not appended to.
    ASSERT_EQ(Lines.size(), 15u);
    EXPECT_EQ(Lines[0], Replay->DescribeState());
    EXPECT_EQ(Lines[1], "13 tracks, 0 events, playhead frame 20.00 of 100, 0 puppet slots");
    // Rows start at index 2, so this is track 1, whose key lies at X 100. The kind name is padded
    // to ten characters and a space; with no puppet bound, the actual position prints as zero.
    EXPECT_EQ(Lines[3], "  [  1] " + std::string(GetReplayTrackKindName(1)) +
                            std::string(10 - std::string(GetReplayTrackKindName(1)).size() + 1, ' ') +
                            "walker         keys=1    frames=0..40 puppet=<NONE BOUND>                 hidden=0 "
                            "clipPos=(100,0,0) actualPos=(0,0,0)");
    EXPECT_NE(Lines[13].find("[ 11]"), std::string::npos);
    EXPECT_NE(Lines[13].find("  <-- SAMPLE FAILED (playhead outside the track's life)"), std::string::npos);
    // The totals include track 12, which has no row of its own.
    EXPECT_EQ(Lines[14], "0/13 tracks have a puppet bound, 10/13 sample at the current playhead.");
}

TEST_F(VertigyroReplaySubsystemTest, TheWorldsEndUnfreezesItAndReleasesTheRecording)
{
    Replay->State = EVertigyroReplayState::Recording;
    GVertigyroReplayRecording = true;
    SetReplayReviewRealTime(true);
    Replay->bWorldFrozen = true;
    // The state of a frozen world is laid down by hand: the dilation to return to is 0.5, while
    // the world runs at 0.0001.
    Replay->SavedTimeDilation = 0.5f;
    World->SetTimeDilation(0.0001f);
    Replay->EnsureFreeCamera();
    AVertigyroReplayFreeCamera* const Camera = Replay->GetFreeCamera();
    ASSERT_NE(Camera, nullptr);
    // Parks the player controller as a suspended actor, to see what the shutdown does with the
    // list.
    Replay->SuspendedActors.emplace_back().Actor = Player;
    Player->SetActorHiddenInGame(true);

    Replay->Deinitialize();
    EXPECT_FALSE(GVertigyroReplayRecording);
    EXPECT_FALSE(IsReplayReviewRealTime());
    EXPECT_FALSE(Replay->bWorldFrozen);
    EXPECT_FLOAT_EQ(World->GetTimeDilation(), 0.5f);
    EXPECT_EQ(Replay->GetFreeCamera(), nullptr);
    EXPECT_TRUE(Camera->IsActorBeingDestroyed());
    EXPECT_TRUE(Replay->SuspendedActors.empty());
    EXPECT_TRUE(Player->IsHidden()) << "parked actors are not restored as the world goes";
}
