/*
 * Drives the radio subsystem through its tuner, power, volume and programme, using real files and
 * a clock that moves only when a test says so. A test writes its stations, starts the world, then
 * steps time; the radio picks items from its programme and plays them through the audio subsystem,
 * which reports when an item has ended. Both subsystems read the same clock, so an item's end and
 * the pause after it stay in step. Chance rolls are replaced as well, which leaves the shuffles as
 * the random part.
 */
#include "Audio/Radio/VertigyroRadioSubsystem.h"

#include "Audio/AudioComponent.h"
#include "Audio/VertigyroAudioSubsystem.h"

#include "Engine/World/WorldTestFixture.h"
#include "RadioTestInstall.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The programme holds slot kinds as plain integers, so the kind is cast once here for comparing.
constexpr int32 Music = static_cast<int32>(EVertigyroRadioSlot::Music);

// The radio of a world made after the test has written its stations, on a shared test clock and
// with chance rolls the test chooses.
class VertigyroRadioSubsystemTest : public testing::Test
{
protected:
    void StartWorld()
    {
        World = std::make_unique<FTestWorld>();
        Audio = UVertigyroAudioSubsystem::Get(World->World);
        Radio = UVertigyroRadioSubsystem::Get(World->World);
        ASSERT_NE(Audio, nullptr);
        ASSERT_NE(Radio, nullptr);
        // The callbacks capture the fixture and not a value, so later changes to Clock and Roll
        // take effect at once. Both clocks must be the same one, or the radio would wait for an
        // end that the audio side sees at another time.
        Audio->SetClockForTesting([this] { return Clock; });
        Radio->SetClockForTesting([this] { return Clock; });
        Radio->SetChanceRollForTesting([this] { return Roll; });
    }
    // Three stations alpha, Bravo, Charlie; Bravo has every kind, three songs and a commercial pool.
    void StartThreeStations()
    {
        Install.WriteMusicStation("a", "alpha");
        Install.WriteMusicStation("c", "Charlie");
        Install.WriteStationId("b", "Bravo.id");
        for (const char* Song : {"music/m1.wav", "music/m2.wav", "music/m3.wav"})
        {
            Install.WriteStationFile("b", Song);
        }
        Install.WriteStationFile("b", "dj/English/talk.wav");
        Install.WriteStationFile("b", "jingle/j1.wav");
        Install.WriteStationFile("b", "jingle/j2.wav");
        Install.WriteCommercial("ad1.wav");
        Install.WriteCommercial("ad2.wav");
        StartWorld();
    }
    // Every kind passes its chance and music never repeats: a roll made while the programme stands
    // on a music entry can only be the repeat roll.
    void PassEveryChanceWithoutRepeats()
    {
        // Radio is null until StartWorld has run, so this may be called only after it. The bounds
        // check keeps the lookup valid for a position outside the programme.
        Radio->SetChanceRollForTesting(
            [this]
            {
                const std::vector<int32>& Programme = Radio->GetProgramme();
                const size_t Pos = static_cast<size_t>(Radio->GetProgrammePos());
                return Pos < Programme.size() && Programme[Pos] == Music ? 99 : 0;
            });
    }
    void Step(double Seconds)
    {
        // Time moves before the tick, so the tick sees the new time. Only the radio is ticked: the
        // audio subsystem works out the end of a radio item from the clock when asked.
        Clock += Seconds;
        Radio->Tick(0.1f);
    }

    FRadioTestInstall Install;
    // Declared after Install and so destroyed before it, while the folder and the environment
    // variable still exist.
    std::unique_ptr<FTestWorld> World;
    UVertigyroAudioSubsystem* Audio = nullptr;
    UVertigyroRadioSubsystem* Radio = nullptr;
    double Clock = 1000.0;
    int32 Roll = 50;
};
} // namespace

