/*
 * Exercises the media player, its texture and its sound component against null backends that play
 * scripted clips. OpenFile answers at once from checks on the path and the file. The rest happens
 * when the media module is ticked: the clock moves, events are raised, and frames and samples are
 * handed on. The tests choose the length of each tick, so they can name the exact time and frame
 * to expect. A probe writes the player's events to a log, and the fixture installs the backends
 * before the player is made and removes them after the objects are purged.
 */
#include "Media/MediaPlayer.h"
#include "Audio/AudioDevice.h"
#include "Audio/NullAudioBackend.h"
#include "Audio/SoundWaveProcedural.h"
#include "Core/Logging/LogCapture.h"
#include "Media/MediaModule.h"
#include "Media/MediaSoundComponent.h"
#include "Media/MediaTexture.h"
#include "Media/NullMediaBackend.h"
#include "World/Engine.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/MapRegistry.h"
#include "World/World.h"

#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Just enough of a file to pass the player's check on what it is asked to open. No movie data is
// needed, as the null backend plays the scripted clip instead.
const std::vector<uint8> MinimalMp4Header = {0, 0, 0, 16, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 2, 0};

// Turns the player's events into text entries, so that their number and order can be compared in
// one go. It is a UObject because the dynamic delegates call back into one.
class UMediaEventProbe : public UObject
{
    DECLARE_CLASS(UMediaEventProbe, UObject)

    void HandleOpened(const std::string& Url) { Log.push_back("Opened " + Url); }
    void HandleOpenFailed(const std::string& Url) { Log.push_back("OpenFailed " + Url); }
    void HandleEndReached()
    {
        // Logged before OnEnd runs, since OnEnd may close or reopen the player and so cause
        // entries that belong after this one.
        Log.push_back("EndReached");
        if (OnEnd)
        {
            OnEnd();
        }
    }
    void HandleClosed() { Log.push_back("Closed"); }

    void Watch(UMediaPlayer* Player)
    {
        Player->OnMediaOpened.AddDynamic(this, &UMediaEventProbe::HandleOpened);
        Player->OnMediaOpenFailed.AddDynamic(this, &UMediaEventProbe::HandleOpenFailed);
        Player->OnEndReached.AddDynamic(this, &UMediaEventProbe::HandleEndReached);
        Player->OnMediaClosed.AddDynamic(this, &UMediaEventProbe::HandleClosed);
    }

    std::vector<std::string> Log;
    std::function<void()> OnEnd;
};

class MediaPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FMediaModule::Get().SetBackend(&Backend);
        FAudioDevice::Get().SetBackend(&AudioBackend);
        Player = NewObject<UMediaPlayer>();
        Probe = NewObject<UMediaEventProbe>();
        Probe->Watch(Player);
    }
    void TearDown() override
    {
        // Texture and Sound stay null in tests that do not make them, and IsValid passes over
        // those.
        for (UObject* Object : std::initializer_list<UObject*>{Player, Probe, Texture, Sound})
        {
            if (IsValid(Object))
            {
                Object->ConditionalBeginDestroy();
            }
        }
        PurgeDestroyedObjects();
        // The backends are members of the fixture, so the modules must let go of them before they
        // are destroyed. The purge comes first so that the player is not torn down after its
        // backend has been removed.
        FMediaModule::Get().SetBackend(nullptr);
        FAudioDevice::Get().SetBackend(nullptr);
    }

    // A scripted clip at a real file, so the player's own checks pass.
    std::string AddClip(const std::string& Name, const FNullMediaClip& Clip)
    {
        // OpenFile looks at the file on disk, while the backend knows the clip by its path, so
        // both need the same name.
        Folder.WriteBytes(Name, MinimalMp4Header);
        Backend.AddClip(Folder.File(Name), Clip);
        return Folder.File(Name);
    }

    // At 30 frames a second, frame N is due at N / 30 seconds, and a clip of one second has the
    // frames 0 to 29.
    static FNullMediaClip NumberedClip(double Duration)
    {
        FNullMediaClip Clip;
        Clip.Duration = Duration;
        Clip.SizeX = 4;
        Clip.SizeY = 2;
        Clip.FrameRate = 30.0;
        return Clip;
    }

    UMediaTexture* MakeTexture()
    {
        Texture = NewObject<UMediaTexture>();
        Texture->ClearColor = FLinearColor(0.0f, 0.0f, 1.0f, 1.0f);
        Texture->SetMediaPlayer(Player);
        // Comes after the clear colour and the player are set, so the resource is built from them
        // and can be read before any media step.
        Texture->UpdateResource();
        return Texture;
    }

    // Reads the first texel of the largest mip. The bytes lie in the order blue, green, red,
    // alpha, while FColor takes red first, hence the indices 2, 1, 0, 3.
    FColor Texel() const
    {
        const std::span<const uint8> Bytes = Texture->GetPlatformData()->Mips[0].BulkData.GetBytes();
        return FColor(Bytes[2], Bytes[1], Bytes[0], Bytes[3]);
    }
    // The null backend's frames carry their number in the colour, so one texel tells which frame
    // is shown.
    int32 ShownFrame() const { return FNullMediaClip::GetFrameNumber(Texel()); }

    // Ticks the module Count times by the same amount. A step of 0.0 is useful after OpenFile: it
    // lets a clip without a prepare time start and show frame 0 while the clock stays at 0.
    static void Step(double Seconds, int32 Count = 1)
    {
        for (int32 Index = 0; Index < Count; ++Index)
        {
            FMediaModule::Get().Tick(Seconds);
        }
    }

    FTemporaryFolder Folder;
    FNullMediaBackend Backend;
    FNullAudioBackend AudioBackend;
    UMediaPlayer* Player = nullptr;
    UMediaEventProbe* Probe = nullptr;
    UMediaTexture* Texture = nullptr;
    UMediaSoundComponent* Sound = nullptr;
};
} // namespace

IMPLEMENT_CLASS(UMediaEventProbe);

TEST_F(MediaPlayerTest, OpenFileAnswersAtOnceForPathsThatCannotBeMovies)
{
    // The same file is also opened as movies/INTRO.mp4, so the lookup has to ignore case even
    // where the file system does not.
    Folder.WriteBytes("Movies/Intro.MP4", MinimalMp4Header);
    Folder.WriteBytes("Movies/empty.mp4", {});
    Folder.WriteBytes("Movies/short.mp4", {0, 0, 0, 16, 'f', 't'});
    Folder.WriteFile("Movies/text.mp4", "this is not a movie at all");
    Folder.MakeFolder("Movies/folder.mp4");
    struct FCase
    {
        std::string Path;
        bool bOpens;
    };
    const std::vector<FCase> Cases = {
        {"", false},
        {Folder.File("Movies/missing.mp4"), false},
        {Folder.File("Movies/folder.mp4"), false},
        {Folder.File("Movies/empty.mp4"), false},
        {Folder.File("Movies/short.mp4"), false},
        {Folder.File("Movies/text.mp4"), false},
        {Folder.File("movies/INTRO.mp4"), true},
        {Folder.File("Movies/Intro.MP4"), true},
    };
    for (const FCase& Case : Cases)
    {
        FLogCapture Capture(true);
        EXPECT_EQ(Player->OpenFile(Case.Path), Case.bOpens) << Case.Path;
        EXPECT_EQ(Player->IsPreparing(), Case.bOpens) << Case.Path;
        // A path that is turned down at once does not set the error state. That state belongs to
        // failures that come up later, during a media step.
        EXPECT_FALSE(Player->HasError()) << Case.Path;
        if (!Case.bOpens)
        {
            EXPECT_EQ(Capture.CountContaining("Warning"), 1) << Case.Path;
            EXPECT_EQ(Capture.CountContaining("\"" + Case.Path + "\""), 1) << Case.Path;
        }
    }
    // No event fires for an answer given at once; each successful open was closed by the next.
    EXPECT_EQ(Probe->Log, (std::vector<std::string>{"Closed"}));
}

