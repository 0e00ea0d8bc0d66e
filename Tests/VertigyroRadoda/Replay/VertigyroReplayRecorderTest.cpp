/*
 * Drives the replay recorder in a test world and inspects the clip it builds. Starting a take
 * captures frame 0 and switches on global hooks; events, sounds and effect spawns reported through
 * them are stamped with the latest frame, while each capture samples the recordable actors and the
 * playing sounds. Frames come either from Tick, which splits time into intervals, or from
 * CaptureFrame, which tests call to add exactly one. Ending a take closes its tracks and releases
 * the hooks. Because the hooks are shared by every world, each test has to leave them off.
 */
#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Serialization/MemoryReader.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Replay/FakeReplayRecordable.h"
#include "Fixtures/Scopes/ScopedConsoleValue.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "Replay/Hooks/VertigyroReplayNameTable.h"
#include "Replay/Hooks/VertigyroReplayRecordable.h"
#include "Replay/VertigyroReplayClipFile.h"
#include "Replay/VertigyroReplayConsoleVariables.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "VertigyroRadoda/Audio/AudioTestInstall.h"
#include "World/Components/SceneComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Reduces a track to its key frames, so a test can compare the whole list at once and a failure
// prints it.
std::vector<int32> KeyFrames(const FVertigyroReplayTrack& Track)
{
    std::vector<int32> Frames;
    for (const FVertigyroReplayKey& Key : Track.Keys)
    {
        Frames.push_back(Key.Frame);
    }
    return Frames;
}

// Searches by first frame as well as label and gives null when nothing matches. The result points
// into the clip's track array, so it holds only until that array changes.
const FVertigyroReplayTrack* FindTrack(const FVertigyroReplayClip& Clip, const std::string& Label, int32 First)
{
    for (const FVertigyroReplayTrack& Track : Clip.Tracks)
    {
        if (Track.Label == Label && Track.FirstFrame == First)
        {
            return &Track;
        }
    }
    return nullptr;
}

// Sets up a world with its replay subsystem and counts the change notifications, which tests reset
// to 0 just before the action they measure.
class VertigyroReplayRecorderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Replay = UVertigyroReplaySubsystem::Get(World.World);
        ASSERT_NE(Replay, nullptr);
        Replay->OnChanged.AddLambda([this] { ++Changes; });
    }
    // A test may finish in the middle of a take, so the take is dropped here before the world
    // goes.
    void TearDown() override { Replay->DiscardTake(); }

    AFakeReplayRecordable* Spawn(const std::string& Label)
    {
        AFakeReplayRecordable* const Actor = World->SpawnActor<AFakeReplayRecordable>();
        Actor->Label = Label;
        return Actor;
    }

    // Opens the panel first, since recording is refused without it. Frame 0 is captured inside, so
    // actors have to be spawned before this call to get a key there. A failed ASSERT returns from
    // this helper alone; the calling test runs on.
    void Start()
    {
        Replay->OpenPanel();
        Replay->StartRecording();
        ASSERT_EQ(Replay->GetState(), EVertigyroReplayState::Recording);
    }

    // The install must be in place before the world, whose audio finds its sounds on starting.
    struct FSirenInstall : FAudioTestInstall
    {
        FSirenInstall() { WriteSound("COPLOOP.WAV", 22050); }
    };
    FSirenInstall Install;
    FTestWorld World;
    UVertigyroReplaySubsystem* Replay = nullptr;
    int32 Changes = 0;
};
} // namespace

TEST_F(VertigyroReplayRecorderTest, RecordingStartsOnlyFromAnOpenIdlePanelAndOutlivesClosingIt)
{
    Spawn("car");
    // The panel is still closed, so neither the state nor the global flag may change.
    Replay->StartRecording();
    EXPECT_EQ(Replay->GetState(), EVertigyroReplayState::Idle);
    EXPECT_FALSE(GVertigyroReplayRecording);

    Replay->OpenPanel();
    Changes = 0;
    Replay->StartRecording();
    EXPECT_EQ(Replay->GetState(), EVertigyroReplayState::Recording);
    EXPECT_TRUE(GVertigyroReplayRecording);
    EXPECT_EQ(Replay->RecordedFrameCount, 1) << "frame 0 at once";
    ASSERT_EQ(Replay->GetClip().Tracks.size(), 1u);
    EXPECT_FLOAT_EQ(Replay->GetClip().FrameInterval, 0.05f);
    EXPECT_EQ(Replay->GetClip().CityKey, Replay->CityKey);
    EXPECT_GT(Replay->GetClip().RecordedAt.GetTicks(), 0);
    EXPECT_GE(Changes, 1);

    Replay->ClosePanel();
    // One interval of 0.05 s gives exactly one more frame, even with the panel closed.
    Replay->Tick(0.05f);
    EXPECT_EQ(Replay->GetState(), EVertigyroReplayState::Recording);
    EXPECT_EQ(Replay->RecordedFrameCount, 2);
    Replay->StartRecording();
    EXPECT_EQ(Replay->RecordedFrameCount, 2) << "a running take is not restarted";
}

