/*
 * Drives media players from opening to closing against clips written into a temporary folder, with
 * decoding on the back end's own threads. The fixture registers the back end with the global media
 * module, and media time moves just by the seconds passed to the module's Tick, so the tests set
 * the clock themselves. Because the threads run in real time, a test either waits for a condition
 * with ticks of zero seconds or sleeps briefly between steps. The clips carry their frame number
 * in the picture, which lets a test read back from the texture which frame is shown.
 */
#include "Audio/AudioDevice.h"
#include "Core/Logging/LogCapture.h"
#include "Media/MediaModule.h"
#include "Media/MediaPlayer.h"
#include "Media/MediaSoundComponent.h"
#include "Media/MediaTexture.h"
#include "Platform/FFmpeg/FFmpegMediaBackend.h"
#include "Platform/OpenAL/OpenALAudioBackend.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/MediaClipWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

// Movies written at test time, decoded by the FFmpeg back end on its threads.

namespace
{
class FFmpegMediaTest : public testing::Test
{
protected:
    void SetUp() override { FMediaModule::Get().SetBackend(&Backend); }
    void TearDown() override
    {
        // The objects are destroyed and purged while the back end is still registered. Backend is
        // a fixture member and outlives this method, so the module's pointer to it is cleared
        // last.
        for (UObject* Object : Objects)
        {
            // Some tests destroy a player or sound component themselves, and those objects are
            // still in the list.
            if (IsValid(Object))
            {
                Object->ConditionalBeginDestroy();
            }
        }
        PurgeDestroyedObjects();
        FMediaModule::Get().SetBackend(nullptr);
    }

    // A failed write is recorded as a test failure, but the path is returned all the same, so the
    // caller carries on and its open then fails too.
    std::string WriteClip(const std::string& Name, const FMediaClipSpec& Spec)
    {
        std::string Error;
        EXPECT_TRUE(WriteMediaClip(Folder.File(Name), Spec, Error)) << Error;
        return Folder.File(Name);
    }

    // Objects made here are remembered so that TearDown can destroy them, even when an ASSERT
    // leaves the test early.
    template <typename T> T* Make()
    {
        T* const Object = NewObject<T>();
        Objects.push_back(Object);
        return Object;
    }

    // Wires a new texture to a new player and counts the player's events. Ends and OpenFailures
    // belong to the fixture, so with several players they add up over all of them.
    UMediaPlayer* MakePlayerWithTexture(UMediaTexture*& OutTexture)
    {
        UMediaPlayer* const Player = Make<UMediaPlayer>();
        OutTexture = Make<UMediaTexture>();
        OutTexture->ClearColor = FLinearColor(1.0f, 0.0f, 0.0f, 1.0f);
        OutTexture->SetMediaPlayer(Player);
        OutTexture->UpdateResource();
        Player->OnEndReached.AddLambda([this] { ++Ends; });
        Player->OnMediaOpenFailed.AddLambda([this](const std::string&) { ++OpenFailures; });
        return Player;
    }

    // Media steps of no time until Condition holds (the decode threads catch up); false on timeout.
    static bool WaitFor(const std::function<bool()>& Condition, double TimeoutSeconds = 10.0)
    {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(TimeoutSeconds);
        while (!Condition())
        {
            // The condition is tested before the deadline, so one that already holds passes
            // without a sleep or a tick.
            if (std::chrono::steady_clock::now() > Deadline)
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The tick of zero seconds lets the module take up what the decode threads have
            // finished without moving the playback clock.
            FMediaModule::Get().Tick(0.0);
        }
        return true;
    }

    // Reads the frame number out of the pixels of the top mip, so it proves which picture arrived
    // and not just what the player reports. Returns -1 while the texture has no frame.
    static int32 ShownFrame(const UMediaTexture* Texture)
    {
        if (!Texture->HasFrame())
        {
            return -1;
        }
        return ReadMediaClipFrameNumber(Texture->GetPlatformData()->Mips[0].BulkData.GetBytes().data(),
                                        Texture->GetSizeX(), Texture->GetSizeY());
    }

    // Members are destroyed in reverse order, so the folder outlives the back end that reads files
    // from it.
    FTemporaryFolder Folder;
    FFFmpegMediaBackend Backend;
    std::vector<UObject*> Objects;
    int32 Ends = 0;
    int32 OpenFailures = 0;
};
} // namespace

