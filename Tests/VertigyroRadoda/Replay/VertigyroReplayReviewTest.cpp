/*
 * Drives replay review in a test world and checks that it freezes the live city, acts the take out
 * through puppets and hands the city back on exit. Two tests record a take by ticking the
 * subsystem; the others build clips by hand and enter review directly. The fixture supplies a fake
 * clock, because review slows world time almost to a stop while playback has to advance by real
 * seconds. Sounds and canister launches are caught by a hook and a counting pool, which shows what
 * each move of the playhead replayed.
 */
#include "Audio/VertigyroAudioSubsystem.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/CityStateHash.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Replay/Hooks/VertigyroReplayFrameTime.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "VertigyroRadoda/Audio/AudioTestInstall.h"
#include "World/Components/SceneComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Counts the canisters review launches instead of flying them.
class UCountingTearGasPool : public UVertigyroTearGasPoolComponent
{
    DECLARE_CLASS(UCountingTearGasPool, UVertigyroTearGasPoolComponent)

public:
    // Keeps only the start X and the speed bonus, and reports success without launching anything.
    // The bonus carries the IntA of the replayed spawn, so a test can tell which launch arrived.
    bool LaunchCanister(const FVector& Start, const FVector&, int32 SpeedBonus, int32) override
    {
        Launches.push_back({Start.X, SpeedBonus});
        return true;
    }
    std::vector<std::pair<double, int32>> Launches;
};

// Gives the counting pool an owner in the world, so that a clip can name the pool by its stable
// id.
class APoolOwner : public AActor
{
    DECLARE_CLASS(APoolOwner, AActor)

public:
    APoolOwner()
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        Pool = CreateDefaultSubobject<UCountingTearGasPool>("Pool");
    }
    UCountingTearGasPool* Pool = nullptr;
};
} // namespace

IMPLEMENT_CLASS(UCountingTearGasPool);
IMPLEMENT_CLASS(APoolOwner);