TEST_F(MediaPlayerTest, EventsFireOnceEachInOrder)
{
    const std::string Path = AddClip("clip.mp4", NumberedClip(1.0));
    ASSERT_TRUE(Player->OpenFile(Path));
    EXPECT_TRUE(Player->IsPreparing());
    EXPECT_TRUE(Probe->Log.empty()) << "events wait for the media step";
    Step(0.0);
    EXPECT_TRUE(Player->IsPlaying());
    // These 29 steps end at 29/30 of a second, just before the end. The ten that follow run past
    // it, and the clock stops at the duration of 1.0.
    Step(1.0 / 30.0, 29);
    EXPECT_TRUE(Player->IsPlaying());
    Step(1.0 / 30.0, 10);
    EXPECT_FALSE(Player->IsPlaying());
    EXPECT_DOUBLE_EQ(Player->GetTime(), 1.0);
    Player->Close();
    // The second Close finds nothing open and raises no event.
    Player->Close();
    EXPECT_EQ(Probe->Log, (std::vector<std::string>{"Opened " + Path, "EndReached", "Closed"}));
}

TEST_F(MediaPlayerTest, OpenFailureAndStallsAreReportedHeadless)
{
    FNullMediaClip Failing;
    Failing.bFailOpen = true;
    const std::string FailPath = AddClip("fail.mp4", Failing);
    MakeTexture();
    FLogCapture Capture(true);
    // The file passes the player's own checks, so the call succeeds. The scripted failure comes
    // out during the steps, with one log line and one event although three steps run.
    ASSERT_TRUE(Player->OpenFile(FailPath));
    Step(0.016, 3);
    EXPECT_TRUE(Player->HasError());
    EXPECT_FALSE(Player->IsPreparing());
    EXPECT_EQ(Capture.CountContaining("fail.mp4"), 1);
    EXPECT_EQ(Probe->Log, (std::vector<std::string>{"OpenFailed " + FailPath}));
    EXPECT_EQ(Texel(), FColor(0, 0, 255, 255));
    EXPECT_EQ(Texture->GetSizeX(), 1);

    FNullMediaClip Stalling;
    // A negative prepare time makes a clip that does not become ready. The 100 steps below last 25
    // seconds, and the player is still preparing after them.
    Stalling.PrepareSeconds = -1.0;
    ASSERT_TRUE(Player->OpenFile(AddClip("stall.mp4", Stalling)));
    EXPECT_FALSE(Player->HasError()) << "a new open clears the error";
    Step(0.25, 100);
    EXPECT_TRUE(Player->IsPreparing());

    FNullMediaClip Slow = NumberedClip(1.0);
    Slow.PrepareSeconds = 0.5;
    ASSERT_TRUE(Player->OpenFile(AddClip("slow.mp4", Slow)));
    // Two steps of 0.25 add up to the full prepare time of 0.5, but the clip starts to play only
    // in the step after that.
    Step(0.25, 2);
    EXPECT_TRUE(Player->IsPreparing());
    Step(0.25);
    EXPECT_TRUE(Player->IsPlaying());
}

TEST_F(MediaPlayerTest, HandlersMayCloseOrReopenThePlayer)
{
    const std::string First = AddClip("first.mp4", NumberedClip(0.1));
    const std::string Second = AddClip("second.mp4", NumberedClip(0.1));
    int32 Ends = 0;
    // The first end opens another clip and the next one closes the player, both from inside the
    // event, while the module's tick is still running. The tick must cope with the player's media
    // changing under it.
    Probe->OnEnd = [&]
    {
        if (++Ends == 1)
        {
            EXPECT_TRUE(Player->OpenFile(Second));
        }
        else
        {
            Player->Close();
        }
    };
    ASSERT_TRUE(Player->OpenFile(First));
    // These steps last one second together, ample for both clips of 0.1 seconds. Reopening closes
    // the first clip, which is why Closed stands before the second Opened.
    Step(0.05, 20);
    EXPECT_EQ(Probe->Log, (std::vector<std::string>{"Opened " + First, "EndReached", "Closed", "Opened " + Second,
                                                    "EndReached", "Closed"}));
    EXPECT_FALSE(Player->IsPreparing());
    EXPECT_FALSE(Player->IsPlaying());
}