// Two hundred frames: a parked car, one that drives off after a pause, one destroyed, one spawned
// late, one whose pose turns to NaN for a while and one that never has a finite pose.
TEST_F(VertigyroReplayRecorderTest, KeysAreKeptOnlyForChangesWithHoldsAndClosingKeys)
{
    // Spawn order matters: the checks below expect track ids from 1 and name table entries in this
    // order.
    Spawn("parked");
    AFakeReplayRecordable* const Mover = Spawn("mover");
    AFakeReplayRecordable* const Doomed = Spawn("doomed");
    AFakeReplayRecordable* const Broken = Spawn("broken");
    AFakeReplayRecordable* const Glitchy = Spawn("glitchy");
    Broken->Pose.Rotation[1] = std::numeric_limits<float>::quiet_NaN();
    AFakeReplayRecordable* Late = nullptr;
    Start();
    // Start has already captured frame 0, so the loop adds frames 1 to 199, for 200 in all.
    for (int32 Frame = 1; Frame < 200; ++Frame)
    {
        if (Frame >= 10)
        {
            Mover->MoveTo(10.0f * static_cast<float>(Frame));
        }
        if (Frame == 50)
        {
            // Destroyed before this turn's capture, so frame 49 is the last one that saw it.
            Doomed->Destroy();
        }
        if (Frame == 60)
        {
            Late = Spawn("late");
        }
        if (Frame >= 100 && Frame < 120)
        {
            // Odd frames get infinity and even ones NaN, and the flags change along with them. A
            // sample with any such value is skipped whole, so the changing flags must not produce
            // keys either.
            Glitchy->Pose.Location[2] = Frame % 2 ? std::numeric_limits<float>::infinity() : NAN;
            Glitchy->Pose.Flags = static_cast<uint8>(Frame % 2);
        }
        if (Frame == 120)
        {
            // The pose is finite again but at a new height, which calls for a key at 120 and a
            // hold with the old pose at 119.
            Glitchy->Pose.Location[2] = 300.0f;
            Glitchy->Pose.Flags = 0;
        }
        if (Frame % 7 == 0)
        {
            // The text is too long for a small-string buffer, so the running memory estimate has
            // to include string storage too.
            RecordReplayEvent(1, "a decision long enough to need its own buffer", Mover, 0);
        }
        if (Frame == 30)
        {
            Replay->AddMark("a mark while recording");
        }
        Replay->CaptureFrame();
        // The recorder sums its estimate as the take grows; it must match the whole count.
        if (Replay->MemoryEstimateBytes != Replay->GetClip().EstimateMemoryBytes())
        {
            ADD_FAILURE() << "the estimate is off at frame " << Frame;
            break;
        }
    }
    ASSERT_NE(Late, nullptr);
    // Ending the take writes the closing keys at frame 199 and removes tracks that have no keys.
    Replay->EndTake(false);

    const FVertigyroReplayClip& Clip = Replay->GetClip();
    EXPECT_EQ(Clip.FrameCount, 200);
    ASSERT_EQ(Clip.Tracks.size(), 5u) << "the broken actor's keyless track is gone";

    const FVertigyroReplayTrack* const ParkedTrack = FindTrack(Clip, "parked", 0);
    ASSERT_NE(ParkedTrack, nullptr);
    // An unchanged pose needs two keys: the first frame and the closing one.
    EXPECT_EQ(KeyFrames(*ParkedTrack), (std::vector<int32>{0, 199}));
    EXPECT_EQ(ParkedTrack->LastFrame, 199);
    EXPECT_EQ(ParkedTrack->Kind, static_cast<uint8>(EVertigyroReplayTrackKind::Vehicle));
    EXPECT_EQ(ParkedTrack->RoleId, 7);
    EXPECT_EQ(ParkedTrack->Description.MeshTableName, "CAR1");
    EXPECT_EQ(ParkedTrack->Id, 1);

    const FVertigyroReplayTrack* const MoverTrack = FindTrack(Clip, "mover", 0);
    ASSERT_NE(MoverTrack, nullptr);
    ASSERT_GE(MoverTrack->Keys.size(), 3u);
    EXPECT_EQ(MoverTrack->Keys[0].Frame, 0);
    EXPECT_EQ(MoverTrack->Keys[1].Frame, 9);
    EXPECT_EQ(MoverTrack->Keys[1].Sample.Location[0], 0.0f) << "the hold keeps the old pose";
    EXPECT_EQ(MoverTrack->Keys[2].Frame, 10);
    EXPECT_EQ(MoverTrack->Keys.back().Frame, 199);
    // Keys at 0 and 9, then one for each of the 190 frames from 10 to 199, make 192.
    EXPECT_EQ(MoverTrack->Keys.size(), 192u);

    const FVertigyroReplayTrack* const DoomedTrack = FindTrack(Clip, "doomed", 0);
    ASSERT_NE(DoomedTrack, nullptr);
    EXPECT_EQ(DoomedTrack->LastFrame, 49);
    // The single key stands for all frames up to LastFrame; the closing key goes to tracks still
    // open when the take ends.
    EXPECT_EQ(KeyFrames(*DoomedTrack), (std::vector<int32>{0}));

    const FVertigyroReplayTrack* const LateTrack = FindTrack(Clip, "late", 60);
    ASSERT_NE(LateTrack, nullptr);
    EXPECT_EQ(KeyFrames(*LateTrack), (std::vector<int32>{60, 199}));
    EXPECT_EQ(LateTrack->Id, 6) << "ids are never renumbered";

    const FVertigyroReplayTrack* const GlitchyTrack = FindTrack(Clip, "glitchy", 0);
    ASSERT_NE(GlitchyTrack, nullptr);
    EXPECT_EQ(KeyFrames(*GlitchyTrack), (std::vector<int32>{0, 119, 120, 199}));
    for (const FVertigyroReplayKey& Key : GlitchyTrack->Keys)
    {
        EXPECT_TRUE(std::isfinite(Key.Sample.Location[2])) << Key.Frame;
    }
    // Names stay in the order of first use. The broken actor keeps its entry although its track
    // was removed, as removing it would shift the entries after it.
    EXPECT_EQ(Clip.NameTable, (std::vector<std::string>{"parked", "mover", "doomed", "broken", "glitchy", "late"}));
    // The bookkeeping used while capturing must be empty once the take has ended.
    EXPECT_TRUE(Replay->ActorSlots.empty());
    EXPECT_TRUE(Replay->OpenTracks.empty());
    EXPECT_TRUE(Replay->TrackCursors.empty());

    // The poses that were not finite must not stop the take being read back.
    std::vector<uint8> Bytes;
    std::string Error;
    ASSERT_TRUE(WriteReplayClipToMemory(Replay->Clip, Bytes, Error)) << Error;
    FMemoryReader Reader(Bytes);
    FVertigyroReplayClip ReadBack;
    EXPECT_TRUE(SerializeReplayClip(ReadBack, Reader, Error)) << Error;
    EXPECT_EQ(ReadBack.Tracks.size(), 5u);
}