namespace
{
// Seconds between two recorded frames. A take of 21 frames spans 20 intervals and lasts 1 s, so
// this is 0.05 s.
constexpr float Interval = FVertigyroReplayClip::DefaultFrameIntervalSeconds;

// The sounds the audio really started or stopped while review ran, as the audio reports them.
std::vector<std::pair<uint8, int32>> GSoundCalls;

// The hook is a plain function with no context argument, so it writes to a file-level list that
// TearDown has to empty for the next test.
void CountSound(const FVertigyroReplayEventInput& Input)
{
    GSoundCalls.emplace_back(Input.Kind, Input.SoundId);
}

FVertigyroReplayKey MakeKey(int32 Frame, float X, float Y = 0.0f)
{
    FVertigyroReplayKey Key;
    Key.Frame = Frame;
    Key.Sample.Location[0] = X;
    Key.Sample.Location[1] = Y;
    return Key;
}

// Takes the track's life from its first and last key, so keys must be passed in ascending frame
// order. Without keys both ends are 0.
FVertigyroReplayTrack MakeTrack(EVertigyroReplayTrackKind Kind, std::vector<FVertigyroReplayKey> Keys)
{
    FVertigyroReplayTrack Track;
    Track.Kind = static_cast<uint8>(Kind);
    Track.Keys = std::move(Keys);
    // Reads Track.Keys because the Keys parameter has already been moved from.
    Track.FirstFrame = Track.Keys.empty() ? 0 : Track.Keys.front().Frame;
    Track.LastFrame = Track.Keys.empty() ? 0 : Track.Keys.back().Frame;
    return Track;
}

class VertigyroReplayReviewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Replay = UVertigyroReplaySubsystem::Get(World.World);
        ASSERT_NE(Replay, nullptr);
        // The lambda reads Now on each call, so real time passes for the subsystem only when a
        // test advances Now.
        Replay->SetClockForTesting([this] { return Now; });
        Replay->OnChanged.AddLambda([this] { ++Changes; });
    }
    void TearDown() override
    {
        // Discards the take while the world still exists. The hook and the recording flag are
        // global and would otherwise carry over into the next test.
        Replay->DiscardTake();
        SetReplayEventHook(nullptr);
        GVertigyroReplayRecording = false;
        GSoundCalls.clear();
    }

    AVertigyroGroundAgent* SpawnPedestrian(const FVector& Location)
    {
        AVertigyroGroundAgent* const Agent = World->SpawnActor<AVertigyroGroundAgent>(Location, FRotator::ZeroRotator);
        Agent->ConfigureAgent(EVertigyroGroundAgentKind::Pedestrian, "", "", 0.0f);
        return Agent;
    }

    // The subsystem's tick after RealSeconds of real time.
    void TickReal(float RealSeconds)
    {
        // The clock moves before the tick, which then gets the dilated delta as the world would
        // pass it. During review the dilation is 0.0001, so 0.1 s of real time arrives as 0.00001
        // s and playback cannot live on the delta alone.
        Now += RealSeconds;
        Replay->Tick(RealSeconds * World->GetTimeDilation());
    }

    // Frames of a take whose tracks the test lays down itself.
    void Review(FVertigyroReplayClip Take)
    {
        // Puts the clip straight into the subsystem, so no recording is needed. The assertion
        // below returns only from this helper, not from the calling test.
        Replay->Clip = std::move(Take);
        Replay->StartReview();
        ASSERT_EQ(Replay->GetState(), EVertigyroReplayState::Reviewing);
    }

    // Listens to the audio as the recorder would, without a recorder.
    void CountSounds()
    {
        // The flag is raised by hand because no recorder is running. Called after Review, so
        // whatever entering review does is not counted.
        SetReplayEventHook(&CountSound);
        GVertigyroReplayRecording = true;
    }

    // The install must be in place before the world, whose audio finds its sounds on starting.
    struct FSirenInstall : FAudioTestInstall
    {
        FSirenInstall() { WriteSound("COPLOOP.WAV", 22050); }
    };
    // Members are built in declaration order and destroyed in reverse, so Install must stay above
    // World to exist before it and outlive it.
    FSirenInstall Install;
    FTestWorld World;
    UVertigyroReplaySubsystem* Replay = nullptr;
    double Now = 100.0;
    int32 Changes = 0;
};
} // namespace