TEST_F(FFmpegMediaTest, FramesFollowTheClockAndTheEndFiresOnce)
{
    UMediaTexture* Texture = nullptr;
    UMediaPlayer* const Player = MakePlayerWithTexture(Texture);
    ASSERT_TRUE(Player->OpenFile(WriteClip("clip.mp4", FMediaClipSpec())));
    ASSERT_TRUE(WaitFor([&] { return !Player->IsPreparing(); }));
    ASSERT_TRUE(Player->IsPlaying());
    EXPECT_EQ(Texture->GetSizeX(), 64);
    EXPECT_EQ(Texture->GetSizeY(), 48);
    EXPECT_EQ(ShownFrame(Texture), 0);
    // Half a frame is added first so that later ticks land in the middle of a frame, where
    // rounding cannot tip the time into a neighbour. Frame 1 is checked at 1.5/30 = 0.05 s,
    // between 0.033 and 0.067, and frame 29 at 29.5/30 = 0.983 s.
    FMediaModule::Get().Tick(0.5 / 30.0);
    for (int32 Frame = 1; Frame < 30; ++Frame)
    {
        FMediaModule::Get().Tick(1.0 / 30.0);
        EXPECT_TRUE(WaitFor([&] { return ShownFrame(Texture) == Frame; }, 2.0))
            << "frame " << Frame << " shows " << ShownFrame(Texture) << " at " << Player->GetTime();
    }
    EXPECT_EQ(Ends, 0);
    // This step would bring the clock to 30.5/30 = 1.017 s, past the end of the one-second clip.
    FMediaModule::Get().Tick(1.0 / 30.0);
    // Waiting for either sign of the end means that a stop without the event fails at the count
    // below and not by timeout.
    ASSERT_TRUE(WaitFor([&] { return Ends > 0 || !Player->IsPlaying(); }));
    EXPECT_EQ(Ends, 1);
    // The time is held at the clip's length and does not keep the 0.017 s of overshoot.
    EXPECT_NEAR(Player->GetTime(), 1.0, 1e-6);
    FMediaModule::Get().Tick(0.1);
    // A further tick neither fires the event again nor removes the last picture.
    EXPECT_EQ(Ends, 1);
    EXPECT_EQ(ShownFrame(Texture), 29);
    EXPECT_FALSE(Player->HasError());
}