// An actor that takes over the object slot of one destroyed since the last frame is a new actor.
TEST_F(VertigyroReplayRecorderTest, AnActorInADestroyedActorsSlotStartsItsOwnTrack)
{
    AFakeReplayRecordable* const First = Spawn("first");
    Start();
    // The index is read before Destroy, while the actor is certainly still valid.
    const int32 FreedSlot = First->GetUniqueIndex();
    First->Destroy();
    AFakeReplayRecordable* Second = nullptr;
    // Freed slots are handed out last first, the actor's and its root's in turn.
    for (int32 Attempt = 0; Attempt < 8 && !Second; ++Attempt)
    {
        AFakeReplayRecordable* const Candidate = Spawn("second");
        if (Candidate->GetUniqueIndex() == FreedSlot)
        {
            Second = Candidate;
        }
        else
        {
            Candidate->Destroy();
        }
    }
    ASSERT_NE(Second, nullptr) << "no actor came to the freed slot";
    // The distinct position shows below that this pose went to the second track and not to the
    // first.
    Second->MoveTo(50.0f);
    Replay->CaptureFrame();
    // Reported after the capture, when the second actor already has its track, so the event must
    // carry that track's id and not the one formerly tied to the slot.
    RecordReplayEvent(3, std::string("from the second"), Second, -1);
    Replay->EndTake(false);

    const FVertigyroReplayClip& Clip = Replay->GetClip();
    const FVertigyroReplayTrack* const FirstTrack = FindTrack(Clip, "first", 0);
    const FVertigyroReplayTrack* const SecondTrack = FindTrack(Clip, "second", 1);
    ASSERT_NE(FirstTrack, nullptr);
    ASSERT_NE(SecondTrack, nullptr);
    EXPECT_EQ(FirstTrack->LastFrame, 0);
    EXPECT_EQ(KeyFrames(*FirstTrack), (std::vector<int32>{0}));
    EXPECT_EQ(SecondTrack->Keys[0].Sample.Location[0], 50.0f);
    ASSERT_EQ(Clip.Events.size(), 1u);
    EXPECT_EQ(Clip.Events[0].SourceTrackId, SecondTrack->Id);
}