TEST_F(VertigyroReplayReviewTest, ReviewFreezesTheCityAndExitHandsItBackAsItWas)
{
    // A dilation other than the usual 1 shows that the exit restores the saved value instead of
    // resetting it.
    World->SetTimeDilation(0.5f);
    AVertigyroTrafficSystemActor* const Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    AVertigyroHelicopterPawn* const Helicopter = World->SpawnActor<AVertigyroHelicopterPawn>();
    std::vector<AVertigyroGroundAgent*> People;
    for (int32 Index = 0; Index < 4; ++Index)
    {
        People.push_back(SpawnPedestrian(FVector(100.0 * Index, 50.0, 0.0)));
    }
    // One person starts hidden and another starts without a tick, so an exit that simply showed
    // and enabled everybody would fail.
    People[1]->SetActorHiddenInGame(true);
    People[2]->SetActorTickEnabled(false);

    Replay->OpenPanel();
    Replay->StartRecording();
    // Each tick of one interval records a frame. The people drift 10 units a frame and the
    // helicopter climbs 100, ending at 1900.
    for (int32 Frame = 0; Frame < 20; ++Frame)
    {
        for (AVertigyroGroundAgent* const Person : People)
        {
            Person->AddActorWorldOffset(FVector(0.0, 10.0, 0.0));
        }
        Helicopter->SetActorLocation(FVector(0.0, 0.0, 100.0 * Frame));
        Replay->Tick(Interval);
    }
    // The snapshot has to be taken before StopRecording, because that call goes straight into
    // review and hides and stops the people.
    std::vector<FVector> Where;
    std::vector<bool> Hidden;
    std::vector<bool> Ticking;
    for (AVertigyroGroundAgent* const Person : People)
    {
        Where.push_back(Person->GetActorLocation());
        Hidden.push_back(Person->IsHidden());
        Ticking.push_back(Person->IsActorTickEnabled());
    }
    const bool bTrafficTicked = Traffic->IsActorTickEnabled();
    const FVector HelicopterWhere = Helicopter->GetActorLocation();
    const FCityStateHash CityBefore = HashCityState(*World.World);

    Replay->StopRecording();
    ASSERT_EQ(Replay->GetState(), EVertigyroReplayState::Reviewing);
    EXPECT_FLOAT_EQ(World->GetTimeDilation(), 0.0001f);
    EXPECT_TRUE(IsReplayReviewRealTime());
    EXPECT_EQ(Replay->SpawnedPuppets.size(), People.size()) << "one puppet a pedestrian track";
    for (AVertigyroGroundAgent* const Person : People)
    {
        EXPECT_TRUE(Person->IsHidden());
        EXPECT_FALSE(Person->IsActorTickEnabled());
    }
    EXPECT_FALSE(Traffic->IsHidden()) << "a manager is only stopped";
    EXPECT_FALSE(Traffic->IsActorTickEnabled());
    EXPECT_FALSE(Helicopter->IsActorTickEnabled());
    for (const TWeakObjectPtr<AActor>& Puppet : Replay->SpawnedPuppets)
    {
        // Puppets must not be the live people, whose own state has to survive review untouched.
        EXPECT_EQ(std::find(People.begin(), People.end(), Puppet.Get()), People.end()) << "a puppet is a new actor";
    }

    Replay->TogglePlayback();
    for (int32 Tick = 0; Tick < 30; ++Tick)
    {
        // World.Tick reaches the subsystem by the normal route, so the fake clock has to be moved
        // by hand. Thirty ticks make 0.5 s, about frame 10, where the helicopter was near 900 and
        // so well below the limit of 1400.
        Now += 1.0 / 60.0;
        World.Tick(1, 1.0f / 60.0f);
    }
    EXPECT_GT(Replay->GetPlayhead(), 0.3f);
    EXPECT_LT(Helicopter->GetActorLocation().Z, HelicopterWhere.Z - 500.0) << "the live helicopter acts its track";
    // Copied before the exit, so that the puppets can still be looked up afterwards.
    std::vector<TWeakObjectPtr<AActor>> Puppets = Replay->SpawnedPuppets;

    Replay->ClosePanel();
    Replay->ExitReview();
    EXPECT_EQ(Replay->GetState(), EVertigyroReplayState::Idle);
    EXPECT_FLOAT_EQ(World->GetTimeDilation(), 0.5f);
    EXPECT_FALSE(IsReplayReviewRealTime());
    EXPECT_EQ(Replay->GetFreeCamera(), nullptr);
    for (const TWeakObjectPtr<AActor>& Puppet : Puppets)
    {
        // A weak pointer may already be stale or may still reach an actor that is waiting to be
        // destroyed; both count as gone.
        EXPECT_TRUE(!Puppet.IsValid() || Puppet->IsActorBeingDestroyed());
    }
    for (size_t Index = 0; Index < People.size(); ++Index)
    {
        EXPECT_EQ(People[Index]->GetActorLocation(), Where[Index]) << Index;
        EXPECT_EQ(People[Index]->IsHidden(), Hidden[Index]) << Index;
        EXPECT_EQ(People[Index]->IsActorTickEnabled(), Ticking[Index]) << Index;
    }
    EXPECT_EQ(Traffic->IsActorTickEnabled(), bTrafficTicked);
    EXPECT_TRUE(Helicopter->IsActorTickEnabled());
    EXPECT_EQ(Helicopter->GetActorLocation(), HelicopterWhere);
    // The hash covers the city as a whole, beyond the few fields compared one by one above.
    EXPECT_EQ(HashCityState(*World.World), CityBefore);
}