TEST_F(FFmpegMediaTest, LoopingClipWrapsWithoutAnEnd)
{
    UMediaTexture* Texture = nullptr;
    UMediaPlayer* const Player = MakePlayerWithTexture(Texture);
    Player->SetLooping(true);
    ASSERT_TRUE(Player->OpenFile(WriteClip("loop.mp4", FMediaClipSpec())));
    ASSERT_TRUE(WaitFor([&] { return !Player->IsPreparing(); }));
    int32 Wraps = 0;
    int32 Previous = 0;
    // 75 steps of 1/30 s make 2.5 s, so a clip of one second starts over twice.
    for (int32 Step = 0; Step < 75; ++Step)
    {
        FMediaModule::Get().Tick(1.0 / 30.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const int32 Shown = ShownFrame(Texture);
        // A frame number lower than the one before can only mean that playback went back to the
        // start. Steps that show the same frame twice do not count.
        Wraps += Shown < Previous ? 1 : 0;
        Previous = Shown;
    }
    EXPECT_EQ(Wraps, 2);
    EXPECT_EQ(Ends, 0);
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_LT(Player->GetTime(), 1.0);
}

TEST_F(FFmpegMediaTest, WideClipIsScaledToFitTheScreen)
{
    FMediaClipSpec Spec;
    Spec.SizeX = 2560;
    Spec.SizeY = 64;
    Spec.NumFrames = 3;
    Spec.ToneHz = 0.0;
    UMediaTexture* Texture = nullptr;
    UMediaPlayer* const Player = MakePlayerWithTexture(Texture);
    ASSERT_TRUE(Player->OpenFile(WriteClip("wide.mp4", Spec)));
    ASSERT_TRUE(WaitFor([&] { return !Player->IsPreparing(); }));
    // The width is brought down from 2560 to 1920, a factor of 0.75, and the height follows by the
    // same factor: 64 becomes 48.
    EXPECT_EQ(Texture->GetSizeX(), 1920);
    EXPECT_EQ(Texture->GetSizeY(), 48);
}

TEST_F(FFmpegMediaTest, BrokenFilesFailCleanlyAndKeepTheClearColour)
{
    const std::vector<uint8> Good = MakeMediaClipBytes(FMediaClipSpec());
    ASSERT_GT(Good.size(), 1000u);
    std::vector<std::vector<uint8>> Broken;
    // Cuts range from a few bytes of header to three quarters of the file. The clip's index is
    // written last, so none of these pieces contains all of it.
    for (const size_t Keep : {size_t{16}, size_t{40}, Good.size() / 4, Good.size() / 2, Good.size() * 3 / 4})
    {
        Broken.emplace_back(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Keep));
    }
    // This case keeps a genuine start of 32 bytes and follows it with noise, so the file can look
    // like a movie before it turns out not to be one.
    std::vector<uint8> Garbage(Good.begin(), Good.begin() + 32);
    for (size_t Index = 0; Index < 20000; ++Index)
    {
        // The noise is computed from the index, so the bytes are the same on each run and a
        // failure can be repeated.
        Garbage.push_back(static_cast<uint8>((Index * 2654435761u) >> 13));
    }
    Broken.push_back(Garbage);
    for (size_t Case = 0; Case < Broken.size(); ++Case)
    {
        const std::string Name = "broken" + std::to_string(Case) + ".mp4";
        Folder.WriteBytes(Name, Broken[Case]);
        UMediaTexture* Texture = nullptr;
        UMediaPlayer* const Player = MakePlayerWithTexture(Texture);
        // The counter is shared by the players of earlier cases, so it starts again from zero for
        // each file.
        OpenFailures = 0;
        FLogCapture Capture(true);
        // Opening succeeds even for a broken file, because the file is examined afterwards. The
        // failure shows up once preparing is over.
        ASSERT_TRUE(Player->OpenFile(Folder.File(Name))) << Name;
        ASSERT_TRUE(WaitFor([&] { return !Player->IsPreparing(); })) << Name;
        EXPECT_TRUE(Player->HasError()) << Name;
        EXPECT_EQ(OpenFailures, 1) << Name;
        EXPECT_FALSE(Texture->HasFrame()) << Name;
        EXPECT_EQ(Texture->GetSizeX(), 1) << Name;
        // Each case has its own file name, so counting the lines with that name shows that the
        // failure is logged once and not repeated.
        EXPECT_EQ(Capture.CountContaining(Name), 1) << Name;
    }
}