TEST_F(VertigyroReplayRecorderTest, EventsKeepTheirSourceAndAtMostNinetySixNonSoundsAFrame)
{
    AFakeReplayRecordable* const Walker = Spawn("walker");
    Walker->SetActorLocation(FVector(100.0, 200.0, 300.0));
    Start();
    // Spawned after the capture: a source without a track yet.
    AFakeReplayRecordable* const Newcomer = Spawn("newcomer");
    Newcomer->SetActorLocation(FVector(1.0, 2.0, 3.0));

    // Decisions, kind 1, with empty or absent text are dropped and take no place in the frame.
    RecordReplayEvent(1, std::string(), Walker, 3);
    RecordReplayEvent(1, std::nullopt, Walker, 3);
    {
        // The scope names the source for calls that pass none, so the null below resolves to the
        // walker.
        const FScopedReplayEventSource Source(Walker);
        RecordReplayEvent(1, std::string("decide"), nullptr, 3);
    }
    RecordReplayEvent(3, std::string("mission"), Newcomer, -1);
    RecordReplaySound(5, 12, 1, FVector(9.0, 8.0, 7.0), true);
    RecordReplayEvent(3, std::string("far"), nullptr, -1);
    // Four events are already in the frame, the sound among them. Decisions 0 to 91 bring it to
    // 96, and 92 to 95 are turned away.
    for (int32 Index = 0; Index < 96; ++Index)
    {
        RecordReplayEvent(1, "decision " + std::to_string(Index), nullptr, 0);
    }
    // The frame is full by now, yet both sounds are added, which makes 96 + 2 = 98.
    RecordReplaySound(6, 12, 0, FVector::ZeroVector, false);
    RecordReplaySound(5, 13, 0, FVector(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0), true);

    // A reference and not a copy, so the event added after the next capture shows up in it as
    // well.
    const std::vector<FVertigyroReplayEvent>& Events = Replay->GetClip().Events;
    ASSERT_EQ(Events.size(), 98u) << "empty decisions go, and the last decisions past 96 in the frame";
    EXPECT_EQ(Events[0].Text, "decide");
    EXPECT_EQ(Events[0].Value, 3);
    EXPECT_EQ(Events[0].SourceTrackId, 1);
    EXPECT_EQ(Events[0].Position[2], 300.0f);
    EXPECT_EQ(Events[1].SourceTrackId, 0) << "no track for a newcomer";
    EXPECT_EQ(Events[1].Position[0], 1.0f);
    EXPECT_EQ(Events[2].Kind, 5);
    EXPECT_EQ(Events[2].SoundId, 12);
    EXPECT_EQ(Events[2].SoundFlags, 1);
    EXPECT_EQ(Events[2].Position[1], 8.0f);
    EXPECT_EQ(Events[3].Text, "far");
    EXPECT_EQ(Events[3].Position[0], 0.0f);
    EXPECT_EQ(Events[95].Text, "decision 91") << "the ninety-six events of the frame fill up here";
    EXPECT_EQ(Events[96].Kind, 6) << "sounds pass the cap";
    EXPECT_EQ(Events[97].SoundId, 13);
    EXPECT_EQ(Events[97].Position[0], 0.0f) << "a position that is not finite is not kept";

    // A new frame starts the count again, so a decision is accepted once more.
    Replay->CaptureFrame();
    RecordReplayEvent(1, std::string("next frame"), nullptr, 0);
    EXPECT_EQ(Events.back().Text, "next frame");
    EXPECT_EQ(Events.back().Frame, 1);
}