// Tracks and puppet slots share their index, so a track without a puppet leaves an empty slot
// instead of shifting the later ones.
TEST_F(VertigyroReplayReviewTest, PuppetsStopAtTheCapAndKeylessOrUnknownTracksGetNone)
{
    FVertigyroReplayClip Take;
    Take.FrameCount = 10;
    for (int32 Index = 0; Index < 700; ++Index)
    {
        Take.Tracks.push_back(MakeTrack(EVertigyroReplayTrackKind::Person, {MakeKey(0, 10.0f * Index)}));
    }
    // The three tracks that get no puppet go in front, which moves person N to slot N + 3. They
    // must not use up any of the cap of 600.
    Take.Tracks.insert(Take.Tracks.begin(), MakeTrack(EVertigyroReplayTrackKind::Person, {}));
    Take.Tracks.insert(Take.Tracks.begin() + 1, MakeTrack(EVertigyroReplayTrackKind::Actor, {MakeKey(0, 1.0f)}));
    Take.Tracks.insert(Take.Tracks.begin() + 2,
                       MakeTrack(static_cast<EVertigyroReplayTrackKind>(99), {MakeKey(0, 1.0f)}));
    Review(std::move(Take));

    ASSERT_EQ(Replay->Puppets.size(), 703u);
    EXPECT_EQ(Replay->SpawnedPuppets.size(), 600u);
    for (size_t Index = 0; Index < 3; ++Index)
    {
        EXPECT_FALSE(Replay->Puppets[Index].IsValid()) << Index;
    }
    // Slots 3 to 602 hold the first 600 people; slot 13, for example, is person 10 at X 100. The
    // last 100 people stay without a puppet.
    for (size_t Index = 3; Index < 603; ++Index)
    {
        ASSERT_TRUE(Replay->Puppets[Index].IsValid()) << Index;
        EXPECT_DOUBLE_EQ(Replay->Puppets[Index]->GetActorLocation().X, 10.0 * static_cast<double>(Index - 3));
    }
    for (size_t Index = 603; Index < 703; ++Index)
    {
        EXPECT_FALSE(Replay->Puppets[Index].IsValid()) << Index;
    }
    const auto* const Puppet = Cast<AVertigyroGroundAgent>(Replay->Puppets[3].Get());
    ASSERT_NE(Puppet, nullptr);
    EXPECT_TRUE(Puppet->bReplayPuppet);
    EXPECT_FALSE(Puppet->IsActorTickEnabled());
}