TEST_F(VertigyroRadioSubsystemTest, StartsOnTheDefaultCallSign)
{
    Install.WriteMusicStation("one", "kmix");
    Install.WriteMusicStation("two", "Beta");
    StartWorld();
    ASSERT_EQ(Radio->GetNumStations(), 2);
    EXPECT_EQ(Radio->GetStations()[0].CallSign, "Beta");
    // Beta sorts first, so index 1 shows that the default call sign wins over the sort order.
    EXPECT_EQ(Radio->GetStationIndex(), 1);
    EXPECT_EQ(Radio->GetCurrentStationName(), "kmix");
    EXPECT_EQ(Radio->GetProgramme().size(), 7u);
    EXPECT_FALSE(Radio->IsPowered());
    EXPECT_TRUE(Radio->IsEnabled());
}

TEST_F(VertigyroRadioSubsystemTest, StartsOnTheFirstStationWithoutTheDefault)
{
    Install.WriteMusicStation("one", "Bravo");
    Install.WriteMusicStation("two", "alpha");
    StartWorld();
    EXPECT_EQ(Radio->GetStationIndex(), 0);
    EXPECT_EQ(Radio->GetCurrentStationName(), "alpha");
}

TEST_F(VertigyroRadioSubsystemTest, StaysSilentWithoutStations)
{
    Install.WriteCommercial("ad.wav");
    StartWorld();
    EXPECT_EQ(Radio->GetNumStations(), 0);
    EXPECT_FLOAT_EQ(Radio->GetTunerFraction(), 0.0f);
    // Without stations the tuner lookup gives -1, while the station index stays at 0 whatever the
    // controls do. Code that uses the index must therefore check the number of stations first.
    EXPECT_EQ(Radio->StationIndexFromTuner(0.5f), -1);
    EXPECT_EQ(Radio->GetCurrentStationName(), "");
    Radio->SetPowered(true);
    Radio->CycleStation(1);
    Radio->SetStation(2);
    Step(5.0);
    EXPECT_EQ(Radio->GetStationIndex(), 0);
    EXPECT_FALSE(Audio->IsRadioPlaying());
}

TEST_F(VertigyroRadioSubsystemTest, TunerAndStationSteps)
{
    StartThreeStations();
    ASSERT_EQ(Radio->GetNumStations(), 3);
    struct FTunerCase
    {
        float Fraction;
        int32 Index;
    };
    // With three stations the fraction is doubled and rounded: 0.24 gives 0.48 and station 0, 0.25
    // gives 0.5 and station 1, 0.75 gives 1.5 and station 2. Values outside 0 to 1 end up at the
    // nearest end.
    const FTunerCase TunerCases[] = {{0.24f, 0}, {0.25f, 1}, {0.74f, 1}, {0.75f, 2}, {-3.0f, 0}, {7.0f, 2}};
    for (const FTunerCase& Case : TunerCases)
    {
        EXPECT_EQ(Radio->StationIndexFromTuner(Case.Fraction), Case.Index) << Case.Fraction;
    }
    const float Fractions[] = {0.0f, 0.5f, 1.0f};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Radio->SetStation(Index);
        EXPECT_FLOAT_EQ(Radio->GetTunerFraction(), Fractions[Index]);
    }

    Radio->SetStation(0);
    Radio->CycleStation(-1);
    // Stepping wraps at both ends: one back from 0 is 2, and four forward from 0 is 4 mod 3, so 1.
    // SetStation does not wrap but clamps, which turns 99 into 2.
    EXPECT_EQ(Radio->GetStationIndex(), 2);
    Radio->SetStation(0);
    Radio->CycleStation(4);
    EXPECT_EQ(Radio->GetStationIndex(), 1);
    Radio->CycleStation(0);
    EXPECT_EQ(Radio->GetStationIndex(), 1);
    Radio->SetStation(99);
    EXPECT_EQ(Radio->GetStationIndex(), 2);
}

TEST_F(VertigyroRadioSubsystemTest, NewStationResetsTheVolumeAndTheCurrentOneKeepsIt)
{
    StartThreeStations();
    Radio->SetStation(1);
    Radio->SetVolume(0.3f);
    EXPECT_FLOAT_EQ(Audio->GetRadioVolume(), 0.3f);
    Radio->SetStation(1);
    // Three steps among three stations lead back to station 1, which counts as no change, so the
    // volume of 0.3 stays.
    Radio->CycleStation(3);
    EXPECT_FLOAT_EQ(Radio->GetVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Audio->GetRadioVolume(), 0.3f);
    Radio->SetStation(2);
    EXPECT_FLOAT_EQ(Radio->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Audio->GetRadioVolume(), 1.0f);
    Radio->SetVolume(4.0f);
    EXPECT_FLOAT_EQ(Radio->GetVolume(), 1.0f);
}