TEST_F(VertigyroReplayRecorderTest, OpcodesAreAskedForOncePerTake)
{
    {
        const FScopedConsoleValue Opcodes("Vertigyro.Replay.RecordOpcodes", "1");
        Start();
        EXPECT_TRUE(GVertigyroReplayRecordOpcodes);
        // The variable is read when the take starts, so changing it now must not affect the flag
        // before the take ends.
        Opcodes.Variable->Set("0");
        Replay->Tick(0.2f);
        EXPECT_TRUE(GVertigyroReplayRecordOpcodes);
        Replay->EndTake(false);
        EXPECT_FALSE(GVertigyroReplayRecordOpcodes);
        EXPECT_FALSE(GVertigyroReplayRecording);
    }
    // The new take reads the variable afresh and finds it 0. The panel is still open, so recording
    // can start directly.
    Replay->StartRecording();
    EXPECT_TRUE(GVertigyroReplayRecording);
    EXPECT_FALSE(GVertigyroReplayRecordOpcodes);
}

TEST_F(VertigyroReplayRecorderTest, ABudgetOfNoMegabytesIsOneAndEndsTheTake)
{
    // A budget of 0 is raised to one megabyte, 1,048,576 bytes.
    const FScopedConsoleValue Budget("Vertigyro.Replay.MemoryBudgetMB", "0");
    Spawn("car");
    Start();
    // Sound events pass every cap, so they fill the take quickly.
    for (int32 Index = 0; Index < 20000; ++Index)
    {
        RecordReplaySound(6, Index % 100, 0, FVector::ZeroVector, false);
    }
    EXPECT_EQ(Replay->GetState(), EVertigyroReplayState::Recording) << "the estimate is taken per frame";
    Changes = 0;
    // Half a second would be ten frames. The first capture finds the take over budget and ends it,
    // so the remaining nine must not follow.
    Replay->Tick(0.5f);
    EXPECT_EQ(Replay->GetState(), EVertigyroReplayState::Reviewing) << "the ended take is reviewed";
    EXPECT_TRUE(Replay->HasHitMemoryBudget());
    EXPECT_GE(Replay->MemoryEstimateBytes, 1024 * 1024);
    EXPECT_EQ(Replay->RecordedFrameCount, 2) << "the tick stops capturing once the take ended";
    EXPECT_EQ(Replay->GetClip().FrameCount, 2);
    EXPECT_FALSE(GVertigyroReplayRecording);
    // Ending the take notifies once, however much of the tick was left.
    EXPECT_EQ(Changes, 1);
}

TEST_F(VertigyroReplayRecorderTest, TheTickCapturesOneFrameAnIntervalAndAtMostHalfASecond)
{
    Start();
    struct FCase
    {
        float DeltaSeconds;
        int32 Frames;
    };
    // The cases run in order and share the leftover time. 2.0 s is cut to 0.5 s, which is 10
    // frames. 0.02 s is too short alone, but with 0.04 s it makes 0.06 s: one frame, with 0.01 s
    // left. Negative and NaN deltas add nothing.
    const FCase Cases[] = {{2.0f, 10}, {0.02f, 0}, {0.04f, 1}, {-1.0f, 0}, {NAN, 0}, {0.5f, 10}};
    int32 Expected = Replay->RecordedFrameCount;
    for (const FCase& Case : Cases)
    {
        Replay->Tick(Case.DeltaSeconds);
        Expected += Case.Frames;
        EXPECT_EQ(Replay->RecordedFrameCount, Expected) << Case.DeltaSeconds;
    }
}