TEST_F(MediaPlayerTest, TextureShowsTheNewestDueFrameAndClearsOnClose)
{
    MakeTexture();
    EXPECT_EQ(Texture->GetSizeX(), 1);
    EXPECT_EQ(Texel(), FColor(0, 0, 255, 255)) << "clear colour before the first frame";
    EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
    EXPECT_TRUE(Texture->SRGB);
    ASSERT_TRUE(Player->OpenFile(AddClip("clip.mp4", NumberedClip(1.0))));
    Step(0.0);
    EXPECT_EQ(Texture->GetSizeX(), 4);
    EXPECT_EQ(Texture->GetSizeY(), 2);
    EXPECT_EQ(ShownFrame(), 0);
    // One and a half frame times in, frame 1 is due and frame 2 is not.
    Step(1.5 / 30.0);
    EXPECT_EQ(ShownFrame(), 1);
    // A slow frame skips the frames it passed over; the clock is not held back.
    Step(0.2);
    // The clock is at 0.05 + 0.2 = 0.25, and 0.25 * 30 = 7.5, so frame 7 is the newest one due.
    EXPECT_EQ(ShownFrame(), 7);
    const uint32 Revision = Texture->GetResourceRevision();
    // The clock moves to 0.251, which gives 7.53 and so still frame 7.
    Step(0.001);
    EXPECT_EQ(Texture->GetResourceRevision(), Revision) << "no new frame, no upload";
    Step(0.25, 4);
    EXPECT_EQ(ShownFrame(), 29) << "the last frame stays at the end";

    // AutoClear decides whether closing brings back the clear colour. While it is off, the last
    // picture stays after Close.
    Texture->AutoClear = false;
    Player->Close();
    EXPECT_EQ(ShownFrame(), 29);
    Texture->AutoClear = true;
    ASSERT_TRUE(Player->OpenFile(AddClip("clip2.mp4", NumberedClip(1.0))));
    Step(0.0);
    Player->Close();
    EXPECT_EQ(Texture->GetSizeX(), 1);
    EXPECT_EQ(Texel(), FColor(0, 0, 255, 255));
}

TEST_F(MediaPlayerTest, ClockFollowsRealTimeCappedPerStep)
{
    ASSERT_TRUE(Player->OpenFile(AddClip("long.mp4", NumberedClip(100.0))));
    Step(0.0);
    Step(0.1);
    EXPECT_NEAR(Player->GetTime(), 0.1, 1e-9);
    Step(2.0);
    EXPECT_NEAR(Player->GetTime(), 0.35, 1e-9) << "a hitch moves the clock by a quarter second";
    // Time spent paused is not made up for later: Play goes on from 0.35, and one step of 0.1
    // leads to 0.45.
    Player->Pause();
    Step(0.1, 3);
    EXPECT_NEAR(Player->GetTime(), 0.35, 1e-9);
    Player->Play();
    Step(0.1);
    EXPECT_NEAR(Player->GetTime(), 0.45, 1e-9);
}