// Events replay when the playhead passes them in a short forward step. Seeks and long steps skip
// them, so a jump does not release a burst of old sounds and launches.
TEST_F(VertigyroReplayReviewTest, SoundsAndSpawnsReplayOnceOnlyOnShortForwardSteps)
{
    APoolOwner* const Owner = World->SpawnActor<APoolOwner>();
    FVertigyroReplayClip Take;
    Take.FrameCount = 200;
    Take.Tracks.push_back(MakeTrack(EVertigyroReplayTrackKind::Person, {MakeKey(0, 0.0f), MakeKey(199, 1.0f)}));
    // At 0.05 s a frame these events fall at 0.5, 1.0 and 1.5 s.
    for (const int32 Frame : {10, 20, 30})
    {
        FVertigyroReplayEvent Sound;
        Sound.Frame = Frame;
        Sound.Kind = static_cast<uint8>(EVertigyroReplayEventKind::Sound);
        Sound.SoundFlags = static_cast<int32>(VertigyroSoundFlagRestart);
        Take.Events.push_back(Sound);
        FVertigyroReplayEffectSpawn Launch;
        Launch.Frame = Frame;
        // Form 6 is the form that ends in LaunchCanister, with IntA arriving as the speed bonus.
        Launch.Form = 6;
        Launch.IntA = Frame;
        Take.EffectSpawns.push_back(Launch);
    }
    // Neither may reach the pool: a particle form naming it, and an index beyond the id table.
    FVertigyroReplayEffectSpawn Particle;
    Particle.Frame = 15;
    Particle.Form = 3;
    FVertigyroReplayEffectSpawn Unlisted;
    Unlisted.Frame = 15;
    Unlisted.Form = 6;
    Unlisted.ComponentIndex = 1;
    // Inserted after the launch at frame 10, which keeps the list in frame order: 10, 15, 15, 20,
    // 30.
    Take.EffectSpawns.insert(Take.EffectSpawns.begin() + 1, {Particle, Unlisted});
    // The table has a single entry, so the ComponentIndex of 1 above points past its end.
    Take.EffectComponentIds = {Owner->Pool->GetStableId()};
    Review(std::move(Take));
    CountSounds();

    Replay->TogglePlayback();
    // Stopping at 1.2 s takes the playhead past the events at 0.5 and 1.0 s but not the one at 1.5
    // s.
    while (Replay->GetPlayhead() < 1.2f)
    {
        TickReal(1.0f / 60.0f);
    }
    EXPECT_EQ(GSoundCalls.size(), 2u) << "frames 10 and 20, each once";
    ASSERT_EQ(Owner->Pool->Launches.size(), 2u);
    EXPECT_EQ(Owner->Pool->Launches[1].second, 20);

    GSoundCalls.clear();
    Owner->Pool->Launches.clear();
    // The jump from 0.2 to 1.6 s crosses all three events, so silence here comes from the length
    // of the step.
    Replay->SeekTo(0.2f);
    Replay->SeekTo(1.6f);
    EXPECT_TRUE(GSoundCalls.empty()) << "a seek back and a jump of 1.4 s replay nothing";
    EXPECT_TRUE(Owner->Pool->Launches.empty());

    // At speed 4, ticks of 0.1 s step 0.4 s of take time: every step is a jump.
    Replay->GoToStart();
    Replay->SetPlaybackSpeed(4.0f);
    Replay->Play();
    for (int32 Tick = 0; Tick < 5; ++Tick)
    {
        TickReal(0.1f);
    }
    // Five steps of 0.4 s reach 2.0 s, beyond the last event at 1.5 s, so the events were passed
    // and not merely still ahead.
    EXPECT_GT(Replay->GetPlayhead(), 1.6f);
    EXPECT_TRUE(GSoundCalls.empty());
    EXPECT_TRUE(Owner->Pool->Launches.empty());

    // At 60 ticks a second the same speed plays them.
    Replay->GoToStart();
    Replay->Play();
    while (Replay->GetPlayhead() < 1.6f)
    {
        // At speed 4 a tick of 1/60 s moves the playhead about 0.067 s, short enough for the
        // events to play.
        TickReal(1.0f / 60.0f);
    }
    EXPECT_EQ(GSoundCalls.size(), 3u);
    EXPECT_EQ(Owner->Pool->Launches.size(), 3u);
}

TEST_F(VertigyroReplayReviewTest, TransportRestartsAtTheEndAndIgnoresTimeSpentPaused)
{
    FVertigyroReplayClip Take;
    Take.FrameCount = 21;
    Take.Tracks.push_back(MakeTrack(EVertigyroReplayTrackKind::Person, {MakeKey(0, 0.0f), MakeKey(20, 100.0f)}));
    Review(std::move(Take));
    ASSERT_FLOAT_EQ(Replay->GetClip().GetDuration(), 1.0f);

    Replay->SeekTo(5.0f);
    EXPECT_FLOAT_EQ(Replay->GetPlayhead(), 1.0f) << "clamped to the duration";
    Replay->SeekTo(-1.0f);
    EXPECT_FLOAT_EQ(Replay->GetPlayhead(), 0.0f);

    Replay->SeekTo(0.5f);
    Replay->TogglePlayback();
    TickReal(0.1f);
    EXPECT_NEAR(Replay->GetPlayhead(), 0.6f, 1e-5f);
    Replay->Pause();
    // Real time passes without a tick while paused. Resuming must measure from the moment of play,
    // or the next tick would add the whole minute.
    Now += 60.0;
    Replay->TogglePlayback();
    TickReal(0.1f);
    EXPECT_NEAR(Replay->GetPlayhead(), 0.7f, 1e-5f) << "a minute's pause does not jump";

    // From 0.7 s the third tick reaches the end at 1.0 s and the last two do nothing. The single
    // change is the stop, since plain advance does not notify.
    Changes = 0;
    for (int32 Tick = 0; Tick < 5; ++Tick)
    {
        TickReal(0.1f);
    }
    EXPECT_FLOAT_EQ(Replay->GetPlayhead(), 1.0f);
    EXPECT_FALSE(Replay->IsPlaying()) << "stops at the end";
    EXPECT_EQ(Changes, 1);
    EXPECT_DOUBLE_EQ(Replay->Puppets[0]->GetActorLocation().X, 100.0);

    Replay->TogglePlayback();
    EXPECT_TRUE(Replay->IsPlaying());
    EXPECT_FLOAT_EQ(Replay->GetPlayhead(), 0.0f) << "play at the end restarts";

    // Speed is clamped to the range 0.1 to 4: 0 becomes 0.1, 9 becomes 4, and 2 passes unchanged.
    for (const auto& [Speed, Expected] : std::vector<std::pair<float, float>>{{0.0f, 0.1f}, {9.0f, 4.0f}, {2.0f, 2.0f}})
    {
        Replay->SetPlaybackSpeed(Speed);
        EXPECT_FLOAT_EQ(Replay->GetPlaybackSpeed(), Expected) << Speed;
    }
}