TEST_F(VertigyroReplayRecorderTest, PlayingPositionalSlotsAreSampledEveryFrame)
{
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(World.World);
    ASSERT_NE(Audio, nullptr);
    Start();
    // The loop flag keeps the sound playing through both captures. It starts after frame 0, so the
    // first position sample belongs to frame 1.
    ASSERT_TRUE(Audio->PlaySlotAtLocation(0, FVector(500.0, 600.0, 0.0), VertigyroSoundFlagLoop));
    Replay->CaptureFrame();
    Replay->CaptureFrame();
    std::vector<FVertigyroReplayEvent> Positions;
    for (const FVertigyroReplayEvent& Event : Replay->GetClip().Events)
    {
        if (Event.Kind == static_cast<uint8>(EVertigyroReplayEventKind::SoundPosition))
        {
            Positions.push_back(Event);
        }
    }
    ASSERT_EQ(Positions.size(), 2u);
    EXPECT_EQ(Positions[0].Frame, 1);
    EXPECT_EQ(Positions[1].Frame, 2);
    EXPECT_EQ(Positions[1].SoundId, 0);
    EXPECT_EQ(Positions[1].Position[1], 600.0f);
    // The start was reported before either capture, so it comes ahead of the position samples.
    EXPECT_EQ(Replay->GetClip().Events[0].Kind, static_cast<uint8>(EVertigyroReplayEventKind::Sound))
        << "the start came through the hook";
}

TEST_F(VertigyroReplayRecorderTest, EffectSpawnsNameAtMost255Components)
{
    Start();
    FVertigyroReplayEffectSpawn Spawn;
    Spawn.Form = 2;
    Spawn.Location[0] = 40.0f;
    RecordReplayEffectSpawn("City.Smoke", Spawn);
    Replay->CaptureFrame();
    // Differs from the first id in case alone and must share its entry, which keeps the first
    // spelling.
    RecordReplayEffectSpawn("city.SMOKE", Spawn);
    // With City.Smoke at index 0, Pool.1 to Pool.254 fill the table to 255 ids and Pool.255 is
    // refused.
    for (int32 Index = 1; Index < 256; ++Index)
    {
        RecordReplayEffectSpawn("Pool." + std::to_string(Index), Spawn);
    }
    // A full table still accepts spawns for ids it already has; this one refers to index 1.
    RecordReplayEffectSpawn("Pool.1", Spawn);
    FVertigyroReplayEffectSpawn Broken = Spawn;
    // One NaN in the direction is enough to drop the spawn, although its component is known.
    Broken.Direction[1] = NAN;
    RecordReplayEffectSpawn("Pool.2", Broken);

    const FVertigyroReplayClip& Clip = Replay->GetClip();
    ASSERT_EQ(Clip.EffectComponentIds.size(), 255u);
    EXPECT_EQ(Clip.EffectComponentIds[0], "City.Smoke");
    EXPECT_EQ(Clip.EffectComponentIds[254], "Pool.254");
    // Two smoke spawns, 254 from the loop and the repeated Pool.1 make 257.
    ASSERT_EQ(Clip.EffectSpawns.size(), 257u) << "the 256th component's spawn and the NaN spawn are dropped";
    EXPECT_EQ(Clip.EffectSpawns[0].Frame, 0);
    EXPECT_EQ(Clip.EffectSpawns[1].Frame, 1);
    EXPECT_EQ(Clip.EffectSpawns[1].ComponentIndex, 0);
    EXPECT_EQ(Clip.EffectSpawns[1].Form, 2);
    EXPECT_EQ(Clip.EffectSpawns[1].Location[0], 40.0f);
    EXPECT_EQ(Clip.EffectSpawns[256].ComponentIndex, 1);
}

TEST_F(VertigyroReplayRecorderTest, MarksLandOnTheRecordedFrameOrThePlayheadAndStaySorted)
{
    // Without a take there is no frame to attach a mark to, so nothing is added.
    Replay->AddMark("nothing to mark");
    EXPECT_TRUE(Replay->GetClip().Events.empty());

    Start();
    Replay->CaptureFrame();
    // An empty text is replaced by a default one, and the mark goes to frame 1, the latest
    // captured.
    Replay->AddMark("");
    ASSERT_EQ(Replay->GetClip().Events.size(), 1u);
    EXPECT_EQ(Replay->GetClip().Events[0].Text, "Mark");
    EXPECT_EQ(Replay->GetClip().Events[0].Frame, 1);
    Replay->DiscardTake();

    // A loaded clip, not recording.
    FVertigyroReplayClip& Clip = Replay->Clip;
    Clip.FrameCount = 100;
    for (const int32 Frame : {10, 40, 40, 80})
    {
        // Two events share frame 40, so the order among equal frames can be checked.
        Clip.Events.emplace_back().Frame = Frame;
    }
    Clip.Events[2].Text = "later at 40";
    // 2.01 / 0.05 = 40.2, which rounds to frame 40.
    Replay->PlayheadSeconds = 2.01f;
    Changes = 0;
    Replay->AddMark("here");
    std::vector<std::string> Texts;
    for (const FVertigyroReplayEvent& Event : Clip.Events)
    {
        Texts.push_back(std::to_string(Event.Frame) + Event.Text);
    }
    // The new mark goes behind the events already at frame 40 and ahead of 80, so the list stays
    // sorted and equal frames keep the order in which they were added.
    EXPECT_EQ(Texts, (std::vector<std::string>{"10", "40", "40later at 40", "40here", "80"}));
    EXPECT_EQ(Changes, 1);
}