TEST_F(VertigyroRadioSubsystemTest, PowerOnPlaysEntryOneOnTheNextTick)
{
    StartThreeStations();
    Radio->SetStation(1);
    // Unpowered, nothing plays however long.
    Step(10.0);
    EXPECT_FALSE(Audio->IsRadioPlaying());

    PassEveryChanceWithoutRepeats();
    Radio->SetPowered(true);
    // No time passes here; the tick alone starts the item.
    Step(0.0);
    EXPECT_EQ(Radio->GetProgrammePos(), 1);
    EXPECT_TRUE(Audio->IsRadioPlaying());
    EXPECT_FALSE(Radio->IsInGap());
    const EVertigyroRadioSlot Played = static_cast<EVertigyroRadioSlot>(Radio->GetProgramme()[1]);
    // A position of 1 means that one file has been taken from the order of this kind.
    EXPECT_EQ(Radio->GetFileOrderPos(Played), 1);

    // Switching off or powering off stops the item at once.
    Radio->SetEnabled(false);
    EXPECT_FALSE(Audio->IsRadioPlaying());
    Radio->SetEnabled(true);
    Step(0.0);
    EXPECT_TRUE(Audio->IsRadioPlaying());
    Radio->SetPowered(false);
    EXPECT_FALSE(Audio->IsRadioPlaying());
    EXPECT_FALSE(Audio->GetRadioComponent()->IsPlaying());
}

TEST_F(VertigyroRadioSubsystemTest, NewPassesNeverOpenWithWhatEndedTheLastOne)
{
    StartThreeStations();
    Roll = 15; // every kind plays, music never repeats
    Radio->SetPowered(true);
    for (uint32 Seed = 0; Seed < 40; ++Seed)
    {
        Radio->GetShuffleRandomForTesting().Seed(Seed);
        // Selecting station 1 while it is already current would be no change, so the detour
        // through station 0 gives each seed a real one.
        Radio->SetStation(0);
        Radio->SetStation(1);
        int32 ProgrammePasses = 0;
        int32 MusicPasses = 0;
        for (int32 Tick = 0; Tick < 60; ++Tick)
        {
            // These are copies, because the step may reshuffle the lists and the last entry of the
            // old pass is needed afterwards.
            const std::vector<int32> Programme = Radio->GetProgramme();
            const int32 Pos = Radio->GetProgrammePos();
            const std::vector<int32> Songs = Radio->GetFileOrder(EVertigyroRadioSlot::Music);
            const int32 SongPos = Radio->GetFileOrderPos(EVertigyroRadioSlot::Music);
            // An item lasts 2205 / 22050 = 0.1 s and the pause four seconds, so one step of five
            // seconds outlasts either.
            Step(5.0);
            // The programme has seven entries, so going from 6 to 0 is the start of a new pass.
            if (Pos == 6 && Radio->GetProgrammePos() == 0)
            {
                ++ProgrammePasses;
                EXPECT_NE(Radio->GetProgramme().front(), Programme.back()) << "seed " << Seed;
            }
            // Position 3 means that all three songs are used up. The next song needs a new order
            // and is taken from it at once, so the position goes to 1 and not to 0.
            if (SongPos == 3 && Radio->GetFileOrderPos(EVertigyroRadioSlot::Music) == 1)
            {
                ++MusicPasses;
                EXPECT_NE(Radio->GetFileOrder(EVertigyroRadioSlot::Music).front(), Songs.back()) << "seed " << Seed;
            }
        }
        // Without these minimums the test would also pass if no new pass ever came.
        EXPECT_GE(ProgrammePasses, 3) << "seed " << Seed;
        EXPECT_GE(MusicPasses, 3) << "seed " << Seed;
    }
}