TEST_F(MediaPlayerTest, EngineStepIgnoresGamePauseAndDilation)
{
    // The engine starts into its default map, so the test registers one under a path of its own
    // and takes it out again at the end.
    FMapDefinition Map;
    Map.Path = "/Game/TestMediaMap";
    Map.GameMode = AGameModeBase::StaticClass();
    FMapRegistry::Get().Register(Map);
    UEngine* const Engine = NewObject<UEngine>(nullptr, "MediaTestEngine");
    Engine->GameDefaultMap = Map.Path;
    Engine->Init();
    std::string Error;
    ASSERT_TRUE(Engine->Start(Error)) << Error;
    ASSERT_TRUE(Player->OpenFile(AddClip("long.mp4", NumberedClip(100.0))));
    // This tick has no length and only gets the clip going, so the ten ticks below all count
    // towards the clock.
    Engine->Tick(0.0f);
    Engine->GetGameWorld()->SetTimeDilation(0.25f);
    Engine->GetGameWorld()->SetPaused(true);
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        Engine->Tick(0.05f);
    }
    // Ten ticks of 0.05 make 0.5. Dilation would have cut that to 0.125 and the pause to nothing.
    // The tolerance is wider than in the other clock checks because the engine's tick takes a
    // float.
    EXPECT_NEAR(Player->GetTime(), 0.5, 1e-5);
    Engine->PreExit();
    Engine->ConditionalBeginDestroy();
    FMapRegistry::Get().Unregister(Map.Path);
}

TEST_F(MediaPlayerTest, LoopingRestartsSilentlyAndCanBeTurnedOff)
{
    MakeTexture();
    Player->SetLooping(true);
    const std::string Path = AddClip("loop.mp4", NumberedClip(0.5));
    ASSERT_TRUE(Player->OpenFile(Path));
    Step(0.0);
    // Twelve steps make 1.26 seconds, which is two full rounds of 0.5 and 0.26 of the third. The
    // time beyond the end is carried into the next round and not lost, and 0.26 * 30 = 7.8 gives
    // frame 7.
    Step(0.105, 12);
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_NEAR(Player->GetTime(), 0.26, 1e-9);
    EXPECT_EQ(ShownFrame(), 7);
    Player->SetLooping(false);
    // From 0.26 the third of these steps passes 0.5, and now the clip ends. The log holds one
    // EndReached, as the two restarts before it raised none.
    Step(0.1, 5);
    EXPECT_FALSE(Player->IsPlaying());
    EXPECT_EQ(Probe->Log, (std::vector<std::string>{"Opened " + Path, "EndReached"}));
    // Play after the end starts from the beginning.
    EXPECT_TRUE(Player->Play());
    Step(0.0);
    EXPECT_EQ(ShownFrame(), 0);
}

TEST_F(MediaPlayerTest, SoundComponentGetsAudioAheadOfTheClockAndNothingWithoutIt)
{
    FNullMediaClip Toned = NumberedClip(10.0);
    Toned.ToneHz = 440.0;
    ASSERT_TRUE(Player->OpenFile(AddClip("tone.mp4", Toned)));
    Step(0.0);
    // The clock is at 0.1 before the component exists, so there is audio behind the clock that it
    // must not receive.
    Step(0.1);

    Sound = NewObject<UMediaSoundComponent>();
    Sound->SetMediaPlayer(Player);
    Sound->RegisterComponent();
    Sound->Start();
    ASSERT_TRUE(Sound->IsPlaying());
    EXPECT_TRUE(Sound->bIsUISound);
    USoundWaveProcedural* const Wave = Sound->GetMediaWave();
    ASSERT_NE(Wave, nullptr);
    EXPECT_EQ(Wave->NumChannels, 2);
    EXPECT_EQ(Wave->GetSampleRateForCurrentPlatform(), 48000);
    Step(0.1);
    // Clock 0.2: the samples from 0.1 (older ones dropped) up to 0.4 are queued.
    EXPECT_NEAR(Wave->GetAvailableAudioByteCount(), 14400 * 4, 8);
    Sound->Stop();
    // Stop also drops what was already queued, so none of it is left over for a later start.
    EXPECT_EQ(Wave->GetAvailableAudioByteCount(), 0);
    Step(0.1);
    EXPECT_EQ(Wave->GetAvailableAudioByteCount(), 0) << "a stopped component takes nothing";
}