TEST_F(VertigyroReplayRecorderTest, TheHooksFollowOnlyTheCurrentRecorderAndGoWithItsWorld)
{
    Start();
    {
        FTestWorld Other;
        UVertigyroReplaySubsystem* const OtherReplay = UVertigyroReplaySubsystem::Get(Other.World);
        ASSERT_NE(OtherReplay, nullptr);
        OtherReplay->OpenPanel();
        // Starting here takes the hooks over from the first take, which is still recording but no
        // longer receives events.
        OtherReplay->StartRecording();
        RecordReplayEvent(3, std::string("to the other"), nullptr, -1);
        EXPECT_EQ(OtherReplay->GetClip().Events.size(), 1u);
        EXPECT_TRUE(Replay->GetClip().Events.empty());

        // Ending a take may clear the hooks only if they still belong to that recorder.
        Replay->EndTake(false);
        EXPECT_TRUE(GVertigyroReplayRecording) << "the first take's end leaves the other's hooks";
        RecordReplayEvent(3, std::string("still the other"), nullptr, -1);
        EXPECT_EQ(OtherReplay->GetClip().Events.size(), 2u);
    }
    // The other world ended mid-take and took its hooks along.
    EXPECT_FALSE(GVertigyroReplayRecording);
    // With no recorder attached, these calls must do nothing and must not reach the destroyed
    // world.
    RecordReplayEvent(3, std::string("nobody"), nullptr, -1);
    RecordReplayEffectSpawn("City.Smoke", FVertigyroReplayEffectSpawn());
    // The first subsystem can take the hooks again, and its new clip holds only what is reported
    // from now on.
    Replay->StartRecording();
    RecordReplayEvent(3, std::string("mine again"), nullptr, -1);
    ASSERT_EQ(Replay->GetClip().Events.size(), 1u);
    EXPECT_EQ(Replay->GetClip().Events[0].Text, "mine again");
}

TEST(VertigyroReplayConsoleVariablesTest, DefaultsHelpAndFloors)
{
    struct FCase
    {
        const char* Name;
        int32 Default;
        const char* Help;
    };
    const FCase Cases[] = {
        {"Vertigyro.Replay.MaxPuppets", 600, "Most stand-in actors playback will spawn for a clip."},
        {"Vertigyro.Replay.MemoryBudgetMB", 512,
         "Memory a single replay take may use before recording stops itself, in megabytes."},
        {"Vertigyro.Replay.RecordOpcodes", 0,
         "Record every behaviour-VM opcode into the replay event track. Very chatty."},
    };
    // The help texts are compared word for word, so changing one means changing it here too.
    for (const FCase& Case : Cases)
    {
        const IConsoleVariable* const Variable = IConsoleManager::Get().FindConsoleVariable(Case.Name);
        ASSERT_NE(Variable, nullptr) << Case.Name;
        EXPECT_EQ(Variable->GetInt(), Case.Default) << Case.Name;
        EXPECT_EQ(Variable->GetHelp(), Case.Help) << Case.Name;
    }
    // The variable counts megabytes and the function returns bytes: 512 * 1024 * 1024 =
    // 536,870,912.
    EXPECT_EQ(GetReplayMemoryBudgetBytes(), 512LL * 1024 * 1024);
    const FScopedConsoleValue Puppets("Vertigyro.Replay.MaxPuppets", "-3");
    // Values below 1 are raised to 1, so -3 still allows one puppet.
    EXPECT_EQ(GetReplayMaxPuppets(), 1);
}