TEST_F(VertigyroRadioSubsystemTest, DisabledKindsAreSkippedAndMusicStillPlays)
{
    StartThreeStations();
    Radio->SetStation(1);
    PassEveryChanceWithoutRepeats();
    Radio->SetSlotEnabled(EVertigyroRadioSlot::Dj, false);
    Radio->SetSlotEnabled(EVertigyroRadioSlot::Commercial, false);
    Radio->SetPowered(true);
    for (int32 Tick = 0; Tick < 40; ++Tick)
    {
        Step(5.0);
    }
    // A position still at 0 after 200 seconds shows that no file of a disabled kind was ever
    // taken.
    EXPECT_EQ(Radio->GetFileOrderPos(EVertigyroRadioSlot::Dj), 0);
    EXPECT_EQ(Radio->GetFileOrderPos(EVertigyroRadioSlot::Commercial), 0);
    EXPECT_GT(Radio->GetFileOrderPos(EVertigyroRadioSlot::Jingle), 0);
    EXPECT_GT(Radio->GetFileOrderPos(EVertigyroRadioSlot::Music), 0);
}

TEST_F(VertigyroRadioSubsystemTest, UndecodableItemIsSkippedAfterThePause)
{
    Install.WriteStationId("s", "s.id");
    // The scan accepts this file by its name; it fails only when it is to be played.
    Install.Folder.WriteFile("Work/Vertigyro/sound/radio/stations/s/music/bad.wav", "RIFF");
    Install.WriteStationFile("s", "jingle/j.wav");
    StartWorld();
    Roll = 15;
    Radio->SetPowered(true);
    bool bSawSkip = false;
    bool bSawJingle = false;
    for (int32 Tick = 0; Tick < 80 && !bSawSkip; ++Tick)
    {
        Step(1.0);
        const int32 Pos = Radio->GetProgrammePos();
        // The one song cannot be decoded, so any radio sound heard here is the jingle.
        bSawJingle = bSawJingle || Audio->IsRadioPlaying();
        if (Radio->GetProgramme()[static_cast<size_t>(Pos)] != Music || Audio->IsRadioPlaying())
        {
            continue;
        }
        // The failed song holds the programme for the usual four seconds, then it moves on.
        bSawSkip = true;
        // Three steps of one second stay inside the pause of four; the fourth step reaches its
        // end.
        for (int32 Wait = 0; Wait < 3; ++Wait)
        {
            Step(1.0);
            EXPECT_EQ(Radio->GetProgrammePos(), Pos);
        }
        Step(1.0);
        EXPECT_NE(Radio->GetProgrammePos(), Pos);
    }
    EXPECT_TRUE(bSawSkip);
    Step(60.0);
    // The programme is shuffled afresh each run, so the jingle may come only on a later pass.
    for (int32 Tick = 0; Tick < 600 && !bSawJingle; ++Tick)
    {
        Step(1.0);
        bSawJingle = Audio->IsRadioPlaying();
    }
    EXPECT_TRUE(bSawJingle);
}

TEST_F(VertigyroRadioSubsystemTest, LuckyRollAfterMusicPlaysAnotherSongInPlace)
{
    StartThreeStations();
    Radio->SetStation(1);
    Roll = 5; // below the repeat chance of 10
    Radio->SetPowered(true);
    int32 Repeats = 0;
    for (int32 Tick = 0; Tick < 30; ++Tick)
    {
        const int32 Pos = Radio->GetProgrammePos();
        const bool bOnMusic = Radio->GetProgramme()[static_cast<size_t>(Pos)] == Music;
        const bool bWasPlaying = Audio->IsRadioPlaying();
        const int32 Songs = Radio->GetFileOrderPos(EVertigyroRadioSlot::Music);
        Step(5.0);
        // Nothing played before the step and no pause is left after it, so this step ended a pause
        // and chose what came next, with music as the last entry.
        if (!bWasPlaying && !Radio->IsInGap() && bOnMusic)
        {
            // Music always repeats on this roll: the programme stays put.
            ++Repeats;
            EXPECT_EQ(Radio->GetProgrammePos(), Pos);
            // The remainder hides the restart of the order: from 3 the position goes to 1, and
            // both sides give 1; from 2 it goes to 3, and both give 0.
            EXPECT_EQ(Radio->GetFileOrderPos(EVertigyroRadioSlot::Music) % 3, (Songs + 1) % 3);
        }
    }
    EXPECT_GT(Repeats, 0);
}