TEST_F(FFmpegMediaTest, DamagedPictureDataEndsOrStopsWithAnErrorNeverSpins)
{
    std::vector<uint8> Damaged = MakeMediaClipBytes(FMediaClipSpec());
    ASSERT_GT(Damaged.size(), 1000u);
    // The index stays whole (it is written last); the coded pictures after the first are noise.
    for (size_t Index = 400; Index < Damaged.size() / 2; ++Index)
    {
        Damaged[Index] = static_cast<uint8>((Index * 2654435761u) >> 11);
    }
    Folder.WriteBytes("damaged.mp4", Damaged);
    UMediaTexture* Texture = nullptr;
    UMediaPlayer* const Player = MakePlayerWithTexture(Texture);
    // Looping sends the decoder back over the damaged part, which is where it could get stuck.
    Player->SetLooping(true);
    ASSERT_TRUE(Player->OpenFile(Folder.File("damaged.mp4")));
    ASSERT_TRUE(WaitFor([&] { return !Player->IsPreparing(); }));
    // Looping, it either plays on with pictures or gives up with an error.
    for (int32 Step = 0; Step < 90 && !Player->HasError(); ++Step)
    {
        FMediaModule::Get().Tick(1.0 / 30.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // What the decoder makes of noise is not fixed, so both outcomes pass. Playing on without a
    // picture does not.
    EXPECT_TRUE(Player->HasError() || (Player->IsPlaying() && Texture->HasFrame()));
    EXPECT_EQ(Ends, 0);
}

TEST_F(FFmpegMediaTest, FourPlayersAndACloseMidDecode)
{
    FMediaClipSpec Spec;
    Spec.SizeX = 320;
    Spec.SizeY = 240;
    Spec.NumFrames = 60;
    const std::string Path = WriteClip("four.mp4", Spec);
    std::vector<UMediaPlayer*> Players;
    std::vector<UMediaTexture*> Textures(4);
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Players.push_back(MakePlayerWithTexture(Textures[static_cast<size_t>(Index)]));
        // Players 1 and 3 loop, while 0 and 2 play once.
        Players.back()->SetLooping(Index % 2 == 1);
        ASSERT_TRUE(Players.back()->OpenFile(Path));
    }
    // Closed before its decoder has even opened the file, and again while it decodes.
    Players[0]->Close();
    ASSERT_TRUE(Players[0]->OpenFile(Path));
    // All four must be ready before the clock moves, so that they start their playback together.
    ASSERT_TRUE(WaitFor(
        [&]
        { return std::none_of(Players.begin(), Players.end(), [](UMediaPlayer* P) { return P->IsPreparing(); }); }));
    for (int32 Step = 0; Step < 20; ++Step)
    {
        FMediaModule::Get().Tick(1.0 / 30.0);
    }
    Players[0]->Close();
    // This player is destroyed without being closed first, while the others go on ticking.
    Players[1]->ConditionalBeginDestroy();
    for (int32 Step = 0; Step < 20; ++Step)
    {
        FMediaModule::Get().Tick(1.0 / 30.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(Players[0]->IsPlaying());
    // Player 2 does not loop, yet it must still be playing: 40 steps make 1.33 s, and its 60
    // frames last 2 s.
    EXPECT_TRUE(Players[2]->IsPlaying());
    EXPECT_TRUE(Players[3]->IsPlaying());
    EXPECT_GT(ShownFrame(Textures[3]), 0);
    EXPECT_FALSE(Players[2]->HasError());
}

TEST_F(FFmpegMediaTest, SoundTrackReachesTheLoopbackDevice)
{
    FOpenALAudioBackend::FSettings Settings;
    // In loopback mode the mix is handed out on request through RenderLoopback, so the test can
    // measure the samples itself.
    Settings.bLoopback = true;
    Settings.SampleRate = 48000;
    std::string Reason;
    std::unique_ptr<FOpenALAudioBackend> Audio = FOpenALAudioBackend::Create(Settings, Reason);
    ASSERT_NE(Audio, nullptr) << Reason;
    FAudioDevice::Get().SetBackend(Audio.get());

    FMediaClipSpec Spec;
    // 60 frames last 2 s, longer than the 1.5 s that the 45 steps below play, so the sound does
    // not run out during the measurement.
    Spec.NumFrames = 60;
    UMediaTexture* Texture = nullptr;
    UMediaPlayer* const Player = MakePlayerWithTexture(Texture);
    UMediaSoundComponent* const Sound = Make<UMediaSoundComponent>();
    Sound->SetMediaPlayer(Player);
    Sound->RegisterComponent();
    Sound->Start();
    ASSERT_TRUE(Player->OpenFile(WriteClip("tone.mp4", Spec)));
    ASSERT_TRUE(WaitFor([&] { return !Player->IsPreparing(); }));
    double Energy = 0.0;
    int64 Samples = 0;
    for (int32 Frame = 0; Frame < 45; ++Frame)
    {
        FMediaModule::Get().Tick(1.0 / 30.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        FAudioDevice::Get().Update();
        std::vector<int16> Output(1600 * 2);
        // 1600 sample frames at 48000 Hz are 1/30 s, the same span as the media tick, so sound and
        // movie advance together. The buffer is twice as long because there are two channels.
        Audio->RenderLoopback(Output.data(), 1600);
        // The first ten steps are left out so that silence while the sound starts up does not pull
        // the average down.
        if (Frame >= 10)
        {
            for (const int16 Value : Output)
            {
                // The sum is kept in double because the squares of 16-bit samples would soon
                // overflow a 32-bit integer.
                Energy += static_cast<double>(Value) * Value;
            }
            Samples += static_cast<int64>(Output.size());
        }
    }
    const double Rms = std::sqrt(Energy / static_cast<double>(Samples));
    // The clip's sine has amplitude 0.5 of full scale: an RMS near 11600 when every sample plays.
    EXPECT_GT(Rms, 5000.0);

    // The component leaves the device before the loopback back end goes.
    Sound->ConditionalBeginDestroy();
    // Audio is a local of this test, so the device must let go of it before it is destroyed at the
    // closing brace.
    FAudioDevice::Get().SetBackend(nullptr);
}