TEST_F(VertigyroReplayReviewTest, APuppetHidesOutsideItsTrackAndShowsAgainWithinIt)
{
    FVertigyroReplayClip Take;
    Take.FrameCount = 100;
    Take.Tracks.push_back(MakeTrack(EVertigyroReplayTrackKind::Person, {MakeKey(0, 0.0f), MakeKey(40, 40.0f)}));
    Take.Tracks.push_back(MakeTrack(EVertigyroReplayTrackKind::Vehicle, {MakeKey(0, 0.0f), MakeKey(99, 99.0f)}));
    Review(std::move(Take));
    AActor* const Person = Replay->Puppets[0].Get();
    ASSERT_NE(Person, nullptr);

    // The person's last key is at frame 40. It still shows at 40.9, within one frame of that key,
    // and is hidden at 41.5. Going back to 30 must show it again, while the vehicle, which lives
    // to frame 99, never hides.
    for (const auto& [Frame, bHidden] : std::vector<std::pair<float, bool>>{
             {20.0f, false}, {40.9f, false}, {41.5f, true}, {80.0f, true}, {30.0f, false}})
    {
        Replay->SeekTo(Frame * Interval);
        EXPECT_EQ(Person->IsHidden(), bHidden) << Frame;
        EXPECT_FALSE(Replay->Puppets[1]->IsHidden()) << Frame;
    }
}

TEST_F(VertigyroReplayReviewTest, EachHelicopterActsItsOwnTrack)
{
    AVertigyroHelicopterPawn* const First = World->SpawnActor<AVertigyroHelicopterPawn>();
    AVertigyroHelicopterPawn* const Second = World->SpawnActor<AVertigyroHelicopterPawn>();
    First->SetActorLocation(FVector(0.0, 0.0, 500.0));
    Second->SetActorLocation(FVector(0.0, 3000.0, 500.0));
    Replay->OpenPanel();
    Replay->StartRecording();
    // The two fly in opposite directions on separate Y lines, so swapped tracks would show in the
    // sign of X and in Y.
    for (int32 Frame = 1; Frame <= 10; ++Frame)
    {
        First->SetActorLocation(FVector(100.0 * Frame, 0.0, 500.0));
        Second->SetActorLocation(FVector(-100.0 * Frame, 3000.0, 500.0));
        Replay->Tick(Interval);
    }
    Replay->StopRecording();
    ASSERT_EQ(Replay->GetState(), EVertigyroReplayState::Reviewing);

    // The starting position takes frame 0, so pass 5 of the loop is take frame 5, with X at 500
    // and -500.
    Replay->SeekTo(5.0f * Interval);
    EXPECT_NEAR(First->GetActorLocation().X, 500.0, 1.0);
    EXPECT_NEAR(Second->GetActorLocation().X, -500.0, 1.0);
    EXPECT_NEAR(Second->GetActorLocation().Y, 3000.0, 1.0);
    EXPECT_FALSE(First->IsHidden());
    EXPECT_FALSE(Second->IsHidden());
    EXPECT_TRUE(Replay->SpawnedPuppets.empty()) << "the live helicopters are their own puppets";
}
